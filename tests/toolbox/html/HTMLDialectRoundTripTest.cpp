// Our dialect is lossless: a document written, read and written again gives the same bytes,
// and the document read is the one written.
#include <gtest/gtest.h>

#include "DocDump.h"
#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/core/json/VJSONObject.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"

namespace nubo {
namespace {

using testing::DumpDocument;

// Checks that documents survive being written as HTML in the qz dialect and read back. Write and
// Read wrap the shared serializer with fixed arguments, and ExpectLossless chains them: write,
// read, write again, then compare both the bytes and the dumps. Most tests build a document in
// memory with small helpers such as Paragraph and RunOf and end in ExpectLossless. Others look
// into the HTML itself, alter it before reading, or start from a page written by hand.
VString Write(const VDocText& document) {
  VString html;
  EXPECT_EQ(VDocHTMLParserSerializer::Get()->Serialize(document, html, 0, 0, 0, nullptr, nullptr, nullptr), VE_OK);
  return html;
}

// Uses EXPECT rather than ASSERT because gtest's fatal checks work only in functions returning
// void. A failed parse can therefore come back as null, and callers assert the result before they
// use it.
VRefPtr<VDocText> Read(const VString& html) {
  VError error = VE_OK;
  VRefPtr<VDocText> document = VDocHTMLParserSerializer::Get()->Parse(html, kHTMLInputDocument, 72, 0, true, nullptr,
                                                                      kHTMLParseDocument, nullptr, nullptr, &error);
  EXPECT_EQ(error, VE_OK);
  EXPECT_TRUE(document);
  return document;
}

// Everything that the document carries besides its body, as text.
std::string DumpAll(const VDocText& document) {
  std::string out = DumpDocument(document);
  for (eHeaderFooter which : {eHeaderFooter::kHeader, eHeaderFooter::kFooter})
    for (const auto& [key, node] : document.GetHeadersFooters(which)) {
      out += (which == eHeaderFooter::kHeader ? "header " : "footer ") + std::to_string(key.first) + " " +
             std::to_string(key.second) + "\n";
      // Depth 1 sets the node under its heading line, so it can't be mistaken for the body at
      // depth 0.
      testing::DumpNode(*node, 1, out);
    }
  for (const auto& floating : document.GetFixedNodes()) {
    out += "float\n";
    testing::DumpNode(*floating, 1, out);
  }
  for (const VDocBookmark& bookmark : document.GetBookmarkList())
    out += "bookmark " + bookmark.name.ToUTF8() + " " + std::to_string(bookmark.start) + " " +
           std::to_string(bookmark.end) + "\n";
  if (VJSONObject* user = document.GetUserAttributes()) {
    VString json;
    user->Stringify(json);
    out += "user " + json.ToUTF8() + "\n";
  }
  // Options are not among the properties that DumpProps prints, so they get lines of their own.
  // Here a style shows up even if it has no properties, provided its options are not 0.
  for (const auto& style : document.GetClassStyleManager()->GetClassStyles())
    if (style->GetOptions())
      out += "options " + style->GetClass().ToUTF8() + " " + std::to_string(style->GetOptions()) + "\n";
  return out;
}

// The two comparisons cover for each other. Equal bytes alone would also result if the writer
// dropped something both times; the dump of the original catches that. The dump in turn omits some
// run attributes, which the bytes cover. The ASSERT leaves only this function, so the calling test
// goes on after a failed read.
void ExpectLossless(const VDocText& document) {
  VString first = Write(document);
  VRefPtr<VDocText> read = Read(first);
  ASSERT_TRUE(read);
  EXPECT_EQ(Write(*read).ToUTF8(), first.ToUTF8());
  EXPECT_EQ(DumpAll(*read), DumpAll(document));
}

// Callers often pass the result straight on as Paragraph("x").Get(). That temporary gives up its
// reference at the end of the statement, so the node lives on through the one its new parent
// holds.
VRefPtr<VDocParagraph> Paragraph(const char* text) {
  return VRefPtr<VDocParagraph>::Adopt(new VDocParagraph(VString(text)));
}

// The end is exclusive: RunOf(0, 1) on "ab" covers just the "a".
VTextStyle RunOf(sLONG start, sLONG end) {
  VTextStyle style;
  style.SetRange(start, end);
  return style;
}

// A sample value of each kind of property, and a second one that CSS cannot say.
std::vector<VDocProperty> SampleValues(const DocPropertyInfo& info) {
  VTime time;
  // Milliseconds with a leading zero: a writer that dropped the padding would turn .089 into .89,
  // which is 890 ms.
  time.FromXMLString(VString("2021-03-04T05:06:07.089Z"));
  // A kind without a case ends in the empty list below, and the property test then runs no round
  // for it without failing. A new kind needs its samples here.
  switch (info.type) {
    case ePropValueType::kInteger:
      return {VDocProperty(sLONG(3)), VDocProperty(sLONG(-7))};
    case ePropValueType::kColor:
      // In the second colour the top byte is 0 and the rest is not. Shortening it to a plain
      // transparent would lose the BADBEF part.
      return {VDocProperty::Unsigned(0xFF336699), VDocProperty::Unsigned(0x00BADBEF)};
    case ePropValueType::kReal:
      return {VDocProperty(72.25)};
    case ePropValueType::kText:
      // Quotes, angle brackets and the ampersand need escaping inside an attribute, the accented
      // letter is two bytes in UTF-8, and a tab could be normalised to a space.
      return {VDocProperty("Name \"quoted\" <&> \xC3\xA9\ttab"), VDocProperty("")};
    case ePropValueType::kTime:
      return {VDocProperty(time)};
    case ePropValueType::kDimension:
      return {VDocProperty(VDimensionCSS(2.5, kCSSUnitCentimeter)), VDocProperty(VDimensionCSS(50, kCSSUnitPercent)),
              VDocProperty(VDimensionCSS(12, kCSSUnitPixel)), VDocProperty(VDimensionCSS())};
    case ePropValueType::kRectDimension:
      // Each side differs, in unit or value, so swapped sides show up. The third is left as a
      // default dimension to prove that one such side survives among set ones.
      return {VDocProperty(sRectDimensionCSS{VDimensionCSS(1, kCSSUnitPoint), VDimensionCSS(2, kCSSUnitMillimeter),
                                             VDimensionCSS(), VDimensionCSS(0.5, kCSSUnitInch)})};
    case ePropValueType::kRectInteger:
      return {VDocProperty(sRectCSS{4, 2, -1, 5}), VDocProperty(sRectCSS::All(4))};
    case ePropValueType::kRectColor:
      // One side holds the unset colour between real ones, so the four places must keep their
      // positions even when one has nothing to say.
      return {VDocProperty(sRectCSS{static_cast<sLONG>(0xFF000000), static_cast<sLONG>(0xFFFF0000),
                                    static_cast<sLONG>(kUnsetColor), static_cast<sLONG>(0x80808080)})};
    case ePropValueType::kDimensionList:
      return {
          VDocProperty(std::vector<VDimensionCSS>{VDimensionCSS(1, kCSSUnitCentimeter), VDimensionCSS(3, kCSSUnitPoint),
                                                  VDimensionCSS(7, kCSSUnitMillimeter)}),
          VDocProperty(std::vector<VDimensionCSS>{})};
    case ePropValueType::kIntegerList:
      return {VDocProperty(std::vector<sLONG>{1, 3}), VDocProperty(std::vector<sLONG>{9, 8, 7})};
  }
  return {};
}

TEST(HTMLDialect, EveryPropertyOfEveryKindSurvivesOnNodesAndClassStyles) {
  for (const DocPropertyInfo& info : kDocPropertyTable) {
    if (info.cssName.empty() && info.qzName.empty()) continue;  // scratch of exports
    for (const VDocProperty& value : SampleValues(info)) {
      SCOPED_TRACE(std::to_string(info.id) + " " + html::PropertyToQz(info.id, value).ToUTF8());
      // A fresh document for each value, so that a failure points to the single property and value
      // named in the trace.
      auto document = VRefPtr<VDocText>::Adopt(new VDocText());
      VRefPtr<VDocParagraph> paragraph = Paragraph("x");
      auto cell = VRefPtr<VDocTableCell>::Adopt(new VDocTableCell());
      auto row = VRefPtr<VDocTableRow>::Adopt(new VDocTableRow());
      auto table = VRefPtr<VDocTable>::Adopt(new VDocTable());
      // This paragraph gets no value of its own. If the reader copied a value from the cell, row
      // or table down to it, its line in the dump would change.
      VRefPtr<VDocParagraph> inCell = Paragraph("y");
      // The value goes on every one of these nodes whether or not the property makes sense there,
      // since SetProperty is expected to accept it and the dialect to carry it.
      for (VDocNode* node :
           std::initializer_list<VDocNode*>{document.Get(), paragraph.Get(), cell.Get(), row.Get(), table.Get()})
        ASSERT_TRUE(node->SetProperty(info.id, value));
      cell->AddChild(inCell.Get());
      row->AddChild(cell.Get());
      table->AddChild(row.Get());
      document->AddChild(paragraph.Get());
      document->AddChild(table.Get());
      VDocClassStyleManager* styles = document->GetClassStyleManager();
      // One class name under four element types: the styles must stay four separate ones, told
      // apart by type as well as by name.
      for (eDocNodeType type :
           {kDOC_NODE_TYPE_PARAGRAPH, kDOC_NODE_TYPE_DIV, kDOC_NODE_TYPE_TABLECELL, kDOC_NODE_TYPE_CLASS_STYLE})
        styles->RetainClassStyle(type, VString("Sample"), true)->SetProperty(info.id, value);
      styles->GetDefaultParagraphStyle()->SetProperty(info.id, value);
      ExpectLossless(*document);
    }
  }
}

TEST(HTMLDialect, EveryNodeKindWithHeadersFootersFloatsBookmarksAndUserAttributes) {
  auto document = VRefPtr<VDocText>::Adopt(new VDocText());
  document->SetTitle(VString("A <title> & more"));
  VRefPtr<VDocParagraph> first = Paragraph("Heading");
  first->SetClass(VString("Heading 1"));  // not a CSS name
  first->SetID(VString("intro"));
  document->AddChild(first.Get());
  auto styles = document->GetClassStyleManager();
  VRefPtr<VDocClassStyle> heading = styles->RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString("Heading 1"), true);
  heading->SetFontSize(VDimensionCSS(20, kCSSUnitPoint));
  // Kept apart from the properties, so this is checked through the "options" lines of DumpAll.
  heading->SetOptions(kClassStyleOptionAllTabStops);
  VRefPtr<VDocClassStyle> section = styles->RetainClassStyle(kDOC_NODE_TYPE_DIV, VString("section1-first"), true);
  section->SetPageWidth(VDimensionCSS(21, kCSSUnitCentimeter));
  section->SetPageMargin(sRectDimensionCSS::All(VDimensionCSS(2, kCSSUnitCentimeter)));

