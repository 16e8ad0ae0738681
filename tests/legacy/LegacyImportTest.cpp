// Legacy documents built by our own writer, each in both byte orders.
#include <gtest/gtest.h>

#include <functional>

#include "legacy/VTeskLegacyImport.h"
#include "tests/legacy/LegacyWriter.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/document/VDocParagraph.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"

namespace nubo {
namespace {

using legacytest::Body;
using legacytest::Document;
using legacytest::Order;
using legacytest::Writer;

struct Imported {
  VError error = VE_OK;
  VRefPtr<VDocText> document;
  VString log;
};

// Runs the shared importer that Get() returns, so what it keeps between calls, such as the log
// text, outlives one import; NullMemoryKeepsTheLastLog depends on that.
Imported Import(const std::string& bytes) {
  Imported result;
  result.error = VTeskLegacyImport::Get()->ImportFromMemory(bytes.data(), static_cast<VSize>(bytes.size()),
                                                            &result.document, nullptr, nullptr, &result.log, false);
  return result;
}

std::vector<std::u16string> Paragraphs(const VDocText& document) {
  std::vector<std::u16string> texts;
  for (sLONG i = 0; i < document.GetChildCount(); ++i) {
    const auto* paragraph = static_cast<const VDocParagraph*>(document.GetChild(i));
    texts.push_back(paragraph->GetText().u16());
  }
  return texts;
}

const VDocParagraph& ParagraphAt(const VDocText& document, sLONG index) {
  return *static_cast<const VDocParagraph*>(document.GetChild(index));
}

// The parameter is the byte order of the written bytes. A document and its body have to come from
// NewDocument and NewBody of the same test, because a body is stored as raw bytes and is not
// turned round when it is put into a document of the other order.
class LegacyImport : public ::testing::TestWithParam<Order> {
 protected:
  Order order() const { return GetParam(); }
  Document NewDocument() const { return Document(order()); }
  Body NewBody() const { return Body(order()); }
};

// One of the two orders is the machine's own and the other needs swapping, so each test covers the
// plain and the swapped way of reading on any machine.
INSTANTIATE_TEST_SUITE_P(ByteOrders, LegacyImport, ::testing::Values(Order::kBig, Order::kLittle),
                         [](const auto& info) { return info.param == Order::kBig ? "Big" : "Little"; });

TEST_P(LegacyImport, ParagraphsEndAtCarriageReturnsAndControlsBecomeQuestionMarks) {
  Document doc = NewDocument();
  // The literal is cut after \x09 because e is a hexadecimal digit: in one piece the escape would
  // be read as \x09e, a single character. The control becomes a question mark; a tab that is meant
  // as one arrives as record 16000 instead.
  doc.body = NewBody()
                 .Text(
                     u"abc\nd\x09"
                     u"e")
                 .Bytes();
  Imported imported = Import(doc.Build());
  ASSERT_EQ(imported.error, VE_OK);
  EXPECT_EQ(Paragraphs(*imported.document), (std::vector<std::u16string>{u"abc", u"d?e"}));
  EXPECT_EQ(imported.log, VString());
  EXPECT_EQ(imported.document->GetBackgroundColor(), 0xFFFFFFFFu);
}

// An empty body gives one empty paragraph, in a document that names its default fonts as the
// model keeps them, by platform, and whose headers and footers do not fit their content.
TEST_P(LegacyImport, EmptyBodyGivesOneEmptyParagraph) {
  Imported imported = Import(NewDocument().Build());
  ASSERT_EQ(imported.error, VE_OK);
  EXPECT_EQ(Paragraphs(*imported.document), std::vector<std::u16string>{u""});
  EXPECT_EQ(imported.document->GetFontDefault().u16(), u"{\"default\":[\"Times New Roman\",\"serif\"]}");
  EXPECT_EQ(imported.document->GetHeaderFooterAutoFit(), 0);
}

TEST_P(LegacyImport, PrefixIsSkippedAndTrailerIsNotBody) {
  Document doc = NewDocument();
  // The 512 bytes in front move the whole container, so positions inside it have to count from the
  // markers found and not from the start of the input. A trailer read as text would show up after
  // xy.
  doc.prefix = 512;
  doc.body = NewBody().Text(u"xy").Bytes();
  Imported imported = Import(doc.Build());
  ASSERT_EQ(imported.error, VE_OK);
  EXPECT_EQ(Paragraphs(*imported.document), std::vector<std::u16string>{u"xy"});
}

// Apart from the first two, each case spoils one field of a document that would import, and
// expects both the particular error and no document. The patches rest on the fixed layout: the
// header size is at byte 4, and the size of the resource block at byte 12 + 21 = 33.
TEST_P(LegacyImport, DamagedContainersAreRefused) {
  struct Case {
    const char* what;
    std::function<std::string(const Document&)> make;
    VError error;
  };
  const std::vector<Case> cases = {
      {"no markers", [](const Document&) { return std::string(100, 'x'); }, kToolboxErrorBadFormat},
      {"empty", [](const Document&) { return std::string(); }, kToolboxErrorBadFormat},
      {"header size 7",
       [](const Document& d) {
         std::string bytes = d.Build();
         Writer w(d.GetOrder());
         w.Long(7);
         bytes.replace(4, 4, w.Bytes());
         return bytes;
       },
       kToolboxErrorBadData},
      {"engine 0102",
       [](Document d) {
         d.engineVersion = "0102";
         return d.Build();
       },
       kToolboxErrorUnsupportedVersion},
      {"engine 0111",
       [](Document d) {
         d.engineVersion = "0111";
         return d.Build();
       },
       kToolboxErrorUnsupportedVersion},
      {"engine 010A, between 0109 and 0110",
       [](Document d) {
         // Compared as text, 010A lies inside the bounds: 'A' follows '9', and the third character
         // 0 is below the 1 of 0110. A test of the lower and upper bound alone would let it
         // through.
         d.engineVersion = "010A";
         return d.Build();
       },
       kToolboxErrorUnsupportedVersion},
      {"resource block larger than the file",
       [](const Document& d) {
         std::string bytes = d.Build();
         Writer w(d.GetOrder());
         w.Long(0x7FFFFFF0);
         bytes.replace(12 + 21, 4, w.Bytes());
         return bytes;
       },
       kToolboxErrorBadData},
      {"negative resource block size",
       [](const Document& d) {
         std::string bytes = d.Build();
         Writer w(d.GetOrder());
         w.Long(0xFFFFFFF0);
         bytes.replace(12 + 21, 4, w.Bytes());
         return bytes;
       },
       kToolboxErrorBadData},
  };
  for (const Case& c : cases) {
    Imported imported = Import(c.make(NewDocument()));
    EXPECT_EQ(imported.error, c.error) << c.what;
    EXPECT_FALSE(imported.document) << c.what;
  }
}

TEST_P(LegacyImport, EngineVersionsAtTheBoundsAreRead) {
  for (const char* version : {"0103", "0109", "0110"}) {
    Document doc = NewDocument();
    doc.engineVersion = version;
    EXPECT_EQ(Import(doc.Build()).error, VE_OK) << version;
  }
}

TEST_P(LegacyImport, ResourceEntrySizesThatLeaveTheBlockEndTheBlock) {
  // A negative size would walk backwards through the block; a large one past its end. The
  // block stops there; the body is still read.
  for (uint32_t size : {0xFFFFFFFCu, 0x40000000u}) {
    // The font table sits in the entry whose size is spoilt, so an empty GetFontNames shows that
    // the entry was not read with the wrong size.
    Document doc = NewDocument();
    doc.Add("tFNT", "", 0, legacytest::FontTable(order(), {u"Arial"}));
    std::string bytes = doc.Build();
    // The sum is 89: the block begins at 37 behind its own size, its head takes 12 bytes, and then
    // come tag, type and a name field of 32 bytes before the entry's size.
    const size_t sizeAt = 12 + 21 + 4 + 12 + 4 + 4 + 32;  // header, block size, block head, tag, type, name
    Writer w(order());
    w.Long(size);
    bytes.replace(sizeAt, 4, w.Bytes());
    VTeskLegacyImport importer;
    VBlobWithPtr blob(bytes.data(), static_cast<VSize>(bytes.size()));
    VBlobStream stream(&blob);
    VRefPtr<VDocText> document;
    EXPECT_EQ(importer.ReadDocument(stream, &document, nullptr, nullptr, false), VE_OK) << size;
    EXPECT_TRUE(importer.GetFontNames().empty()) << size;
    // ReadDocument does not pass on the failure of the block, so the same bytes go to
    // ReadResources directly to see the error. The copy starts behind the size field, at the block
    // head. No markers are read on this way, so the stream has to be told its byte order.
    const std::string block = bytes.substr(12 + 21 + 4);
    VPtrStream blockStream(block.data(), static_cast<VSize>(block.size()));
    blockStream.OpenReading();
    blockStream.SetByteOrder(order() == Order::kBig ? VByteOrder::kBigEndian : VByteOrder::kLittleEndian);
    EXPECT_EQ(importer.ReadResources(blockStream), kToolboxErrorBadData) << size;
  }
}

TEST_P(LegacyImport, UnknownAndFailingResourcesAreSkipped) {
  Document doc = NewDocument();
  // Neither the unknown tag nor the style sheet with version 0199 may stop the walk: the font
  // table comes last, so its names show that reading went on behind both.
  doc.Add("zzzz", "", 0, "abcde");
  Writer badStyle(order());
  badStyle.Code("tSTL").Code("0199");
  doc.Add("tSTL", "Bad", 3, badStyle.Bytes());
  doc.Add("tFNT", "", 0, legacytest::FontTable(order(), {u"(Odd)", u"@Courier New (Mono)"}));
  VTeskLegacyImport importer;
  std::string bytes = doc.Build();
  VBlobWithPtr blob(bytes.data(), static_cast<VSize>(bytes.size()));
  VBlobStream stream(&blob);
  VRefPtr<VDocText> document;
  ASSERT_EQ(importer.ReadDocument(stream, &document, nullptr, nullptr, false), VE_OK);
  // A leading @ and a part in brackets are cut off. A name with nothing left stays in the list as
  // an empty entry, because tags refer to fonts by position and a dropped entry would shift those
  // behind it.
  EXPECT_EQ(importer.GetFontNames(), (std::vector<VString>{VString(), VString("Courier New")}));
  EXPECT_FALSE(importer.GetStyleNames().contains(3));
}

// A string is a count of units, a unit size of 2, the units and a zero end unit; a count of 0
// stands alone with nothing behind it. In the failing cases the text has to stay empty, even
// where, as with the bad end unit, the characters before the error could be read.
TEST_P(LegacyImport, CountedStrings) {
  struct Case {
    const char* what;
    std::function<void(Writer&)> write;
    VError error;
    std::u16string text;
  };
  // In the last case 0x40000000 units of 2 bytes come to 0x80000000 bytes, too many for a signed
  // 32-bit size, so it also covers a product that would turn negative.
  const std::vector<Case> cases = {
      {"empty", [](Writer& w) { w.Long(0); }, VE_OK, u""},
      {"text", [](Writer& w) { w.String(u"hé"); }, VE_OK, u"hé"},
      {"unit size 4", [](Writer& w) { w.Long(1).Long(4).Word('a').Word(0); }, kToolboxErrorBadData, u""},
      {"bad end unit", [](Writer& w) { w.Long(1).Long(2).Word('a').Word(0x2A); }, kToolboxErrorBadData, u""},
      {"negative count", [](Writer& w) { w.Long(0xFFFFFFFF).Long(2); }, kToolboxErrorBadData, u""},
      {"count past the end", [](Writer& w) { w.Long(0x40000000).Long(2).Word('a'); }, kToolboxErrorBadData, u""},
  };
  for (const Case& c : cases) {
    Writer w(order());
    c.write(w);
    VPtrStream stream(w.Bytes().data(), static_cast<VSize>(w.Size()));
    stream.OpenReading();
    stream.SetByteOrder(order() == Order::kBig ? VByteOrder::kBigEndian : VByteOrder::kLittleEndian);
    VString text;
    EXPECT_EQ(VTeskLegacyImport::ReadUniString(stream, text), c.error) << c.what;
    EXPECT_EQ(text.u16(), c.text) << c.what;
  }
}

TEST_P(LegacyImport, CharacterTagsBecomeRunsAndCarryOverParagraphs) {
  Document doc = NewDocument();
  doc.Add("tFNT", "", 0, legacytest::FontTable(order(), {u"Arial", u"Courier New"}));
  // The tags for the second paragraph stand before its first letter, so they hold from position 0.
  // Bold and the size are not repeated there and have to come from the first paragraph.
  doc.body = NewBody()
                 .Text(u"ab")
                 .Tag(0, 1)   // bold
                 .Tag(8, 20)  // 20 pt
                 .Text(u"cd\n")
                 .Tag(7, 2)         // the second font
                 .Tag(9, 0x0000FF)  // red
                 .Text(u"ef")
                 .Bytes();
  Imported imported = Import(doc.Build());
  ASSERT_EQ(imported.error, VE_OK);
  ASSERT_EQ(imported.document->GetChildCount(), 2);
  const VTreeTextStyle* first = ParagraphAt(*imported.document, 0).GetStyles();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetStyleAt(0).GetBold(), 0);
  // Positions 0 and 1 are the untagged a and b, 2 and 3 the tagged c and d. Arial at position 0
  // comes from no tag: text without one takes the first font of the table.
  EXPECT_EQ(first->GetStyleAt(2).GetBold(), 1);
  EXPECT_EQ(first->GetStyleAt(3).GetFontSize(), 20);
  EXPECT_EQ(first->GetStyleAt(0).GetFontName().u16(), u"Arial");
  const VTreeTextStyle* second = ParagraphAt(*imported.document, 1).GetStyles();
  ASSERT_TRUE(second);
  const VTextStyle run = second->GetStyleAt(0);
  EXPECT_EQ(run.GetBold(), 1);
  EXPECT_EQ(run.GetFontSize(), 20);
  EXPECT_EQ(run.GetFontName().u16(), u"Courier New");
  EXPECT_EQ(run.GetColor(), 0xFFFF0000u);
}

TEST_P(LegacyImport, StyleSheetsBecomeParagraphClasses) {
  Document doc = NewDocument();
  doc.Add("tFNT", "", 0, legacytest::FontTable(order(), {u"Arial"}));
  doc.Add("tSTL", "", 1, legacytest::StyleSheet(order(), true, {}));
  // The name gets an underscore for the digit and one for the space, so the class to look up is
  // __Title. Size 18 is in points and is kept as 18 * 20 = 360 twips; the tab at 36 points becomes
  // 720 twips and is followed by the default interval.
  doc.Add("tSTL", "2 Title", 4, legacytest::StyleSheet(order(), true, {{8, 18}, {32, 1}, {43, 1}, {40, 6}}, {36, 0}));
  doc.Add("tSTL", "Strong", 5, legacytest::StyleSheet(order(), false, {{0, 1}}));
  // The second paragraph first asks for a character style and then for an id that no sheet has.
  // Both requests have to be passed over, which is why it is still expected in the class of the
  // first.
  doc.body = NewBody().Tag(15, 4).Text(u"Title\n").Tag(15, 5).Tag(15, 99).Text(u"Plain").Bytes();
  Imported imported = Import(doc.Build());
  ASSERT_EQ(imported.error, VE_OK);
  VDocClassStyleManager& styles = *imported.document->GetClassStyleManager();
  VRefPtr<VDocClassStyle> title = std::as_const(styles).RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString("__Title"));
  ASSERT_TRUE(title);
  EXPECT_EQ(title->GetFontSize().GetNumberTWIPS(), 360);
  EXPECT_EQ(title->GetTextAlign(), kStyleJustCenter);
  EXPECT_EQ(title->GetBorderStyle(), (sRectCSS{0, kBorderStyleDouble, 0, 0}));
  EXPECT_EQ(title->GetFontFamily().u16(), u"Arial");
  const std::vector<VDimensionCSS> tabs = title->GetTabStopOffsets();
  ASSERT_EQ(tabs.size(), 2u);
  EXPECT_EQ(tabs[0].GetNumberTWIPS(), 720);
  EXPECT_TRUE(std::as_const(styles).RetainClassStyle(kDOC_NODE_TYPE_CLASS_STYLE, VString("Strong")));
  // A character style and an unknown id leave the paragraph style as it was.
  EXPECT_EQ(ParagraphAt(*imported.document, 0).GetClass().u16(), u"__Title");
  EXPECT_EQ(ParagraphAt(*imported.document, 1).GetClass().u16(), u"__Title");
}

