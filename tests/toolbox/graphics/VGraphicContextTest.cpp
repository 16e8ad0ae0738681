/*
 * Drawing is tested by reading back pixels from bitmap contexts, and PDF output by searching the
 * finished document. Bitmap sizes are in pixels, while drawing coordinates are multiplied by the
 * context's scale. Measuring and printing contexts have no pixels to hand out, so they return null
 * or transparent values instead. A printing context needs a page started before it can finish, and
 * it can finish once.
 */
#include "toolbox/graphics/VGraphicContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "toolbox/core/VErrorBase.h"

namespace nubo {
namespace {

TEST(VGraphicContext, FillsRectsWithAlphaClipAndScale) {
  VRefPtr<VGraphicContext> gc = VGraphicContext::CreateBitmapGraphicContext(20, 20, 2.0);
  ASSERT_TRUE(gc);
  EXPECT_EQ(gc->GetPixelWidth(), 20);
  // The call returns the setting that was in force before, so the first one gives false and the
  // second true.
  EXPECT_FALSE(gc->EnableShapeCrispEdges(true));
  EXPECT_TRUE(gc->EnableShapeCrispEdges(true));
  gc->SetFillColor(VColor(0xFF, 0, 0));
  gc->FillRect(VRect(0, 0, 5, 5));  // 10 × 10 pixels at scale 2
  EXPECT_EQ(gc->GetPixel(9, 9), VColor(0xFF, 0, 0));
  EXPECT_EQ(gc->GetPixel(10, 10), VColor_transparent);

  gc->SaveClip();
  // At scale 2 the clip covers pixel columns 10 to 13. Column 12 is inside it and right of the red
  // square, so the half-transparent blue lies there on an empty background; column 16 is already
  // outside.
  gc->ClipRect(VRect(5, 0, 2, 10));
  gc->SetFillColor(VColor(0, 0, 0xFF, 0x80));
  gc->FillRect(VRect(0, 0, 10, 10));
  gc->RestoreClip();
  EXPECT_EQ(gc->GetPixel(5, 5), VColor(0xFF, 0, 0));  // outside the clip
  VColor half = gc->GetPixel(12, 5);
  EXPECT_EQ(half.GetBlue(), 0xFF);
  EXPECT_NEAR(half.GetAlpha(), 0x80, 1);
  EXPECT_EQ(gc->GetPixel(16, 5), VColor_transparent);
  // The fill colour came back with the clip.
  gc->FillRect(VRect(0, 8, 1, 1));
  // The rectangle at y 8 covers pixel rows 16 and 17. Red here shows that restoring the clip also
  // dropped the blue set after the save.
  EXPECT_EQ(gc->GetPixel(0, 17), VColor(0xFF, 0, 0));
}

// Tiles repeat from wherever the first one lies, however far it is from what is drawn.
TEST(VGraphicContext, TilesRepeatFromAFarFirstTile) {
  VRefPtr<VGraphicContext> stripe = VGraphicContext::CreateBitmapGraphicContext(2, 1);
  stripe->SetFillColor(VColor(0xFF, 0, 0));
  stripe->FillRect(VRect(0, 0, 1, 1));
  stripe->SetFillColor(VColor(0, 0, 0xFF));
  stripe->FillRect(VRect(1, 0, 1, 1));
  VRefPtr<VPictureData> picture = stripe->CreatePictureData();
  const VColor red(0xFF, 0, 0), blue(0, 0, 0xFF);
  // Tiles are two pixels wide, red then blue. From -100000 a tile begins exactly at 0, so pixel 0
  // is red; from -99999 one begins at -1, so pixel 0 is its blue half. The width of 100004 reaches
  // past the bitmap in both cases.
  for (GReal first : {-100000.0, -99999.0}) {
    VRefPtr<VGraphicContext> gc = VGraphicContext::CreateBitmapGraphicContext(4, 1);
    ASSERT_EQ(gc->DrawPictureDataTiled(*picture, VRect(first, 0, 2, 1), VRect(first, 0, 100004, 1), true, false,
                                       kInterpolationModeNearest),
              VE_OK);
    const bool evenStart = std::fmod(first, 2) == 0;
    const VColor atZero = evenStart ? red : blue, atOne = evenStart ? blue : red;
    EXPECT_EQ(gc->GetPixel(0, 0), atZero) << first;
    EXPECT_EQ(gc->GetPixel(1, 0), atOne) << first;
    EXPECT_EQ(gc->GetPixel(2, 0), atZero) << first;
    EXPECT_EQ(gc->GetPixel(3, 0), atOne) << first;
  }
}

TEST(VGraphicContext, EmptyFillPatternAndDashedLines) {
  VRefPtr<VGraphicContext> gc = VGraphicContext::CreateBitmapGraphicContext(40, 4);
  gc->SetFillStdPattern(kFillPatternEmpty);
  gc->FillRect(VRect(0, 0, 40, 4));
  EXPECT_EQ(gc->GetPixel(1, 1), VColor_transparent);
  // Without smoothing a pixel is either fully inked or untouched, which the exact comparisons
  // below need. Column 3 lies in the first dash (0 to 6), 8 in the gap (6 to 10) and 12 in the
  // second dash.
  gc->EnableShapeCrispEdges(true);
  gc->SetLineWidth(2);
  gc->SetLineStdPattern(kLinePatternDash);  // 6 on, 4 off
  gc->DrawLine({0, 2}, {40, 2});
  EXPECT_EQ(gc->GetPixel(3, 2).GetAlpha(), 0xFF);
  EXPECT_EQ(gc->GetPixel(8, 2), VColor_transparent);
  EXPECT_EQ(gc->GetPixel(12, 2).GetAlpha(), 0xFF);
}

TEST(VGraphicContext, DrawsTextWhereTheFontSays) {
  VRefPtr<VFont> font = VFont::RetainFontFromFullName("DejaVu Sans", 20);
  ASSERT_TRUE(font);
  VRefPtr<VGraphicContext> gc = VGraphicContext::CreateBitmapGraphicContext(60, 30);
  gc->SetTextColor(VColor_black);
  GReal advance = gc->DrawText("HH", font, {2, 24});
  EXPECT_GT(advance, 20);
  EXPECT_LT(advance, 40);
  int inked = 0, above = 0, below = 0;
  // The y passed to DrawText is the baseline. H has no descender, so no ink may lie below 24, and
  // none above the cap height apart from one pixel of tolerance. Faint edge pixels are left out by
  // the alpha test.
  GReal capTop = 24 - font->GetMetrics().capHeight;
  for (sLONG y = 0; y < 30; ++y)
    for (sLONG x = 0; x < 60; ++x)
      if (gc->GetPixel(x, y).GetAlpha() > 0x80) {
        ++inked;
        if (y < capTop - 1) ++above;
        if (y > 24) ++below;
        EXPECT_LT(x, 2 + advance + 1);
      }
  EXPECT_GT(inked, 40);
  EXPECT_EQ(above, 0);
  EXPECT_EQ(below, 0);
}

// A host copies the rows to its screen as they are: premultiplied words, `stride` bytes apart.
TEST(VGraphicContext, HandsOutItsPixelRows) {
  VRefPtr<VGraphicContext> gc = VGraphicContext::CreateBitmapGraphicContext(3, 2);
  ASSERT_TRUE(gc);
  gc->SetFillColor(VColor(0xFF, 0, 0, 0x80));
  gc->FillRect(VRect(2, 1, 1, 1));
  sLONG stride = 0;
  const uBYTE* rows = gc->GetPixelRows(stride);
  ASSERT_NE(rows, nullptr);
  EXPECT_GE(stride, 3 * 4);
  // The stride counts bytes and may include padding, so the row is found on the byte pointer
  // before the cast, and only x counts in words. The top byte is alpha, followed by red, green and
  // blue.
  auto pixel = [&](int x, int y) {
    return reinterpret_cast<const uint32_t*>(rows + static_cast<ptrdiff_t>(y) * stride)[x];
  };
  EXPECT_EQ(pixel(0, 0), 0u);
  EXPECT_NEAR(pixel(2, 1) >> 24, 0x80, 1);
  EXPECT_EQ(pixel(2, 1) >> 16 & 0xFF, pixel(2, 1) >> 24);  // red, premultiplied
  EXPECT_EQ(pixel(2, 1) & 0xFFFF, 0u);

  VRefPtr<VGraphicContext> metrics = VGraphicContext::CreateForComputingMetrics(0);
  // With no bitmap the call must also reset the stride, which still holds the first context's
  // value.
  EXPECT_EQ(metrics->GetPixelRows(stride), nullptr);
  EXPECT_EQ(stride, 0);
}

TEST(VGraphicContext, MeasuringContextAndLimits) {
  VRefPtr<VGraphicContext> metrics = VGraphicContext::CreateForComputingMetrics(0);
  ASSERT_TRUE(metrics);
  EXPECT_TRUE(metrics->IsMeasuringOnly());
  EXPECT_FALSE(metrics->CreatePictureData());
  EXPECT_TRUE(VGraphicContext::IsDrawingEnabled());
  EXPECT_EQ(VGraphicContext::GetLogPixelsY(), 96);
  // 60000 × 60000 pixels at 4 bytes each would take 14.4 GB, so creation has to fail.
  EXPECT_FALSE(VGraphicContext::CreateBitmapGraphicContext(60000, 60000));
  EXPECT_FALSE(VGraphicContext::CreateBitmapGraphicContext(0, 10));
}

}  // namespace
}  // namespace nubo

