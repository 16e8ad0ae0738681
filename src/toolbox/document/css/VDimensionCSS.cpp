/*
 * Holds a CSS length or percentage as a number with its unit, plus the dpi that gives pixels a
 * physical size; an empty dimension stands for "auto". SetNumber checks finiteness, unit, dpi and
 * range before it stores anything, GetNumber converts on reading, and SetUnit chains the two.
 * FromStringCSS resolves keywords and relative font sizes at once, so what it stores no longer
 * depends on the parent's size. It assigns to the object only when the whole value was understood.
 */
#include "toolbox/document/css/VDimensionCSS.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "toolbox/document/css/VCSSUtil.h"

namespace nubo {

namespace {

// Percentages made from multipliers keep nine decimals.
constexpr Real kPercentPrecision = 1e9;

// Used in both directions, by UnitName for writing and by FromStringCSS for reading. Names must be
// in lower case, because the text read is lowered before it is compared.
struct sUnitName {
  const char* fName;
  eCSSUnit fUnit;
};

// The units a dimension is stored in, by the name that CSS gives them.
constexpr sUnitName kUnitNames[] = {
    {"px", kCSSUnitPixel},      {"pt", kCSSUnitPoint}, {"mm", kCSSUnitMillimeter},
    {"cm", kCSSUnitCentimeter}, {"in", kCSSUnitInch},
};

// Absolute units that CSS has but the model does not store: read into a stored unit.
struct sUnitAlias {
  const char* fName;
  eCSSUnit fUnit;
  // Multiplies the number as read: "2pc" is stored as 24 points.
  Real fFactor;
};
constexpr sUnitAlias kUnitAliases[] = {
    {"pc", kCSSUnitPoint, 12.0},      // a pica is 12 points
    {"q", kCSSUnitMillimeter, 0.25},  // a quarter millimetre
};

// Font sizes relative to the font size of the parent.
constexpr Real kEmPerEx = 0.5;  // CSS's fallback when the font's x-height is not known

// Font sizes as fractions, applied as one product and one quotient so that 12pt * 6/5 is 14.4pt.
struct sFontSizeScale {
  const char* fName;
  Real fNumerator;
  Real fDenominator;

