#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "../core/TempFolder.h"
#include "LayoutTestSupport.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/document/ISpanTextRefDelegate.h"
#include "toolbox/document/VDocCacheOstrelExp.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/editing/VDocEditor.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {
namespace {

using testing::MakeExpressionParagraph;
using testing::MakeParagraph;

VRefPtr<VDocText> MakeDocument(std::initializer_list<const char*> paragraphs) {
  auto doc = VRefPtr<VDocText>::Adopt(new VDocText());
  for (const char* text : paragraphs) doc->AddChild(MakeParagraph(text).Get());
  return doc;
}

VDimensionCSS Pt(double value) { return VDimensionCSS(value, kCSSUnitPoint); }

// How a container lays out its first child `width` points wide.
VBlockLayoutOptions FirstChildOptions(GReal width) {
  VBlockLayoutOptions options;
  options.width = width;
  options.dropTopMargin = true;
  return options;
}

std::string FirstLines(const std::string& text, size_t count) {
  size_t end = 0;
  for (size_t i = 0; i < count && end != std::string::npos; ++i) end = text.find('\n', end + 1);
  return text.substr(0, end);
}

TEST(DocTextLayout, BoxModelAddsMarginsAndDropsTheFirstTopMargin) {
  auto doc = MakeDocument({"One", "Two"});
  for (sLONG i = 0; i < 2; ++i) {
    doc->GetChild(i)->SetMargin(sRectDimensionCSS{Pt(0), Pt(10), Pt(0), Pt(6)});
  }
  doc->GetChild(1)->SetBorderStyle(sRectCSS::All(kBorderStyleSolid));
  doc->GetChild(1)->SetPadding(sRectDimensionCSS::All(Pt(3)));
  VDocTextLayout layout(doc.Get());
  layout.Layout();
  const std::string dump = layout.Dump();
  // A4 with 2.5 cm margins; the first paragraph has no top margin, and the second's 10 pt add
  // to the first's 6 pt instead of collapsing into them.
  EXPECT_EQ(FirstLines(dump, 3),
            "page 1 (595.3x841.9) section 1 first body [70.9,70.9 453.5x700.2]\n"
            "  paragraph \"One\" [0.0,19.8) at 70.9,70.9 lines 0-0\n"
            "  paragraph \"Two\" [0.0,39.8) at 70.9,90.7 lines 0-0")
      << dump;
}

TEST(DocTextLayout, TableColumnsAndCollapsedBorders) {
  auto doc = VRefPtr<VDocText>::Adopt(new VDocText());
  auto table = VRefPtr<VDocTable>::Adopt(new VDocTable());
  for (int r = 0; r < 2; ++r) {
    auto row = VRefPtr<VDocTableRow>::Adopt(new VDocTableRow());
    for (int c = 0; c < (r == 0 ? 2 : 1); ++c) {  // the second row is short
      auto cell = VRefPtr<VDocTableCell>::Adopt(new VDocTableCell());
      cell->AddChild(MakeParagraph("cell").Get());
      cell->SetBorderStyle(sRectCSS::All(kBorderStyleSolid));
      cell->SetBorderWidth(sRectDimensionCSS::All(Pt(c == 0 ? 1 : 4)));
      cell->SetPadding(sRectDimensionCSS::All(Pt(2)));
      if (c == 0) cell->SetWidth(Pt(100));
      row->AddChild(cell.Get());
    }
    table->AddChild(row.Get());
  }
  doc->AddChild(table.Get());
  VDocTableLayout tableLayout(*table);
  tableLayout.Layout(FirstChildOptions(400));
  std::string dump;
  tableLayout.Dump(dump, 0);
  // Column 0: 100 pt plus 4 pt of padding; column 1 takes the rest. The edge both cells of
  // the first row share is the wider one's 4 pt.
  EXPECT_NE(dump.find("columns 104.0 296.0"), std::string::npos) << dump;
  EXPECT_NE(dump.find("cell 0 [0.0,2.0 104.0x"), std::string::npos) << dump;
  EXPECT_NE(dump.find("border 1.0,1.0,4.0,1.0"), std::string::npos) << dump;
  EXPECT_NE(dump.find("row 1"), std::string::npos) << dump;
}

TEST(DocTextLayout, PageBreaksSectionsAndWidows) {
  auto doc = MakeDocument({"First", "Second", "Third"});
  doc->GetChild(0)->SetPageBreakAfter(1);
  doc->GetChild(1)->SetSectionBreakAfter(1);
  VDocTextLayout layout(doc.Get());
  layout.Layout();
  EXPECT_EQ(layout.GetPageCount(), 3);
  EXPECT_EQ(layout.GetPageOfPosition(0), 0);
  EXPECT_EQ(layout.GetPageOfPosition(7), 1);
  EXPECT_EQ(layout.GetPage(2).section, 2);
  EXPECT_EQ(layout.GetPage(2).kind, kPAGE_SECTION_FIRST);
  EXPECT_EQ(layout.GetPage(1).kind, kPAGE_SECTION_LEFT);
}

TEST(DocTextLayout, WidowControlMovesTwoLines) {
  // Lines of 13.8 pt; the body holds 50 of them. 49 lines and a paragraph of 3 lines: the
  // break after its first line would leave an orphan, so the whole paragraph moves on.
  auto doc = VRefPtr<VDocText>::Adopt(new VDocText());
  for (int i = 0; i < 49; ++i) doc->AddChild(MakeParagraph("line").Get());
  doc->AddChild(MakeParagraph("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp "
                              "qqqq rrrr ssss tttt uuuu vvvv wwww xxxx yyyy zzzz aaaa bbbb cccc dddd eeee ffff "
                              "gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp qqqq rrrr ssss tttt uuuu vvvv")
                    .Get());
  VDocTextLayout layout(doc.Get());
  layout.Layout();
  ASSERT_EQ(layout.GetPageCount(), 2) << layout.Dump();
  EXPECT_NE(layout.Dump().find("page 2"), std::string::npos);
  const std::string dump = layout.Dump();
  EXPECT_NE(dump.substr(dump.find("page 2")).find("lines 0-"), std::string::npos) << dump;
  doc->GetChild(49)->SetWidowsAndOrphans(0);
  layout.InvalidateParagraph(doc->GetChild(49));
  layout.Layout();
  EXPECT_NE(layout.Dump().find("lines 0-0\npage 2"), std::string::npos) << layout.Dump();
}

// Space above a paragraph that a page or column begins with because the one before ran out of
// room stays on the page before; at the start of the document, after a break and in a new
// section it shows.
TEST(DocTextLayout, SpaceAboveIsLeftOutWhereTheBodyOverflowsOntoANewPage) {
  // Lines of 13.8 pt and 20 pt above each: 20 paragraphs of 33.8 pt and the first one's line
  // fill 656 pt of the body's 700.2; the 22nd goes to page 2.
  auto doc = VRefPtr<VDocText>::Adopt(new VDocText());
  for (int i = 0; i < 24; ++i) {
    doc->AddChild(MakeParagraph("line").Get());
    doc->GetChild(i)->SetMargin(sRectDimensionCSS{Pt(0), Pt(20), Pt(0), Pt(0)});
  }
  struct Case {
    const char* what;
    std::function<void(VDocText&)> change;
    const char* secondPageStart;
  };
  const Case cases[] = {
      {"overflow", [](VDocText&) {}, "  paragraph \"line\" [20.0,33.8) at 70.9,70.9 lines 0-0"},
      {"page break", [](VDocText& d) { d.GetChild(20)->SetPageBreakAfter(1); },
       "  paragraph \"line\" [0.0,33.8) at 70.9,70.9 lines 0-0"},
      {"section break", [](VDocText& d) { d.GetChild(20)->SetSectionBreakAfter(1); },
       "  paragraph \"line\" [0.0,33.8) at 70.9,70.9 lines 0-0"},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 24; ++i) {
      doc->GetChild(i)->SetPageBreakAfter(0);
      doc->GetChild(i)->SetSectionBreakAfter(0);
    }
    c.change(*doc);
    VDocTextLayout layout(doc.Get());
    layout.Layout();
    const std::string dump = layout.Dump();
    const size_t second = dump.find("page 2 ");
    ASSERT_NE(second, std::string::npos) << c.what << "\n" << dump;
    const size_t line = dump.find('\n', second) + 1;
    EXPECT_EQ(dump.substr(line, dump.find('\n', line) - line), c.secondPageStart) << c.what << "\n" << dump;
  }
}

