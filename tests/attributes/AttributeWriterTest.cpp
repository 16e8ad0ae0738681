// Writing attributes through the scripting objects, on the sample document: what reaches the
// model, what a package keeps, what a reset gives back, and every refusal.
#include <cmath>
#include <functional>
#include <limits>

#include "attributes/AttributeValues.h"
#include "objects/TeskErrors.h"
#include "tests/objects/ScriptingFixture.h"
#include "tests/toolbox/core/TempFolder.h"
#include "toolbox/core/VMemoryBuffer.h"
#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/core/json/VJSONWriter.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/document/VDocText.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/graphics/VJSONPicture.h"

namespace nubo::testing {
namespace {

// "columnCount" names the section's column count here, as the document's properties do.
uLONG ID(const char* name) {
  // The lookup gives the table's number for this name, so it is swapped for the section's. Without
  // that, the document and section cases below would ask for the column count of a table.
  const uLONG id = GetAttributeNumber(VString(name));
  return id == kAttrTableColumnCount ? kAttrColumnCount : id;
}

bool Write(ITeskIntf& target, const char* name, const VJSONValue& value) {
  return target.SetAttributes({ID(name)}, {value}, false);
}

bool Reset(ITeskIntf& target, const char* name) { return target.ResetAttributes({ID(name)}); }

// The document's own HTML without its modification date, which every write moves.
std::string OwnHTML(ITeskIntf& document) {
  VString html;
  EXPECT_TRUE(document.ExportHTML(html, 0, 0, nullptr, 0));
  std::string text = html.ToUTF8();
  const size_t at = text.find(" qz:modified=\"");
  // The text searched for is 14 characters long, so at + 14 is the first character of the date,
  // and the search from there meets the closing quote. The erase runs from the leading space
  // through that quote, which leaves the tag as if it had no such attribute.
  if (at != std::string::npos) text.erase(at, text.find('"', at + 14) + 1 - at);
  return text;
}

// Sends the document through a package in memory into a new object that starts with no document.
// What a test then reads from the result can have come only from the package.
VRefPtr<VTeskObject> SavedAndLoaded(VTeskObject& document) {
  VMemoryBuffer package;
  EXPECT_TRUE(document.SavePackage(&package, kZipLevel, 0));
  auto loaded = VRefPtr<VTeskObject>::Adopt(new VTeskObject(nullptr));
  EXPECT_TRUE(loaded->LoadPackage(package.GetDataPtr(), package.GetDataSize(), nullptr));
  return loaded;
}

// The objects a case writes to, made on the sample document.
enum class eTarget {
  kDocument,
  // Covers the same five characters as kFirstWord, but as a paragraph range, so that marginLeft
  // goes to the paragraph.
  kFirstParagraph,
  kFirstWord,
  kParagraphElement,
  kTable,
  kCell,
  kPicture,
  kNote,
  kSection
};

// Makes a new scripting object on each call, except for the document, which is its own target.
// Tests call it again before reading back, so the answer comes from the document and not from
// anything the writing object may still hold.
VRefPtr<ITeskIntf> MakeTarget(VTeskObject& document, eTarget target) {
  switch (target) {
    case eTarget::kDocument:
      // The test already owns the document, so this pointer adds a reference of its own where the
      // other cases adopt the one they are given.
      return VRefPtr<ITeskIntf>(&document);
    case eTarget::kFirstParagraph:
      return Adopt(document.CreateRange(0, 5, kKindParagraph, true));
    case eTarget::kFirstWord:
      return Adopt(document.CreateRange(0, 5, kKindNone, true));
    case eTarget::kParagraphElement:
      return Adopt(document.CreateElement(VString("last"), kKindParagraph, 0, 0, 0, 0));
    case eTarget::kTable:
      return Adopt(document.CreateElement(VString("grid"), kKindTable, 0, 0, 0, 0));
    case eTarget::kCell:
      // Column 1, row 0, one column wide and one row high: the second cell of the first row.
      // CellProperty(0, 1, ...) looks at the same cell but takes the row first.
      return Adopt(document.CreateElement(VString("grid"), kKindTableCells, 1, 0, 1, 1));
    case eTarget::kPicture:
      return Adopt(document.GetNthElement(kKindImage, 0));
    case eTarget::kNote:
      return Adopt(document.CreateStyleSheet(VString("note"), kKindParagraph));
    case eTarget::kSection:
      return Adopt(document.CreateStyleSheet(VString("section1"), kKindContainer));
  }
  return nullptr;
}

// Where a case looks for what it wrote.
using Probe = std::function<VDocProperty(VDocText&)>;

// Looks among the direct children of the document only, so a node inside a table gives an empty
// property, as a missing id does. The probe keeps the pointer to the id and no copy of its text,
// so callers have to pass strings that outlive it, such as literals.
Probe NodeProperty(const char* id, eDocProperty property) {
  return [=](VDocText& document) {
    for (sLONG i = 0; i < document.GetChildCount(); ++i)
      if (document.GetChild(i)->GetID() == VString(id)) return document.GetChild(i)->GetProperty(property);
    return VDocProperty();
  };
}

// One side of a rectangle property.
Probe Side(const Probe& rect, eCSSSide side) {
  // Lets a case check one side of a property that the model keeps as a rectangle: marginLeft 2 is
  // looked for as the left side of kDOC_PROP_MARGIN. A property that is no rectangle of lengths
  // gives an empty one, so the case fails by comparison instead of reading a side that is not
  // there.
  return [=](VDocText& document) {
    const VDocProperty value = rect(document);
    return value.IsRectDimension() ? VDocProperty(value.GetRectDimension()[side]) : VDocProperty();
  };
}

Probe DocumentProperty(eDocProperty property) {
  return [=](VDocText& document) { return document.GetProperty(property); };
}

Probe CellProperty(sLONG row, sLONG column, eDocProperty property) {
  return [=](VDocText& document) {
    // Child 1 of the sample document is its table. The probe goes by position, so another block
    // put before the table would lead it astray.
    VDocNode* table = document.GetChild(1);
    return table->GetChild(row)->GetChild(column)->GetProperty(property);
  };
}

Probe StyleProperty(const char* name, eDocProperty property) {
  return [=](VDocText& document) {
    // The cast selects the const overload of the lookup. A sheet that does not exist gives an
    // empty property instead of a null access.
    VRefPtr<VDocClassStyle> style = const_cast<const VDocClassStyleManager*>(document.GetClassStyleManager())
                                        ->RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString(name));
    return style ? style->GetProperty(property) : VDocProperty();
  };
}

// Section settings live in style sheets of the DIV type. The document's own are looked for in
// "section0", those of the first section in "section1", so a columnCount written to the document
// and one written to a section land in different sheets.
Probe SectionProperty(eDocProperty property, const char* section = "section0") {
  return [=](VDocText& document) {
    VRefPtr<VDocClassStyle> style = const_cast<const VDocClassStyleManager*>(document.GetClassStyleManager())
                                        ->RetainClassStyle(kDOC_NODE_TYPE_DIV, VString(section));
    return style ? style->GetProperty(property) : VDocProperty();
  };
}

// The formatting of the first word's characters.
Probe FirstWord(const std::function<VDocProperty(const VTextStyle&)>& read) {
  // Character formatting is read through the text interface, so the probe wraps the document in a
  // scripting object of its own and asks for the style of positions 0 to 5. The style is only
  // pointed to, so the value is read out of it before layout goes away.
  return [=](VDocText& document) {
    auto layout = MakeRef<VTeskObject>(&document);
    IDocText* text = layout->GetDocumentInterfaceForRead();
    const VTextStyle* style = text ? text->GetStyleRefAtRange(0, 5, nullptr) : nullptr;
    return style ? read(*style) : VDocProperty();
  };
}

struct WriteCase {
  const char* name;
  eTarget target;
  VJSONValue value;
  // Without a probe the model is not looked at, and the case rests on reading back, on the package
  // and on the reset.
  Probe probe;
  // In the model's own terms, which can differ from the script's: a textAlign written as 2 is kept
  // as 3, a pageBreakInside written as 1 is kept as 0.
  VDocProperty expected;
  VJSONValue readBack = VJSONValue();  // what reading gives, when it is not the value written
};

// Picks the format that returns the kind of value a case expects, so that a written "150%" is
// compared with text and a written 2 with a number.
eValueFormat FormatOf(const VJSONValue& value) {
  if (value.IsBool()) return kValueFormatBoolean;
  return value.IsString() ? kValueFormatText : kValueFormatNumber;
}

VJSONValue ReadBack(ITeskIntf& target, const char* name, eValueFormat format) {
  std::vector<VJSONValue> values;
  EXPECT_TRUE(target.GetAttributes({ID(name)}, {format}, values)) << TakeErrors().size();
  return values.empty() ? VJSONValue() : values[0];
}

const VDimensionCSS kTwoCM(2.0, kCSSUnitCentimeter);

// A value added here must differ from what the target reads without it, and so must its expected
// model value, because the test checks that both are gone after a reset.
std::vector<WriteCase> WriteCases() {
  // A plain number for a margin is in the user unit, so 2 is 2 cm, while a fontSize of 14 is 14
  // points. Fractions are not treated alike: columnCount 2.9 becomes 2, but pageFirstNumber 2.5
  // becomes 3. Colours gain a top byte of FF in the model, where 0x00FF00 is kept as 0xFF00FF00. A
  // write on text can reach beyond its characters: the author written on the first word is looked
  // for on the document.
  return {
      {"marginLeft", eTarget::kFirstParagraph, 2, Side(NodeProperty("first", kDOC_PROP_MARGIN), kCSSSideLeft), kTwoCM},
      {"textAlign", eTarget::kParagraphElement, 2, NodeProperty("last", kDOC_PROP_TEXT_ALIGN), 3},
      {"textIndent", eTarget::kParagraphElement, -1, NodeProperty("last", kDOC_PROP_TEXT_INDENT),
       VDimensionCSS(-1.0, kCSSUnitCentimeter)},
      {"lineHeight", eTarget::kParagraphElement, "150%", NodeProperty("last", kDOC_PROP_LINE_HEIGHT),
       VDimensionCSS(150.0, kCSSUnitPercent)},
      {"listStyleType", eTarget::kParagraphElement, 10, NodeProperty("last", kDOC_PROP_LIST_STYLE_TYPE), 1},
      {"backgroundColor", eTarget::kParagraphElement, 0xFF0000, NodeProperty("last", kDOC_PROP_BACKGROUND_COLOR),
       VDocProperty::Unsigned(0xFFFF0000)},
      {"borderStyle", eTarget::kParagraphElement, 1, NodeProperty("last", kDOC_PROP_BORDER_STYLE), sRectCSS::All(4)},
      {"tableAlign", eTarget::kTable, 2, NodeProperty("grid", kDOC_PROP_HORIZONTAL_ALIGN), 3},
      {"pageBreakInside", eTarget::kTable, 1, NodeProperty("grid", kDOC_PROP_PAGE_BREAK_INSIDE), 0},
      {"verticalAlign", eTarget::kCell, 2, CellProperty(0, 1, kDOC_PROP_VERTICAL_ALIGN), 3},
      {"paddingTop", eTarget::kCell, "4pt", Side(CellProperty(0, 1, kDOC_PROP_PADDING), kCSSSideTop),
       VDimensionCSS(4.0, kCSSUnitPoint)},
      {"fontSize", eTarget::kNote, 14, StyleProperty("note", kDOC_PROP_FONT_SIZE), VDimensionCSS(14.0, kCSSUnitPoint)},
      {"title", eTarget::kDocument, "Offer", DocumentProperty(kDOC_PROP_TITLE), "Offer"},
      {"author", eTarget::kFirstWord, "Ada", DocumentProperty(kDOC_PROP_AUTHOR), "Ada"},
      {"userUnit", eTarget::kDocument, "mm", DocumentProperty(kDOC_PROP_USER_UNIT), 4},
      {"headerAndFooterAutoFit", eTarget::kDocument, 0, DocumentProperty(kDOC_PROP_HEADER_FOOTER_AUTOFIT), 0, false},
      {"columnCount", eTarget::kDocument, 2.9, SectionProperty(kDOC_PROP_COLUMN_COUNT), 2, 2},
      {"columnCount", eTarget::kSection, 3, SectionProperty(kDOC_PROP_COLUMN_COUNT, "section1"), 3},
      {"pageFirstNumber", eTarget::kSection, 2.5, SectionProperty(kDOC_PROP_PAGE_FIRST_NUMBER, "section1"), 3, 3},
      {"pageWidth", eTarget::kDocument, "20cm", SectionProperty(kDOC_PROP_PAGE_WIDTH),
       VDimensionCSS(20.0, kCSSUnitCentimeter)},
      {"fontSize", eTarget::kFirstWord, "18pt",
       FirstWord([](const VTextStyle& s) { return VDocProperty(s.GetFontSize()); }), 18.0},
      {"fontBold", eTarget::kFirstWord, 1,
       FirstWord([](const VTextStyle& s) { return VDocProperty(sLONG(s.GetBold())); }), 1},
      {"color", eTarget::kFirstWord, 0x00FF00,
       FirstWord([](const VTextStyle& s) { return VDocProperty::Unsigned(s.GetColor()); }),
       VDocProperty::Unsigned(0xFF00FF00)},
      // Read back, through a package and reset, without a look at the model.
      {"marginRight", eTarget::kParagraphElement, 1.5, nullptr, {}},
      {"marginTop", eTarget::kParagraphElement, "0.5in", nullptr, {}},
      {"marginBottom", eTarget::kParagraphElement, "7mm", nullptr, {}},
      {"paddingLeft", eTarget::kParagraphElement, 0.5, nullptr, {}},
      {"paddingBottom", eTarget::kParagraphElement, "3pt", nullptr, {}},
      {"borderStyleTop", eTarget::kParagraphElement, 3, nullptr, {}},
      {"borderColorLeft", eTarget::kParagraphElement, 0x336699, nullptr, {}},
      {"borderWidthRight", eTarget::kParagraphElement, 4, nullptr, {}},
      {"borderRadius", eTarget::kParagraphElement, 6, nullptr, {}},
      {"direction", eTarget::kParagraphElement, 1, nullptr, {}},
      {"listStringFormatLtr", eTarget::kParagraphElement, "#.", nullptr, {}},
      {"listStartNumber", eTarget::kParagraphElement, 4, nullptr, {}},
      {"avoidWidowsAndOrphans", eTarget::kParagraphElement, 0, nullptr, {}},
      {"newLineStyleSheet", eTarget::kParagraphElement, "note", nullptr, {}},
      {"backgroundRepeat", eTarget::kParagraphElement, 3, nullptr, {}},
      {"backgroundClip", eTarget::kParagraphElement, 2, nullptr, {}},
      {"backgroundOrigin", eTarget::kParagraphElement, 2, nullptr, {}},
      {"backgroundImageURL", eTarget::kParagraphElement, "http://example.com/paper.png", nullptr, {}},
      {"backgroundWidth", eTarget::kParagraphElement, "50%", nullptr, {}},
      {"width", eTarget::kCell, 4, nullptr, {}},
      {"width", eTarget::kPicture, "2cm", nullptr, {}},
      {"height", eTarget::kPicture, 1, nullptr, {}},
      {"imageAlternateText", eTarget::kPicture, "a dot", nullptr, {}},
      {"fontItalic", eTarget::kFirstWord, 1, nullptr, {}},
      {"textTransform", eTarget::kFirstWord, 3, nullptr, {}},
      {"textUnderlineStyle", eTarget::kFirstWord, 3, nullptr, {}},
      {"textLinethroughStyle", eTarget::kFirstWord, 2, nullptr, {}},
      {"textUnderlineColor", eTarget::kFirstWord, 0x0000FF, nullptr, {}},
      {"textShadowColor", eTarget::kFirstWord, 0x999999, nullptr, {}},
      {"verticalAlign", eTarget::kFirstWord, 5, nullptr, {}},
      {"backgroundColor", eTarget::kFirstWord, 0xFFFF00, nullptr, {}},
      {"linkUrl", eTarget::kFirstWord, "https://example.com/", nullptr, {}},
      {"fontFamily", eTarget::kFirstWord, "Liberation Sans", nullptr, {}},
      {"color", eTarget::kNote, 0x112233, nullptr, {}},
      {"fontBold", eTarget::kNote, 1, nullptr, {}},
      {"textIndent", eTarget::kNote, 1, nullptr, {}},
      {"subject", eTarget::kDocument, "Offer", nullptr, {}},
      {"company", eTarget::kDocument, "ACME", nullptr, {}},
      {"notes", eTarget::kDocument, "Draft", nullptr, {}},
      {"pageHeight", eTarget::kDocument, "25cm", nullptr, {}},
      {"pageOrientation", eTarget::kDocument, 1, nullptr, {}},
      {"pageMarginTop", eTarget::kDocument, 3, nullptr, {}},
      {"pageFirstRight", eTarget::kDocument, 0, nullptr, {}},
      {"columnSpacing", eTarget::kDocument, 2, nullptr, {}},
      {"columnRuleStyle", eTarget::kDocument, 1, nullptr, {}},
      {"columnRuleColor", eTarget::kDocument, 0xFF0000, nullptr, {}},
      {"sectionName", eTarget::kSection, "Terms", nullptr, {}},
      {"verticalAlign", eTarget::kPicture, 2, nullptr, {}},
      {"minWidth", eTarget::kPicture, 1, nullptr, {}},
      {"minHeight", eTarget::kPicture, 1, nullptr, {}},
      {"padding", eTarget::kParagraphElement, 0.3, nullptr, {}},
      {"borderWidth", eTarget::kParagraphElement, 3, nullptr, {}},
      {"borderColor", eTarget::kParagraphElement, 0x00AA00, nullptr, {}},
      {"backgroundPositionHorizontal", eTarget::kParagraphElement, 2, nullptr, {}},
      {"backgroundPositionVertical", eTarget::kParagraphElement, 1, nullptr, {}},
      {"backgroundHeight", eTarget::kParagraphElement, "2cm", nullptr, {}},
      {"tabStopTypes", eTarget::kParagraphElement, 2, nullptr, {}},
      {"tabStopLeadings", eTarget::kParagraphElement, ".", nullptr, {}},
      {"tabDefault", eTarget::kParagraphElement, 2, nullptr, {}},
      {"listStyleImageURL", eTarget::kParagraphElement, "http://example.com/dot.png", nullptr, {}},
      {"listStyleImageHeight", eTarget::kParagraphElement, "8pt", nullptr, {}},
      {"listStringFormatRtl", eTarget::kParagraphElement, ".#", nullptr, {}},
      {"listFont", eTarget::kParagraphElement, "Liberation Sans", nullptr, {}},
      {"styleSheet", eTarget::kParagraphElement, "note", nullptr, {}},
      {"font", eTarget::kFirstWord, "Liberation Sans Bold", nullptr, {}},
      {"textShadowOffset", eTarget::kFirstWord, 2, nullptr, {}},
      {"textLinethroughColor", eTarget::kFirstWord, 0xFF0000, nullptr, {}},
      {"columnRuleWidth", eTarget::kDocument, 2, nullptr, {}},
      {"pageMargin", eTarget::kDocument, 2, nullptr, {}},
      {"pageMarginLeft", eTarget::kDocument, 3, nullptr, {}},
      {"pageMarginRight", eTarget::kDocument, 3, nullptr, {}},
      {"pageMarginBottom", eTarget::kDocument, 1, nullptr, {}},
      {"imageURL", eTarget::kPicture, "http://example.com/logo.png", nullptr, {}},
  };
}

// The name alone does not tell the cases apart: verticalAlign is written to a cell, to a word and
// to a picture.
std::string Describe(const WriteCase& c) { return std::string(c.name) + " on target " + std::to_string(int(c.target)); }

// Takes each case through the same steps on a document of its own: write, read back, look at the
// model, repeat both checks after a package, then reset the original and check that value and
// model have changed. A model that is right after the write can still lose the value when it is
// saved, which is why both checks are made twice.
TEST(AttributeWriter, EachAttributeReachesTheModelSurvivesAPackageAndResets) {
  for (const WriteCase& c : WriteCases()) {
    SCOPED_TRACE(Describe(c));
    VRefPtr<VTeskObject> document = MakeDocument();
    VRefPtr<ITeskIntf> target = MakeTarget(*document, c.target);
    ASSERT_TRUE(target);
    ASSERT_TRUE(Write(*target, c.name, c.value)) << TakeErrors().size();
    // An undefined readBack stands for "the same as written". It is given where the read returns
    // another value or type, as for headerAndFooterAutoFit, written as 0 and read as false.
    const VJSONValue readBack = c.readBack.IsUndefined() ? c.value : c.readBack;
    const eValueFormat format = FormatOf(readBack);
    EXPECT_EQ(ReadBack(*MakeTarget(*document, c.target), c.name, format), readBack);
    // Calling an empty std::function throws, so cases without a probe skip this check.
    if (c.probe) {
      EXPECT_EQ(c.probe(*document->GetDocText()), c.expected);
    }

    VRefPtr<VTeskObject> loaded = SavedAndLoaded(*document);
    EXPECT_EQ(ReadBack(*MakeTarget(*loaded, c.target), c.name, format), readBack);
    if (c.probe) {
      EXPECT_EQ(c.probe(*loaded->GetDocText()), c.expected);
    }

    // The reset works on the document written above, not on the loaded copy, so the values
    // compared next are the ones that write left there.
    ASSERT_TRUE(Reset(*MakeTarget(*document, c.target), c.name));
    EXPECT_NE(ReadBack(*MakeTarget(*document, c.target), c.name, format), readBack);
    if (c.probe) {
      EXPECT_NE(c.probe(*document->GetDocText()), c.expected);
    }
  }
}

struct RefusalCase {
  const char* name;
  eTarget target;
  VJSONValue value;
  VError error;
};

// Builds a JSON array as a script would pass it, such as 255 and 0, a colour with one component
// too few.
VJSONValue Numbers(std::initializer_list<double> numbers) {
  auto array = MakeRef<VJSONArray>();
  for (double n : numbers) array->Push(n);
  return VJSONValue(array);
}

// A refusal has to be complete: the call answers false, exactly one error is pushed, and the
// document's HTML is the same text as before. Comparing the HTML also catches a write that went to
// another place than the attribute's own.
TEST(AttributeWriter, RefusalsPushTheirErrorAndChangeNothing) {
  // Converting NaN, infinity or a number beyond the integer's range to an integer is undefined in
  // C++, so such values have to be refused before a conversion. The 5e9 among the cases is a
  // finite number that does not fit 32 bits.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // The error tells what kind of refusal it was: an attribute the target does not take, a value of
  // the wrong type, such as a number for author, or a value of the right type that is not allowed,
  // such as 21 columns. A negative marginLeft is refused here, though textIndent takes -1 above.
  const RefusalCase cases[] = {
      {"margin", eTarget::kCell, 1, kErrorAttributeNotApplicable},
      {"height", eTarget::kParagraphElement, 1, kErrorAttributeNotApplicable},
      {"textAlign", eTarget::kPicture, 1, kErrorAttributeNotApplicable},
      {"anchorPage", eTarget::kParagraphElement, 1, kErrorAttributeNotApplicable},
      {"imageExpression", eTarget::kPicture, "x", kErrorAttributeNotApplicable},
      {"columnWidth", eTarget::kDocument, 2, kErrorAttributeNotApplicable},
      {"dpi", eTarget::kDocument, 72, kErrorAttributeNotApplicable},
      {"start", eTarget::kFirstWord, 1, kErrorAttributeNotApplicable},
      {"pageFirstNumber", eTarget::kDocument, 2, kErrorAttributeNotApplicable},
      {"marginLeft", eTarget::kParagraphElement, -2, kErrorAttributeValue},
      {"columnCount", eTarget::kDocument, 21, kErrorAttributeValue},
      {"columnCount", eTarget::kDocument, nan, kErrorAttributeValue},
      {"columnCount", eTarget::kDocument, infinity, kErrorAttributeValue},
      {"listStartNumber", eTarget::kParagraphElement, 5e9, kErrorAttributeValue},
      {"listStartNumber", eTarget::kParagraphElement, nan, kErrorAttributeValue},
      {"avoidWidowsAndOrphans", eTarget::kParagraphElement, -infinity, kErrorAttributeValue},
      {"pageOrientation", eTarget::kDocument, 2, kErrorAttributeValue},
      {"fontSize", eTarget::kFirstWord, 0.5, kErrorAttributeValue},
      {"fontSize", eTarget::kFirstWord, "12px", kErrorUnitMustBePoints},
      {"color", eTarget::kFirstWord, -1, kErrorAttributeValue},
      {"color", eTarget::kFirstWord, Numbers({255, 0}), kErrorColorArraySize},
      {"marginLeft", eTarget::kParagraphElement, "50%", kErrorPercentNotAllowed},
      {"textShadowOffset", eTarget::kFirstWord, Numbers({1, 2, 3}), kErrorAttributeValue},
      {"fontDefault", eTarget::kDocument, 12, kErrorAttributeValueType},
      {"backgroundClip", eTarget::kParagraphElement, 3, kErrorAttributeValue},
      {"tabStopOffsets", eTarget::kParagraphElement, VJSONValue("1cm 0cm"), kErrorAttributeValue},
      {"author", eTarget::kDocument, 12, kErrorAttributeValueType},
      {"imageURL", eTarget::kPicture, 12, kErrorAttributeValueType},
      {"dateModified", eTarget::kDocument, "yesterday", kErrorAttributeValue},
      {"linkUrl", eTarget::kFirstWord, "www.example.com", kErrorBadLinkURL},
      {"newLineStyleSheet", eTarget::kParagraphElement, "Nowhere", kErrorStyleSheetNotFound},
      {"styleSheet", eTarget::kParagraphElement, "9lives", kErrorStyleSheetName},
      {"name", eTarget::kFirstParagraph, "x", kErrorAttributeNotApplicable},
      {"name", eTarget::kNote, VJSONValue::Null(), kErrorAttributeValue},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    VRefPtr<VTeskObject> document = MakeDocument();
    const std::string html = OwnHTML(*document);
    VRefPtr<ITeskIntf> target = MakeTarget(*document, c.target);
    ASSERT_TRUE(target);
    EXPECT_FALSE(Write(*target, c.name, c.value));
    EXPECT_EQ(TakeErrors(), std::vector<VError>{c.error});
    EXPECT_EQ(OwnHTML(*document), html);
  }
}

// The attributes of a list on an element are written as far as they apply: height is refused for a
// paragraph, yet textAlign before it and marginTop after it are kept, while the call as a whole
// answers false. A style sheet takes such a list as a whole or not at all.
TEST(AttributeWriter, AFailingAttributeLeavesTheOthersOfItsListWritten) {
  VRefPtr<VTeskObject> document = MakeDocument();
  VRefPtr<ITeskIntf> paragraph = MakeTarget(*document, eTarget::kParagraphElement);
  EXPECT_FALSE(paragraph->SetAttributes({ID("textAlign"), ID("height"), ID("marginTop")}, {2, 1, "3pt"}, false));
  EXPECT_EQ(TakeErrors(), std::vector<VError>{kErrorAttributeNotApplicable});
  EXPECT_EQ(NodeProperty("last", kDOC_PROP_TEXT_ALIGN)(*document->GetDocText()), VDocProperty(3));
  EXPECT_EQ(NodeProperty("last", kDOC_PROP_MARGIN)(*document->GetDocText()).GetRectDimension().top,
            VDimensionCSS(3.0, kCSSUnitPoint));
}

// Two attributes with one value are refused together: title has its value and still is not
// written, unlike the list of the test above, where a refused attribute leaves the others. The
// document and a range of text both have to keep this rule.
TEST(AttributeWriter, FewerValuesThanAttributesChangeNothing) {
  VRefPtr<VTeskObject> document = MakeDocument();
  const std::string html = OwnHTML(*document);
  VRefPtr<ITeskIntf> word = MakeTarget(*document, eTarget::kFirstWord);
  for (ITeskIntf* target : {static_cast<ITeskIntf*>(document.Get()), word.Get()}) {
    EXPECT_FALSE(target->SetAttributes({ID("title"), ID("author")}, {"Offer"}, false));
    EXPECT_EQ(TakeErrors(), std::vector<VError>{kErrorAttributeValue});
  }
  EXPECT_EQ(OwnHTML(*document), html);
  EXPECT_TRUE(document->SetAttributes({}, {}, false));
}

// The model keeps each border property as one rectangle of four sides, and a side is written by
// its own attribute. Border widths given as numbers are points: 2 gives a left width of 2 pt,
// though a margin of 2 would be 2 cm.
TEST(AttributeWriter, SidesGivenInOneListBecomeOneRectangle) {
  VRefPtr<VTeskObject> document = MakeDocument();
  VRefPtr<ITeskIntf> paragraph = MakeTarget(*document, eTarget::kParagraphElement);
  ASSERT_TRUE(paragraph->SetAttributes({ID("borderWidthLeft"), ID("borderColorTop"), ID("borderStyle")},
                                       {2, 0x0000FF, 1}, false));
  VDocNode* node = document->RetainNodeByID(VString("last")).Get();
  EXPECT_EQ(node->GetProperty(kDOC_PROP_BORDER_WIDTH).GetRectDimension().left, VDimensionCSS(2.0, kCSSUnitPoint));
  EXPECT_EQ(node->GetProperty(kDOC_PROP_BORDER_COLOR).GetRectCSS().top, static_cast<sLONG>(0xFF0000FF));
  EXPECT_EQ(node->GetProperty(kDOC_PROP_BORDER_STYLE).GetRectCSS(), sRectCSS::All(4));
  // A reset of the shorthand gives every side the default back, not just the one.
  ASSERT_TRUE(Reset(*paragraph, "margin"));
  EXPECT_EQ(node->GetProperty(kDOC_PROP_MARGIN).GetRectDimension(), sRectDimensionCSS::All(VDimensionCSS(0)));
}

// A block of a column's cells is no run of the text: the cells between them stay as they were.
TEST(AttributeWriter, ABlockOfCellsReachesOnlyItsCells) {
  VRefPtr<VTeskObject> document = MakeDocument();
  // Column 1, row 0, one column wide, two rows high: the cells "b" and "d", with "c" between them
  // in the text.
  VRefPtr<ITeskIntf> column = Adopt(document->CreateElement(VString("grid"), kKindTableCells, 1, 0, 1, 2));
  ASSERT_TRUE(column);
  ASSERT_TRUE(column->SetAttributes({ID("backgroundColor"), ID("fontBold")}, {0xFFCC99, 1}, false));
  VDocText& text = *document->GetDocText();
  // A colour that was set is an unsigned number in the model, an untouched one counts as
  // inherited, and so written and unwritten cells are told apart.
  for (sLONG row : {0, 1}) EXPECT_TRUE(CellProperty(row, 1, kDOC_PROP_BACKGROUND_COLOR)(text).IsULONG());
  EXPECT_TRUE(CellProperty(1, 0, kDOC_PROP_BACKGROUND_COLOR)(text).IsInherited());
  // Takes the column before the row, as CreateElement does; alignOfCell below takes the row first,
  // as the tree does.
  auto boldOfCell = [&](sLONG column, sLONG row) {
    std::vector<VJSONValue> bold;
    VRefPtr<ITeskIntf> cell = Adopt(document->CreateElement(VString("grid"), kKindTableCells, column, row, 1, 1));
    EXPECT_TRUE(cell->GetAttributes({ID("fontBold")}, {kValueFormatNumber}, bold));
    return bold.empty() ? VJSONValue() : bold[0];
  };
  EXPECT_EQ(boldOfCell(1, 0), VJSONValue(1));
  EXPECT_EQ(boldOfCell(1, 1), VJSONValue(1));
  EXPECT_EQ(boldOfCell(0, 1), VJSONValue(0));

  // Paragraph attributes reach the paragraphs of the block's cells only, and reading the
  // block reads those cells: "c", between "b" and "d" in the text, is no part of it.
  ASSERT_TRUE(Write(*column, "textAlign", 2));
  auto alignOfCell = [&](sLONG row, sLONG column) {
    return text.GetChild(1)->GetChild(row)->GetChild(column)->GetChild(0)->GetProperty(kDOC_PROP_TEXT_ALIGN);
  };
  EXPECT_FALSE(alignOfCell(0, 1).IsInherited());
  EXPECT_TRUE(alignOfCell(1, 0).IsInherited());
  // Column 0, row 1 is "c". It is given italics and a padding of its own so that a read of the
  // block that took it in would find mixed values.
  VRefPtr<ITeskIntf> middle = Adopt(document->CreateElement(VString("grid"), kKindTableCells, 0, 1, 1, 1));
  ASSERT_TRUE(middle->SetAttributes({ID("fontItalic"), ID("paddingLeft")}, {1, 5}, false));
  std::vector<VJSONValue> values;
  ASSERT_TRUE(column->GetAttributes({ID("fontBold"), ID("fontItalic"), ID("textAlign"), ID("paddingLeft")},
                                    {kValueFormatNumber, kValueFormatNumber, kValueFormatNumber, kValueFormatText},
                                    values));
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0], VJSONValue(1));
  EXPECT_EQ(values[1], VJSONValue(0));
  EXPECT_EQ(values[2], VJSONValue(2));
  EXPECT_NE(values[3], VJSONValue(""));  // not mixed
}

