// Sections, breaks, headers and footers, and pictures.
#include "DocxTestSupport.h"

namespace nubo {
namespace {

using testing::Count;
using testing::DocumentOf;
using testing::Export;
using testing::ParagraphAt;

// A red 2 x 1 PNG as a data URI.
constexpr const char* kPicture =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAADklEQVR4nGP4z8AAQv8BD/kD/"
    "YURmXYAAAAASUVORK5CYII=";

VRefPtr<VDocNode> Container(const char* text) {
  auto container = MakeRef<VDocDIV>();
  container->AddChild(MakeRef<VDocParagraph>(VString(text)).Get());
  return container;
}

TEST(DocxSections, SectionBreaksAndPageBreaksGoWhereReadersLookForThem) {
  VRefPtr<VDocText> document = DocumentOf({"first section", "page break after", "second section"});
  ParagraphAt(*document, 0)->SetSectionBreakAfter(1);
  ParagraphAt(*document, 1)->SetPageBreakAfter(1);
  VRefPtr<VDocClassStyle> second =
      document->GetClassStyleManager()->RetainClassStyle(kDOC_NODE_TYPE_DIV, "section2", true);
  second->SetPageOrientation(1);
  second->SetColumnCount(2);
  testing::Package package = Export(*document);
  const std::string& body = package["word/document.xml"];
  EXPECT_EQ(Count(body, "<w:sectPr>"), 2u);
  // The first section ends in a paragraph of its own; the last one ends the body.
  EXPECT_NE(body.find("<w:p><w:pPr><w:sectPr>"), std::string::npos);
  EXPECT_NE(body.find("</w:sectPr></w:body>"), std::string::npos);
  EXPECT_NE(body.find("<w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>"), std::string::npos);
  EXPECT_NE(body.find("<w:cols w:num=\"2\""), std::string::npos);
  EXPECT_NE(body.find("<w:br w:type=\"page\"/>"), std::string::npos);
  EXPECT_NE(body.find("<w:lastRenderedPageBreak/>"), std::string::npos);
}

// The page colour is the pages' background, whether the document was laid out for the export
// or not.
TEST(DocxSections, ThePageColourIsThePagesBackground) {
  VRefPtr<VDocText> document = DocumentOf({"on a coloured page"});
  document->SetBackgroundColor(0xFFFFFDF5);
  stWriteDocx record;
  VMemoryBuffer memory;
  const sWordExportComputedData notLaidOut;
  ASSERT_TRUE(record.ExportToMemory(document.Get(), &memory, &notLaidOut, 6, 0, nullptr, nullptr));
  for (const testing::Package& package : {testing::ReadPackage(memory), Export(*document)}) {
    EXPECT_NE(package["word/document.xml"].find("<w:background w:color=\"FFFDF5\"/>"), std::string::npos)
        << package["word/document.xml"].substr(0, 600);
    EXPECT_NE(package["word/settings.xml"].find("<w:displayBackgroundShape/>"), std::string::npos);
  }
}

// A break set on a row splits its table there; on the last row it follows the table, as the
// pages show it.
TEST(DocxSections, BreaksOnRowsSplitTablesOrFollowThem) {
  testing::Package package = testing::ExportHTML("<table><tr><td>a</td></tr><tr><td>b</td></tr></table><p>after</p>");
  ASSERT_EQ(Count(package["word/document.xml"], "<w:br w:type=\"page\"/>"), 0u);
  VRefPtr<VDocText> document =
      testing::DocumentFromHTML("<table><tr><td>a</td></tr><tr><td>b</td></tr></table><p>after</p>");
  VDocNode* table = document->GetChild(0);
  table->GetChild(0)->SetPageBreakAfter(1);
  table->GetChild(1)->SetPageBreakAfter(1);
  const std::string body = Export(*document)["word/document.xml"];
  EXPECT_EQ(Count(body, "<w:br w:type=\"page\"/>"), 2u) << body;
  EXPECT_EQ(Count(body, "<w:tbl>"), 2u);
}

TEST(DocxSections, HeadersAndFootersArePartsSharedByTheSectionsThatShowThem) {
  VRefPtr<VDocText> document = DocumentOf({"one", "two"});
  ParagraphAt(*document, 0)->SetSectionBreakAfter(1);
  document->SetHeaderFooter(eHeaderFooter::kHeader, 0, kPAGE_SECTION_ALL, Container("Every page").Get());
  document->SetHeaderFooter(eHeaderFooter::kFooter, 1, kPAGE_SECTION_FIRST, Container("First footer").Get());
  testing::Package package = Export(*document);
  EXPECT_TRUE(package.Has("word/header1.xml"));
  EXPECT_FALSE(package.Has("word/header2.xml"));  // both sections show the same header
  EXPECT_NE(package["word/header1.xml"].find("Every page"), std::string::npos);
  const std::string& body = package["word/document.xml"];
  EXPECT_EQ(Count(body, "<w:headerReference w:type=\"default\" r:id=\"rId1\"/>"), 2u) << body;
  EXPECT_EQ(Count(body, "<w:titlePg/>"), 1u);
  std::string footers;
  for (const std::string& name : package.names)
    if (name.rfind("word/footer", 0) == 0) footers += package[name];
  EXPECT_NE(footers.find("First footer"), std::string::npos);
  EXPECT_NE(package["[Content_Types].xml"].find("/word/header1.xml"), std::string::npos);
}

TEST(DocxSections, AHeaderWithABoxOfItsOwnIsATextBox) {
  VRefPtr<VDocText> document = DocumentOf({"body"});
  VRefPtr<VDocNode> header = Container("Boxed");
  header->SetBackgroundColor(0x80FF0000);
  header->SetPadding(sRectDimensionCSS::All(VDimensionCSS(100)));
  document->SetHeaderFooter(eHeaderFooter::kHeader, 0, kPAGE_SECTION_ALL, header.Get());
  testing::Package package = Export(*document);
  const std::string& part = package["word/header1.xml"];
  EXPECT_NE(part.find("<mc:Choice Requires=\"wps\">"), std::string::npos);
  EXPECT_EQ(Count(part, "Boxed"), 2u);  // in the shape and in its fallback
  EXPECT_NE(part.find("<a:srgbClr val=\"FF0000\"><a:alpha val=\"50196\"/></a:srgbClr>"), std::string::npos);
  // Between the page's side margins (2.5 cm, 1417 twips, of 11906), as our pages show it.
  EXPECT_NE(part.find("<wp:positionH relativeFrom=\"page\"><wp:posOffset>" + std::to_string(1417 * 635)),
            std::string::npos)
      << part;
  EXPECT_NE(part.find("<wp:extent cx=\"" + std::to_string((11906 - 2 * 1417) * 635) + "\""), std::string::npos);
}

TEST(DocxSections, PicturesAreStoredOnceAndDrawnAtTheirSize) {
  testing::Package package = testing::ExportHTML(
      std::string("<p><img src='") + kPicture + "' alt='dot'> and <img src='" + kPicture + "' style='width:96px'></p>");
  EXPECT_TRUE(package.Has("word/media/image1.png"));
  EXPECT_FALSE(package.Has("word/media/image2.png"));
  EXPECT_NE(package["[Content_Types].xml"].find("<Default Extension=\"png\" ContentType=\"image/png\"/>"),
            std::string::npos);
  const std::string& body = package["word/document.xml"];
  EXPECT_EQ(Count(body, "<a:blip r:embed=\"rId1\"/>"), 2u) << body;
  EXPECT_NE(body.find("<wp:extent cx=\"19050\" cy=\"9525\"/>"), std::string::npos);  // 2 x 1 pixels
  EXPECT_NE(body.find("<wp:extent cx=\"914400\" cy=\""), std::string::npos);         // one inch wide, as laid out
  EXPECT_NE(body.find("<wp:docPr id=\"1\" name=\"image1.png\" descr=\"dot\"/>"), std::string::npos);
  EXPECT_NE(body.find("<wp:docPr id=\"3\""), std::string::npos);
}

}  // namespace
}  // namespace nubo

