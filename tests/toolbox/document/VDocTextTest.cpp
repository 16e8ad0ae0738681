#include "toolbox/document/VDocText.h"

#include <gtest/gtest.h>

#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/document/VDocParagraph.h"

namespace nubo {
namespace {

VRefPtr<VDocText> Document(const char* text) {
  auto document = MakeRef<VDocText>();
  document->AddChild(MakeRef<VDocParagraph>(VString(text)).Get());
  return document;
}

TEST(VDocText, BookmarksMoveWithEdits) {
  struct Case {
    sLONG start, end, inserted;  // an edit replacing [start, end) by `inserted` characters
    sLONG markStart, markEnd;    // where the bookmark [4, 8) ends up
  } cases[] = {
      {0, 0, 2, 6, 10},  // insertion before
      {8, 8, 3, 4, 8},   // insertion just after
      {4, 4, 1, 4, 9},   // insertion at the start stays outside
      {5, 7, 0, 4, 6},   // deletion inside
      {2, 6, 0, 2, 4},   // deletion over the start
      {0, 10, 1, 0, 1},  // everything replaced: the mark spans the new text
      {6, 10, 2, 4, 8},  // replacement over the end keeps the end at the new text
  };
  for (const Case& c : cases) {
    auto document = Document("0123456789");
    document->AddOrReplaceBookmark("mark", 4, 8);
    document->AdjustBookmarks(c.start, c.end, c.inserted);
    const VDocBookmark* mark = document->FindBookmark("mark");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->start, c.markStart) << c.start << "-" << c.end << "+" << c.inserted;
    EXPECT_EQ(mark->end, c.markEnd) << c.start << "-" << c.end << "+" << c.inserted;
  }
}

TEST(VDocText, BookmarksAreClampedAndKeptInOrder) {
  auto document = Document("abc");
  document->AddOrReplaceBookmark("b", 2, 99);
  document->AddOrReplaceBookmark("a", -5, 1);
  document->AddOrReplaceBookmark("b", 1, 2);  // replaces, keeps its place
  ASSERT_EQ(document->GetBookmarkList().size(), 2u);
  EXPECT_EQ(document->GetBookmarkList()[0], (VDocBookmark{"b", 1, 2}));
  EXPECT_EQ(document->GetBookmarkList()[1], (VDocBookmark{"a", 0, 1}));
  EXPECT_TRUE(document->RemoveBookmark("b"));
  EXPECT_FALSE(document->RemoveBookmark("b"));

  // Many at once, as one at a time: a known name keeps its place, the last position wins.
  document->AddOrReplaceBookmarks({{"c", 2, 3}, {"a", 1, 99}, {"c", 0, 1}, {"d", 3, 3}});
  const std::vector<VDocBookmark> expected = {{"a", 1, 3}, {"c", 0, 1}, {"d", 3, 3}};
  EXPECT_EQ(document->GetBookmarkList(), expected);
  document->SetBookmarkList({{"e", 0, 1}, {"e", 1, 2}});
  EXPECT_EQ(document->GetBookmarkList(), (std::vector<VDocBookmark>{{"e", 1, 2}}));
}

TEST(VDocText, ACopyCarriesHeadersFootersFloatingNodesAndBookmarks) {
  auto document = Document("body");
  auto header = MakeRef<VDocNode>(kDOC_NODE_TYPE_DIV);
  header->AddChild(MakeRef<VDocParagraph>(VString("head")).Get());
  document->SetHeaderFooter(eHeaderFooter::kHeader, 1, kPAGE_SECTION_FIRST, header.Get());
  auto box = MakeRef<VDocNode>(kDOC_NODE_TYPE_DIV);
  document->RegisterFixedNode(box.Get());
  document->RegisterFixedNode(box.Get());  // once only
  document->AddOrReplaceBookmark("all", 0, 4);

  auto copy = VRefPtr<VDocText>(static_cast<VDocText*>(document->Clone().Get()));
  VDocNode* copiedHeader = copy->GetHeader(1, kPAGE_SECTION_FIRST);
  ASSERT_NE(copiedHeader, nullptr);
  EXPECT_NE(copiedHeader, header.Get());
  EXPECT_EQ(copiedHeader->GetID(), header->GetID());
  EXPECT_EQ(copiedHeader->GetTextLength(), 4);
  EXPECT_EQ(copy->GetFooter(1, kPAGE_SECTION_FIRST), nullptr);
  ASSERT_EQ(copy->GetFixedNodes().size(), 1u);
  EXPECT_EQ(copy->GetFixedNodes()[0]->GetID(), box->GetID());
  EXPECT_EQ(copy->GetBookmarkList(), document->GetBookmarkList());

  // Ids are found wherever the node lives.
  EXPECT_EQ(copy->RetainNode(copiedHeader->GetChild(0)->GetID()).Get(), copiedHeader->GetChild(0));
  EXPECT_EQ(copy->RetainNode(box->GetID()).Get(), copy->GetFixedNodes()[0].Get());
  EXPECT_FALSE(copy->RetainNode("nothing"));
  copy->ClearFixedNodesBut("other");
  EXPECT_TRUE(copy->GetFixedNodes().empty());
  EXPECT_EQ(document->GetFixedNodes().size(), 1u);
}

TEST(VDocText, HeadersFootersAndFloatingNodesReachTheDocumentsStyles) {
  auto document = Document("body");
  auto big = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH, VString("big"));
  big->SetFontSize(VDimensionCSS(20, kCSSUnitPoint));
  document->GetClassStyleManager()->AddOrReplaceClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString("big"), big.Get());
  document->SetUserUnit(3);   // a document setting
  document->SetTextAlign(2);  // inherited by every paragraph
  auto container = [](const char* text, const char* className) {
    auto node = MakeRef<VDocNode>(kDOC_NODE_TYPE_DIV);
    auto paragraph = MakeRef<VDocParagraph>(VString(text));
    paragraph->SetClass(VString(className));
    node->AddChild(paragraph.Get());
    return node;
  };
  auto header = container("head", "big"), footer = container("foot", "big"), box = container("box", "big");
  document->SetHeaderFooter(eHeaderFooter::kHeader, 1, kPAGE_SECTION_ALL, header.Get());
  document->SetHeaderFooter(eHeaderFooter::kFooter, 0, kPAGE_SECTION_FIRST, footer.Get());
  document->RegisterFixedNode(box.Get());

  const VDimensionCSS styled(20, kCSSUnitPoint);
  auto expectStyled = [&](const VDocNode& root, const VDocText* owner, const char* what) {
    const VDocNode& paragraph = *root.GetChild(0);
    EXPECT_EQ(paragraph.GetDocumentNode(), owner) << what;
    EXPECT_EQ(paragraph.GetFontSize(), styled) << what;
    EXPECT_EQ(paragraph.GetUserUnit(), 3) << what;
    EXPECT_EQ(paragraph.GetTextAlign(), 2) << what;
    EXPECT_TRUE(paragraph.IsOverriden(kDOC_PROP_TEXT_ALIGN, true)) << what;
  };
  expectStyled(*header, document.Get(), "header");
  expectStyled(*footer, document.Get(), "footer");
  expectStyled(*box, document.Get(), "floating node");

  // A copy's containers belong to the copy.
  auto copy = VRefPtr<VDocText>(static_cast<VDocText*>(document->Clone().Get()));
  expectStyled(*copy->GetHeader(1, kPAGE_SECTION_ALL), copy.Get(), "copied header");
  expectStyled(*copy->GetFixedNodes()[0], copy.Get(), "copied floating node");

  // Removed or replaced containers forget the document; one still held elsewhere keeps it.
  auto forgotten = [&](const VDocNode& root) {
    return !root.GetOwnerDocument() && root.GetChild(0)->GetFontSize() != styled;
  };
  document->SetHeaderFooter(eHeaderFooter::kFooter, 1, kPAGE_SECTION_LEFT, header.Get());
  document->SetHeaderFooter(eHeaderFooter::kHeader, 1, kPAGE_SECTION_ALL, nullptr);
  EXPECT_EQ(header->GetOwnerDocument(), document.Get()) << "still the footer of left pages";
  document->SetHeaderFooter(eHeaderFooter::kFooter, 1, kPAGE_SECTION_LEFT, footer.Get());
  EXPECT_TRUE(forgotten(*header));
  document->UnregisterFixedNode(box.Get());
  EXPECT_TRUE(forgotten(*box));
  document->RegisterFixedNode(box.Get());
  document->ClearFixedNodes();
  EXPECT_TRUE(forgotten(*box));
  document = nullptr;
  EXPECT_TRUE(forgotten(*footer)) << "the document died";
  expectStyled(*copy->GetHeader(1, kPAGE_SECTION_ALL), copy.Get(), "the copy lives on");
}

