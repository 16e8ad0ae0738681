// The body: tables as readers lay them out, bookmarks, lists and their numbering, links,
// text that XML cannot carry.
#include <algorithm>

#include "DocxTestSupport.h"
#include "toolbox/document/VDocImage.h"

namespace nubo {
namespace {

using testing::Count;
using testing::DocumentOf;
using testing::ElementStarting;
using testing::Export;
using testing::ParagraphAt;

VRefPtr<VDocNode> Cell(std::initializer_list<const char*> texts, sLONG widthTWIPS = 0) {
  auto cell = MakeRef<VDocTableCell>();
  for (const char* text : texts) cell->AddChild(MakeRef<VDocParagraph>(VString(text)).Get());
  if (widthTWIPS > 0) cell->SetWidth(VDimensionCSS(widthTWIPS));
  return cell;
}

VRefPtr<VDocNode> Table(std::initializer_list<std::initializer_list<VRefPtr<VDocNode>>> rows) {
  auto table = MakeRef<VDocTable>();
  for (const auto& cells : rows) {
    auto row = MakeRef<VDocTableRow>();
    for (const VRefPtr<VDocNode>& cell : cells) row->AddChild(cell.Get());
    table->AddChild(row.Get());
  }
  return table;
}

TEST(DocxBody, TablesHaveAWidthForEveryColumnAndAParagraphEndingEveryCell) {
  VRefPtr<VDocText> document = DocumentOf({"before"});
  VRefPtr<VDocNode> inner = Table({{Cell({"inner"})}});
  VRefPtr<VDocNode> nesting = Cell({"nests"});
  nesting->AddChild(inner.Get());
  VRefPtr<VDocNode> table = Table({{Cell({"a"}, 1440), Cell({}), nesting}});
  table->SetMargin({VDimensionCSS(300), VDimensionCSS(0), VDimensionCSS(0), VDimensionCSS(0)});
  document->AddChild(table.Get());
  document->AddChild(MakeRef<VDocParagraph>(VString("after")).Get());
  testing::Package package = Export(*document);
  const std::string& body = package["word/document.xml"];
  const std::string grid = ElementStarting(body, "<w:tblGrid>", "w:tblGrid");
  EXPECT_EQ(Count(grid, "<w:gridCol w:w=\""), 3u);
  EXPECT_NE(grid.find("<w:gridCol w:w=\"1440\"/>"), std::string::npos);  // no padding: the cell's width
  EXPECT_EQ(Count(grid, "w:w=\"0\""), 0u);
  EXPECT_NE(body.find("<w:tblInd w:w=\"300\" w:type=\"dxa\"/>"), std::string::npos);
  EXPECT_NE(body.find("<w:tcW w:w=\"1440\" w:type=\"dxa\"/>"), std::string::npos);
  // The empty cell and the one ending in a table each end in a paragraph.
  EXPECT_EQ(Count(body, "<w:tc>"), 4u);
  EXPECT_EQ(Count(body, "</w:p></w:tc>"), 4u) << body;
}

TEST(DocxBody, ABorderedCellKeepsTheColumnAndTextWidthOfOurLayout) {
  // A column is the cell's width and padding; the cell's margins take in half of each border
  // inside it, so a reader has the same width for the text as our page (98 pt here).
  testing::Package package = testing::ExportHTML(
      "<html><body><table style=\"border-collapse:collapse\"><tr>"
      "<td style=\"width:100pt;padding:0 5pt;border:2pt solid black\">a</td>"
      "<td style=\"width:50pt;padding:0 5pt;border:2pt solid black\">b</td></tr></table></body></html>");
  const std::string& body = package["word/document.xml"];
  const std::string grid = ElementStarting(body, "<w:tblGrid>", "w:tblGrid");
  EXPECT_NE(grid.find("<w:gridCol w:w=\"2200\"/><w:gridCol w:w=\"1200\"/>"), std::string::npos) << grid;
  EXPECT_NE(body.find("<w:tblW w:w=\"3400\" w:type=\"dxa\"/>"), std::string::npos);
  EXPECT_NE(body.find("<w:left w:w=\"120\" w:type=\"dxa\"/>"), std::string::npos) << body;
}

TEST(DocxBody, BookmarksAreWrittenOnceAndNeverEndBeforeTheyStart) {
  VRefPtr<VDocText> document = DocumentOf({"abc", "", "def"});
  document->AddOrReplaceBookmark("atBoundary", 3, 3);  // the end of the first paragraph
  document->AddOrReplaceBookmark("inEmpty", 4, 4);     // the empty paragraph
  document->AddOrReplaceBookmark("inside", 6, 7);
  testing::Package package = Export(*document);
  const std::string& body = package["word/document.xml"];
  for (sLONG id : {1, 2, 3}) {
    const std::string start = "<w:bookmarkStart w:id=\"" + std::to_string(id) + "\"";
    const std::string end = "<w:bookmarkEnd w:id=\"" + std::to_string(id) + "\"/>";
    EXPECT_EQ(Count(body, start), 1u) << id;
    EXPECT_EQ(Count(body, end), 1u) << id;
    EXPECT_LT(body.find(start), body.find(end)) << id;
  }
  // A mark inside a run splits it.
  EXPECT_NE(body.find("<w:t xml:space=\"preserve\">d</w:t></w:r><w:bookmarkStart w:id=\"3\""), std::string::npos)
      << body;
}

TEST(DocxBody, BookmarksOverCellsNameTheirColumns) {
  auto document = MakeRef<VDocText>();
  document->AddChild(Table({{Cell({"one"}), Cell({"two"}), Cell({"three"})}}).Get());
  document->AddChild(MakeRef<VDocParagraph>(VString("after")).Get());
  document->AddOrReplaceBookmark("cells", 1, 6);  // "ne" of the first cell to "tw" of the second
  testing::Package package = Export(*document);
  EXPECT_NE(package["word/document.xml"].find("w:name=\"cells\" w:colFirst=\"0\" w:colLast=\"1\""), std::string::npos);
}

TEST(DocxBody, EachNumberedListThatStartsAgainHasItsOwnNumbering) {
  VRefPtr<VDocText> document = DocumentOf({"1", "2", "break", "1 again", "2 again"});
  for (sLONG i : {0, 1, 3, 4}) ParagraphAt(*document, i)->SetListStyleType(kListStyleDecimal);
  ParagraphAt(*document, 3)->SetListStart(1);
  testing::Package package = Export(*document);
  const std::string& body = package["word/document.xml"];
  EXPECT_EQ(Count(body, "<w:numId w:val=\"1\"/>"), 2u);
  EXPECT_EQ(Count(body, "<w:numId w:val=\"2\"/>"), 2u);
  const std::string& numbering = package["word/numbering.xml"];
  EXPECT_EQ(Count(numbering, "<w:start w:val=\"1\"/>"), 2u);
  EXPECT_NE(numbering.find("<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/>"), std::string::npos);
  EXPECT_NE(numbering.find("</w:abstractNum><w:num w:numId=\"1\">"), std::string::npos);
}

TEST(DocxBody, AParagraphThatTurnsItsStylesListOffIsNotNumbered) {
  VRefPtr<VDocText> document = DocumentOf({"item", "not an item"});
  VRefPtr<VDocClassStyle> item =
      document->GetClassStyleManager()->RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, "Item", true);
  item->SetListStyleType(kListStyleDisc);
  item->SetMargin({VDimensionCSS(720), VDimensionCSS(0), VDimensionCSS(0), VDimensionCSS(0)});
  for (sLONG i : {0, 1}) ParagraphAt(*document, i)->SetClass("Item");
  ParagraphAt(*document, 1)->SetListStyleType(kListStyleNone);
  testing::Package package = Export(*document);
  const std::string& body = package["word/document.xml"];
  const std::string second = body.substr(body.find("not an item") - 400);
  EXPECT_NE(second.find("<w:numId w:val=\"0\"/></w:numPr><w:ind w:left=\"720\""), std::string::npos) << body;
  // The class style itself names its numbering.
  EXPECT_NE(testing::StyleElement(package, "Item").find("<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/>"),
            std::string::npos)
      << package["word/styles.xml"];
}

TEST(DocxBody, LinksShareOneRelationshipPerTarget) {
  VRefPtr<VDocText> document = DocumentOf({"one two three"});
  for (auto [start, end, url] : {std::tuple{0, 3, "http://a.example/"}, std::tuple{8, 13, "http://a.example/"},
                                 std::tuple{4, 7, "qzmethod:Hello/1"}}) {
    VTextStyle run;
    run.SetRange(start, end);
    run.GetStylesExtAndCreate()->SetURLLink(url, false);
    ParagraphAt(*document, 0)->ApplyStyle(run);
  }
  testing::Package package = Export(*document);
  EXPECT_EQ(Count(package["word/document.xml"], "<w:hyperlink r:id=\"rId1\">"), 2u);
  EXPECT_EQ(Count(package["word/_rels/document.xml.rels"], "TargetMode=\"External\""), 1u);
  EXPECT_EQ(package["word/_rels/document.xml.rels"].find("qzmethod"), std::string::npos);
}

TEST(DocxBody, LineBreaksBecomeBreaksAndControlCharactersAreLeftOut) {
  VRefPtr<VDocText> document = DocumentOf({"a\rb\r\rc\x01\x0b!"});
  testing::Package package = Export(*document);
  EXPECT_NE(package["word/document.xml"].find(
                "<w:t xml:space=\"preserve\">a</w:t><w:br/><w:t xml:space=\"preserve\">b</w:t><w:br/><w:br/>"
                "<w:t xml:space=\"preserve\">c!</w:t>"),
            std::string::npos)
      << package["word/document.xml"];
}

}  // namespace
}  // namespace nubo

