// CSS units and the conversions between lengths and twips, the document model's integer length
// (1/1440 inch, so 1 pt = 20 twips and, at 96 dpi, 1 px = 15 twips).
#pragma once

#include "toolbox/core/Types.h"

namespace nubo {

// Units a stored length may have. 2 is not a unit: it was never given one and stays free so that
// stored documents keep their meaning.
enum eCSSUnit : sLONG {
  kCSSUnitPercent = 0,
  kCSSUnitPixel = 1,
  kCSSUnitPoint = 3,
  kCSSUnitMillimeter = 4,
  kCSSUnitCentimeter = 5,
  kCSSUnitInch = 6,
};

constexpr Real kCSSDefaultDPI = 96.0;
constexpr sLONG kTWIPSPerInch = 1440;
constexpr sLONG kTWIPSPerPoint = 20;
// The largest length in twips; the smallest 32-bit value is kept for the mixed-value marker.
constexpr sLONG kMaxTWIPS = 2147483647;
constexpr sLONG kMixedTWIPS = -2147483647 - 1;
// Dots per inch outside this range describe no real device and are refused.
constexpr Real kMinDPI = 1.0;
constexpr Real kMaxDPI = 100000.0;

class ICSSUtil {
 public:
  static bool IsUnit(sLONG unit);
  static bool IsValidDPI(Real dpi);

  // Nearest integer, halves away from zero so that a length and its negation stay opposite.
  // Beyond the 32-bit range the result saturates at ±kMaxTWIPS; NaN gives 0.
  static sLONG RoundTWIPS(Real twips);
  static sLONG PointToTWIPS(Real points);
  static Real TWIPSToPoint(sLONG twips);

  // The twips of `number` in `unit`; a percentage is taken of `referenceTWIPS`. An unknown unit
  // or an invalid dpi gives 0.
  static sLONG CSSDimensionToTWIPS(Real number, eCSSUnit unit, Real dpi, sLONG referenceTWIPS);

  // `number` in `from` expressed in `to`, both absolute units; false (and `out` untouched) when
  // either is a percentage or unknown, or when the dpi is invalid. Computed as one product and
  // one quotient of exact factors, so 36pt is exactly 1.27cm.
  static bool ConvertLength(Real number, eCSSUnit from, eCSSUnit to, Real dpi, Real& out);
};

}  // namespace nubo