TEST_P(LegacyImport, WithoutANormalStyleIdOneBecomesNormal) {
  Document doc = NewDocument();
  // No sheet is called Normal here. Id 1 then takes that role in spite of its own name, so the
  // paragraph's class is Normal and not Other.
  doc.Add("tSTL", "Other", 1, legacytest::StyleSheet(order(), true, {{8, 30}}));
  doc.body = NewBody().Tag(15, 1).Text(u"x").Bytes();
  Imported imported = Import(doc.Build());
  ASSERT_EQ(imported.error, VE_OK);
  EXPECT_EQ(ParagraphAt(*imported.document, 0).GetClass().u16(), u"Normal");
}

TEST_P(LegacyImport, PageParametersMakePageSections) {
  legacytest::PageParams params;
  params.firstPageNumber = 5;
  params.columns = 25;
  // With facing pages the inner margin lies at the binding: on the left of a right page and on the
  // right of a left page. Both sides are compared with the same rounded value further down.
  params.inner = 1440;
  params.outer = 720;
  params.facing = true;
  Document doc = NewDocument();
  doc.Add("tPRM", "", 0, legacytest::PageParamsResource(order(), params));
  VTeskLegacyImport importer;
  std::string bytes = doc.Build();
  VBlobWithPtr blob(bytes.data(), static_cast<VSize>(bytes.size()));
  VBlobStream stream(&blob);
  VRefPtr<VDocText> document;
  ASSERT_EQ(importer.ReadDocument(stream, &document, nullptr, nullptr, false), VE_OK);
  EXPECT_EQ(importer.GetFirstPageNumber(), 5);
  EXPECT_TRUE(importer.GetPageFlags().leftRightSections);
  EXPECT_EQ(importer.GetDefaultTabWidth(), VTeskLegacyImport::RoundToMillimetres(720));
  const VDocClassStyleManager& styles = *document->GetClassStyleManager();
  auto page = styles.RetainClassStyle(kDOC_NODE_TYPE_DIV, VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, 0));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->GetColumnCount(), 20);
  auto right = styles.RetainClassStyle(kDOC_NODE_TYPE_DIV, VDocNode::GetClassPageSection(kPAGE_SECTION_RIGHT, 1));
  auto left = styles.RetainClassStyle(kDOC_NODE_TYPE_DIV, VDocNode::GetClassPageSection(kPAGE_SECTION_LEFT, 1));
  ASSERT_TRUE(right && left);
  const sLONG inner = VTeskLegacyImport::RoundToMillimetres(1440);
  EXPECT_EQ(right->GetPageMargin().left.GetNumberTWIPS(), inner);
  EXPECT_EQ(left->GetPageMargin().right.GetNumberTWIPS(), inner);
  EXPECT_EQ(document->GetPageSectionProperty(kDOC_PROP_PAGE_FIRST_NUMBER, 1, kPAGE_SECTION_ALL).GetSLONG(), 5);
}

