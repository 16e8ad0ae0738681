// The editing view made off-screen: its start state, whatever the host asked for.
#include "tests/view/ViewFixture.h"

namespace nubo::testing {
namespace {

// Two of the tests build a second view in the fixture's window to check what a constructor alone
// sets up; the last draws the fixture's own view.
TEST_F(TeskViewFixture, StartsEmbeddedFittingItsWidthWithTypingStyleAndCut) {
  VTeskView made(&window, VStyledTextEditView::kPropertyNoCut, VRect(0, 0, 400, 300), VPoint());
  EXPECT_EQ(made.GetLayoutPageMode(), kLayoutPageModeEmbedded);
  EXPECT_TRUE(made.HasProperty(VStyledTextEditView::kPropertyFitWidth));
  EXPECT_TRUE(made.HasProperty(VStyledTextEditView::kPropertyTypingStyle));
  // The constructor was given this flag, so the view must drop it.
  EXPECT_FALSE(made.HasProperty(VStyledTextEditView::kPropertyNoCut));
  EXPECT_EQ(made.GetEditorKind(), 2);
  EXPECT_TRUE(made.GetUndoList().empty());
}

TEST_F(TeskViewFixture, ShowsAGivenDocumentWithAnEmptyHistory) {
  auto document = VDocHTMLParserSerializer::Get()->Parse(VString("<p>One</p><p>Two</p>"), kHTMLInputFragment, 96, 0,
                                                         true, nullptr, kHTMLParseDocument);
  // Unlike Load, nothing clears the history afterwards, so showing the document must itself record
  // no undo step.
  VTeskView made(&window, document.Get(), VRect(0, 0, 400, 300), 0, false);
  VString text;
  made.GetText(text);
  EXPECT_EQ(text, T("One/Two"));
  EXPECT_TRUE(made.GetUndoList().empty());
  EXPECT_FALSE(made._CanUndo());
}

TEST_F(TeskViewFixture, DrawsIntoABitmap) {
  Type("Hello");
  auto gc = VGraphicContext::CreateBitmapGraphicContext(800, 600);
  // Stops the test before a null context is dereferenced.
  ASSERT_TRUE(gc);
  view->DoDraw(*gc);
  // No pixels are compared, only that drawing leaves the typed text unchanged.
  EXPECT_EQ(Text(), "Hello");
}

}  // namespace
}  // namespace nubo::testing
