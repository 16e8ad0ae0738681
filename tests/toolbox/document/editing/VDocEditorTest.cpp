/*
 * Small documents are built from a compact notation, edited through an editor bound to them, and
 * checked by their dump, nodes or properties. Positions count characters over the whole document:
 * a paragraph end is one, in a cell too, and each table row adds one for its end mark. Ranges are
 * half open, and an end of -1 reaches the end of the text. Replacing calls take start and end by
 * reference and hand back the range that the new content fills.
 */
#include "toolbox/document/editing/VDocEditor.h"

#include <random>

#include "DocNotation.h"

namespace nubo {
namespace {

using testing::Doc;
using testing::Dump;
using testing::ExpectInvariants;

VString Text(const std::string& notation) {
  VString text;
  for (char c : notation) text.AppendUniChar(c == '/' ? kParagraphEnd : static_cast<UniChar>(c));
  return text;
}

// One edit and the dump it must give. In "ab¶cd" the characters are a0 b1 ¶2 c3 d4, so 1 to 4
// takes out b, the mark and c and leaves "ad".
struct ReplaceCase {
  const char* before;
  sLONG start, end;
  const char* inserted;  // '/' stands for 13
  const char* after;
};

TEST(VDocEditorTest, ReplaceKeepsTheStructure) {
  // Offsets run on through cells: in "ab¶[t: x | y ]cd" x is 3, its mark 4, y 5, its mark 6, the
  // row's end mark 7 and c 8. An end of 9 covers the table whole and removes it; an end of 7
  // leaves the row's mark outside, so the emptied cells stay.
  const ReplaceCase cases[] = {
      {"abc", 1, 2, "XY", "aXYc"},
      {"ab¶cd", 1, 4, "", "ad"},
      {"{h1}ab¶{h2}cd", 1, 4, "", "{h1}ad"},                 // the first paragraph's class wins
      {"{h1}abcd", 2, 2, "X/Y/Z", "{h1}abX¶{h1}Y¶{h1}Zcd"},  // new paragraphs take the class
      {"ab{!}¶cd", 1, 1, "/", "a¶b{!}¶cd"},                  // the break stays after the last part
      {"ab¶cd{!}¶ef", 1, 4, "", "ad{!}¶ef"},                 // joined: the second's break follows
      {"ab¶[t: x | y ]cd", 1, 9, "", "ad"},                  // a table covered whole goes
      {"ab¶[t: x | y ]cd", 1, 7, "", "a¶[t:  |  ]cd"},
      {"ab¶[t: x | y ]cd", 1, 4, "Q", "aQ¶[t:  | y ]cd"},  // a partial table keeps its cells
      {"[t: xy | zw ]", 1, 4, "", "[t: x | w ]"},          // across cells: only their text
      {"[t: a ; b ]end", 0, 4, "", "[t:  ]end"},           // a row covered whole goes
      {"[t: a ; b ]", 2, 2, "Z", "[t: aZ ; b ]"},          // not after the row's end mark
      {"[t: a ]", 3, 3, "Z", "[t: a ]Z"},                  // after a table that ends the text
      {"ab¶[t: x ]cd", 0, 3, "", "[t: x ]cd"},             // a paragraph deleted whole
      {"a¶b¶c¶d¶e", 1, 7, "", "a¶e"},                      // joined from the last one back
      {"ab¶cd¶ef¶[t: x ]gh", 0, 9, "", "[t: x ]gh"},       // paragraphs deleted whole before a table
      {"ab¶[t: x ]cd¶ef", 1, 9, "", "aef"},                // joined over a table that went
      {"ab{!}¶cd", 1, 1, "1/2/3/", "a1¶2¶3¶b{!}¶cd"},      // many paragraphs at once
      {"ab", 0, -1, "", ""},
      {"ab", 5, 9, "c", "abc"},  // clamped
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.before);
    auto document = Doc(c.before);
    VDocEditor editor(document.Get());
    // ReplaceText writes to both variables, so the constant case fields are copied first.
    // Afterwards they bound the inserted text, even where the given range was clamped.
    sLONG start = c.start, end = c.end;
    editor.ReplaceText(start, end, Text(c.inserted));
    EXPECT_EQ(Dump(*document), c.after);
    EXPECT_EQ(end - start, Text(c.inserted).GetLength());
    ExpectInvariants(*document);
  }
}

TEST(VDocEditorTest, LocateSearchesEachLevel) {
  auto document = Doc("ab¶[t: x | yz ; w ]cd");
  VDocEditor editor(document.Get());
  // The text reads a0 b1 ¶2 x3 ¶4 y5 z6 ¶7, row mark 8, w9 ¶10, row mark 11, c12 d13. The offset
  // counts from the start of the paragraph found, here 5.
  sDocTextLocation location = editor.Locate(6);
  ASSERT_NE(location.paragraph, nullptr);
  EXPECT_EQ(location.paragraph->GetText(), VString("yz"));
  EXPECT_EQ(location.offset, 1);
  EXPECT_EQ(editor.Locate(8).paragraph, nullptr);  // the first row's end mark
  sDocTableLocation table = editor.LocateTable(9);
  EXPECT_EQ(table.cell, document->GetChild(1)->GetChild(1)->GetChild(0));
  // 1 to 10 touches ab, x, yz and w. 4 to 6 holds only x's end mark and the y, so a cell counts
  // even when just its closing mark is in range.
  EXPECT_EQ(editor.GetParagraphs(1, 10).size(), 4u);
  EXPECT_EQ(editor.GetNodes(kDOC_NODE_TYPE_TABLECELL, 4, 6).size(), 2u);
  EXPECT_EQ(editor.GetText(), Text("ab/x/yz//w//cd"));
}

TEST(VDocEditorTest, StyledTextTakesItsRunsAcrossParagraphs) {
  auto document = Doc("ab");
  VDocEditor editor(document.Get());
  VTreeTextStyle runs(3);
  std::vector<VTextStyle> bold(1);
  bold[0].SetBold(1);
  // Run ranges count from the start of the inserted text: 2 to 3 is the y. In the second paragraph
  // that run must begin at 0, and the old b must not turn bold.
  bold[0].SetRange(2, 3);
  runs.BuildCascadingStylesFromSequentialStyles(bold, true);
  sLONG start = 1, end = 1;
  editor.ReplaceText(start, end, Text("x/y"), &runs);
  EXPECT_EQ(Dump(*document), "ax¶yb");
  auto second = static_cast<VDocParagraph*>(document->GetChild(1));
  ASSERT_NE(second->GetStyles(), nullptr);
  EXPECT_EQ(second->GetStyles()->GetStyleAt(0).GetBold(), 1);
  EXPECT_NE(second->GetStyles()->GetStyleAt(1).GetBold(), 1);
}

TEST(VDocEditorTest, BookmarksMoveWithEdits) {
  auto document = Doc("ab¶cd¶ef");
  document->AddOrReplaceBookmark(VString("m"), 3, 5);
  document->AddOrReplaceBookmark(VString("e"), 6, 8);
  VDocEditor editor(document.Get());
  sLONG start = 0, end = 0;
  editor.ReplaceText(start, end, Text("XX/"));
  EXPECT_EQ(document->FindBookmark(VString("m"))->start, 6);
  editor.InsertBreak(eDocBreak::kPage, 0, 0);
  EXPECT_EQ(document->FindBookmark(VString("m"))->start, 7);
  // The two insertions moved m to 7 to 9 and e to 10 to 12. Deleting 0 to 9 swallows m, which is
  // kept but collapses to the start of the range, while e moves back by 9.
  start = 0, end = 9;
  editor.ReplaceText(start, end, VString());
  EXPECT_EQ(document->FindBookmark(VString("m"))->start, 0);
  EXPECT_EQ(document->FindBookmark(VString("e"))->start, 1);
  EXPECT_EQ(document->FindBookmark(VString("e"))->end, 3);
}

TEST(VDocEditorTest, BreaksSplitAndMarkTheFirstPart) {
  auto document = Doc("abcd¶[t: x ]");
  VDocEditor editor(document.Get());
  // The break replaces the c. The result, 3, is the position after the new paragraph mark, where d
  // now starts.
  EXPECT_EQ(editor.InsertBreak(eDocBreak::kPage, 2, 3), 3);
  EXPECT_EQ(Dump(*document), "ab{!}¶d¶[t: x ]");
  editor.InsertBreak(eDocBreak::kSection, 6, 6);  // inside the table: its row carries it
  EXPECT_EQ(document->GetChild(2)->GetChild(0)->GetSectionBreakAfter(), 1);
  ExpectInvariants(*document);
}

TEST(VDocEditorTest, PlainTextLineEndsStartParagraphs) {
  auto document = Doc("xy");
  VDocEditor editor(document.Get());
  sLONG start = 1, end = 1;
  editor.ReplaceText(start, end, VString("a\r\nb\nc"));
  EXPECT_EQ(Dump(*document), "xa¶b¶cy");
  EXPECT_EQ(end, 6);
  ExpectInvariants(*document);
}

TEST(VDocEditorTest, MergeAndUnmergeKeepTheText) {
  auto document = Doc("{h1}ab¶cd¶[t: x ]ef");
  VDocEditor editor(document.Get());
  const sLONG length = editor.GetTextLength();
  const VString text = editor.GetText(0, -1);
  // One paragraph alone can't be merged, hence false. 0 to 9 runs through the table to its row
  // mark at 8, yet only ab and cd are joined, as the table stays a border between them and ef.
  EXPECT_FALSE(editor.MergeParagraphs(0, 1));
  EXPECT_TRUE(editor.MergeParagraphs(0, 9));
  EXPECT_EQ(Dump(*document), "{h1}ab↵cd¶[t: x ]ef");
  EXPECT_EQ(editor.GetTextLength(), length);
  EXPECT_EQ(editor.GetText(0, -1), text);  // a paragraph end becomes a line break: the same 13
  // The split gives the new paragraph the merged one's class, so cd comes back with an h1 it
  // didn't have before. The second call finds no line break left.
  EXPECT_TRUE(editor.UnmergeParagraphs(0, -1));
  EXPECT_EQ(Dump(*document), "{h1}ab¶{h1}cd¶[t: x ]ef");
  EXPECT_FALSE(editor.UnmergeParagraphs(0, -1));
  ExpectInvariants(*document);
}

TEST(VDocEditorTest, FragmentsCarryParagraphsTablesAndStyles) {
  auto source = Doc("{h1}one¶two¶[t: a | b ]three");
  source->GetClassStyleManager()
      ->RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString("h1"), true)
      ->SetTextIndent(VDimensionCSS(20));
  VDocEditor from(source.Get());
  VRefPtr<VDocText> fragment = from.CopyRange(1, 6);
  EXPECT_EQ(Dump(*fragment), "{h1}ne¶tw");
  EXPECT_TRUE(fragment->GetClassStyleManager()->RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString("h1")));
  EXPECT_EQ(Dump(*from.CopyRange(8, 9)), "a");  // inside one cell: its content
  EXPECT_EQ(Dump(*from.CopyRange(0, -1)), Dump(*source));

  auto target = Doc("XY");
  VDocEditor editor(target.Get());
  sLONG start = 1, end = 1;
  // 4 to 15 is "two" with its mark (4), the table (a, b, their marks and the row mark: 5) and "th"
  // (2), which makes the 11 expected below.
  editor.ReplaceWithFragment(start, end, *from.CopyRange(4, 15));
  EXPECT_EQ(Dump(*target), "Xtwo¶[t: a | b ]thY");
  EXPECT_EQ(end - start, 11);
  ExpectInvariants(*target);
  // Pasting the same fragment twice leaves every id unique.
  start = end = 0;
  VRefPtr<VDocText> again = from.CopyRange(0, 8);
  editor.ReplaceWithFragment(start, end, *again);
  // The call before left start and end around what it pasted; without this reset the second paste
  // would replace the first.
  start = end = 0;
  editor.ReplaceWithFragment(start, end, *again);
  EXPECT_NE(target->GetChild(0)->GetID(), target->GetChild(1)->GetID());
  EXPECT_TRUE(target->GetClassStyleManager()->RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString("h1")));
}