TEST(DocTextLayout, HeadersSitAboveTheBodyAndPushItWhenTall) {
  auto doc = MakeDocument({"Body"});
  auto header = VRefPtr<VDocDIV>::Adopt(new VDocDIV());
  header->AddChild(MakeParagraph("Header").Get());
  header->SetMinHeight(Pt(100));
  doc->SetHeaderFooter(eHeaderFooter::kHeader, 0, kPAGE_SECTION_ALL, header.Get());
  VDocTextLayout layout(doc.Get());
  layout.Layout();
  EXPECT_EQ(FirstLines(layout.Dump(), 2),
            "page 1 (595.3x841.9) section 1 first body [70.9,100.0 453.5x671.0]\n  header at 70.9,0.0");
  // A header taller than the page leaves the body room for its text (36 pt above the bottom
  // margin), rather than a sliver of it on each of dozens of pages.
  header->SetMinHeight(Pt(2000));
  VDocTextLayout tall(doc.Get());
  tall.Layout();
  EXPECT_EQ(tall.GetPageCount(), 1);
  EXPECT_EQ(FirstLines(tall.Dump(), 1), "page 1 (595.3x841.9) section 1 first body [70.9,735.0 453.5x36.0]");
}

TEST(DocTextLayout, IncrementalEqualsFreshAfterRandomEdits) {
  auto doc = VRefPtr<VDocText>::Adopt(new VDocText());
  for (int i = 0; i < 120; ++i) doc->AddChild(MakeParagraph("Some words that fill a line or two of text here").Get());
  VDocTextLayout incremental(doc.Get());
  incremental.Layout();
  std::mt19937 random(7);
  VDocEditor editor(doc.Get());
  for (int step = 0; step < 30; ++step) {
    sLONG start = static_cast<sLONG>(random() % static_cast<unsigned>(doc->GetTextLength()));
    sLONG end = start + static_cast<sLONG>(random() % 3);
    const char* texts[] = {"x", "more words and more words and more", "\r", ""};
    editor.ReplaceText(start, end, VString(texts[random() % 4]));
    incremental.InvalidateRange(start, end);
    incremental.Layout();
    VDocTextLayout fresh(doc.Get());
    fresh.Layout();
    ASSERT_EQ(incremental.Dump(), fresh.Dump()) << "step " << step;
  }
  EXPECT_LT(incremental.GetLastPaginatedCount(), incremental.GetPageCount());
}

