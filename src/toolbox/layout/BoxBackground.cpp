// Background pictures: where their tiles lie in a box, and drawing them.
//
// A picture is sized (its own size, a length or percentage of the origin box for each side,
// cover or contain), placed at its position in the origin box, repeated across and down as
// its repeat says, and clipped to the clip box. However many tiles show, they are drawn in
// one operation.
#include <algorithm>

#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/document/VDocText.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/layout/VDocBlockLayout.h"

namespace nubo {

namespace {

constexpr GReal kPercent = 100.0;
// Tiles narrower or lower than this (in points) are not drawn.
constexpr GReal kMinTileSide = 0.01;

VBackgroundPicture Resolve(const std::function<VDocProperty(eDocProperty)>& property, const VDocText* document) {
  VBackgroundPicture background;
  // Read before the URL is looked at, because the colour is clipped to this box as well, with or
  // without a picture.
  background.clip = PropertyAs<sLONG>(property(kDOC_PROP_BACKGROUND_CLIP));
  const VString url = PropertyAs<VString>(property(kDOC_PROP_BACKGROUND_IMAGE));
  if (url.IsEmpty()) return background;
  background.picture = RetainPictureAt(url, document);
  // A picture without pixels counts as none; TileSize divides by its width and height and relies
  // on this.
  if (background.picture && (background.picture->GetWidth() <= 0 || background.picture->GetHeight() <= 0))
    background.picture = nullptr;
  background.repeat = PropertyAs<sLONG>(property(kDOC_PROP_BACKGROUND_REPEAT));
  const std::vector<sLONG> position = PropertyAs<std::vector<sLONG>>(property(kDOC_PROP_BACKGROUND_POSITION));
  // Fewer than two values leave the picture at the left and top.
  if (position.size() >= 2) {
    background.hAlign = position[0];
    background.vAlign = position[1];
  }
  background.size = PropertyAs<std::vector<VDimensionCSS>>(property(kDOC_PROP_BACKGROUND_SIZE));
  background.origin = PropertyAs<sLONG>(property(kDOC_PROP_BACKGROUND_ORIGIN));
  return background;
}

struct Extent {
  GReal width = 0;
  GReal height = 0;
};

// The tile's size in the origin box.
Extent TileSize(const VBackgroundPicture& background, const VRect& area) {
  const GReal ownWidth = static_cast<GReal>(background.picture->GetWidth()) * kPicturePointsPerPixel;
  const GReal ownHeight = static_cast<GReal>(background.picture->GetHeight()) * kPicturePointsPerPixel;
  const auto& size = background.size;
  if (!size.empty() && (size[0].IsCover() || size[0].IsContain())) {
    const GReal sx = area.GetWidth() / ownWidth, sy = area.GetHeight() / ownHeight;
    // In a box of 200 by 100, a picture of 50 by 50 gives scales of 4 and 2: cover takes 4 and
    // makes a tile of 200 by 200, contain takes 2 and makes one of 100 by 100.
    const GReal scale = size[0].IsCover() ? std::max(sx, sy) : std::min(sx, sy);
    return {ownWidth * scale, ownHeight * scale};
  }
  auto length = [](const VDimensionCSS& value, GReal reference) -> GReal {
    // -1 stands for auto and so differs from a set 0, whose tile falls under kMinTileSide and is
    // not drawn.
    if (value.IsEmpty()) return -1;
    if (value.IsPercent()) return value.GetNumber() * reference / kPercent;
    return value.GetNumber(kCSSUnitPoint);
  };
  // A single value sets the width and leaves the height auto.
  GReal width = size.size() > 0 ? length(size[0], area.GetWidth()) : -1;
  GReal height = size.size() > 1 ? length(size[1], area.GetHeight()) : -1;
  // An auto side keeps the picture's proportions; both auto keep its own size.
  if (width < 0 && height < 0) return {ownWidth, ownHeight};
  // At most one of these two lines acts: a picture of 40 by 20 with a width of 100 gets a height
  // of 50.
  if (width < 0) width = ownWidth * height / ownHeight;
  if (height < 0) height = ownHeight * width / ownWidth;
  return {width, height};
}

// Returns where a tile begins along one axis. A centred tile larger than the room hangs out at
// both ends: 140 in 100 begins 20 before `start`.
GReal Place(sLONG align, GReal start, GReal room, GReal size) {
  switch (align) {
    case kStyleJustRight:
      return start + room - size;
    case kStyleJustCenter:
      return start + (room - size) / 2;
    default:
      return start;
  }
}

// A rectangle with quarter-ellipse corners of the radius, as cubic curves.
VGraphicPath RoundedRectPath(const VRect& r, GReal radius) {
  // How far a cubic's control points lie along the tangents to draw a quarter circle.
  constexpr GReal kQuarterCircleControl = 0.5523;
  // The radius is held to half of each side separately: 20 on a box of 100 by 30 gives corners 20
  // wide and 15 high.
  const GReal rx = std::min(radius, r.GetWidth() / 2), ry = std::min(radius, r.GetHeight() / 2);
  const GReal cx = rx * kQuarterCircleControl, cy = ry * kQuarterCircleControl;
  const GReal left = r.GetLeft(), top = r.GetTop(), right = r.GetRight(), bottom = r.GetBottom();
  VGraphicPath path;
  path.BeginSubPathAt(VPoint(left + rx, top));
  path.AddLineTo(VPoint(right - rx, top));
  path.AddBezierTo(VPoint(right - rx + cx, top), VPoint(right, top + ry - cy), VPoint(right, top + ry));
  path.AddLineTo(VPoint(right, bottom - ry));
  path.AddBezierTo(VPoint(right, bottom - ry + cy), VPoint(right - rx + cx, bottom), VPoint(right - rx, bottom));
  path.AddLineTo(VPoint(left + rx, bottom));
  path.AddBezierTo(VPoint(left + rx - cx, bottom), VPoint(left, bottom - ry + cy), VPoint(left, bottom - ry));
  path.AddLineTo(VPoint(left, top + ry));
  path.AddBezierTo(VPoint(left, top + ry - cy), VPoint(left + rx - cx, top), VPoint(left + rx, top));
  path.CloseSubPath();
  return path;
}

}  // namespace

VRefPtr<VPictureData> RetainImagePicture(const VDocImage& image, const VDocText* document) {
  return image.RetainCachedPictureData(document);
}

// A side of 0 or less counts as unset and follows the picture's proportions: for a picture of 80
// by 40 points, a width of 120 gives a height of 60. Without a picture its own size is 0, so a
// width alone gives a height of 0.
std::pair<GReal, GReal> PictureShownSize(GReal width, GReal height, const VPictureData* picture) {
  const GReal ownWidth = picture ? static_cast<GReal>(picture->GetWidth()) * kPicturePointsPerPixel : 0;
  const GReal ownHeight = picture ? static_cast<GReal>(picture->GetHeight()) * kPicturePointsPerPixel : 0;
  const bool proportional = ownWidth > 0 && ownHeight > 0;
  if (width > 0 && height > 0) return {width, height};
  if (width > 0) return {width, proportional ? width * ownHeight / ownWidth : ownHeight};
  if (height > 0) return {proportional ? height * ownWidth / ownHeight : ownWidth, height};
  return {ownWidth, ownHeight};
}

// With a document, the document finds the picture; without one, the shared manager gets the URL as
// it stands.
VRefPtr<VPictureData> RetainPictureAt(const VString& url, const VDocText* document) {
  return document ? document->RetainLinkedPicture(url) : VDocImagePictureDataManager::Get()->Retain(url);
}

VBackgroundPicture VBackgroundPicture::FromNode(const VDocNode& node, const VDocText* document) {
  const VDocPropertyReader reader(node);
  // The lambda refers to the local reader, which works because Resolve calls it before returning
  // and does not keep it.
  return Resolve([&reader](eDocProperty id) { return reader.GetPropertyValue(id); },
                 document ? document : node.GetDocumentNode());
}

VBackgroundPicture VBackgroundPicture::FromProperties(const std::function<VDocProperty(eDocProperty)>& property,
                                                      const VDocText* document) {
  return Resolve(property, document);
}

// The reference points into these boxes, so they have to outlive its use. A value without a case
// of its own gives the border box.
const VRect& VBackgroundBoxes::Get(sLONG box) const {
  switch (box) {
    case kBackgroundBoxPadding:
      return padding;
    case kBackgroundBoxContent:
      return content;
    case kBackgroundBoxPaper:
      return paper;
    default:
      return border;
  }
}

VBackgroundBoxes VBoxModel::BackgroundBoxes(const VRect& borderBox) const {
  VBackgroundBoxes boxes;
  boxes.border = borderBox;
  boxes.paper = borderBox;
  // Each box is cut from the one around it: an extent of 0 to 100 with borders of 2 and paddings
  // of 5 gives a padding box of 2 to 98 and a content box of 7 to 93.
  boxes.padding = VRect::FromEdges(borderBox.GetLeft() + border.left, borderBox.GetTop() + border.top,
                                   borderBox.GetRight() - border.right, borderBox.GetBottom() - border.bottom);
  const VRect& p = boxes.padding;
  boxes.content = VRect::FromEdges(p.GetLeft() + padding.left, p.GetTop() + padding.top, p.GetRight() - padding.right,
                                   p.GetBottom() - padding.bottom);
  return boxes;
}

void DrawBackgroundPicture(VGraphicContext& gc, const VBackgroundPicture& background, const VBackgroundBoxes& boxes) {
  if (!background.picture) return;
  // The origin box sets the tile's size and place, the clip box what shows of it, so the two may
  // differ.
  const VRect& area = boxes.Get(background.origin);
  const VRect& clip = boxes.Get(background.clip);
  if (clip.IsEmpty()) return;
  const Extent tile = TileSize(background, area);
  // Written as a negated test so that a size that is not a number is refused too, since
  // comparisons with it are false.
  if (!(tile.width >= kMinTileSide && tile.height >= kMinTileSide)) return;
  const bool acrossRepeats = background.repeat == kBackgroundRepeat || background.repeat == kBackgroundRepeatX;
  const bool downRepeats = background.repeat == kBackgroundRepeat || background.repeat == kBackgroundRepeatY;
  const GReal x = Place(background.hAlign, area.GetLeft(), area.GetWidth(), tile.width);
  const GReal y = Place(background.vAlign, area.GetTop(), area.GetHeight(), tile.height);
  const VRect first(x, y, tile.width, tile.height);
  gc.SaveClip();
  gc.ClipRect(clip);
  if (acrossRepeats || downRepeats)
    gc.DrawPictureDataTiled(*background.picture, first, clip, acrossRepeats, downRepeats);
  else
    gc.DrawPictureData(*background.picture, first);
  gc.RestoreClip();
}

void DrawBoxBackgrounds(VGraphicContext& gc, const VBoxModel& box, const VRect& borderBox) {
  // The colour fills the clip box too; only the border box has the rounded corners.
  const sLONG clip = box.backgroundPicture.clip;
  // A block's paper box equals its border box, so both values take the rounded fill; the inner
  // boxes are filled with square corners.
  if (clip == kBackgroundBoxBorder || clip == kBackgroundBoxPaper)
    DrawBoxBackground(gc, borderBox, box.background, box.radius);
  else
    DrawBoxBackground(gc, box.BackgroundBoxes(borderBox).Get(clip), box.background, 0);
  // The colour is down by now and shows wherever the picture is transparent or does not reach.
  if (!box.backgroundPicture.picture) return;
  if (box.radius <= 0) {
    DrawBackgroundPicture(gc, box.backgroundPicture, box.BackgroundBoxes(borderBox));
    return;
  }
  // Rounded corners cut the picture as they cut the colour.
  gc.SaveClip();
  // DrawBackgroundPicture saves and restores its own clip inside this one, so the rounded clip is
  // lifted only by the RestoreClip below.
  gc.ClipPath(RoundedRectPath(borderBox, box.radius));
  DrawBackgroundPicture(gc, box.backgroundPicture, box.BackgroundBoxes(borderBox));
  gc.RestoreClip();
}

}  // namespace nubo
