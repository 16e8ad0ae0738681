// Picture nodes draw their background picture as CSS places it: sized, positioned, repeated.
#include <gtest/gtest.h>

#include "LayoutTestSupport.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {
namespace {

// A 2 x 2 picture: red above, blue below.
VString RedOverBlue() {
  const unsigned char png[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
                               0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd,
                               0xd4, 0x9a, 0x73, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
                               0xcf, 0xc0, 0x00, 0x44, 0x0c, 0x60, 0xf2, 0x3f, 0x00, 0x1b, 0xf2, 0x03, 0xfd, 0xf3, 0xe7,
                               0x4b, 0xb1, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  // The length is passed explicitly because the array holds zero bytes: a string built from the
  // pointer alone would end at the first one, after eight bytes.
  auto data = VPictureData::CreateFromBytes(std::string(reinterpret_cast<const char*>(png), sizeof(png)));
  return VDocImagePictureDataManager::Get()->CreateUrlIDFromPictureData(data);
}

// A floating picture of 100 x 100 points at (100, 100) of the paper, showing its background.
VRefPtr<VDocImage> FloatingBackground(sLONG repeat, bool contain) {
  // The picture itself is transparent, so the pixels read inside its box come from the background.
  auto image = MakeRef<VDocImage>(VDocImagePictureDataManager::GetTransparentImageDataUri());
  image->SetWidth(VDimensionCSS(100, kCSSUnitPoint));
  image->SetHeight(VDimensionCSS(100, kCSSUnitPoint));
  image->SetAnchorLayout(kAnchorLayoutInFrontOfText);
  image->SetAnchorHOffset(VDimensionCSS(100, kCSSUnitPoint));
  image->SetAnchorVOffset(VDimensionCSS(100, kCSSUnitPoint));
  image->SetBackgroundImage(RedOverBlue());
  image->SetBackgroundImageRepeat(repeat);
  // Without this call no background size is set, and the picture is drawn at its natural size.
  if (contain) image->SetBackgroundImageSize({VDimensionCSS::Contain()});
  return image;
}

// Lays out and draws a new document around the image on every call, then reads one pixel. At scale
// 1.0 and origin (0, 0) a point is a pixel, so x and y are paper coordinates; both must stay below
// 300, the bitmap's size.
uLONG PixelAt(const VDocImage& image, GReal x, GReal y) {
  auto doc = MakeRef<VDocText>();
  doc->AddChild(testing::MakeParagraph("x").Get());
  doc->RegisterFixedNode(const_cast<VDocImage*>(&image));
  VDocTextLayout layout(doc.Get());
  layout.Layout();
  auto gc = VGraphicContext::CreateBitmapGraphicContext(300, 300);
  layout.DrawPage(*gc, 0, VPoint(0, 0), 1.0);
  return gc->GetPixel(static_cast<sLONG>(x), static_cast<sLONG>(y)).GetRGBAColor();
}

TEST(PictureNodeBackground, ContainFillsTheBoxAndNoRepeatKeepsTheNaturalSize) {
  // Alpha is the top byte, then red, green and blue.
  constexpr uLONG kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kPaper = 0xFFFFFFFF;
  auto contained = FloatingBackground(kBackgroundNoRepeat, true);
  // The box spans 100 to 200 both ways. Contain scales the square picture to fill it, so red
  // covers y 100 to 150 and blue 150 to 200; 110 and 190 keep clear of the seam, where the colours
  // may blend.
  EXPECT_EQ(PixelAt(*contained, 150, 110), kRed);
  EXPECT_EQ(PixelAt(*contained, 150, 190), kBlue);
  auto natural = FloatingBackground(kBackgroundNoRepeat, false);  // 1.5 points at the top left
  EXPECT_EQ(PixelAt(*natural, 150, 150), kPaper);
  auto tiled = FloatingBackground(kBackgroundRepeat, false);
  // A tile is 1.5 points high, 0.75 for each colour, so one pixel can mix both; the check asks
  // only that something was painted here.
  EXPECT_NE(PixelAt(*tiled, 150, 150), kPaper);
  EXPECT_EQ(PixelAt(*tiled, 210, 150), kPaper);  // clipped to the node's box
}

}  // namespace
}  // namespace nubo