TEST(DocTextLayout, AChangeMadeWhileItsBlockLayOffItsIndexShowsAtTheNextLayout) {
  // A paragraph is changed after another came before it, so that its block lies off its
  // index; what follows before the next Layout moves it again or takes it away.
  struct Case {
    const char* name;
    std::function<void(VDocText&, VDocTextLayout&, VDocNode& changed)> then;
  };
  const Case cases[] = {
      {"more paragraphs come before it",
       [](VDocText& doc, VDocTextLayout& layout, VDocNode&) {
         for (int i = 0; i < 10; ++i) {
           doc.InsertChild(MakeParagraph("New").Get(), 0);
           layout.InvalidateParagraph(doc.GetChild(0));
         }
       }},
      {"it is taken out",
       [](VDocText& doc, VDocTextLayout& layout, VDocNode& changed) {
         const sLONG index = changed.GetChildIndex();
         doc.RemoveChild(index);
         layout.InvalidateParagraph(doc.GetChild(index));
       }},
      {"nothing more", [](VDocText&, VDocTextLayout&, VDocNode&) {}},
  };
  for (const Case& c : cases) {
    auto doc = VRefPtr<VDocText>::Adopt(new VDocText());
    for (int i = 0; i < 10; ++i) doc->AddChild(MakeParagraph("Short").Get());
    VDocTextLayout layout(doc.Get());
    layout.Layout();
    doc->InsertChild(MakeParagraph("First").Get(), 0);
    layout.InvalidateParagraph(doc->GetChild(0));
    VRefPtr<VDocNode> changed(doc->GetChild(6));
    static_cast<VDocParagraph&>(*changed).SetText(
        VString("Words enough to fill more than one line of the page, and then some more words after them, "
                "and more again until the paragraph wraps onto a third line of its own"));
    layout.InvalidateParagraph(changed.Get());
    c.then(*doc, layout, *changed);
    layout.Layout();
    VDocTextLayout fresh(doc.Get());
    fresh.Layout();
    EXPECT_EQ(layout.Dump(), fresh.Dump()) << c.name;
  }
}

