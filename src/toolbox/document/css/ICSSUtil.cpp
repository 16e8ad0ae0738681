/*
 * Converts lengths between CSS units and twips, using for each unit how many of it fit in 100
 * inches. A conversion multiplies by the target's factor and divides by the source's, once the
 * unit and any dpi it needs have been checked. Results in twips pass through RoundTWIPS, which
 * brings them into the integer range.
 */
#include "toolbox/document/css/ICSSUtil.h"

#include <cmath>

namespace nubo {

namespace {

// Units per 100 inches: integers for every unit but the pixel, whose size depends on the dpi.
Real UnitsPerHundredInches(eCSSUnit unit, Real dpi) {
  switch (unit) {
    case kCSSUnitPixel:
      return dpi * 100.0;
    case kCSSUnitPoint:
      return 7200.0;
    case kCSSUnitMillimeter:
      return 2540.0;
    case kCSSUnitCentimeter:
      return 254.0;
    case kCSSUnitInch:
      return 100.0;
    case kCSSUnitPercent:
      break;
  }
  // Percentages and unknown units have no absolute size; callers must exclude them first, as the
  // result serves as a divisor.
  return 0.0;
}

constexpr Real kTWIPSPerHundredInches = 144000.0;

}  // namespace

bool ICSSUtil::IsUnit(sLONG unit) {
  return unit == kCSSUnitPercent || unit == kCSSUnitPixel || (unit >= kCSSUnitPoint && unit <= kCSSUnitInch);
}

bool ICSSUtil::IsValidDPI(Real dpi) { return std::isfinite(dpi) && dpi >= kMinDPI && dpi <= kMaxDPI; }

sLONG ICSSUtil::RoundTWIPS(Real twips) {
  // NaN would fail both limit tests below and reach the integer cast, which is undefined for it.
  if (std::isnan(twips)) return 0;
  Real rounded = std::round(twips);
  if (rounded >= static_cast<Real>(kMaxTWIPS)) return kMaxTWIPS;
  if (rounded <= -static_cast<Real>(kMaxTWIPS)) return -kMaxTWIPS;
  return static_cast<sLONG>(rounded);
}

sLONG ICSSUtil::PointToTWIPS(Real points) { return RoundTWIPS(points * kTWIPSPerPoint); }

Real ICSSUtil::TWIPSToPoint(sLONG twips) { return static_cast<Real>(twips) / kTWIPSPerPoint; }

sLONG ICSSUtil::CSSDimensionToTWIPS(Real number, eCSSUnit unit, Real dpi, sLONG referenceTWIPS) {
  // Comes before the dpi check because a percentage needs no dpi: 50 percent of 1440 gives 720.
  if (unit == kCSSUnitPercent) return RoundTWIPS(number * static_cast<Real>(referenceTWIPS) / 100.0);
  if (!IsUnit(unit) || !IsValidDPI(dpi)) return 0;
  // For 12pt this is 12 * 144000 / 7200 = 240 twips.
  return RoundTWIPS(number * kTWIPSPerHundredInches / UnitsPerHundredInches(unit, dpi));
}

bool ICSSUtil::ConvertLength(Real number, eCSSUnit from, eCSSUnit to, Real dpi, Real& out) {
  if (!IsUnit(from) || !IsUnit(to) || from == kCSSUnitPercent || to == kCSSUnitPercent) return false;
  // Only pixels depend on the dpi, so points convert to centimetres whatever dpi is passed.
  if ((from == kCSSUnitPixel || to == kCSSUnitPixel) && !IsValidDPI(dpi)) return false;
  out = from == to ? number : number * UnitsPerHundredInches(to, dpi) / UnitsPerHundredInches(from, dpi);
  return true;
}

}  // namespace nubo
