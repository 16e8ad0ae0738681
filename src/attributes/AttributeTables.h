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

// The numbers that the component's own code names. The others are known by their names.
enum eAttribute : uLONG {
  kAttrNone = 0,
  kAttrVerticalAlign = 1,
  kAttrBackgroundColor = 17,
  kAttrTabStopOffsets = 55,
  kAttrTabs = 59,
  kAttrFontItalic = 74,
  kAttrFontBold = 75,
  kAttrFontSize = 76,
  kAttrTextUnderlineStyle = 80,
  kAttrTextLinethroughStyle = 82,
  kAttrColumnCount = 85,
  kAttrTitle = 107,
  kAttrInside = 116,
  kAttrOutside = 117,
  kAttrTableColumnCount = 133,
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