TEST(DocTextLayout, DrawsAPageToPixels) {
  auto doc = MakeDocument({"Shaded"});
  doc->GetChild(0)->SetBackgroundColor(0xFF0000FF);
  doc->GetChild(0)->SetMinHeight(Pt(50));
  VDocTextLayout layout(doc.Get());
  layout.Layout();
  auto gc = VGraphicContext::CreateBitmapGraphicContext(300, 421);
  layout.DrawPage(*gc, 0, VPoint(0, 0), 0.5);
  testing::TempFolder folder;
  ASSERT_EQ(gc->SaveAsPNG(VString(folder.File("page.png").c_str())), VE_OK);
  EXPECT_EQ(gc->GetPixel(10, 10).GetRGBAColor(), 0xFFFFFFFFu);   // paper
  EXPECT_EQ(gc->GetPixel(200, 50).GetRGBAColor(), 0xFF0000FFu);  // the paragraph's background
  EXPECT_EQ(layout.GetCharIndexFromPoint(0, VPoint(71, 80)), 0);
}

}  // namespace
}  // namespace nubo

namespace nubo {
namespace {

// Each section takes its own page size and margins; footers sit in the bottom margin.
TEST(DocTextLayout, SectionsTakeTheirOwnPageSettingsAndFooters) {
  auto doc = MakeDocument({"Portrait", "Landscape"});
  doc->GetChild(0)->SetSectionBreakAfter(1);
  auto second = doc->GetClassStyleManager()->RetainClassStyle(kDOC_NODE_TYPE_DIV, "section2", true);
  second->SetPageWidth(VDimensionCSS(29.7, kCSSUnitCentimeter));
  second->SetPageHeight(VDimensionCSS(21, kCSSUnitCentimeter));
  second->SetPageMargin(sRectDimensionCSS::All(Pt(36)));
  auto footer = VRefPtr<VDocDIV>::Adopt(new VDocDIV());
  footer->AddChild(MakeParagraph("Footer").Get());
  doc->SetHeaderFooter(eHeaderFooter::kFooter, 0, kPAGE_SECTION_ALL, footer.Get());

  VDocTextLayout layout(doc.Get());
  layout.Layout();
  ASSERT_EQ(layout.GetPageCount(), 2);
  const std::string dump = layout.Dump();
  EXPECT_NE(dump.find("page 1 (595.3x841.9) section 1"), std::string::npos) << dump;
  EXPECT_NE(dump.find("page 2 (841.9x595.3) section 2"), std::string::npos) << dump;
  EXPECT_NE(dump.find("body [36.0,36.0 769.9x523.3]"), std::string::npos) << dump;
  // The one footer is as wide as each page's body.
  EXPECT_NE(dump.find("footer at 70.9,771.0\n    container [0.0,0.0 453.5x13.8]"), std::string::npos) << dump;
  EXPECT_NE(dump.find("container [0.0,0.0 769.9x13.8]"), std::string::npos) << dump;
  EXPECT_EQ(layout.GetPageOfPosition(doc->GetChild(1)->GetTextStart()), 1);
}

}  // namespace
}  // namespace nubo

namespace nubo {
namespace {

// Floating pictures take their place from their anchors and never move the text; columns
// share the body's width.
TEST(DocTextLayout, FloatsFollowTheirAnchorsAndColumnsShareTheBody) {
  auto doc = MakeDocument({"Text under a picture"});
  auto picture = VRefPtr<VDocImage>::Adopt(new VDocImage());
  picture->SetWidth(Pt(100));
  picture->SetHeight(Pt(50));
  picture->SetAnchorLayout(kAnchorLayoutInFrontOfText);
  picture->SetAnchorOrigin(3);  // the page
  picture->SetAnchorHOffset(Pt(20));
  picture->SetAnchorVOffset(Pt(30));
  doc->RegisterFixedNode(picture.Get());
  auto behind = VRefPtr<VDocImage>::Adopt(new VDocImage());
  behind->SetWidth(Pt(10));
  behind->SetHeight(Pt(10));
  behind->SetAnchorLayout(kAnchorLayoutBehindText);
  behind->SetAnchorOrigin(3);
  behind->SetAnchorHAlign(kStyleJustRight);
  behind->SetAnchorVAlign(kStyleJustBottom);
  doc->RegisterFixedNode(behind.Get());
  doc->SetColumnCount(2);
  doc->SetColumnSpacing(Pt(13.5));

  VDocTextLayout layout(doc.Get());
  layout.Layout();
  const std::string dump = layout.Dump();
  EXPECT_NE(dump.find("float front [20.0,30.0 100.0x50.0]"), std::string::npos) << dump;
  EXPECT_NE(dump.find("float behind [585.3,831.9 10.0x10.0]"), std::string::npos) << dump;
  // The text starts where it would without the pictures.
  EXPECT_NE(dump.find("paragraph \"Text under a picture\" [0.0,13.8) at 70.9,70.9"), std::string::npos) << dump;
  const VPageLayout& page = layout.GetPage(0);
  ASSERT_EQ(page.columns.size(), 2u);
  EXPECT_NEAR(page.columns[1].GetLeft() - page.columns[0].GetRight(), 13.5, 1e-6);
  EXPECT_NEAR(page.columns[0].GetWidth(), (453.5 - 13.5) / 2, 0.1);
}

}  // namespace
}  // namespace nubo