  Real Apply(Real points) const { return points * fNumerator / fDenominator; }
};
// The absolute keywords scale "medium"; "larger" and "smaller" scale the parent's size.
constexpr sFontSizeScale kFontSizeKeywords[] = {
    {"xx-small", 3, 5}, {"x-small", 3, 4}, {"small", 8, 9},    {"medium", 1, 1},
    {"large", 6, 5},    {"x-large", 3, 2}, {"xx-large", 2, 1}, {"xxx-large", 3, 1},
};
// The two are reciprocal, so "larger" followed by "smaller" leads from 12 to 14.4 and back to 12
// points.
constexpr sFontSizeScale kRelativeFontSizes[] = {{"larger", 6, 5}, {"smaller", 5, 6}};

// The percent sign is not an identifier, so it has no row in kUnitNames and is handled apart, here
// as in FromStringCSS.
const char* UnitName(eCSSUnit unit) {
  if (unit == kCSSUnitPercent) return "%";
  for (const sUnitName& entry : kUnitNames)
    if (entry.fUnit == unit) return entry.fName;
  return "";
}

// The length of the identifier at the start of `text` (0 when none starts there).
size_t IdentifierLength(std::u16string_view text) {
  size_t i = 0;
  if (i < text.size() && text[i] == u'-') ++i;
  if (i >= text.size() || !VCSSUtil::isIdentifierStart(text[i])) return 0;
  while (i < text.size() && VCSSUtil::isName(text[i])) ++i;
  return i;
}

}  // namespace

// Bypasses SetNumber and its range check, so that a value beyond kMaxTWIPS can be held.
VDimensionCSS::VDimensionCSS(sLONG twips)
    : fNumber(static_cast<Real>(twips) / kTWIPSPerPoint), fUnit(kCSSUnitPoint), fEmpty(false) {}

VDimensionCSS::VDimensionCSS(Real number, eCSSUnit unit, Real dpi) { SetNumber(number, unit, dpi); }

bool VDimensionCSS::SetNumber(Real number, eCSSUnit unit, Real dpi) {
  if (!std::isfinite(number) || !ICSSUtil::IsUnit(unit) || !ICSSUtil::IsValidDPI(dpi)) return false;
  if (unit == kCSSUnitPercent) {
    // Percentages have no physical size and so get a limit of their own; lengths of every unit are
    // compared in twips, against one common limit.
    if (std::fabs(number) > kCSSMaxPercent) return false;
  } else {
    Real inches = 0.0;
    ICSSUtil::ConvertLength(number, unit, kCSSUnitInch, dpi, inches);
    if (std::fabs(inches * kTWIPSPerInch) > static_cast<Real>(kMaxTWIPS)) return false;
  }
  fNumber = number == 0.0 ? 0.0 : number;  // no negative zero
  // The fields change only after all the checks, so a refused number leaves the previous dimension
  // intact.
  fUnit = unit;
  fDPI = dpi;
  fEmpty = false;
  return true;
}

// Lengths and percentages do not convert into each other; asking for the wrong kind gives 0, as
// does an empty dimension. Pixels keep their physical size when the dpi differs: 96 at 96 dpi read
// as 192 at 192 dpi.
Real VDimensionCSS::GetNumber(eCSSUnit unit, Real dpi) const {
  if (fEmpty) return 0.0;
  if (fUnit == kCSSUnitPercent || unit == kCSSUnitPercent) return fUnit == unit ? fNumber : 0.0;
  // An unchanged unit returns the stored number itself, free of rounding. For pixels the dpi has
  // to match too.
  if (unit == fUnit && (unit != kCSSUnitPixel || dpi == fDPI)) return fNumber;
  if (!ICSSUtil::IsValidDPI(dpi)) return 0.0;
  // Pixels on both sides may be of two devices; otherwise only one side is a pixel, whose own dpi
  // is the one to convert with.
  if (fUnit == kCSSUnitPixel && unit == kCSSUnitPixel) return fNumber * dpi / fDPI;
  Real out = 0.0;
  return ICSSUtil::ConvertLength(fNumber, fUnit, unit, fUnit == kCSSUnitPixel ? fDPI : dpi, out) ? out : 0.0;
}

bool VDimensionCSS::SetUnit(eCSSUnit unit, Real dpi) {
  if (fEmpty || !ICSSUtil::IsUnit(unit) || !ICSSUtil::IsValidDPI(dpi)) return false;
  // Refused here because GetNumber would answer 0 and the value would be lost.
  if ((fUnit == kCSSUnitPercent) != (unit == kCSSUnitPercent)) return false;
  if (unit == fUnit && (unit != kCSSUnitPixel || dpi == fDPI)) return true;
  return SetNumber(GetNumber(unit, dpi), unit, dpi);
}

// The number was divided by kTWIPSPerPoint when it was built, so the product is rounded before it
// is compared with the marker.
sLONG VDimensionCSS::GetNumberTWIPS(sLONG referenceTWIPS) const {
  if (fEmpty) return 0;
  // Only the twips constructor reaches the mixed marker, which lies just past the rounded range.
  if (fUnit == kCSSUnitPoint && std::round(fNumber * kTWIPSPerPoint) == static_cast<Real>(kMixedTWIPS))
    return kMixedTWIPS;
  return ICSSUtil::CSSDimensionToTWIPS(fNumber, fUnit, fDPI, referenceTWIPS);
}

void VDimensionCSS::ToStringCSS(VString& outText, Real dpi) const {
  if (fEmpty) {
    outText = VString("auto");
    return;
  }
  // Only pixels are rescaled to the dpi asked for. An invalid dpi writes them as stored, and the
  // other units ignore it.
  Real number = fUnit == kCSSUnitPixel && ICSSUtil::IsValidDPI(dpi) ? GetNumber(kCSSUnitPixel, dpi) : fNumber;
  outText = VCSSUtil::NumberToCSS(number);
  outText.AppendCString(UnitName(fUnit));
}

VString VDimensionCSS::ToStringCSS(Real dpi) const {
  VString text;
  ToStringCSS(text, dpi);
  return text;
}

// With outEnd only the first word between blanks is read, and its end is reported: "12pt 3px"
// gives 12pt and 4. Without it the trimmed text must be a single value. On failure the object and
// outEnd stay as they were, while outKeyword is cleared at the start and may receive an unknown
// word.
bool VDimensionCSS::FromStringCSS(const VString& text, Real dpi, bool strict, sLONG referenceTWIPS, uLONG options,
                                  VIndex* outEnd, bool allowAuto, VString* outKeyword, bool allowEmpty) {
  if (outKeyword) outKeyword->Clear();
  if (!ICSSUtil::IsValidDPI(dpi)) return false;
  const std::u16string_view all = text.view();
  size_t start = 0;
  while (start < all.size() && VCSSUtil::isWhitespace(all[start])) ++start;
  size_t stop = all.size();
  while (stop > start && VCSSUtil::isWhitespace(all[stop - 1])) --stop;
  if (outEnd) {
    stop = start;
    while (stop < all.size() && !VCSSUtil::isWhitespace(all[stop])) ++stop;
  }
  const std::u16string_view value = all.substr(start, stop - start);
  const bool fontSize = (options & kCSSLengthFontSize) != 0;
  const bool lineHeight = (options & kCSSLengthLineHeight) != 0;
  // Font sizes and line heights refuse negative numbers even when the option allows them.
  const bool negativeAllowed = (options & kCSSLengthNegativeAllowed) != 0 && !fontSize && !lineHeight;
  const Real referencePoints = ICSSUtil::TWIPSToPoint(referenceTWIPS);

  VDimensionCSS result;
  auto accept = [&](const VDimensionCSS& dimension) {
    *this = dimension;
    if (outEnd) *outEnd = static_cast<VIndex>(stop);
    return true;
  };

  if (value.empty()) return allowEmpty && !outEnd ? accept(VDimensionCSS()) : false;

  std::string word;
  // Words are settled completely in this block, so an unknown one never reaches the number scan.
  if (IdentifierLength(value) == value.size()) {
    if (!VCSSUtil::LowerASCII(value, word)) return false;
    if (word == "auto" && allowAuto) return accept(VDimensionCSS());
    if (fontSize) {
      for (const sFontSizeScale& keyword : kFontSizeKeywords)
        if (word == keyword.fName)
          return accept(VDimensionCSS(keyword.Apply(ICSSUtil::TWIPSToPoint(kCSSMediumFontSizeTWIPS)), kCSSUnitPoint));
      // The parent's size comes from the caller, so the product goes through SetNumber and its
      // range check explicitly; the fixed keywords above do not test for refusal.
      for (const sFontSizeScale& relative : kRelativeFontSizes)
        if (word == relative.fName)
          return result.SetNumber(relative.Apply(referencePoints), kCSSUnitPoint) ? accept(result) : false;
    }
    if (lineHeight && word == "normal") return accept(VDimensionCSS(100.0, kCSSUnitPercent));
    // Reports the word in lower case to the caller, although the result is still false.
    if (outKeyword) *outKeyword = VString(std::u16string_view(value));
    if (outKeyword) outKeyword->ToLowerCase();
    return false;
  }

  size_t position = 0;
  Real number = 0.0;
  if (!VCSSUtil::ScanNumber(value, position, number) || !std::isfinite(number)) return false;
  // "-0" passes, because it is not less than zero, and SetNumber stores it as plain zero.
  if (number < 0.0 && !negativeAllowed) return false;
  const std::u16string_view unitText = value.substr(position);

  bool ok = false;
  if (unitText.empty()) {
    // Zero needs no unit, even in strict mode, and is stored in points for line heights too. Any
    // other bare number in strict mode leaves ok false, unless it is a line height.
    if (number == 0.0)
      ok = result.SetNumber(0.0, kCSSUnitPoint);
    else if (lineHeight)
      // A multiplier read as a percentage: 1.15 is 115 %, not 114.99999999999999 %.
      ok = result.SetNumber(std::round(number * 100.0 * kPercentPrecision) / kPercentPrecision, kCSSUnitPercent);
    else if (!strict)
      ok = result.SetNumber(number, kCSSUnitPixel, dpi);
  } else if (unitText == u"%") {
    // A font size is resolved against the reference now: 150% of 10pt is stored as 15 points.
    // Elsewhere the percentage is kept.
    ok = fontSize ? result.SetNumber(referencePoints * number / 100.0, kCSSUnitPoint)
                  : result.SetNumber(number, kCSSUnitPercent);
  } else if (IdentifierLength(unitText) == unitText.size() && VCSSUtil::LowerASCII(unitText, word)) {
    for (const sUnitName& entry : kUnitNames)
      if (word == entry.fName) ok = result.SetNumber(number, entry.fUnit, dpi);
    for (const sUnitAlias& alias : kUnitAliases)
      if (word == alias.fName) ok = result.SetNumber(number * alias.fFactor, alias.fUnit, dpi);
    // Relative units always become points: with a reference of 12pt, "2em" is 24 and "2ex" is 12.
    if (word == "em" || word == "ex") {
      Real ems = word == "em" ? number : number * kEmPerEx;
      ok = result.SetNumber(referencePoints * ems, kCSSUnitPoint);
    }
  }
  return ok ? accept(result) : false;
}

bool VDimensionCSS::operator==(const VDimensionCSS& other) const {
  // Two empty dimensions are equal whatever their other fields hold.
  if (fEmpty || other.fEmpty) return fEmpty == other.fEmpty;
  if ((fUnit == kCSSUnitPercent) != (other.fUnit == kCSSUnitPercent)) return false;
  // Values of the same unit are compared exactly; the tolerance below is only for those that had
  // to be converted.
  if (fUnit == other.fUnit && (fUnit != kCSSUnitPixel || fDPI == other.fDPI)) return fNumber == other.fNumber;
  Real mine = GetNumber(kCSSUnitInch), theirs = other.GetNumber(kCSSUnitInch);
  constexpr Real kRelativeTolerance = 1e-12;
  // The floor of 1.0 makes the tolerance absolute below one inch, so that tiny lengths are not
  // held to an ever narrower margin. It absorbs conversion rounding, as between 72pt and 1in.
  return std::fabs(mine - theirs) <= kRelativeTolerance * std::max({1.0, std::fabs(mine), std::fabs(theirs)});
}

}  // namespace nubo
