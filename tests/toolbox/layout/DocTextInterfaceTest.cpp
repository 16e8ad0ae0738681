// The stand-alone document interface: each operation's effect on the text and the nodes, in
// the document notation of the editor's tests ("ab¶cd", "{h1}", "[t: a | b ]").
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "../document/RunNotation.h"
#include "../document/editing/DocNotation.h"
#include "toolbox/core/json/VJSONValue.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/document/ISpanTextRefDelegate.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VSpanTextRef.h"
#include "toolbox/layout/IDocText.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {
namespace {

using testing::Doc;
using testing::Dump;
using testing::ExpectInvariants;

// '/' stands for 13.
VString T(const std::string& text) {
  // Each byte becomes one character, so the text has to be plain ASCII. T("X/Y") gives three
  // characters: X, a paragraph end and Y. A slash itself can't be written this way.
  VString out;
  for (char c : text) out.AppendUniChar(c == '/' ? kParagraphEnd : static_cast<UniChar>(c));
  return out;
}

// A document, its layout and the body's interface.
struct Space {
  explicit Space(const std::string& notation) : doc(Doc(notation)), layout(doc.Get()) {}
  // The interface belongs to the layout, so the reference is good only as long as this Space is.
  IDocText& Body() { return *layout.GetDocumentInterface(); }
  std::string Text() {
    VString text;
    // An end of -1 stands for the end of the text, here and in the other calls that take a range.
    Body().GetText(text, 0, -1);
    return text.ToUTF8();
  }
  // Declared before `layout`, which is built on it: members are made in this order and destroyed
  // in reverse, so the document is there for the whole life of its layout.
  VRefPtr<VDocText> doc;
  VDocTextLayout layout;
};

// `before` and `after` are documents in the test notation, and `edit` is the one operation that
// leads from the first to the second.
struct EditCase {
  const char* name;
  const char* before;
  std::function<void(IDocText&)> edit;
  const char* after;
};

TEST(DocTextInterface, TextEditsChangeTheNodes) {
  // A paragraph end counts as one character. In "ab¶cd" the range 1-4 is "b¶c", so replacing it
  // with Z leaves "aZd"; in "ab¶cd¶ef" the range 1-7 leaves "af". The fifth argument of SetText
  // decides what a return becomes: with true X/Y splits the paragraph, and both halves keep its
  // class, while with false it stays a line break inside it. Putting a document into itself at 1
  // gives "a", then "ab¶cd" as it stood before the edit, then "b¶cd".
  const EditCase cases[] = {
      {"insert", "ab", [](IDocText& t) { t.SetText(T("XY"), nullptr, 1, 1, true, false, false); }, "aXYb"},
      {"returns split", "{h1}ab", [](IDocText& t) { t.SetText(T("X/Y"), nullptr, 1, 1, true, false, false); },
       "{h1}aX¶{h1}Yb"},
      {"returns kept as breaks", "ab¶cd", [](IDocText& t) { t.SetText(T("X/Y"), nullptr, 1, 1, false, false, false); },
       "aX↵Yb¶cd"},
      {"final return kept as a break", "ab¶cd",
       [](IDocText& t) { t.SetText(T("X/"), nullptr, 0, 0, false, false, false); }, "X↵ab¶cd"},
      {"replace across paragraphs", "ab¶cd", [](IDocText& t) { t.SetText(T("Z"), nullptr, 1, 4, true, true, true); },
       "aZd"},
      {"delete", "ab¶cd¶ef", [](IDocText& t) { t.DeleteContent(1, 7, false); }, "af"},
      {"delete to the end", "ab¶cd", [](IDocText& t) { t.DeleteContent(1, -1, true); }, "a"},
      {"merge", "ab¶cd¶ef", [](IDocText& t) { t.MergeParagraphs(0, 4); }, "ab↵cd¶ef"},
      {"unmerge", "ab↵cd↵ef", [](IDocText& t) { t.UnMergeParagraphs(0, -1); }, "ab¶cd¶ef"},
      {"page break", "abcd", [](IDocText& t) { t.InsertPageBreak(2, 2); }, "ab{!}¶cd"},
      {"page break replaces", "abcd", [](IDocText& t) { t.InsertPageBreak(1, 3); }, "a{!}¶d"},
      {"reset paragraphs", "{h1}ab¶{h2}cd{!}", [](IDocText& t) { t.ResetParagraphStyle(false, 0, -1); }, "ab¶cd{!}"},
      {"reset keeps the class", "{h1}ab", [](IDocText& t) { t.ResetParagraphStyle(true, 0, -1); }, "{h1}ab"},
      {"fragment", "ab", [](IDocText& t) { t.ReplaceDocument(Doc("X¶[t: y ]").Get(), 1, 1, 0); }, "aX¶[t: y ]b"},
      {"a document into itself", "ab¶cd",
       [](IDocText& t) { t.ReplaceDocument(t.RetainDocTextLayout()->GetDocument(), 1, 1, 0); }, "aab¶cdb¶cd"},
      {"out of range is clamped", "ab", [](IDocText& t) { t.SetText(T("c"), nullptr, 7, 9, true, false, false); },
       "abc"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a document and a layout of its own, so no edit builds on the one before.
    Space space(c.before);
    c.edit(space.Body());
    EXPECT_EQ(Dump(*space.doc), c.after);
    // The notation shows the text and classes, not the whole structure of the nodes, so the
    // structure is checked separately.
    ExpectInvariants(*space.doc);
  }
}

TEST(DocTextInterface, ReadsTextAndPositions) {
  Space space("ab¶[t: x | y ]c");
  IDocText& body = space.Body();
  // The nine are a, b and their paragraph end, x and y with an end each, the end of the row, and
  // c.
  EXPECT_EQ(body.GetTextLength(), 9);
  EXPECT_EQ(space.Text(), "ab\rx\ry\r\rc");
  EXPECT_EQ(body.GetUniChar(3), u'x');
  // A position before the start or at the end of the text reads as 0 and not as an error.
  EXPECT_EQ(body.GetUniChar(-1), 0);
  EXPECT_EQ(body.GetUniChar(9), 0);
  sLONG start = 2, end = 5;
  body.RangeToUniform(start, end);
  body.CharPosFromUniform(start);
  EXPECT_EQ(start, 2);  // a reference is one character: uniform positions are character positions
  EXPECT_EQ(end, 5);
  EXPECT_TRUE(body.IsDocumentLayout());
  EXPECT_EQ(body.GetUserUnit(), space.doc->GetUserUnit());
  EXPECT_EQ(body.GetDPI(), 96);
  // The interface hands back the very layout it came from, not a copy.
  EXPECT_EQ(body.RetainDocTextLayout().Get(), &space.layout);
}

TEST(DocTextInterface, AdjustsBoundsToWholeGraphemes) {
  // "a", e + combining acute, an emoji (a surrogate pair), "b".
  auto doc = MakeRef<VDocText>();
  // As UTF-16 the text is a at 0, e at 1 with its accent at 2, the emoji's two halves at 3 and 4,
  // and b at 5, six units in all. Positions 2 and 4 fall inside a grapheme, so they move; 3 is a
  // boundary and stays. A negative position and one past the end both become 6.
  doc->AddChild(MakeRef<VDocParagraph>(VString(u"ae\u0301\U0001F600b")).Get());
  VDocTextLayout layout(doc.Get());
  IDocText& body = *layout.GetDocumentInterface();
  struct Case {
    sLONG position;
    bool toEnd;
    sLONG expected;
  } cases[] = {{2, false, 1}, {2, true, 3}, {4, false, 3}, {4, true, 5}, {3, true, 3}, {-1, false, 6}, {99, false, 6}};
  for (const Case& c : cases) {
    sLONG position = c.position;
    body.AdjustPos(position, c.toEnd);
    EXPECT_EQ(position, c.expected) << c.position;
  }
  sLONG start = 2, end = 4;
  // A range only ever grows: its start moves back to the grapheme's beginning and its end forward,
  // so 2-4 becomes 1-5.
  body.AdjustRange(start, end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 5);
}

TEST(DocTextInterface, CopiesRangesAndSetsWholeDocuments) {
  Space space("{h1}ab¶cd¶ef");
  space.doc->AddOrReplaceBookmark(VString("mark"), 1, 2);
  IDocText& body = space.Body();
  // The range 1-4 covers "b¶c". The first paragraph is cut but keeps its class, so the copy reads
  // "{h1}b¶c".
  EXPECT_EQ(Dump(*body.CreateDocument(1, 4)), "{h1}b¶c");
  VRefPtr<VDocParagraph> paragraph = body.CreateParagraph(1, 5);  // stops at its paragraph's end
  ASSERT_TRUE(paragraph);
  EXPECT_EQ(paragraph->GetText().ToUTF8(), "b");
  EXPECT_EQ(paragraph->GetClass().ToUTF8(), "h1");
  // The text is 8 long, so 9 lies past its end. Both no paragraph and an empty one are accepted
  // here.
  EXPECT_FALSE(body.CreateParagraph(9, 9) && body.CreateParagraph(9, 9)->GetText().GetLength() > 0);

  // A whole document brings everything it holds.
  auto other = Doc("xy¶z");
  other->AddOrReplaceBookmark(VString("other"), 0, 1);
  other->SetHeaderFooter(eHeaderFooter::kHeader, 1, kPAGE_SECTION_ALL, MakeRef<VDocDIV>().Get());
  other->SetUserUnit(3);
  other->SetBaseFolder(VFilePath(VString("/documents/pictures/")));
  // The last argument keeps the target's own settings: with true its user unit doesn't become 3,
  // with false below it does. The content, bookmarks, headers and base folder come over even when
  // it is true.
  body.SetDocument(other.Get(), nullptr, true);
  EXPECT_EQ(Dump(*space.doc), "xy¶z");
  EXPECT_FALSE(body.HasBookmark(VString("mark")));
  EXPECT_TRUE(body.HasBookmark(VString("other")));
  EXPECT_TRUE(space.doc->GetHeader(1, kPAGE_SECTION_ALL));
  // Its linked pictures are still found where they were.
  EXPECT_EQ(space.doc->GetBaseFolder(), other->GetBaseFolder());
  EXPECT_NE(space.doc->GetUserUnit(), 3);  // settings kept
  body.SetDocument(other.Get(), nullptr, false);
  EXPECT_EQ(space.doc->GetUserUnit(), 3);
  // The two documents share no paragraph, so a later edit of one can't reach the other.
  EXPECT_NE(space.doc->GetChild(0), other->GetChild(0));  // a copy
}

TEST(DocTextInterface, AppliesAndReadsCharacterStyles) {
  auto doc = MakeRef<VDocText>();
  auto first = testing::Parse("ab[b:cd]");
  doc->AddChild(MakeRef<VDocParagraph>(first.text, first.runs.Get()).Get());
  auto second = MakeRef<VDocParagraph>(VString("ef"));
  second->SetFontWeight(kFontWeightBold);  // the paragraph's own formatting reaches its runs
  doc->AddChild(second.Get());
  VDocTextLayout layout(doc.Get());
  IDocText& body = *layout.GetDocumentInterface();

  // The range 1-7 covers "bcd", a return and "ef". With true the paragraph's own formatting is
  // worked into the runs, so "ef" reads as bold although only its node sets the weight. The runs
  // returned count from 0, as if the range were a text of its own.
  VRefPtr<VTreeTextStyle> styles = body.RetainStylesEx(1, 7, true);
  EXPECT_EQ(testing::Dump(T("bcd/ef"), *styles), "b[b:cd]\r[b:ef]");
  EXPECT_EQ(styles->GetLength(), 6);

  VTextStyle italic = testing::StyleOf("i");
  italic.SetRange(0, 2);
  EXPECT_TRUE(body.ApplyStyle(italic, false));
  italic.SetRange(3, 3);
  // An empty range, 3-3, has nothing to style and gives false. The dump after it shows that only
  // "ab" became italic.
  EXPECT_FALSE(body.ApplyStyle(italic, false));
  EXPECT_EQ(testing::Dump(first.text, *static_cast<VDocParagraph*>(doc->GetChild(0))->GetStyles()), "[i:ab][b:cd]");

  sLONG index = -2;
  const VTextStyle* run = body.GetStyleRefAtPos(2, &index);
  ASSERT_TRUE(run);
  // Position 2 is the "c", in the second run, so the index is 1. When a range isn't inside a
  // single run, as 1-3 below, the result is null and the index is set to -1, not left at its last
  // value.
  EXPECT_EQ(index, 1);
  EXPECT_EQ(run->GetBold(), 1);
  EXPECT_FALSE(body.GetStyleRefAtRange(1, 3, &index));  // two runs
  EXPECT_EQ(index, -1);

  EXPECT_TRUE(body.ApplyFontFamily(VString("Liberation Sans"), 0, 2));
  // An empty family name is refused, and the name set just before stays, as the next lines read
  // back.
  EXPECT_FALSE(body.ApplyFontFamily(VString(), 0, 2));
  VRefPtr<VTreeTextStyle> font = body.RetainStylesEx(0, 1, false);
  ASSERT_EQ(font->GetChildCount(), 1);
  EXPECT_EQ(font->GetNthChild(0).GetFontName().ToUTF8(), "Liberation Sans");
}

TEST(DocTextInterface, ClassesAndStyleSheets) {
  Space space("ab¶{h1}cd¶[t: x ]");
  IDocText& body = space.Body();
  VDocClassStyleManager& styles = *space.doc->GetClassStyleManager();
  auto heading = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH);
  heading->SetTextAlign(kStyleJustCenter);
  // The document keeps its own copy of the style. Changing `heading` afterwards has no effect
  // until it is handed over again.
  EXPECT_TRUE(body.AddOrReplaceClassStyle(VString("h1"), heading.Get(), kDOC_NODE_TYPE_PARAGRAPH));
  heading->SetTextAlign(kStyleJustRight);  // the document holds a copy
  EXPECT_EQ(styles.RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString("h1"))->GetTextAlign(), kStyleJustCenter);