TEST_P(LegacyImport, LandscapePrintRecordExchangesPageSize) {
  legacytest::PageParams params;
  Document doc = NewDocument();
  Writer print(order());
  print.Code("tPRT").Code("0100").Code("XPRI").Long(0).Code("CPRI").Long(0).Code("UPRI").Word(0).Word(1).Zeros(30);
  doc.Add("tPRT", "", 0, print.Bytes());
  doc.Add("tPRM", "", 0, legacytest::PageParamsResource(order(), params));
  Imported imported = Import(doc.Build());
  ASSERT_EQ(imported.error, VE_OK);
  const VDocText& d = *imported.document;
  EXPECT_GT(d.GetPageSectionProperty(kDOC_PROP_PAGE_WIDTH, 1, kPAGE_SECTION_ALL).GetDimension().GetNumberTWIPS(),
            d.GetPageSectionProperty(kDOC_PROP_PAGE_HEIGHT, 1, kPAGE_SECTION_ALL).GetDimension().GetNumberTWIPS());
}

TEST_P(LegacyImport, DocumentInformation) {
  Document doc = NewDocument();
  // The empty title shows that an empty text sets no property, so the document's title stays unset
  // instead of being overridden with nothing.
  doc.Add("tINF", "", 0, legacytest::DocInfo(order(), u"", u"Ann"));
  Imported imported = Import(doc.Build());
  ASSERT_EQ(imported.error, VE_OK);
  EXPECT_EQ(imported.document->GetAuthor().u16(), u"Ann");
  EXPECT_FALSE(imported.document->IsOverriden(kDOC_PROP_TITLE));
  VString created;
  imported.document->GetDateTimeCreation().GetXMLString(created, 0);
  EXPECT_EQ(created.u16(), u"2001-02-03T01:00:00.000Z");
}