// Picture attributes take picture objects and give them back: the document keeps the picture
// and names it by a URL of its own; an empty picture removes it, any other object is refused.
TEST(AttributeWriter, PicturesAreWrittenAndReadAsPictureObjects) {
  VRefPtr<VTeskObject> document = MakeDocument();
  VRefPtr<ITeskIntf> picture = MakeTarget(*document, eTarget::kPicture);
  VRefPtr<ITeskIntf> paragraph = MakeTarget(*document, eTarget::kParagraphElement);
  // The value is kept in a variable because object only points to the JSON object it holds.
  const VJSONValue shown = ReadBack(*picture, "image", kValueFormatObject);
  const VJSONPicture* object = VJSONPicture::CastJSONObject(shown.GetObject());
  ASSERT_TRUE(object);
  EXPECT_EQ(object->GetPict().GetWidth(true), 1);

  const std::string png = VBase64Decode(kDotPNG);
  const VPicture dot = VPicture::FromPtr(png.data(), static_cast<VSize>(png.size()));
  // Both attributes go the same way: the picture is written inside a JSON object, and what is read
  // back has to be a picture object with an equal picture, not necessarily the same object.
  for (const char* name : {"backgroundImage", "listStyleImage"}) {
    ASSERT_TRUE(Write(*paragraph, name, VJSONPicture::CreateJSONObject(dot))) << name;
    const VJSONValue back = ReadBack(*paragraph, name, kValueFormatObject);
    ASSERT_TRUE(VJSONPicture::CastJSONObject(back.GetObject())) << name;
    EXPECT_TRUE(back.GetObject()->EqualTo(VJSONPicture::CreateJSONObject(dot).Get())) << name;
  }
  EXPECT_TRUE(ReadBack(*paragraph, "backgroundImageURL", kValueFormatText)
                  .GetString()
                  .BeginsWith(VString(VDocImagePictureDataManager::kUrlIDPrefix)));

  EXPECT_FALSE(Write(*picture, "image", MakeRef<VJSONObject>()));
  EXPECT_EQ(TakeErrors(), std::vector<VError>{kErrorAttributeValue});
  EXPECT_TRUE(VJSONPicture::CastJSONObject(ReadBack(*picture, "image", kValueFormatObject).GetObject()));
  // This needs the background written in the loop above: only then does the empty URL show that
  // something was removed.
  ASSERT_TRUE(Write(*paragraph, "backgroundImage", VJSONPicture::CreateJSONObject(VPicture())));
  EXPECT_EQ(ReadBack(*paragraph, "backgroundImageURL", kValueFormatText), VJSONValue(""));
}

