// The attribute reader on real documents: each family on each target, the value formats and
// user units, mixed values over ranges, and the errors.
#include <cmath>
#include <limits>
#include <span>

#include "attributes/AttributeValues.h"
#include "objects/TeskErrors.h"
#include "tests/objects/ScriptingFixture.h"
#include "toolbox/core/json/VJSONWriter.h"

namespace nubo::testing {
namespace {

// Paragraphs with their own margins, alignment and tabs, runs of several formats, a table,
// an inline picture and two sections.
constexpr const char* kReportHTML =
    "<html><head><title>Report</title></head><body>"
    "<p style=\"margin-left:1in;margin-top:12pt;margin-bottom:12pt;text-align:center;line-height:150%\">"
    "Plain <b>bold</b> <i>tilted</i> <span style=\"color:#ff0000;font-size:18pt\">red</span></p>"
    "<p style=\"text-align:justify;border:2pt solid #0000ff;padding:3pt 1pt\">Second <a href=\"https://example.org/\">"
    "link</a> here</p>"
    "<table><tr><td style=\"padding:4pt\">a</td><td style=\"padding:4pt\">b</td></tr></table>"
    "<p>Last</p></body></html>";

// A fresh parsed document for one test, held through its scripting object. Each test builds its
// own, so a changed title or a new header reaches no other test.
struct Fixture {
  VRefPtr<VTeskObject> document;