  auto table = VRefPtr<VDocTable>::Adopt(new VDocTable());
  for (int r = 0; r < 2; ++r) {
    auto row = VRefPtr<VDocTableRow>::Adopt(new VDocTableRow());
    for (int c = 0; c < 2 - r; ++c) {  // the second row is short
      auto cell = VRefPtr<VDocTableCell>::Adopt(new VDocTableCell());
      cell->SetWidth(VDimensionCSS(3, kCSSUnitCentimeter));
      cell->AddChild(Paragraph("cell").Get());
      // Only the first cell gets an inner table, placed after its paragraph. The reader has to
      // keep the inner row out of the outer table and the order inside the cell.
      if (r == 0 && c == 0) {
        auto inner = VRefPtr<VDocTable>::Adopt(new VDocTable());
        auto innerRow = VRefPtr<VDocTableRow>::Adopt(new VDocTableRow());
        auto innerCell = VRefPtr<VDocTableCell>::Adopt(new VDocTableCell());
        innerCell->AddChild(Paragraph("nested").Get());
        innerRow->AddChild(innerCell.Get());
        inner->AddChild(innerRow.Get());
        cell->AddChild(inner.Get());
      }
      row->AddChild(cell.Get());
    }
    table->AddChild(row.Get());
  }
  document->AddChild(table.Get());
  document->AddChild(Paragraph("last").Get());