// A picture linked from the document's folder reads back as that picture; one from outside
// it reads back empty.
TEST(AttributeWriter, ALinkedPictureReadsBackFromTheDocumentsFolder) {
  testing::TempFolder folder;
  auto dot = VGraphicContext::CreateBitmapGraphicContext(3, 2);
  ASSERT_EQ(dot->SaveAsPNG(VString(folder.File("dot.png"))), VE_OK);
  VRefPtr<VTeskObject> document = MakeDocument(VString("<p><img src=\"dot.png\"> and <img src=\"../dot.png\"></p>"));
  // Gives 0 for a picture object with nothing in it and -1 when the value is no picture object at
  // all, so a link that leads nowhere is told from a failed read.
  auto width = [&](sLONG n) {
    VRefPtr<ITeskIntf> picture = Adopt(document->GetNthElement(kKindImage, n));
    const VJSONValue shown = ReadBack(*picture, "image", kValueFormatObject);
    const VJSONPicture* object = VJSONPicture::CastJSONObject(shown.GetObject());
    return object ? object->GetPict().GetWidth(true) : -1;
  };
  EXPECT_EQ(width(0), 0) << "no folder: nothing is read";
  // Setting the base folder is enough for a picture already in the document: the first width goes
  // from 0 to 3 without a new parse. The slash marks the path as a folder.
  document->GetDocText()->SetBaseFolder(VFilePath::Folder(VString(folder.Path() + "/")));
  EXPECT_EQ(width(0), 3);
  EXPECT_EQ(width(1), 0) << "outside the folder";
}

