// Keys in the editing view, sent as real key events: table structure survives the deleting
// keys, Tab moves through cells, Shift with an arrow selects cells, a table that ends the text
// is left by typing or Shift+Return, and the view's own shortcuts.
#include "component/CTesk.h"
#include "component/VTesk.h"
#include "tests/view/ViewFixture.h"
#include "toolbox/document/VDocClassStyle.h"

namespace nubo::testing {
namespace {

// "Before" then a 2 x 2 table that ends the text: a 7, bb 9, row end 12; c 13, d 15, row end 17.
constexpr const char* kTable =
    "<p>Before</p><table><tr><td>a</td><td>bb</td></tr><tr><td>c</td><td>d</td></tr></table>";
constexpr const char* kTableText = "Before/a/bb//c/d//";

struct KeyboardTest : TeskViewFixture {
  KeyboardTest() { Load(kTable); }
  std::pair<sLONG, sLONG> Selection() const {
    sLONG start = 0;
    sLONG end = 0;
    view->GetSelection(start, end);
    return {start, end};
  }
};

TEST_F(KeyboardTest, TabSelectsTheNextCellAndNeverAddsARow) {
  Select(7, 7);
  const std::vector<std::pair<sLONG, sLONG>> forward = {{9, 11}, {13, 14}, {15, 16}, {15, 16}};
  for (const auto& expected : forward) {
    Key(kKeyTab);
    EXPECT_EQ(Selection(), expected);
  }
  const std::vector<std::pair<sLONG, sLONG>> backward = {{13, 14}, {9, 11}, {7, 8}, {7, 8}};
  for (const auto& expected : backward) {
    Key(kKeyTab, kModifierShift);
    EXPECT_EQ(Selection(), expected);
  }
  EXPECT_EQ(Text(), kTableText);
}

TEST_F(KeyboardTest, DeletingKeysNeverBreakRowsOrCells) {
  struct Case {
    sLONG caret;
    sLONG key;
    uLONG modifiers;
  };
  const Case cases[] = {
      {9, kKeyBackspace, 0},                        // the start of a cell other than the first
      {7, kKeyBackspace, 0},                        // the first cell, after a paragraph
      {8, kKeyDelete, 0},                           // a cell's end mark
      {17, kKeyDelete, 0},                          // a row's end
      {12, kKeyBackspace, 0}, {12, kKeyReturn, 0},  // Return at a row's end inserts nothing
  };
  for (const Case& c : cases) {
    Select(c.caret, c.caret);
    Key(c.key, c.modifiers);
    EXPECT_EQ(Text(), kTableText) << "caret " << c.caret << " key " << c.key;
  }
  // Inside a cell the keys edit as anywhere else.
  Select(11, 11);
  Key(kKeyBackspace);
  EXPECT_EQ(Text(), "Before/a/b//c/d//");
  Key(kKeyReturn);
  EXPECT_EQ(Text(), "Before/a/b///c/d//");
}

TEST_F(KeyboardTest, ReturnAtARowEndCollapsesTheSelection) {
  Select(12, 12);
  Key(kKeyReturn);
  EXPECT_EQ(Selection(), std::make_pair(12, 12));
  EXPECT_EQ(Text(), kTableText);
}

TEST_F(KeyboardTest, TypingAtTheEndOfATableThatEndsTheTextOpensANormalParagraph) {
  const std::string before = Saved();
  Select(17, 17);
  Type("x");
  EXPECT_EQ(Text(), "Before/a/bb//c/d//x");
  VString name;
  view->GetTextLayout()->GetClassFromCharPos(name, view->GetTextLength() - 1, kDOC_NODE_TYPE_PARAGRAPH);
  EXPECT_TRUE(name.IsEmpty() || name == VString("Normal"));
  EXPECT_FALSE(view->GetTextLayout()->RetainLayoutFromCharPos(view->GetTextLength() - 1, kDOC_NODE_TYPE_TABLE));
  // The paragraph and the character are one step.
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Saved(), before);
}

TEST_F(KeyboardTest, ShiftReturnAtTheEndOfTheLastRowAddsOneEmptyParagraph) {
  const std::string before = Saved();
  Select(17, 17);
  Key(kKeyReturn, kModifierShift);
  // The new paragraph is the body's last, which ends in no 13: the text reads the same.
  EXPECT_EQ(Text(), kTableText);
  EXPECT_EQ(view->GetCaretPosition(), 18);
  EXPECT_FALSE(view->GetTextLayout()->RetainLayoutFromCharPos(18, kDOC_NODE_TYPE_TABLE));
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Saved(), before);
  ASSERT_TRUE(view->DoRedo());
  Select(18, 18);
  Type("y");
  EXPECT_EQ(Text(), "Before/a/bb//c/d//y");
}

