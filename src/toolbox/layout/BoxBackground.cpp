// Background pictures: where their tiles lie in a box, and drawing them.
//
// A picture is sized (its own size, a length or percentage of the origin box for each side,
// cover or contain), placed at its position in the origin box, repeated across and down as
// its repeat says, and clipped to the clip box. A picture of many small tiles is drawn as
// fewer, larger ones: tiles made of several copies of the picture.
#include <algorithm>
#include <cmath>

#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/document/VDocText.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/layout/VDocBlockLayout.h"

namespace nubo {

namespace {

constexpr GReal kPercent = 100.0;
// At most this many tiles are drawn for one background.
constexpr GReal kMaxTiles = 2048;
// Tiles narrower or lower than this (in points) are not drawn.
constexpr GReal kMinTileSide = 0.01;

VBackgroundPicture Resolve(const std::function<VDocProperty(eDocProperty)>& property, const VFilePath* folder) {
  VBackgroundPicture background;
  const VString url = PropertyAs<VString>(property(kDOC_PROP_BACKGROUND_IMAGE));
  if (url.IsEmpty()) return background;
  background.picture = VDocImagePictureDataManager::Get()->Retain(url, folder);
  if (background.picture && (background.picture->GetWidth() <= 0 || background.picture->GetHeight() <= 0))
    background.picture = nullptr;
  background.repeat = PropertyAs<sLONG>(property(kDOC_PROP_BACKGROUND_REPEAT));
  const std::vector<sLONG> position = PropertyAs<std::vector<sLONG>>(property(kDOC_PROP_BACKGROUND_POSITION));
  if (position.size() >= 2) {
    background.hAlign = position[0];
    background.vAlign = position[1];
  }
  background.size = PropertyAs<std::vector<VDimensionCSS>>(property(kDOC_PROP_BACKGROUND_SIZE));
  background.origin = PropertyAs<sLONG>(property(kDOC_PROP_BACKGROUND_ORIGIN));
  background.clip = PropertyAs<sLONG>(property(kDOC_PROP_BACKGROUND_CLIP));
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
    const GReal scale = size[0].IsCover() ? std::max(sx, sy) : std::min(sx, sy);
    return {ownWidth * scale, ownHeight * scale};
  }
  auto length = [](const VDimensionCSS& value, GReal reference) -> GReal {
    if (value.IsEmpty()) return -1;
    if (value.IsPercent()) return value.GetNumber() * reference / kPercent;
    return value.GetNumber(kCSSUnitPoint);
  };
  GReal width = size.size() > 0 ? length(size[0], area.GetWidth()) : -1;
  GReal height = size.size() > 1 ? length(size[1], area.GetHeight()) : -1;
  // An auto side keeps the picture's proportions; both auto keep its own size.
  if (width < 0 && height < 0) return {ownWidth, ownHeight};
  if (width < 0) width = ownWidth * height / ownHeight;
  if (height < 0) height = ownHeight * width / ownWidth;
  return {width, height};
}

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

// One axis of the tiling: the first tile's start and how many tiles cover [from, to).
struct Span {
  GReal first = 0;
  sLONG count = 1;
};

Span Cover(GReal at, GReal tile, bool repeats, GReal from, GReal to) {
  if (!repeats) return {at, at < to && at + tile > from ? 1 : 0};
  const GReal first = at - std::ceil((at - from) / tile) * tile;
  return {first, static_cast<sLONG>(std::max<GReal>(0, std::ceil((to - first) / tile)))};
}

// The picture repeated `across` by `down` times in one bitmap, at its own pixel size; null
// when that would be too large.
VRefPtr<VPictureData> MakeTileOfCopies(const VPictureData& picture, sLONG across, sLONG down) {
  const sLONG8 width = sLONG8(picture.GetWidth()) * across, height = sLONG8(picture.GetHeight()) * down;
  if (!IsPictureSizeAllowed(width, height)) return nullptr;
  auto gc = VGraphicContext::CreateBitmapGraphicContext(static_cast<sLONG>(width), static_cast<sLONG>(height));
  if (!gc) return nullptr;
  const GReal w = picture.GetWidth(), h = picture.GetHeight();
  for (sLONG y = 0; y < down; ++y)
    for (sLONG x = 0; x < across; ++x) gc->DrawPictureData(picture, VRect(x * w, y * h, w, h));
  return gc->CreatePictureData();
}

// A rectangle with quarter-ellipse corners of the radius, as cubic curves.
VGraphicPath RoundedRectPath(const VRect& r, GReal radius) {
  // How far a cubic's control points lie along the tangents to draw a quarter circle.
  constexpr GReal kQuarterCircleControl = 0.5523;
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
  const VFilePath* folder = document && !document->GetBaseFolder().IsEmpty() ? &document->GetBaseFolder() : nullptr;
  return image.RetainCachedPictureData(folder);
}

VRefPtr<VPictureData> RetainPictureAt(const VString& url, const VDocText* document) {
  const VFilePath* folder = document && !document->GetBaseFolder().IsEmpty() ? &document->GetBaseFolder() : nullptr;
  return VDocImagePictureDataManager::Get()->Retain(url, folder);
}

VBackgroundPicture VBackgroundPicture::FromNode(const VDocNode& node) {
  VFilePath folder;
  if (const VDocText* document = node.GetDocumentNode()) folder = document->GetBaseFolder();
  return Resolve([&node](eDocProperty id) { return node.GetPropertyValue(id); }, folder.IsEmpty() ? nullptr : &folder);
}

VBackgroundPicture VBackgroundPicture::FromProperties(const std::function<VDocProperty(eDocProperty)>& property,
                                                      const VFilePath* folder) {
  return Resolve(property, folder);
}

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
  boxes.padding = VRect::FromEdges(borderBox.GetLeft() + border.left, borderBox.GetTop() + border.top,
                                   borderBox.GetRight() - border.right, borderBox.GetBottom() - border.bottom);
  const VRect& p = boxes.padding;
  boxes.content = VRect::FromEdges(p.GetLeft() + padding.left, p.GetTop() + padding.top, p.GetRight() - padding.right,
                                   p.GetBottom() - padding.bottom);
  return boxes;
}

