// The CSS keywords of the document model's enumerations, one table per enumeration. Reading
// accepts every name of a table, in any case; writing gives the first name of a value, so
// aliases follow the name that is written.
#pragma once

#include <span>
#include <string_view>

#include "toolbox/core/VString.h"
#include "toolbox/document/DocEnums.h"

namespace nubo {

struct sCSSKeyword {
  std::string_view fName;
  sLONG fValue;
};

using CSSKeywordTable = std::span<const sCSSKeyword>;

inline constexpr sCSSKeyword kBorderStyleKeywords[] = {
    {"none", kBorderStyleNone},     {"hidden", kBorderStyleHidden}, {"dotted", kBorderStyleDotted},
    {"dashed", kBorderStyleDashed}, {"solid", kBorderStyleSolid},   {"double", kBorderStyleDouble},
    {"groove", kBorderStyleGroove}, {"ridge", kBorderStyleRidge},   {"inset", kBorderStyleInset},
    {"outset", kBorderStyleOutset},
};

// Hollow squares, diamonds, clubs, custom markers and decimal Greek have no CSS keyword; they
// travel in the dialect's own attributes.
inline constexpr sCSSKeyword kListStyleTypeKeywords[] = {
    {"none", kListStyleNone},
    {"disc", kListStyleDisc},
    {"circle", kListStyleCircle},
    {"square", kListStyleSquare},
    {"decimal", kListStyleDecimal},
    {"decimal-leading-zero", kListStyleDecimalLeadingZero},
    {"lower-latin", kListStyleLowerLatin},
    {"lower-roman", kListStyleLowerRoman},
    {"upper-latin", kListStyleUpperLatin},
    {"upper-roman", kListStyleUpperRoman},
    {"lower-greek", kListStyleLowerGreek},
    {"armenian", kListStyleArmenian},
    {"georgian", kListStyleGeorgian},
    {"hebrew", kListStyleHebrew},
    {"hiragana", kListStyleHiragana},
    {"katakana", kListStyleKatakana},
    {"cjk-ideographic", kListStyleCJKIdeographic},
    {"lower-alpha", kListStyleLowerLatin},
    {"upper-alpha", kListStyleUpperLatin},
};

// "start" is the natural alignment, which follows the paragraph's direction.
inline constexpr sCSSKeyword kTextAlignKeywords[] = {
    {"start", kStyleJustNone},    {"left", kStyleJustLeft},       {"right", kStyleJustRight},
    {"center", kStyleJustCenter}, {"justify", kStyleJustJustify},
};

inline constexpr sCSSKeyword kVerticalAlignKeywords[] = {
    {"baseline", kStyleJustNone}, {"top", kStyleJustTop},           {"bottom", kStyleJustBottom},
    {"middle", kStyleJustMiddle}, {"super", kStyleJustSuperscript}, {"sub", kStyleJustSubscript},
};

// Small capitals are a font variant in CSS; see kFontVariantKeywords.
inline constexpr sCSSKeyword kTextTransformKeywords[] = {
    {"none", kTextTransformNone},
    {"capitalize", kTextTransformCapitalize},
    {"lowercase", kTextTransformLowercase},
    {"uppercase", kTextTransformUppercase},
};

inline constexpr sCSSKeyword kFontVariantKeywords[] = {
    {"normal", kTextTransformNone},
    {"small-caps", kTextTransformSmallCaps},
};

inline constexpr sCSSKeyword kBackgroundRepeatKeywords[] = {
    {"repeat", kBackgroundRepeat},
    {"repeat-x", kBackgroundRepeatX},
    {"repeat-y", kBackgroundRepeatY},
    {"no-repeat", kBackgroundNoRepeat},
};

// For background-clip and background-origin. The paper box has no CSS keyword.
inline constexpr sCSSKeyword kBackgroundBoxKeywords[] = {
    {"border-box", kBackgroundBoxBorder},
    {"padding-box", kBackgroundBoxPadding},
    {"content-box", kBackgroundBoxContent},
};

inline constexpr sCSSKeyword kFontStyleKeywords[] = {
    {"normal", kFontStyleNormal},
    {"italic", kFontStyleItalic},
    {"oblique", kFontStyleOblique},
};

// Other weights are written as their number (see FontWeightFromCSS).
inline constexpr sCSSKeyword kFontWeightKeywords[] = {
    {"normal", kFontWeightNormal},
    {"bold", kFontWeightBold},
};

// The value of `keyword` in `table`, ignoring ASCII case and surrounding blanks.
bool CSSKeywordToValue(CSSKeywordTable table, const VString& keyword, sLONG& outValue);
// The keyword written for `value`; empty when the table has none.
std::string_view CSSValueToKeyword(CSSKeywordTable table, sLONG value);

// A font weight: a keyword of kFontWeightKeywords, a number from kFontWeightMin to
// kFontWeightMax, or "bolder" or "lighter", which step from `parentWeight` as CSS does.
bool FontWeightFromCSS(const VString& text, sLONG parentWeight, sLONG& outWeight);
VString FontWeightToCSS(sLONG weight);

}  // namespace nubo
