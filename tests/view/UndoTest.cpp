// The view's undo history: groups, typing merged within the grouping time, undo and redo of
// every kind of change, and a long seeded sequence that undoes to the first document and
// redoes to the last, byte for byte.
#include <functional>
#include <random>
#include <set>

#include "tests/view/ViewFixture.h"
#include "toolbox/core/VSystem.h"

namespace nubo::testing {
namespace {

// A clock the test moves by hand.
struct ManualClock {
  // The tick source reads now through the captured this, so adding to now is all a test does to
  // let time pass. The object must stay at its address while the source is installed.
  ManualClock() {
    VSystem::SetTickSourceForTesting([this] { return now; });
  }
  // Puts an empty function in place of the source, which would otherwise go on reading through a
  // pointer to a destroyed clock.
  ~ManualClock() { VSystem::SetTickSourceForTesting({}); }
  // Time stands still until a test adds to this, so keys typed one after another share a tick
  // however slowly the test runs.
  uLONG8 now = 1'000'000;
};

// Adds a hand-moved clock and short forms of the view's edits to the view fixture. As a member,
// the clock is installed after the base fixture is constructed and removed before the base is
// destroyed.
struct UndoFixture : TeskViewFixture {
  // Checks an edit, its undo and its redo together.
  template <class Edit>
  void ExpectUndoable(const std::string& before, Edit edit, const std::string& after) {
    // A fatal assertion leaves only this helper, not the test. If one call fails halfway, the next
    // call stops here because the text is not the one it expects.
    ASSERT_EQ(Text(), before);
    // The saved form is compared besides the text because some edits do not show in the text:
    // Bold(1, 3) leaves "Herld" as it was, and only the saved document tells whether undo took the
    // bold away.
    const std::string savedBefore = Saved();
    edit();
    EXPECT_EQ(Text(), after);
    const std::string savedAfter = Saved();
    ASSERT_TRUE(view->DoUndo());
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(Saved(), savedBefore);
    ASSERT_TRUE(view->DoRedo());
    EXPECT_EQ(Text(), after);
    EXPECT_EQ(Saved(), savedAfter);
  }
  // Replaces the positions from start up to but not including end, and passes on the view's
  // answer, which is false when the view refuses or has nothing to do. An empty range inserts, an
  // empty text deletes.
  bool SetText(const std::string& text, sLONG start, sLONG end) {
    return view->SetText(T(text), nullptr, start, end, true, false);
  }
  // The range travels inside the style, so it has to be set before the style is applied.
  void Bold(sLONG start, sLONG end) {
    VTextStyle bold;
    bold.SetBold(1);
    bold.SetRange(start, end);
    view->ApplyStyle(bold, false);
  }
  // Compared before and after a change, this tells whether the change was recorded and as how many
  // steps.
  size_t Steps() const { return view->GetUndoList().size(); }

  ManualClock clock;
};

// The calls form a chain: each ends with a redo, so the text it leaves is the one the next call
// expects to start from.
TEST_F(UndoFixture, EachScriptedChangeIsOneStep) {
  ExpectUndoable(
      "", [&] { SetText("Hello/World", 0, 0); }, "Hello/World");
  // A paragraph end takes one position, so "Hello/World" has W at 6. Removing 2 to 8 takes
  // "llo/Wo" and joins "He" and "rld" into one paragraph.
  ExpectUndoable(
      "Hello/World", [&] { SetText("", 2, 8); }, "Herld");
  ExpectUndoable(
      "Herld", [&] { Bold(1, 3); }, "Herld");
  // Inserting at 5, the end of the text, joins "a" to the existing paragraph and adds two
  // paragraphs after it, all in one step.
  ExpectUndoable(
      "Herld", [&] { SetText("a/b/c", 5, 5); }, "Herlda/b/c");
}

// Covers both sides of the limit: a gap one tick short of kUndoGroupingMs still merges, a gap of
// exactly kUndoGroupingMs does not. The undos therefore go from "abcd" to "abc" to the empty text,
// and a third finds nothing.
TEST_F(UndoFixture, TypingWithinTheGroupingTimeIsOneStepAndAPauseStartsAnother) {
  Type("ab");
  clock.now += kUndoGroupingMs - 1;
  Type("c");
  clock.now += kUndoGroupingMs;
  Type("d");
  EXPECT_EQ(Text(), "abcd");
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Text(), "abc");
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Text(), "");
  EXPECT_FALSE(view->DoUndo());
  ASSERT_TRUE(view->DoRedo());
  EXPECT_EQ(Text(), "abc");
  ASSERT_TRUE(view->DoRedo());
  EXPECT_EQ(Text(), "abcd");
}

