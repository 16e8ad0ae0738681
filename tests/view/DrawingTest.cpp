// Drawing and input-method composition in the editing view, off-screen: what the bitmap shows
// with drawing off, of the caret and of a composition, and a composition as one undo step.
#include "tests/view/ViewFixture.h"

namespace nubo::testing {
namespace {

struct DrawingTest : TeskViewFixture {
  DrawingTest() { Load("<p>Hello world</p>"); }
  VRefPtr<VGraphicContext> Draw() {
    auto gc = VGraphicContext::CreateBitmapGraphicContext(800, 600);
    view->Invalidate();
    view->DoDraw(*gc);
    return gc;
  }
  // Whether a dark pixel lies on the caret's line, in the middle of its height.
  bool CaretDrawn(VGraphicContext& gc, sLONG position) {
    VPoint top;
    GReal height = 0;
    if (!view->GetPosFromCharOffset(position, top, height)) return false;
    const VColor pixel = gc.GetPixel(static_cast<sLONG>(top.GetX()), static_cast<sLONG>(top.GetY() + height / 2));
    return pixel.GetAlpha() > 0 && pixel.GetRed() < 64 && pixel.GetGreen() < 64 && pixel.GetBlue() < 64;
  }
};

TEST_F(DrawingTest, NoDrawLeavesTheBitmapUntouched) {
  view->SetProperty(VStyledTextEditView::kPropertyNoDraw, true);
  auto gc = Draw();
  EXPECT_EQ(gc->GetPixel(10, 10).GetAlpha(), 0);
  view->SetProperty(VStyledTextEditView::kPropertyNoDraw, false);
  gc = Draw();
  EXPECT_GT(gc->GetPixel(10, 10).GetAlpha(), 0);
}

TEST_F(DrawingTest, TheCaretShowsOnlyOnAnEditableView) {
  view->SelectRange(6, 6);  // before "world": the caret lies in the gap of the space
  auto gc = Draw();
  EXPECT_TRUE(CaretDrawn(*gc, 6));
  view->SetProperty(VStyledTextEditView::kPropertyReadOnly, true);
  gc = Draw();
  EXPECT_FALSE(CaretDrawn(*gc, 6));
}

TEST_F(DrawingTest, ACompositionReplacesTheSelectionAndUndoesAsOneStep) {
  const std::string before = Saved();
  view->SelectRange(6, 11);
  // The window system knows only the base view.
  VStyledTextEditView& base = *view;
  base.IME_StartComposition();
  EXPECT_EQ(Text(), "Hello ");
  EXPECT_TRUE(view->IsComposing());
  Type("W");
  Type("e");
  // Undo does not reach below the composition while it runs.
  EXPECT_FALSE(view->DoUndo());
  Type("lt");
  Draw();
  base.IME_EndComposition();
  EXPECT_FALSE(view->IsComposing());
  EXPECT_EQ(Text(), "Hello Welt");
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Text(), "Hello world");
  EXPECT_EQ(Saved(), before);
  ASSERT_TRUE(view->DoRedo());
  EXPECT_EQ(Text(), "Hello Welt");
}

TEST_F(DrawingTest, EndingNoCompositionOnlyResetsTheUndoFloor) {
  view->SelectRange(0, 0);
  Type("!");
  view->IME_EndComposition();
  EXPECT_EQ(Text(), "!Hello world");
  EXPECT_TRUE(view->DoUndo());
  EXPECT_EQ(Text(), "Hello world");
}

TEST_F(DrawingTest, ADragPausesIdleWorkUntilTheMouseRests) {
  EXPECT_TRUE(view->IsRenderOptimized());
  view->DoMouseMoved(VMouseEvent(VPoint(20, 20), kModifierLeftButton));
  EXPECT_FALSE(view->IsRenderOptimized());
  view->DoMouseUp(VMouseEvent(VPoint(20, 20), 0));
}

}  // namespace
}  // namespace nubo::testing