// "Inside" writes the borders between the paragraphs of a range, "Outside" those around them;
// each reads back the sides it wrote, where the plain name finds them mixed.
TEST(AttributeWriter, InsideAndOutsideSuffixesWriteAndReadTheirSidesOnly) {
  VRefPtr<VTeskObject> document = MakeDocument(VString("<p>One</p><p>Two</p><p>Three</p>"));
  // With their end marks the first two paragraphs take positions 0 to 3 and 4 to 7, and "Three"
  // takes 8 to 12, so 0 to 13 covers them all.
  VRefPtr<ITeskIntf> all = Adopt(document->CreateRange(0, 13, kKindParagraph, true));
  ASSERT_TRUE(all->SetAttributes({ID("borderStyleOutside"), ID("borderStyleInside")}, {1, 3}, false));
  VDocText& text = *document->GetDocText();
  auto sides = [&](sLONG paragraph) {
    return text.GetChild(paragraph)->GetProperty(kDOC_PROP_BORDER_STYLE).GetRectCSS();
  };
  // Outside are the top of the first paragraph, the bottom of the last and the left sides. Inside
  // are the bottom of the first, the top and bottom of the middle one and the top of the last. The
  // middle paragraph therefore carries both styles at once.
  const sRectCSS first = sides(0), middle = sides(1), last = sides(2);
  EXPECT_EQ(first.top, middle.left);
  EXPECT_NE(first.top, first.bottom);
  EXPECT_EQ(first.bottom, middle.top);
  EXPECT_EQ(middle.bottom, last.top);
  EXPECT_EQ(last.bottom, first.top);
  // Without a suffix, borderStyleTop meets 1 on the first paragraph and 3 on the other two, so it
  // reads as mixed.
  struct Case {
    const char* name;
    VJSONValue expected;
  } cases[] = {
      {"borderStyleTopOutside", 1}, {"borderStyleBottomOutside", 1}, {"borderStyleLeftOutside", 1},
      {"borderStyleTopInside", 3},  {"borderStyleBottomInside", 3},  {"borderStyleTop", kMixedInteger},
      {"borderStyleInside", 3},
  };
  for (const Case& c : cases) {
    std::vector<VJSONValue> values;
    ASSERT_TRUE(all->GetAttributes({GetAttributeNumber(VString(c.name))}, {kValueFormatNumber}, values)) << c.name;
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], c.expected) << c.name;
  }
}

