// The rulers in the editing view, driven with mouse events as a user drives them: page
// margins, indents, tab stops, column gaps and table columns dragged, tab stops added by a
// click and changed through the tab-stop menu. Each gesture is one undo step that undo takes
// back whole.
#include <cmath>

#include "component/CTesk.h"
#include "tests/toolbox/layout/LayoutTestSupport.h"
#include "tests/view/ViewFixture.h"
#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/gui/VCursor.h"
#include "toolbox/gui/VMenu.h"
#include "view/VLayoutEditDelegate.h"

namespace nubo::testing {
namespace {

constexpr GReal kCm = 72 / 2.54;  // points

struct RulerTest : TeskViewFixture {
  void Show(const std::string& html) {
    Load(html);
    view->SetLayoutPageMode(kLayoutPageModePage);
    view->SetRulerStatus(kDocRulerBoth);
    view->_UpdateLayout(false);
    view->ClearUndoHistory();
    Select(1, 1);
  }
  // Gives the first paragraph tab stops (cm) and their types; the default interval follows.
  void SetTabs(const std::vector<GReal>& centimeters, const std::vector<sLONG>& types) {
    VDocNode* paragraph = view->GetDocTextLayout()->GetDocument()->GetChild(0);
    std::vector<VDimensionCSS> offsets;
    for (GReal cm : centimeters) offsets.emplace_back(cm, kCSSUnitCentimeter);
    offsets.emplace_back(1.25, kCSSUnitCentimeter);
    std::vector<sLONG> allTypes = types;
    allTypes.push_back(kTabLeft);
    paragraph->SetTabStopOffsets(offsets);
    paragraph->SetTabStopTypes(allTypes);
    paragraph->SetTabStopLeadings(std::vector<sLONG>(allTypes.size(), 0));
    view->GetDocTextLayout()->InvalidateAll();
    view->_UpdateLayout(false);
  }
  VDocRuler& Ruler() {
    view->EnsureLayout();
    VDocRuler& ruler = view->GetDocTextLayout()->GetRuler();
    ruler.SetView(view->GetRulerView());
    return ruler;
  }
  // The middle of a mark's grab spot (window coordinates: the view sits at the window's top left).
  VPoint MarkPoint(sLONG type, bool horizontal = true, sLONG index = -1) {
    for (const VRulerMark& mark : Ruler().GetMarks())
      if (mark.type == type && mark.horizontal == horizontal && (index < 0 || mark.index == index))
        return VPoint(mark.grab.GetLeft() + mark.grab.GetWidth() / 2, mark.grab.GetTop() + mark.grab.GetHeight() / 2);
    ADD_FAILURE() << "no mark of type " << type;
    return VPoint();
  }
  GReal Scale() const { return view->GetPointScale(); }
  // Presses, moves in steps and releases, with the modifiers held throughout.
  void Drag(const VPoint& from, const VPoint& to, uLONG modifiers = 0, int steps = 4) {
    VEventMgr::SetModifiers(modifiers | kModifierLeftButton);
    view->DoMouseDown(VMouseEvent(from, modifiers | kModifierLeftButton, 1));
    for (int i = 1; i <= steps; ++i) {
      const GReal t = static_cast<GReal>(i) / steps;
      const VPoint at(from.GetX() + (to.GetX() - from.GetX()) * t, from.GetY() + (to.GetY() - from.GetY()) * t);
      view->DoMouseMoved(VMouseEvent(at, modifiers | kModifierLeftButton));
    }
    VEventMgr::SetModifiers(modifiers);
    view->DoMouseUp(VMouseEvent(to, modifiers, 1));
    VEventMgr::SetModifiers(0);
  }
  void Click(const VPoint& at) { Drag(at, at, 0, 0); }
  VRefPtr<VDocNode> Paragraph(sLONG position) {
    Select(position, position);
    return view->RetainRulerParagraph();
  }
  sRectDimensionCSS PageMargins() {
    return view->GetDocTextLayout()
        ->GetDocument()
        ->GetPageSectionProperty(kDOC_PROP_PAGE_MARGIN, 1, kPAGE_SECTION_ALL)
        .GetRectDimension();
  }
  std::vector<sLONG> TabTWIPS(const VDocNode& paragraph) {
    std::vector<sLONG> twips;
    for (const VDimensionCSS& offset : paragraph.GetTabStopOffsets()) twips.push_back(offset.GetNumberTWIPS());
    return twips;
  }
  // A gesture is one undo step, and undo gives the document back as it was.
  void ExpectOneUndoStep(const std::string& before) {
    EXPECT_NE(Saved(), before) << "the gesture changed nothing";
    ASSERT_TRUE(view->DoUndo());
    EXPECT_EQ(Saved(), before);
    EXPECT_FALSE(view->_CanUndo());
  }
};

sLONG TWIPS(GReal points) { return ICSSUtil::PointToTWIPS(points); }

TEST_F(RulerTest, TheBandsTakeTheFrameEdgesAndDrawTheirMarks) {
  Show("<p style='margin-left:2cm;text-indent:1cm'>Text</p>");
  EXPECT_FALSE(view->IsPointInTextArea(VPoint(300, 10)));
  EXPECT_FALSE(view->IsPointInTextArea(VPoint(10, 300)));
  EXPECT_TRUE(view->IsPointInTextArea(VPoint(300, 300)));
  // The pages start clear of the bands.
  EXPECT_GE(view->GetRulerView().pageOrigin.GetY(), VDocRuler::kThickness);

  auto gc = VGraphicContext::CreateBitmapGraphicContext(800, 600);
  view->Invalidate();
  view->DoDraw(*gc);
  const VPoint first = MarkPoint(kRulerFirstLineIndent);
  const VPoint left = MarkPoint(kRulerStartIndent);
  EXPECT_NEAR(first.GetX() - left.GetX(), kCm * Scale(), 1);
  // The first-line triangle's top edge is drawn dark at its mark; the paper beside is white.
  const VColor mark = gc->GetPixel(static_cast<sLONG>(first.GetX()), 3);
  EXPECT_LT(mark.GetRed(), 200);
  const VColor paper = gc->GetPixel(static_cast<sLONG>(first.GetX() + 60), 3);
  EXPECT_EQ(paper.GetRed(), 255);

  // Cursors: across a mark, on the band elsewhere, and none over the text.
  ILayoutEditDelegate* delegate = view->GetLayoutEditDelegate();
  EXPECT_EQ(delegate->GetCursor(MarkPoint(kRulerStartMargin)), kCursorResizeHorizontal);
  EXPECT_EQ(delegate->GetCursor(MarkPoint(kRulerStartMargin, false)), kCursorResizeVertical);
  EXPECT_EQ(delegate->GetCursor(VPoint(first.GetX() + 60, 10)), kCursorArrow);
  EXPECT_EQ(delegate->GetCursor(VPoint(400, 400)), kCursorNone);
  EXPECT_TRUE(delegate->HitTest(VPoint(400, 10)));
  EXPECT_FALSE(delegate->HitTest(VPoint(400, 400)));
}

// The numbers of the graduation keep apart at every zoom, and count on evenly; zoomed out a
// page shows fewer of them.
TEST_F(RulerTest, TheNumbersKeepApartAtEveryZoom) {
  Show("<p>Text</p>");
  size_t shownAtFull = 0;
  for (GReal zoom : {4.0, 1.0, 0.5, 0.25}) {
    view->SetZoom(zoom);
    for (bool horizontal : {true, false}) {
      const std::vector<VRulerLabel> labels = Ruler().GetLabels(horizontal);
      ASSERT_GE(labels.size(), 3u) << "zoom " << zoom;
      if (zoom == 1.0 && horizontal) shownAtFull = labels.size();
      if (zoom == 0.25 && horizontal) {
        EXPECT_LT(labels.size(), shownAtFull);
      }
      for (size_t i = 1; i < labels.size(); ++i) {
        const VRect& before = labels[i - 1].bounds;
        const VRect& after = labels[i].bounds;
        if (horizontal) {
          EXPECT_GE(after.GetLeft() - before.GetRight(), 2) << "zoom " << zoom << " label " << i;
        } else {
          EXPECT_GE(after.GetTop() - before.GetBottom(), 2) << "zoom " << zoom << " label " << i;
        }
      }
      // The body's leading edge is 0; numbers rise from it both ways by one interval.
      std::vector<sLONG8> numbers;
      for (const VRulerLabel& label : labels) {
        sLONG8 number = 0;
        ASSERT_TRUE(label.text.GetLong(number)) << label.text.ToUTF8();
        numbers.push_back(number);
      }
      const auto zero = std::adjacent_find(numbers.begin(), numbers.end(), std::less<>());
      ASSERT_NE(zero, numbers.end()) << "zoom " << zoom;
      const sLONG8 interval = *(zero + 1) - *zero;
      EXPECT_GT(interval, 0);
      for (auto at = zero + 1; at != numbers.end(); ++at) EXPECT_EQ(*at - *(at - 1), interval) << "zoom " << zoom;
    }
  }
}

TEST_F(RulerTest, DraggingThePageMarginsChangesTheSectionAndStopsAtThePaper) {
  Show("<p>Text</p>");
  const std::string before = Saved();
  const sLONG left = PageMargins().left.GetNumberTWIPS();
  const VPoint from = MarkPoint(kRulerStartMargin);
  Drag(from, VPoint(from.GetX() + kCm * Scale(), from.GetY()));
  EXPECT_NEAR(PageMargins().left.GetNumberTWIPS(), left + TWIPS(kCm), 20);
  ExpectOneUndoStep(before);

  // Past the paper's edge the margin stops at 0; the top margin follows the vertical ruler.
  view->ClearUndoHistory();
  Drag(MarkPoint(kRulerStartMargin), VPoint(1, MarkPoint(kRulerStartMargin).GetY()));
  EXPECT_EQ(PageMargins().left.GetNumberTWIPS(), 0);
  const sLONG top = PageMargins().top.GetNumberTWIPS();
  const VPoint edge = MarkPoint(kRulerStartMargin, false);
  Drag(edge, VPoint(edge.GetX(), edge.GetY() + kCm * Scale()));
  EXPECT_NEAR(PageMargins().top.GetNumberTWIPS(), top + TWIPS(kCm), 20);
}

TEST_F(RulerTest, ScrollingToTheCaretBringsItBelowAndRightOfTheRulers) {
  std::string html;
  for (int i = 0; i < 120; ++i) html += "<p>A line of text</p>";
  Show(html);
  const VRect text = view->GetTextAreaBounds();
  ASSERT_GT(text.GetTop(), view->GetLocalBounds().GetTop()) << "the rulers take the frame's edges";
  Select(-1, -1);
  view->_ScrollToSelection();
  ASSERT_GT(view->GetVirtualOrigin().GetY(), 0);
  Select(0, 0);
  view->_ScrollToSelection();
  // Just inside the first line's band (which is grown by two pixels on each side).
  VRect line;
  view->GetCharRangeBounds(0, 1, line);
  EXPECT_TRUE(view->IsPointInTextArea(line.GetTopLeft() + VPoint(3, 3))) << "the first line shows, not under the ruler";
}

TEST_F(RulerTest, TheTopMarginTakesTheHeaderAlongAndEmbeddedPagesChangeTheDocument) {
  Show("<p>Text</p>");
  VDocTextLayout& layout = *view->GetDocTextLayout();
  ASSERT_TRUE(layout.NewHeader(0, kPAGE_SECTION_ALL));
  layout.InvalidateAll();
  view->_UpdateLayout(false);
  view->ClearUndoHistory();
  auto headerBottom = [&] {
    ePageSection kind = kPAGE_SECTION_ALL;
    return layout.RetainHeaderLayout(1, kind)->GetMargin().bottom.GetNumberTWIPS();
  };
  const sLONG top = PageMargins().top.GetNumberTWIPS();
  const sLONG bottom = headerBottom();
  const std::string before = Saved();
  const VPoint edge = MarkPoint(kRulerStartMargin, false);
  Drag(edge, VPoint(edge.GetX(), edge.GetY() + kCm * Scale()));
  EXPECT_NEAR(PageMargins().top.GetNumberTWIPS(), top + TWIPS(kCm), 20);
  EXPECT_NEAR(headerBottom(), bottom + TWIPS(kCm), 20);
  ExpectOneUndoStep(before);

  // An embedded page stands inside the document's own margins: those move.
  view->SetLayoutPageMode(kLayoutPageModeEmbedded);
  view->ClearUndoHistory();
  const VPoint start = MarkPoint(kRulerStartMargin);
  Drag(start, VPoint(start.GetX() + kCm * Scale(), start.GetY()));
  EXPECT_NEAR(layout.GetDocument()->GetMargin().left.GetNumberTWIPS(), TWIPS(kCm), 20);
}

// While a header is edited its rulers are the header's: a margin drag moves the header's own
// margins, and the page's stay where they were.
TEST_F(RulerTest, MarginDragsInAHeaderMoveTheHeadersMargins) {
  Show("<p>Text</p>");
  VDocTextLayout& layout = *view->GetDocTextLayout();
  ASSERT_TRUE(layout.NewHeader(0, kPAGE_SECTION_ALL));
  layout.InvalidateAll();
  view->_UpdateLayout(false);
  ASSERT_TRUE(view->FocusSectionHeader(false));
  ASSERT_TRUE(view->IsHeaderFocused());
  view->ClearUndoHistory();
  auto headerMargin = [&] {
    ePageSection kind = kPAGE_SECTION_ALL;
    return layout.RetainHeaderLayout(1, kind)->GetMargin();
  };
  const sRectDimensionCSS page = PageMargins();
  const sRectDimensionCSS header = headerMargin();
  const std::string before = Saved();
  const VPoint top = MarkPoint(kRulerStartMargin, false);
  Drag(top, VPoint(top.GetX(), top.GetY() + kCm * Scale()));
  EXPECT_NEAR(headerMargin().top.GetNumberTWIPS(), header.top.GetNumberTWIPS() + TWIPS(kCm), 20);
  EXPECT_EQ(headerMargin().bottom.GetNumberTWIPS(), header.bottom.GetNumberTWIPS());
  EXPECT_EQ(PageMargins().top.GetNumberTWIPS(), page.top.GetNumberTWIPS());
  ExpectOneUndoStep(before);

  const VPoint left = MarkPoint(kRulerStartMargin);
  Drag(left, VPoint(left.GetX() + kCm * Scale(), left.GetY()));
  EXPECT_NEAR(headerMargin().left.GetNumberTWIPS(), header.left.GetNumberTWIPS() + TWIPS(kCm), 20);
  EXPECT_EQ(PageMargins().left.GetNumberTWIPS(), page.left.GetNumberTWIPS());
}

TEST_F(RulerTest, IndentsFollowTheirMarkersAndAHangingIndentMovesTheMargin) {
  Show("<p style='margin-left:2cm'>First paragraph</p><p>Second</p>");
  const std::string before = Saved();
  VPoint left = MarkPoint(kRulerStartIndent);
  Drag(left, VPoint(left.GetX() + kCm * Scale(), left.GetY()));
  EXPECT_NEAR(Paragraph(1)->GetMargin().left.GetNumberTWIPS(), TWIPS(3 * kCm), 20);
  EXPECT_EQ(Paragraph(20)->GetMargin().left.GetNumberTWIPS(), 0);  // only the selected paragraph
  ExpectOneUndoStep(before);

  // The first line dragged 1 cm left of the margin: the margin goes there, the indent hangs.
  view->ClearUndoHistory();
  Select(1, 1);
  const VPoint first = MarkPoint(kRulerFirstLineIndent);
  Drag(first, VPoint(first.GetX() - kCm * Scale(), first.GetY()));
  VRefPtr<VDocNode> paragraph = Paragraph(1);
  EXPECT_NEAR(paragraph->GetMargin().left.GetNumberTWIPS(), TWIPS(kCm), 20);
  EXPECT_NEAR(paragraph->GetTextIndent().GetNumberTWIPS(), -TWIPS(kCm), 20);
  // Dragged back right of the other lines, the indent turns positive over the margin there.
  Select(1, 1);
  const VPoint hanging = MarkPoint(kRulerFirstLineIndent);
  Drag(hanging, VPoint(hanging.GetX() + 2 * kCm * Scale(), hanging.GetY()));
  paragraph = Paragraph(1);
  EXPECT_NEAR(paragraph->GetMargin().left.GetNumberTWIPS(), TWIPS(2 * kCm), 20);
  EXPECT_NEAR(paragraph->GetTextIndent().GetNumberTWIPS(), TWIPS(kCm), 20);

  // The end indent moves the right margin in.
  Select(1, 1);
  const VPoint end = MarkPoint(kRulerEndIndent);
  Drag(end, VPoint(end.GetX() - kCm * Scale(), end.GetY()));
  EXPECT_NEAR(Paragraph(1)->GetMargin().right.GetNumberTWIPS(), TWIPS(kCm), 20);
}

TEST_F(RulerTest, WithoutShiftEverySelectedParagraphAlignsAtTheDrop) {
  Show("<p style='margin-left:1cm'>One</p><p style='margin-left:2cm'>Two</p>");
  Select(0, 6);
  const VPoint left = MarkPoint(kRulerStartIndent);
  Drag(left, VPoint(left.GetX() + 2 * kCm * Scale(), left.GetY()));
  EXPECT_NEAR(Paragraph(1)->GetMargin().left.GetNumberTWIPS(), TWIPS(3 * kCm), 20);
  EXPECT_NEAR(Paragraph(5)->GetMargin().left.GetNumberTWIPS(), TWIPS(3 * kCm), 20);
  // With Shift each moves by the distance.
  Select(0, 6);
  const VPoint again = MarkPoint(kRulerStartIndent);
  Drag(again, VPoint(again.GetX() + kCm * Scale(), again.GetY()), kModifierShift);
  EXPECT_NEAR(Paragraph(1)->GetMargin().left.GetNumberTWIPS(), TWIPS(4 * kCm), 20);
  EXPECT_NEAR(Paragraph(5)->GetMargin().left.GetNumberTWIPS(), TWIPS(4 * kCm), 20);
}

TEST_F(RulerTest, TabStopsMoveUnlessTooCloseAndGoWhenDraggedOff) {
  Show("<p>A\tB</p>");
  SetTabs({2, 5}, {kTabLeft, kTabRight});
  const std::vector<sLONG> tabs = TabTWIPS(*Paragraph(1));
  ASSERT_EQ(tabs.size(), 3u);
  const std::string before = Saved();
  const VPoint stop = MarkPoint(RulerTabElement(kTabLeft), true, 0);
  Drag(stop, VPoint(stop.GetX() + kCm * Scale(), stop.GetY()));
  std::vector<sLONG> moved = TabTWIPS(*Paragraph(1));
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_NEAR(moved[0], TWIPS(3 * kCm), 20);
  EXPECT_EQ(moved[1], tabs[1]);
  EXPECT_EQ(moved[2], tabs[2]);  // the default interval stays last
  ExpectOneUndoStep(before);

  // Onto the other stop (within 20 twips) nothing changes; no step is left.
  view->ClearUndoHistory();
  const VPoint other = MarkPoint(RulerTabElement(kTabRight), true, 1);
  const VPoint first = MarkPoint(RulerTabElement(kTabLeft), true, 0);
  Drag(first, VPoint(other.GetX(), first.GetY()));
  EXPECT_EQ(TabTWIPS(*Paragraph(1)), tabs);
  EXPECT_TRUE(view->GetUndoList().empty());

  // Dragged down off the ruler, without moving sideways, it goes.
  const VPoint off = MarkPoint(RulerTabElement(kTabRight), true, 1);
  Drag(off, VPoint(off.GetX(), off.GetY() + 60));
  const std::vector<sLONG> left = TabTWIPS(*Paragraph(1));
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0], tabs[0]);
}