  // With true the default style, "Normal", is counted too and takes index 0, which puts "h1" at
  // index 1; with false only "h1" is left.
  EXPECT_EQ(body.GetClassStyleCount(kDOC_NODE_TYPE_PARAGRAPH, true), 2);
  EXPECT_EQ(body.GetClassStyleCount(kDOC_NODE_TYPE_PARAGRAPH, false), 1);
  VString name;
  body.GetClassStyleName(0, name, kDOC_NODE_TYPE_PARAGRAPH, true);
  EXPECT_EQ(name.ToUTF8(), "Normal");
  body.GetClassStyleName(1, name, kDOC_NODE_TYPE_PARAGRAPH, true);
  EXPECT_EQ(name.ToUTF8(), "h1");
  EXPECT_TRUE(body.RetainClassStyle(VString("h1"), kDOC_NODE_TYPE_ANY, false));
  // The style was stored for paragraphs, so asking for tables doesn't find it, while asking for
  // any type does.
  EXPECT_FALSE(body.RetainClassStyle(VString("h1"), kDOC_NODE_TYPE_TABLE, false));

  // Applying a class with its style drops what the paragraph sets of what the class sets.
  space.doc->GetChild(0)->SetTextAlign(kStyleJustRight);
  // The paragraph now sets two properties of its own. The class sets just the alignment, so only
  // that one is dropped when the class is applied.
  space.doc->GetChild(0)->SetTextIndent(VDimensionCSS(3, kCSSUnitPoint));
  EXPECT_TRUE(body.ApplyClass(VString("h1"), true, 0, 1, kDOC_NODE_TYPE_PARAGRAPH));
  EXPECT_EQ(Dump(*space.doc), "{h1}ab¶{h1}cd¶[t: x ]");
  EXPECT_FALSE(space.doc->GetChild(0)->IsOverriden(kDOC_PROP_TEXT_ALIGN));
  EXPECT_TRUE(space.doc->GetChild(0)->IsOverriden(kDOC_PROP_TEXT_INDENT));  // the class leaves it
  body.GetClassFromCharPos(name, 1, kDOC_NODE_TYPE_PARAGRAPH);
  EXPECT_EQ(name.ToUTF8(), "h1");