TEST_P(LegacyImport, PicturesInTheTextAndOnPages) {
  Document doc = NewDocument();
  doc.Add("PICT", "", 7, std::string(1, '\0') + legacytest::PictureData(order()));
  doc.Add("tPIX", "", 0, legacytest::PageImages(order(), 7, 2));
  Writer inlinePicture(order());
  // The head in front of the picture data is 4 + 4 + 10 + 2 + 4 = 24 bytes. The second record
  // holds 5 bytes, too few for it, and leaves a question mark. The text is then a, picture, ?, b:
  // four characters with the picture at 1.
  inlinePicture.Long(600).Long(300).Zeros(10).Word(5).Zeros(4).Raw(legacytest::PictureData(order()));
  doc.body = NewBody().Text(u"a").LongTag(16001, inlinePicture.Bytes()).LongTag(16001, "short").Text(u"b").Bytes();
  Imported imported = Import(doc.Build());
  ASSERT_EQ(imported.error, VE_OK);
  const VDocParagraph& paragraph = ParagraphAt(*imported.document, 0);
  ASSERT_EQ(paragraph.GetText().GetLength(), 4);
  EXPECT_EQ(paragraph.GetText()[2], u'?');
  const VTextStyle pictureRun = paragraph.GetStyles()->GetStyleAt(1);
  const VSpanTextRef* reference = pictureRun.GetSpanRef();
  ASSERT_TRUE(reference);
  ASSERT_TRUE(reference->HasImage());
  const auto* image = static_cast<const VDocImage*>(reference->GetImage());
  EXPECT_TRUE(VDocImagePictureDataManager::IsUrlID(image->GetSource()));
  EXPECT_EQ(image->GetAltText().u16(), u"image/png");
  EXPECT_EQ(image->GetWidth().GetNumberTWIPS(), 600);
  ASSERT_EQ(imported.document->GetFixedNodes().size(), 1u);
  const VDocNode& floating = *imported.document->GetFixedNodes()[0];
  EXPECT_EQ(floating.GetAnchorPage(), 3);  // page index 2 from the first page number 1
  EXPECT_EQ(floating.GetAnchorHOffset().GetNumberTWIPS(), 720);
  EXPECT_TRUE(static_cast<const VDocImage&>(floating).RetainCachedPictureData());
}

// A picture's size comes before its data: a claim beyond the largest picture the toolbox
// decodes (20,000 pixels a side, 300,000 twips) is scaled down to it, keeping the shape, so
// that the layout does not page through empty space.
TEST_P(LegacyImport, ClaimedPictureSizesAreBounded) {
  Writer picture(order());
  // The claimed height is exactly half the width, so scaling the width to 300,000 has to give
  // 150,000. Both numbers are so large that a product such as width times 150,000 does not fit 32
  // bits.
  picture.Long(0x7FFFFFF0).Long(0x3FFFFFF8).Zeros(10).Word(5).Zeros(4).Raw(legacytest::PictureData(order()));
  Document doc = NewDocument();
  doc.body = NewBody().Text(u"a").LongTag(16001, picture.Bytes()).Text(u"b").Bytes();
  Imported imported = Import(doc.Build());
  ASSERT_EQ(imported.error, VE_OK);
  const VTextStyle pictureRun = ParagraphAt(*imported.document, 0).GetStyles()->GetStyleAt(1);
  const VSpanTextRef* reference = pictureRun.GetSpanRef();
  ASSERT_TRUE(reference && reference->HasImage());
  const VDocNode& image = *reference->GetImage();
  EXPECT_EQ(image.GetWidth().GetNumberTWIPS(), 300000);
  EXPECT_EQ(image.GetHeight().GetNumberTWIPS(), 150000);
}

TEST_P(LegacyImport, MissingPageResourcesAreLoggedNewestFirst) {
  Document doc = NewDocument();
  // The ids 1 to 12 have no picture behind them. The page images are still placed, as twelve fixed
  // nodes, while the log keeps the ten newest messages: 12 down to 3.
  for (int16_t id = 1; id <= 12; ++id) doc.Add("tPIX", "", 0, legacytest::PageImages(order(), id, 0));
  Imported imported = Import(doc.Build());
  ASSERT_EQ(imported.error, VE_OK);
  EXPECT_EQ(imported.document->GetFixedNodes().size(), 12u);
  const std::u16string log = imported.log.u16();
  EXPECT_TRUE(
      log.starts_with(u"\n\nErrors & warnings (English only):\n"
                      u"OstrelTesk: error: could not find image resource with id = 12\n"));
  EXPECT_EQ(log.find(u"id = 2\n"), std::u16string::npos);
  EXPECT_NE(log.find(u"id = 3\n"), std::u16string::npos);
  // The next import starts clean: no log, no pictures of this one.
  Imported next = Import(NewDocument().Build());
  // Both imports run on the shared importer, so this fails if messages or pictures gathered before
  // are not cleared.
  EXPECT_EQ(next.log, VString());
  EXPECT_TRUE(next.document->GetFixedNodes().empty());
}