TEST_F(RulerTest, AClickOnTheRulerAddsALeftTabStopToEverySelectedParagraph) {
  Show("<p>One</p><p>Two</p>");
  Select(0, 6);
  const std::string before = Saved();
  const VPoint margin = MarkPoint(kRulerStartIndent);
  Click(VPoint(margin.GetX() + 4 * kCm * Scale(), 4));
  for (sLONG position : {1, 5}) {
    const VRefPtr<VDocNode> paragraph = Paragraph(position);
    const std::vector<sLONG> tabs = TabTWIPS(*paragraph);
    ASSERT_EQ(tabs.size(), 2u) << position;
    EXPECT_NEAR(tabs[0], TWIPS(4 * kCm), 20);
    EXPECT_EQ(paragraph->GetTabStopTypes()[0], kTabLeft);
  }
  Select(0, 6);
  ExpectOneUndoStep(before);
}

TEST_F(RulerTest, AColumnGapWidensByTwiceTheDragAndIgnoresTinyDrags) {
  Show("<p>Text in columns</p>");
  auto columns = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DIV, VString("section1"));
  columns->SetClass(VString("section1"));
  columns->SetColumnCount(2);
  columns->SetColumnSpacing(VDimensionCSS(1, kCSSUnitCentimeter));
  ASSERT_TRUE(view->ApplyClassStyle(*columns, false, false, 0, -1, kDOC_NODE_TYPE_DIV));
  view->ClearUndoHistory();
  const VDocText& document = *view->GetDocTextLayout()->GetDocument();
  auto gap = [&] {
    return document.GetPageSectionProperty(kDOC_PROP_COLUMN_SPACING, 1, kPAGE_SECTION_ALL)
        .GetDimension()
        .GetNumberTWIPS();
  };
  const sLONG was = gap();
  const std::string before = Saved();
  const VPoint edge = MarkPoint(kRulerColumnGapEnd, true, 0);
  Drag(edge, VPoint(edge.GetX() + 0.5 * kCm * Scale(), edge.GetY()));
  EXPECT_NEAR(gap(), was + TWIPS(kCm), 40);
  ExpectOneUndoStep(before);
  // Less than 10 twips of drag changes nothing.
  view->ClearUndoHistory();
  const VPoint near = MarkPoint(kRulerColumnGapStart, true, 0);
  Drag(near, VPoint(near.GetX() + 0.3, near.GetY()), 0, 1);
  EXPECT_EQ(gap(), was);
}