  // A negative user unit leaves the unit the document comes with, which these tests read as "cm".
  // A value of 0 or more sets it; 0 is a real unit, centimetres, and so cannot mean "none".
  explicit Fixture(const char* html = kReportHTML, sLONG userUnit = -1) {
    InitAttributeMaps();
    VRefPtr<VDocText> parsed = ParseHTML(VString(html));
    if (userUnit >= 0) parsed->SetUserUnit(userUnit);
    document = VRefPtr<VTeskObject>::Adopt(new VTeskObject(parsed.Get()));
    // Errors raised while parsing are dropped here, so that a test that looks at the error list
    // finds only its own.
    VErrorTaskContext::ClearErrors();
  }
  // Covers the characters from start up to, but not including, end; equal values make a caret.
  // With the default kind a range answers for its characters, with kKindParagraph for the whole
  // paragraphs it touches.
  VRefPtr<ITeskIntf> Range(sLONG start, sLONG end, eObjectKind kind = kKindNone) {
    return Adopt(document->CreateRange(start, end, kind, false));
  }
  VRefPtr<ITeskIntf> Element(eObjectKind kind, sLONG index) { return Adopt(document->GetNthElement(kind, index)); }
};

// Strings keep their quotes in the text, so the number 12 and the string "12pt" stay apart in the
// expected values.
VString JSONText(const VJSONValue& value) {
  VString text;
  VJSONWriter(kJSONWriterWithQuotes).StringifyValue(value, text);
  return text;
}

// The value of one attribute as JSON text, or "error N v" for a refusal.
std::string Read(ITeskIntf& target, const char* name, eValueFormat format = kValueFormatDefault) {
  // What an earlier call left is removed first, so that the last error in the list belongs to this
  // read.
  VErrorTaskContext::ClearErrors();
  uLONG id = GetAttributeNumber(VString(name));
  std::vector<VJSONValue> values;
  if (!target.GetAttributes({id}, {format}, values)) {
    const auto& errors = VErrorTaskContext::GetErrors();
    if (errors.empty()) return "failed";
    VString v;
    errors.back()->GetBag()->GetString(StPackedDictionaryKey(VString("v")), v);
    // The low 16 bits hold the number the tests compare; with the "v" of the error's bag a refusal
    // reads for example "error 203 color". The text is built before the list is cleared, since
    // errors refers to that list.
    std::string text = "error " + std::to_string(errors.back()->GetError() & 0xFFFF) + " " + v.ToUTF8();
    VErrorTaskContext::ClearErrors();
    return text;
  }
  return values.empty() ? "none" : JSONText(values.front()).ToUTF8();
}

// Positions in the sample: "Plain bold tilted red" and its end mark, then "Second link here".
constexpr sLONG kBoldStart = 6;
constexpr sLONG kBoldEnd = 10;
// "Plain " takes 6 positions, "bold " 5 and "tilted " 7, which puts "red" at 18.
constexpr sLONG kRedStart = 18;
// "red" fills 18 to 20, its paragraph's end mark takes 21, and the next paragraph starts at 22.
// Seven characters on, at 29, begins "link".
constexpr sLONG kSecondStart = 22;

// One attribute read on a target in a format, and the text the read gives.
struct ReadCase {
  // Not owned: the VRefPtr of the test has to outlive the table.
  ITeskIntf* target;
  const char* name;
  eValueFormat format;
  const char* expected;
};

void ExpectReads(std::span<const ReadCase> cases) {
  for (const ReadCase& c : cases) EXPECT_EQ(Read(*c.target, c.name, c.format), c.expected) << c.name << " " << c.format;
}

// The colour of "red" shows the formats: 255 x 65536 is 16711680 as a number, "#ff0000" as text,
// three components as an array. Error 203 answers a format that the attribute has no value in.
TEST(AttributeReader, CharacterAttributesReadTheRunsOfTheRange) {
  Fixture f;
  VRefPtr<ITeskIntf> bold = f.Range(kBoldStart, kBoldEnd);
  VRefPtr<ITeskIntf> red = f.Range(kRedStart, kRedStart + 3);
  VRefPtr<ITeskIntf> all = f.Range(0, kRedStart + 3);
  // An empty range at 20, between the "e" and the "d" of "red", reads the colour of the run around
  // it.
  VRefPtr<ITeskIntf> caretAfterRed = f.Range(kRedStart + 2, kRedStart + 2);
  VRefPtr<ITeskIntf> link = f.Range(kSecondStart + 7, kSecondStart + 11);
  // At 29 the caret has plain text on its left and the link on its right; the read gives the link.
  VRefPtr<ITeskIntf> caretBeforeLink = f.Range(kSecondStart + 7, kSecondStart + 7);
  // Runs that differ have no common value, and the format decides how that is told: the lowest
  // 32-bit integer as a number, an empty string as text, three zeros as an array. A mixed colour
  // therefore looks like black in an array, and a caller who must tell them apart needs another
  // format. "font" keeps its name over the whole range because the runs share one family.
  const ReadCase cases[] = {
      {bold.Get(), "fontBold", kValueFormatDefault, "1"},
      {bold.Get(), "fontItalic", kValueFormatDefault, "0"},
      {bold.Get(), "font", kValueFormatDefault, "\"Times New Roman\""},
      {bold.Get(), "fontFamily", kValueFormatDefault, "\"Times New Roman\""},
      {bold.Get(), "fontSize", kValueFormatDefault, "\"12pt\""},
      {bold.Get(), "fontSize", kValueFormatNumber, "12"},
      {red.Get(), "color", kValueFormatNumber, "16711680"},
      {red.Get(), "color", kValueFormatText, "\"#ff0000\""},
      {red.Get(), "color", kValueFormatNumberArray, "[255,0,0]"},
      {red.Get(), "fontSize", kValueFormatNumber, "18"},
      {caretAfterRed.Get(), "color", kValueFormatNumber, "16711680"},
      {red.Get(), "textUnderlineStyle", kValueFormatNumber, "0"},
      {red.Get(), "textUnderlineStyle", kValueFormatText, "error 203 textUnderlineStyle"},
      {red.Get(), "color", kValueFormatObject, "error 203 color"},
      // Over runs that differ: mixed values, by format.
      {all.Get(), "color", kValueFormatNumber, "-2147483648"},
      {all.Get(), "color", kValueFormatText, "\"\""},
      {all.Get(), "color", kValueFormatNumberArray, "[0,0,0]"},
      {all.Get(), "fontBold", kValueFormatNumber, "-2147483648"},
      {all.Get(), "fontBold", kValueFormatText, "error 203 fontBold"},
      {all.Get(), "fontSize", kValueFormatText, "\"\""},
      {all.Get(), "font", kValueFormatText, "\"Times New Roman\""},
      {link.Get(), "linkUrl", kValueFormatDefault, "\"https://example.org/\""},
      {red.Get(), "linkUrl", kValueFormatDefault, "\"\""},
      {caretBeforeLink.Get(), "linkUrl", kValueFormatDefault, "\"https://example.org/\""},
  };
  ExpectReads(cases);
}

// The left margin of 1in is "72pt" in the default format and 2.54 as a number, which follows the
// user unit. A shorthand has a value only when its sides agree: a padding of "3pt 1pt" is 3 pt at
// the top and 1 pt at the left, so padding reads as mixed while paddingTop reads "3pt".
TEST(AttributeReader, ParagraphAndBoxAttributesReadTheParagraphs) {
  Fixture f;
  VRefPtr<ITeskIntf> first = f.Range(0, 3, kKindParagraph);
  // The end, 25, lies inside the second paragraph, so a centred and a justified paragraph are read
  // together and textAlign is mixed.
  VRefPtr<ITeskIntf> both = f.Range(0, kSecondStart + 3, kKindParagraph);
  VRefPtr<ITeskIntf> second = f.Element(kKindParagraph, 1);
  // Error 209 answers a value that exists but cannot be put in the format asked for: a line height
  // of 150% is no length and gives no number.
  const ReadCase cases[] = {
      {first.Get(), "marginLeft", kValueFormatDefault, "\"72pt\""},
      {first.Get(), "marginLeft", kValueFormatNumber, "2.54"},  // the user unit is cm
      {first.Get(), "marginTop", kValueFormatNumber, "0"},      // a body's first child has none
      {first.Get(), "textAlign", kValueFormatDefault, "2"},
      {first.Get(), "lineHeight", kValueFormatDefault, "\"150%\""},
      {first.Get(), "lineHeight", kValueFormatNumber, "error 209 lineHeight"},
      {first.Get(), "margin", kValueFormatText, "\"\""},
      {first.Get(), "margin", kValueFormatNumber, "-2147483648"},
      {first.Get(), "tableAlign", kValueFormatDefault, "error 205 tableAlign"},
      {first.Get(), "tabDefault", kValueFormatDefault, "{\"offset\":\"1.25cm\",\"type\":0,\"leading\":\"\"}"},
      {first.Get(), "tabs", kValueFormatDefault, "[]"},
      {first.Get(), "tabs", kValueFormatText, "error 203 tabs"},
      {first.Get(), "styleSheet", kValueFormatDefault, "\"Normal\""},
      {both.Get(), "textAlign", kValueFormatDefault, "-2147483648"},
      {second.Get(), "textAlign", kValueFormatDefault, "5"},
      {second.Get(), "borderStyle", kValueFormatDefault, "1"},
      {second.Get(), "borderColor", kValueFormatText, "\"#0000ff\""},
      {second.Get(), "borderWidthLeft", kValueFormatNumber, "2"},  // points whatever the user unit
      {second.Get(), "padding", kValueFormatDefault, "\"\""},
      {second.Get(), "paddingTop", kValueFormatDefault, "\"3pt\""},
      {second.Get(), "width", kValueFormatDefault, "\"auto\""},
      {second.Get(), "fontBold", kValueFormatDefault, "0"},
      {second.Get(), "id", kValueFormatDefault, "\"\""},
      {second.Get(), "type", kValueFormatDefault, "1"},
  };
  ExpectReads(cases);
}

// What a target answers depends on its kind. A range of text gives the document's title, while a
// style sheet refuses it with error 205, the error for an attribute that the target does not have.
TEST(AttributeReader, DocumentSectionAndTableTargets) {
  Fixture f;
  ITeskIntf& document = *f.document;
  // The settings of a section are reached as a style sheet: this name and the container kind
  // together give section 1.
  VRefPtr<ITeskIntf> section = Adopt(f.document->CreateStyleSheet(VString("section1"), kKindContainer));
  VRefPtr<ITeskIntf> table = f.Element(kKindTable, 0);
  VRefPtr<ITeskIntf> normal = Adopt(f.document->CreateStyleSheet(VString("Normal"), kKindParagraph));
  VRefPtr<ITeskIntf> word = f.Range(0, 5);
  // The cases dereference their targets, so a missing one has to end the test here.
  ASSERT_TRUE(section && table && normal);
  // Some values are computed. A page of 21 cm less a margin of 2.5 cm on both sides leaves 16 cm
  // for the column, about 453.5 pt, which reads as "453.6pt". Start and end count from 1 where
  // CreateRange counts from 0, so the range 0 to 5 reads 1 and 6.
  const ReadCase cases[] = {
      {&document, "title", kValueFormatDefault, "\"Report\""},
      {&document, "userUnit", kValueFormatDefault, "\"cm\""},
      {&document, "userUnit", kValueFormatNumber, "error 203 userUnit"},
      {&document, "pageWidth", kValueFormatDefault, "\"21cm\""},
      {&document, "pageMargin", kValueFormatNumber, "2.5"},
      {&document, "columnWidth", kValueFormatText, "\"453.6pt\""},
      {&document, "width", kValueFormatNumber, "0"},
      {&document, "minWidth", kValueFormatDefault, "error 205 minWidth"},
      {&document, "owner", kValueFormatDefault, "error 205 owner"},
      {&document, "pageFirstRight", kValueFormatDefault, "true"},
      {&document, "headerAndFooterAutoFit", kValueFormatNumber, "1"},
      {&document, "_features_", kValueFormatDefault, "[32168,87189,89432,87172,89928]"},
      {&document, "_features_", kValueFormatNumber, "error 203 _features_"},
      {word.Get(), "title", kValueFormatDefault, "\"Report\""},
      {word.Get(), "start", kValueFormatDefault, "1"},
      {word.Get(), "end", kValueFormatDefault, "6"},
      {word.Get(), "type", kValueFormatDefault, "0"},
      {word.Get(), "owner", kValueFormatText, "error 203 owner"},
      {word.Get(), "sectionName", kValueFormatDefault, "error 205 sectionName"},
      {section.Get(), "sectionIndex", kValueFormatDefault, "1"},
      {section.Get(), "sectionIndex", kValueFormatText, "error 203 sectionIndex"},
      {section.Get(), "pageHeight", kValueFormatDefault, "\"29.7cm\""},
      {section.Get(), "columnSpacing", kValueFormatDefault, "\"1cm\""},
      {section.Get(), "type", kValueFormatDefault, "0"},
      {section.Get(), "parent", kValueFormatDefault, "error 205 parent"},
      {section.Get(), "color", kValueFormatDefault, "-2147483648"},  // its characters differ
      {table.Get(), "rowCount", kValueFormatDefault, "1"},
      {table.Get(), "columnCount", kValueFormatDefault, "2"},
      {table.Get(), "padding", kValueFormatDefault, "\"4pt\""},  // a table's padding reads its cells
      {table.Get(), "type", kValueFormatDefault, "4"},
      {normal.Get(), "fontSize", kValueFormatDefault, "\"12pt\""},
      {normal.Get(), "name", kValueFormatDefault, "\"Normal\""},
      {normal.Get(), "type", kValueFormatDefault, "1"},
      {normal.Get(), "listStartNumber", kValueFormatDefault, "error 205 listStartNumber"},
      {normal.Get(), "title", kValueFormatDefault, "error 205 title"},
  };
  ExpectReads(cases);
}

// The margin is the same length in each case, and the unit alone changes its number: 2.54 in unit
// 0, 72 in unit 1, 96 in unit 2, 25.4 in unit 4, 1 in unit 5. Unit 3 gives no number for it and
// ends in error 209.
TEST(AttributeReader, LengthsFollowTheUserUnit) {
  struct Case {
    sLONG userUnit;
    const char* expected;  // "marginLeft" of a paragraph with a left margin of 1 in
  } cases[] = {
      {0, "2.54"}, {1, "72"}, {2, "96"}, {4, "25.4"}, {5, "1"}, {3, "error 209 marginLeft"},
  };
  for (const Case& c : cases) {
    Fixture f(kReportHTML, c.userUnit);
    // Positions 0 to 3 cover just "Pla", yet as a paragraph range they stand for the whole first
    // paragraph, with "red" in 18 pt and the rest in 12 pt. That is why its font size below is
    // mixed.
    VRefPtr<ITeskIntf> first = f.Range(0, 3, kKindParagraph);
    EXPECT_EQ(Read(*first, "marginLeft", kValueFormatNumber), c.expected) << c.userUnit;
    // Font sizes are points in every unit.
    VRefPtr<ITeskIntf> word = f.Range(0, 5);
    EXPECT_EQ(Read(*word, "fontSize", kValueFormatNumber), "12");
    // A range of paragraphs reads their whole text.
    EXPECT_EQ(Read(*first, "fontSize", kValueFormatNumber), "-2147483648");
  }
}

TEST(AttributeReader, RefusedCallsNameWhatTheyRefuse) {
  Fixture f;
  VRefPtr<ITeskIntf> word = f.Range(0, 5);
  std::vector<VJSONValue> values;
  // The numbers 71, 75 and 76 are color, fontBold and fontSize. Three ids with one format are
  // refused at 75, the first id without a format, and even 71, which has one, gives no value.
  struct Case {
    std::vector<uLONG> ids;
    std::vector<eValueFormat> formats;
    // The error's number and its "v", which is the id in digits when the id is refused as unknown
    // and the attribute's name otherwise.
    const char* error;
  } cases[] = {
      // Unknown numbers stop the call before any value is read.
      {{71, 0}, {kValueFormatDefault, kValueFormatDefault}, "205 0"},
      {{71, 138}, {kValueFormatDefault, kValueFormatDefault}, "205 138"},
      {{kAttrInside}, {kValueFormatDefault}, "205 116"},
      // A suffix at the character level.
      {{71 | kAttrFlagInside}, {kValueFormatDefault}, "205 colorInside"},
      // Fewer formats than ids: refused, nothing read past the formats.
      {{71, 75, 76}, {kValueFormatDefault}, "204 fontBold"},
      {{71}, {}, "204 color"},
  };
  for (const Case& c : cases) {
    values.clear();
    VErrorTaskContext::ClearErrors();
    EXPECT_FALSE(word->GetAttributes(c.ids, c.formats, values));
    const auto& errors = VErrorTaskContext::GetErrors();
    ASSERT_FALSE(errors.empty());
    VString v;
    errors.back()->GetBag()->GetString(StPackedDictionaryKey(VString("v")), v);
    EXPECT_EQ(std::to_string(errors.back()->GetError() & 0xFFFF) + " " + v.ToUTF8(), c.error);
    EXPECT_TRUE(values.empty()) << c.error;
  }
  VErrorTaskContext::ClearErrors();
  // An empty list reads nothing and succeeds.
  EXPECT_TRUE(word->GetAttributes({}, {}, values));
  EXPECT_TRUE(values.empty());
}

// A padding of "3pt 1pt" is 3 pt above and below and 1 pt at the left and right. The suffix is a
// bit set on the attribute's number, so one list can ask for the same attribute with and without
// it, and the values come in the order of the ids.
TEST(AttributeReader, InsideSuffixReadsTopAndBottomOfParagraphs) {
  Fixture f;
  VRefPtr<ITeskIntf> second = f.Range(kSecondStart, kSecondStart + 3, kKindParagraph);
  std::vector<VJSONValue> values;
  ASSERT_TRUE(second->GetAttributes({8 | kAttrFlagInside, 8}, {kValueFormatText, kValueFormatText}, values));
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(JSONText(values[0]).ToUTF8(), "\"3pt\"");  // top and bottom agree
  EXPECT_EQ(JSONText(values[1]).ToUTF8(), "\"\"");     // the four sides do not
}

// The picture of the sample stands inside the text. It reads anchorLayout as -1 and refuses
// anchorPage and anchorSection with error 205.
TEST(AttributeReader, PicturesAndTablesOfTheSample) {
  VRefPtr<VTeskObject> document = MakeDocument();
  VRefPtr<ITeskIntf> picture = Adopt(document->GetNthElement(kKindImage, 0));
  VRefPtr<ITeskIntf> table = Adopt(document->CreateElement(VString("grid"), kKindTable, 0, 0, 0, 0));
  // After the kind come first column, first row, column count and row count. The block starts at
  // row 1, counted from 0, and has 2 rows, so it reads firstRow 2, counted from 1, and rowCount 2.
  VRefPtr<ITeskIntf> rows = Adopt(document->CreateElement(VString("grid"), kKindTableRows, 0, 1, 0, 2));
  VRefPtr<ITeskIntf> note = Adopt(document->CreateElement(VString("pic"), kKindParagraph, 0, 0, 0, 0));
  VRefPtr<ITeskIntf> noteRange = Adopt(document->CreateRange(0, 3, kKindParagraph, false));
  ASSERT_TRUE(picture && table && rows && note && noteRange);
  // A block of rows names its table through tableID and refuses id, while the table itself does
  // the reverse. The colour 3368601 is 0x336699.
  const ReadCase cases[] = {
      {picture.Get(), "imageAlternateText", kValueFormatDefault, "\"dot\""},
      {picture.Get(), "imageAlternateText", kValueFormatNumber, "error 203 imageAlternateText"},
      {picture.Get(), "imageURL", kValueFormatObject, "error 203 imageURL"},
      {picture.Get(), "imageExpression", kValueFormatDefault, "error 205 imageExpression"},
      {picture.Get(), "anchorLayout", kValueFormatDefault, "-1"},  // inline
      {picture.Get(), "anchorPage", kValueFormatDefault, "error 205 anchorPage"},
      {picture.Get(), "anchorSection", kValueFormatText, "error 205 anchorSection"},
      {picture.Get(), "type", kValueFormatDefault, "2"},
      {picture.Get(), "color", kValueFormatDefault, "error 205 color"},
      {table.Get(), "tableAlign", kValueFormatDefault, "0"},
      {table.Get(), "verticalAlign", kValueFormatDefault, "0"},  // its cells'
      {table.Get(), "id", kValueFormatDefault, "\"grid\""},
      {table.Get(), "tableID", kValueFormatDefault, "error 205 tableID"},
      {rows.Get(), "tableID", kValueFormatDefault, "\"grid\""},
      {rows.Get(), "firstRow", kValueFormatDefault, "2"},
      {rows.Get(), "rowCount", kValueFormatDefault, "2"},
      {rows.Get(), "type", kValueFormatDefault, "5"},
      {rows.Get(), "id", kValueFormatDefault, "error 205 id"},
      {rows.Get(), "marginLeft", kValueFormatDefault, "error 205 marginLeft"},
      {note.Get(), "styleSheet", kValueFormatDefault, "\"note\""},
      {note.Get(), "color", kValueFormatNumber, "3368601"},
      {note.Get(), "parent", kValueFormatText, "error 203 parent"},
      {noteRange.Get(), "anchorLayout", kValueFormatDefault, "error 205 anchorLayout"},
  };
  ExpectReads(cases);
  // The parent of a paragraph of the body is the body.
  std::vector<VJSONValue> values;
  ASSERT_TRUE(note->GetAttributes({GetAttributeNumber(VString("parent"))}, {kValueFormatDefault}, values));
  // The value holds a JSON object, and this call gives the scripting object behind it. The pointer
  // is used while values still holds that object.
  ITeskIntf* parent = GetScriptingObject(values.front().GetObject());
  ASSERT_TRUE(parent);
  EXPECT_EQ(parent->GetKind(), kKindDocument);
}

// The header is made through the document interface and then reached by the id the document gives
// for it. Its text is read apart from the body's: the colours of the body differ, but the header's
// colour reads 0, not mixed.
TEST(AttributeReader, HeadersReadTheirOwnText) {
  Fixture f;
  IDocText* text = f.document->BeginDocumentAccess(false, false);
  ASSERT_TRUE(text);
  ASSERT_TRUE(text->NewHeader(1, kPAGE_SECTION_ALL));
  f.document->EndDocumentAccess();
  VString id;
  ASSERT_TRUE(f.document->GetHeaderID(id, 1, 0));
  VRefPtr<ITeskIntf> header = Adopt(f.document->CreateElement(id, kKindContainer, 0, 0, 0, 0));
  ASSERT_TRUE(header);
  EXPECT_EQ(Read(*header, "pageWidth"), "error 205 pageWidth");
  EXPECT_EQ(Read(*header, "type"), "3");
  EXPECT_EQ(Read(*header, "color", kValueFormatNumber), "0");
  EXPECT_EQ(Read(*header, "title"), "\"Report\"");
}

TEST(AttributeReader, StyleSheetPropertiesShowOnlyWhatTheSheetSets) {
  Fixture f;
  IDocText* text = f.document->BeginDocumentAccess(false, false);
  ASSERT_TRUE(text);
  auto note = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH, VString("note"));
  // The top byte, FF, is not part of what a script sees: the property below reads 0x336699.
  note->SetColor(0xFF336699);
  text->AddOrReplaceClassStyle(VString("note"), note.Get(), kDOC_NODE_TYPE_PARAGRAPH);
  f.document->EndDocumentAccess();
  VRefPtr<ITeskIntf> sheet = Adopt(f.document->CreateStyleSheet(VString("note"), kKindParagraph));
  ASSERT_TRUE(sheet);
  // As a property, what the sheet leaves unset is undefined; read as an attribute, its value.
  VJSONValue color;
  VJSONValue size;
  sheet->IJSON_GetProperty(nullptr, VString("color"), color);
  sheet->IJSON_GetProperty(nullptr, VString("fontSize"), size);
  EXPECT_EQ(color.GetNumber(), 0x336699);
  EXPECT_TRUE(size.IsUndefined());
  EXPECT_EQ(Read(*sheet, "fontSize"), "\"12pt\"");
  EXPECT_EQ(Read(*sheet, "colorInside"), "error 205 colorInside");
}

TEST(AttributeReader, APropertyThatCannotBeReadIsUndefinedAndLeavesNoError) {
  Fixture f;
  VRefPtr<ITeskIntf> word = f.Range(0, 5);
  struct Case {
    ITeskIntf* target;
    const char* name;
  } cases[] = {
      {f.document.Get(), "minWidth"},  // not on the document
      {f.document.Get(), "owner"},
      {word.Get(), "sectionName"},  // only on a section
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VErrorTaskContext::ClearErrors();
    // The value starts as 1, so finding it undefined afterwards shows that the failed read has
    // overwritten it.
    VJSONValue value(1);
    EXPECT_EQ(c.target->IJSON_GetProperty(nullptr, VString(c.name), value), kJSONStatusFailed);
    EXPECT_TRUE(value.IsUndefined());
    EXPECT_TRUE(VErrorTaskContext::GetErrors().empty());
    // Asked as an attribute, the same read reports why it failed.
    EXPECT_EQ(Read(*c.target, c.name).substr(0, 9), "error 205");
  }
}

// Two calls can fall within one tick of the clock, so a text kept from the first could not be told
// out of date by its time alone.
TEST(AttributeReader, StringifiedDocumentFollowsEveryChange) {
  Fixture f;
  VJSONWriter writer(0);
  VString before;
  f.document->IJSON_Stringify(nullptr, writer, before, nullptr);
  EXPECT_NE(before.Find(VString("\"title\":\"Report\"")), -1) << before.ToUTF8();
  // A change through the document interface, within the same clock tick.
  IDocText* text = f.document->BeginDocumentAccess(false, false);
  ASSERT_TRUE(text);
  VRefPtr<VDocClassStyle> settings = text->RetainDocTextLayout()->GetDocSettings();
  settings->SetTitle(VString("Changed"));
  text->RetainDocTextLayout()->SetAndRetainDocSettings(settings.Get());
  f.document->EndDocumentAccess();
  VString after;
  f.document->IJSON_Stringify(nullptr, writer, after, nullptr);
  EXPECT_NE(after.Find(VString("\"title\":\"Changed\"")), -1) << after.ToUTF8();
  // An element's text shows what it sets itself, and nothing it takes from elsewhere.
  VRefPtr<ITeskIntf> first = f.Element(kKindParagraph, 0);
  VString element;
  first->IJSON_Stringify(nullptr, writer, element, nullptr);
  EXPECT_NE(element.Find(VString("\"marginLeft\":\"72pt\"")), -1) << element.ToUTF8();
  EXPECT_NE(element.Find(VString("\"textAlign\":2")), -1) << element.ToUTF8();
  // Font sizes reach this paragraph from the defaults and from a span inside it, not from its own
  // style, so the name must not appear.
  EXPECT_EQ(element.Find(VString("fontSize")), -1) << element.ToUTF8();
  // Nothing changed: the same text again.
  VString again;
  f.document->IJSON_Stringify(nullptr, writer, again, nullptr);
  EXPECT_EQ(again, after);
}

}  // namespace
}  // namespace nubo::testing