TEST_F(UndoFixture, TypingInAnotherParagraphChainsIntoTheSameStep) {
  SetText("one/two", 0, 0);
  // Lets the grouping time run out after the scripted text, so that the typing gets a step of its
  // own and one undo stops at "one/two".
  clock.now += kUndoGroupingMs;
  Select(3, 3);
  Type("x");
  // Counted after the "x" was typed: "onex" fills 0 to 3, its end 4 and "two" 5 to 7, so 8 is the
  // end of the second paragraph.
  Select(8, 8);
  Type("y");
  // Takes back the "y", so the step has to hold typing, a deletion and a split in two paragraphs.
  // The clock does not move in between, and moving the caret must not end the step either.
  Key(kKeyBackspace);
  Key(kKeyReturn);
  EXPECT_EQ(Text(), "onex/two/");
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Text(), "one/two");
  ASSERT_TRUE(view->DoRedo());
  EXPECT_EQ(Text(), "onex/two/");
}

// Two groups are opened and the inner one is closed between the insertions. Both insertions still
// count as one step, because only the outermost end closes it, and the single undo at the end
// removes "a" and "b" together.
TEST_F(UndoFixture, NestedGroupsCloseWithTheOutermostAndEmptyGroupsLeaveNothing) {
  view->BeginUndoGroup(false);
  view->BeginUndoGroup(false);
  SetText("a", 0, 0);
  view->EndUndoGroup(false);
  SetText("b", 1, 1);
  view->EndUndoGroup(false);
  view->EndUndoGroup(false);  // nothing open: nothing happens
  EXPECT_EQ(Steps(), 1u);

  // A group in which only the selection changes records no step, so the count stays at one.
  view->BeginUndoGroup(false);
  Select(0, 1);
  view->EndUndoGroup(false);
  EXPECT_EQ(Steps(), 1u);
  EXPECT_FALSE(SetText("", 1, 1));  // nothing to do: no step
  EXPECT_EQ(Steps(), 1u);

  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Text(), "");
}

TEST_F(UndoFixture, CancellingAGroupRevertsItAndLeavesItForRedo) {
  SetText("keep", 0, 0);
  view->BeginUndoGroup(false);
  SetText(" this", 4, 4);
  Bold(0, 2);
  // Passing true undoes what the group recorded, here an insertion and a bold range, and puts it
  // where a single DoRedo finds it.
  view->EndUndoGroup(true);
  EXPECT_EQ(Text(), "keep");
  ASSERT_TRUE(view->DoRedo());
  EXPECT_EQ(Text(), "keep this");
}

// The clock never moves here, so the setting alone decides what belongs together: "a", "b" and "c"
// become one step, and "d", made after the setting is off, becomes another. Scripted changes are
// not merged for being close in time, as typed keys are.
TEST_F(UndoFixture, MergedGroupsUndoTogether) {
  view->SetMergeUndoGroups(true);
  SetText("a", 0, 0);
  SetText("b", 1, 1);
  SetText("c", 2, 2);
  view->SetMergeUndoGroups(false);
  SetText("d", 3, 3);
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Text(), "abc");
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Text(), "");
}