  // Renaming follows into the nodes; the default style keeps its name.
  EXPECT_TRUE(body.RenameClassStyle(VString("h1"), VString("title")));
  EXPECT_EQ(Dump(*space.doc), "{title}ab¶{title}cd¶[t: x ]");
  // No style is called "h1" any more, so there is nothing to rename.
  EXPECT_FALSE(body.RenameClassStyle(VString("h1"), VString("other")));
  EXPECT_FALSE(body.RenameClassStyle(VString("Normal"), VString("other")));

  // The range 0-4 reaches into the second paragraph, and a paragraph touched in part is reset as a
  // whole.
  EXPECT_TRUE(body.ResetClass(0, 4, kDOC_NODE_TYPE_PARAGRAPH));
  EXPECT_EQ(Dump(*space.doc), "ab¶cd¶[t: x ]");
  space.doc->GetChild(2)->SetClass(VString("grid"));
  // The type limits the reset to the table, whose class was set on the line before.
  EXPECT_TRUE(body.ResetClass(0, -1, kDOC_NODE_TYPE_TABLE));
  EXPECT_TRUE(space.doc->GetChild(2)->GetClass().IsEmpty());

  EXPECT_TRUE(body.RemoveClassStyle(VString("title"), kDOC_NODE_TYPE_PARAGRAPH));
  // Removing a name that doesn't exist also gives true, so the result doesn't tell whether a style
  // was there.
  EXPECT_TRUE(body.RemoveClassStyle(VString("missing"), kDOC_NODE_TYPE_PARAGRAPH));
  EXPECT_FALSE(styles.RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString("title")));
  body.AddOrReplaceClassStyle(VString("x"), heading.Get(), kDOC_NODE_TYPE_TABLE);
  EXPECT_TRUE(body.ClearClassStyles(true));
  EXPECT_EQ(body.GetClassStyleCount(kDOC_NODE_TYPE_TABLE, true), 0);
}