namespace nubo {
namespace {

TEST(DocxBody, DegenerateTabsAndPicturesStillExport) {
  VRefPtr<VDocText> document = testing::DocumentOf({"a\tb\tc"});
  // A default interval of nothing, with a leader: there is nothing to expand.
  testing::ParagraphAt(*document, 0)->SetTabStopOffsets({VDimensionCSS(0)});
  testing::ParagraphAt(*document, 0)->SetTabStopTypes({1});
  testing::ParagraphAt(*document, 0)->SetTabStopLeadings({'.'});
  auto picture = MakeRef<VDocImage>(VString("data:image/png;base64,"));  // no picture at all
  picture->SetWidth(VDimensionCSS(0));
  picture->SetAnchorLayout(kAnchorLayoutBehindText);
  document->RegisterFixedNode(picture.Get());
  testing::Package package = testing::Export(*document);
  EXPECT_EQ(package["word/document.xml"].find("<w:tabs>"), std::string::npos);
  // The picture that cannot be had is no blank stand-in: as on our pages, nothing is drawn.
  std::string headers;
  for (const std::string& name : package.names) {
    if (name.rfind("word/header", 0) == 0) headers += package[name];
    EXPECT_EQ(name.rfind("word/media/", 0), std::string::npos) << name;
  }
  EXPECT_EQ(headers.find("<w:drawing>"), std::string::npos) << headers;
}

// A picture given one side keeps its proportions; one wider than its column (the page's text,
// or a cell) is scaled to it, as our pages draw it. The picture is 12 x 6 pixels.
TEST(DocxBody, PicturesKeepTheirProportionsAndFitTheirColumn) {
  const std::string wide =
      "data:image/"
      "png;base64,iVBORw0KGgoAAAANSUhEUgAAAAwAAAAGCAIAAAB4jOjWAAAAEUlEQVR42mP4z8BAEDEMVUUAYy9HuVZOm9wAAAAASUVOR"
      "K5CYII=";
  testing::Package package = testing::ExportHTML("<p><img src=\"" + wide + "\" width=\"60\"></p><p><img src=\"" + wide +
                                                 "\" width=\"2000\"></p>"
                                                 "<table><tr><td width=\"100\"><img src=\"" +
                                                 wide + "\" width=\"400\"></td><td>text</td></tr></table>");
  const std::string& body = package["word/document.xml"];
  std::vector<std::pair<long, long>> extents;
  for (size_t at = body.find("<wp:extent cx=\""); at != std::string::npos; at = body.find("<wp:extent cx=\"", at + 1)) {
    const long cx = std::stol(body.substr(at + 15));
    const long cy = std::stol(body.substr(body.find("cy=\"", at) + 4));
    extents.emplace_back(cx, cy);
  }
  ASSERT_EQ(extents.size(), 3u) << body;
  EXPECT_EQ(extents[0], std::make_pair(571500L, 285750L));  // 60 by 30 pixels
  // The page's text is 16 cm wide (9071 twips); the cell's 100 pixels hold less than 400.
  EXPECT_EQ(extents[1].first, 9071L * 635);
  EXPECT_LE(extents[2].first, 1500L * 635);
  for (const auto& [cx, cy] : extents) EXPECT_NEAR(static_cast<double>(cy) / cx, 0.5, 0.001);
}

// A picture that fits the page's text but not the room its paragraph's margins leave is
// scaled in the .docx as on our pages.
TEST(DocxBody, PicturesFitTheRoomTheirParagraphLeaves) {
  const std::string wide =
      "data:image/"
      "png;base64,iVBORw0KGgoAAAANSUhEUgAAAAwAAAAGCAIAAAB4jOjWAAAAEUlEQVR42mP4z8BAEDEMVUUAYy9HuVZOm9wAAAAASUVOR"
      "K5CYII=";
  auto firstExtent = [](const std::string& body) {
    const size_t at = body.find("<wp:extent cx=\"");
    return at == std::string::npos ? -1L : std::stol(body.substr(at + 15));
  };
  // Exported as the component exports: the layout's data only where the export asks for it.
  auto exportAsTheComponentDoes = [](const std::string& html) {
    VRefPtr<VDocText> document = testing::DocumentFromHTML(html);
    sWordExportComputedData data;
    VRefPtr<VDocText> copy = PrepareDocxCopy(*document, true, &data);
    stWriteDocx record;
    VMemoryBuffer memory;
    EXPECT_TRUE(record.ExportToMemory(copy.Get(), &memory, &data, 6, 0, nullptr, nullptr));
    return testing::ReadPackage(memory);
  };
  // 590 pixels (8850 twips) fit the page's 9071 twips, not a paragraph indented by 3 cm (1701).
  testing::Package indented =
      exportAsTheComponentDoes("<p style=\"margin-left:3cm\"><img src=\"" + wide + "\" width=\"590\"></p>");
  const long cx = firstExtent(indented["word/document.xml"]);
  EXPECT_NEAR(cx, (9071L - 1701) * 635, 2 * 635) << cx / 635 << " twips";
}

// A picture wider than the header or the text box that holds it is scaled to it in the .docx,
// as our pages draw it, not left at its own size.
TEST(DocxBody, PicturesFitTheHeaderOrTextBoxThatHoldsThem) {
  const std::string wide =
      "data:image/"
      "png;base64,iVBORw0KGgoAAAANSUhEUgAAAAwAAAAGCAIAAAB4jOjWAAAAEUlEQVR42mP4z8BAEDEMVUUAYy9HuVZOm9wAAAAASUVOR"
      "K5CYII=";
  // The widths of every picture and text box in the parts of the exported .docx, smallest first.
  auto exportedWidths = [](const VDocText& document) {
    sWordExportComputedData data;
    VRefPtr<VDocText> copy = PrepareDocxCopy(document, true, &data);
    stWriteDocx record;
    VMemoryBuffer memory;
    EXPECT_TRUE(record.ExportToMemory(copy.Get(), &memory, &data, 6, 0, nullptr, nullptr));
    testing::Package package = testing::ReadPackage(memory);
    std::vector<long> widths;
    for (const std::string& name : package.names) {
      const std::string& part = package[name];
      for (size_t at = part.find("<wp:extent cx=\""); at != std::string::npos;
           at = part.find("<wp:extent cx=\"", at + 1))
        widths.push_back(std::stol(part.substr(at + 15)));
    }
    std::sort(widths.begin(), widths.end());
    return widths;
  };
  const std::string picture = "<p><img src=\"" + wide + "\" width=\"2000\"></p>";
  VRefPtr<VDocText> document = testing::DocumentFromHTML(picture + "<p>body</p>");
  auto header = VRefPtr<VDocDIV>::Adopt(new VDocDIV());
  header->AddChild(document->RemoveChild(0).Get());
  document->SetHeaderFooter(eHeaderFooter::kHeader, 1, kPAGE_SECTION_ALL, header.Get());
  // The header spans the page's text: 16 cm, 9071 twips.
  EXPECT_EQ(exportedWidths(*document), std::vector<long>{9071L * 635});

  auto box = VRefPtr<VDocDIV>::Adopt(new VDocDIV());
  box->SetAnchorLayout(kAnchorLayoutInFrontOfText);
  box->SetWidth(VDimensionCSS(5, kCSSUnitCentimeter));
  box->AddChild(testing::DocumentFromHTML(picture)->RemoveChild(0).Get());
  document->RegisterFixedNode(box.Get());
  // The text box (5 cm) and its picture twice: drawn, and the fallback of older readers.
  const long inBox = 1800225;
  EXPECT_EQ(exportedWidths(*document), (std::vector<long>{inBox, inBox, inBox, 9071L * 635}));
}

// An SVG that gives only a view box is 300 pixels wide, as high as its aspect makes it; in a
// box of another shape it keeps that aspect and stands in the middle, as the layout draws it.
TEST(DocxBody, SVGPicturesTakeTheSizeAndAspectOfTheirViewBox) {
  const std::string svg =
      "data:image/svg+xml;base64,PHN2ZyB4bWxucz0iaHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmciIHZpZXdCb3g9IjAgMCAxMDAgNTAiPjxy"
      "ZWN0IHdpZHRoPSIxMDAiIGhlaWdodD0iNTAiIGZpbGw9IiNjMzMiLz48L3N2Zz4=";
  testing::Package package = testing::ExportHTML("<p><img src=\"" + svg + "\"></p><p><img src=\"" + svg +
                                                 "\" style=\"width:300px;height:300px\"></p>");
  const std::string& body = package["word/document.xml"];
  EXPECT_NE(body.find("<wp:extent cx=\"2857500\" cy=\"1428750\"/>"), std::string::npos) << body;
  EXPECT_NE(body.find("<wp:extent cx=\"2857500\" cy=\"2857500\"/>"), std::string::npos) << body;
  EXPECT_NE(body.find("<a:fillRect t=\"25000\" b=\"25000\"/>"), std::string::npos) << body;
}

}  // namespace
}  // namespace nubo
