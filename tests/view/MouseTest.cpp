// The mouse in the editing view, sent as real mouse events: clicks, double and triple clicks,
// drags, Shift+clicks, headers and footers entered from the page margins, links followed only
// when asked and never run by the view.
#include <functional>

#include "tests/view/AreasFixture.h"
#include "toolbox/gui/VCursor.h"

namespace nubo::testing {
namespace {

// A point just inside the character at a position (nearest the caret before it), in window
// coordinates.
VPoint PointAt(VStyledTextEditView& view, sLONG position) {
  VPoint top;
  GReal height = 0;
  VPoint next;
  view.GetPosFromCharOffset(position, top, height);
  view.GetPosFromCharOffset(position + 1, next, height);
  const GReal x = next.GetY() == top.GetY() ? top.GetX() + (next.GetX() - top.GetX()) / 4 : top.GetX() + 1;
  return view.FrameToHwnd(VPoint(x, top.GetY() + height / 2));
}

void Click(VStyledTextEditView& view, const VPoint& window, sLONG clicks = 1, uLONG modifiers = 0) {
  view.DoMouseDown(VMouseEvent(window, modifiers | kModifierLeftButton, clicks));
  view.DoMouseUp(VMouseEvent(window, modifiers, clicks));
}

struct MouseTest : TeskViewFixture {
  MouseTest() { Load("<p>alpha beta gamma</p><p>second line</p>"); }
  std::pair<sLONG, sLONG> Selection() const {
    sLONG start = 0;
    sLONG end = 0;
    view->GetSelection(start, end);
    return {start, end};
  }
};

TEST_F(MouseTest, ClicksPlaceTheCaretAndSelectWordsAndParagraphs) {
  Click(*view, PointAt(*view, 7));  // in "beta"
  EXPECT_EQ(Selection(), std::make_pair(7, 7));
  Click(*view, PointAt(*view, 7), 2);
  EXPECT_EQ(Selection(), std::make_pair(6, 10));
  Click(*view, PointAt(*view, 7), 3);
  EXPECT_EQ(Selection().first, 0);
  EXPECT_GE(Selection().second, 16);
  Click(*view, PointAt(*view, 1));
  Click(*view, PointAt(*view, 12), 1, kModifierShift);
  EXPECT_EQ(Selection(), std::make_pair(1, 12));
}

// The view selects by program through its own SelectRange, with two bounds or three: each
// new selection is a view-state step that undo takes back, and bounds come ordered.
TEST_F(MouseTest, SelectingByProgramIsAStepOfTheView) {
  view->ClearUndoHistory();
  view->SelectRange(5, 2);
  EXPECT_EQ(Selection(), std::make_pair(2, 5));
  ASSERT_EQ(view->GetUndoList().size(), 1u);
  EXPECT_EQ(view->GetUndoList().back()->fKind, kEditStateView);
  view->SelectRange(-1, -1);
  EXPECT_EQ(Selection(), std::make_pair(view->GetTextLength(), view->GetTextLength()));
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Selection(), std::make_pair(2, 5));
  EXPECT_EQ(Text(), "alpha beta gamma/second line") << "the text stays";
}

TEST_F(MouseTest, AClickPastTheEndOfAWrappedLineKeepsTheCaretOnThatLine) {
  std::string words;
  for (int i = 0; i < 60; ++i) words += "word ";
  Load("<p>" + words + "</p>");
  VPoint top;
  GReal height = 0;
  ASSERT_TRUE(view->GetPosFromCharOffset(0, top, height));
  // Far right on the first line, past its last word.
  Click(*view, view->FrameToHwnd(VPoint(view->GetBounds().GetWidth() - 2, top.GetY() + height / 2)));
  VPoint caret;
  ASSERT_TRUE(view->GetPosFromCharOffset(view->GetCaretPosition(), caret, height));
  EXPECT_EQ(caret.GetY(), top.GetY());
  EXPECT_GT(view->GetCaretPosition(), 0);
}

TEST_F(MouseTest, DraggingExtendsByTheUnitTheClickChose) {
  const VPoint from = PointAt(*view, 1);
  view->DoMouseDown(VMouseEvent(from, kModifierLeftButton, 1));
  view->DoMouseMoved(VMouseEvent(PointAt(*view, 8), kModifierLeftButton));
  EXPECT_EQ(Selection(), std::make_pair(1, 8));
  view->DoMouseUp(VMouseEvent(PointAt(*view, 8), 0));
  // A drag after a double click selects whole words, also backwards.
  view->DoMouseDown(VMouseEvent(PointAt(*view, 7), kModifierLeftButton, 2));
  view->DoMouseMoved(VMouseEvent(PointAt(*view, 13), kModifierLeftButton));
  EXPECT_EQ(Selection(), std::make_pair(6, 16));
  view->DoMouseMoved(VMouseEvent(PointAt(*view, 2), kModifierLeftButton));
  EXPECT_EQ(Selection(), std::make_pair(0, 10));
  view->DoMouseUp(VMouseEvent(PointAt(*view, 2), 0));
  // Moving without the button does not select.
  view->DoMouseMoved(VMouseEvent(PointAt(*view, 13), 0));
  EXPECT_EQ(Selection(), std::make_pair(0, 10));
}

TEST_F(MouseTest, DraggingBelowTheViewScrollsALineAMove) {
  std::string html;
  for (int i = 0; i < 80; ++i) html += "<p>line</p>";
  Load(html);
  view->DoMouseDown(VMouseEvent(PointAt(*view, 0), kModifierLeftButton, 1));
  const GReal before = view->GetVirtualOrigin().GetY();
  const VPoint below = view->FrameToHwnd(VPoint(100, view->GetBounds().GetHeight() + 20));
  view->DoMouseMoved(VMouseEvent(below, kModifierLeftButton));
  const GReal step = view->GetVirtualOrigin().GetY() - before;
  EXPECT_NEAR(step, view->GetEffectiveDPI() * 12 / 72, 0.01);
  view->DoMouseMoved(VMouseEvent(below, kModifierLeftButton));
  EXPECT_NEAR(view->GetVirtualOrigin().GetY() - before, 2 * step, 0.01);
  EXPECT_GT(Selection().second, 0);
}

// "Go here now", "here" a link.
struct LinkTest : MouseTest {
  LinkTest() {
    Load("<p>Go <a href=\"http://example.com/x\">here</a> now</p>");
    view->SetLinkClickListener([this](VTeskView&, const VString& url) {
      clicked.push_back(url.ToUTF8());
      return true;
    });
  }
  std::vector<std::string> clicked;
};

TEST_F(LinkTest, FindsTheLinkRunsOfTheText) {
  sLONG start = 0;
  sLONG end = 0;
  VString url;
  ASSERT_TRUE(view->GetURLDisplayRunInRange(0, 20, &start, &end, &url));
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(3, 7));
  EXPECT_EQ(url.ToUTF8(), "http://example.com/x");
  // A run that ends at the range's start or begins at its end is not in it.
  EXPECT_FALSE(view->GetURLDisplayRunInRange(7, 9, nullptr, nullptr, nullptr));
  EXPECT_FALSE(view->GetURLDisplayRunInRange(0, 3, nullptr, nullptr, nullptr));
}