  auto header = VRefPtr<VDocDIV>::Adopt(new VDocDIV());
  header->AddChild(Paragraph("page header").Get());
  // The header and the footer differ in both parts of their key, so a part that is lost or mixed
  // up changes the heading line in DumpAll.
  document->SetHeaderFooter(eHeaderFooter::kHeader, 1, kPAGE_SECTION_FIRST, header.Get());
  auto footer = VRefPtr<VDocDIV>::Adopt(new VDocDIV());
  footer->AddChild(Paragraph("footer").Get());
  document->SetHeaderFooter(eHeaderFooter::kFooter, 0, kPAGE_SECTION_ALL, footer.Get());

  auto box = VRefPtr<VDocDIV>::Adopt(new VDocDIV());
  box->SetAnchorLayout(kAnchorLayoutInFrontOfText);
  box->SetAnchorHOffset(VDimensionCSS(-1, kCSSUnitCentimeter));
  box->AddChild(Paragraph("text box").Get());
  // Fixed nodes are registered with the document instead of being added as children, so DumpNode
  // doesn't reach them from the body and DumpAll walks them separately.
  document->RegisterFixedNode(box.Get());
  auto floating = VRefPtr<VDocImage>::Adopt(new VDocImage(VString("pictures/logo.png")));
  floating->SetAltText(VString("Logo"));
  floating->SetAnchorLayout(kAnchorLayoutBehindText);
  // Negative, as is the offset of the box above: the sign has to survive too.
  floating->SetAnchorPage(-2);
  document->RegisterFixedNode(floating.Get());