TEST_F(KeyboardTest, DeleteAtARowEndRemovesThePageBreakAfterItUnlessAModifierIsDown) {
  Load("<table><tr><td>a</td></tr></table><p>b</p>");
  const sLONG rowEnd = 2;  // after the one cell "a"
  VRefPtr<VDocNode> row = view->GetTextLayout()->RetainLayoutFromCharPos(rowEnd, kDOC_NODE_TYPE_TABLEROW);
  ASSERT_TRUE(row);
  auto pageBreak = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_TABLEROW);
  pageBreak->SetPageBreakAfter(1);
  view->GetTextLayout()->ApplyClassStyle(*pageBreak, false, false, 0, rowEnd + 1, kDOC_NODE_TYPE_TABLEROW);
  VRefPtr<VDocNode> table = view->GetTextLayout()->RetainLayoutFromCharPos(rowEnd, kDOC_NODE_TYPE_TABLE);
  auto breakAfter = [&] { return row->GetPageBreakAfter() > 0 || table->GetPageBreakAfter() > 0; };
  ASSERT_TRUE(breakAfter()) << Saved();
  const std::string text = Text();
  for (uLONG modifier : {kModifierShift, kModifierAlternate, kModifierControl}) {
    Select(rowEnd, rowEnd);
    Key(kKeyDelete, modifier);
    EXPECT_TRUE(breakAfter());
    EXPECT_EQ(Text(), text) << modifier;
  }
  Select(rowEnd, rowEnd);
  Key(kKeyDelete);
  EXPECT_FALSE(breakAfter());
  EXPECT_EQ(Text(), text);
  ASSERT_TRUE(view->DoUndo());
  row = view->GetTextLayout()->RetainLayoutFromCharPos(rowEnd, kDOC_NODE_TYPE_TABLEROW);
  table = view->GetTextLayout()->RetainLayoutFromCharPos(rowEnd, kDOC_NODE_TYPE_TABLE);
  EXPECT_TRUE(breakAfter());
}

// A selection that spans cells of one table marks them (it then shows as the block of their
// frames); one inside a cell, or outside the table, marks nothing.
TEST_F(KeyboardTest, ASelectionAcrossCellsMarksThemAndShowsAsCells) {
  struct Case {
    sLONG start, end;
    bool marked;
  };
  constexpr Case kCases[] = {{7, 16, true}, {9, 14, true}, {9, 11, false}, {0, 8, false}, {8, 8, false}};
  for (const Case& c : kCases) {
    Select(c.start, c.end);
    EXPECT_EQ(view->IsRangeMarked(), c.marked) << c.start << "-" << c.end;
  }
  // Shift and the arrows mark the cells they reach.
  Select(8, 8);
  Key(kKeyDown, kModifierShift);
  EXPECT_TRUE(view->IsRangeMarked());
  Select(9, 9);
  EXPECT_FALSE(view->IsRangeMarked()) << "a caret marks nothing";
}

TEST_F(KeyboardTest, ShiftArrowsSelectCellsAndStopAtTheTableEdges) {
  Select(8, 8);  // after "a"
  Key(kKeyRight, kModifierShift);
  EXPECT_EQ(Selection(), std::make_pair(7, 12));  // a and bb
  Key(kKeyDown, kModifierShift);
  EXPECT_EQ(Selection(), std::make_pair(7, 17));  // all four cells
  Key(kKeyRight, kModifierShift);
  EXPECT_EQ(Selection(), std::make_pair(7, 17));  // the last column: nothing changes
  Key(kKeyDown, kModifierShift);
  EXPECT_EQ(Selection(), std::make_pair(7, 18));  // below the last row: after the table
  EXPECT_EQ(Text(), kTableText);
}

TEST_F(KeyboardTest, ShiftArrowInsideACellMovesAsAnywhere) {
  Select(9, 9);
  Key(kKeyRight, kModifierShift);
  EXPECT_EQ(Selection(), std::make_pair(9, 10));
}