TEST_F(RulerTest, ATableColumnBorderResizesWhileDraggingAsOneUndoStep) {
  Show(
      "<table><tr><td style='width:4cm'>a</td><td style='width:4cm'>b</td><td style='width:4cm'>c</td></tr>"
      "<tr><td style='width:4cm'>d</td><td style='width:4cm'>e</td><td style='width:4cm'>f</td></tr></table><p>x</p>");
  Select(0, 0);
  // Undo puts copies of the nodes back: the table is looked up each time.
  auto table = [&] { return view->GetDocTextLayout()->GetDocument()->GetChild(0); };
  auto width = [&](sLONG row, sLONG column) {
    return table()->GetChild(row)->GetChild(column)->GetWidth().GetNumberTWIPS();
  };
  const std::string before = Saved();
  const VPoint border = MarkPoint(kRulerTableColumn, true, 1);
  // Half way through the drag the columns have changed already.
  VEventMgr::SetModifiers(kModifierLeftButton);
  view->DoMouseDown(VMouseEvent(border, kModifierLeftButton, 1));
  view->DoMouseMoved(VMouseEvent(VPoint(border.GetX() + 0.5 * kCm * Scale(), border.GetY()), kModifierLeftButton));
  EXPECT_GT(width(0, 0), TWIPS(4 * kCm));
  view->DoMouseMoved(VMouseEvent(VPoint(border.GetX() + kCm * Scale(), border.GetY()), kModifierLeftButton));
  VEventMgr::SetModifiers(0);
  view->DoMouseUp(VMouseEvent(VPoint(border.GetX() + kCm * Scale(), border.GetY()), 0, 1));
  for (sLONG row : {0, 1}) {
    EXPECT_NEAR(width(row, 0), TWIPS(5 * kCm), 20);
    EXPECT_NEAR(width(row, 1), TWIPS(3 * kCm), 20);  // the neighbour gives up the same
    EXPECT_NEAR(width(row, 2), TWIPS(4 * kCm), 1);
  }
  ExpectOneUndoStep(before);

  // The neighbour never goes below 160 twips and gives up only what it has; with Shift only
  // the column changes.
  view->ClearUndoHistory();
  Select(0, 0);
  const VPoint inner = MarkPoint(kRulerTableColumn, true, 2);
  Drag(inner, VPoint(inner.GetX() - 6 * kCm * Scale(), inner.GetY()), kModifierShift);
  EXPECT_EQ(width(0, 1), 160);
  EXPECT_NEAR(width(0, 2), TWIPS(4 * kCm), 1);

  // The table's left edge: the margin moves and stops at 0.
  Select(0, 0);
  const VPoint edge = MarkPoint(kRulerTableColumn, true, 0);
  Drag(edge, VPoint(edge.GetX() - kCm * Scale(), edge.GetY()));
  EXPECT_EQ(table()->GetMargin().left.GetNumberTWIPS(), 0);
  Drag(MarkPoint(kRulerTableColumn, true, 0), VPoint(MarkPoint(kRulerTableColumn, true, 0).GetX() + kCm * Scale(), 10));
  EXPECT_NEAR(table()->GetMargin().left.GetNumberTWIPS(), TWIPS(kCm), 20);
  EXPECT_NEAR(width(0, 0), TWIPS(3 * kCm), 20);  // the first column gives the room
}