// A picture anchored to the page takes the anchoring attributes, all in one application.
TEST(AttributeWriter, AnAnchoredPictureIsPlacedByItsAnchorAttributes) {
  VRefPtr<VTeskObject> document = MakeDocument();
  VString id("logo");
  IDocText* text = document->BeginDocumentAccess(false, true);
  // AddFixedNode makes a picture outside the flow of the text, and IsAnchoredImage below confirms
  // that the id leads to such a picture.
  ASSERT_TRUE(text && text->AddFixedNode(id, kDOC_NODE_TYPE_IMAGE, nullptr));
  document->EndDocumentAccess();
  const char* const names[] = {"anchorLayout",           "anchorPage",          "anchorOrigin",
                               "anchorHorizontalOffset", "anchorVerticalAlign", "imageExpression"};
  // In the order of names: entry i of both lists belongs together, and FormatOf takes the format
  // to read with from the value. The -2 for anchorHorizontalOffset shows that an offset, unlike a
  // left margin, may be negative.
  const std::vector<VJSONValue> values = {0, 1, 1, -2, 2, "Logo()"};
  std::vector<uLONG> ids;
  std::vector<eValueFormat> formats;
  for (size_t i = 0; i < std::size(names); ++i) {
    ids.push_back(ID(names[i]));
    formats.push_back(FormatOf(values[i]));
  }
  VRefPtr<ITeskIntf> picture = Adopt(document->CreateElement(id, kKindImage, 0, 0, 0, 0));
  ASSERT_TRUE(picture && picture->IsAnchoredImage());
  ASSERT_TRUE(picture->SetAttributes(ids, values, false)) << TakeErrors().size();
  VRefPtr<VTeskObject> loaded = SavedAndLoaded(*document);
  for (VTeskObject* copy : {document.Get(), loaded.Get()}) {
    std::vector<VJSONValue> read;
    VRefPtr<ITeskIntf> again = Adopt(copy->CreateElement(id, kKindImage, 0, 0, 0, 0));
    ASSERT_TRUE(again && again->GetAttributes(ids, formats, read)) << TakeErrors().size();
    EXPECT_EQ(read, values);
  }
  // The text's pictures are not anchored: they refuse anchors and expressions.
  VRefPtr<ITeskIntf> inline_ = MakeTarget(*document, eTarget::kPicture);
  EXPECT_FALSE(Write(*inline_, "anchorPage", 1));
  EXPECT_EQ(TakeErrors(), std::vector<VError>{kErrorAttributeNotApplicable});
}