TEST_P(LegacyImport, FieldsBecomeReferences) {
  Document doc = NewDocument();
  // The choice is read from the bytes as they stand: byte 14 in the reader's order, byte 17 in
  // the other.
  std::string pageCount(18, '\0');
  // With byte 17 left at zero, the same payload gives the page count when the bytes need no
  // swapping and the page number when they do.
  pageCount[14] = 1;
  std::string dateTime(16, '\0');
  dateTime[15] = 2;
  // Five records give five characters. The second payload is one byte shorter than the 18 of the
  // first, and the last one holds no choice, so both end as question marks; each still keeps its
  // place, so that later positions do not move.
  doc.body = NewBody()
                 .LongTag(24000, pageCount)
                 .LongTag(24000, std::string(17, '\0'))
                 .FieldTag(24001, legacytest::ExpressionObject(order(), 2, 5, 103, u""))
                 .LongTag(24005, dateTime)
                 .LongTag(24005, std::string(16, '\0'))
                 .Bytes();
  Imported imported = Import(doc.Build());
  ASSERT_EQ(imported.error, VE_OK);
  const VDocParagraph& paragraph = ParagraphAt(*imported.document, 0);
  ASSERT_EQ(paragraph.GetText().GetLength(), 5);
  std::vector<VTextStyle> styles;
  // The styles are copied first, so that the pointers handed out by the lambda refer to runs that
  // are still there when they are read.
  for (sLONG at = 0; at < 5; ++at) styles.push_back(paragraph.GetStyles()->GetStyleAt(at));
  auto reference = [&](sLONG at) { return styles[static_cast<size_t>(at)].GetSpanRef(); };
  const bool swapped = (order() == Order::kBig) != (kNativeByteOrder == VByteOrder::kBigEndian);
  ASSERT_TRUE(reference(0));
  EXPECT_EQ(reference(0)->GetRef().u16(), swapped ? u"$qv_pageNumber" : u"$qv_pageCount");
  EXPECT_EQ(paragraph.GetText()[1], u'?');
  ASSERT_TRUE(reference(2));
  // Format 103 ends up as the number 3 behind the field, 103 - 100; the 2 and the 5 come from the
  // expression object.
  EXPECT_EQ(reference(2)->GetRef().u16(), u":C10([:2]:5;3)");
  ASSERT_TRUE(reference(3));
  EXPECT_EQ(reference(3)->GetRef().u16(), u":C10(:C33;2)");
  EXPECT_EQ(paragraph.GetText()[4], u'?');
}

TEST_P(LegacyImport, ExpressionFormats) {
  struct Case {
    int16_t formatWord;
    std::u16string formatText;
    std::u16string expected;
  };
  // Formats above 100 and above 200 leave what is over the hundred, so 205 gives 5. With 100
  // nothing is over and the format text is used in quotes; with 0 and no text the bare field is
  // left, without a call around it. In the last case each quote and each backslash inside the text
  // gets a backslash in front.
  const std::vector<Case> cases = {
      {205, u"", u":C10([:1]:2;5)"},
      {100, u"##", u":C10([:1]:2;\"##\")"},
      {0, u"", u"[:1]:2"},
      // The format text stays one quoted literal whatever it holds.
      {0, u"a\"+x+\"\\", u":C10([:1]:2;\"a\\\"+x+\\\"\\\\\")"},
  };
  for (const Case& c : cases) {
    Writer w(order());
    w.Raw(legacytest::ExpressionObject(order(), 1, 2, c.formatWord, c.formatText));
    VPtrStream stream(w.Bytes().data(), static_cast<VSize>(w.Size()));
    stream.OpenReading();
    stream.SetByteOrder(order() == Order::kBig ? VByteOrder::kBigEndian : VByteOrder::kLittleEndian);
    VTeskLegacyImport importer;
    VString text;
    ASSERT_EQ(importer.ReadExpression(stream, 3, &text), VE_OK);
    EXPECT_EQ(text.u16(), c.expected);
    EXPECT_EQ(importer.GetExpressions().at(3), text);
  }
}

TEST_P(LegacyImport, HyperlinksInBothForms) {
  Document doc = NewDocument();
  // Kind 1 holds an address and kind 2 a file. The file cannot be found, so its record leaves a
  // question mark at 12 and the next link begins at 13. The links therefore cover 4 to 8 and 13 to
  // 16, and the range 8 to 12 between them has none.
  doc.body = NewBody()
                 .Text(u"see ")
                 .FieldTag(24006, legacytest::HyperlinkBlock(order(), 1, u"site", u"https://example.org/a"))
                 .Text(u" or ")
                 .FieldTag(24006, legacytest::HyperlinkBlock(order(), 2, u"file", u"/no/such/file.txt"))
                 .FieldTag(24006, legacytest::HyperlinkBlock(order(), 1, u"rel", u"/a b"))
                 .Bytes();
  std::string bytes = doc.Build();
  Imported imported = Import(bytes);
  ASSERT_EQ(imported.error, VE_OK);
  const VDocParagraph& paragraph = ParagraphAt(*imported.document, 0);
  EXPECT_EQ(paragraph.GetText().u16(), u"see site or ?rel");
  VString url;
  ASSERT_TRUE(paragraph.GetStyles()->GetURLLink(url, 4, 8, true));
  EXPECT_EQ(url.u16(), u"https://example.org/a");
  ASSERT_TRUE(paragraph.GetStyles()->GetURLLink(url, 13, 16, true));
  // The leading slash is dropped and the space is written as %20.
  EXPECT_EQ(url.u16(), u"a%20b");
  EXPECT_FALSE(paragraph.GetStyles()->GetURLLink(url, 8, 12));

  // A document whose runs still name families keeps links as references.
  VTeskLegacyImport importer;
  auto target = MakeRef<VDocText>();
  target->UseFontFullNames(false);
  Body body = NewBody();
  body.FieldTag(24006, legacytest::HyperlinkBlock(order(), 1, u"site", u"https://example.org/a"));
  const bool swapped = (order() == Order::kBig) != (kNativeByteOrder == VByteOrder::kBigEndian);
  // ReadBodyText gets the bare bytes of a body, without a container, so it cannot find the order
  // from markers and is told whether to swap. The link is expected as one character with the text
  // site as its default value, where the first document has the text itself with an address on it.
  importer.ReadBodyText(reinterpret_cast<const uBYTE*>(body.Bytes().data()), static_cast<VSize>(body.Bytes().size()),
                        swapped, target, false);
  const VDocParagraph& linked = ParagraphAt(*target, 0);
  ASSERT_EQ(linked.GetText().GetLength(), 1);
  const VTextStyle linkRun = linked.GetStyles()->GetStyleAt(0);
  const VSpanTextRef* reference = linkRun.GetSpanRef();
  ASSERT_TRUE(reference);
  EXPECT_EQ(reference->GetType(), kSpanTextRefURL);
  EXPECT_EQ(reference->GetDefaultValue().u16(), u"site");
}