TEST_F(UndoFixture, ANewChangeAfterAnUndoEmptiesTheRedoList) {
  SetText("a", 0, 0);
  SetText("b", 1, 1);
  ASSERT_TRUE(view->DoUndo());
  EXPECT_TRUE(view->_CanRedo());
  // Goes in at 1, where the undone "b" had been. Redoing "b" now would apply it to a document it
  // was not recorded on, so the redo list has to be empty and the text stays "ac".
  SetText("c", 1, 1);
  EXPECT_FALSE(view->_CanRedo());
  EXPECT_FALSE(view->DoRedo());
  EXPECT_EQ(Text(), "ac");
}

// The dirty flag tells that no change is recorded: set while the history is empty, cleared by
// each step recorded, set again by an undo back to the start and cleared by its redo.
TEST_F(UndoFixture, TheDirtyFlagFollowsWhetherAChangeIsRecorded) {
  view->ClearUndoHistory();
  EXPECT_TRUE(view->IsUndoDirty());
  SetText("a", 0, 0);
  EXPECT_FALSE(view->IsUndoDirty());
  clock.now += 2000;
  SetText("b", 1, 1);
  EXPECT_FALSE(view->IsUndoDirty());
  ASSERT_TRUE(view->DoUndo());
  EXPECT_FALSE(view->IsUndoDirty()) << "a step is left";
  ASSERT_TRUE(view->DoUndo());
  EXPECT_TRUE(view->IsUndoDirty());
  ASSERT_TRUE(view->DoRedo());
  EXPECT_FALSE(view->IsUndoDirty());
}

TEST_F(UndoFixture, AReadOnlyViewOrAComposingOneRefuses) {
  SetText("text", 0, 0);
  view->SetProperty(VStyledTextEditView::kPropertyReadOnly, true);
  EXPECT_FALSE(view->_CanUndo());
  EXPECT_FALSE(view->DoUndo());
  EXPECT_FALSE(SetText("more", 0, 0));
  // Switched back before the text and the step count are checked, and needed for the next
  // insertion, which a read-only view would refuse.
  view->SetProperty(VStyledTextEditView::kPropertyReadOnly, false);
  EXPECT_EQ(Text(), "text");
  EXPECT_EQ(Steps(), 0u);  // a view made read-only forgets its history

  // Records a new step after the history was emptied, so the refusal while composing is not just a
  // lack of anything to undo. The same undo succeeds once composing ends.
  SetText("!", 4, 4);
  view->SetComposing(true);
  EXPECT_FALSE(view->DoUndo());
  view->SetComposing(false);
  EXPECT_TRUE(view->DoUndo());
  EXPECT_FALSE(view->DoRedo() && view->IsComposing());
}

TEST_F(UndoFixture, BackspaceOverAPageBreaksEndMarkRemovesTheBreakOnly) {
  SetText("onetwo", 0, 0);
  IDocText* body = view->GetTextLayout();
  // The break is put into the layout directly rather than through an operation of the view. The
  // group and the pair of _BeginTextChange and _EndTextChange around it make it part of the
  // history.
  view->BeginUndoGroup(false);
  view->_BeginTextChange(3, 3, false, false);
  body->InsertPageBreak(3, 3);
  view->_EndTextChange(true);
  view->EndUndoGroup(false);
  // The break at 3 also splits the paragraph: "onetwo" becomes "one/two", and the first paragraph
  // carries the page break after it.
  ASSERT_EQ(Text(), "one/two");
  ASSERT_EQ(body->RetainLayoutFromCharPos(0, kDOC_NODE_TYPE_PARAGRAPH)->GetPageBreakAfter(), 1);
  const std::string withBreak = Saved();
  // Position 4 is the start of "two", just past the end mark at 3. Backspace from here clears the
  // page break but keeps the mark, so the two paragraphs are not joined.
  Select(4, 4);
  Key(kKeyBackspace);
  EXPECT_EQ(Text(), "one/two");
  EXPECT_EQ(body->RetainLayoutFromCharPos(0, kDOC_NODE_TYPE_PARAGRAPH)->GetPageBreakAfter(), 0);
  ASSERT_TRUE(view->DoUndo());
  // The text is "one/two" before and after the undo, so only the saved form shows that the break
  // is back.
  EXPECT_EQ(Saved(), withBreak);
}

