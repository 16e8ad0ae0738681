// What pages draw besides their blocks: backgrounds, column rules, floating text boxes, and
// the display options; and the layout of the tour document.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "../core/TempFolder.h"
#include "LayoutTestSupport.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"
#include "toolbox/layout/ParallelWork.h"
#include "toolbox/layout/ShapedWordCache.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {
namespace {

using testing::MakeParagraph;

VDimensionCSS Pt(double value) { return VDimensionCSS(value, kCSSUnitPoint); }

// A small page: 200 × 100 points, 20 points of margin.
VRefPtr<VDocText> SmallPages(std::initializer_list<const char*> paragraphs) {
  auto doc = VRefPtr<VDocText>::Adopt(new VDocText());
  for (const char* text : paragraphs) doc->AddChild(MakeParagraph(text).Get());
  // Paper size and margins sit on the class style "section0", which tests fetch again by the same
  // name to add columns or a background. With these sizes the body is 160 × 60 points, from (20,
  // 20) to (180, 80), and the pixel positions in the tests rely on that.
  auto section = doc->GetClassStyleManager()->RetainClassStyle(kDOC_NODE_TYPE_DIV, VString("section0"), true);
  section->SetPageWidth(Pt(200));
  section->SetPageHeight(Pt(100));
  section->SetPageMargin(sRectDimensionCSS::All(Pt(20)));
  return doc;
}

// The bitmap has the size of the paper from SmallPages and the page is drawn at the origin, so
// pixel (x, y) shows the point (x, y) of the paper. The layout must already have its pages.
VRefPtr<VGraphicContext> DrawFirstPage(const VDocTextLayout& layout) {
  auto gc = VGraphicContext::CreateBitmapGraphicContext(200, 100);
  layout.DrawPage(*gc, 0, VPoint(0, 0));
  return gc;
}

// Gives the dump from the first place where the prefix occurs to the end of that line, without the
// indentation before it, or an empty string if the prefix is absent, which then fails the
// comparison. On a last line with no newline, find gives npos and substr simply stops at the end
// of the text.
std::string Line(const std::string& text, const std::string& prefix) {
  const size_t at = text.find(prefix);
  return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
}

TEST(PageBackground, TheSectionsColourAndPictureCoverThePaperUnlessHidden) {
  auto doc = SmallPages({"Text"});
  // Four pixels a side come to 3 points on the page, at 96 pixels to 72 points.
  auto gc = VGraphicContext::CreateBitmapGraphicContext(4, 4);
  gc->SetFillColor(VColor(0xFF0000FF));
  gc->FillRect(VRect(0, 0, 4, 4));
  auto section = doc->GetClassStyleManager()->RetainClassStyle(kDOC_NODE_TYPE_DIV, VString("section0"), false);
  section->SetBackgroundColor(0xFFFFFF00);
  // The picture is 3 points square, once, at the bottom right of the body.
  section->SetBackgroundImage(VDocImagePictureDataManager::Get()->CreateUrlIDFromPictureData(gc->CreatePictureData()));
  section->SetBackgroundImageRepeat(kBackgroundNoRepeat);
  section->SetBackgroundImagePosition({kStyleJustRight, kStyleJustBottom});
  section->SetBackgroundImageOrigin(kBackgroundBoxContent);
  VDocTextLayout layout(doc.Get());
  layout.Layout();
  auto page = DrawFirstPage(layout);
  EXPECT_EQ(page->GetPixel(2, 2).GetRGBAColor(), 0xFFFFFF00u) << "the colour covers the margins";
  // The body ends at (180, 80), so the picture covers 177 to 180 across and 77 to 80 down. The
  // sample at (178, 78) falls inside it, while (182, 82) is already in the margin and shows the
  // plain colour.
  EXPECT_EQ(page->GetPixel(178, 78).GetRGBAColor(), 0xFF0000FFu) << "the picture ends at the body's corner";
  EXPECT_EQ(page->GetPixel(182, 82).GetRGBAColor(), 0xFFFFFF00u);

  // This option takes effect when drawing: the same pages are drawn again with no new Layout, and
  // both samples turn to white paper.
  layout.ShouldShowBackground(false);
  page = DrawFirstPage(layout);
  EXPECT_EQ(page->GetPixel(2, 2).GetRGBAColor(), 0xFFFFFFFFu);
  EXPECT_EQ(page->GetPixel(178, 78).GetRGBAColor(), 0xFFFFFFFFu);
}

// Headers, footers and text boxes have no parent: the layout tells them whose folder their
// pictures come from.
TEST(PageBackground, AHeadersPictureIsReadFromTheDocumentsFolder) {
  testing::TempFolder folder;
  auto tile = VGraphicContext::CreateBitmapGraphicContext(8, 8);
  tile->SetFillColor(VColor(0xFF0000FF));
  tile->FillRect(VRect(0, 0, 8, 8));
  ASSERT_EQ(tile->SaveAsPNG(VString(folder.File("tile.png"))), VE_OK);
  auto doc = SmallPages({"Body"});
  doc->SetBaseFolder(VFilePath::Folder(VString(folder.Path() + "/")));
  auto header = VRefPtr<VDocDIV>::Adopt(new VDocDIV());
  auto paragraph = MakeParagraph("Header");
  paragraph->SetBackgroundImage(VString("tile.png"));
  header->AddChild(paragraph.Get());
  doc->SetHeaderFooter(eHeaderFooter::kHeader, 0, kPAGE_SECTION_ALL, header.Get());
  VDocTextLayout layout(doc.Get());
  layout.Layout();
  ASSERT_TRUE(layout.GetPage(0).header);
  const VPoint at = layout.GetPage(0).headerAt;
  // The header's position is cut to whole pixels, then moved 2 in from the corner so that the
  // sample does not sit on the edge of the background.
  EXPECT_EQ(DrawFirstPage(layout)->GetPixel(sLONG(at.GetX()) + 2, sLONG(at.GetY()) + 2).GetRGBAColor(), 0xFF0000FFu);
}

TEST(PageColumns, ARuleStandsBetweenColumnsThatHoldText) {
  auto doc = SmallPages({"Left", "Right"});
  auto section = doc->GetClassStyleManager()->RetainClassStyle(kDOC_NODE_TYPE_DIV, VString("section0"), false);
  section->SetColumnCount(2);
  // The body's 160 points less a gap of 20 leave two columns of 70: 20 to 90 and 110 to 180. The
  // rule, 2 points wide, is centred in the gap at 99 to 101, which is why the samples are taken at
  // x = 100.
  section->SetColumnSpacing(Pt(20));
  section->SetColumnRuleStyle(kBorderStyleSolid);
  section->SetColumnRuleWidth(Pt(2));
  section->SetColumnRuleColor(0xFFFF0000);
  VDocTextLayout layout(doc.Get());
  layout.Layout();
  // Both paragraphs fit in the first column: no rule yet.
  EXPECT_NE(DrawFirstPage(layout)->GetPixel(100, 25).GetRGBAColor(), 0xFFFF0000u);
  // The break sends "Right" to the second column. The layout object is the same as before, so it
  // is told to drop what it holds before it lays out the changed document.
  doc->GetChild(0)->SetColumnBreakAfter(1);
  layout.InvalidateAll();
  layout.Layout();
  auto page = DrawFirstPage(layout);
  EXPECT_EQ(page->GetPixel(100, 25).GetRGBAColor(), 0xFFFF0000u) << "in the middle of the gap";
  // The text is one line high, from 20 to about 34, so y = 25 is beside it and y = 60 is well
  // below it, though still inside the body.
  EXPECT_NE(page->GetPixel(100, 60).GetRGBAColor(), 0xFFFF0000u) << "no lower than the text";
}

TEST(PageFloats, ATextBoxIsLaidOutAtItsWidthGrowsToItsTextAndDraws) {
  auto doc = SmallPages({"Body"});
  auto box = VRefPtr<VDocDIV>::Adopt(new VDocDIV());
  box->AddChild(MakeParagraph("Boxed").Get());
  // The width is that of the content: with 5 points of padding on either side the box is 70 wide,
  // and at the right edge of 200 points of paper it starts at 130. No height is set, so it follows
  // from the text: a line of 13.8 and 10 of padding make 23.8.
  box->SetWidth(Pt(60));
  box->SetPadding(sRectDimensionCSS::All(Pt(5)));
  box->SetBackgroundColor(0xFF00FF00);
  box->SetAnchorLayout(kAnchorLayoutInFrontOfText);
  box->SetAnchorOrigin(3);
  box->SetAnchorHAlign(kStyleJustRight);
  // The box is registered with the document instead of being added as a child, so it does not take
  // a place among the body's blocks.
  doc->RegisterFixedNode(box.Get());
  VDocTextLayout layout(doc.Get());
  layout.Layout();
  // 60 points and its padding, at the paper's right edge; as tall as a line and the padding.
  EXPECT_EQ(Line(layout.Dump(), "float"), "float front [130.0,0.0 70.0x23.8]");
  auto page = DrawFirstPage(layout);
  // The box starts at x = 130: 132 lies in its left padding, where no letter can cover the green,
  // and 128 lies just outside.
  EXPECT_EQ(page->GetPixel(132, 2).GetRGBAColor(), 0xFF00FF00u);
  EXPECT_NE(page->GetPixel(128, 2).GetRGBAColor(), 0xFF00FF00u);
}

TEST(PageDisplayOptions, AHiddenHeaderGivesItsRoomToTheBody) {
  auto doc = SmallPages({"Body"});
  auto header = VRefPtr<VDocDIV>::Adopt(new VDocDIV());
  auto tall = MakeParagraph("Header");
  // At 40 points the header is taller than the top margin of 20, so it pushes the body down: the
  // top moves from 20 to 40 and the height shrinks from 60 to 40, while the bottom stays at 80.
  tall->SetMinHeight(Pt(40));
  header->AddChild(tall.Get());
  doc->SetHeaderFooter(eHeaderFooter::kHeader, 0, kPAGE_SECTION_ALL, header.Get());
  VDocTextLayout layout(doc.Get());
  // Without an argument these calls read an option, with one they set it. The values here are
  // those of a new layout.
  EXPECT_TRUE(layout.ShouldShowHeader() && layout.ShouldShowFooter() && layout.ShouldShowBackground());
  EXPECT_FALSE(layout.ShouldShowHiddenCharacters() || layout.ShouldShowFrames());
  layout.Layout();
  EXPECT_EQ(Line(layout.Dump(), "page 1"), "page 1 (200.0x100.0) section 1 first body [20.0,40.0 160.0x40.0]");
  layout.ShouldShowHeader(false);
  // Until the next Layout the pages keep no header layout that was let go.
  ASSERT_EQ(layout.GetPageCount(), 1);
  EXPECT_EQ(layout.GetPage(0).header, nullptr);
  // Drawing between the change and the next Layout has to cope with a page whose header is gone.
  // The picture is not examined; the call only has to come through.
  DrawFirstPage(layout);
  layout.Layout();
  EXPECT_EQ(Line(layout.Dump(), "page 1"), "page 1 (200.0x100.0) section 1 first body [20.0,20.0 160.0x60.0]");
  EXPECT_EQ(layout.Dump().find("header at"), std::string::npos);
}

TEST(TableLayoutAlignment, ANarrowTableStandsWhereItsAlignmentPutsIt) {
  const struct {
    sLONG align;
    const char* cell;
  } cases[] = {
      {kStyleJustLeft, "cell 0 [0.0,"}, {kStyleJustCenter, "cell 0 [50.0,"}, {kStyleJustRight, "cell 0 [100.0,"}};
  for (const auto& c : cases) {
    auto table = VRefPtr<VDocTable>::Adopt(new VDocTable());
    auto row = VRefPtr<VDocTableRow>::Adopt(new VDocTableRow());
    auto cell = VRefPtr<VDocTableCell>::Adopt(new VDocTableCell());
    // The cell takes 100 of the 200 points on offer. The other 100 go after the table when it
    // stands left, are split 50 and 50 when centred, and go before it when it stands right.
    cell->SetWidth(Pt(100));
    cell->AddChild(MakeParagraph("x").Get());
    row->AddChild(cell.Get());
    table->AddChild(row.Get());
    table->SetAlign(c.align);
    auto layout = VDocBlockLayout::Create(*table);
    VBlockLayoutOptions options;
    options.width = 200;
    layout->Layout(options);
    std::string dump;
    layout->Dump(dump, 0);
    // The line is cut to the length of the expected text, so only the cell's left edge is compared
    // and not its height or whatever else follows.
    EXPECT_EQ(Line(dump, "cell 0").substr(0, strlen(c.cell)), c.cell) << dump;
  }
}

TEST(ContainerLayout, AHeightHoldsAndVerticalAlignmentPlacesTheContent) {
  // One line of Liberation Serif 12 pt is 13.8 points high, in a box 100 points high.
  const struct {
    sLONG align;
    const char* top;
  } cases[] = {{kStyleJustTop, "@0.0"}, {kStyleJustMiddle, "@43.1"}, {kStyleJustBottom, "@86.2"}};
  for (const auto& c : cases) {
    auto box = VRefPtr<VDocDIV>::Adopt(new VDocDIV());
    box->AddChild(MakeParagraph("Boxed").Get());
    box->SetHeight(Pt(100));
    // The line leaves 100 − 13.8 = 86.2 points free: none of it goes above the text at the top,
    // half of it (43.1) in the middle, and all of it at the bottom.
    box->SetVerticalAlign(c.align);
    auto layout = VDocBlockLayout::Create(*box);
    VBlockLayoutOptions options;
    options.width = 200;
    layout->Layout(options);
    // The height set on the box wins over that of its single line.
    EXPECT_EQ(layout->GetHeight(), 100);
    std::string dump;
    layout->Dump(dump, 0);
    EXPECT_EQ(Line(dump, "@"), c.top) << dump;
  }
}

TEST(ListNumbering, AListOfAnotherStyleStartsItsOwnCount) {
  auto container = VRefPtr<VDocDIV>::Adopt(new VDocDIV());
  const sLONG styles[] = {kListStyleDisc, kListStyleDisc, kListStyleDecimal, kListStyleDecimal};
  for (sLONG style : styles) {
    auto item = MakeParagraph("item");
    item->SetListStyleType(style);
    container->AddChild(item.Get());
  }
  auto layout = VDocBlockLayout::Create(*container);
  VBlockLayoutOptions options;
  options.width = 200;
  layout->Layout(options);
  std::string dump;
  layout->Dump(dump, 0);
  EXPECT_NE(dump.find("marker \"1.\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("marker \"2.\""), std::string::npos) << dump;
  // Had the two discs been counted in the same list, the decimal items would read "3." and "4.".
  // The absence of "3." shows that they were not.
  EXPECT_EQ(dump.find("marker \"3.\""), std::string::npos) << dump;
}

// The tour document, its pictures read from beside it.
VRefPtr<VDocText> ParseTour() {
  const std::string path = std::string(TESK_SOURCE_DIR) + "/samples/tour.html";
  // Opened as binary so that the bytes reach DecodeHTMLBytes unchanged, since the decoder works on
  // the raw file.
  std::ifstream input(path, std::ios::binary);
  std::stringstream bytes;
  bytes << input.rdbuf();
  const VFilePath folder = VFilePath::Folder(VString(std::string(TESK_SOURCE_DIR) + "/samples/"));
  VRefPtr<VDocText> doc =
      VDocHTMLParserSerializer::Get()->Parse(VDocHTMLParserSerializer::DecodeHTMLBytes(bytes.str()), kHTMLInputDocument,
                                             96, 0, true, &folder, kHTMLParseDocument);
  // The parse may give null, so the folder is set only on a real document, and callers check the
  // result before they use it.
  if (doc) doc->SetBaseFolder(folder);
  return doc;
}

// Every page of the tour laid out.
TEST(TourDocument, LaysOutItsPagesSectionsAndFloats) {
  VRefPtr<VDocText> doc = ParseTour();
  ASSERT_TRUE(doc);
  VDocTextLayout layout(doc.Get());
  layout.Layout();
  const std::string dump = layout.Dump();
  // The checks below index pages up to GetPage(3), so a wrong count ends the test here. The dump
  // numbers pages from 1 and GetPage from 0: "page 3" is GetPage(2).
  ASSERT_EQ(layout.GetPageCount(), 4) << dump;
  EXPECT_EQ(Line(dump, "page 1"), "page 1 (595.3x841.9) section 1 first body [56.7,62.4 481.9x717.2]");
  EXPECT_EQ(Line(dump, "page 3"), "page 3 (595.3x841.9) section 2 first body [56.7,62.4 481.9x717.2]");
  // The third section turns the paper: width and height change places. The body is again the paper
  // less its margins, 841.9 − 2 × 56.7 = 728.5 across.
  EXPECT_EQ(Line(dump, "page 4"), "page 4 (841.9x595.3) section 3 first body [56.7,56.7 728.5x481.9]");
  // Two columns on the third page: the second begins with the note after the column break.
  EXPECT_EQ(layout.GetPage(2).columns.size(), 2u);
  // The block stands at the top of the body, 62.4, but at 309.0 across instead of the body's left
  // edge of 56.7, which puts it in the second column.
  EXPECT_EQ(Line(dump, "  paragraph \"Notes, headings and "),
            "  paragraph \"Notes, headings and \" [0.0,50.4) at 309.0,62.4 lines 0-1");
  // The seal lies behind the first page's text; the text box stands in front on the second.
  EXPECT_EQ(layout.GetPage(0).floats.size(), 1u);
  EXPECT_FALSE(layout.GetPage(0).floats[0].inFront);
  ASSERT_EQ(layout.GetPage(1).floats.size(), 1u);
  EXPECT_TRUE(layout.GetPage(1).floats[0].textBox);
  // The logo belongs to the landscape section alone.
  EXPECT_EQ(layout.GetPage(2).floats.size(), 0u);
  EXPECT_EQ(layout.GetPage(3).floats.size(), 1u);
}

// Blocks lay out on several threads at once, each reading the document and the shared cache
// of shaped words: the pages come out as they do on one thread, from an empty cache each time.
TEST(TourDocument, LaysOutOnSeveralThreadsAsOnOne) {
  VRefPtr<VDocText> doc = ParseTour();
  ASSERT_TRUE(doc);
  // The count is taken before the loop because AddChild makes the document grow. Four rounds of
  // clones leave it five times as long, so the check for 100 blocks below needs at least 20 in the
  // tour.
  const sLONG blocks = doc->GetChildCount();
  for (int copy = 0; copy < 4; ++copy)
    for (sLONG i = 0; i < blocks; ++i) doc->AddChild(doc->GetChild(i)->Clone().Get());
  // The thread limit and the word cache outlive a single layout. The cache is emptied first, so
  // that the second run cannot profit from words shaped by the first, and the limit goes back to 0
  // afterwards, so that later tests do not inherit it.
  auto layOut = [&](unsigned threads) {
    layoutimpl::SetParallelThreadLimit(threads);
    layoutimpl::ClearShapedWordCache();
    VDocTextLayout layout(doc.Get());
    layout.Layout();
    layoutimpl::SetParallelThreadLimit(0);
    return layout.Dump();
  };
  const std::string alone = layOut(1);
  // These two checks make sure that there is enough work to spread; with a handful of blocks the
  // comparison would prove little.
  EXPECT_GE(doc->GetChildCount(), 100);
  EXPECT_GT(std::count(alone.begin(), alone.end(), '\n'), 400);
  EXPECT_EQ(layOut(8), alone);
}

}  // namespace
}  // namespace nubo