TEST(DocTextInterface, AppliesClassStylesToNodesSectionsAndIDs) {
  Space space("ab¶cd¶[t: x | y ]");
  IDocText& body = space.Body();
  auto indent = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH);
  indent->SetTextIndent(VDimensionCSS(10, kCSSUnitPoint));
  space.doc->GetChild(1)->SetTextAlign(kStyleJustRight);
  // The first flag, true, is the reset. The right alignment of the second paragraph is not in the
  // style and is therefore dropped, while the indent is set on both paragraphs that the range 0-4
  // touches.
  EXPECT_TRUE(body.ApplyClassStyle(*indent, true, false, 0, 4, kDOC_NODE_TYPE_PARAGRAPH));
  for (sLONG i : {0, 1}) EXPECT_TRUE(space.doc->GetChild(i)->IsOverriden(kDOC_PROP_TEXT_INDENT)) << i;
  EXPECT_FALSE(space.doc->GetChild(1)->IsOverriden(kDOC_PROP_TEXT_ALIGN));  // reset: what the style leaves goes

  // What the nodes of a range set comes back, mixed where they differ.
  space.doc->GetChild(0)->SetTextAlign(kStyleJustCenter);
  VRefPtr<VDocClassStyle> range = body.CreateClassStyleFromCharRange(0, 4, kDOC_NODE_TYPE_PARAGRAPH, 0);
  // One paragraph is centred and the other no longer sets an alignment, so the range has no single
  // value and reports the mixed one.
  EXPECT_EQ(range->GetProperty(kDOC_PROP_TEXT_ALIGN).GetSLONG(), kMixedInteger);
  VRefPtr<VDocClassStyle> at = body.CreateClassStyleFromCharPos(1, kDOC_NODE_TYPE_PARAGRAPH);
  EXPECT_EQ(at->GetTextAlign(), kStyleJustCenter);

  // Resetting the document's own style keeps its settings.
  space.doc->SetUserUnit(2);
  space.doc->SetTextAlign(kStyleJustRight);
  auto paper = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DOCUMENT);
  paper->SetBackgroundColor(0xFF112233);
  // The reset drops the document's alignment, which the new style doesn't set, but the user unit
  // of 2 is a setting and survives.
  EXPECT_TRUE(body.ApplyClassStyle(*paper, true, false, 0, -1, kDOC_NODE_TYPE_DOCUMENT));
  EXPECT_EQ(space.doc->GetBackgroundColor(), 0xFF112233u);
  EXPECT_FALSE(space.doc->IsOverriden(kDOC_PROP_TEXT_ALIGN));
  EXPECT_EQ(space.doc->GetUserUnit(), 2);

  // A page section's settings are its style sheet's.
  auto wide = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DIV, VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, 1));
  wide->SetPageWidth(VDimensionCSS(800, kCSSUnitPoint));
  // The style's class name says which section and kind of page it is for. The range plays no part,
  // which is why 0-0 will do.
  EXPECT_TRUE(body.ApplyClassStyle(*wide, false, false, 0, 0, kDOC_NODE_TYPE_DIV));
  EXPECT_DOUBLE_EQ(
      space.doc->GetPageSectionProperty(kDOC_PROP_PAGE_WIDTH, 1, kPAGE_SECTION_ALL).GetDimension().GetNumber(), 800);

  // By id: any node of the document; unknown ids change nothing.
  const VString cellID = space.doc->GetChild(2)->GetChild(0)->GetChild(1)->GetID();
  auto shade = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_TABLECELL);
  shade->SetBackgroundColor(0xFF00FF00);
  EXPECT_TRUE(body.ApplyClassStyleByID(*shade, cellID, false, false));
  EXPECT_EQ(space.doc->GetChild(2)->GetChild(0)->GetChild(1)->GetBackgroundColor(), 0xFF00FF00u);
  EXPECT_FALSE(body.ApplyClassStyleByID(*shade, VString("nobody"), false, false));
  VRefPtr<VDocClassStyle> cell = body.CreateClassStyle(cellID);
  ASSERT_TRUE(cell);
  // The style read back takes its element type from the node found, not from the caller, who
  // passes just an id.
  EXPECT_EQ(cell->GetElementType(), kDOC_NODE_TYPE_TABLECELL);
  EXPECT_EQ(cell->GetBackgroundColor(), 0xFF00FF00u);
  EXPECT_FALSE(body.CreateClassStyle(VString("nobody")));
}

TEST(DocTextInterface, FindsTheInnermostNodeAndTheIDsOfARange) {
  // The notation does not nest tables: the inner one goes into the outer's second cell.
  Space space("ab¶[t: x | z ]c");
  VDocNode& cell = *space.doc->GetChild(1)->GetChild(0)->GetChild(1);
  // Emptied first, so that the cell holds the inner table and nothing else. A paragraph left in it
  // would shift the positions worked out below.
  cell.RemoveAllChildren();
  testing::ParseInto("[t: y ]", cell);
  IDocText& body = space.Body();
  // "ab" 0-3, outer table from 3: cell "x" 3-5, cell with the inner table 5-8 ("y", its
  // row's mark, the cell's mark), the outer row's mark 8, "c" 9.
  VRefPtr<VDocNode> inner = body.RetainLayoutFromCharPos(5, kDOC_NODE_TYPE_TABLE);
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner.Get(), space.doc->GetChild(1)->GetChild(0)->GetChild(1)->GetChild(0));
  EXPECT_EQ(body.RetainLayoutFromCharPos(3, kDOC_NODE_TYPE_TABLE).Get(), space.doc->GetChild(1));
  EXPECT_EQ(body.RetainLayoutFromCharPos(9, kDOC_NODE_TYPE_PARAGRAPH).Get(), space.doc->GetChild(2));
  // "ab" stands in no cell, so the result is null; the search doesn't go on to the nearest cell.
  EXPECT_FALSE(body.RetainLayoutFromCharPos(0, kDOC_NODE_TYPE_TABLECELL));
  EXPECT_EQ(body.RetainLayoutFromCharPos(0, kDOC_NODE_TYPE_DOCUMENT).Get(), space.doc.Get());

  std::vector<VString> ids;
  // The range starts at 1, inside "ab" (0-3). That paragraph intersects the range but isn't inside
  // it, so the first call finds four paragraphs and the second three, beginning with "x".
  body.GetNodesIDs(ids, kDOC_NODE_TYPE_PARAGRAPH, 1, 10, kDOC_RANGE_SCOPE_INTERSECT);
  EXPECT_EQ(ids.size(), 4u);  // ab, x, y, c
  body.GetNodesIDs(ids, kDOC_NODE_TYPE_PARAGRAPH, 1, 10, kDOC_RANGE_SCOPE_INSIDE);
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids.front(), space.doc->GetChild(1)->GetChild(0)->GetChild(0)->GetChild(0)->GetID());
  body.GetNodesIDs(ids, kDOC_NODE_TYPE_TABLE, 0, -1, kDOC_RANGE_SCOPE_INTERSECT);
  EXPECT_EQ(ids.size(), 2u);
}

