// Printing the view: every page, or a range of them, each on a printed page of its paper's
// size whatever the view's zoom and resolution, with nothing of the screen (desk, selection,
// caret) on paper.
#include "tests/view/ViewFixture.h"

namespace nubo::testing {
namespace {

struct PrintingTest : TeskViewFixture {
  PrintingTest() {
    std::string html;
    for (int i = 0; i < 80; ++i) html += "<p>Paragraph " + std::to_string(i) + " of the printed text.</p>";
    Load(html);
    view->SetLayoutPageMode(kLayoutPageModePage);
  }
  static std::string Finish(VGraphicContext& printer) {
    std::string pdf;
    EXPECT_EQ(printer.FinishPrinting(pdf), VE_OK);
    return pdf;
  }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
  }
};

TEST_F(PrintingTest, DrawingOnAPrinterPrintsEveryPageAtItsPaperSize) {
  view->SetZoom(2);
  view->SetDPI(144);
  view->SelectRange(3, 40);
  auto printer = VGraphicContext::CreatePrintingGraphicContext();
  view->DoDraw(*printer);
  const sLONG pages = view->GetDocTextLayout()->GetPageCount();
  ASSERT_GE(pages, 2);
  EXPECT_EQ(printer->GetPrintedPageCount(), pages);
  // A4 in points, not in the view's pixels.
  const std::string pdf = Finish(*printer);
  EXPECT_EQ(Count(pdf, "/MediaBox [ 0 0 595.275591 841.889764 ]"), static_cast<size_t>(pages));
  EXPECT_EQ(view->GetZoom(), 2) << "printing leaves the view as it was";
}

TEST_F(PrintingTest, ARangePrintsItsPagesAndNothingElsePrintsNone) {
  auto printer = VGraphicContext::CreatePrintingGraphicContext();
  EXPECT_TRUE(view->PrintPages(*printer, 1, 1));
  EXPECT_EQ(printer->GetPrintedPageCount(), 1);
  EXPECT_TRUE(view->PrintPages(*printer, 1, 999));  // clamped to the last page
  EXPECT_FALSE(view->PrintPages(*printer, 999, -1));
  EXPECT_EQ(printer->GetPrintedPageCount(), view->GetDocTextLayout()->GetPageCount());
  auto bitmap = VGraphicContext::CreateBitmapGraphicContext(10, 10);
  EXPECT_FALSE(view->PrintPages(*bitmap, 0, -1));
  EXPECT_EQ(bitmap->GetPixel(5, 5), VColor_transparent);
}

}  // namespace
}  // namespace nubo::testing