TEST_F(UndoFixture, KeysUndoAndRedo) {
  Type("ab");
  // Both letters go with one key press because they were typed at the same tick and share a step.
  Key('z', kModifierControl);
  EXPECT_EQ(Text(), "");
  Key('z', kModifierControl | kModifierShift);
  EXPECT_EQ(Text(), "ab");
}

// Makes three changes directly on the document, each recorded by a different means, and keeps the
// saved form after each. Undo must then pass through the same forms backwards and redo forwards.
TEST_F(UndoFixture, StyleSheetsBookmarksAndTheWholeDocumentComeBack) {
  SetText("one/two/three", 0, 0);
  VDocText& document = *view->GetDocTextLayout()->GetDocument();
  VDocClassStyleManager& styles = *document.GetClassStyleManager();
  const std::string before = Saved();

  // Opens the recording before the style sheet is touched; the matching end call names the style
  // and its node type, and its true keeps the change.
  view->_BeginClassStyleCreation();
  auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH);
  style->SetBackgroundColor(0xFF336699);
  styles.AddOrReplaceClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString("note"), style.Get());
  view->_EndClassStyleCreation(true, VString("note"), kDOC_NODE_TYPE_PARAGRAPH);
  const std::string created = Saved();
  // If the new style did not show in the saved form, the comparisons after undo and redo would
  // hold without proving anything.
  ASSERT_NE(created, before);

  view->BeginBookmarksChange();
  // In "one/two/three" the range 4 to 7 is "two".
  document.AddOrReplaceBookmark(VString("mark"), 4, 7);
  view->EndBookmarksChange(true);
  const std::string marked = Saved();

  // Has to come before the changes, as it records the document as it stands; no closing call
  // follows. The new title and the emptied style sheet are then undone in one step.
  view->RecordDocumentSnapshot();
  document.SetTitle(VString("Changed"));
  document.GetClassStyleManager()->Clear(false);
  const std::string cleared = Saved();

  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Saved(), marked);
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Saved(), created);
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Saved(), before);
  ASSERT_TRUE(view->DoRedo());
  EXPECT_EQ(Saved(), created);
  ASSERT_TRUE(view->DoRedo());
  EXPECT_EQ(Saved(), marked);
  ASSERT_TRUE(view->DoRedo());
  EXPECT_EQ(Saved(), cleared);
}

TEST_F(UndoFixture, TheDocumentsOwnPropertiesComeBackAndHowTheViewShowsItStays) {
  SetText("one", 0, 0);
  VDocText& document = *view->GetDocTextLayout()->GetDocument();
  // The resolution is 72 when the step below is recorded and 144 when it is undone. A step that
  // brought back every document property would return it to 72, which the checks for 144 would
  // catch.
  document.SetProperty(kDOC_PROP_DPI, VDocProperty(72.0));
  auto shaded = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DOCUMENT);
  shaded->SetBackgroundColor(0xFF336699);
  // Applied to the document node itself, so the background colour becomes a property of the
  // document, and IsOverriden tells whether it is set.
  ASSERT_TRUE(view->ApplyClassStyle(*shaded, false, false, 0, -1, kDOC_NODE_TYPE_DOCUMENT));
  ASSERT_TRUE(document.IsOverriden(kDOC_PROP_BACKGROUND_COLOR));
  // Set for the view since: no undo step of the document's takes it back.
  document.SetProperty(kDOC_PROP_DPI, VDocProperty(144.0));
  ASSERT_TRUE(view->DoUndo());
  EXPECT_FALSE(document.IsOverriden(kDOC_PROP_BACKGROUND_COLOR));
  EXPECT_EQ(document.GetProperty(kDOC_PROP_DPI).GetReal(), 144.0);
  ASSERT_TRUE(view->DoRedo());
  EXPECT_TRUE(document.IsOverriden(kDOC_PROP_BACKGROUND_COLOR));
  EXPECT_EQ(document.GetProperty(kDOC_PROP_DPI).GetReal(), 144.0);
}