TEST_F(KeyboardTest, DeleteWithAFloatingPictureSelectedRemovesOnlyThePicture) {
  view->SetLayoutPageMode(kLayoutPageModePage);
  auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_IMAGE);
  style->SetWidth(VDimensionCSS(1440));
  style->SetHeight(VDimensionCSS(1440));
  style->SetAnchorLayout(kAnchorLayoutInFrontOfText);
  VString id("photo");
  ASSERT_TRUE(view->GetTextLayout()->AddFixedNode(id, kDOC_NODE_TYPE_IMAGE, style.Get()));
  view->_UpdateLayout(false);
  view->ClearUndoHistory();
  const std::string before = Saved();
  Select(3, 3);
  view->SelectFixedNode(id);
  ASSERT_TRUE(view->IsFixedNodeSelected());
  Key(kKeyDelete);
  EXPECT_EQ(Text(), kTableText);
  EXPECT_TRUE(view->GetDocTextLayout()->GetDocument()->GetFixedNodes().empty());
  EXPECT_FALSE(view->IsFixedNodeSelected());
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Saved(), before);
  // Without a selected node Delete edits the text.
  Key(kKeyDelete);
  EXPECT_EQ(Text(), "Befre/a/bb//c/d//");
}

// The live component with the view's extra shortcuts on, for one test.
struct ShortcutsOn {
  ShortcutsOn() : component(static_cast<VTesk*>(static_cast<CTesk*>(VTesk::Create(kComponentGroupBasic)))) {
    component->SetOptionFlags(TESK_OPTION_VIEW_SHORTCUTS);
  }
  ~ShortcutsOn() { component->Release(); }
  VTesk* component;
};

TEST_F(KeyboardTest, ZoomShortcutsStepInQuartersWithinTheirRange) {
  ShortcutsOn on;
  struct Case {
    GReal from;
    sLONG key;
    GReal to;
  };
  const Case cases[] = {{1.0, kKeyUp, 1.25},   {0.9, kKeyUp, 1.25},  {3.9, kKeyUp, 4.0},   {0.9, kKeyDown, 0.75},
                        {0.4, kKeyDown, 0.25}, {2.0, kKeyLeft, 1.0}, {3.0, kKeyRight, 1.0}};
  for (const Case& c : cases) {
    view->SetZoom(c.from);
    Key(c.key, kModifierControl | kModifierAlternate);
    EXPECT_DOUBLE_EQ(view->GetZoom(), c.to) << c.from << " key " << c.key;
  }
}

TEST_F(KeyboardTest, PageModeShortcutsNeedTheHostsOption) {
  view->SetLayoutPageMode(kLayoutPageModePage);
  Key(kKeyF5, kModifierControl | kModifierAlternate);
  EXPECT_EQ(view->GetLayoutPageMode(), kLayoutPageModePage);
  ShortcutsOn on;
  const std::pair<sLONG, sLONG> cases[] = {
      {kKeyF5, kLayoutPageModeDraft}, {kKeyF4, kLayoutPageModePage}, {kKeyF3, kLayoutPageModeEmbedded}};
  for (const auto& [key, mode] : cases) {
    Key(key, kModifierControl | kModifierAlternate);
    EXPECT_EQ(view->GetLayoutPageMode(), mode);
  }
}

TEST_F(KeyboardTest, PageBreakShortcutBreaksBeforeTheCaretsParagraph) {
  ShortcutsOn on;
  Load("<p>one</p><p>two</p>");
  view->SetLayoutPageMode(kLayoutPageModePage);
  Select(4, 4);
  const std::string before = Saved();
  Key(kKeyReturn, kModifierControl | kModifierAlternate);
  EXPECT_EQ(view->GetDocTextLayout()->GetPageCount(), 2);
  EXPECT_EQ(Text(), "one//two");
  EXPECT_EQ(view->GetCaretPosition(), 5) << "the caret goes after the break";
  // The break belongs to the paragraph before the caret: one undo takes it back.
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Saved(), before);
  view->EnsureLayout();
  EXPECT_EQ(view->GetDocTextLayout()->GetPageCount(), 1);

  // While a header is edited the shortcut breaks nothing.
  ASSERT_TRUE(view->GetDocTextLayout()->NewHeader(0, kPAGE_SECTION_ALL));
  view->_UpdateLayout(false);
  ASSERT_TRUE(view->FocusSectionHeader(false));
  view->ClearUndoHistory();
  const std::string withHeader = Saved();
  Key(kKeyReturn, kModifierControl | kModifierAlternate);
  EXPECT_EQ(Saved(), withHeader);
  EXPECT_FALSE(view->_CanUndo());
}

}  // namespace
}  // namespace nubo::testing