TEST_F(RulerTest, TheColumnsOfTheInnermostTableShowAndResize) {
  Show(
      "<table><tr><td style='width:8cm'><table><tr><td style='width:2cm'>a</td><td style='width:3cm'>b</td></tr>"
      "</table></td><td style='width:4cm'>c</td></tr></table><p>x</p>");
  Select(0, 0);
  auto border = [&](sLONG index) { return MarkPoint(kRulerTableColumn, true, index).GetX(); };
  // A column is as wide as its cells and their padding.
  EXPECT_NEAR(border(1) - border(0), 2 * kCm * Scale(), 4);
  EXPECT_NEAR(border(2) - border(1), 3 * kCm * Scale(), 4);
  auto cell = [&](std::initializer_list<sLONG> path) {
    const VDocNode* node = view->GetDocTextLayout()->GetDocument();
    for (sLONG index : path) node = node->GetChild(index);
    return node->GetWidth().GetNumberTWIPS();
  };
  const sLONG outer = cell({0, 0, 0});
  const std::string before = Saved();
  const VPoint inner = MarkPoint(kRulerTableColumn, true, 1);
  Drag(inner, VPoint(inner.GetX() + kCm * Scale(), inner.GetY()));
  // table, row, cell, then the inner table's row and cell
  EXPECT_NEAR(cell({0, 0, 0, 0, 0, 0}), TWIPS(3 * kCm), 20);
  EXPECT_NEAR(cell({0, 0, 0, 0, 0, 1}), TWIPS(2 * kCm), 20);
  EXPECT_EQ(cell({0, 0, 0}), outer);
  ExpectOneUndoStep(before);

  // The inner table's left edge moves that table alone.
  Select(0, 0);
  const VPoint edge = MarkPoint(kRulerTableColumn, true, 0);
  Drag(edge, VPoint(edge.GetX() + kCm * Scale(), edge.GetY()));
  const VDocNode* outerTable = view->GetDocTextLayout()->GetDocument()->GetChild(0);
  EXPECT_NEAR(outerTable->GetChild(0)->GetChild(0)->GetChild(0)->GetMargin().left.GetNumberTWIPS(), TWIPS(kCm), 20);
  EXPECT_EQ(outerTable->GetMargin().left.GetNumberTWIPS(), 0);
  ASSERT_TRUE(view->DoUndo());

  // From the outer table's second cell its own columns show; the inner cells keep their widths.
  view->ClearUndoHistory();
  const VDocNode* row = view->GetDocTextLayout()->GetDocument()->GetChild(0)->GetChild(0);
  view->SelectRange(row->GetChild(1)->GetTextStart(), row->GetChild(1)->GetTextStart());
  const sLONG innerFirst = cell({0, 0, 0, 0, 0, 0});
  const VPoint between = MarkPoint(kRulerTableColumn, true, 1);
  Drag(between, VPoint(between.GetX() + kCm * Scale(), between.GetY()));
  EXPECT_NEAR(cell({0, 0, 0}), outer + TWIPS(kCm), 20);
  EXPECT_EQ(cell({0, 0, 0, 0, 0, 0}), innerFirst);
}