// ---- A long seeded sequence ----

// One kind of change made to the view at random places; each is one undo step or none.
using RandomChange = std::function<void(UndoFixture&, std::mt19937&)>;

// Both ends of the distribution are included, so the position after the last character can be
// drawn too. The length is asked for on each call because earlier changes alter it.
sLONG RandomPosition(UndoFixture& f, std::mt19937& random) {
  return std::uniform_int_distribution<sLONG>(0, f.view->GetTextLength())(random);
}

// The two draws are put in order and may be equal. The range is then empty, and a deletion over it
// does nothing, which the sequence accepts as a round without a step.
void RandomRange(UndoFixture& f, std::mt19937& random, sLONG& start, sLONG& end) {
  start = RandomPosition(f, random);
  end = RandomPosition(f, random);
  if (start > end) std::swap(start, end);
}

// The body's table cells, outermost first.
void CollectCells(const VDocNode& node, std::vector<const VDocNode*>& cells) {
  for (sLONG i = 0; i < node.GetChildCount(); ++i) {
    const VDocNode* child = node.GetChild(i);
    // The cell is added before its children are searched, so the cells of a nested table follow
    // the cell that holds them. The pointers are borrowed from the document, so callers collect
    // them anew rather than keep them across changes.
    if (child->GetType() == kDOC_NODE_TYPE_TABLECELL) cells.push_back(child);
    CollectCells(*child, cells);
  }
}