TEST(AttributeWriter, TabStopsOnTextKeepTheDefaultTab) {
  VRefPtr<VTeskObject> document = MakeDocument();
  VRefPtr<ITeskIntf> paragraph = MakeTarget(*document, eTarget::kParagraphElement);
  auto offsets = MakeRef<VJSONArray>();
  // An array gives the tab stops alone, here unsorted: 3, 1 and 2 cm. They are stored in rising
  // order, and the default tab, which the model keeps as the last entry of the same list, stays at
  // the end.
  for (double cm : {3.0, 1.0, 2.0}) offsets->Push(cm);
  ASSERT_TRUE(Write(*paragraph, "tabStopOffsets", offsets));
  const std::vector<VDimensionCSS> stored =
      document->RetainNodeByID(VString("last"))->GetProperty(kDOC_PROP_TAB_STOP_OFFSETS).GetVectorDimension();
  const std::vector<VDimensionCSS> expected = {
      VDimensionCSS(1.0, kCSSUnitCentimeter), VDimensionCSS(2.0, kCSSUnitCentimeter),
      VDimensionCSS(3.0, kCSSUnitCentimeter),
      GetDefaultPropValue(kDOC_PROP_TAB_STOP_OFFSETS).GetVectorDimension().back()};
  EXPECT_EQ(stored, expected);
}

TEST(AttributeWriter, TabStopsWrittenAsTextReadBackWithTheirDefaultTab) {
  // The last length of the text is the default tab and keeps its place; the others are sorted.
  const std::pair<const char*, const char*> cases[] = {
      {"1cm 3cm 2cm", "1cm 3cm 2cm"},
      {"3cm 1cm 2cm", "1cm 3cm 2cm"},
      {"2cm", "2cm"},
  };
  // Unlike the array of the test above, the text includes the default tab. "3cm 1cm 2cm" means
  // stops at 3 and 1 with a default of 2, so it reads back as 1, 3, 2; sorting the whole list
  // would turn the default into a stop. A lone "2cm" is a default without stops.
  for (const auto& [written, read] : cases) {
    SCOPED_TRACE(written);
    VRefPtr<VTeskObject> document = MakeDocument();
    VRefPtr<ITeskIntf> paragraph = MakeTarget(*document, eTarget::kParagraphElement);
    ASSERT_TRUE(Write(*paragraph, "tabStopOffsets", written));
    EXPECT_EQ(ReadBack(*paragraph, "tabStopOffsets", kValueFormatText), VJSONValue(read));
  }
}