TEST(DocTextInterface, PicturesInTheText) {
  auto picture = MakeRef<VDocImage>();
  picture->SetID(VString("pic"));
  VTextStyle run;
  // The picture is a node held by a character run, not a child of the paragraph. The run covers
  // 1-2, the place of the U+FFFC that stands for it in the text.
  run.SetSpanRef(std::make_unique<VSpanTextRef>(VRefPtr<VDocNode>(picture.Get()), VString("p.png")));
  run.SetRange(1, 2);
  auto runs = MakeRef<VTreeTextStyle>(3);
  std::vector<VTextStyle> list;
  list.push_back(std::move(run));
  runs->BuildCascadingStylesFromSequentialStyles(list, true);
  auto doc = MakeRef<VDocText>();
  doc->AddChild(MakeRef<VDocParagraph>(VString(u"a\uFFFCb"), runs.Get()).Get());
  VDocTextLayout layout(doc.Get());
  IDocText& body = *layout.GetDocumentInterface();

  EXPECT_EQ(body.RetainLayoutFromCharPos(1, kDOC_NODE_TYPE_IMAGE).Get(), picture.Get());
  // "a" at 0 is plain text, so no picture is found there, though its neighbour is one.
  EXPECT_FALSE(body.RetainLayoutFromCharPos(0, kDOC_NODE_TYPE_IMAGE));
  std::vector<VString> ids;
  body.GetNodesIDs(ids, kDOC_NODE_TYPE_IMAGE, 0, -1, kDOC_RANGE_SCOPE_INSIDE);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(ids[0].ToUTF8(), "pic");

  // A copy of the document shares the picture; changing it by id leaves the copy's as it was.
  VRefPtr<VDocText> copy = body.CreateDocument(0, -1);
  auto wide = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_IMAGE);
  wide->SetWidth(VDimensionCSS(50, kCSSUnitPoint));
  EXPECT_TRUE(body.ApplyClassStyleByID(*wide, VString("pic"), false, false));
  // The node is fetched again and not read through `picture`: since the copy of the document must
  // keep its old width, the change may put a new node in place of the shared one.
  VRefPtr<VDocNode> changed = body.RetainLayoutFromCharPos(1, kDOC_NODE_TYPE_IMAGE);
  EXPECT_DOUBLE_EQ(changed->GetWidth().GetNumber(), 50);
  EXPECT_DOUBLE_EQ(body.CreateClassStyle(VString("pic"))->GetWidth().GetNumber(), 50);
  VDocTextLayout copyLayout(copy.Get());
  EXPECT_TRUE(
      copyLayout.GetDocumentInterface()->RetainLayoutFromCharPos(1, kDOC_NODE_TYPE_IMAGE)->GetWidth().IsEmpty());
}

TEST(DocTextInterface, BookmarksMoveWithEdits) {
  Space space("abcdef");
  IDocText& body = space.Body();
  EXPECT_TRUE(body.AddOrReplaceBookmark(VString("b"), 2, 4));
  // A bookmark needs a name, so an empty one is refused.
  EXPECT_FALSE(body.AddOrReplaceBookmark(VString(), 2, 4));
  body.SetText(T("XX"), nullptr, 0, 0, true, false, false);
  sLONG start = 0, end = 0;
  // Two characters inserted at 0 move the range from 2-4 to 4-6, and it still covers "cd".
  EXPECT_TRUE(body.GetBookmarkRange(VString("b"), start, end));
  EXPECT_EQ(start, 4);
  EXPECT_EQ(end, 6);
  std::vector<VString> names;
  body.GetBookmarkNames(names);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(body.RemoveBookmark(VString("b")));
  // Removing gives false when there is no such bookmark, unlike RemoveClassStyle, which gives true
  // for a missing name.
  EXPECT_FALSE(body.RemoveBookmark(VString("b")));
  EXPECT_FALSE(body.GetBookmarkRange(VString("b"), start, end));
}

TEST(DocTextInterface, FloatingNodes) {
  Space space("ab");
  IDocText& body = space.Body();
  auto placed = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_IMAGE, VString("photo"));
  placed->SetAnchorPage(2);
  placed->SetImgSource(VString("pic.png"));
  VString picture("pic1"), box;
  // The id goes in and comes out: a name given, "pic1", is kept, while an empty string is filled
  // with a generated id.
  EXPECT_TRUE(body.AddFixedNode(picture, kDOC_NODE_TYPE_IMAGE, placed.Get()));
  EXPECT_EQ(picture.ToUTF8(), "pic1");
  EXPECT_TRUE(body.AddFixedNode(box, kDOC_NODE_TYPE_DIV, nullptr));
  EXPECT_TRUE(VDocNode::IsGeneratedID(box));
  VString taken("pic1");
  EXPECT_FALSE(body.AddFixedNode(taken, kDOC_NODE_TYPE_IMAGE, nullptr));  // ids stay unique
  VString table;
  // A table can't float: the call gives false, and the order checked below shows that no third
  // node was added.
  EXPECT_FALSE(body.AddFixedNode(table, kDOC_NODE_TYPE_TABLE, nullptr));

  // Writes the list of floating nodes as letters, P for the picture and B for any other node,
  // which here is the box. The last letter is the one in front, so moving the picture to the front
  // turns "PB" into "BP".
  auto order = [&] {
    std::string out;
    for (const auto& node : space.doc->GetFixedNodes()) out += node->GetID() == picture ? "P" : "B";
    return out;
  };
  EXPECT_EQ(order(), "PB");
  const VDocNode& node = *space.doc->GetFixedNodes().front();
  EXPECT_EQ(node.GetAnchorPage(), 2);  // the anchor is the node's own
  // The class name given to the style becomes the class of the new node.
  EXPECT_EQ(node.GetClass().ToUTF8(), "photo");
  EXPECT_TRUE(body.MoveFixedNodeToFront(picture));
  EXPECT_EQ(order(), "BP");
  EXPECT_TRUE(body.MoveFixedNodeToBehind(picture));
  EXPECT_EQ(order(), "PB");
  EXPECT_FALSE(body.MoveFixedNodeToFront(VString("nobody")));
  EXPECT_EQ(body.CreateClassStyle(picture)->GetAnchorPage(), 2);
  // Moving a floating node restyles its anchor; a paragraph has none to take.
  auto moved = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_IMAGE);
  moved->SetAnchorPage(3);
  EXPECT_TRUE(body.ApplyClassStyleByID(*moved, picture, false, false));
  EXPECT_EQ(space.doc->GetFixedNodes().front()->GetAnchorPage(), 3);
  // The call still gives true for the paragraph, since its id was found, even though the style
  // holds nothing that a paragraph can take.
  EXPECT_TRUE(body.ApplyClassStyleByID(*moved, space.doc->GetChild(0)->GetID(), false, false));
  EXPECT_FALSE(space.doc->GetChild(0)->IsOverriden(kDOC_PROP_ANCHOR_PAGE));
  EXPECT_TRUE(body.RemoveFixedNode(picture));
  EXPECT_FALSE(body.RemoveFixedNode(picture));
  EXPECT_EQ(order(), "B");
  // A text box is a text space of its own.
  IDocText* boxText = space.layout.GetDocumentInterface(space.doc->GetFixedNodes().front().Get());
  ASSERT_TRUE(boxText);
  boxText->SetText(T("inside"), nullptr, 0, 0, true, false, false);
  EXPECT_EQ(Dump(*space.doc->GetFixedNodes().front()), "inside");
  EXPECT_EQ(space.Text(), "ab");
}