TEST_F(RulerTest, TheRulersFollowTheHeaderBeingEdited) {
  Show("<p>Body text</p>");
  VDocTextLayout& layout = *view->GetDocTextLayout();
  ASSERT_TRUE(layout.NewHeader(0, kPAGE_SECTION_ALL));
  ePageSection kind = kPAGE_SECTION_ALL;
  const VRefPtr<VDocNode> header = layout.RetainHeaderLayout(1, kind);
  ASSERT_TRUE(header && header->GetChild(0));
  sRectDimensionCSS margin = header->GetChild(0)->GetMargin();
  margin.left = VDimensionCSS(3, kCSSUnitCentimeter);
  header->GetChild(0)->SetMargin(margin);
  layout.InvalidateAll();
  view->_UpdateLayout(false);
  const GReal bodyIndent = MarkPoint(kRulerStartIndent).GetX();

  ASSERT_TRUE(view->FocusSectionHeader(false));
  ASSERT_TRUE(view->IsHeaderFocused());
  view->ClearUndoHistory();
  EXPECT_NEAR(MarkPoint(kRulerStartIndent).GetX() - bodyIndent, 3 * kCm * Scale(), 2);
  // A click on the ruler adds the stop to the header's paragraph, not to the body's.
  const std::string before = Saved();
  Click(VPoint(MarkPoint(kRulerStartIndent).GetX() + 2 * kCm * Scale(), 4));
  const std::vector<sLONG> tabs = TabTWIPS(*header->GetChild(0));
  ASSERT_EQ(tabs.size(), 2u);
  EXPECT_NEAR(tabs[0], TWIPS(2 * kCm), 20);
  EXPECT_EQ(TabTWIPS(*layout.GetDocument()->GetChild(0)).size(), 1u);
  ExpectOneUndoStep(before);

  // A text box's paragraph, where the box stands on its page.
  view->FocusBody();
  auto box = VRefPtr<VDocDIV>::Adopt(new VDocDIV());
  box->AddChild(MakeParagraph("Boxed").Get());
  box->GetChild(0)->SetMargin(margin);
  box->SetWidth(VDimensionCSS(8, kCSSUnitCentimeter));
  box->SetAnchorLayout(kAnchorLayoutInFrontOfText);
  box->SetAnchorHOffset(VDimensionCSS(5, kCSSUnitCentimeter));
  box->SetAnchorPage(0);
  layout.GetDocument()->RegisterFixedNode(box.Get());
  layout.InvalidateAll();
  view->_UpdateLayout(false);
  ASSERT_TRUE(view->SetFocusedDIVLayout(box.Get(), true, 0));
  const VDocTextLayout::AreaOnPage shown = layout.FindAreaOnPage(box.Get(), 0);
  ASSERT_NE(shown.layout, nullptr);
  const GReal boxLeft = view->GetRulerView().pageOrigin.GetX() + shown.at.GetX() * Scale();
  EXPECT_NEAR(MarkPoint(kRulerStartIndent).GetX() - boxLeft, 3 * kCm * Scale(), 2);
}

