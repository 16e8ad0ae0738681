#include "attributes/AttributeTables.h"

#include <map>
#include <mutex>
#include <unordered_map>

namespace nubo {

namespace {

// Indexed by the attribute number; row 0 stands for no attribute. Property 110 means that no
// document property stands behind the attribute, 111 the paragraph's style sheet name.
constexpr AttributeInfo kAttributes[kAttributeCount + 1] = {
    {"", kLevelInfo, kValueFormatNumber, false, kAttrPropertyNone},                    // 0
    {"verticalAlign", kLevelCharacters, kValueFormatNumber, false, 42},                // 1
    {"tableAlign", kLevelTable, kValueFormatNumber, false, 41},                        // 2
    {"margin", kLevelParagraph, kValueFormatText, true, 43},                           // 3
    {"marginLeft", kLevelParagraph, kValueFormatText, true, 43},                       // 4
    {"marginRight", kLevelParagraph, kValueFormatText, true, 43},                      // 5
    {"marginTop", kLevelParagraph, kValueFormatText, true, 43},                        // 6
    {"marginBottom", kLevelParagraph, kValueFormatText, true, 43},                     // 7
    {"padding", kLevelParagraph, kValueFormatText, true, 44},                          // 8
    {"paddingLeft", kLevelParagraph, kValueFormatText, true, 44},                      // 9
    {"paddingRight", kLevelParagraph, kValueFormatText, true, 44},                     // 10
    {"paddingTop", kLevelParagraph, kValueFormatText, true, 44},                       // 11
    {"paddingBottom", kLevelParagraph, kValueFormatText, true, 44},                    // 12
    {"width", kLevelParagraph, kValueFormatText, true, 52},                            // 13
    {"height", kLevelParagraph, kValueFormatText, true, 53},                           // 14
    {"minWidth", kLevelParagraph, kValueFormatText, true, 54},                         // 15
    {"minHeight", kLevelParagraph, kValueFormatText, true, 55},                        // 16
    {"backgroundColor", kLevelCharacters, kValueFormatNumber, false, 45},              // 17
    {"backgroundImage", kLevelParagraph, kValueFormatObject, false, 46},               // 18
    {"backgroundImageURL", kLevelParagraph, kValueFormatText, false, 46},              // 19
    {"backgroundPositionHorizontal", kLevelParagraph, kValueFormatNumber, false, 47},  // 20
    {"backgroundPositionVertical", kLevelParagraph, kValueFormatNumber, false, 47},    // 21
    {"backgroundRepeat", kLevelParagraph, kValueFormatNumber, false, 48},              // 22
    {"backgroundClip", kLevelParagraph, kValueFormatNumber, false, 49},                // 23
    {"backgroundOrigin", kLevelParagraph, kValueFormatNumber, false, 50},              // 24
    {"backgroundWidth", kLevelParagraph, kValueFormatText, true, 51},                  // 25
    {"backgroundHeight", kLevelParagraph, kValueFormatText, true, 51},                 // 26
    {"borderStyle", kLevelParagraph, kValueFormatNumber, false, 56},                   // 27
    {"borderStyleLeft", kLevelParagraph, kValueFormatNumber, false, 56},               // 28
    {"borderStyleRight", kLevelParagraph, kValueFormatNumber, false, 56},              // 29
    {"borderStyleTop", kLevelParagraph, kValueFormatNumber, false, 56},                // 30
    {"borderStyleBottom", kLevelParagraph, kValueFormatNumber, false, 56},             // 31
    {"borderColor", kLevelParagraph, kValueFormatNumber, false, 58},                   // 32
    {"borderColorLeft", kLevelParagraph, kValueFormatNumber, false, 58},               // 33
    {"borderColorRight", kLevelParagraph, kValueFormatNumber, false, 58},              // 34
    {"borderColorTop", kLevelParagraph, kValueFormatNumber, false, 58},                // 35
    {"borderColorBottom", kLevelParagraph, kValueFormatNumber, false, 58},             // 36
    {"borderWidth", kLevelParagraph, kValueFormatText, true, 57},                      // 37
    {"borderWidthLeft", kLevelParagraph, kValueFormatText, true, 57},                  // 38
    {"borderWidthRight", kLevelParagraph, kValueFormatText, true, 57},                 // 39
    {"borderWidthTop", kLevelParagraph, kValueFormatText, true, 57},                   // 40
    {"borderWidthBottom", kLevelParagraph, kValueFormatText, true, 57},                // 41
    {"borderRadius", kLevelParagraph, kValueFormatText, true, 59},                     // 42
    {"anchorLayout", kLevelImage, kValueFormatNumber, false, 73},                      // 43
    {"anchorSection", kLevelImage, kValueFormatNumber, false, 66},                     // 44
    {"anchorPage", kLevelImage, kValueFormatNumber, false, 67},                        // 45
    {"anchorOrigin", kLevelImage, kValueFormatNumber, false, 68},                      // 46
    {"anchorHorizontalOffset", kLevelImage, kValueFormatText, true, 69},               // 47
    {"anchorHorizontalAlign", kLevelImage, kValueFormatNumber, false, 70},             // 48
    {"anchorVerticalOffset", kLevelImage, kValueFormatText, true, 71},                 // 49
    {"anchorVerticalAlign", kLevelImage, kValueFormatNumber, false, 72},               // 50
    {"textAlign", kLevelParagraph, kValueFormatNumber, false, 40},                     // 51
    {"direction", kLevelParagraph, kValueFormatNumber, false, 74},                     // 52
    {"lineHeight", kLevelParagraph, kValueFormatText, true, 75},                       // 53
    {"textIndent", kLevelParagraph, kValueFormatText, true, 76},                       // 54
    {"tabStopOffsets", kLevelParagraph, kValueFormatTextArray, true, 77},              // 55
    {"tabStopTypes", kLevelParagraph, kValueFormatNumberArray, false, 78},             // 56
    {"tabStopLeadings", kLevelParagraph, kValueFormatTextArray, false, 79},            // 57
    {"tabDefault", kLevelParagraph, kValueFormatObject, false, 77},                    // 58
    {"tabs", kLevelParagraph, kValueFormatObjectArray, false, 77},                     // 59
    {"listStyleType", kLevelParagraph, kValueFormatNumber, false, 80},                 // 60
    {"listStyleImage", kLevelParagraph, kValueFormatObject, false, 84},                // 61
    {"listStyleImageURL", kLevelParagraph, kValueFormatText, false, 84},               // 62
    {"listStyleImageHeight", kLevelParagraph, kValueFormatText, true, 85},             // 63
    {"listStringFormatLtr", kLevelParagraph, kValueFormatText, false, 81},             // 64
    {"listStringFormatRtl", kLevelParagraph, kValueFormatText, false, 82},             // 65
    {"listFont", kLevelParagraph, kValueFormatText, false, 83},                        // 66
    {"listStartNumber", kLevelParagraph, kValueFormatNumber, false, 86},               // 67
    {"avoidWidowsAndOrphans", kLevelParagraph, kValueFormatNumber, false, 88},         // 68
    {"newLineStyleSheet", kLevelParagraph, kValueFormatText, false, 87},               // 69
    {"styleSheet", kLevelParagraph, kValueFormatText, false, 111},                     // 70
    {"color", kLevelCharacters, kValueFormatNumber, false, 95},                        // 71
    {"font", kLevelCharacters, kValueFormatText, false, 92},                           // 72
    {"fontFamily", kLevelCharacters, kValueFormatText, false, 92},                     // 73
    {"fontItalic", kLevelCharacters, kValueFormatNumber, false, 92},                   // 74
    {"fontBold", kLevelCharacters, kValueFormatNumber, false, 92},                     // 75
    {"fontSize", kLevelCharacters, kValueFormatText, true, 94},                        // 76
    {"textTransform", kLevelCharacters, kValueFormatNumber, false, 109},               // 77
    {"textShadowColor", kLevelCharacters, kValueFormatNumber, false, 106},             // 78
    {"textShadowOffset", kLevelCharacters, kValueFormatTextArray, true, 107},          // 79
    {"textUnderlineStyle", kLevelCharacters, kValueFormatNumber, false, 102},          // 80
    {"textUnderlineColor", kLevelCharacters, kValueFormatNumber, false, 104},          // 81
    {"textLinethroughStyle", kLevelCharacters, kValueFormatNumber, false, 103},        // 82
    {"textLinethroughColor", kLevelCharacters, kValueFormatNumber, false, 105},        // 83
    {"linkUrl", kLevelCharacters, kValueFormatText, false, 110},                       // 84
    {"columnCount", kLevelSection, kValueFormatNumber, false, 35},                     // 85
    {"columnSpacing", kLevelSection, kValueFormatText, true, 36},                      // 86
    {"columnRuleStyle", kLevelSection, kValueFormatNumber, false, 37},                 // 87
    {"columnRuleWidth", kLevelSection, kValueFormatText, true, 38},                    // 88
    {"columnRuleColor", kLevelSection, kValueFormatNumber, false, 39},                 // 89
    {"columnWidth", kLevelSection, kValueFormatText, true, 36},                        // 90
    {"pageBreakInside", kLevelParagraph, kValueFormatNumber, false, 62},               // 91
    {"pageWidth", kLevelSection, kValueFormatText, true, 28},                          // 92
    {"pageHeight", kLevelSection, kValueFormatText, true, 29},                         // 93
    {"pageOrientation", kLevelSection, kValueFormatNumber, false, 33},                 // 94
    {"pageMargin", kLevelSection, kValueFormatText, true, 30},                         // 95
    {"pageMarginLeft", kLevelSection, kValueFormatText, true, 30},                     // 96
    {"pageMarginRight", kLevelSection, kValueFormatText, true, 30},                    // 97
    {"pageMarginTop", kLevelSection, kValueFormatText, true, 30},                      // 98
    {"pageMarginBottom", kLevelSection, kValueFormatText, true, 30},                   // 99
    {"pageFirstRight", kLevelSection, kValueFormatBoolean, false, 31},                 // 100
    {"pageFirstNumber", kLevelSection, kValueFormatNumber, false, 32},                 // 101
    {"sectionName", kLevelSection, kValueFormatText, false, 34},                       // 102
    {"sectionIndex", kLevelInfo, kValueFormatNumber, false, 110},                      // 103
    {"version", kLevelDocument, kValueFormatNumber, false, 0},                         // 104
    {"userUnit", kLevelDocument, kValueFormatText, false, 5},                          // 105
    {"fontDefault", kLevelDocument, kValueFormatObject, false, 6},                     // 106
    {"title", kLevelDocument, kValueFormatText, false, 23},                            // 107
    {"subject", kLevelDocument, kValueFormatText, false, 24},                          // 108
    {"author", kLevelDocument, kValueFormatText, false, 25},                           // 109
    {"company", kLevelDocument, kValueFormatText, false, 26},                          // 110
    {"notes", kLevelDocument, kValueFormatText, false, 27},                            // 111
    {"dateCreation", kLevelDocument, kValueFormatDate, false, 21},                     // 112
    {"dateModified", kLevelDocument, kValueFormatDate, false, 22},                     // 113
    {"dpi", kLevelDocument, kValueFormatNumber, false, 8},                             // 114
    {"headerAndFooterAutoFit", kLevelDocument, kValueFormatBoolean, false, 7},         // 115
    {"Inside", kLevelInfo, kValueFormatNumber, false, 110},                            // 116
    {"Outside", kLevelInfo, kValueFormatNumber, false, 110},                           // 117
    {"image", kLevelImage, kValueFormatObject, false, 89},                             // 118
    {"imageURL", kLevelImage, kValueFormatText, false, 89},                            // 119
    {"imageAlternateText", kLevelImage, kValueFormatText, false, 90},                  // 120
    {"imageExpression", kLevelImage, kValueFormatText, false, 91},                     // 121
    {"owner", kLevelInfo, kValueFormatObject, false, 110},                             // 122
    {"start", kLevelInfo, kValueFormatNumber, false, 110},                             // 123
    {"end", kLevelInfo, kValueFormatNumber, false, 110},                               // 124
    {"type", kLevelInfo, kValueFormatNumber, false, 110},                              // 125
    {"name", kLevelInfo, kValueFormatText, false, 110},                                // 126
    {"container", kLevelInfo, kValueFormatObject, false, 110},                         // 127
    {"tableID", kLevelInfo, kValueFormatText, false, 110},                             // 128
    {"table", kLevelInfo, kValueFormatObject, false, 110},                             // 129
    {"firstRow", kLevelInfo, kValueFormatNumber, false, 110},                          // 130
    {"rowCount", kLevelInfo, kValueFormatNumber, false, 110},                          // 131
    {"firstColumn", kLevelInfo, kValueFormatNumber, false, 110},                       // 132
    {"columnCount", kLevelInfo, kValueFormatNumber, false, 110},                       // 133
    {"cellCount", kLevelInfo, kValueFormatNumber, false, 110},                         // 134
    {"id", kLevelInfo, kValueFormatText, false, 110},                                  // 135
    {"parent", kLevelInfo, kValueFormatObject, false, 110},                            // 136
    {"_features_", kLevelInfo, kValueFormatNumberArray, false, 110},                   // 137
};

struct Keyword {
  const char* word;
  sLONG value;
};

// Lower-case words of attribute values and the numbers they stand for.
constexpr Keyword kKeywords[] = {
    {"normal", 0},
    {"italic", 1},
    {"none", 0},
    {"underline", 1},
    {"linethrough", 2},
    {"bold", 1},
    {"left", 0},
    {"right", 1},
    {"top", 0},
    {"bottom", 1},
    {"center", 2},
    {"justify", 5},
    {"middle", 2},
    {"baseline", 4},
    {"super", 5},
    {"sub", 6},
    {"auto", 0},
    {"repeat", 0},
    {"repeatx", 1},
    {"repeaty", 2},
    {"norepeat", 3},
    {"borderbox", 0},
    {"paddingbox", 1},
    {"contentbox", 2},
    {"paperbox", 3},
    {"contain", -1},
    {"cover", -2},
    {"solid", 1},
    {"dotted", 2},
    {"dashed", 3},
    {"double", 4},
    {"semitransparent", 5},
    {"word", 6},
    {"capitalize", 1},
    {"lowercase", 2},
    {"uppercase", 3},
    {"smalluppercase", 4},
    {"ltr", 0},
    {"rtl", 1},
    {"decimal", 3},
    {"bar", 4},
    {"hidden", 5},
    {"groove", 6},
    {"ridge", 7},
    {"inset", 8},
    {"outset", 9},
    {"listauto", 2147483647},
    {"transparent", -1},
    {"cm", 0},
    {"pt", 1},
    {"px", 2},
    {"%", 4},
    {"mm", 5},
    {"in", 6},
    {"disc", 10},
    {"circle", 11},
    {"square", 12},
    {"decimalleadingzero", 13},
    {"lowerlatin", 14},
    {"lowerroman", 15},
    {"upperlatin", 16},
    {"upperroman", 17},
    {"lowergreek", 18},
    {"armenian", 19},
    {"georgian", 20},
    {"hebrew", 21},
    {"hiragana", 22},
    {"katakana", 23},
    {"cjkideographic", 24},
    {"hollowsquare", 25},
    {"diamond", 26},
    {"club", 27},
    {"decimalgreek", 28},
    {"custom", 29},
    {"default", -1},
};

// Both maps are filled once, under the lock, before any scripting object exists, and only
// read afterwards.
std::mutex sAttributeMapsLock;
std::unordered_map<VString, uLONG> sAttributeNumbers;
std::map<VString, sLONG> sKeywordValues;

uLONG FindExactly(const VString& name) {
  auto found = sAttributeNumbers.find(name);
  return found == sAttributeNumbers.end() ? kAttrNone : found->second;
}

// The number of a name that ends with the suffix, flagged; 0 when the rest is no name.
uLONG FindWithSuffix(const VString& name, const char* suffix, uLONG flag) {
  VString rest = name;
  rest.Truncate(name.GetLength() - static_cast<VIndex>(std::char_traits<char>::length(suffix)));
  uLONG number = FindExactly(rest);
  return number == kAttrNone ? kAttrNone : number | flag;
}

}  // namespace

const AttributeInfo& GetAttributeInfo(uLONG number) {
  return IsAttributeNumber(number) ? kAttributes[number] : kAttributes[kAttrNone];
}

void InitAttributeMaps() {
  std::lock_guard<std::mutex> lock(sAttributeMapsLock);
  if (sAttributeNumbers.empty()) {
    // A name met twice keeps the later number: "columnCount" names the table's count.
    for (uLONG number = 1; number <= kAttributeCount; ++number)
      sAttributeNumbers[VString(kAttributes[number].name)] = number;
  }
  if (sKeywordValues.empty()) {
    for (const Keyword& keyword : kKeywords) sKeywordValues[VString(keyword.word)] = keyword.value;
  }
}

uLONG GetExactAttributeNumber(const VString& name) { return FindExactly(name); }

uLONG GetAttributeNumber(const VString& name) {
  if (uLONG number = FindExactly(name); number != kAttrNone) return number;
  if (name.EndsWith("Outside")) return FindWithSuffix(name, "Outside", kAttrFlagOutside);
  if (name.EndsWith("Inside")) return FindWithSuffix(name, "Inside", kAttrFlagInside);
  return kAttrNone;
}

void GetAttributeName(uLONG id, VString& outName) {
  uLONG number = AttributeNumber(id);
  if (!IsAttributeNumber(number)) {
    outName.Clear();
    return;
  }
  outName = VString(kAttributes[number].name);
  if (id & kAttrFlagOutside)
    outName += VString("Outside");
  else if (id & kAttrFlagInside)
    outName += VString("Inside");
}

const VString& GetAttributeName(uLONG id) {
  // One text per thread: threads that script documents at once never share it.
  thread_local VString sAttributeName;
  GetAttributeName(id, sAttributeName);
  return sAttributeName;
}

sLONG GetKeywordValue(const VString& word) {
  VString lower = word;
  lower.ToLowerCase();
  auto found = sKeywordValues.find(lower);
  return found == sKeywordValues.end() ? kKeywordAbsent : found->second;
}

eAttributeFamily GetAttributeFamily(uLONG number) {
  // Families hold runs of numbers: the first number of each run and its family.
  struct Run {
    uLONG first;
    eAttributeFamily family;
  };
  constexpr Run kRuns[] = {
      {1, kFamilyBox},        {17, kFamilyBackground},  {27, kFamilyBox},         {43, kFamilyAnchor},
      {51, kFamilyParagraph}, {71, kFamilyCharacter},   {85, kFamilySection},     {104, kFamilyDocument},
      {116, kFamilyNone},     {118, kFamilyBackground}, {122, kFamilyTargetInfo}, {kAttributeCount + 1, kFamilyNone},
  };
  if (!IsAttributeNumber(number)) return kFamilyNone;
  eAttributeFamily family = kFamilyNone;
  for (const Run& run : kRuns) {
    if (number < run.first) break;
    family = run.family;
  }
  return family;
}

bool IsPointsOnlyAttribute(sLONG number) {
  // The border widths and radius, the font size and the text shadow's offset.
  return (number >= 37 && number <= 42) || number == kAttrFontSize || number == 79;
}

}  // namespace nubo