TEST(DocTextInterface, HeadersAndFootersAreTextSpacesOfTheirOwn) {
  Space space("body");
  IDocText& body = space.Body();
  EXPECT_TRUE(body.NewHeader(1, kPAGE_SECTION_FIRST));
  // There is one header for each section and kind of page, so a second request for the same pair
  // gives false. A negative section is refused, while 0 stands for the one that all sections
  // share.
  EXPECT_FALSE(body.NewHeader(1, kPAGE_SECTION_FIRST));
  EXPECT_FALSE(body.NewFooter(-1, kPAGE_SECTION_ALL));
  EXPECT_TRUE(body.NewFooter(0, kPAGE_SECTION_ALL));
  VDocNode* header = space.doc->GetHeader(1, kPAGE_SECTION_FIRST);
  ASSERT_TRUE(header);
  EXPECT_TRUE(VDocNode::IsClassPageHeader(header->GetClass()));

  IDocText* text = space.layout.GetDocumentInterface(header);
  ASSERT_TRUE(text);
  EXPECT_EQ(text, space.layout.GetDocumentInterface(header));  // one per text space
  EXPECT_FALSE(text->IsDocumentLayout());
  text->SetText(T("Title/sub"), nullptr, 0, 0, true, false, false);
  EXPECT_EQ(Dump(*header), "Title¶sub");
  text->InsertPageBreak(1, 1);  // breaks go into the body only
  EXPECT_EQ(Dump(*header), "Title¶sub");
  // Positions in this interface count from the start of the header's own text, and the innermost
  // DIV around position 0 is the header itself.
  EXPECT_EQ(text->RetainLayoutFromCharPos(0, kDOC_NODE_TYPE_DIV).Get(), header);
  EXPECT_EQ(space.Text(), "body");
  // What belongs to the document is the document's, from any of its text spaces.
  EXPECT_TRUE(text->AddOrReplaceBookmark(VString("b"), 0, 2));
  EXPECT_TRUE(body.HasBookmark(VString("b")));

  auto foreign = MakeRef<VDocDIV>();
  // A DIV that was never put into the document has no text space here, so the result is null.
  EXPECT_FALSE(space.layout.GetDocumentInterface(foreign.Get()));

  EXPECT_TRUE(body.DeleteHeader(1, kPAGE_SECTION_FIRST));
  EXPECT_FALSE(body.DeleteHeader(1, kPAGE_SECTION_FIRST));
  EXPECT_FALSE(space.doc->GetHeader(1, kPAGE_SECTION_FIRST));
  // Removing a footer's style sheet removes the footer.
  const VString footerClass = space.doc->GetFooter(0, kPAGE_SECTION_ALL)->GetClass();
  // Asked for with true so that the footer's class has a style sheet, which the next line then
  // removes.
  body.RetainClassStyle(footerClass, kDOC_NODE_TYPE_DIV, true);
  EXPECT_TRUE(body.RemoveClassStyle(footerClass, kDOC_NODE_TYPE_DIV));
  EXPECT_FALSE(space.doc->GetFooter(0, kPAGE_SECTION_ALL));
  // The footer went with its style sheet, so there is none left to delete.
  EXPECT_TRUE(body.DeleteFooter(0, kPAGE_SECTION_ALL) == false);
}

// A host that knows two expressions.
class FakeHost : public ISpanTextRefDelegate {
 public:
  // The answers to the two expressions. They differ in length, "42" and "7", so that a test can
  // tell a value shown by one character from the value in full.
  std::map<std::u16string, std::u16string> values{{u"x", u"42"}, {u"$qv_pageNumber", u"7"}};
  void NormalizeExpression(VString&, void*, bool, bool) override {}
  bool EvaluateExpression(VSpanTextRef*, const VString& expression, VString& outResult, const VString&, void*,
                          VCacheOstrelVariables*, VObject**) override {
    auto found = values.find(expression.u16());
    // An expression that isn't in the map gives false and leaves `outResult` as it was.
    if (found == values.end()) return false;
    outResult = VString(found->second);
    return true;
  }
  bool FollowLink(bool, const VString&, void*, VCacheOstrelVariables*) override { return false; }
  bool TokenizedCodeToText(const void*, VSize, VString&) override { return false; }
  bool GetWordField(VString&, void*) override { return false; }
  bool ConvertLegacyText(const char*, VSize, VString&) override { return false; }
};

class DocTextReferences : public ::testing::Test {
 protected:
  void SetUp() override { SetSpanTextRefDelegate(&host); }
  // The delegate is set for the program as a whole, and `host` dies with the fixture. Without this
  // reset later tests would call into an object that is gone.
  void TearDown() override { SetSpanTextRefDelegate(nullptr); }
  // Only an address that isn't null, made from an int. It must not be read as a context; FakeHost
  // gets it and never looks at it.
  VDBLanguageContext* Context() { return reinterpret_cast<VDBLanguageContext*>(&contextStandIn); }
  FakeHost host;
  int contextStandIn = 0;
};

