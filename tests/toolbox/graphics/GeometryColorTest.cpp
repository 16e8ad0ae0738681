/*
 * Colour conversion, rectangle arithmetic and affine transforms are checked against values worked
 * out by hand. Rectangles are given as left, top, width and height, and colours as red, green,
 * blue and alpha, while a colour word holds alpha in its top byte.
 */
#include <gtest/gtest.h>

#include "toolbox/graphics/VColor.h"
#include "toolbox/graphics/VGeometry.h"

namespace nubo {
namespace {

TEST(VColor, WordsBytesAndStandardColours) {
  VColor color(0x12, 0x34, 0x56, 0x78);
  EXPECT_EQ(color.GetRGBAColor(), 0x78123456u);
  EXPECT_EQ(VColor(0x78123456u), color);
  EXPECT_EQ(VColor(1, 2, 3).GetAlpha(), 0xFF);
}

TEST(VColor, HSLTable) {
  struct Case {
    uLONG argb;
    VColorHSL hsl;
  };
  // Hue is in degrees, the other two run from 0 to 255. For 0xFF336699 blue leads, so the hue is
  // 240 − 30 = 210, and the lightness is (51 + 153) / 2 = 102. Whole numbers lose a little, hence
  // the tolerance of 1 on the way back.
  const Case cases[] = {
      {0xFF000000, {0, 0, 0}},       {0xFFFFFFFF, {0, 0, 255}},     {0xFFFF0000, {0, 255, 128}},
      {0xFF00FF00, {120, 255, 128}}, {0xFF0000FF, {240, 255, 128}}, {0xFF808080, {0, 0, 128}},
      {0xFF336699, {210, 127, 102}},
  };
  for (const Case& c : cases) {
    VColor color(c.argb);
    EXPECT_EQ(color.GetHSL(), c.hsl) << std::hex << c.argb;
    VColor back = VColor::FromHSL(color.GetHSL());
    EXPECT_NEAR(back.GetRed(), color.GetRed(), 1) << std::hex << c.argb;
    EXPECT_NEAR(back.GetGreen(), color.GetGreen(), 1) << std::hex << c.argb;
    EXPECT_NEAR(back.GetBlue(), color.GetBlue(), 1) << std::hex << c.argb;
  }
  // Darkening keeps hue and saturation: red at lightness 96 (128 × 0.75).
  VColorHSL dark = VColor(0xFFFF0000).GetHSL();
  dark.lightness = 96;
  EXPECT_EQ(VColor::FromHSL(dark), VColor(0xC0, 0, 0));
}

TEST(VRect, HitTestInsetAndNormalize) {
  VRect r(10, 20, 30, 40);
  EXPECT_TRUE(r.HitTest({10, 20}));
  EXPECT_FALSE(r.HitTest({40, 20}));  // the right edge is outside
  EXPECT_FALSE(r.HitTest({10, 60}));
  VRect grown = r;
  grown.Inset(-1, -1);
  EXPECT_EQ(grown, VRect(9, 19, 32, 42));
  VRect gone = r;
  // An inset larger than the rectangle collapses it onto its middle, 10 + 30 / 2 = 25.
  gone.Inset(100, 0);
  EXPECT_TRUE(gone.IsEmpty());
  EXPECT_EQ(gone.GetLeft(), 25);

  VRect frac(0.4, 0.6, 10.2, 10.2);
  VRect covering = frac;
  covering.NormalizeToInt(false);
  EXPECT_EQ(covering, VRect(0, 0, 11, 11));
  // The edges are rounded, not the size: 0.6 and 10.8 become 1 and 11, so the height is 10.
  VRect nearest = frac;
  nearest.NormalizeToInt(true);
  EXPECT_EQ(nearest, VRect(0, 1, 11, 10));
}

TEST(VRect, UnionAndIntersection) {
  VRect a(0, 0, 10, 10), b(5, 5, 10, 10);
  EXPECT_EQ(a.Union(b), VRect(0, 0, 15, 15));
  EXPECT_EQ(a.Intersection(b), VRect(5, 5, 5, 5));
  EXPECT_TRUE(a.Intersection(VRect(20, 20, 1, 1)).IsEmpty());
  EXPECT_EQ(a.Union(VRect()), a);
}

TEST(VAffineTransform, ComposeInvertAndRects) {
  VAffineTransform t;
  t.Translate(10, 0);
  t.Scale(2, 3);  // prepended: scale first, then translate
  EXPECT_EQ(t.TransformPoint({1, 1}), VPoint(12, 3));
  VAffineTransform appended;
  appended.Translate(10, 0);
  appended.Scale(2, 3, VMatrixOrder::kAppend);
  EXPECT_EQ(appended.TransformPoint({1, 1}), VPoint(22, 3));

  VAffineTransform inverse = t;
  ASSERT_TRUE(inverse.Invert());
  EXPECT_TRUE(VAffineTransform::Compose(t, inverse).IsIdentity());
  VAffineTransform flat = VAffineTransform::MakeScaling(0, 1);
  EXPECT_FALSE(flat.Invert());

  // A quarter turn maps (x, y) to (−y, x), so the result spans −20 to 0 and width and height swap.
  VRect rotated = VAffineTransform::MakeRotation(M_PI / 2).TransformRect(VRect(0, 0, 10, 20));
  EXPECT_NEAR(rotated.GetLeft(), -20, 1e-9);
  EXPECT_NEAR(rotated.GetWidth(), 20, 1e-9);
  EXPECT_NEAR(rotated.GetHeight(), 10, 1e-9);
}

}  // namespace
}  // namespace nubo