namespace nubo {
namespace {

// A cell's content sits at the top, middle or bottom of its row; a nested table lies inside
// its cell.
TEST(DocTextLayout, CellsAlignTheirContentAndHoldTables) {
  auto table = VRefPtr<VDocTable>::Adopt(new VDocTable());
  auto row = VRefPtr<VDocTableRow>::Adopt(new VDocTableRow());
  table->AddChild(row.Get());
  auto tall = VRefPtr<VDocTableCell>::Adopt(new VDocTableCell());
  tall->SetMinHeight(Pt(100));
  tall->AddChild(MakeParagraph("tall").Get());
  row->AddChild(tall.Get());
  for (sLONG align : {kStyleJustTop, kStyleJustMiddle, kStyleJustBottom}) {
    auto cell = VRefPtr<VDocTableCell>::Adopt(new VDocTableCell());
    cell->SetVerticalAlign(align);
    cell->AddChild(MakeParagraph("x").Get());
    row->AddChild(cell.Get());
  }
  auto inner = VRefPtr<VDocTable>::Adopt(new VDocTable());
  auto innerRow = VRefPtr<VDocTableRow>::Adopt(new VDocTableRow());
  auto innerCell = VRefPtr<VDocTableCell>::Adopt(new VDocTableCell());
  innerCell->AddChild(MakeParagraph("inner").Get());
  innerRow->AddChild(innerCell.Get());
  inner->AddChild(innerRow.Get());
  static_cast<VDocNode*>(row->GetChild(1))->AddChild(inner.Get());

  VDocTableLayout layout(*table);
  layout.Layout(FirstChildOptions(400));
  std::string dump;
  layout.Dump(dump, 0);
  ASSERT_NE(dump.find("row 0"), std::string::npos) << dump;
  EXPECT_NE(dump.find("table"), dump.rfind("table")) << "the nested table is laid out: " << dump;
  // Caret heights tell where each cell's text sits: top, middle, bottom of a 100 pt row.
  const sLONG topCellText = row->GetChild(1)->GetTextStart();
  const sLONG middleCellText = row->GetChild(2)->GetTextStart();
  const sLONG bottomCellText = row->GetChild(3)->GetTextStart();
  GReal top = layout.GetCaretRect(topCellText).GetTop();
  GReal middle = layout.GetCaretRect(middleCellText).GetTop();
  GReal bottom = layout.GetCaretRect(bottomCellText).GetTop();
  EXPECT_LT(top, middle) << dump;
  EXPECT_LT(middle, bottom) << dump;
  EXPECT_GT(bottom, 80);
}

}  // namespace
}  // namespace nubo