  document->AddOrReplaceBookmark(VString("start"), 0, 3);
  // The quotes in the name must be escaped when written and restored when read.
  document->AddOrReplaceBookmark(VString("in \"table\""), 9, 12);
  auto user = VRefPtr<VJSONObject>::Adopt(new VJSONObject());
  user->SetProperty(VString("customer"), VJSONValue(VString("A & B <co>")));
  user->SetProperty(VString("count"), VJSONValue(42.5));
  document->SetUserAttributes(user.Get());

  ExpectLossless(*document);
  // Written once more because ExpectLossless keeps its HTML to itself.
  VString html = Write(*document);
  EXPECT_EQ(html.Find(VString("QZID_")), -1) << "generated ids are not written";
}

// Gives an empty value when the argument is not an object. Lookups can then be nested, as for
// "inner" below, and a missing level fails an expectation instead of dereferencing null.
VJSONValue PropertyOf(const VJSONValue& object, const char* name) {
  return object.GetObject() ? object.GetObject()->GetProperty(VString(name)) : VJSONValue();
}

TEST(HTMLDialect, DatesInUserAttributesComeBackAsDates) {
  // Milliseconds since 1970: the first has a fraction of 123 ms, the second lies one day before
  // the epoch (24 * 3600 * 1000), and the third is in 2100, past what signed 32-bit seconds can
  // hold.
  constexpr sLONG8 kSigned = 1609459200123, kWhen = -86400000, kDeep = 4102444800000;
  auto history = VRefPtr<VJSONArray>::Adopt(new VJSONArray());
  history->Push(VJSONValue(VString("created")));
  auto entry = VRefPtr<VJSONObject>::Adopt(new VJSONObject());
  entry->SetProperty(VString("when"), VJSONValue::Date(kWhen));
  // The date sits at index 1 of the array under the key "when", so its place is a path that mixes
  // an array index with object keys.
  history->Push(VJSONValue(entry));
  auto inner = VRefPtr<VJSONObject>::Adopt(new VJSONObject());
  // A key with quotes is escaped twice in the output, once for the JSON list of places and once
  // for the HTML attribute around it.
  inner->SetProperty(VString("due \"soon\""), VJSONValue::Date(kDeep));
  auto user = VRefPtr<VJSONObject>::Adopt(new VJSONObject());
  user->SetProperty(VString("signed"), VJSONValue::Date(kSigned));
  user->SetProperty(VString("history"), VJSONValue(history));
  user->SetProperty(VString("inner"), VJSONValue(inner));
  // Spells the same instant as kSigned. Its form can't tell it from a date, so only the list of
  // places written beside the attributes can.
  user->SetProperty(VString("text"), VJSONValue(VString("2021-01-01T00:00:00.123Z")));
  auto document = VRefPtr<VDocText>::Adopt(new VDocText());
  document->AddChild(Paragraph("x").Get());
  document->SetUserAttributes(user.Get());
  ExpectLossless(*document);

  const VString html = Write(*document);
  VRefPtr<VDocText> read = Read(html);
  ASSERT_TRUE(read && read->GetUserAttributes());
  const VJSONValue attributes(read->GetUserAttributes());
  EXPECT_EQ(PropertyOf(attributes, "signed").GetDateMilliseconds(), kSigned);
  VJSONValue readHistory = PropertyOf(attributes, "history");
  ASSERT_TRUE(readHistory.GetArray());
  EXPECT_TRUE(readHistory.GetArray()->GetNth(0).IsString());
  EXPECT_EQ(PropertyOf(readHistory.GetArray()->GetNth(1), "when").GetDateMilliseconds(), kWhen);
  EXPECT_EQ(PropertyOf(PropertyOf(attributes, "inner"), "due \"soon\"").GetDateMilliseconds(), kDeep);
  EXPECT_TRUE(PropertyOf(attributes, "text").IsString()) << "text that reads as a date stays text";

  // Files without the places of their dates keep texts as texts; places that lead nowhere,
  // or to anything but a date's text, change nothing.
  const VIndex start = html.Find(VString("qz:user-dates=\""));
  ASSERT_GE(start, 0);
  // 15 is the length of the searched text including its opening quote, so the search starts inside
  // the value and stops at the closing quote. Quotes within the value are escaped and don't end it
  // early.
  const VIndex end = html.FindUniChar(u'"', start + 15);
  // The long list tries an index past the end of "history", a number where a key is needed, a key
  // where an index is needed, empty paths, a step into a plain string, and an object in place of a
  // path. The last sample doesn't parse at all.
  for (const char* places : {"", "[[\"history\",9],[5],[\"history\",\"x\"],[],[[]],[\"text\",0],{}]", "not json"}) {
    SCOPED_TRACE(places);
    VString forged = html;
    // The samples contain quotes themselves; unescaped, the first one would end the attribute.
    const VString attribute = VDocHTMLParserSerializer::Get()->Escape(VString(places), true);
    // The count end + 1 - start takes in the closing quote, which the replacement brings along
    // again.
    forged.Replace(VString("qz:user-dates=\"") + attribute + VString("\""), start, end + 1 - start);
    VRefPtr<VDocText> old = Read(forged);
    ASSERT_TRUE(old && old->GetUserAttributes());
    const VJSONValue oldAttributes(old->GetUserAttributes());
    // "signed" was written as a date, but none of these lists names its place, so it comes back as
    // the text that stands for it in the JSON.
    EXPECT_TRUE(PropertyOf(oldAttributes, "signed").IsString());
    EXPECT_TRUE(PropertyOf(oldAttributes, "text").IsString());
  }
}

TEST(HTMLDialect, WhiteSpaceLineBreaksAndAwkwardCharactersSurvive) {
  for (const char16_t* text : {u"  two  spaces\tand\ttabs  ", u"line\rbreak\r\rtwice", u"lf\ninside", u"<&>\"'",
                               u"ctrl\x01\u001Fchar", u"pair \xD83D\xDE00 and lone \xD800!", u"\xA0nbsp\xA0", u" "}) {
    SCOPED_TRACE(testing::DumpText(VString(text)));
    auto document = VRefPtr<VDocText>::Adopt(new VDocText());
    document->AddChild(VRefPtr<VDocParagraph>::Adopt(new VDocParagraph(VString(text))).Get());
    // An empty paragraph after the text must come back as a paragraph and not vanish.
    document->AddChild(Paragraph("").Get());
    ExpectLossless(*document);
  }
}

TEST(HTMLDialect, StyleAttributesReadAlikeWhetherRepeatedOrAllDifferent) {
  // More different style texts than the reader keeps, each twice, on paragraphs and on runs.
  constexpr sLONG kDifferent = 4500;
  auto document = VRefPtr<VDocText>::Adopt(new VDocText());
  // Repeats come only after all the different texts: i = 0 and i = 4500 give the same colour, with
  // 4499 others between them. A text seen early is thus met again when the reader has long passed
  // its limit.
  for (sLONG i = 0; i < 2 * kDifferent; ++i) {
    auto paragraph = Paragraph("ab");
    // Runs from 0x010000 to 0x011193, one colour for each different style text.
    const uLONG color = 0x010000 + static_cast<uLONG>(i % kDifferent);
    paragraph->SetColor(color);
    VTextStyle run = RunOf(0, 1);
    run.SetColor(color);
    paragraph->ApplyStyle(run);
    document->AddChild(paragraph.Get());
  }
  ExpectLossless(*document);
}

TEST(HTMLDialect, CharacterRunsLinksExpressionsAndPicturesSurvive) {
  // The ranges below count UTF-16 units in this text: "bold" is 6 to 10, "link" 11 to 15, the two
  // placeholder characters stand at 16 and 23, and "end" is 25 to 28. Changing the text means
  // moving them all.
  VString text(u"plain bold link \xFFFC expr \xFFFC end");
  VTreeTextStyle runs(text.GetLength());
  // Filled in text order, without overlaps, and leaving gaps where the text has no style of its
  // own.
  std::vector<VTextStyle> sequence;
  VTextStyle bold = RunOf(6, 10);
  bold.SetBold(1);
  bold.SetFontName(VString("Liberation Sans"));
  bold.SetFontSize(15.5);
  bold.SetHasForeColor(true);
  bold.SetColor(0xFF112233);
  bold.SetHasBackColor(true);
  bold.SetBackGroundColor(0x80FFFF00);
  bold.SetJustification(kStyleJustCenter);
  sequence.push_back(bold);
  VTextStyle link = RunOf(11, 15);
  // The ampersand and the quotes in the address must be escaped in the attribute and come back as
  // they were.
  link.GetStylesExtAndCreate()->SetURLLink(VString("https://example.org/?a=1&b=\"2\""), false);
  link.SetUnderline(1);
  link.GetStylesExtAndCreate()->SetUnderlineStyle(kLineStyleDashed);
  link.GetStylesExtAndCreate()->SetUnderlineColor(0xFF00FF00);
  sequence.push_back(link);
  // Covers exactly the one placeholder character that the picture stands on.
  VTextStyle picture = RunOf(16, 17);
  auto image = VRefPtr<VDocImage>::Adopt(new VDocImage(VString("photo.jpg")));
  image->SetAltText(VString("a photo"));
  image->SetWidth(VDimensionCSS(2, kCSSUnitCentimeter));
  picture.SetSpanRef(std::make_unique<VSpanTextRef>(VRefPtr<VDocNode>(image), VString("photo.jpg")));
  picture.SetItalic(1);
  sequence.push_back(std::move(picture));
  VTextStyle sheet = RunOf(18, 22);
  sheet.GetStylesExtAndCreate()->SetStyleSheet(VString("Emphasis"));
  sheet.GetStylesExtAndCreate()->SetShadow(0xFF0000FF, 1.5, -2);
  sheet.GetStylesExtAndCreate()->SetTextTransform(kTextTransformSmallCaps);
  sheet.GetStylesExtAndCreate()->SetVerticalAlign(kCharVerticalAlignSuperscript);
  sequence.push_back(sheet);
  VTextStyle expression = RunOf(23, 24);
  auto reference = std::make_unique<VSpanTextRef>(kSpanTextRefExpression, VString("$qv_pageNumber"), VString("#"));
  // The computed value is set apart from the expression's source, and both belong to the reference
  // that has to survive.
  reference->SetComputedValue(VString("7"));
  expression.SetSpanRef(std::move(reference));
  sequence.push_back(std::move(expression));
  VTextStyle noLink = RunOf(25, 28);
  noLink.GetStylesExtAndCreate()->SetURLLink(VString(), true);
  noLink.SetStrikeout(1);
  sequence.push_back(noLink);
  runs.BuildCascadingStylesFromSequentialStyles(sequence, true);
  // The characters of the references are those that stand for them.
  VString shown = text;
  // Needs the finished tree, so it comes after the runs are built. The paragraph is then made from
  // shown and not from text, to keep the characters in step with the runs.
  VTreeTextStyle::UpdateSpanRefs(shown, runs, 0, -1);

  auto document = VRefPtr<VDocText>::Adopt(new VDocText());
  document->AddChild(VRefPtr<VDocParagraph>::Adopt(new VDocParagraph(shown, &runs)).Get());
  // The run above names this sheet, so the document holds a class style to match.
  VRefPtr<VDocClassStyle> emphasis =
      document->GetClassStyleManager()->RetainClassStyle(kDOC_NODE_TYPE_CLASS_STYLE, VString("Emphasis"), true);
  emphasis->SetFontStyle(kFontStyleItalic);
  ExpectLossless(*document);
}

TEST(HTMLDialect, PicturesLeaveForThePackageAndComeBack) {
  VRefPtr<VPictureData> data =
      VDocImagePictureDataManager::Get()->Retain(VDocImagePictureDataManager::GetTransparentImageDataUri());
  ASSERT_TRUE(data);
  // Both images below are made from this one id, which is how the serializer can recognise them as
  // the same picture.
  VString id = VDocImagePictureDataManager::Get()->CreateUrlIDFromPictureData(data);
  auto document = VRefPtr<VDocText>::Adopt(new VDocText());
  for (int i = 0; i < 2; ++i) {  // the same picture twice leaves once
    auto image = VRefPtr<VDocImage>::Adopt(new VDocImage(id));
    document->AddChild(image.Get());
  }
  VString html;
  std::vector<VString> urls;
  std::vector<VPicture*> pictures;
  ASSERT_EQ(VDocHTMLParserSerializer::Get()->Serialize(*document, html, 0, kHTMLSerializeExtractPictures, 0, nullptr,
                                                       &urls, &pictures),
            VE_OK);
  ASSERT_EQ(urls.size(), 1u);
  ASSERT_EQ(pictures.size(), 1u);
  // The HTML must refer to the picture by the url handed out in the list, the only name under
  // which the package can supply it.
  EXPECT_NE(html.Find(VString("src=\"") + urls[0] + VString("\"")), -1);
  EXPECT_EQ(html.Find(VString("nubopict:")), -1);

  VError error = VE_OK;
  // Called directly because Read passes null for both lists, and the pictures can only come back
  // through them.
  VRefPtr<VDocText> read = VDocHTMLParserSerializer::Get()->Parse(html, kHTMLInputDocument, 72, 0, true, nullptr, 96,
                                                                  &urls, &pictures, &error);
  ASSERT_TRUE(read);
  // A fatal check, since the lines below fetch the first child and cast it to an image without
  // testing its type.
  ASSERT_EQ(read->GetChildCount(), 2);
  VString source = read->GetChild(0)->GetPropString(kDOC_PROP_IMG_SOURCE);
  EXPECT_TRUE(VDocImagePictureDataManager::IsUrlID(source));
  EXPECT_TRUE(static_cast<VDocImage*>(read->GetChild(0))->RetainCachedPictureData());
  // Saving again gives the same text and the same picture list.
  VString again;
  std::vector<VString> urls2;
  std::vector<VPicture*> pictures2;
  ASSERT_EQ(VDocHTMLParserSerializer::Get()->Serialize(*read, again, 0, kHTMLSerializeExtractPictures, 0, nullptr,
                                                       &urls2, &pictures2),
            VE_OK);
  EXPECT_EQ(again.ToUTF8(), html.ToUTF8());
  EXPECT_EQ(urls2, urls);
  // The caller owns the pictures that Serialize hands out. They are deleted only now because the
  // parse above still needed the first list.
  for (VPicture* picture : pictures) delete picture;
  for (VPicture* picture : pictures2) delete picture;

  // Without extraction, a picture held in memory is written as a data URI.
  VString plain = Write(*document);
  // Write passes neither the extraction flag nor the lists, so the picture's bytes have to travel
  // inside the HTML.
  EXPECT_NE(plain.Find(VString("src=\"data:image/png;base64,")), -1);
}

TEST(HTMLDialect, APageWithoutATitleOfItsOwnTakesItsTitleElement) {
  const char* head = "<html xmlns:qz=\"http://tesk.example/ns/qz\"><head><title> Written by hand </title></head>";
  VRefPtr<VDocText> page = Read(VString(std::string(head) + "<body><p>x</p></body></html>"));
  ASSERT_TRUE(page);
  // The blanks around the text in the title element are trimmed.
  EXPECT_EQ(page->GetTitle(), VString("Written by hand"));
  ExpectLossless(*page);
  VRefPtr<VDocText> own = Read(VString(std::string(head) + "<body qz:title=\"Own\"><p>x</p></body></html>"));
  ASSERT_TRUE(own);
  // A title on the body wins over the title element, which here still says "Written by hand".
  EXPECT_EQ(own->GetTitle(), VString("Own"));
  // What we wrote for an untitled document holds in <title> the name that untitled documents
  // are shown under; read back, it stays untitled, and is written again byte for byte.
  const VDocProperty defaultTitle = GetDefaultPropValue(kDOC_PROP_TITLE);
  SetDefaultPropValue(kDOC_PROP_TITLE, VDocProperty(VString("Untitled")));
  VRefPtr<VDocText> untitled = Read(VString(
      "<html xmlns:qz=\"http://tesk.example/ns/qz\"><head><title>Untitled</title></head><body><p>x</p></body></html>"));
  ASSERT_TRUE(untitled);
  // Inherited means that the document holds no title of its own, even though the page had a title
  // element.
  EXPECT_TRUE(untitled->GetProperty(kDOC_PROP_TITLE).IsInherited());
  ExpectLossless(*untitled);
  SetDefaultPropValue(kDOC_PROP_TITLE, defaultTitle);
}

TEST(HTMLDialect, ScriptURLsAreNeverWritten) {
  VString text("click");
  VTreeTextStyle runs(text.GetLength());
  std::vector<VTextStyle> sequence;
  sequence.push_back(RunOf(0, 5));
  // Browsers ignore leading blanks and letter case in a scheme, so a plain comparison with
  // "javascript:" would let this one through.
  sequence[0].GetStylesExtAndCreate()->SetURLLink(VString(" JavaScript:alert(1)"), false);
  runs.BuildCascadingStylesFromSequentialStyles(sequence, true);
  auto document = VRefPtr<VDocText>::Adopt(new VDocText());
  document->AddChild(VRefPtr<VDocParagraph>::Adopt(new VDocParagraph(text, &runs)).Get());
  // Addresses reach the HTML by more than one way: a link on a run, the source of an image and the
  // background of the document. Each has its own number in the script, so a failure shows which
  // one got out.
  document->AddChild(VRefPtr<VDocImage>::Adopt(new VDocImage(VString("javascript:alert(2)"))).Get());
  document->SetBackgroundImage(VString("javascript:alert(3)"));
  VString html = Write(*document);
  // Lowered first, so that the mixed case of the link is found as well. ExpectLossless would not
  // fit here, since the addresses are dropped on purpose.
  EXPECT_EQ(html.Lowered().Find(VString("javascript")), -1) << html.ToUTF8();
}

}  // namespace
}  // namespace nubo