// Sides a style does not reach keep what the node showed (no border: 0).
TEST(VDocEditorTest, ClassStylesLeaveUnsetSidesAndHonourInsideOutside) {
  auto document = Doc("a¶b¶c");
  VDocEditor editor(document.Get());
  VDocClassStyle style(kDOC_NODE_TYPE_PARAGRAPH);
  style.SetBorderStyle(sRectCSS::All(1));
  sRectDimensionCSS margin;
  margin.left = VDimensionCSS(100);
  style.SetMargin(margin);
  // With this option the three paragraphs are framed as one block: the second entry of the border
  // goes to the first paragraph only, the fourth to the last only, and the other two to each.
  style.SetOptions(kClassStyleOptionOutside);
  editor.ApplyClassStyle(style, 0, -1);
  auto border = [&](sLONG i) { return document->GetChild(i)->GetBorderStyle(); };
  EXPECT_EQ(border(0), (sRectCSS{1, 1, 1, 0}));
  EXPECT_EQ(border(1), (sRectCSS{1, 0, 1, 0}));
  EXPECT_EQ(border(2), (sRectCSS{1, 0, 1, 1}));
  EXPECT_EQ(document->GetChild(1)->GetMargin().left, VDimensionCSS(100));

  // Inside is the complement: only edges between neighbours get the 2, and the outer frame keeps
  // its 1.
  VDocClassStyle inside(kDOC_NODE_TYPE_PARAGRAPH);
  inside.SetBorderStyle(sRectCSS::All(2));
  inside.SetOptions(kClassStyleOptionInside);
  editor.ApplyClassStyle(inside, 0, -1);
  EXPECT_EQ(border(1), (sRectCSS{1, 2, 1, 2}));
  EXPECT_EQ(border(0), (sRectCSS{1, 1, 1, 2}));

  // Only the default tab (the last entry) changes.
  document->GetChild(0)->SetTabStopOffsets({VDimensionCSS(10), VDimensionCSS(700)});
  VDocClassStyle tab(kDOC_NODE_TYPE_PARAGRAPH);
  tab.SetTabStopOffsets({VDimensionCSS(500)});
  tab.SetOptions(kClassStyleOptionDefaultTab);
  editor.ApplyClassStyle(tab, 0, 0);
  EXPECT_EQ(document->GetChild(0)->GetTabStopOffsets(),
            (std::vector<VDimensionCSS>{VDimensionCSS(10), VDimensionCSS(500)}));

  editor.ApplyClass(VString("h2"), kDOC_NODE_TYPE_PARAGRAPH, 2, 3);
  EXPECT_EQ(Dump(*document), "a¶{h2}b¶c");
  editor.ApplyClass(VString(kClearClassName), kDOC_NODE_TYPE_PARAGRAPH, 0, -1);
  EXPECT_EQ(Dump(*document), "a¶b¶c");
}