// Changes through the view's own operations; other kinds join this table.
const std::vector<std::pair<const char*, RandomChange>>& RandomChanges() {
  // The name of each kind is used in failure messages and to check that every kind took part.
  // Adding or removing an entry changes what the same seed picks, and with it the whole sequence.
  static const std::vector<std::pair<const char*, RandomChange>> changes = {
      {"insert",
       [](UndoFixture& f, std::mt19937& random) {
         static const char* const kTexts[] = {"word", " ", "two/lines", "/", "tail/"};
         const sLONG at = RandomPosition(f, random);
         f.SetText(kTexts[random() % std::size(kTexts)], at, at);
       }},
      {"delete",
       [](UndoFixture& f, std::mt19937& random) {
         sLONG start = 0;
         sLONG end = 0;
         RandomRange(f, random, start, end);
         f.SetText("", start, end);
       }},
      {"replace",
       [](UndoFixture& f, std::mt19937& random) {
         sLONG start = 0;
         sLONG end = 0;
         RandomRange(f, random, start, end);
         f.SetText("new/text", start, end);
       }},
      {"style",
       [](UndoFixture& f, std::mt19937& random) {
         sLONG start = 0;
         sLONG end = 0;
         RandomRange(f, random, start, end);
         VTextStyle style;
         // Sets one attribute at a time: bold, italic or a font size from 8 to 27.
         switch (random() % 3) {
           case 0:
             style.SetBold(1);
             break;
           case 1:
             style.SetItalic(1);
             break;
           default:
             style.SetFontSize(static_cast<GReal>(8 + random() % 20));
             break;
         }
         style.SetRange(start, end);
         f.view->ApplyStyle(style, false);
       }},
      {"break",
       [](UndoFixture& f, std::mt19937& random) {
         const sLONG at = RandomPosition(f, random);
         switch (random() % 3) {
           case 0:
             f.view->InsertPageBreak(at, at);
             break;
           case 1:
             f.view->InsertColumnBreak(at, at);
             break;
           default:
             f.view->InsertSectionBreak(at, at);
             break;
         }
       }},
      {"bookmark",
       [](UndoFixture& f, std::mt19937& random) {
         sLONG start = 0;
         sLONG end = 0;
         RandomRange(f, random, start, end);
         // With only three names, b0 to b2, later draws often replace or remove a bookmark that
         // exists instead of always adding new ones.
         const VString name = VString("b") + VString::FromLong(random() % 3);
         // Two draws in three add or replace, one removes. Removing a name that is not there must
         // leave neither a step nor a change.
         if (random() % 3)
           f.view->AddOrReplaceBookmark(name, start, end);
         else
           f.view->RemoveBookmark(name);
       }},
      {"style sheet",
       [](UndoFixture& f, std::mt19937& random) {
         const VString name = VString("s") + VString::FromLong(random() % 3);
         auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH);
         // The top byte stays FF and the lower 24 bits are drawn, so replacing a style under the
         // same name nearly always changes it.
         style->SetBackgroundColor(0xFF000000 | static_cast<uLONG>(random() & 0xFFFFFF));
         switch (random() % 4) {
           case 0:
             if (random() % 2) style->SetOptions(kClassStyleOptionStyleOnly);
             f.view->AddOrReplaceClassStyle(name, style.Get(), kDOC_NODE_TYPE_PARAGRAPH);
             break;
           case 1:
             f.view->RemoveClassStyle(name, kDOC_NODE_TYPE_PARAGRAPH);
             break;
           case 2:
             // The new name comes from the same three, so it can equal the old one or already be
             // taken; whatever the view does then has to be one step or nothing.
             f.view->RenameClassStyle(name, VString("s") + VString::FromLong(random() % 3));
             break;
           default: {
             sLONG start = 0;
             sLONG end = 0;
             RandomRange(f, random, start, end);
             f.view->ApplyClass(name, true, start, end, kDOC_NODE_TYPE_PARAGRAPH);
             break;
           }
         }
       }},
      {"paragraph style",
       [](UndoFixture& f, std::mt19937& random) {
         sLONG start = 0;
         sLONG end = 0;
         RandomRange(f, random, start, end);
         auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH);
         style->SetTextAlign(1 + static_cast<sLONG>(random() % 3));
         switch (random() % 3) {
           case 0:
             f.view->ApplyClassStyle(*style, false, false, start, end, kDOC_NODE_TYPE_PARAGRAPH);
             break;
           case 1:
             f.view->ResetParagraphStyle(false, start, end);
             break;
           default:
             f.view->MergeParagraphs(start, end);
             break;
         }
       }},
      {"floating node",
       [](UndoFixture& f, std::mt19937& random) {
         const auto& nodes = f.view->GetDocTextLayout()->GetDocument()->GetFixedNodes();
         // An empty list must lead to an addition, as picking a node below divides by the list's
         // size. Otherwise one draw in three adds another node.
         if (nodes.empty() || random() % 3 == 0) {
           auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_IMAGE);
           style->SetAnchorPage(-1);
           style->SetWidth(VDimensionCSS(static_cast<sLONG>(720 + random() % 2000)));
           VString id;
           f.view->AddFixedNode(id, random() % 2 ? kDOC_NODE_TYPE_IMAGE : kDOC_NODE_TYPE_DIV, style.Get(),
                                static_cast<sLONG>(random() % 3) - 1);
           return;
         }
         // Held in a string of its own, since the node it comes from may be removed by the change
         // that uses it.
         const VString id = nodes[random() % nodes.size()]->GetID();
         switch (random() % 4) {
           case 0:
             f.view->RemoveFixedNode(id);
             break;
           case 1:
             f.view->MoveFixedNodeToFront(id);
             break;
           case 2:
             f.view->MoveFixedNodeToBehind(id);
             break;
           default: {
             auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_IMAGE);
             style->SetWidth(VDimensionCSS(static_cast<sLONG>(720 + random() % 2000)));
             f.view->ApplyClassStyleToLayout(*style, id, false, false);
             break;
           }
         }
       }},
      {"table",
       [](UndoFixture& f, std::mt19937& random) {
         // Parsed again for each insertion, so no two rounds hand the same table document to the
         // view.
         VRefPtr<VDocText> table = VDocHTMLParserSerializer::Get()->Parse(
             VString("<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>"), kHTMLInputFragment,
             96, 0, true, nullptr, kHTMLParseDocument);
         const sLONG at = RandomPosition(f, random);
         f.view->ReplaceDocumentEx(table.Get(), at, at, false, false, false, VTeskView::kReplaceModeDefault);
       }},
      {"cell text",
       [](UndoFixture& f, std::mt19937& random) {
         // Typed, deleted or split inside one cell, short of its end mark.
         std::vector<const VDocNode*> cells;
         CollectCells(*f.view->GetDocTextLayout()->GetDocument(), cells);
         if (cells.empty()) return;
         const VDocNode& cell = *cells[random() % cells.size()];
         const sLONG first = cell.GetTextStart();
         // The end mark is the cell's last position, and both ends are drawn at or before it. For
         // a cell starting at 10 with length 2, the range 10 to 11 deletes its one character and
         // keeps the mark; length 1 leaves only an insertion at 10.
         const sLONG last = first + cell.GetTextLength() - 1;
         sLONG start = std::uniform_int_distribution<sLONG>(first, last)(random);
         sLONG end = std::uniform_int_distribution<sLONG>(first, last)(random);
         if (start > end) std::swap(start, end);
         static const char* const kTexts[] = {"cell", "", "in/two"};
         const size_t before = f.Steps();
         f.SetText(kTexts[random() % std::size(kTexts)], start, end);
         // An empty text over an empty range records nothing, and the last entry would then belong
         // to an earlier change, or there would be none.
         if (f.Steps() > before) {
           EXPECT_EQ(f.view->GetUndoList().back()->fKind, kEditStateCellText);
         }
       }},
      {"header",
       [](UndoFixture& f, std::mt19937& random) {
         // Typed into the header of every page, then back to the body.
         if (!f.view->FocusHeader(1, kPAGE_SECTION_ALL)) return;
         // Drawn after the focus has moved, so the bound is the length the view reports while the
         // header is edited.
         const sLONG at = RandomPosition(f, random);
         f.SetText(random() % 2 ? "head" : "/", at, at);
         // The next change draws its positions for the body, so the focus must not stay in the
         // header.
         f.view->FocusBody();
       }},
      {"font family",
       [](UndoFixture& f, std::mt19937& random) {
         sLONG start = 0;
         sLONG end = 0;
         RandomRange(f, random, start, end);
         f.view->ApplyFontFamily(VString(random() % 2 ? "Liberation Sans" : "DejaVu Serif"), start, end);
       }},
  };
  return changes;
}