namespace nubo {
namespace {

// Every page's account and, for every slice, its block's lines and cells: two layouts that
// give the same text here are the same line for line.
std::string DeepDump(const VDocTextLayout& layout) {
  std::string out = layout.Dump();
  for (sLONG p = 0; p < layout.GetPageCount(); ++p)
    for (const VPageSlice& slice : layout.GetPage(p).slices) slice.block->Dump(out, 1);
  return out;
}

VRefPtr<VDocTable> MakeTable(int rows, int columns, const char* text) {
  auto table = VRefPtr<VDocTable>::Adopt(new VDocTable());
  for (int r = 0; r < rows; ++r) {
    auto row = VRefPtr<VDocTableRow>::Adopt(new VDocTableRow());
    for (int c = 0; c < columns; ++c) {
      auto cell = VRefPtr<VDocTableCell>::Adopt(new VDocTableCell());
      cell->AddChild(MakeParagraph(text).Get());
      row->AddChild(cell.Get());
    }
    table->AddChild(row.Get());
  }
  return table;
}

// A cell's height, like its row's, is the least height of the whole row, its padding within, as
// the .docx export writes it; content taller than that makes the row taller.
TEST(DocTextLayout, ACellsHeightIsItsRowsLeastHeight) {
  auto doc = VRefPtr<VDocText>::Adopt(new VDocText());
  doc->AddChild(MakeTable(1, 2, "cell").Get());
  VDocNode* cell = doc->GetChild(0)->GetChild(0)->GetChild(0);
  cell->SetPadding(sRectDimensionCSS::All(Pt(6)));
  cell->SetHeight(Pt(30));
  VDocTextLayout layout(doc.Get());
  layout.Layout();
  EXPECT_NEAR(layout.GetPage(0).slices.at(0).block->GetHeight(), 30, 1e-6);
  cell->SetHeight(Pt(10));
  layout.InvalidateAll();
  layout.Layout();
  EXPECT_GT(layout.GetPage(0).slices.at(0).block->GetHeight(), 12 + 10);
}

// A break set on a row ends the page or column after it, on the last row after the table; a
// break set on a paragraph in a cell ends nothing, as in the .docx export.
TEST(DocTextLayout, BreaksAfterRowsEndPagesAndColumns) {
  auto doc = VRefPtr<VDocText>::Adopt(new VDocText());
  doc->AddChild(MakeTable(4, 2, "cell").Get());
  doc->AddChild(MakeParagraph("after").Get());
  VDocNode* table = doc->GetChild(0);
  table->GetChild(0)->GetChild(0)->GetChild(0)->SetPageBreakAfter(1);
  table->GetChild(1)->SetPageBreakAfter(1);
  table->GetChild(3)->SetPageBreakAfter(1);
  VDocTextLayout layout(doc.Get());
  layout.Layout();
  ASSERT_EQ(layout.GetPageCount(), 3);
  auto pageOfRow = [&](sLONG r) { return layout.GetPageOfPosition(table->GetChild(r)->GetTextStart()); };
  EXPECT_EQ(pageOfRow(0), 0);
  EXPECT_EQ(pageOfRow(1), 0);
  EXPECT_EQ(pageOfRow(2), 1);
  EXPECT_EQ(pageOfRow(3), 1);
  EXPECT_EQ(layout.GetPageOfPosition(doc->GetChild(1)->GetTextStart()), 2);

  // A column break moves the rows after it to the next column of the same page; the draft
  // mode has no breaks.
  doc->SetColumnCount(2);
  table->GetChild(1)->SetPageBreakAfter(0);
  table->GetChild(1)->SetColumnBreakAfter(1);
  layout.InvalidateAll();
  layout.Layout();
  EXPECT_EQ(layout.GetPageCount(), 2);
  EXPECT_EQ(layout.GetCaret(table->GetChild(2)->GetTextStart()).page, 0);
  EXPECT_GE(layout.GetCaret(table->GetChild(2)->GetTextStart()).rect.GetLeft(), layout.GetPage(0).columns[1].GetLeft());
  VDocTextLayout draft(doc.Get(), kLayoutPageModeDraft);
  draft.Layout();
  EXPECT_EQ(draft.GetPageCount(), 1);
}

// Text, paragraph breaks, list items, tables and section breaks edited at random: after each
// edit the incremental layout is the fresh one, in every mode.
TEST(DocTextLayout, IncrementalEqualsFreshWithTablesListsAndSections) {
  for (eLayoutPageMode mode : {kLayoutPageModePage, kLayoutPageModeDraft}) {
    auto doc = VRefPtr<VDocText>::Adopt(new VDocText());
    for (int i = 0; i < 90; ++i) {
      if (i % 15 == 7) {
        doc->AddChild(MakeTable(3, 2, "cell words that wrap in a narrow column of the table").Get());
        continue;
      }
      // Some paragraphs and every footer show the page count and number.
      auto paragraph = i % 20 == 11 ? MakeExpressionParagraph("Of pages", "$qv_pageCount")
                                    : MakeParagraph("Some words that fill a line or two of text here and there");
      if (i % 9 < 3) paragraph->SetListStyleType(kListStyleDecimal);
      if (i == 40) paragraph->SetSectionBreakAfter(1);
      doc->AddChild(paragraph.Get());
    }
    auto footer = VRefPtr<VDocDIV>::Adopt(new VDocDIV());
    footer->AddChild(MakeExpressionParagraph("Page", "$qv_pageNumber").Get());
    footer->AddChild(MakeExpressionParagraph("of", "$qv_pageCount").Get());
    doc->SetHeaderFooter(eHeaderFooter::kFooter, 0, kPAGE_SECTION_ALL, footer.Get());
    VDocTextLayout incremental(doc.Get(), mode);
    incremental.Layout();
    std::mt19937 random(11);
    VDocEditor editor(doc.Get());
    for (int step = 0; step < 40; ++step) {
      const sLONG length = doc->GetTextLength();
      sLONG start = static_cast<sLONG>(random() % static_cast<unsigned>(length - 1));
      sLONG end = start + static_cast<sLONG>(random() % 3);
      switch (random() % 5) {
        case 0: {  // a section break or a list style flips on the paragraph at the position
          VDocNode* node = doc->GetChild(doc->FindChildAt(start));
          if (node->GetType() != kDOC_NODE_TYPE_PARAGRAPH) break;
          if (step % 2)
            node->SetSectionBreakAfter(node->GetSectionBreakAfter() ? 0 : 1);
          else
            node->SetListStyleType(node->GetListStyleType() ? kListStyleNone : kListStyleDecimal);
          incremental.InvalidateParagraph(node);
          break;
        }
        default: {
          const char* texts[] = {"x", "more words and more words and more", "\r", ""};
          const VString text(texts[random() % 4]);
          editor.ReplaceText(start, end, text);
          incremental.InvalidateRange(start, start + text.GetLength());
          break;
        }
      }
      incremental.Layout();
      VDocTextLayout fresh(doc.Get(), mode);
      fresh.Layout();
      ASSERT_EQ(DeepDump(incremental), DeepDump(fresh)) << "mode " << mode << " step " << step;
      if (mode == kLayoutPageModePage) {
        // Every footer shows the count of now.
        const std::string dump = incremental.Dump();
        const std::string count = "\"of " + std::to_string(incremental.GetPageCount()) + "\"";
        size_t shown = 0;
        for (size_t at = dump.find(count); at != std::string::npos; at = dump.find(count, at + 1)) ++shown;
        EXPECT_EQ(shown, static_cast<size_t>(incremental.GetPageCount())) << "step " << step;
      }
    }
  }
}

}  // namespace
}  // namespace nubo