TEST(VDocText, PageSettingsCascadeFromSectionClasses) {
  auto document = Document("x");
  VDocClassStyleManager* styles = document->GetClassStyleManager();
  auto section = [&](const char* name) { return styles->RetainClassStyle(kDOC_NODE_TYPE_DIV, name, true); };
  const VDimensionCSS a5(14.8, kCSSUnitCentimeter), letter(8.5, kCSSUnitInch), wide(30, kCSSUnitCentimeter);
  EXPECT_EQ(document->GetPageSectionProperty(kDOC_PROP_PAGE_WIDTH, 1, kPAGE_SECTION_ALL).GetDimension(),
            VDimensionCSS(21, kCSSUnitCentimeter));  // A4 by default
  document->SetPageWidth(letter);
  section("section0")->SetPageWidth(a5);
  section("section2")->SetPageWidth(wide);
  section("section2-first")->SetPageFirstNumber(5);
  EXPECT_EQ(document->GetPageSectionProperty(kDOC_PROP_PAGE_WIDTH, 1, kPAGE_SECTION_ALL).GetDimension(), a5);
  EXPECT_EQ(document->GetPageSectionProperty(kDOC_PROP_PAGE_WIDTH, 2, kPAGE_SECTION_FIRST).GetDimension(), wide);
  EXPECT_EQ(document->GetPageSectionProperty(kDOC_PROP_PAGE_FIRST_NUMBER, 2, kPAGE_SECTION_FIRST).GetSLONG(), 5);
  EXPECT_EQ(document->GetPageSectionProperty(kDOC_PROP_PAGE_FIRST_NUMBER, 2, kPAGE_SECTION_LEFT).GetSLONG(), 1);
  styles->RemoveClassStyle(kDOC_NODE_TYPE_DIV, "section0");
  EXPECT_EQ(document->GetPageSectionProperty(kDOC_PROP_PAGE_WIDTH, 1, kPAGE_SECTION_ALL).GetDimension(), letter);
}

}  // namespace
}  // namespace nubo