TEST_F(UndoFixture, AChangeInsideACellRecordsThatCellAlone) {
  VRefPtr<VDocText> table = VDocHTMLParserSerializer::Get()->Parse(
      VString("<table><tr><td>a</td><td><p>b</p><p>c</p></td></tr><tr><td>d</td><td>e</td></tr></table>"),
      kHTMLInputFragment, 96, 0, true, nullptr, kHTMLParseDocument);
  view->ReplaceDocumentEx(table.Get(), 0, 0, false, false, false, VTeskView::kReplaceModeDefault);
  // Forgets the insertion of the table, so the step counted below can only be the change inside
  // the cell.
  view->ClearUndoHistory();
  std::vector<const VDocNode*> cells;
  CollectCells(*view->GetDocTextLayout()->GetDocument(), cells);
  ASSERT_EQ(cells.size(), 4u);
  // One past the cell's start lies between "b" and the end of its paragraph, so "xy" makes that
  // paragraph "bxy" and leaves "c" alone.
  const sLONG inB = cells[1]->GetTextStart() + 1;
  const std::string before = Text();
  const std::string savedBefore = Saved();
  ASSERT_TRUE(SetText("xy", inB, inB));
  ASSERT_EQ(Steps(), 1u);
  // Examined before the undo, while the step is still the last entry of the undo list.
  const VTeskEditState& state = *view->GetUndoList().back();
  EXPECT_EQ(state.fKind, kEditStateCellText);
  // The cell's two paragraphs, not the table.
  ASSERT_EQ(state.fBlocks.size(), 2u);
  for (const auto& block : state.fBlocks) EXPECT_EQ(block->GetType(), kDOC_NODE_TYPE_PARAGRAPH);
  const std::string after = Text();
  const std::string savedAfter = Saved();
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Text(), before);
  EXPECT_EQ(Saved(), savedBefore);
  ASSERT_TRUE(view->DoRedo());
  EXPECT_EQ(Text(), after);
  EXPECT_EQ(Saved(), savedAfter);

  // A range that leaves the cell records the table.
  const sLONG inA = cells[0]->GetTextStart();
  // After the redo, inB still lies just behind "b", so the range runs from the first cell into the
  // second and one cell's content cannot hold the change.
  ASSERT_TRUE(SetText("z", inA, inB));
  EXPECT_EQ(view->GetUndoList().back()->fKind, kEditStateText);
}