namespace nubo {
namespace {

TEST(DocxSections, PicturesOfThePagesGoWithTheHeaders) {
  VRefPtr<VDocText> document = testing::DocumentOf({"body"});
  auto everyPage = MakeRef<VDocImage>(VString(kPicture));
  everyPage->SetAnchorLayout(kAnchorLayoutBehindText);
  everyPage->SetAnchorHOffset(VDimensionCSS(1440));
  document->RegisterFixedNode(everyPage.Get());
  auto firstPage = MakeRef<VDocImage>(VString(kPicture));
  firstPage->SetAnchorLayout(kAnchorLayoutInFrontOfText);
  firstPage->SetAnchorPage(-2);
  document->RegisterFixedNode(firstPage.Get());
  testing::Package package = testing::Export(*document);
  // A first-page header carries both, the header of the other pages the one of every page.
  EXPECT_NE(package["word/document.xml"].find("<w:titlePg/>"), std::string::npos);
  std::string headers;
  for (const std::string& name : package.names)
    if (name.rfind("word/header", 0) == 0) headers += package[name];
  EXPECT_EQ(testing::Count(headers, "<wp:anchor "), 3u);
  EXPECT_EQ(testing::Count(headers, "<wp:posOffset>914400</wp:posOffset>"), 2u);
  EXPECT_EQ(testing::Count(headers, "behindDoc=\"0\""), 1u);
}

// A picture centred on the page, or set against its right or bottom edge, is aligned there in
// Word too; one that adds an offset to its alignment keeps the offset alone.
TEST(DocxSections, PicturesAlignedOnThePageStayAligned) {
  VRefPtr<VDocText> document = testing::DocumentOf({"body"});
  auto centred = MakeRef<VDocImage>(VString(kPicture));
  centred->SetAnchorLayout(kAnchorLayoutBehindText);
  centred->SetAnchorHAlign(kStyleJustCenter);
  centred->SetAnchorVAlign(kStyleJustRight);
  document->RegisterFixedNode(centred.Get());
  auto moved = MakeRef<VDocImage>(VString(kPicture));
  moved->SetAnchorLayout(kAnchorLayoutBehindText);
  moved->SetAnchorHAlign(kStyleJustRight);
  moved->SetAnchorHOffset(VDimensionCSS(1440));
  moved->SetWidth(VDimensionCSS(1440));
  moved->SetHeight(VDimensionCSS(1440));
  document->RegisterFixedNode(moved.Get());
  testing::Package package = testing::Export(*document);
  std::string headers;
  for (const std::string& name : package.names)
    if (name.rfind("word/header", 0) == 0) headers += package[name];
  EXPECT_NE(headers.find("<wp:positionH relativeFrom=\"page\"><wp:align>center</wp:align></wp:positionH>"),
            std::string::npos)
      << headers;
  EXPECT_NE(headers.find("<wp:positionV relativeFrom=\"page\"><wp:align>bottom</wp:align></wp:positionV>"),
            std::string::npos);
  // An inch from the right edge of an A4 page (11906 twips): Word aligns only without an
  // offset, so the distance from the left is written.
  constexpr sLONG8 kFromLeft = sLONG8{11906 - 1440 - 1440} * kEMUPerTwip;
  EXPECT_NE(headers.find("<wp:posOffset>" + std::to_string(kFromLeft) + "</wp:posOffset>"), std::string::npos)
      << headers;
}

// Our pages set a header's box against the body, inside the top margin, and a footer's below
// it: Word measures both from the paper's edge, so that room is what each section writes.
TEST(DocxSections, HeadersAndFootersLieWhereOurPagesShowThem) {
  auto distances = [](const std::string& body) {
    std::vector<std::pair<int, int>> found;
    for (size_t at = body.find("<w:pgMar "); at != std::string::npos; at = body.find("<w:pgMar ", at + 1)) {
      const std::string margins = body.substr(at, body.find("/>", at) - at);
      auto value = [&margins](const std::string& name) {
        return std::stoi(margins.substr(margins.find(name + "=\"") + name.size() + 2));
      };
      found.emplace_back(value("w:header"), value("w:footer"));
    }
    return found;
  };
  VRefPtr<VDocText> document = DocumentOf({"first section", "second section"});
  ParagraphAt(*document, 0)->SetSectionBreakAfter(1);
  document->SetHeaderFooter(eHeaderFooter::kHeader, 0, kPAGE_SECTION_ALL, Container("Every header").Get());
  document->SetHeaderFooter(eHeaderFooter::kFooter, 0, kPAGE_SECTION_ALL, Container("Every footer").Get());
  const auto oneLine = distances(Export(*document)["word/document.xml"]);
  ASSERT_EQ(oneLine.size(), 2u);
  // One line under a 2.5 cm margin (1417 twips): the box's height less than the margin away.
  EXPECT_GT(oneLine[0].first, 1000);
  EXPECT_LT(oneLine[0].first, 1417);
  EXPECT_EQ(oneLine[0].first, oneLine[0].second);
  EXPECT_EQ(oneLine[1], oneLine[0]) << "every section shows the same header and footer";

  auto tall = MakeRef<VDocDIV>();
  for (int line = 0; line < 12; ++line) tall->AddChild(MakeRef<VDocParagraph>(VString("a line\r")).Get());
  document->SetHeaderFooter(eHeaderFooter::kHeader, 0, kPAGE_SECTION_ALL, tall.Get());
  EXPECT_EQ(distances(Export(*document)["word/document.xml"])[0].first, 0) << "a header taller than its margin";
}

// A landscape section whose page sizes are already set for landscape keeps them.
TEST(DocxSections, ALandscapePageIsNotTurnedTwice) {
  VRefPtr<VDocText> document = DocumentOf({"wide"});
  VRefPtr<VDocClassStyle> section =
      document->GetClassStyleManager()->RetainClassStyle(kDOC_NODE_TYPE_DIV, "section0", true);
  section->SetPageOrientation(1);
  section->SetPageWidth(VDimensionCSS(16838));
  section->SetPageHeight(VDimensionCSS(11906));
  EXPECT_NE(Export(*document)["word/document.xml"].find("<w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>"),
            std::string::npos);
}

// Left pages whose margins mirror the right pages' are mirrored in Word, whether the document
// was laid out for the export or not.
TEST(DocxSections, MirroredLeftPagesAreMirroredMargins) {
  VRefPtr<VDocText> document = DocumentOf({"a page"});
  VDocClassStyleManager* styles = document->GetClassStyleManager();
  styles->RetainClassStyle(kDOC_NODE_TYPE_DIV, "section0", true)
      ->SetPageMargin({VDimensionCSS(2000), VDimensionCSS(1000), VDimensionCSS(1000), VDimensionCSS(1000)});
  styles->RetainClassStyle(kDOC_NODE_TYPE_DIV, "section1-left", true)
      ->SetPageMargin({VDimensionCSS(1000), VDimensionCSS(1000), VDimensionCSS(2000), VDimensionCSS(1000)});
  stWriteDocx record;
  VMemoryBuffer memory;
  const sWordExportComputedData notLaidOut;
  ASSERT_TRUE(record.ExportToMemory(document.Get(), &memory, &notLaidOut, 6, 0, nullptr, nullptr));
  for (const testing::Package& package : {testing::ReadPackage(memory), Export(*document)})
    EXPECT_NE(package["word/settings.xml"].find("<w:mirrorMargins/>"), std::string::npos);
}

// A text box that floats on one page is a shape anchored in the paragraph that page begins
// with, where the page shows it, holding its text.
TEST(DocxSections, TextBoxesOnAPageAreShapesWhereThePageShowsThem) {
  VRefPtr<VDocText> document = DocumentOf({"the page's text"});
  VRefPtr<VDocNode> box = Container("in the box");
  box->SetAnchorLayout(kAnchorLayoutInFrontOfText);
  box->SetAnchorPage(0);
  box->SetAnchorHOffset(VDimensionCSS(1440));
  box->SetAnchorVOffset(VDimensionCSS(2880));
  box->SetWidth(VDimensionCSS(2880));
  document->RegisterFixedNode(box.Get());
  const std::string body = Export(*document)["word/document.xml"];
  const std::string shape = testing::ElementStarting(body, "<mc:AlternateContent", "mc:AlternateContent");
  ASSERT_FALSE(shape.empty()) << body;
  EXPECT_LT(body.find("<w:p>"), body.find("<mc:AlternateContent"));
  EXPECT_NE(shape.find("<wp:positionH relativeFrom=\"page\"><wp:posOffset>914400</wp:posOffset>"), std::string::npos)
      << shape;
  EXPECT_NE(shape.find("<wp:positionV relativeFrom=\"page\"><wp:posOffset>1828800</wp:posOffset>"), std::string::npos);
  EXPECT_NE(shape.find("<wp:extent cx=\"1828800\""), std::string::npos);
  EXPECT_NE(shape.find("<w:txbxContent><w:p><w:r><w:t xml:space=\"preserve\">in the box</w:t>"), std::string::npos);
  EXPECT_EQ(shape.find("w:sectPr"), std::string::npos);

  // One on every page goes with the header, in a paragraph of its own.
  box->SetAnchorPage(-1);
  testing::Package package = Export(*document);
  EXPECT_EQ(package["word/document.xml"].find("<wps:txbx>"), std::string::npos);
  const std::string header = package["word/header1.xml"];
  EXPECT_NE(header.find("<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"1\" w:lineRule=\"exact\"/>"
                        "</w:pPr><w:r><mc:AlternateContent"),
            std::string::npos)
      << header;
  EXPECT_NE(header.find("<w:t xml:space=\"preserve\">in the box</w:t>"), std::string::npos);
}

// A table as wide as its page takes the width of its own section's page, landscape or not.
TEST(DocxSections, TablesTakeTheWidthOfTheirSectionsPage) {
  VRefPtr<VDocText> document = DocumentOf({"portrait"});
  ParagraphAt(*document, 0)->SetSectionBreakAfter(1);
  document->GetClassStyleManager()->RetainClassStyle(kDOC_NODE_TYPE_DIV, "section2", true)->SetPageOrientation(1);
  auto table = MakeRef<VDocTable>();
  table->SetWidth(VDimensionCSS(100, kCSSUnitPercent));
  auto row = MakeRef<VDocTableRow>();
  for (const char* text : {"a", "b"}) {
    auto cell = MakeRef<VDocTableCell>();
    cell->AddChild(MakeRef<VDocParagraph>(VString(text)).Get());
    row->AddChild(cell.Get());
  }
  table->AddChild(row.Get());
  document->AddChild(table.Get());
  // A4 turned, less two margins of 2.5 cm.
  EXPECT_NE(Export(*document)["word/document.xml"].find("<w:tblW w:w=\"" + std::to_string(16838 - 2 * 1417) + "\""),
            std::string::npos);
}

}  // namespace
}  // namespace nubo