// The host's side of the tab-stop menu: a component that localizes and asks the user, and a
// presenter that picks a command.
class FakeTesk final : public CTesk_10 {
 public:
  explicit FakeTesk(VString& answer) : fAnswer(answer) {}
  sLONG Retain() override { return ++fCount; }
  sLONG Release() override {
    const sLONG left = --fCount;
    if (left == 0) delete this;
    return left;
  }
  sLONG GetRefCount() override { return fCount; }
  void* CreateComponentInfo() override { return nullptr; }
  OsType GetComponentType() override { return kTeskComponentType; }
  OsType GetComponentGroup() override { return kComponentGroupBasic; }
  VFile* RetainResourceFile() override { return nullptr; }
  void SetOptionFlags(sLONG) override {}
  sLONG GetOptionFlags() override { return 0; }
  VJSONObject* CreateDocumentObjectFromView(VStyledTextEditView*, void*) override { return nullptr; }
  VJSONObject* CreateDocumentObjectFromHTML(const VString&, void*) override { return nullptr; }
  VJSONObject* CreateDocumentObjectFromDocText(VDocText*, void*) override { return nullptr; }
  ITeskIntf* GetTeskIntf(VJSONObject*) override { return nullptr; }
  VTeskView* CreateView(VFrame*, uLONG, const VRect&, const VPoint&) override { return nullptr; }
  VTeskView* CreateViewWithText(VFrame*, const VString&, VTreeTextStyle*, bool, const VRect&, uLONG, AlignStyle,
                                AlignStyle, float, float, float, float, bool) override {
    return nullptr;
  }
  VTeskView* CreateViewWithDocText(VFrame*, VDocText*, const VRect&, uLONG, bool) override { return nullptr; }
  // Keys come back marked, so that a test sees they went through here.
  void LocalizeString(VString& ioText) override { ioText = VString("~") + ioText; }
  void RaiseError(VError, const VString*, const VString*) override {}
  bool RequestFromUser(const VString&, VString& ioDefault, void*) override {
    ioDefault = fAnswer;
    return !fAnswer.IsEmpty();
  }