TEST_F(LinkTest, ControlClickFollowsALinkAndAPlainClickPlacesTheCaret) {
  Click(*view, PointAt(*view, 4));
  EXPECT_TRUE(clicked.empty());
  EXPECT_EQ(Selection(), std::make_pair(4, 4));
  Click(*view, PointAt(*view, 4), 1, kModifierControl);
  EXPECT_EQ(clicked, std::vector<std::string>{"http://example.com/x"});
  EXPECT_EQ(Text(), "Go here now");
}

TEST_F(LinkTest, AReadOnlyViewFollowsAPlainClick) {
  view->SetProperty(VStyledTextEditView::kPropertyReadOnly, true);
  Click(*view, PointAt(*view, 5));
  EXPECT_EQ(clicked, std::vector<std::string>{"http://example.com/x"});
  Click(*view, PointAt(*view, 9));  // "now" is no link
  EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(LinkTest, HoveringWithControlEntersTheLinkAndLeavingItLeaves) {
  view->DoMouseMoved(VMouseEvent(PointAt(*view, 4), 0));
  EXPECT_TRUE(view->GetHoveredURL().IsEmpty());
  view->DoMouseMoved(VMouseEvent(PointAt(*view, 4), kModifierControl));
  EXPECT_EQ(view->GetHoveredURL().ToUTF8(), "http://example.com/x");
  EXPECT_EQ(view->GetCurrentCursor(), kCursorHand);
  view->DoMouseMoved(VMouseEvent(PointAt(*view, 9), kModifierControl));
  EXPECT_TRUE(view->GetHoveredURL().IsEmpty());
  EXPECT_EQ(view->GetCurrentCursor(), kCursorIBeam);
}

TEST_F(LinkTest, ChangesOfTheTextLeaveTheHoveredLink) {
  const auto hover = [&] {
    sLONG start = 0;
    if (!view->GetURLDisplayRunInRange(0, view->GetTextLength(), &start, nullptr, nullptr)) return false;
    view->DoMouseMoved(VMouseEvent(PointAt(*view, start + 1), kModifierControl));
    return !view->GetHoveredURL().IsEmpty();
  };
  // Its highlight would stand over what moved into its place.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"typed text", [&] { view->SetText(VString("So "), nullptr, 0, 0, true, false); }},
      {"undo", [&] { view->DoUndo(); }},
      {"a fragment", [&] { view->SetHTMLText(VString("<b>Oh </b>"), true, 0, nullptr, true, false); }},
      {"a new document", [&] { Load("<p>Go <a href=\"http://example.com/x\">here</a> now</p>"); }},
  };
  for (const auto& [name, change] : changes) {
    ASSERT_TRUE(hover()) << name;
    change();
    EXPECT_TRUE(view->GetHoveredURL().IsEmpty()) << name;
  }
}