namespace nubo {
namespace {

// What a browser needs to show the dialect as we lay it out.
TEST(HTMLDialect, BrowsersNumberListsAndSpaceLinesAsWeDo) {
  auto document = MakeRef<VDocText>();
  // Three numbered items: the first starts a list at 1, the second continues it, and the third
  // starts again at 1.
  for (sLONG start : {sLONG(1), kListStartContinue, sLONG(1)}) {
    auto item = MakeRef<VDocParagraph>(VString("item"));
    item->SetListStyleType(kListStyleDecimal);
    item->SetListStart(start);
    item->SetLineHeight(VDimensionCSS(115, kCSSUnitPercent));
    document->AddChild(item.Get());
  }
  auto picture = MakeRef<VDocImage>(VString("wide.png"));
  picture->SetWidth(VDimensionCSS(900, kCSSUnitPoint));
  picture->SetHeight(VDimensionCSS(3, kCSSUnitInch));
  document->AddChild(picture.Get());
  std::string html = Write(*document).ToUTF8();
  // A picture wider than its column fits it, as on our pages; one given both sides keeps their
  // ratio there.
  EXPECT_NE(html.find("body img{max-width:100%}"), std::string::npos) << html;
  // An inline height outranks a rule in a style sheet unless the rule is marked important. Without
  // that, a picture narrowed by max-width would keep its full height and look squeezed.
  EXPECT_NE(html.find("body img[style*=\"aspect-ratio\"]{height:auto!important}"), std::string::npos);
  // Both sides in points: 3 inches are 3 * 72 = 216. In a column 450 points wide the height
  // becomes 450 * 216 / 900 = 108.
  EXPECT_NE(html.find("aspect-ratio:900/216;"), std::string::npos);
  ExpectLossless(*document);
  size_t first = html.find("counter-set:list-item 1;");
  ASSERT_NE(first, std::string::npos) << html;
  // Searching from first + 1 skips the match already found, so this one must come from another
  // item.
  EXPECT_NE(html.find("counter-set:list-item 1;", first + 1), std::string::npos);  // the list that starts again
  EXPECT_NE(html.find("line-height:1.15;"), std::string::npos);                    // a multiplier of each run's font
  // CSS works out a percentage once, from the element's own font size, and passes the resulting
  // length on; a plain number is inherited as a factor.
  EXPECT_EQ(html.find("115%"), std::string::npos);
}

}  // namespace
}  // namespace nubo