namespace nubo {
namespace {

// The text a container's first paragraph shows, from its dump.
std::string ShownText(const VDocContainerLayout& container) {
  std::string dump;
  container.Dump(dump, 0);
  const size_t open = dump.find('"');
  return dump.substr(open + 1, dump.find('"', open + 1) - open - 1);
}

// A host that writes the page variables its own way.
class RomanPagesHost final : public ISpanTextRefDelegate {
 public:
  void NormalizeExpression(VString&, void*, bool, bool) override {}
  bool EvaluateExpression(VSpanTextRef*, const VString& expression, VString& outResult, const VString&, void*,
                          VCacheOstrelVariables* variables, VObject**) override {
    VString number;
    if (!variables || !variables->GetVariable(expression, number)) return false;
    const char* numerals[] = {"", "i", "ii", "iii", "iv"};
    sLONG8 value = 0;
    number.GetLong(value);
    outResult = VString(value > 0 && value < 5 ? numerals[value] : "?");
    return true;
  }
  bool FollowLink(bool, const VString&, void*, VCacheOstrelVariables*) override { return false; }
  bool TokenizedCodeToText(const void*, VSize, VString&) override { return false; }
  bool GetWordField(VString&, void*) override { return false; }
  bool ConvertLegacyText(const char*, VSize, VString&) override { return false; }
};

TEST(DocTextLayout, PagingExpressionsShowEachPagesNumberAndTheCount) {
  auto doc = VRefPtr<VDocText>::Adopt(new VDocText());
  for (int i = 0; i < 3; ++i) {
    auto paragraph = MakeExpressionParagraph("Pages:", "$qv_pageCount");
    paragraph->SetPageBreakAfter(i < 2 ? 1 : 0);
    doc->AddChild(paragraph.Get());
  }
  // The second section numbers its pages from 10.
  doc->GetChild(1)->SetSectionBreakAfter(1);
  doc->GetClassStyleManager()->RetainClassStyle(kDOC_NODE_TYPE_DIV, "section2", true)->SetPageFirstNumber(10);
  auto footer = VRefPtr<VDocDIV>::Adopt(new VDocDIV());
  footer->AddChild(MakeExpressionParagraph("Page", "$qv_pageNumber").Get());
  doc->SetHeaderFooter(eHeaderFooter::kFooter, 0, kPAGE_SECTION_ALL, footer.Get());

  VDocTextLayout layout(doc.Get());
  layout.Layout();
  ASSERT_EQ(layout.GetPageCount(), 3);
  EXPECT_TRUE(layout.HasPagingExpressions());
  EXPECT_FALSE(layout.HasPagingExpressions(0, 3));  // "Pag"
  const char* footers[] = {"Page 1", "Page 2", "Page 10"};
  for (sLONG p = 0; p < 3; ++p) {
    ASSERT_NE(layout.GetPage(p).footer, nullptr);
    EXPECT_EQ(ShownText(*layout.GetPage(p).footer), footers[p]) << "page " << p;
    EXPECT_EQ(layout.GetPageNumberFromPageIndex(p), p < 2 ? p + 1 : 10);
  }
  EXPECT_NE(DeepDump(layout).find("\"Pages: 3\""), std::string::npos) << DeepDump(layout);

  // A fourth page brings the count up to date on every page.
  doc->GetChild(2)->SetPageBreakAfter(1);
  doc->AddChild(MakeParagraph("Last").Get());
  layout.InvalidateParagraph(doc->GetChild(2));
  layout.InvalidateParagraph(doc->GetChild(3));
  layout.Layout();
  ASSERT_EQ(layout.GetPageCount(), 4);
  EXPECT_NE(DeepDump(layout).find("\"Pages: 4\""), std::string::npos) << DeepDump(layout);
  EXPECT_EQ(DeepDump(layout).find("Pages: 3"), std::string::npos) << DeepDump(layout);
  VDocTextLayout fresh(doc.Get());
  fresh.Layout();
  EXPECT_EQ(DeepDump(layout), DeepDump(fresh));

  // The host's delegate gives the values when there is one.
  RomanPagesHost host;
  SetSpanTextRefDelegate(&host);
  VDocTextLayout hosted(doc.Get());
  hosted.Layout();
  SetSpanTextRefDelegate(nullptr);
  EXPECT_EQ(ShownText(*hosted.GetPage(1).footer), "Page ii");
  EXPECT_NE(DeepDump(hosted).find("\"Pages: iv\""), std::string::npos) << DeepDump(hosted);

  // Draft layouts know no pages: the references show what they showed before.
  VDocTextLayout draft(doc.Get(), kLayoutPageModeDraft);
  draft.Layout();
  EXPECT_NE(DeepDump(draft).find("\"Pages: ?\""), std::string::npos) << DeepDump(draft);
}

// An embedded layout is one page as wide as it is told, inside the document's own margins,
// without headers; it shows the floating nodes anchored to the document and no others.
TEST(DocTextLayout, EmbeddedLayoutTakesTheViewsWidthAndTheDocumentsMargins) {
  auto doc = MakeDocument({"First", "Second"});
  doc->GetChild(0)->SetPageBreakAfter(1);
  doc->SetMargin(sRectDimensionCSS::All(Pt(10)));
  auto header = VRefPtr<VDocDIV>::Adopt(new VDocDIV());
  header->AddChild(MakeParagraph("Header").Get());
  doc->SetHeaderFooter(eHeaderFooter::kHeader, 0, kPAGE_SECTION_ALL, header.Get());
  for (sLONG section : {-2, -1}) {
    auto picture = VRefPtr<VDocImage>::Adopt(new VDocImage());
    picture->SetWidth(Pt(section == -2 ? 40 : 50));
    picture->SetHeight(Pt(20));
    picture->SetAnchorLayout(kAnchorLayoutInFrontOfText);
    picture->SetAnchorSection(section);
    doc->RegisterFixedNode(picture.Get());
  }
  VDocTextLayout layout(doc.Get(), kLayoutPageModeEmbedded);
  layout.SetMaxWidth(300);
  layout.Layout();
  ASSERT_EQ(layout.GetPageCount(), 1);
  EXPECT_EQ(FirstLines(layout.Dump(), 3),
            "page 1 (300.0x47.6) section 1 first body [10.0,10.0 280.0x27.6]\n"
            "  paragraph \"First\" [0.0,13.8) at 10.0,10.0 lines 0-0\n"
            "  paragraph \"Second\" [0.0,13.8) at 10.0,23.8 lines 0-0");
  EXPECT_NE(layout.Dump().find("float front [0.0,0.0 40.0x20.0]"), std::string::npos) << layout.Dump();
  EXPECT_EQ(layout.Dump().find("50.0x20.0"), std::string::npos) << layout.Dump();
  EXPECT_EQ(layout.GetPageNumberFromPageIndex(0), 1);
  // A narrower view narrows the page.
  layout.SetMaxWidth(100);
  layout.Layout();
  EXPECT_NE(layout.Dump().find("page 1 (100.0x"), std::string::npos) << layout.Dump();
}

}  // namespace
}  // namespace nubo