TEST_F(DocTextReferences, ReferencesAreOneCharacterAndFreezeToTheirValues) {
  auto doc = MakeRef<VDocText>();
  auto styled = testing::Parse("[b:ab]cd");
  doc->AddChild(MakeRef<VDocParagraph>(styled.text, styled.runs.Get()).Get());
  VDocTextLayout layout(doc.Get());
  IDocText& body = *layout.GetDocumentInterface();
  EXPECT_FALSE(body.HasSpanRefs());
  body.AddOrReplaceBookmark(VString("after"), 3, 4);

  // The interface takes over the reference made with `new`, so it isn't deleted here. An empty
  // range, 2-2, inserts without replacing anything. Afterwards the second reference goes in at 4,
  // because "c" and "d" have moved up by one.
  body.ReplaceAndOwnSpanRef(new VSpanTextRef(kSpanTextRefExpression, VString("x"), VString("?")), 2, 2, 0);
  body.ReplaceAndOwnSpanRef(new VSpanTextRef(kSpanTextRefExpression, VString("$qv_pageNumber"), VString("#")), 4, 4, 0);
  EXPECT_EQ(body.GetTextLength(), 6);
  EXPECT_TRUE(body.HasSpanRefs());
  EXPECT_TRUE(body.HasPagingExpressions(0, -1));
  // The page number stands at 4. The range 0-3 holds just the reference to "x", which doesn't
  // depend on pages.
  EXPECT_FALSE(body.HasPagingExpressions(0, 3));
  auto* paragraph = static_cast<VDocParagraph*>(doc->GetChild(0));
  // The reference takes the formatting of the character before it.
  EXPECT_EQ(testing::Dump(paragraph->GetText(), *paragraph->GetStyles()), "[b:ab][b*:?]c[*:#]d");

  body.EvalExpressions(Context(), 0, -1, nullptr);
  EXPECT_EQ(paragraph->GetText().ToUTF8(), "ab4c7d");  // each stands in by its value's first character
  body.SetShowRefs(kSpanRefShowSource);
  EXPECT_EQ(body.GetShowRefs(), kSpanRefShowSource);
  // The text now shows the first character of each source, "x" and "$", in place of "4" and "7".
  // The length stays the same.
  EXPECT_EQ(paragraph->GetText().ToUTF8(), "abxc$d");

  // The range 0-3 takes in the first reference only. It becomes the ordinary text "42", its value
  // in full, even though sources are being shown, and keeps its bold; the page number is still a
  // reference.
  body.FreezeExpressions(Context(), 0, 3);
  EXPECT_EQ(testing::Dump(paragraph->GetText(), *paragraph->GetStyles()), "[b:ab42]c[*:$]d");
  sLONG start = 0, end = 0;
  body.GetBookmarkRange(VString("after"), start, end);
  // The start was 3. The first reference moved it to 4, the second went in right there and left
  // it, and "42" in place of one character makes it 5.
  EXPECT_EQ(start, 5);  // moved by the value's extra character
  EXPECT_FALSE(body.UpdateSpanRefs());
}

TEST(DocTextInterface, LinksToHostMethods) {
  VString url;
  EXPECT_TRUE(IDocText::MethodOstrelToURL(VString("open doc"), url, VJSONValue(12.0)));
  EXPECT_TRUE(IDocText::IsURLScriptMethodOstrel(url));
  EXPECT_EQ(url.ToUTF8().find(' '), std::string::npos);
  // The parameter has to be a whole number that isn't negative, and really a number: the string
  // "3" is refused as well. `url` still held the link made above, so finding it empty shows that a
  // refusal clears it.
  for (const VJSONValue& bad : {VJSONValue(-1.0), VJSONValue(1.5), VJSONValue(VString("3"))}) {
    EXPECT_FALSE(IDocText::MethodOstrelToURL(VString("m"), url, bad));
    EXPECT_TRUE(url.IsEmpty());
  }
  EXPECT_FALSE(IDocText::MethodOstrelToURL(VString(), url, VJSONValue(1.0)));
  EXPECT_FALSE(IDocText::IsURLScriptMethodOstrel(VString("https://example.org/a")));
}

TEST(DocTextInterface, EditsNeverLayOutAndTheNextLayoutEqualsAFreshOne) {
  Space space("{h1}one¶two¶[t: a | b ]three¶four");
  IDocText& body = space.Body();
  using Edit = std::function<void(IDocText&)>;
  // The edits run in this order on one document, each on what the one before left. The edit that
  // types in the header needs the header made just before it.
  const Edit edits[] = {
      [](IDocText& t) { t.SetText(T("new/lines/"), nullptr, 2, 2, true, false, false); },
      [](IDocText& t) { t.InsertPageBreak(6, 6); },
      [](IDocText& t) { t.DeleteContent(0, 3, false); },
      [](IDocText& t) {
        VTextStyle big;
        big.SetFontSize(30);
        big.SetRange(0, 5);
        t.ApplyStyle(big, false);
      },
      [](IDocText& t) { t.InsertSectionBreak(4, 4); },
      [](IDocText& t) { t.NewHeader(0, kPAGE_SECTION_ALL); },
      [&space](IDocText&) {
        // This edit goes through the header's own interface, not the body's, so it shows that a
        // change in another text space makes the layout stale too.
        IDocText* header = space.layout.GetDocumentInterface(space.doc->GetHeader(0, kPAGE_SECTION_ALL));
        header->SetText(T("a taller/header/"), nullptr, 0, 0, true, false, false);
      },
      [](IDocText& t) {
        auto narrow = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DIV, VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, 0));
        narrow->SetPageWidth(VDimensionCSS(300, kCSSUnitPoint));
        t.ApplyClassStyle(*narrow, false, false, 0, 0, kDOC_NODE_TYPE_DIV);
      },
      [](IDocText& t) { t.MergeParagraphs(0, -1); },
  };
  for (const Edit& edit : edits) {
    // Brings the layout up to date, so that the counts taken next belong to the state just before
    // the edit.
    space.layout.Layout();
    const sLONG pages = space.layout.GetPageCount();
    const sLONG paginated = space.layout.GetLastPaginatedCount();
    edit(body);
    // Nothing is laid out yet: no page is made (a layout may forget its pages when all went
    // stale).
    EXPECT_TRUE(space.layout.GetPageCount() == pages || space.layout.GetPageCount() == 0);
    // This count changes when pages are filled. Finding it unchanged shows that the edit didn't
    // run a layout by itself.
    EXPECT_EQ(space.layout.GetLastPaginatedCount(), paginated);
    space.layout.Layout();
    // A new layout of the same nodes has nothing kept from earlier passes, so a difference in the
    // dumps means that the edited layout held on to something stale.
    VDocTextLayout fresh(space.doc.Get());
    fresh.Layout();
    EXPECT_EQ(space.layout.Dump(), fresh.Dump());
  }
}