TEST_P(LegacyImport, BreaksTabsAndParagraphAttributes) {
  Document doc = NewDocument();
  // The left margin and the hanging indent add up: 720 - 360 = 360 twips is the margin expected
  // below. The tab at 36 points is 720 twips, and its kind 3 reads back as type 1.
  doc.body = NewBody()
                 .Tag(32, 3)     // justified
                 .Tag(35, 720)   // left margin
                 .Tag(36, -360)  // hanging indent
                 .TabStop(36, 0, 3)
                 .Text(u"a")
                 .LongTag(16000, "")
                 .Text(u"b")
                 .LongTag(24004, "")
                 .Text(u"c")
                 .LongTag(24002, "")
                 .Bytes();
  Imported imported = Import(doc.Build());
  ASSERT_EQ(imported.error, VE_OK);
  // Record 16000 is a tab in the text, 24002 the soft hyphen U+00AD. Record 24004 ends the
  // paragraph and marks it for a page break. The mark stays with that paragraph, while attributes
  // such as the alignment go on to the next.
  ASSERT_EQ(Paragraphs(*imported.document), (std::vector<std::u16string>{u"a\tb", u"c\u00AD"}));
  const VDocParagraph& first = ParagraphAt(*imported.document, 0);
  const VDocParagraph& second = ParagraphAt(*imported.document, 1);
  EXPECT_EQ(first.GetPageBreakAfter(), 1);
  EXPECT_FALSE(second.IsOverriden(kDOC_PROP_PAGE_BREAK_AFTER));
  EXPECT_EQ(second.GetTextAlign(), kStyleJustJustify);
  EXPECT_EQ(first.GetMargin().left.GetNumberTWIPS(), 360);
  const std::vector<sLONG> types = first.GetTabStopTypes();
  const std::vector<VDimensionCSS> offsets = first.GetTabStopOffsets();
  ASSERT_EQ(offsets.size(), 2u);
  EXPECT_EQ(offsets[0].GetNumberTWIPS(), VTeskLegacyImport::RoundToMillimetres(720));
  EXPECT_EQ(types[0], 1);  // right
}

// Tab stops carry from paragraph to paragraph; a paragraph that takes back the stop before it
// and sets its own keeps that one stop, however long the document.
TEST_P(LegacyImport, TabStopsThatMoveFromParagraphToParagraphAreNeverLost) {
  constexpr int kParagraphs = 70;
  auto points = [](int n) { return static_cast<int16_t>(12 + 6 * n); };
  Body body = NewBody();
  for (int n = 0; n < kParagraphs; ++n) {
    // Kind 0 takes a stop back. It goes before the new stop, so the paragraphs carry one stop at a
    // time; were removals kept as records, 70 paragraphs would add up towards the bound on
    // records.
    if (n > 0) body.TabStop(points(n - 1), 0, 0);  // the previous paragraph's stop goes
    body.TabStop(points(n), 0, 1);
    body.Text(n + 1 < kParagraphs ? u"\tx\n" : u"\tx");
  }
  Document doc = NewDocument();
  doc.body = body.Bytes();
  Imported imported = Import(doc.Build());
  ASSERT_EQ(imported.error, VE_OK);
  ASSERT_EQ(imported.document->GetChildCount(), kParagraphs);
  for (int n = 0; n < kParagraphs; ++n) {
    SCOPED_TRACE(n);
    const std::vector<VDimensionCSS> offsets = ParagraphAt(*imported.document, n).GetTabStopOffsets();
    ASSERT_EQ(offsets.size(), 2u);  // its stop and the default interval
    // Points become twips by 20: paragraph 69 has its stop at 12 + 6 * 69 = 426 points, 8520 twips
    // before rounding.
    EXPECT_EQ(offsets[0].GetNumberTWIPS(), VTeskLegacyImport::RoundToMillimetres(points(n) * 20));
  }
}

TEST_P(LegacyImport, HeadersAndFootersFromSubTexts) {
  Document doc = NewDocument();
  Body header = NewBody();
  // The word and its space are five characters and the page number field is one more, hence the
  // length 6 below.
  header.Text(u"Page ").LongTag(24000, std::string(18, '\0'));
  // A sub-text is a small document of its own, an engine header and then body bytes. Its id says
  // where it goes: here 4 becomes the header for all pages, and 6 is used for nothing with these
  // parameters.
  doc.Add("tENG", "", 4, Document::EngineHeader(order(), "0107") + header.Bytes());
  doc.Add("tENG", "", 6, Document::EngineHeader(order(), "0107") + header.Bytes());  // ignored
  doc.Add("tPRM", "", 0, legacytest::PageParamsResource(order(), {}));
  doc.body = NewBody().Text(u"body").Bytes();
  Imported imported = Import(doc.Build());
  ASSERT_EQ(imported.error, VE_OK);
  const VDocNode* installed = imported.document->GetHeader(1, kPAGE_SECTION_ALL);
  ASSERT_TRUE(installed);
  ASSERT_EQ(installed->GetChildCount(), 1);
  EXPECT_EQ(static_cast<const VDocParagraph*>(installed->GetChild(0))->GetText().GetLength(), 6);
  EXPECT_FALSE(imported.document->GetFooter(1, kPAGE_SECTION_ALL));
}

TEST_P(LegacyImport, AFixtureWithEveryResourceImportsAlikeInBothOrders) {
  // The builder takes the order as a parameter and does not use that of the test, because both
  // files have to exist side by side. Comparing the written HTML covers styles, fields and links
  // at once, without a check for each.
  auto build = [](Order order) {
    Document doc(order);
    legacytest::PageParams params;
    params.firstDifferent = true;
    doc.Add("tFNT", "", 0, legacytest::FontTable(order, {u"Arial", u"Courier New"}));
    doc.Add("tINF", "", 0, legacytest::DocInfo(order, u"Tour", u"Ann"));
    doc.Add("tPRM", "", 0, legacytest::PageParamsResource(order, params));
    doc.Add("tSTL", "Normal", 1, legacytest::StyleSheet(order, true, {{8, 11}}));
    doc.Add("tSTL", "Heading", 2, legacytest::StyleSheet(order, true, {{0, 1}, {8, 16}, {44, 1}}, {72}));
    doc.Add("TExp", "", 3, legacytest::ExpressionObject(order, 1, 1, 0, u""));
    doc.Add("PICT", "", 4, std::string(1, '\0') + legacytest::PictureData(order));
    doc.Add("tPIX", "", 0, legacytest::PageImages(order, 4, -1));
    Body header(order);
    header.Text(u"Header ").LongTag(24000, std::string(18, '\0'));
    doc.Add("tENG", "", 0, Document::EngineHeader(order, "0107") + header.Bytes());
    doc.Add("tENG", "", 5, Document::EngineHeader(order, "0107") + header.Bytes());
    Body body(order);
    body.Tag(15, 2).Text(u"Title\n").Tag(15, 1).Text(u"Some ").Tag(1, 1).Text(u"italic").Tag(1, 0);
    body.Text(u" text")
        .Tag(4, 3)
        .Tag(12, 0xFF00)
        .Text(u"!")
        .LongTag(16000, "")
        .FieldTag(24001, legacytest::ExpressionObject(order, 1, 2, 101, u""));
    body.FieldTag(24006, legacytest::HyperlinkBlock(order, 1, u"link", u"http://x.org")).Text(u"\n");
    body.Tag(34, 108).Text(u"item\n").Tag(34, 0).LongTag(24003, "").Text(u"end");
    doc.body = body.Bytes();
    return doc.Build();
  };
  Imported big = Import(build(Order::kBig));
  Imported little = Import(build(Order::kLittle));
  ASSERT_EQ(big.error, VE_OK);
  ASSERT_EQ(little.error, VE_OK);
  VString bigHTML, littleHTML;
  ASSERT_EQ(VDocHTMLParserSerializer::Get()->Serialize(*big.document, bigHTML, 0, 0, 0, nullptr, nullptr, nullptr),
            VE_OK);
  ASSERT_EQ(
      VDocHTMLParserSerializer::Get()->Serialize(*little.document, littleHTML, 0, 0, 0, nullptr, nullptr, nullptr),
      VE_OK);
  EXPECT_EQ(bigHTML, littleHTML);
  // Three line ends and the record 24003 divide the text, which makes five paragraphs; the fourth,
  // between item and end, is empty.
  EXPECT_EQ(Paragraphs(*big.document).size(), 5u);
}

