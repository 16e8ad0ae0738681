/*
 * Checks how a box is fitted into a viewport for several scaling and alignment modes, and how a
 * transparency layer blends into what lies below it.
 */
#include <gtest/gtest.h>

#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/graphics/ViewportTransform.h"

namespace nubo {
namespace {

TEST(ViewportTransform, FitsStretchesAndAlignsOnEachAxis) {
  const VRect box(10, 10, 100, 50);
  const VRect viewport(0, 0, 300, 300);
  struct Case {
    uLONG mode;
    VRect expected;
  };
  // The box is 100 × 50, so the axis scales are 3 and 6. Meet takes 3, giving 300 × 150 and 150 of
  // spare height: 0, 75 or 150 above. Slice takes 6, giving 600 × 300 and 300 too much width,
  // hence -150 or -300.
  const Case cases[] = {
      {0, VRect(0, 0, 300, 300)},  // stretched
      {kViewportMeet | kViewportAlignXMin | kViewportAlignYMin, VRect(0, 0, 300, 150)},
      {kViewportMeet | kViewportAlignXMid | kViewportAlignYMid, VRect(0, 75, 300, 150)},
      {kViewportMeet | kViewportAlignXMax | kViewportAlignYMax, VRect(0, 150, 300, 150)},
      {kViewportSlice | kViewportAlignXMid | kViewportAlignYMin, VRect(-150, 0, 600, 300)},
      {kViewportSlice | kViewportAlignXMax | kViewportAlignYMin, VRect(-300, 0, 600, 300)},
  };
  for (const Case& c : cases) {
    const VRect fitted = ComputeViewportTransform(box, viewport, c.mode).TransformRect(box);
    EXPECT_EQ(fitted, c.expected) << "mode " << c.mode;
  }
  EXPECT_TRUE(ComputeViewportTransform(VRect(), viewport, kViewportMeet).IsIdentity());
}

TEST(VGraphicContext, ATransparencyLayerLaysItsDrawingOverAtItsOpacity) {
  VRefPtr<VGraphicContext> gc = VGraphicContext::CreateBitmapGraphicContext(4, 4);
  gc->SetFillColor(VColor(0xFF, 0xFF, 0xFF));
  gc->FillRect(VRect(0, 0, 4, 4));
  gc->BeginTransparencyLayer();
  gc->SetFillColor(VColor(0, 0, 0));
  gc->FillRect(VRect(0, 0, 2, 4));
  gc->EndTransparencyLayer(0.5);
  gc->EndTransparencyLayer(0.5);  // without a layer: nothing
  // Black at half opacity over white gives 255 * 0.5 = 127.5, so a rounding step either way is
  // allowed.
  EXPECT_NEAR(gc->GetPixel(0, 0).GetRed(), 0x80, 1);
  EXPECT_EQ(gc->GetPixel(3, 0).GetRed(), 0xFF);
}

}  // namespace
}  // namespace nubo