 private:
  ~FakeTesk() = default;
  VString& fAnswer;
  sLONG fCount = 1;
};

struct TabMenuTest : RulerTest {
  TabMenuTest() {
    VComponentManager::RegisterComponentCreator(kTeskComponentType,
                                                [this](OsType) -> CComponent* { return new FakeTesk(answer); });
    VContextualMenu::SetPresenter([this](const VMenu& menu, const VPoint&, VFrame*, sLONG) {
      shown = menu.GetCount();
      firstTitle = menu.GetItems().front().text;
      return choice;
    });
  }
  ~TabMenuTest() override {
    VContextualMenu::SetPresenter(nullptr);
    VComponentManager::UnRegisterComponentCreator(kTeskComponentType);
  }

  // A right click, as the host's contextual menu event gives it.
  bool RightClick(const VPoint& at) {
    shown = 0;
    view->DoMouseDown(VMouseEvent(at, kModifierRightButton, 1));
    view->DoMouseUp(VMouseEvent(at, kModifierRightButton, 1));
    return shown > 0;
  }

  sLONG choice = kNoCommandID;
  sLONG shown = 0;
  VString firstTitle;
  VString answer;
};

TEST_F(TabMenuTest, CommandsOfTheMenuChangeTheTabStopUnderTheClick) {
  Show("<p>A\tB</p>");
  SetTabs({2}, {kTabLeft});
  const std::string before = Saved();
  // On a stop: its type.
  choice = VLayoutEditDelegate::kTabMenuRight;
  EXPECT_TRUE(view->HandleContextClick(MarkPoint(RulerTabElement(kTabLeft), true, 0)));
  EXPECT_EQ(shown, 8);  // five types, a separator, remove and the leading characters
  EXPECT_EQ(firstTitle.ToUTF8(), "~TE_TokenLeft");
  EXPECT_EQ(Paragraph(1)->GetTabStopTypes()[0], kTabRight);
  ExpectOneUndoStep(before);

  // "Other" leading: the first character of the answer.
  view->ClearUndoHistory();
  choice = VLayoutEditDelegate::kTabMenuLeadingOther;
  answer = VString("abc");
  EXPECT_TRUE(RightClick(MarkPoint(RulerTabElement(kTabLeft), true, 0)));
  EXPECT_EQ(Paragraph(1)->GetTabStopLeadings()[0], 97);
  const std::string led = Saved();

  // An empty answer changes nothing.
  answer = VString();
  choice = VLayoutEditDelegate::kTabMenuLeadingOther;
  Paragraph(1);
  RightClick(MarkPoint(RulerTabElement(kTabLeft), true, 0));
  EXPECT_EQ(Saved(), led);

  // Remove.
  choice = VLayoutEditDelegate::kTabMenuRemove;
  Paragraph(1);
  RightClick(MarkPoint(RulerTabElement(kTabLeft), true, 0));
  EXPECT_EQ(TabTWIPS(*Paragraph(1)).size(), 1u);
}

TEST_F(TabMenuTest, ATypeChosenOffAStopAddsAStopOfThatTypeAtTheClick) {
  Show("<p>Text</p>");
  const std::string before = Saved();
  choice = VLayoutEditDelegate::kTabMenuCenter;
  const VPoint margin = MarkPoint(kRulerStartIndent);
  EXPECT_TRUE(view->HandleContextClick(VPoint(margin.GetX() + 3 * kCm * Scale(), 6)));
  EXPECT_EQ(shown, 5);  // the types only
  const VRefPtr<VDocNode> paragraph = Paragraph(1);
  ASSERT_EQ(TabTWIPS(*paragraph).size(), 2u);
  EXPECT_NEAR(TabTWIPS(*paragraph)[0], TWIPS(3 * kCm), 20);
  EXPECT_EQ(paragraph->GetTabStopTypes()[0], kTabCenter);
  ExpectOneUndoStep(before);
  // A right click in the text is the text's own.
  shown = 0;
  EXPECT_FALSE(view->HandleContextClick(VPoint(300, 300)));
  EXPECT_EQ(shown, 0);
}

}  // namespace
}  // namespace nubo::testing