TEST_P(LegacyImport, EveryTruncationGivesADocumentOrAnError) {
  Document doc = NewDocument();
  doc.Add("tFNT", "", 0, legacytest::FontTable(order(), {u"Arial"}));
  doc.Add("tSTL", "Heading", 2, legacytest::StyleSheet(order(), true, {{0, 1}}, {72}));
  doc.Add("PICT", "", 4, std::string(1, '\0') + legacytest::PictureData(order()));
  doc.Add("tPRM", "", 0, legacytest::PageParamsResource(order(), {}));
  doc.body = NewBody()
                 .Tag(15, 2)
                 .Text(u"x")
                 .FieldTag(24006, legacytest::HyperlinkBlock(order(), 1, u"l", u"http://x"))
                 .Bytes();
  const std::string bytes = doc.Build();
  // Each prefix of the file is tried, from no bytes to the whole. A cut inside a field, a string
  // or a picture may fail or may still give a document; what must not happen is an error together
  // with a document, or success without one.
  for (size_t length = 0; length <= bytes.size(); ++length) {
    Imported imported = Import(bytes.substr(0, length));
    EXPECT_EQ(imported.error == VE_OK, imported.document != nullptr) << length;
  }
}

TEST(LegacyImportEntry, NullMemoryKeepsTheLastLog) {
  Document doc(Order::kBig);
  // The missing picture 9 fills the log; with an empty one the last comparison would prove
  // nothing.
  doc.Add("tPIX", "", 0, legacytest::PageImages(Order::kBig, 9, 0));
  Imported imported = Import(doc.Build());
  VString log;
  VRefPtr<VDocText> document;
  // A null pointer is refused before the kept state is cleared, so the caller's log stays empty
  // while the importer still has the text of the run before.
  EXPECT_EQ(VTeskLegacyImport::Get()->ImportFromMemory(nullptr, 0, &document, nullptr, nullptr, &log, false),
            kToolboxErrorBadData);
  EXPECT_EQ(log, VString());
  EXPECT_EQ(VTeskLegacyImport::Get()->GetLogText(), imported.log);
}

}  // namespace
}  // namespace nubo

namespace nubo {
namespace {

// A fixture of its own takes over order() and the builders, but the instantiation of the base
// suite does not come along: without the next statement the tests on this fixture would have no
// parameters to run with.
class LegacyImportDetails : public LegacyImport {};
INSTANTIATE_TEST_SUITE_P(ByteOrders, LegacyImportDetails, ::testing::Values(Order::kBig, Order::kLittle),
                         [](const auto& info) { return info.param == Order::kBig ? "Big" : "Little"; });

// A name's length byte counts as at most 31 characters; values past the attributes a style
// sheet holds are read and ignored.
TEST_P(LegacyImportDetails, LongNamesAndExtraStyleValues) {
  Document doc = NewDocument();
  Writer style(order());
  style.Code("tSTL").Code("0100").Byte(0).Byte(1).Word(0);
  style.Code("tPRP").Code("0101").Byte(70);
  // All 70 values have to be taken from the stream, though not all are used, or the parts behind
  // them would be read from the wrong place. Value 8 is the font size: 14 points, kept as 280
  // twips.
  for (int i = 0; i < 70; ++i) style.Long(i == 8 ? 14 : 0);
  style.Byte(0).Code("tSTT").Code("0101").Long(9).Zeros(8).Byte(1);
  style.Code("tTAB").Code("0100").Long(0).String(u"");
  doc.Add("tSTL", std::string(40, 'N'), 2, style.Bytes());
  std::string bytes = doc.Build();
  // The name field begins at byte 57, behind tag and type, and its first byte is the length. A
  // length of 200 would run far beyond the 32 bytes of the field.
  bytes[12 + 21 + 4 + 12 + 8] = static_cast<char>(200);  // the name's length byte
  VTeskLegacyImport importer;
  VBlobWithPtr blob(bytes.data(), static_cast<VSize>(bytes.size()));
  VBlobStream stream(&blob);
  VRefPtr<VDocText> document;
  ASSERT_EQ(importer.ReadDocument(stream, &document, nullptr, nullptr, false), VE_OK);
  ASSERT_TRUE(importer.GetStyleNames().contains(2));
  EXPECT_EQ(importer.GetStyleNames().at(2).u16(), std::u16string(31, u'N'));
  EXPECT_EQ(importer.GetStyleClassStyle(2)->GetFontSize().GetNumberTWIPS(), 280);
}

TEST_P(LegacyImportDetails, AFirstPageOfItsOwnGetsTheDefaultHeaderWithoutSubTexts) {
  legacytest::PageParams params;
  params.firstDifferent = true;
  Document doc = NewDocument();
  doc.Add("tPRM", "", 0, legacytest::PageParamsResource(order(), params));
  Imported imported = Import(doc.Build());
  ASSERT_EQ(imported.error, VE_OK);
  // No sub-text is given, yet the section for all pages and the one for the first page each get a
  // header with one paragraph of class Normal. Left pages get none here.
  for (ePageSection kind : {kPAGE_SECTION_ALL, kPAGE_SECTION_FIRST}) {
    const VDocNode* header = imported.document->GetHeader(1, kind);
    ASSERT_TRUE(header) << kind;
    ASSERT_EQ(header->GetChildCount(), 1);
    EXPECT_EQ(header->GetChild(0)->GetClass().u16(), u"Normal");
  }
  EXPECT_FALSE(imported.document->GetHeader(1, kPAGE_SECTION_LEFT));
}

}  // namespace
}  // namespace nubo