void DrawBackgroundPicture(VGraphicContext& gc, const VBackgroundPicture& background, const VBackgroundBoxes& boxes) {
  if (!background.picture) return;
  const VRect& area = boxes.Get(background.origin);
  VRect clip = boxes.Get(background.clip);
  const VRect visible = gc.GetClipBounds();
  if (!visible.IsEmpty()) clip = clip.Intersection(visible);
  if (clip.IsEmpty()) return;
  const Extent tile = TileSize(background, area);
  if (!(tile.width >= kMinTileSide && tile.height >= kMinTileSide)) return;
  const bool acrossRepeats = background.repeat == kBackgroundRepeat || background.repeat == kBackgroundRepeatX;
  const bool downRepeats = background.repeat == kBackgroundRepeat || background.repeat == kBackgroundRepeatY;
  const GReal x = Place(background.hAlign, area.GetLeft(), area.GetWidth(), tile.width);
  const GReal y = Place(background.vAlign, area.GetTop(), area.GetHeight(), tile.height);

  VRefPtr<VPictureData> picture = background.picture;
  GReal tileWidth = tile.width, tileHeight = tile.height;
  Span across = Cover(x, tileWidth, acrossRepeats, clip.GetLeft(), clip.GetRight());
  Span down = Cover(y, tileHeight, downRepeats, clip.GetTop(), clip.GetBottom());
  const GReal tiles = static_cast<GReal>(across.count) * static_cast<GReal>(down.count);
  if (tiles > kMaxTiles) {
    // Copies side by side make a larger tile; the tiling keeps its phase, since each larger
    // tile starts where one of the small ones did.
    const GReal factor = std::ceil(acrossRepeats && downRepeats ? std::sqrt(tiles / kMaxTiles) : tiles / kMaxTiles);
    const sLONG copiesAcross = acrossRepeats ? static_cast<sLONG>(factor) : 1;
    const sLONG copiesDown = downRepeats ? static_cast<sLONG>(factor) : 1;
    picture = MakeTileOfCopies(*background.picture, copiesAcross, copiesDown);
    if (!picture) return;
    tileWidth *= copiesAcross;
    tileHeight *= copiesDown;
    across = Cover(across.first, tileWidth, acrossRepeats, clip.GetLeft(), clip.GetRight());
    down = Cover(down.first, tileHeight, downRepeats, clip.GetTop(), clip.GetBottom());
  }
  gc.SaveClip();
  gc.ClipRect(clip);
  for (sLONG row = 0; row < down.count; ++row)
    for (sLONG column = 0; column < across.count; ++column)
      gc.DrawPictureData(
          *picture, VRect(across.first + column * tileWidth, down.first + row * tileHeight, tileWidth, tileHeight));
  gc.RestoreClip();
}

void DrawBoxBackgrounds(VGraphicContext& gc, const VBoxModel& box, const VRect& borderBox) {
  DrawBoxBackground(gc, borderBox, box.background, box.radius);
  if (!box.backgroundPicture.picture) return;
  if (box.radius <= 0) {
    DrawBackgroundPicture(gc, box.backgroundPicture, box.BackgroundBoxes(borderBox));
    return;
  }
  // Rounded corners cut the picture as they cut the colour.
  gc.SaveClip();
  gc.ClipPath(RoundedRectPath(borderBox, box.radius));
  DrawBackgroundPicture(gc, box.backgroundPicture, box.BackgroundBoxes(borderBox));
  gc.RestoreClip();
}

}  // namespace nubo