TEST_F(LinkTest, WithoutAListenerOrAHostDelegateAClickRunsNothing) {
  view->SetLinkClickListener(nullptr);
  Click(*view, PointAt(*view, 4), 1, kModifierControl);
  EXPECT_EQ(Text(), "Go here now");
}

// Headers and footers entered from the page margins, in page mode.
struct MarginClickTest : AreasFixture {
  // A point in the top (bottom) margin of a page, in window coordinates.
  VPoint InMargin(sLONG page, bool top) const {
    const VPageLayout& sheet = view->GetDocTextLayout()->GetPage(page);
    const GReal scale = view->GetPointScale();
    const GReal y = top ? sheet.body.GetTop() / 2 : (sheet.body.GetBottom() + sheet.paper.GetHeight()) / 2;
    const VPoint content = view->GetPageOrigin(page) + VPoint(sheet.body.GetLeft() * scale + 20, y * scale);
    return view->FrameToHwnd(view->VirtualToFrame(content));
  }
};

TEST_F(MarginClickTest, AClickInTheTopMarginEntersThatPagesHeaderAndTheBodyLeavesIt) {
  Click(*view, InMargin(0, true));
  EXPECT_TRUE(view->IsHeaderFocused());
  EXPECT_EQ(view->GetFocusedPageIndex(), 0);
  Type("H");
  EXPECT_EQ(TextOf(header.Get()), "H");
  // A second click in the same header does not enter it again: the caret only moves.
  Click(*view, InMargin(0, true));
  EXPECT_TRUE(view->IsHeaderFocused());
  Click(*view, view->FrameToHwnd(VPoint(300, 300)));
  EXPECT_TRUE(view->IsBodyFocused());
}

TEST_F(MarginClickTest, ADoubleClickInTheBottomMarginOfAPageWithoutAFooterMakesOne) {
  ePageSection all = kPAGE_SECTION_ALL;
  view->GetDocTextLayout()->DeleteFooter(0, kPAGE_SECTION_ALL);
  view->_UpdateLayout(false);
  ASSERT_FALSE(view->GetDocTextLayout()->RetainFooterLayout(1, all));
  Click(*view, InMargin(0, false));  // one click: no footer to enter
  EXPECT_TRUE(view->IsBodyFocused());
  view->DoMouseDown(VMouseEvent(InMargin(0, false), kModifierLeftButton, 2));
  view->DoMouseUp(VMouseEvent(InMargin(0, false), 0, 2));
  all = kPAGE_SECTION_ALL;
  EXPECT_TRUE(view->GetDocTextLayout()->RetainFooterLayout(1, all));
  EXPECT_TRUE(view->IsFooterFocused());
}

}  // namespace
}  // namespace nubo::testing