namespace nubo {
namespace {

TEST_P(LegacyImportDetails, RecordsThatDoNotFitEndTheText) {
  struct Case {
    const char* what;
    std::function<void(Body&)> write;
    std::vector<std::u16string> paragraphs;
  };
  // Two outcomes are told apart. Where a length or an offset cannot be right, the start of the
  // next record is not known, so the text ends there and what came before is kept. Where the
  // record itself fits but its content is too short, a question mark takes its place and reading
  // goes on, as in a?b.
  const std::vector<Case> cases = {
      {"negative payload",
       [](Body& b) { b.Text(u"a\nb").W().Word(0).Word(16001).Long(0xFFFFFFFF).Long(0); },
       {u"a", u"b"}},
      {"payload past the end", [](Body& b) { b.Text(u"a").W().Word(0).Word(24000).Long(100).Long(0); }, {u"a"}},
      {"picture offset past the payload",
       [](Body& b) { b.Text(u"a").LongTag(24001, std::string(20, 'x'), 21).Text(u"b"); },
       {u"a"}},
      {"an odd last byte", [](Body& b) { b.Text(u"a").W().Byte(0x41); }, {u"a"}},
      {"a short tag", [](Body& b) { b.Text(u"a").W().Word(0).Word(5); }, {u"a"}},
      {"a short payload is skipped", [](Body& b) { b.Text(u"a").LongTag(16001, "xy").Text(u"b"); }, {u"a?b"}},
  };
  for (const Case& c : cases) {
    Document doc = NewDocument();
    Body body = NewBody();
    c.write(body);
    doc.body = body.Bytes();
    Imported imported = Import(doc.Build());
    ASSERT_EQ(imported.error, VE_OK) << c.what;
    EXPECT_EQ(Paragraphs(*imported.document), c.paragraphs) << c.what;
  }
}

TEST_P(LegacyImportDetails, MarkersAfterASearchStep) {
  Document doc = NewDocument();
  // The document starts at byte 65536, so its markers lie far behind the beginning, and one look
  // at the start of the input does not find them.
  std::string bytes = std::string(65536, '\0') + doc.Build() + std::string(6, '\0');
  bytes[2] = 1;  // a first word of 0 followed by no marker: the search goes on in steps
  Imported imported = Import(bytes);
  ASSERT_EQ(imported.error, VE_OK);
  EXPECT_EQ(Paragraphs(*imported.document), std::vector<std::u16string>{u""});
}

TEST_P(LegacyImportDetails, BadPicturesAndCodeWithoutAHost) {
  VTeskLegacyImport importer;
  auto read = [this](const std::string& bytes, auto reader) {
    VPtrStream stream(bytes.data(), static_cast<VSize>(bytes.size()));
    stream.OpenReading();
    stream.SetByteOrder(order() == Order::kBig ? VByteOrder::kBigEndian : VByteOrder::kLittleEndian);
    return reader(stream);
  };
  // Three ways to fail: a kind other than 1, four bytes that are no picture, and a claimed length
  // of 0x7FFFFFFF with four bytes there. None may leave an entry in the table of picture
  // addresses, or a later reference to id 5 would find it.
  Writer kind2(order());
  kind2.Long(10).Long(2).Long(4).Raw("abcd");
  Writer damaged(order());
  damaged.Long(10).Long(1).Long(4).Raw("abcd");
  Writer huge(order());
  huge.Long(10).Long(1).Long(0x7FFFFFFF).Raw("abcd");
  for (const Writer* picture : {&kind2, &damaged, &huge}) {
    EXPECT_EQ(read(picture->Bytes(), [&](VStream& s) { return importer.ReadPicture(s, 5); }), kToolboxErrorBadData);
  }
  EXPECT_TRUE(importer.GetPictureURLs().empty());
  // The last argument gives the expression a code part. This importer was given no host that could
  // turn it into text, so reading fails and nothing is stored under id 5.
  const std::string code = legacytest::ExpressionObject(order(), 0, 0, 0, u"", "tokens");
  EXPECT_EQ(read(code, [&](VStream& s) { return importer.ReadExpression(s, 5, nullptr); }), kToolboxErrorBadData);
  EXPECT_TRUE(importer.GetExpressions().empty());
}

TEST_P(LegacyImportDetails, PageParameterVersionsAndHeaderHeights) {
  legacytest::PageParams params;
  // Equal top and bottom give a header of no height, which counts as no header; the footer keeps
  // its own measures and stays.
  params.headerTop = params.headerBottom = 500;
  for (const char* version : {"0100", "0104"}) {
    Document doc = NewDocument();
    doc.Add("tPRM", "", 0, legacytest::PageParamsResource(order(), params, version));
    VTeskLegacyImport importer;
    std::string bytes = doc.Build();
    VBlobWithPtr blob(bytes.data(), static_cast<VSize>(bytes.size()));
    VBlobStream stream(&blob);
    VRefPtr<VDocText> document;
    ASSERT_EQ(importer.ReadDocument(stream, &document, nullptr, nullptr, false), VE_OK) << version;
    EXPECT_FALSE(importer.GetPageFlags().hasHeader) << version;
    EXPECT_TRUE(importer.GetPageFlags().hasFooter) << version;
    EXPECT_TRUE(importer.GetPageFlags().firstPageRight) << version;
    // Parameters that are the defaults of a new page section leave the page class unstored.
    EXPECT_FALSE(std::as_const(*document->GetClassStyleManager())
                     .RetainClassStyle(kDOC_NODE_TYPE_DIV, VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, 0)))
        << version;
  }
}

}  // namespace
}  // namespace nubo

namespace nubo {
namespace {

// The import finds the byte order itself, whatever order the caller's stream reads in, and
// leaves the stream's setting as it was.
TEST_P(LegacyImportDetails, TheCallersStreamOrderDoesNotMatter) {
  Document doc = NewDocument();
  doc.Add("tFNT", "", 0, legacytest::FontTable(order(), {u"Arial"}));
  doc.body = NewBody().Tag(7, 1).Text(u"one\ntwo").Bytes();
  const std::string bytes = doc.Build();
  // The setting is tried both ways, so in one round it is wrong for the document. The font name
  // shows that the resources were read in the right order, the paragraphs that the body was.
  for (bool swap : {false, true}) {
    VBlobWithPtr blob(bytes.data(), static_cast<VSize>(bytes.size()));
    VBlobStream stream(&blob);
    stream.SetNeedSwap(swap);
    VRefPtr<VDocText> document;
    ASSERT_EQ(VTeskLegacyImport::Get()->Import(stream, &document, nullptr, nullptr, nullptr, false), VE_OK);
    EXPECT_EQ(Paragraphs(*document), (std::vector<std::u16string>{u"one", u"two"})) << swap;
    EXPECT_EQ(ParagraphAt(*document, 1).GetStyles()->GetStyleAt(0).GetFontName().u16(), u"Arial");
    // Whatever order the import read in, the caller gets the old setting back and a stream that is
    // no longer open for reading.
    EXPECT_EQ(stream.NeedSwap(), swap);
    EXPECT_FALSE(stream.IsReading());
  }
}

}  // namespace
}  // namespace nubo