// Unlike an element, a style sheet takes a list as a whole: the font size would be accepted by
// itself, but height is refused, and so the sheet gets no font size either.
TEST(AttributeWriter, StyleSheetDefinitionsAreWrittenWholeOrNotAtAll) {
  VRefPtr<VTeskObject> document = MakeDocument();
  VRefPtr<ITeskIntf> note = MakeTarget(*document, eTarget::kNote);
  // A probe looks its sheet up by name each time it is called. This one finds nothing after the
  // rename below, which is why the later checks make probes for "remark".
  const Probe size = StyleProperty("note", kDOC_PROP_FONT_SIZE);
  EXPECT_FALSE(note->SetAttributes({ID("fontSize"), ID("height")}, {14, 1}, false));
  // Empties the list, so that the refusals further down are compared with their own errors alone.
  TakeErrors();
  EXPECT_TRUE(size(*document->GetDocText()).IsInherited());

  // A rename alone renames; to a name that another style sheet has is refused.
  ASSERT_TRUE(Write(*note, "name", "remark"));
  // The colour that came with "note" is found under the new name, and the paragraph "pic" that
  // used the sheet now names the new one, so it keeps its style.
  EXPECT_TRUE(StyleProperty("remark", kDOC_PROP_COLOR)(*document->GetDocText()).IsULONG());
  EXPECT_EQ(document->RetainNodeByID(VString("pic"))->GetClass().ToUTF8(), "remark");
  auto other = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH, VString("other"));
  document->GetDocText()->GetClassStyleManager()->AddOrReplaceClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString("other"),
                                                                         other.Get());
  // "other" is taken by the sheet just added. Writing the sheet's present name, as done next, is
  // no conflict and succeeds.
  EXPECT_FALSE(Write(*note, "name", "other"));
  EXPECT_EQ(TakeErrors(), std::vector<VError>{kErrorStyleSheetName});
  EXPECT_TRUE(Write(*note, "name", "remark"));
  // A character style sheet of the same name as a paragraph one is not renamed in its place.
  auto mark = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_CLASS_STYLE, VString("remark"));
  document->GetDocText()->GetClassStyleManager()->AddOrReplaceClassStyle(kDOC_NODE_TYPE_CLASS_STYLE, VString("remark"),
                                                                         mark.Get());
  VRefPtr<ITeskIntf> characterSheet = Adopt(document->CreateStyleSheet(VString("remark"), kKindCharacters));
  ASSERT_TRUE(characterSheet);
  EXPECT_FALSE(Write(*characterSheet, "name", "stamp"));
  EXPECT_EQ(TakeErrors(), std::vector<VError>{kErrorStyleSheetName});
  // The colour belongs to the paragraph sheet, so finding it here shows that this sheet has kept
  // its name.
  EXPECT_TRUE(StyleProperty("remark", kDOC_PROP_COLOR)(*document->GetDocText()).IsULONG());

  // The reset of a style sheet takes the property out of it.
  ASSERT_TRUE(Write(*note, "fontSize", 14));
  // The font size written just before is there to show that the reset takes out the colour alone.
  ASSERT_TRUE(Reset(*note, "color"));
  const Probe color = StyleProperty("remark", kDOC_PROP_COLOR);
  EXPECT_TRUE(color(*document->GetDocText()).IsInherited());
  EXPECT_FALSE(StyleProperty("remark", kDOC_PROP_FONT_SIZE)(*document->GetDocText()).IsInherited());
}

// Two sections ("One" alone, then "Two" and "Three"), the second with three columns and a
// dashed rule; a paragraph style sheet "ps1" (right aligned, lines of 150 %) and a "Normal"
// that sets an indent.
VRefPtr<VTeskObject> TwoSectionDocument() {
  VRefPtr<VTeskObject> document = MakeDocument(VString("<p>One</p><p>Two</p><p>Three</p>"));
  VDocText& text = *document->GetDocText();
  const char* const ids[] = {"one", "two", "three"};
  for (sLONG i = 0; i < 3; ++i) text.GetChild(i)->SetID(VString(ids[i]));
  // The break after "One" starts the second section at "Two". The cases below count on "one" lying
  // in section 1 and on "two" and "three" lying in section 2.
  text.GetChild(0)->SetSectionBreakAfter(1);
  text.GetChild(1)->SetClass(VString("ps1"));
  VDocClassStyleManager& styles = *text.GetClassStyleManager();
  auto ps1 = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH, VString("ps1"));
  ps1->SetTextAlign(kStyleJustRight);
  ps1->SetLineHeight(VDimensionCSS(150.0, kCSSUnitPercent));
  styles.AddOrReplaceClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString("ps1"), ps1.Get());
  // The empty name reaches the sheet used by paragraphs without a class, the one scripts call
  // "Normal". The indent is set on it in place, so no AddOrReplaceClassStyle has to follow.
  VRefPtr<VDocClassStyle> normal = styles.RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString(), true);
  normal->SetTextIndent(VDimensionCSS(1.0, kCSSUnitCentimeter));
  auto second = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DIV, VString("section2"));
  second->SetColumnCount(3);
  second->SetColumnRuleStyle(3);
  styles.AddOrReplaceClassStyle(kDOC_NODE_TYPE_DIV, VString("section2"), second.Get());
  // Told reports whatever errors it finds, so those of the setup are removed here.
  VErrorTaskContext::ClearErrors();
  return document;
}

// What a script is told: the value read as JSON text, "ok" for a write that answered true, or
// each error pushed with its number and, when it has one, its "v".
std::string Told(bool ok, const std::vector<VJSONValue>& values) {
  std::string told;
  // Errors come before values: once one has been pushed, the answer is the list of errors, even if
  // the call returned true or gave a value.
  for (const auto& error : VErrorTaskContext::GetErrors()) {
    told += "error " + std::to_string(error->GetError() & 0xFFFF);
    VString v;
    // The "v" is added only when the bag has one, so an answer of "error 117;" also shows that the
    // refused link is not repeated in the error.
    if (error->GetBag()->GetString(StPackedDictionaryKey(VString("v")), v)) told += " v=\"" + v.ToUTF8() + "\"";
    told += ";";
  }
  // Cleared after the text is built, so that the next call in the same case reports only its own
  // errors.
  VErrorTaskContext::ClearErrors();
  if (!told.empty()) return told;
  if (!ok) return "failed";
  if (values.empty()) return "ok";
  VString text;
  VJSONWriter(kJSONWriterWithQuotes).StringifyValue(values.front(), text);
  return text.ToUTF8();
}

std::string ReadTold(ITeskIntf* target, const char* name, eValueFormat format = kValueFormatNumber) {
  if (!target) return "no target";
  std::vector<VJSONValue> values;
  const bool ok = target->GetAttributes({ID(name)}, {format}, values);
  return Told(ok, values);
}

std::string WriteTold(ITeskIntf* target, const char* name, const VJSONValue& value) {
  if (!target) return "no target";
  return Told(target->SetAttributes({ID(name)}, {value}, false), {});
}

VRefPtr<ITeskIntf> Element(VTeskObject& document, const char* id) {
  return Adopt(document.CreateElement(VString(id), kKindNone, 0, 0, 0, 0));
}
VRefPtr<ITeskIntf> Section(VTeskObject& document, sLONG index) {
  return Adopt(document.CreateStyleSheet(VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, index), kKindContainer));
}