TEST(VDocEditorTest, RangeStylesMarkWhatDiffers) {
  auto document = Doc("a¶b¶[t: x | y ]");
  document->GetChild(0)->SetTextAlign(1);
  document->GetChild(1)->SetTextAlign(2);
  document->GetChild(0)->SetBorderColor(sRectCSS{1, 2, 3, 4});
  document->GetChild(1)->SetBorderColor(sRectCSS{1, 9, 3, 4});
  document->GetChild(0)->SetTextIndent(VDimensionCSS(10));
  document->GetChild(1)->SetTextIndent(VDimensionCSS(10));
  VDocEditor editor(document.Get());
  // 0 to 3 covers a and b but not the table. A value both share, such as the indent, is returned;
  // one that differs becomes a mixed marker. Border colours are compared one side at a time.
  VRefPtr<VDocClassStyle> style = editor.GetRangeStyle(kDOC_NODE_TYPE_PARAGRAPH, 0, 3);
  EXPECT_EQ(style->GetProperty(kDOC_PROP_TEXT_ALIGN), VDocProperty(kMixedInteger));
  EXPECT_EQ(style->GetBorderColor(), (sRectCSS{1, static_cast<sLONG>(kMixedColor), 3, 4}));
  EXPECT_EQ(style->GetTextIndent(), VDimensionCSS(10));
  EXPECT_EQ(editor.GetRangeStyle(kDOC_NODE_TYPE_PARAGRAPH, 0, 1)->GetTextAlign(), 1);

  VTextStyle bold;
  bold.SetBold(1);
  editor.ApplyCharacterStyle(bold, 0, 1);
  VRefPtr<VDocClassStyle> characters = editor.GetRangeStyle(kDOC_NODE_TYPE_CLASS_STYLE, 0, 3);
  EXPECT_EQ(characters->GetProperty(kDOC_PROP_FONT_WEIGHT), VDocProperty(kMixedInteger));
  characters = editor.GetRangeStyle(kDOC_NODE_TYPE_CLASS_STYLE, 0, 1);
  EXPECT_NE(characters->GetProperty(kDOC_PROP_FONT_WEIGHT), VDocProperty(kMixedInteger));
  EXPECT_FALSE(characters->GetProperty(kDOC_PROP_FONT_WEIGHT).IsInherited());

  editor.ApplyClass(VString("em"), kDOC_NODE_TYPE_CLASS_STYLE, 0, 3);
  auto first = static_cast<VDocParagraph*>(document->GetChild(0));
  EXPECT_TRUE(first->GetStyles()->GetStyleAt(0).HasStyleSheet());
  // Clearing takes away the style sheet only; bold that was set directly has to survive it.
  editor.ApplyClass(VString(kClearClassName), kDOC_NODE_TYPE_CLASS_STYLE, 0, 3);
  EXPECT_FALSE(first->GetStyles()->GetStyleAt(0).HasStyleSheet());
  EXPECT_EQ(first->GetStyles()->GetStyleAt(0).GetBold(), 1);
}

