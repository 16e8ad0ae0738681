// The vocabulary of attributes: the numbered, named settings that host code reads and writes
// on documents, sections, paragraphs, pictures, tables and characters.
//
// An attribute id holds the attribute's number (1 to kAttributeCount) in its low 16 bits; the
// flags kAttrFlagInside and kAttrFlagOutside add the suffix "Inside" or "Outside" to its name.
// Every table lookup uses the number alone.
#pragma once

#include "toolbox/core/VString.h"
#include "toolbox/document/DocProperties.h"

namespace nubo {

// Every attribute by its number, named after its name in the table (AttributeTables.cpp).
enum eAttribute : uLONG {
  kAttrNone = 0,
  kAttrVerticalAlign = 1,
  kAttrTableAlign = 2,
  kAttrMargin = 3,
  kAttrMarginLeft = 4,
  kAttrMarginRight = 5,
  kAttrMarginTop = 6,
  kAttrMarginBottom = 7,
  kAttrPadding = 8,
  kAttrPaddingLeft = 9,
  kAttrPaddingRight = 10,
  kAttrPaddingTop = 11,
  kAttrPaddingBottom = 12,
  kAttrWidth = 13,
  kAttrHeight = 14,
  kAttrMinWidth = 15,
  kAttrMinHeight = 16,
  kAttrBackgroundColor = 17,
  kAttrBackgroundImage = 18,
  kAttrBackgroundImageURL = 19,
  kAttrBackgroundPositionHorizontal = 20,
  kAttrBackgroundPositionVertical = 21,
  kAttrBackgroundRepeat = 22,
  kAttrBackgroundClip = 23,
  kAttrBackgroundOrigin = 24,
  kAttrBackgroundWidth = 25,
  kAttrBackgroundHeight = 26,
  kAttrBorderStyle = 27,
  kAttrBorderStyleLeft = 28,
  kAttrBorderStyleRight = 29,
  kAttrBorderStyleTop = 30,
  kAttrBorderStyleBottom = 31,
  kAttrBorderColor = 32,
  kAttrBorderColorLeft = 33,
  kAttrBorderColorRight = 34,
  kAttrBorderColorTop = 35,
  kAttrBorderColorBottom = 36,
  kAttrBorderWidth = 37,
  kAttrBorderWidthLeft = 38,
  kAttrBorderWidthRight = 39,
  kAttrBorderWidthTop = 40,
  kAttrBorderWidthBottom = 41,
  kAttrBorderRadius = 42,
  kAttrAnchorLayout = 43,
  kAttrAnchorSection = 44,
  kAttrAnchorPage = 45,
  kAttrAnchorOrigin = 46,
  kAttrAnchorHorizontalOffset = 47,
  kAttrAnchorHorizontalAlign = 48,
  kAttrAnchorVerticalOffset = 49,
  kAttrAnchorVerticalAlign = 50,
  kAttrTextAlign = 51,
  kAttrDirection = 52,
  kAttrLineHeight = 53,
  kAttrTextIndent = 54,
  kAttrTabStopOffsets = 55,
  kAttrTabStopTypes = 56,
  kAttrTabStopLeadings = 57,
  kAttrTabDefault = 58,
  kAttrTabs = 59,
  kAttrListStyleType = 60,
  kAttrListStyleImage = 61,
  kAttrListStyleImageURL = 62,
  kAttrListStyleImageHeight = 63,
  kAttrListStringFormatLtr = 64,
  kAttrListStringFormatRtl = 65,
  kAttrListFont = 66,
  kAttrListStartNumber = 67,
  kAttrAvoidWidowsAndOrphans = 68,
  kAttrNewLineStyleSheet = 69,
  kAttrStyleSheet = 70,
  kAttrColor = 71,
  kAttrFont = 72,
  kAttrFontFamily = 73,
  kAttrFontItalic = 74,
  kAttrFontBold = 75,
  kAttrFontSize = 76,
  kAttrTextTransform = 77,
  kAttrTextShadowColor = 78,
  kAttrTextShadowOffset = 79,
  kAttrTextUnderlineStyle = 80,
  kAttrTextUnderlineColor = 81,
  kAttrTextLinethroughStyle = 82,
  kAttrTextLinethroughColor = 83,
  kAttrLinkUrl = 84,
  kAttrColumnCount = 85,
  kAttrColumnSpacing = 86,
  kAttrColumnRuleStyle = 87,
  kAttrColumnRuleWidth = 88,
  kAttrColumnRuleColor = 89,
  kAttrColumnWidth = 90,
  kAttrPageBreakInside = 91,
  kAttrPageWidth = 92,
  kAttrPageHeight = 93,
  kAttrPageOrientation = 94,
  kAttrPageMargin = 95,
  kAttrPageMarginLeft = 96,
  kAttrPageMarginRight = 97,
  kAttrPageMarginTop = 98,
  kAttrPageMarginBottom = 99,
  kAttrPageFirstRight = 100,
  kAttrPageFirstNumber = 101,
  kAttrSectionName = 102,
  kAttrSectionIndex = 103,
  kAttrVersion = 104,
  kAttrUserUnit = 105,
  kAttrFontDefault = 106,
  kAttrTitle = 107,
  kAttrSubject = 108,
  kAttrAuthor = 109,
  kAttrCompany = 110,
  kAttrNotes = 111,
  kAttrDateCreation = 112,
  kAttrDateModified = 113,
  kAttrDpi = 114,
  kAttrHeaderAndFooterAutoFit = 115,
  kAttrInside = 116,
  kAttrOutside = 117,
  kAttrImage = 118,
  kAttrImageURL = 119,
  kAttrImageAlternateText = 120,
  kAttrImageExpression = 121,
  kAttrOwner = 122,
  kAttrStart = 123,
  kAttrEnd = 124,
  kAttrType = 125,
  kAttrName = 126,
  kAttrContainer = 127,
  kAttrTableID = 128,
  kAttrTable = 129,
  kAttrFirstRow = 130,
  kAttrRowCount = 131,
  kAttrFirstColumn = 132,
  kAttrTableColumnCount = 133,  // of a table: "columnCount" is both a section's and a table's
  kAttrCellCount = 134,
  kAttrId = 135,
  kAttrParent = 136,
  kAttrFeatures = 137,
};

constexpr uLONG kAttributeCount = 137;
constexpr uLONG kAttrNumberMask = 0xFFFF;
constexpr uLONG kAttrFlagInside = 0x10000;
constexpr uLONG kAttrFlagOutside = 0x20000;

constexpr uLONG AttributeNumber(uLONG id) { return id & kAttrNumberMask; }
constexpr bool IsAttributeNumber(uLONG number) { return number >= 1 && number <= kAttributeCount; }

// The form in which a value is asked for.
enum eValueFormat : sLONG {
  kValueFormatDefault = 0,  // the attribute's own
  kValueFormatText = 1,
  kValueFormatNumber = 2,
  kValueFormatNumberArray = 3,
  kValueFormatTextArray = 4,
  kValueFormatObjectArray = 5,
  kValueFormatDate = 6,
  kValueFormatObject = 7,  // a JSON object, also a picture
  kValueFormatBoolean = 8,
};

// Where an attribute lives and is read and written.
enum eAttributeLevel : sLONG {
  kLevelDocument = 0,
  kLevelSection = 1,
  kLevelParagraph = 2,
  kLevelImage = 3,
  kLevelTable = 4,
  kLevelRow = 5,
  kLevelCell = 6,
  kLevelInfo = 8,  // read-only facts of the target
  kLevelCharacters = 9,
};

// The document property that stands behind no attribute (computed or read only) and the one
// that stands for a paragraph's style sheet name, which is no property of the model.
constexpr sLONG kAttrPropertyNone = 110;
constexpr sLONG kAttrPropertyClassName = 111;

// One row of the attribute table.
struct AttributeInfo {
  const char* name;
  eAttributeLevel level;
  eValueFormat defaultFormat;
  bool isLength;
  sLONG property;  // an eDocProperty, kAttrPropertyNone or kAttrPropertyClassName
};

// The row of a number; number 0 and numbers outside the table give the empty row.
const AttributeInfo& GetAttributeInfo(uLONG number);

// Fills the name and keyword maps once per process; every component construction calls it.
void InitAttributeMaps();

// The id of a name: an exact match first, else the name of an attribute followed by "Outside"
// or "Inside" (one suffix only). 0 when the name is no attribute name.
uLONG GetAttributeNumber(const VString& name);
// The number of a whole name, without suffixes; 0 when it is none.
uLONG GetExactAttributeNumber(const VString& name);
// The name of an id, with its suffix; empty for a number outside the table.
void GetAttributeName(uLONG id, VString& outName);
// The same, in a text of the calling thread's own that the next call on that thread
// overwrites: copy it or use it before then.
const VString& GetAttributeName(uLONG id);

// The value of a keyword of attribute values (any case); kKeywordAbsent when it is none.
constexpr sLONG kKeywordAbsent = static_cast<sLONG>(0x80000000u);
sLONG GetKeywordValue(const VString& word);

// The families of attributes, each read and written by code of its own.
enum eAttributeFamily : sLONG {
  kFamilyNone = 0,
  kFamilyBox,         // alignment, margins, paddings, sizes, borders
  kFamilyBackground,  // backgrounds and pictures
  kFamilyAnchor,      // how a floating picture is placed
  kFamilyParagraph,   // paragraphs, lists and tabs
  kFamilyCharacter,   // characters and links
  kFamilySection,     // columns, sections and pages
  kFamilyDocument,    // document settings and information
  kFamilyTargetInfo,  // read-only facts of the target
};
// The family of a number; kFamilyNone outside the table and for the two suffix words.
eAttributeFamily GetAttributeFamily(uLONG number);

// Attributes whose plain numbers are always points, whatever the document's user unit.
bool IsPointsOnlyAttribute(sLONG number);

}  // namespace nubo