namespace nubo {
namespace {

// How many pages a PDF document holds, and the size of its first.
size_t CountPDFPages(const std::string& pdf) {
  size_t pages = 0;
  // The search text is also the beginning of "/Type /Pages", the node that groups pages, so those
  // hits are left out of the count.
  for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  return pages;
}

TEST(VGraphicContext, PrintsPagesOfTheirOwnSizesIntoAPDFDocument) {
  VRefPtr<VGraphicContext> printer = VGraphicContext::CreatePrintingGraphicContext();
  ASSERT_TRUE(printer);
  EXPECT_TRUE(printer->IsPrintingContext());
  std::string pdf;
  EXPECT_NE(printer->FinishPrinting(pdf), VE_OK) << "no page was started";
  // The failure expected above leaves an error behind, which is cleared so that it doesn't reach
  // the steps that follow.
  VErrorTaskContext::ClearErrors();

  printer->StartPrintedPage(595, 842);
  printer->SetFillColor(VColor(0xFF, 0, 0));
  printer->FillRect(VRect(10, 10, 100, 50));
  printer->DrawText(VString("Printed"), VFont::RetainFontFromFullName(VString("Liberation Serif"), 12),
                    VPoint(72, 100));
  printer->StartPrintedPage(0, 100);  // no size: still the first page
  printer->StartPrintedPage(842, 595);
  printer->FillRect(VRect(0, 0, 1, 1));
  EXPECT_EQ(printer->GetPrintedPageCount(), 2);
  // A printing context has no bitmap to read.
  sLONG stride = 1;
  EXPECT_EQ(printer->GetPixelRows(stride), nullptr);
  EXPECT_EQ(printer->GetPixel(0, 0), VColor_transparent);
  EXPECT_FALSE(printer->CreatePictureData());

  ASSERT_EQ(printer->FinishPrinting(pdf), VE_OK);
  // Searching backwards from position 0 can match only at the very start, so this is a test for
  // the prefix.
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(CountPDFPages(pdf), 2u);
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 595 842 ]"), std::string::npos);
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 842 595 ]"), std::string::npos);
  // Finished, it draws nothing and ends nothing again.
  printer->FillRect(VRect(0, 0, 10, 10));
  EXPECT_NE(printer->FinishPrinting(pdf), VE_OK);
  // A failed call must empty the string, which still held the finished document.
  EXPECT_TRUE(pdf.empty());
  VErrorTaskContext::ClearErrors();
}

}  // namespace
}  // namespace nubo