TEST(DocTextInterface, AfterSeededRandomEditsTheLayoutEqualsAFreshOne) {
  std::string notation;
  // Forty paragraphs make the document long enough for the layout to have something to keep from
  // one step to the next. The table and the closing paragraph come after them.
  for (int i = 0; i < 40; ++i) notation += "Some words that fill a line or two of text here¶";
  Space space(notation + "[t: a | b ; c | d ]end");
  IDocText& body = space.Body();
  auto heading = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH);
  heading->SetFontSize(VDimensionCSS(24, kCSSUnitPoint));
  body.AddOrReplaceClassStyle(VString("h1"), heading.Get(), kDOC_NODE_TYPE_PARAGRAPH);
  body.NewHeader(0, kPAGE_SECTION_ALL);
  std::mt19937 random(4);  // this seed deletes from a paragraph into a table
  // Gives a number from 0 to count - 1. `count` must be above 0, since it is the divisor; hence
  // the + 1 where the length of the text, which may be 0, is passed.
  auto pick = [&random](sLONG count) { return static_cast<sLONG>(random() % static_cast<unsigned>(count)); };
  using Edit = std::function<void(sLONG, sLONG)>;
  const Edit edits[] = {
      [&](sLONG s, sLONG e) {
        body.SetText(T(pick(2) ? "x" : "more words/and more"), nullptr, s, e, pick(2), false, false);
      },
      [&](sLONG s, sLONG e) { body.DeleteContent(s, e, false); },
      [&](sLONG s, sLONG e) { body.MergeParagraphs(s, e); },
      [&](sLONG s, sLONG e) { body.UnMergeParagraphs(s, e); },
      [&](sLONG s, sLONG e) { body.InsertPageBreak(s, e); },
      [&](sLONG s, sLONG) { body.InsertSectionBreak(s, s); },
      [&](sLONG s, sLONG) { body.InsertColumnBreak(s, s); },
      [&](sLONG s, sLONG e) {
        VTextStyle big;
        big.SetFontSize(20);
        big.SetRange(s, e);
        body.ApplyStyle(big, false);
      },
      [&](sLONG s, sLONG e) {
        auto indent = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH);
        indent->SetMargin(sRectDimensionCSS::All(VDimensionCSS(pick(30), kCSSUnitPoint)));
        body.ApplyClassStyle(*indent, false, false, s, e, kDOC_NODE_TYPE_PARAGRAPH);
      },
      [&](sLONG s, sLONG e) {
        body.ApplyClass(VString(pick(2) ? "h1" : "Normal"), true, s, e, kDOC_NODE_TYPE_PARAGRAPH);
      },
      [&](sLONG, sLONG) {
        // The size goes from 10 to 39. The style has to be handed over again afterwards, because
        // the document holds a copy and wouldn't see the change to `heading`.
        heading->SetFontSize(VDimensionCSS(10 + pick(30), kCSSUnitPoint));
        body.AddOrReplaceClassStyle(VString("h1"), heading.Get(), kDOC_NODE_TYPE_PARAGRAPH);
      },
      [&](sLONG s, sLONG e) { body.ResetParagraphStyle(false, s, e); },
      [&](sLONG s, sLONG e) { body.ReplaceDocument(Doc("in¶[t: x ]").Get(), s, e, 0); },
      [&](sLONG, sLONG) {
        // The header was made before the loop, so it is there whichever edit comes first. Each
        // time this one runs it adds another paragraph on top and the header grows.
        IDocText* header = space.layout.GetDocumentInterface(space.doc->GetHeader(0, kPAGE_SECTION_ALL));
        header->SetText(T("head/"), nullptr, 0, 0, true, false, false);
      },
  };
  for (int step = 0; step < 60; ++step) {
    const sLONG start = pick(body.GetTextLength() + 1);
    // The range is at most 59 characters long, cut off at the end of the text. It may be empty, so
    // the edits are also tried as plain insertions.
    const sLONG end = std::min(body.GetTextLength(), start + pick(60));
    const size_t which = static_cast<size_t>(pick(static_cast<sLONG>(std::size(edits))));
    edits[which](start, end);
    // Checked before the layout runs, so that a broken tree is reported as such and not as a
    // difference between layouts.
    ExpectInvariants(*space.doc);
    space.layout.Layout();
    VDocTextLayout fresh(space.doc.Get());
    fresh.Layout();
    // Stops at the first difference, since later steps would only build on it. The message gives
    // the step and the index of the edit in `edits`.
    ASSERT_EQ(space.layout.Dump(), fresh.Dump()) << "step " << step << ", edit " << which;
  }
}

TEST(DocTextInterface, TheLayoutsHeadersSettingsAndUserAttributes) {
  Space space("body");
  VDocTextLayout& layout = space.layout;
  EXPECT_TRUE(layout.NewHeader(1, kPAGE_SECTION_ALL));
  EXPECT_FALSE(layout.NewHeader(1, kPAGE_SECTION_ALL));
  EXPECT_TRUE(layout.NewFooter(0, kPAGE_SECTION_ALL));
  // A section's pages show its own header for their kind, its header for all pages, or the
  // one every section shares.
  ePageSection kind = kPAGE_SECTION_RIGHT;
  // `kind` goes in as the page asked for and comes out as the kind found: section 1 has no header
  // for right pages, so its header for all pages is returned and `kind` changes to match.
  VRefPtr<VDocNode> header = layout.RetainHeaderLayout(1, kind);
  ASSERT_TRUE(header);
  EXPECT_EQ(header.Get(), space.doc->GetHeader(1, kPAGE_SECTION_ALL));
  EXPECT_EQ(kind, kPAGE_SECTION_ALL);
  kind = kPAGE_SECTION_FIRST;
  // Only section 1 has a header, and none is shared by all sections, so section 2 gets null.
  EXPECT_FALSE(layout.RetainHeaderLayout(2, kind));
  kind = kPAGE_SECTION_LEFT;
  // Section 3 has no footer of its own and falls back to the one made for section 0.
  EXPECT_EQ(layout.RetainFooterLayout(3, kind).Get(), space.doc->GetFooter(0, kPAGE_SECTION_ALL));
  layout.GetDocumentInterface(header.Get())->ReplaceDocument(Doc("x¶y").Get(), 0, -1, 0);
  EXPECT_EQ(Dump(*header), "x¶y");
  EXPECT_TRUE(layout.DeleteFooter(0, kPAGE_SECTION_ALL));
  EXPECT_FALSE(layout.DeleteFooter(0, kPAGE_SECTION_ALL));

  space.doc->SetUserUnit(1);
  // The clone is changed freely. Nothing reaches the document until the settings are handed back,
  // and then both the document and the body's interface report 2.
  VRefPtr<VDocClassStyle> settings = layout.GetDocSettings()->CloneStyle();
  EXPECT_EQ(settings->GetUserUnit(), 1);
  settings->SetUserUnit(2);
  EXPECT_EQ(space.doc->GetUserUnit(), 1);  // a copy
  layout.SetAndRetainDocSettings(settings.Get());
  EXPECT_EQ(space.doc->GetUserUnit(), 2);
  EXPECT_EQ(space.Body().GetUserUnit(), 2);

  EXPECT_FALSE(layout.RetainUserAttributes());
  auto attributes = MakeRef<VJSONObject>();
  layout.SetAndRetainUserAttributes(attributes.Get());
  // The layout keeps the very object it was given, not a copy. Passing null lets go of it.
  EXPECT_EQ(layout.RetainUserAttributes().Get(), attributes.Get());
  layout.SetAndRetainUserAttributes(nullptr);
  EXPECT_FALSE(layout.RetainUserAttributes());
}

}  // namespace
}  // namespace nubo
