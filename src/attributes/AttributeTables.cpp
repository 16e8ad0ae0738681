/*
 * Describes attributes in a fixed table indexed by their number, and translates between numbers,
 * names, value words and reader families. Going from a number to its row or name is a plain index,
 * while names and words are searched in two maps built from the tables. InitAttributeMaps has to
 * run before those searches: until then a name answers kAttrNone and a word kKeywordAbsent. An id
 * can carry an Inside or Outside flag beside its number; the name functions handle the flag, while
 * the row, family and points-only lookups expect the bare number.
 */
#include "attributes/AttributeTables.h"

#include <map>
#include <mutex>
#include <unordered_map>

namespace nubo {

namespace {

// Indexed by the attribute number; row 0 stands for no attribute.
constexpr AttributeInfo kAttributes[kAttributeCount + 1] = {
    {"", kLevelInfo, kValueFormatNumber, false, kAttrPropertyNone},                                               // 0
    {"verticalAlign", kLevelCharacters, kValueFormatNumber, false, kDOC_PROP_VERTICAL_ALIGN},                     // 1
    {"tableAlign", kLevelTable, kValueFormatNumber, false, kDOC_PROP_HORIZONTAL_ALIGN},                           // 2
    {"margin", kLevelParagraph, kValueFormatText, true, kDOC_PROP_MARGIN},                                        // 3
    {"marginLeft", kLevelParagraph, kValueFormatText, true, kDOC_PROP_MARGIN},                                    // 4
    {"marginRight", kLevelParagraph, kValueFormatText, true, kDOC_PROP_MARGIN},                                   // 5
    {"marginTop", kLevelParagraph, kValueFormatText, true, kDOC_PROP_MARGIN},                                     // 6
    {"marginBottom", kLevelParagraph, kValueFormatText, true, kDOC_PROP_MARGIN},                                  // 7
    {"padding", kLevelParagraph, kValueFormatText, true, kDOC_PROP_PADDING},                                      // 8
    {"paddingLeft", kLevelParagraph, kValueFormatText, true, kDOC_PROP_PADDING},                                  // 9
    {"paddingRight", kLevelParagraph, kValueFormatText, true, kDOC_PROP_PADDING},                                 // 10
    {"paddingTop", kLevelParagraph, kValueFormatText, true, kDOC_PROP_PADDING},                                   // 11
    {"paddingBottom", kLevelParagraph, kValueFormatText, true, kDOC_PROP_PADDING},                                // 12
    {"width", kLevelParagraph, kValueFormatText, true, kDOC_PROP_WIDTH},                                          // 13
    {"height", kLevelParagraph, kValueFormatText, true, kDOC_PROP_HEIGHT},                                        // 14
    {"minWidth", kLevelParagraph, kValueFormatText, true, kDOC_PROP_MIN_WIDTH},                                   // 15
    {"minHeight", kLevelParagraph, kValueFormatText, true, kDOC_PROP_MIN_HEIGHT},                                 // 16
    {"backgroundColor", kLevelCharacters, kValueFormatNumber, false, kDOC_PROP_BACKGROUND_COLOR},                 // 17
    {"backgroundImage", kLevelParagraph, kValueFormatObject, false, kDOC_PROP_BACKGROUND_IMAGE},                  // 18
    {"backgroundImageURL", kLevelParagraph, kValueFormatText, false, kDOC_PROP_BACKGROUND_IMAGE},                 // 19
    {"backgroundPositionHorizontal", kLevelParagraph, kValueFormatNumber, false, kDOC_PROP_BACKGROUND_POSITION},  // 20
    {"backgroundPositionVertical", kLevelParagraph, kValueFormatNumber, false, kDOC_PROP_BACKGROUND_POSITION},    // 21
    {"backgroundRepeat", kLevelParagraph, kValueFormatNumber, false, kDOC_PROP_BACKGROUND_REPEAT},                // 22
    {"backgroundClip", kLevelParagraph, kValueFormatNumber, false, kDOC_PROP_BACKGROUND_CLIP},                    // 23
    {"backgroundOrigin", kLevelParagraph, kValueFormatNumber, false, kDOC_PROP_BACKGROUND_ORIGIN},                // 24
    {"backgroundWidth", kLevelParagraph, kValueFormatText, true, kDOC_PROP_BACKGROUND_SIZE},                      // 25
    {"backgroundHeight", kLevelParagraph, kValueFormatText, true, kDOC_PROP_BACKGROUND_SIZE},                     // 26
    {"borderStyle", kLevelParagraph, kValueFormatNumber, false, kDOC_PROP_BORDER_STYLE},                          // 27
    {"borderStyleLeft", kLevelParagraph, kValueFormatNumber, false, kDOC_PROP_BORDER_STYLE},                      // 28
    {"borderStyleRight", kLevelParagraph, kValueFormatNumber, false, kDOC_PROP_BORDER_STYLE},                     // 29
    {"borderStyleTop", kLevelParagraph, kValueFormatNumber, false, kDOC_PROP_BORDER_STYLE},                       // 30
    {"borderStyleBottom", kLevelParagraph, kValueFormatNumber, false, kDOC_PROP_BORDER_STYLE},                    // 31
    {"borderColor", kLevelParagraph, kValueFormatNumber, false, kDOC_PROP_BORDER_COLOR},                          // 32
    {"borderColorLeft", kLevelParagraph, kValueFormatNumber, false, kDOC_PROP_BORDER_COLOR},                      // 33
    {"borderColorRight", kLevelParagraph, kValueFormatNumber, false, kDOC_PROP_BORDER_COLOR},                     // 34
    {"borderColorTop", kLevelParagraph, kValueFormatNumber, false, kDOC_PROP_BORDER_COLOR},                       // 35
    {"borderColorBottom", kLevelParagraph, kValueFormatNumber, false, kDOC_PROP_BORDER_COLOR},                    // 36
    {"borderWidth", kLevelParagraph, kValueFormatText, true, kDOC_PROP_BORDER_WIDTH},                             // 37
    {"borderWidthLeft", kLevelParagraph, kValueFormatText, true, kDOC_PROP_BORDER_WIDTH},                         // 38
    {"borderWidthRight", kLevelParagraph, kValueFormatText, true, kDOC_PROP_BORDER_WIDTH},                        // 39
    {"borderWidthTop", kLevelParagraph, kValueFormatText, true, kDOC_PROP_BORDER_WIDTH},                          // 40
    {"borderWidthBottom", kLevelParagraph, kValueFormatText, true, kDOC_PROP_BORDER_WIDTH},                       // 41
    {"borderRadius", kLevelParagraph, kValueFormatText, true, kDOC_PROP_BORDER_RADIUS},                           // 42
    {"anchorLayout", kLevelImage, kValueFormatNumber, false, kDOC_PROP_ANCHOR_LAYOUT},                            // 43
    {"anchorSection", kLevelImage, kValueFormatNumber, false, kDOC_PROP_ANCHOR_SECTION},                          // 44
    {"anchorPage", kLevelImage, kValueFormatNumber, false, kDOC_PROP_ANCHOR_PAGE},                                // 45
    {"anchorOrigin", kLevelImage, kValueFormatNumber, false, kDOC_PROP_ANCHOR_ORIGIN},                            // 46
    {"anchorHorizontalOffset", kLevelImage, kValueFormatText, true, kDOC_PROP_ANCHOR_HOFFSET},                    // 47
    {"anchorHorizontalAlign", kLevelImage, kValueFormatNumber, false, kDOC_PROP_ANCHOR_HALIGN},                   // 48
    {"anchorVerticalOffset", kLevelImage, kValueFormatText, true, kDOC_PROP_ANCHOR_VOFFSET},                      // 49
    {"anchorVerticalAlign", kLevelImage, kValueFormatNumber, false, kDOC_PROP_ANCHOR_VALIGN},                     // 50
    {"textAlign", kLevelParagraph, kValueFormatNumber, false, kDOC_PROP_TEXT_ALIGN},                              // 51
    {"direction", kLevelParagraph, kValueFormatNumber, false, kDOC_PROP_DIRECTION},                               // 52
    {"lineHeight", kLevelParagraph, kValueFormatText, true, kDOC_PROP_LINE_HEIGHT},                               // 53
    {"textIndent", kLevelParagraph, kValueFormatText, true, kDOC_PROP_TEXT_INDENT},                               // 54
    {"tabStopOffsets", kLevelParagraph, kValueFormatTextArray, true, kDOC_PROP_TAB_STOP_OFFSETS},                 // 55
    {"tabStopTypes", kLevelParagraph, kValueFormatNumberArray, false, kDOC_PROP_TAB_STOP_TYPES},                  // 56
    {"tabStopLeadings", kLevelParagraph, kValueFormatTextArray, false, kDOC_PROP_TAB_STOP_LEADINGS},              // 57
    {"tabDefault", kLevelParagraph, kValueFormatObject, false, kDOC_PROP_TAB_STOP_OFFSETS},                       // 58
    {"tabs", kLevelParagraph, kValueFormatObjectArray, false, kDOC_PROP_TAB_STOP_OFFSETS},                        // 59
    {"listStyleType", kLevelParagraph, kValueFormatNumber, false, kDOC_PROP_LIST_STYLE_TYPE},                     // 60
    {"listStyleImage", kLevelParagraph, kValueFormatObject, false, kDOC_PROP_LIST_STYLE_IMAGE},                   // 61
    {"listStyleImageURL", kLevelParagraph, kValueFormatText, false, kDOC_PROP_LIST_STYLE_IMAGE},                  // 62
    {"listStyleImageHeight", kLevelParagraph, kValueFormatText, true, kDOC_PROP_LIST_STYLE_IMAGE_HEIGHT},         // 63
    {"listStringFormatLtr", kLevelParagraph, kValueFormatText, false, kDOC_PROP_LIST_STRING_FORMAT_LTR},          // 64
    {"listStringFormatRtl", kLevelParagraph, kValueFormatText, false, kDOC_PROP_LIST_STRING_FORMAT_RTL},          // 65
    {"listFont", kLevelParagraph, kValueFormatText, false, kDOC_PROP_LIST_FONT_NAME},                             // 66
    {"listStartNumber", kLevelParagraph, kValueFormatNumber, false, kDOC_PROP_LIST_START},                        // 67
    {"avoidWidowsAndOrphans", kLevelParagraph, kValueFormatNumber, false, kDOC_PROP_WIDOWS_AND_ORPHANS},          // 68
    {"newLineStyleSheet", kLevelParagraph, kValueFormatText, false, kDOC_PROP_NEW_PARA_CLASS},                    // 69
    {"styleSheet", kLevelParagraph, kValueFormatText, false, kAttrPropertyClassName},                             // 70
    {"color", kLevelCharacters, kValueFormatNumber, false, kDOC_PROP_COLOR},                                      // 71
    {"font", kLevelCharacters, kValueFormatText, false, kDOC_PROP_FONT_FULL_NAME},                                // 72
    {"fontFamily", kLevelCharacters, kValueFormatText, false, kDOC_PROP_FONT_FULL_NAME},                          // 73
    {"fontItalic", kLevelCharacters, kValueFormatNumber, false, kDOC_PROP_FONT_FULL_NAME},                        // 74
    {"fontBold", kLevelCharacters, kValueFormatNumber, false, kDOC_PROP_FONT_FULL_NAME},                          // 75
    {"fontSize", kLevelCharacters, kValueFormatText, true, kDOC_PROP_FONT_SIZE},                                  // 76
    {"textTransform", kLevelCharacters, kValueFormatNumber, false, kDOC_PROP_TEXT_TRANSFORM},                     // 77
    {"textShadowColor", kLevelCharacters, kValueFormatNumber, false, kDOC_PROP_TEXT_SHADOW_COLOR},                // 78
    {"textShadowOffset", kLevelCharacters, kValueFormatTextArray, true, kDOC_PROP_TEXT_SHADOW_OFFSET},            // 79
    {"textUnderlineStyle", kLevelCharacters, kValueFormatNumber, false, kDOC_PROP_TEXT_UNDERLINE_STYLE},          // 80
    {"textUnderlineColor", kLevelCharacters, kValueFormatNumber, false, kDOC_PROP_TEXT_UNDERLINE_COLOR},          // 81
    {"textLinethroughStyle", kLevelCharacters, kValueFormatNumber, false, kDOC_PROP_TEXT_LINETHROUGH_STYLE},      // 82
    {"textLinethroughColor", kLevelCharacters, kValueFormatNumber, false, kDOC_PROP_TEXT_LINETHROUGH_COLOR},      // 83
    {"linkUrl", kLevelCharacters, kValueFormatText, false, kAttrPropertyNone},                                    // 84
    {"columnCount", kLevelSection, kValueFormatNumber, false, kDOC_PROP_COLUMN_COUNT},                            // 85
    {"columnSpacing", kLevelSection, kValueFormatText, true, kDOC_PROP_COLUMN_SPACING},                           // 86
    {"columnRuleStyle", kLevelSection, kValueFormatNumber, false, kDOC_PROP_COLUMN_RULE_STYLE},                   // 87
    {"columnRuleWidth", kLevelSection, kValueFormatText, true, kDOC_PROP_COLUMN_RULE_WIDTH},                      // 88
    {"columnRuleColor", kLevelSection, kValueFormatNumber, false, kDOC_PROP_COLUMN_RULE_COLOR},                   // 89
    {"columnWidth", kLevelSection, kValueFormatText, true, kDOC_PROP_COLUMN_SPACING},                             // 90
    {"pageBreakInside", kLevelParagraph, kValueFormatNumber, false, kDOC_PROP_PAGE_BREAK_INSIDE},                 // 91
    {"pageWidth", kLevelSection, kValueFormatText, true, kDOC_PROP_PAGE_WIDTH},                                   // 92
    {"pageHeight", kLevelSection, kValueFormatText, true, kDOC_PROP_PAGE_HEIGHT},                                 // 93
    {"pageOrientation", kLevelSection, kValueFormatNumber, false, kDOC_PROP_PAGE_ORIENTATION},                    // 94
    {"pageMargin", kLevelSection, kValueFormatText, true, kDOC_PROP_PAGE_MARGIN},                                 // 95
    {"pageMarginLeft", kLevelSection, kValueFormatText, true, kDOC_PROP_PAGE_MARGIN},                             // 96
    {"pageMarginRight", kLevelSection, kValueFormatText, true, kDOC_PROP_PAGE_MARGIN},                            // 97
    {"pageMarginTop", kLevelSection, kValueFormatText, true, kDOC_PROP_PAGE_MARGIN},                              // 98
    {"pageMarginBottom", kLevelSection, kValueFormatText, true, kDOC_PROP_PAGE_MARGIN},                           // 99
    {"pageFirstRight", kLevelSection, kValueFormatBoolean, false, kDOC_PROP_PAGE_FIRST_RIGHT},                    // 100
    {"pageFirstNumber", kLevelSection, kValueFormatNumber, false, kDOC_PROP_PAGE_FIRST_NUMBER},                   // 101
    {"sectionName", kLevelSection, kValueFormatText, false, kDOC_PROP_SECTION_NAME},                              // 102
    {"sectionIndex", kLevelInfo, kValueFormatNumber, false, kAttrPropertyNone},                                   // 103
    {"version", kLevelDocument, kValueFormatNumber, false, kDOC_PROP_VERSION},                                    // 104
    {"userUnit", kLevelDocument, kValueFormatText, false, kDOC_PROP_USER_UNIT},                                   // 105
    {"fontDefault", kLevelDocument, kValueFormatObject, false, kDOC_PROP_FONT_DEFAULT},                           // 106
    {"title", kLevelDocument, kValueFormatText, false, kDOC_PROP_TITLE},                                          // 107
    {"subject", kLevelDocument, kValueFormatText, false, kDOC_PROP_SUBJECT},                                      // 108
    {"author", kLevelDocument, kValueFormatText, false, kDOC_PROP_AUTHOR},                                        // 109
    {"company", kLevelDocument, kValueFormatText, false, kDOC_PROP_COMPANY},                                      // 110
    {"notes", kLevelDocument, kValueFormatText, false, kDOC_PROP_NOTES},                                          // 111
    {"dateCreation", kLevelDocument, kValueFormatDate, false, kDOC_PROP_DATETIME_CREATION},                       // 112
    {"dateModified", kLevelDocument, kValueFormatDate, false, kDOC_PROP_DATETIME_MODIFIED},                       // 113
    {"dpi", kLevelDocument, kValueFormatNumber, false, kDOC_PROP_DPI},                                            // 114
    {"headerAndFooterAutoFit", kLevelDocument, kValueFormatBoolean, false, kDOC_PROP_HEADER_FOOTER_AUTOFIT},      // 115
    {"Inside", kLevelInfo, kValueFormatNumber, false, kAttrPropertyNone},                                         // 116
    {"Outside", kLevelInfo, kValueFormatNumber, false, kAttrPropertyNone},                                        // 117
    {"image", kLevelImage, kValueFormatObject, false, kDOC_PROP_IMG_SOURCE},                                      // 118
    {"imageURL", kLevelImage, kValueFormatText, false, kDOC_PROP_IMG_SOURCE},                                     // 119
    {"imageAlternateText", kLevelImage, kValueFormatText, false, kDOC_PROP_IMG_ALT_TEXT},                         // 120
    {"imageExpression", kLevelImage, kValueFormatText, false, kDOC_PROP_IMG_EXPRESSION},                          // 121
    {"owner", kLevelInfo, kValueFormatObject, false, kAttrPropertyNone},                                          // 122
    {"start", kLevelInfo, kValueFormatNumber, false, kAttrPropertyNone},                                          // 123
    {"end", kLevelInfo, kValueFormatNumber, false, kAttrPropertyNone},                                            // 124
    {"type", kLevelInfo, kValueFormatNumber, false, kAttrPropertyNone},                                           // 125
    {"name", kLevelInfo, kValueFormatText, false, kAttrPropertyNone},                                             // 126
    {"container", kLevelInfo, kValueFormatObject, false, kAttrPropertyNone},                                      // 127
    {"tableID", kLevelInfo, kValueFormatText, false, kAttrPropertyNone},                                          // 128
    {"table", kLevelInfo, kValueFormatObject, false, kAttrPropertyNone},                                          // 129
    {"firstRow", kLevelInfo, kValueFormatNumber, false, kAttrPropertyNone},                                       // 130
    {"rowCount", kLevelInfo, kValueFormatNumber, false, kAttrPropertyNone},                                       // 131
    {"firstColumn", kLevelInfo, kValueFormatNumber, false, kAttrPropertyNone},                                    // 132
    {"columnCount", kLevelInfo, kValueFormatNumber, false, kAttrPropertyNone},                                    // 133
    {"cellCount", kLevelInfo, kValueFormatNumber, false, kAttrPropertyNone},                                      // 134
    {"id", kLevelInfo, kValueFormatText, false, kAttrPropertyNone},                                               // 135
    {"parent", kLevelInfo, kValueFormatObject, false, kAttrPropertyNone},                                         // 136
    {"_features_", kLevelInfo, kValueFormatNumberArray, false, kAttrPropertyNone},                                // 137
};

// One word that can stand for a number in an attribute value. Different words may share a number:
// "left", "top" and "normal" are all 0, and "center" and "middle" are both 2. The number therefore
// has meaning only together with the attribute it is given to, and cannot be turned back into a
// word.
struct Keyword {
  // Has to be written in lower case, because GetKeywordValue lowers the word it is asked for
  // before it searches.
  const char* word;
  // Signed, since some words stand for negative numbers, such as "contain" (-1) and "cover" (-2);
  // "listauto" takes the other end, 2147483647.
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
// Keys are the bare table names, without entries for suffixed forms such as "marginLeftInside";
// GetAttributeNumber works those out. A name that two rows share has one entry, so a number does
// not always survive the trip through its name: row 85 is called "columnCount", but that name
// leads to 133.
std::unordered_map<VString, uLONG> sAttributeNumbers;
// Filled from kKeywords, where each word stands once. A word added a second time with another
// number would silently replace the first for every attribute that uses it.
std::map<VString, sLONG> sKeywordValues;

// The search shared by the exact and the suffixed lookups. It uses find rather than the index
// operator, which would insert an entry for each unknown name and so change a map that other
// threads may be reading without the lock.
uLONG FindExactly(const VString& name) {
  auto found = sAttributeNumbers.find(name);
  return found == sAttributeNumbers.end() ? kAttrNone : found->second;
}

// The number of a name that ends with the suffix, flagged; 0 when the rest is no name.
uLONG FindWithSuffix(const VString& name, const char* suffix, uLONG flag) {
  // A copy, because the caller's name is constant and has to stay whole.
  VString rest = name;
  // Keeps the part before the suffix: "marginLeftOutside" has 17 characters and "Outside" 7, so
  // the first 10, "marginLeft", remain. The callers check EndsWith first, which keeps this length
  // from going below zero.
  rest.Truncate(name.GetLength() - static_cast<VIndex>(std::char_traits<char>::length(suffix)));
  // The rest has to be a table name as it stands, so just one suffix is taken off:
  // "marginInsideOutside" leaves "marginInside", which is no name.
  uLONG number = FindExactly(rest);
  // The flag is added only to a number that was found. Flagging kAttrNone would give a value that
  // no longer equals kAttrNone, and callers would take an unknown name for an attribute. Whether
  // the attribute can take a suffix is not checked here: "titleInside" gives 107 with the flag,
  // and the reader decides by the level of the id.
  return number == kAttrNone ? kAttrNone : number | flag;
}

}  // namespace

// Gives the table row by reference, without a copy; the table is constant and lasts as long as the
// program, so the reference may be kept. Row 76, for example, says that "fontSize" belongs to the
// characters level, reads as text by default and maps to kDOC_PROP_FONT_SIZE.
const AttributeInfo& GetAttributeInfo(uLONG number) {
  // A number that is no attribute gets row 0, with an empty name and no property, so callers need
  // no null test. They do have to test the number themselves when they must tell the two cases
  // apart, because row 0 also names a level and a default format. Suffix flags have to be stripped
  // with AttributeNumber beforehand.
  return IsAttributeNumber(number) ? kAttributes[number] : kAttributes[kAttrNone];
}

// Builds both maps from the constant tables. It may be called more than once: a map that already
// has entries is left as it is, so later calls change nothing.
void InitAttributeMaps() {
  // Makes callers that initialize at the same time wait for each other; the second then finds the
  // maps filled. The lookups do not take this lock, so it does not protect a search that runs
  // during the filling.
  std::lock_guard<std::mutex> lock(sAttributeMapsLock);
  // Starting at 1 in the loop below leaves out row 0, whose empty name would otherwise become a
  // key. The assignment through the index operator is what lets a later row win; insert or emplace
  // would keep the earlier one and make "columnCount" answer 85 instead of 133.
  if (sAttributeNumbers.empty()) {
    // A name met twice keeps the later number: "columnCount" names the table's count.
    for (uLONG number = 1; number <= kAttributeCount; ++number)
      sAttributeNumbers[VString(kAttributes[number].name)] = number;
  }
  // Tested apart from the names, so each map is filled on its own condition.
  if (sKeywordValues.empty()) {
    // The words are turned into VString keys once here, so a lookup does not convert the table
    // again.
    for (const Keyword& keyword : kKeywords) sKeywordValues[VString(keyword.word)] = keyword.value;
  }
}

// For callers that do not accept suffixes: "marginLeft" gives 4, while "marginLeftInside" gives
// kAttrNone. The result carries no flag.
uLONG GetExactAttributeNumber(const VString& name) { return FindExactly(name); }

// Resolves a name that may end in a suffix. The result is an id, not always a bare number:
// "marginLeftInside" gives 4 combined with kAttrFlagInside, and AttributeNumber is needed before
// the id can index the table.
uLONG GetAttributeNumber(const VString& name) {
  // The whole name has to be tried before any suffix is removed, because some names end in one
  // themselves. "pageBreakInside" is attribute 91; cut first, it would leave "pageBreak", which is
  // not in the table, and the attribute could not be found. The names "Inside" and "Outside" also
  // match here, as 116 and 117.
  if (uLONG number = FindExactly(name); number != kAttrNone) return number;
  if (name.EndsWith("Outside")) return FindWithSuffix(name, "Outside", kAttrFlagOutside);
  if (name.EndsWith("Inside")) return FindWithSuffix(name, "Inside", kAttrFlagInside);
  // Reached by a name that is neither in the table nor ends with a suffix. A suffixed name with an
  // unknown beginning gets the same answer from FindWithSuffix.
  return kAttrNone;
}

// Builds the name of an id, with its suffix, into the caller's text: 4 with kAttrFlagInside gives
// "marginLeftInside". It reads the constant table rather than the maps, so it also works before
// InitAttributeMaps.
void GetAttributeName(uLONG id, VString& outName) {
  uLONG number = AttributeNumber(id);
  // An unknown number clears the text, so a name left from an earlier use cannot be mistaken for
  // the answer.
  if (!IsAttributeNumber(number)) {
    outName.Clear();
    return;
  }
  outName = VString(kAttributes[number].name);
  // At most one suffix is written. An id with both flags is named with "Outside" alone.
  if (id & kAttrFlagOutside)
    outName += VString("Outside");
  else if (id & kAttrFlagInside)
    outName += VString("Inside");
}

// Returns the name without asking the caller for a text to fill. The reference stays valid for the
// life of the thread, but its content changes with the next call on that thread. Copy the result
// before asking for a second name, and before handing it to another thread.
const VString& GetAttributeName(uLONG id) {
  // One text per thread: threads that script documents at once never share it.
  thread_local VString sAttributeName;
  // The overload called here either assigns or clears the text before it adds a suffix, so nothing
  // of the previous name remains.
  GetAttributeName(id, sAttributeName);
  return sAttributeName;
}

// Finds the number of a value word whatever its case: "Bold" is searched as "bold" and gives 1.
// Only the case is changed; no step here removes spaces or hyphens, and the table spells its words
// without them, as in "norepeat".
sLONG GetKeywordValue(const VString& word) {
  // Lowered in a copy, so the caller's word keeps its case.
  VString lower = word;
  lower.ToLowerCase();
  auto found = sKeywordValues.find(lower);
  // Callers have to compare with kKeywordAbsent to learn that a word is unknown. Testing for 0 or
  // for a negative number would not do, since "none" is 0 and "transparent" is -1.
  return found == sKeywordValues.end() ? kKeywordAbsent : found->second;
}

// Chooses which Read function handles an attribute. The reader uses the result as an index into
// kFamilyReaders, after refusing kFamilyNone, whose entry there is null; a new family therefore
// needs an entry in that array too.
eAttributeFamily GetAttributeFamily(uLONG number) {
  // Families hold runs of numbers: the first number of each run and its family.
  struct Run {
    // The run reaches up to the number before the next run's first, so no end is stored.
    uLONG first;
    eAttributeFamily family;
  };
  // The runs have to stay in ascending order of their first number, because the search stops at
  // the first run that starts beyond the number. A family may own several runs: box attributes
  // come both before and after the background ones. The run follows the numbering, not the level:
  // "pageBreakInside" (91) has the paragraph level but lies in the section run, and the image
  // attributes from 118 go to the background reader. The last entry marks the end, one past the
  // last attribute.
  constexpr Run kRuns[] = {
      {kAttrVerticalAlign, kFamilyBox},   {kAttrBackgroundColor, kFamilyBackground}, {kAttrBorderStyle, kFamilyBox},
      {kAttrAnchorLayout, kFamilyAnchor}, {kAttrTextAlign, kFamilyParagraph},        {kAttrColor, kFamilyCharacter},
      {kAttrColumnCount, kFamilySection}, {kAttrVersion, kFamilyDocument},           {kAttrInside, kFamilyNone},
      {kAttrImage, kFamilyBackground},    {kAttrOwner, kFamilyTargetInfo},           {kAttributeCount + 1, kFamilyNone},
  };
  if (!IsAttributeNumber(number)) return kFamilyNone;
  eAttributeFamily family = kFamilyNone;
  // Each run that starts at or before the number replaces the family, so the last such run
  // decides. For 40, "borderWidthTop", the runs starting at 1, 17 and 27 are passed and the one at
  // 43 stops the loop, which leaves kFamilyBox.
  for (const Run& run : kRuns) {
    // The comparison is strict, so the first number of a run belongs to that run: 43 is already an
    // anchor attribute, 42 still a box one.
    if (number < run.first) break;
    family = run.family;
  }
  return family;
}

// The first test is a range, so it depends on the border width, its four sides and the radius
// keeping consecutive numbers, 37 to 42; an attribute inserted among them would be included as
// well. Other widths answer false, such as "columnRuleWidth" (88). The parameter is signed, hence
// the casts: without them a comparison with the unsigned constants would convert a negative number
// to a large positive one.
bool IsPointsOnlyAttribute(sLONG number) {
  // The border widths and radius, the font size and the text shadow's offset.
  return (number >= sLONG(kAttrBorderWidth) && number <= sLONG(kAttrBorderRadius)) || number == sLONG(kAttrFontSize) ||
         number == sLONG(kAttrTextShadowOffset);
}

}  // namespace nubo
