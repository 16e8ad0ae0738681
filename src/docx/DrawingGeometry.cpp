// Where a picture lies in its drawing, and how a background image fills a box.
#include <algorithm>
#include <array>
#include <cmath>

#include "docx/WriteDocx.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/graphics/VPictureData.h"

namespace nubo {

namespace {

// What stands in for a picture that cannot be had, or has no size: 640 twips square.
constexpr double kMissingPictureTWIPS = 640;
constexpr double kPixelsPerInch = 96;
constexpr double kTWIPSPerInch = 1440;
// The box of a vector picture that gives no absolute size: 300 by 150 pixels, as in browsers.
constexpr double kDefaultVectorWidth = 4500;
constexpr double kDefaultVectorHeight = 2250;

double PixelsToTWIPS(sLONG pixels) { return pixels * kTWIPSPerInch / kPixelsPerInch; }

sLONG TWIPS(const VDimensionCSS& length, sLONG reference = 0) { return length.GetNumberTWIPS(reference); }

sLONG8 RoundToEMU(double twips) { return static_cast<sLONG8>(std::floor(twips + 0.5)) * kEMUPerTwip; }

struct Size {
  double width = kMissingPictureTWIPS;
  double height = kMissingPictureTWIPS;
};

// The natural size of a picture: of the vector data it was made from when there is one.
Size NaturalSize(const VPicture* picture, const VPictureData* vectorData) {
  Size size;
  if (!picture) return size;
  const sLONG width = vectorData ? vectorData->GetWidth() : picture->GetWidth();
  const sLONG height = vectorData ? vectorData->GetHeight() : picture->GetHeight();
  if (width > 0 && height > 0) size = {PixelsToTWIPS(width), PixelsToTWIPS(height)};
  return size;
}

// A vector picture's own size and aspect, when it gives them.
bool IntrinsicSizeOf(const VPictureData* vectorData, VIntrinsicSize& outSize) {
  return vectorData && vectorData->GetIntrinsicSize(outSize);
}

// A size of `natural` laid into a box of `box` by an aspect mode (kViewportAlign... bits):
// fitted, or covering with kViewportCover, and aligned by the bits. The rectangle is
// (left, top, width, height).
std::array<double, 4> FitIntoBox(const Size& natural, double boxWidth, double boxHeight, sLONG mode) {
  const double fitW = boxWidth / natural.width, fitH = boxHeight / natural.height;
  const double scale = (mode & kViewportCover) ? std::max(fitW, fitH) : std::min(fitW, fitH);
  const double w = natural.width * scale, h = natural.height * scale;
  auto place = [](sLONG bits, sLONG center, sLONG far, double room) {
    return (bits & far) ? room : (bits & center) ? room / 2 : 0.0;
  };
  return {place(mode, kViewportAlignCenter, kViewportAlignRight, boxWidth - w),
          place(mode, kViewportAlignMiddle, kViewportAlignBottom, boxHeight - h), w, h};
}

Size OwnSize(const VPicture* picture) {
  Size size;
  if (picture && picture->GetWidth() > 0 && picture->GetHeight() > 0)
    size = {PixelsToTWIPS(picture->GetWidth()), PixelsToTWIPS(picture->GetHeight())};
  return size;
}

}  // namespace

stWriteDocx::DrawingExtent stWriteDocx::ComputeDrawingExtent(const VDocNode& node, const VPicture* picture,
                                                             const VPictureData* vectorData, bool pictureBullet) const {
  (void)pictureBullet;
  const Size natural = NaturalSize(picture, vectorData);
  double setWidth = TWIPS(node.GetWidth());
  double setHeight = TWIPS(node.GetHeight());
  // The size our layout gave the picture, when it laid it out.
  if (fComputedData)
    if (auto found = fComputedData->fImageSizes.find(node.GetID()); found != fComputedData->fImageSizes.end()) {
      setWidth = found->second.first;
      setHeight = found->second.second;
    }
  // A vector picture that gives no absolute size of its own takes a box of 300 by 150 pixels.
  sLONG mode = 0;
  VIntrinsicSize intrinsic;
  if (IntrinsicSizeOf(vectorData, intrinsic)) {
    mode = intrinsic.aspectMode;
    if (mode < 0 && ((intrinsic.width >= 0 && setWidth > 0) || (intrinsic.height >= 0 && setHeight > 0)))
      mode = kViewportAlignCenter | kViewportAlignMiddle;
    if (mode >= 0) {
      if (setWidth <= 0 && intrinsic.width < 0) setWidth = kDefaultVectorWidth;
      if (setWidth <= 0 && setHeight <= 0 && intrinsic.height < 0) setHeight = kDefaultVectorHeight;
    } else {
      if (setWidth <= 0 && intrinsic.width < 0) setWidth = kDefaultVectorWidth;
      if (setHeight <= 0 && intrinsic.height < 0) setHeight = kDefaultVectorHeight;
    }
  }
  double w = setWidth > 0 ? setWidth : natural.width;
  double h = setHeight > 0 ? setHeight : natural.height;
  // Only one side set: the other keeps the natural aspect.
  if (setWidth > 0 && setHeight <= 0) h = natural.height * w / natural.width;
  if (setHeight > 0 && setWidth <= 0) w = natural.width * h / natural.height;
  w = std::max<double>(w, TWIPS(node.GetMinWidth()));
  h = std::max<double>(h, TWIPS(node.GetMinHeight()));
  w = std::floor(w + 0.5);
  h = std::floor(h + 0.5);
  const sRectDimensionCSS padding = node.GetPadding();
  const double left = TWIPS(padding.left), top = TWIPS(padding.top);
  DrawingExtent extent;
  extent.cx = RoundToEMU(left + w + TWIPS(padding.right));
  extent.cy = RoundToEMU(top + h + TWIPS(padding.bottom));
  // Where the picture lies in the drawing: fitted by its aspect, at its own size when it has
  // no view box, else stretched over the drawing.
  std::array<double, 4> placed = {0, 0, w, h};
  if (mode > 0) placed = FitIntoBox(natural, w, h, mode);
  if (mode < 0) placed = {0, 0, natural.width, natural.height};
  extent.left = RoundToEMU(left + placed[0]);
  extent.top = RoundToEMU(top + placed[1]);
  extent.right = RoundToEMU(left + placed[0] + placed[2]);
  extent.bottom = RoundToEMU(top + placed[1] + placed[3]);
  return extent;
}

stWriteDocx::BlipFill stWriteDocx::ComputeBlipFill(const VDocNode& node, const VPicture* picture,
                                                   const VPictureData* vectorData, sLONG boxWidth,
                                                   sLONG boxHeight) const {
  BlipFill fill;
  const Size natural = NaturalSize(picture, vectorData);
  const Size own = OwnSize(picture);
  double boxX = 0, boxY = 0, boxW = boxWidth, boxH = boxHeight;
  const sRectDimensionCSS padding = node.GetPadding();
  const bool contentBox = node.GetBackgroundImageOrigin() == kBackgroundBoxContent;
  if (contentBox) {
    boxX = TWIPS(padding.left);
    boxY = TWIPS(padding.top);
    boxW = std::max<double>(0, boxW - TWIPS(padding.left) - TWIPS(padding.right));
    boxH = std::max<double>(0, boxH - TWIPS(padding.top) - TWIPS(padding.bottom));
  }
  fill.tile = node.GetBackgroundImageRepeat() != kBackgroundNoRepeat;
  const std::vector<sLONG> position = node.GetBackgroundImagePosition();
  const sLONG hAlign = position.size() > 0 ? position[0] : kStyleJustLeft;
  const sLONG vAlign = position.size() > 1 ? position[1] : kStyleJustTop;
  const std::vector<VDimensionCSS> size = node.GetBackgroundImageSize();
  VDimensionCSS sizeW = size.size() > 0 ? size[0] : VDimensionCSS();
  VDimensionCSS sizeH = size.size() > 1 ? size[1] : VDimensionCSS();
  VIntrinsicSize intrinsic;
  if (picture && (sizeW.IsEmpty() || sizeH.IsEmpty()) && !sizeW.IsCover() && !sizeW.IsContain() &&
      IntrinsicSizeOf(vectorData, intrinsic)) {
    // A vector picture without an absolute size of its own fills the box where it may.
    const VDimensionCSS whole(100, kCSSUnitPercent);
    if (sizeW.IsEmpty() && intrinsic.width < 0) sizeW = whole;
    if (!(!sizeW.IsEmpty() && intrinsic.aspectMode >= 0) && sizeH.IsEmpty() && intrinsic.height < 0) sizeH = whole;
    if (intrinsic.aspectMode < 0 && intrinsic.width < 0 && intrinsic.height < 0) {
      sizeW = VDimensionCSS(natural.width / kTWIPSPerPoint, kCSSUnitPoint);
      sizeH = VDimensionCSS(natural.height / kTWIPSPerPoint, kCSSUnitPoint);
    }
  }
  double w = natural.width, h = natural.height;
  if (sizeW.IsCover() || sizeW.IsContain()) {
    const double fitW = boxW / natural.width, fitH = boxH / natural.height;
    const double scale = sizeW.IsCover() ? std::max(fitW, fitH) : std::min(fitW, fitH);
    w = natural.width * scale;
    h = natural.height * scale;
  } else {
    const bool hasW = !sizeW.IsEmpty(), hasH = !sizeH.IsEmpty();
    if (hasW) w = TWIPS(sizeW, static_cast<sLONG>(boxW));
    if (hasH) h = TWIPS(sizeH, static_cast<sLONG>(boxH));
    if (hasW && !hasH) h = natural.height * w / natural.width;
    if (hasH && !hasW) w = natural.width * h / natural.height;
  }
  auto aligned = [](sLONG align, double box, double length) {
    if (align == kStyleJustRight) return box - length;
    if (align == kStyleJustCenter) return (box - length) / 2;
    return 0.0;
  };
  if (fill.tile) {
    fill.scaleX = static_cast<sLONG8>(std::floor(w * kDrawingWhole / own.width + 0.5));
    fill.scaleY = static_cast<sLONG8>(std::floor(h * kDrawingWhole / own.height + 0.5));
    static constexpr const char* kAlignments[3][3] = {{"tl", "t", "tr"}, {"l", "ctr", "r"}, {"bl", "b", "br"}};
    auto column = [](sLONG align) { return align == kStyleJustCenter ? 1 : align == kStyleJustRight ? 2 : 0; };
    fill.alignment = kAlignments[column(vAlign)][column(hAlign)];
    if (contentBox) {
      fill.offsetX = hAlign == kStyleJustCenter  ? 0
                     : hAlign == kStyleJustRight ? -TWIPS(padding.right) * kEMUPerTwip
                                                 : TWIPS(padding.left) * kEMUPerTwip;
      fill.offsetY = vAlign == kStyleJustCenter   ? 0
                     : vAlign == kStyleJustBottom ? -TWIPS(padding.bottom) * kEMUPerTwip
                                                  : TWIPS(padding.top) * kEMUPerTwip;
    }
    return fill;
  }
  const double x = boxX + aligned(hAlign, boxW, w);
  const double y = boxY + aligned(vAlign, boxH, h);
  fill.left = RoundToEMU(x);
  fill.top = RoundToEMU(y);
  fill.right = RoundToEMU(x + w);
  fill.bottom = RoundToEMU(y + h);
  return fill;
}

}  // namespace nubo