// Every call answers what it did: an element reads what its style sheets give it, section
// settings written over text reach the sections it lies in, a read over several sections
// tells where they differ, and a refused link carries no name.
TEST(AttributeWriter, ScriptsAreToldWhatTheirCallsDid) {
  struct Case {
    const char* what;
    std::function<std::string(VTeskObject&)> run;
    const char* expected;
  } cases[] = {
      // Elements read through their style sheets, as ranges over them do.
      {"element, style sheet's alignment",
       [](VTeskObject& d) { return ReadTold(Element(d, "two").Get(), "textAlign"); }, "1"},
      {"element, style sheet's line height",
       [](VTeskObject& d) { return ReadTold(Element(d, "two").Get(), "lineHeight", kValueFormatText); }, "\"150%\""},
      {"element, Normal's indent", [](VTeskObject& d) { return ReadTold(Element(d, "one").Get(), "textIndent"); }, "1"},
      {"element, style sheet's alignment in its text",
       [](VTeskObject& d) {
         // The style sheet "ps1" gives this paragraph its alignment, so it reads 1 as an
         // attribute, but the element's own JSON text shows what the element sets itself and must
         // leave textAlign out.
         VRefPtr<ITeskIntf> element = Element(d, "two");
         VString json;
         VJSONWriter writer(kJSONWriterWithQuotes);
         element->IJSON_Stringify(nullptr, writer, json, nullptr);
         return json.Find(VString("textAlign")) >= 0 ? json.ToUTF8() : std::string("no textAlign");
       },
       "no textAlign"},
      {"range over the same paragraph",
       [](VTeskObject& d) { return ReadTold(Adopt(d.CreateRange(4, 6, kKindParagraph, false)).Get(), "textAlign"); },
       "1"},
      // Section settings written over text reach every section it covers.
      {"whole text writes both sections",
       [](VTeskObject& d) {
         // The write has to be a statement of its own: C++ does not fix the order in which the
         // operands of + are evaluated, so inside the expression below a read could run before it.
         // The end of -1 stands for the end of the text.
         const std::string told = WriteTold(Adopt(d.CreateRange(0, -1, kKindNone, false)).Get(), "columnRuleStyle", 2);
         return told + " " + ReadTold(Section(d, 1).Get(), "columnRuleStyle") + " " +
                ReadTold(Section(d, 2).Get(), "columnRuleStyle");
       },
       "ok 2 2"},
      {"a paragraph element writes its own section",
       [](VTeskObject& d) {
         // "three" lies in section 2, whose column count goes from 3 to 4, while section 1 keeps
         // its single column.
         const std::string told = WriteTold(Element(d, "three").Get(), "columnCount", 4);
         return told + " " + ReadTold(Section(d, 1).Get(), "columnCount") + " " +
                ReadTold(Section(d, 2).Get(), "columnCount");
       },
       "ok 1 4"},
      {"a range in the first section writes the first",
       [](VTeskObject& d) {
         // Positions 0 to 2 stay within "One", so section 2 keeps its margin of 2.5.
         const std::string told = WriteTold(Adopt(d.CreateRange(0, 2, kKindNone, false)).Get(), "pageMarginLeft", 4);
         return told + " " + ReadTold(Section(d, 1).Get(), "pageMarginLeft") + " " +
                ReadTold(Section(d, 2).Get(), "pageMarginLeft");
       },
       "ok 4 2.5"},
      // A read over several sections tells where they differ.
      {"range over both sections, columns",
       [](VTeskObject& d) { return ReadTold(Adopt(d.CreateRange(0, -1, kKindNone, false)).Get(), "columnCount"); },
       "-2147483648"},
      {"range over both sections, column width",
       [](VTeskObject& d) { return ReadTold(Adopt(d.CreateRange(0, -1, kKindNone, false)).Get(), "columnWidth"); },
       "-2147483648"},
      {"range over both sections, what they share",
       [](VTeskObject& d) { return ReadTold(Adopt(d.CreateRange(0, -1, kKindNone, false)).Get(), "pageWidth"); }, "21"},
      {"range in the second section",
       [](VTeskObject& d) { return ReadTold(Adopt(d.CreateRange(5, 9, kKindNone, false)).Get(), "columnCount"); }, "3"},
      {"paragraph element of the first section",
       [](VTeskObject& d) { return ReadTold(Element(d, "one").Get(), "columnRuleStyle"); }, "0"},
      // A refused link names nothing.
      {"link refused",
       [](VTeskObject& d) {
         return WriteTold(Adopt(d.CreateRange(0, 3, kKindNone, false)).Get(), "linkUrl", "www.example.com");
       },
       "error 117;"},
  };
  // Several cases write, so each one gets a new document.
  for (const Case& c : cases) {
    VRefPtr<VTeskObject> document = TwoSectionDocument();
    EXPECT_EQ(c.run(*document), c.expected) << c.what;
  }
}

TEST(AttributeWriter, ElementIdsAreCleanedAndStayUnique) {
  VRefPtr<VTeskObject> document = MakeDocument();
  VRefPtr<ITeskIntf> paragraph = MakeTarget(*document, eTarget::kParagraphElement);
  // The spaces at the ends are dropped and each run of tabs or spaces becomes one space, so the
  // element is then found as "closing line two".
  ASSERT_TRUE(Write(*paragraph, "id", " closing\t\tline  two "));
  EXPECT_TRUE(document->RetainNodeByID(VString("closing line two")));
  // "first" is the id of another paragraph. The refusal leaves this element's id as it was.
  EXPECT_FALSE(Write(*paragraph, "id", "first"));
  EXPECT_EQ(TakeErrors(), std::vector<VError>{kErrorAttributeValue});
  EXPECT_TRUE(document->RetainNodeByID(VString("closing line two")));
}

TEST(AttributeWriter, AModificationDateThatIsWrittenSurvivesSaving) {
  VRefPtr<VTeskObject> document = MakeDocument();
  VTime created;
  ASSERT_TRUE(created.FromXMLString(VString("2024-03-01T10:00:00Z")));
  // The creation date gets a known value because a modification date written as null falls back to
  // it: the saved copy has to carry exactly this time, not the time of saving.
  document->GetDocText()->SetDateTimeCreation(created);
  ASSERT_TRUE(Write(*document, "dateModified", VJSONValue::Null()));
  VRefPtr<VTeskObject> loaded = SavedAndLoaded(*document);
  EXPECT_EQ(loaded->GetDocText()->GetDateTimeModified(), created);

  ASSERT_TRUE(Write(*document, "dateModified", "2025-05-05T05:05:05Z"));
  VTime written;
  ASSERT_TRUE(written.FromXMLString(VString("2025-05-05T05:05:05Z")));
  EXPECT_EQ(SavedAndLoaded(*document)->GetDocText()->GetDateTimeModified(), written);
}

TEST(AttributeWriter, APropertyBatchIsWrittenAtItsOutermostEnd) {
  VRefPtr<VTeskObject> document = MakeDocument();
  VRefPtr<ITeskIntf> paragraph = MakeTarget(*document, eTarget::kParagraphElement);
  const Probe align = NodeProperty("last", kDOC_PROP_TEXT_ALIGN);
  // The calls nest: changes wait until as many ends as begins have come.
  paragraph->IJSON_BeginChangeProperties();
  paragraph->IJSON_BeginChangeProperties();
  EXPECT_EQ(paragraph->IJSON_SetProperty(nullptr, VString("textAlign"), 1), kJSONStatusDone);
  // Height does not apply to a paragraph, yet the call answers done, because inside a batch the
  // value is only noted. The refusal comes with the outermost end.
  EXPECT_EQ(paragraph->IJSON_SetProperty(nullptr, VString("height"), 1), kJSONStatusDone);
  EXPECT_EQ(paragraph->IJSON_EndChangeProperties(), kJSONStatusDone);
  EXPECT_TRUE(align(*document->GetDocText()).IsInherited());
  EXPECT_EQ(paragraph->IJSON_EndChangeProperties(), kJSONStatusFailed);
  EXPECT_EQ(TakeErrors(), std::vector<VError>{kErrorAttributeNotApplicable});
  // The batch as a whole answered failed because of height, but textAlign is written all the same:
  // the 1 is kept as 2 in the model.
  EXPECT_EQ(align(*document->GetDocText()), VDocProperty(2));
}

}  // namespace
}  // namespace nubo::testing
