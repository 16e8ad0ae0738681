// One picture laid out on its own: the same box a picture in the text takes (its padding and
// border round the picture), measured at the layout's resolution.
#include "toolbox/layout/VDocImageLayout.h"

#include <algorithm>

#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/layout/VDocBlockLayout.h"
#include "toolbox/layout/VDocParagraphLayout.h"

namespace nubo {

namespace {

// The picture's own size in points: the node's absolute lengths, else the picture's pixels.
GReal PictureSide(const VDimensionCSS& length, GReal natural) {
  // A percentage has nothing to resolve against here, so it counts as no length. Width and height
  // fall back separately: with only a width set, the height stays natural and proportions are not
  // kept.
  return !length.IsEmpty() && !length.IsPercent() ? LengthToPoints(length) : natural;
}

// The picture's box as a picture in the text takes it: its margins take no room.
VBoxModel PictureBox(const VDocImage& image) {
  VBoxModel box = VBoxModel::FromNode(image, 0);
  box.margin = VBoxEdges();
  return box;
}

sRectCSS EdgesToTWIPS(const VBoxEdges& edges) {
  return {ICSSUtil::PointToTWIPS(edges.left), ICSSUtil::PointToTWIPS(edges.top), ICSSUtil::PointToTWIPS(edges.right),
          ICSSUtil::PointToTWIPS(edges.bottom)};
}

}  // namespace

VDocImageLayout::VDocImageLayout(VRefPtr<VDocImage> image, const VDocText* document) : fImage(std::move(image)) {
  // Reads through fImage because `image` has been moved from. The result may be null, which the
  // size getters and Draw check for.
  fPicture = RetainImagePicture(*fImage, document);
  // At the initial 72 DPI the scale is 1, so the first bounds are in points.
  Layout();
}

VDocImageLayout::~VDocImageLayout() = default;

sLONG VDocImageLayout::GetWidthTWIPS() const {
  // A picture 400 pixels wide gives 400 * 0.75 = 300 points, or 6000 TWIPS. With neither picture
  // nor absolute length the width is 0.
  const GReal natural = fPicture ? static_cast<GReal>(fPicture->GetWidth()) * kPicturePointsPerPixel : 0;
  return ICSSUtil::PointToTWIPS(PictureSide(fImage->GetWidth(), natural));
}

sLONG VDocImageLayout::GetHeightTWIPS() const {
  const GReal natural = fPicture ? static_cast<GReal>(fPicture->GetHeight()) * kPicturePointsPerPixel : 0;
  return ICSSUtil::PointToTWIPS(PictureSide(fImage->GetHeight(), natural));
}

void VDocImageLayout::SetSizeTWIPS(sLONG width, sLONG height) {
  // This writes to the node itself, so whoever shares it sees the new size. fBounds keeps the old
  // one until Layout runs.
  fImage->SetWidth(VDimensionCSS(std::max<sLONG>(width, 1)));
  fImage->SetHeight(VDimensionCSS(std::max<sLONG>(height, 1)));
}

sRectCSS VDocImageLayout::GetAllMarginTWIPS() const {
  const VBoxModel box = PictureBox(*fImage);
  // Border and padding are added in points, then converted once per side: 1 + 4 points gives 100
  // TWIPS.
  return EdgesToTWIPS({box.border.left + box.padding.left, box.border.top + box.padding.top,
                       box.border.right + box.padding.right, box.border.bottom + box.padding.bottom});
}

sLONG VDocImageLayout::GetAllMarginHorizontalTWIPS() const {
  const sRectCSS margins = GetAllMarginTWIPS();
  return margins.left + margins.right;
}

sLONG VDocImageLayout::GetAllMarginVerticalTWIPS() const {
  const sRectCSS margins = GetAllMarginTWIPS();
  return margins.top + margins.bottom;
}

void VDocImageLayout::SetDPI(GReal dpi) {
  // Keeps the scale above zero, since Draw divides by it. Call Layout before drawing again, or
  // Draw divides old bounds by the new scale.
  if (dpi > 0) fDPI = dpi;
}

void VDocImageLayout::Layout() {
  const GReal scale = fDPI / kPointsPerInch;
  const VBoxModel box = PictureBox(*fImage);
  const GReal width = ICSSUtil::TWIPSToPoint(GetWidthTWIPS()) + box.InsetHorizontal();
  const GReal height = ICSSUtil::TWIPSToPoint(GetHeightTWIPS()) + box.InsetVertical();
  // At 144 DPI the scale is 2, so 300 points of picture with 10 of border and padding measure 620.
  fBounds = VRect(0, 0, width * scale, height * scale);
}

void VDocImageLayout::Draw(VGraphicContext& gc, const VPoint& topLeft, GReal opacity) const {
  if (fBounds.IsEmpty()) return;
  const GReal scale = fDPI / kPointsPerInch;
  // The whole box is composed in one layer, so the opacity applies once, not separately to
  // overlapping background, picture and borders.
  gc.BeginTransparencyLayer();
  gc.SaveClip();
  gc.Translate(topLeft.GetX(), topLeft.GetY());
  gc.Scale(scale, scale);
  const VBoxModel box = PictureBox(*fImage);
  // Undoes the scale from Layout, 620 / 2 = 310 points, because the context now scales and the box
  // model is in points.
  const VRect borderBox(0, 0, fBounds.GetWidth() / scale, fBounds.GetHeight() / scale);
  DrawBoxBackground(gc, borderBox, box.background, box.radius);
  const VRect content = VRect::FromEdges(borderBox.GetLeft() + box.border.left + box.padding.left,
                                         borderBox.GetTop() + box.border.top + box.padding.top,
                                         borderBox.GetRight() - box.border.right - box.padding.right,
                                         borderBox.GetBottom() - box.border.bottom - box.padding.bottom);
  if (fPicture) gc.DrawPictureData(*fPicture, content);
  DrawBoxBorders(gc, borderBox, box.border, box.borderStyle, box.borderColor, box.radius);
  gc.RestoreClip();
  gc.EndTransparencyLayer(opacity);
}

bool VDocImageLayout::ShouldPaintEditFrameRect() const {
  const VBoxModel box = PictureBox(*fImage);
  // A border on one side is enough to return false; padding does not count.
  return box.border.Horizontal() <= 0 && box.border.Vertical() <= 0;
}

}  // namespace nubo
