/*
 * Translates between CSS keywords and the document model's integer values by searching the table
 * the caller passes, and adds the numeric and relative forms that font weights have. Reading a
 * weight tries the keyword table first, then bolder and lighter against the parent's weight, then
 * a plain number. Writing goes the other way: the keyword where the table has one, else digits.
 */
#include "toolbox/document/css/CSSKeywords.h"

#include <algorithm>
#include <cmath>

#include "toolbox/document/css/VCSSUtil.h"

namespace nubo {

namespace {

std::u16string_view TrimmedBlanks(std::u16string_view text) {
  while (!text.empty() && VCSSUtil::isWhitespace(text.front())) text.remove_prefix(1);
  while (!text.empty() && VCSSUtil::isWhitespace(text.back())) text.remove_suffix(1);
  return text;
}

// CSS's relative weights step between these thresholds of the parent's weight.
constexpr sLONG kThinWeight = 100;
constexpr sLONG kLightLimit = 350;
constexpr sLONG kRegularLimit = 550;
constexpr sLONG kMediumLimit = 750;
constexpr sLONG kBlackWeight = 900;
constexpr sLONG kLighterFromHeavy = 700;

sLONG BolderWeight(sLONG parent) {
  if (parent < kLightLimit) return kFontWeightNormal;
  if (parent < kRegularLimit) return kFontWeightBold;
  // A parent above 900 keeps its weight, so 950 stays 950 and bolder does not thin it.
  return std::max(parent, kBlackWeight);
}

sLONG LighterWeight(sLONG parent) {
  // Below 100 there is no thinner step: 50 stays 50, while 400 gives 100 and 800 gives 700.
  if (parent < kThinWeight) return parent;
  if (parent < kRegularLimit) return kThinWeight;
  if (parent < kMediumLimit) return kFontWeightNormal;
  return kLighterFromHeavy;
}

}  // namespace

bool CSSKeywordToValue(CSSKeywordTable table, const VString& keyword, sLONG& outValue) {
  const std::u16string_view name = TrimmedBlanks(keyword.view());
  for (const sCSSKeyword& entry : table) {
    if (VCSSUtil::EqualsASCIIIgnoringCase(name, entry.fName)) {
      outValue = entry.fValue;
      return true;
    }
  }
  return false;
}

std::string_view CSSValueToKeyword(CSSKeywordTable table, sLONG value) {
  for (const sCSSKeyword& entry : table)
    if (entry.fValue == value) return entry.fName;
  return {};
}

bool FontWeightFromCSS(const VString& text, sLONG parentWeight, sLONG& outWeight) {
  if (CSSKeywordToValue(kFontWeightKeywords, text, outWeight)) return true;
  const std::u16string_view name = TrimmedBlanks(text.view());
  if (VCSSUtil::EqualsASCIIIgnoringCase(name, "bolder") || VCSSUtil::EqualsASCIIIgnoringCase(name, "lighter")) {
    const sLONG parent = std::clamp(parentWeight, kFontWeightMin, kFontWeightMax);
    // The length tells the two words apart: bolder has six letters, lighter seven.
    outWeight = name.size() == 6 ? BolderWeight(parent) : LighterWeight(parent);
    return true;
  }
  size_t position = 0;
  Real number = 0.0;
  // The number must use up the whole trimmed text, so 700px is refused.
  if (!VCSSUtil::ScanNumber(name, position, number) || position != name.size()) return false;
  // Negating the range test makes NaN fail as well.
  if (!(number >= kFontWeightMin && number <= kFontWeightMax)) return false;
  outWeight = static_cast<sLONG>(std::lround(number));
  return true;
}

VString FontWeightToCSS(sLONG weight) {
  std::string_view keyword = CSSValueToKeyword(kFontWeightKeywords, weight);
  if (!keyword.empty()) return VString(keyword);
  return VString::FromLong(std::clamp(weight, kFontWeightMin, kFontWeightMax));
}

}  // namespace nubo