// Random edits keep the invariants; over paragraphs the text is a plain string's edited the
// same way, and across tables what lies outside the range stays.
TEST(VDocEditorTest, RandomEditsKeepInvariants) {
  for (const char* start : {"ab¶cd¶ef", "ab¶[t: x | yz ; w ]cd¶[t: q ]"}) {
    const bool plain = std::string(start).find("[t:") == std::string::npos;
    // Fixed seeds give the same numbers on each run, so the traced step is enough to reach a
    // failure again.
    std::mt19937 random(plain ? 7 : 11);
    auto document = Doc(start);
    VDocEditor editor(document.Get());
    for (int step = 0; step < 400; ++step) {
      SCOPED_TRACE(step);
      const VString before = editor.GetText();
      const sLONG length = before.GetLength();
      sLONG s = static_cast<sLONG>(random() % (length + 1));
      sLONG e = std::min<sLONG>(length, s + static_cast<sLONG>(random() % 5));
      switch (random() % 6) {
        case 0:
        case 1:
        case 2: {
          VString inserted;
          for (int k = static_cast<int>(random() % 4); k > 0; --k)
            inserted.AppendUniChar("ab/"[random() % 3] == '/' ? kParagraphEnd
                                                              : static_cast<UniChar>("ab/"[random() % 2]));
          sLONG from = s, to = e;
          editor.ReplaceText(from, to, inserted);
          const VString after = editor.GetText();
          if (plain) {
            VString expected = before;
            // Without tables a mark is deleted and inserted like a letter. Line breaks left by a
            // merge read as the same 13, so they don't disturb the comparison.
            expected.Replace(inserted, s, e - s);
            ASSERT_EQ(after, expected);
          } else {
            // The returned start is used because the editor may move it: an insertion at 2 in "[t:
            // a ; b ]" lands before the cell's mark, at 1.
            ASSERT_EQ(after.SubString(0, from), before.SubString(0, from));
            ASSERT_EQ(after.SubString(from, to - from), inserted);
            const VString rest = after.SubString(to), suffix = before.SubString(e);
            // Cutting through cells leaves marks behind. Taking 1 to 4 out of "[t: xy | zw ]"
            // keeps the mark between the cells, so four characters follow position 1 where the
            // suffix has three; the extra one must be a mark.
            ASSERT_GE(rest.GetLength(), suffix.GetLength());
            ASSERT_EQ(rest.SubString(rest.GetLength() - suffix.GetLength()), suffix);
            for (sLONG k = 0; k < rest.GetLength() - suffix.GetLength(); ++k) ASSERT_EQ(rest[k], kParagraphEnd);
          }
          break;
        }
        case 3:
          editor.MergeParagraphs(s, e);
          ASSERT_EQ(editor.GetTextLength(), length);
          break;
        case 4:
          editor.UnmergeParagraphs(s, e);
          ASSERT_EQ(editor.GetTextLength(), length);
          break;
        default: {
          VTextStyle bold;
          bold.SetBold(1);
          editor.ApplyCharacterStyle(bold, s, e);
          ASSERT_EQ(editor.GetText(), before);
        }
      }
      ExpectInvariants(*document);
      // A failure inside the helper doesn't end this function, so the loop stops here before later
      // steps pile up on a broken document.
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace nubo
