// Scrolling the editing view by lines, by pages and to the caret.
#include "tests/view/AreasFixture.h"
#include "tests/view/ViewFixture.h"

namespace nubo::testing {
namespace {

struct ScrollingTest : TeskViewFixture {
  ScrollingTest() {
    std::string html;
    for (int i = 0; i < 120; ++i) html += "<p>line " + std::to_string(i) + "</p>";
    Load(html);
  }
  // The top of the line that holds a position, in frame units.
  GReal LineTop(sLONG position) {
    VPoint top;
    GReal height = 0;
    view->GetPosFromCharOffset(position, top, height);
    return top.GetY();
  }
  GReal LineHeight() {
    VPoint top;
    GReal height = 0;
    view->GetPosFromCharOffset(0, top, height);
    return height;
  }
  sLONG AtTop() { return view->GetCharOffsetFromPos(VPoint(0, 0)); }
  sLONG AtBottom() { return view->GetCharOffsetFromPos(VPoint(0, view->GetBounds().GetHeight() - 1)); }
};

TEST_F(ScrollingTest, ALineScrollEndsWithALineExactlyAtTheEdgeItScrollsTo) {
  view->SetVirtualOrigin(VPoint(0, 205));  // the top line is cut
  view->ScrollByLines(0, -1, VTeskView::kScrollModeLines, false);
  // The caret's top lies below the line's top by the line's leading.
  EXPECT_NEAR(LineTop(AtTop()), 0, 1.0);
  EXPECT_LT(view->GetVirtualOrigin().GetY(), 205);
  view->ScrollByLines(0, 3, VTeskView::kScrollModeLines, false);
  VPoint top;
  GReal height = 0;
  view->GetPosFromCharOffset(AtBottom(), top, height);
  EXPECT_NEAR(top.GetY() + height, view->GetBounds().GetHeight(), 0.5);
  // Past the text's start a line scroll stops there.
  view->ScrollByLines(0, -1000, VTeskView::kScrollModeLines, false);
  EXPECT_EQ(view->GetVirtualOrigin().GetY(), 0);
}

TEST_F(ScrollingTest, APageDownMakesTheBottomLineTheTopOne) {
  const sLONG bottom = AtBottom();
  view->ScrollByLines(0, 1, VTeskView::kScrollModePages, false);
  EXPECT_NEAR(LineTop(bottom), 0, 0.5);
  const sLONG top = AtTop();
  view->ScrollByLines(0, -1, VTeskView::kScrollModePages, false);
  // The old top line is the last one in view (aligning the new top may cut it), and a line
  // starts exactly at the top.
  EXPECT_LT(LineTop(top), view->GetBounds().GetHeight());
  EXPECT_GT(LineTop(top) + LineHeight(), view->GetBounds().GetHeight() - LineHeight());
  EXPECT_NEAR(LineTop(AtTop()), 0, 0.5);
}

TEST_F(ScrollingTest, APageScrollWithMoveCaretKeepsTheCaretsPlaceOnScreen) {
  view->SelectRange(30, 30);
  view->SetVirtualOrigin(VPoint(0, 0));
  const GReal before = LineTop(30);
  view->ScrollByLines(0, 1, VTeskView::kScrollModePages, true);
  EXPECT_GT(view->GetCaretPosition(), 30);
  EXPECT_NEAR(LineTop(view->GetCaretPosition()), before, LineHeight());
}

TEST_F(ScrollingTest, ScrollToCaretScrollsOnlyWhenTheCaretIsHidden) {
  EXPECT_FALSE(view->ScrollToCaret(true, true, true));
  {
    VNoAutoScrollStyledTextEdit still(view.get());
    view->SelectRange(900, 900);
  }
  EXPECT_EQ(view->GetVirtualOrigin().GetY(), 0);
  EXPECT_TRUE(view->ScrollToCaret(true, true, true));
  const GReal top = LineTop(900);
  EXPECT_GE(top, 0);
  EXPECT_LE(top + LineHeight(), view->GetBounds().GetHeight() + 0.5);
  EXPECT_FALSE(view->ScrollToCaret(true, true, true));
}

TEST_F(ScrollingTest, ScrollToCaretWaitsForADeferredLayout) {
  {
    VNoAutoScrollStyledTextEdit still(view.get());
    view->SelectRange(900, 900);
  }
  view->ShouldDeferUpdateLayout();
  view->_UpdateLayout(false);
  EXPECT_FALSE(view->ScrollToCaret(true, true, true));
  view->_UpdateLayoutDeferred();
  EXPECT_TRUE(view->ScrollToCaret(true, true, true));
}

TEST_F(ScrollingTest, UnderTheRulersLinesAlignWithTheBandsAndACaretThereIsBroughtOut) {
  view->SetRulerStatus(kDocRulerBoth);
  const GReal band = VDocRuler::kThickness;
  auto atBand = [&] { return view->GetCharOffsetFromPos(VPoint(0, band)); };
  view->SetVirtualOrigin(VPoint(0, 205));
  view->ScrollByLines(0, -1, VTeskView::kScrollModeLines, false);
  EXPECT_NEAR(LineTop(atBand()), band, 1.0);
  // The line above lies under the band: a caret there does not show.
  const sLONG hidden = view->MoveCharOffsetUp(atBand());
  ASSERT_LT(LineTop(hidden), band);
  {
    VNoAutoScrollStyledTextEdit still(view.get());
    view->SelectRange(hidden, hidden);
  }
  EXPECT_TRUE(view->ScrollToCaret(false, false, true));
  EXPECT_NEAR(LineTop(hidden), band, 1.0);
  // A caret moved there, as the up arrow moves it, is brought out as well.
  const sLONG above = view->MoveCharOffsetUp(hidden);
  ASSERT_LT(LineTop(above), band);
  view->SelectRange(above, above, true);
  EXPECT_GE(LineTop(above), band - 1.0);
}

struct ScrollingAreasTest : AreasFixture {};

TEST_F(ScrollingAreasTest, ALineScrollWhileAHeaderIsEditedScrollsTheBodysLines) {
  view->SetVirtualOrigin(VPoint(0, 0));
  view->ScrollByLines(0, 3, VTeskView::kScrollModeLines, false);
  const GReal inBody = view->GetVirtualOrigin().GetY();
  ASSERT_GT(inBody, 0);

  view->SetVirtualOrigin(VPoint(0, 0));
  ASSERT_TRUE(view->FocusHeader(1, kPAGE_SECTION_ALL));
  view->SetVirtualOrigin(VPoint(0, 0));
  view->ScrollByLines(0, 3, VTeskView::kScrollModeLines, false);
  EXPECT_NEAR(view->GetVirtualOrigin().GetY(), inBody, 0.5);
  EXPECT_TRUE(view->IsHeaderFocused());
}

}  // namespace
}  // namespace nubo::testing
