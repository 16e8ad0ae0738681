// Breaks in the view: they replace a range of the body as one undo step, and are refused while
// another area is edited.
#include "tests/view/ViewStylesFixture.h"

namespace nubo::testing {
namespace {

using BreaksTest = ViewStylesFixture;

TEST_F(BreaksTest, EachBreakReplacesItsRangeInOneStep) {
  for (void (VTeskView::*insert)(sLONG, sLONG) :
       {&VTeskView::InsertPageBreak, &VTeskView::InsertColumnBreak, &VTeskView::InsertSectionBreak}) {
    Show("hello world");
    ExpectOneUndoStep([&] { ((*view).*insert)(5, 6); });
    EXPECT_EQ(Text(), "hello/world");
    sLONG start = 0;
    sLONG end = 0;
    view->GetSelection(start, end);
    EXPECT_EQ(start, 6) << "the caret goes after the break";
  }
}

TEST_F(BreaksTest, ASectionBreakUndoesAsOneStep) {
  Show("one/two/three");
  view->SetLayoutPageMode(kLayoutPageModePage);
  const std::string before = Saved();
  view->InsertSectionBreak(4, 4);
  EXPECT_EQ(view->GetDocTextLayout()->GetSectionIndexFromCharPos(9), 2);
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Saved(), before);
}

}  // namespace
}  // namespace nubo::testing