TEST_F(UndoFixture, ASeededSequenceUndoesToTheFirstDocumentAndRedoesToTheLast) {
  SetText("The first paragraph/and a second one/and a third", 0, 0);
  view->SetLayoutPageMode(kLayoutPageModePage);
  view->GetDocTextLayout()->NewHeader(0, kPAGE_SECTION_ALL);
  // The undos at the end must stop at the first saved document, so the steps that set up the text,
  // page mode and header may not be in the history.
  view->ClearUndoHistory();
  // A fixed seed makes each run draw the same numbers, so a failure can be repeated and followed
  // by its step number.
  std::mt19937 random(20261229);
  const auto& changes = RandomChanges();
  // Holds one entry more than made: saved[0] is the starting document, and saved[i] is what the
  // change made[i - 1] left. Both lists skip rounds without a step, so their indexes match the
  // history.
  std::vector<std::string> saved{Saved()};
  std::vector<std::string> made;
  for (int step = 0; step < 300; ++step) {
    const auto& [name, change] = changes[random() % changes.size()];
    const size_t before = Steps();
    change(*this, random);
    if (Steps() == before) {  // nothing to do: no step, and no change
      ASSERT_EQ(Saved(), saved.back()) << name << " changed the document without a step";
      continue;
    }
    // More than one new step would break the pairing of steps and saved documents, and every later
    // comparison would be off by one.
    ASSERT_EQ(Steps(), before + 1) << name;
    saved.push_back(Saved());
    made.push_back(name);
  }
  // Rounds without a step are allowed, but more than 200 of the 300 must record one, or the
  // history would be too short to prove much.
  ASSERT_GT(made.size(), 200u);
  // Every kind of change took part.
  EXPECT_EQ(std::set<std::string>(made.begin(), made.end()).size(), changes.size());
  // Undoing step i has to give saved[i - 1], and the loop stops at i = 1, which leads back to
  // saved[0]. Comparing after each undo names the change that went wrong instead of showing only a
  // wrong final document.
  for (size_t i = saved.size() - 1; i > 0; --i) {
    ASSERT_TRUE(view->DoUndo());
    ASSERT_EQ(Saved(), saved[i - 1]) << "undoing " << made[i - 1] << " (step " << i << ")";
  }
  EXPECT_FALSE(view->DoUndo());
  for (size_t i = 1; i < saved.size(); ++i) {
    ASSERT_TRUE(view->DoRedo());
    ASSERT_EQ(Saved(), saved[i]) << "redoing " << made[i - 1] << " (step " << i << ")";
  }
  // With every step redone, nothing may be left over on the redo side.
  EXPECT_FALSE(view->DoRedo());
  // Laid out after all that, the view still draws.
  auto gc = VGraphicContext::CreateBitmapGraphicContext(800, 600);
  view->DoDraw(*gc);
}

}  // namespace
}  // namespace nubo::testing
