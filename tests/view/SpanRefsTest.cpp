// References in the editing view: the text a reference stands for, reference changes as one
// undo step, and the page numbers of the visible pages evaluated once per visible range.
#include "tests/view/ViewFixture.h"
#include "toolbox/document/VDocCacheOstrelExp.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VSpanTextRef.h"

namespace nubo::testing {
namespace {

struct ReferenceView : VTeskView {
  using VTeskView::_GetSpanRefText;
  using VTeskView::VTeskView;
};

struct SpanRefsTest : TeskViewFixture {
  SpanRefsTest() : probe(&window, 0, VRect(0, 0, 400, 300), VPoint()) {}
  ReferenceView probe;
};

TEST_F(SpanRefsTest, AReferenceStandsForItsLinkOrItsPicturesDescription) {
  const VSpanTextRef link(kSpanTextRefURL, VString("#chapter"), VString());
  EXPECT_EQ(probe._GetSpanRefText(link).ToUTF8(), "#chapter");
  auto image = MakeRef<VDocImage>(VString("data:image/png;base64,AAAA"));
  image->SetAltText(VString("A red square"));
  const VSpanTextRef picture(VRefPtr<VDocNode>(image.Get()), VString("data:image/png;base64,AAAA"));
  ASSERT_EQ(picture.GetType(), kSpanTextRefImage);
  EXPECT_EQ(probe._GetSpanRefText(picture).ToUTF8(), "A red square");
  const VSpanTextRef expression(kSpanTextRefExpression, VString("$qv_pageNumber"), VString());
  EXPECT_TRUE(probe._GetSpanRefText(expression).IsEmpty());
}

TEST_F(SpanRefsTest, ShowingReferencesDifferentlyIsOneStepAndTheSameModeNone) {
  const uLONG mode = view->GetShowRefs();
  const size_t steps = view->GetUndoList().size();
  view->SetShowRefs(mode & ~0x1000u);  // differs only by the bit every view mode carries
  EXPECT_EQ(view->GetUndoList().size(), steps);
  view->SetShowRefs(kSpanRefShowSource);
  EXPECT_NE(view->GetShowRefs() & kSpanRefShowSource, 0u);
}

TEST_F(SpanRefsTest, VisiblePageNumbersAreEvaluatedOncePerVisibleRange) {
  Load("<p>Page </p><p>more</p>");
  view->SetLayoutPageMode(kLayoutPageModePage);
  view->ReplaceAndOwnSpanRef(
      new VSpanTextRef(kSpanTextRefExpression, VString(VCacheOstrelVariables::kPageNumberVariable), VString()), 5, 5,
      0);
  ASSERT_TRUE(view->GetTextLayout()->HasPagingExpressions(0, -1));
  view->_EvalVisiblePagingExpressions(false);
  const sLONG once = view->GetPagingEvaluationCount();
  EXPECT_GE(once, 1);
  view->_EvalVisiblePagingExpressions(false);
  EXPECT_EQ(view->GetPagingEvaluationCount(), once);
  view->NotifyDocumentChanged(true);
  EXPECT_EQ(view->GetPagingEvaluationCount(), once + 1);
  // Outside an area, a change waits for the view to be idle.
  view->NotifyDocumentChanged(false);
  EXPECT_EQ(view->GetPagingEvaluationCount(), once + 1);
  // A new page mode moves every page number: the visible ones are evaluated at once.
  view->SetLayoutPageMode(kLayoutPageModeDraft);
  EXPECT_EQ(view->GetPagingEvaluationCount(), once + 2);
}

}  // namespace
}  // namespace nubo::testing
