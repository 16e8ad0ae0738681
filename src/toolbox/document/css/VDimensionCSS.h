// A CSS length of the document model: a number in a unit, or empty for "auto".
#pragma once

#include "toolbox/core/VString.h"
#include "toolbox/document/css/ICSSUtil.h"

namespace nubo {

// Options of VDimensionCSS::FromStringCSS, combined with |.
constexpr uLONG kCSSLengthFontSize = 1;         // a font size: keywords, em, ex and % resolve to points
constexpr uLONG kCSSLengthNegativeAllowed = 2;  // a negative length is accepted (never for the other two)
constexpr uLONG kCSSLengthLineHeight = 4;       // a line height: a bare number multiplies, "normal" is 100%

// The font size that "medium", 1em and 100% stand for when no other is known: 12 pt.
constexpr sLONG kCSSMediumFontSizeTWIPS = 240;

// Background sizes stored as plain lengths of these twips mean the keywords of the same name.
constexpr sLONG kCSSCoverTWIPS = -10000;
constexpr sLONG kCSSContainTWIPS = -10001;

// The largest percentage a dimension holds; no CSS value needs more and it keeps any product
// with a reference length well inside the range of a double's exact integers.
constexpr Real kCSSMaxPercent = 1000000.0;

class VDimensionCSS {
 public:
  // The empty dimension: "auto".
  VDimensionCSS() = default;
  // A length of `twips` (stored in points, which hold every twips value exactly).
  explicit VDimensionCSS(sLONG twips);
  // A length in `unit`; an invalid number, unit or dpi (see SetNumber) leaves it empty.
  VDimensionCSS(Real number, eCSSUnit unit, Real dpi = kCSSDefaultDPI);

  static VDimensionCSS Cover() { return VDimensionCSS(kCSSCoverTWIPS); }
  static VDimensionCSS Contain() { return VDimensionCSS(kCSSContainTWIPS); }
  static VDimensionCSS Mixed() { return VDimensionCSS(kMixedTWIPS); }

  bool IsEmpty() const { return fEmpty; }
  bool IsPercent() const { return !fEmpty && fUnit == kCSSUnitPercent; }
  bool IsCover() const { return IsTWIPS(kCSSCoverTWIPS); }
  bool IsContain() const { return IsTWIPS(kCSSContainTWIPS); }
  bool IsMixed() const { return IsTWIPS(kMixedTWIPS); }
  void Clear() { *this = VDimensionCSS(); }

  // Sets the length; false, with the dimension unchanged, when the number is not finite, the unit
  // unknown, the dpi outside kMinDPI..kMaxDPI, a length beyond ±kMaxTWIPS or a percentage beyond
  // ±kCSSMaxPercent. `dpi` gives the size of a pixel and is kept with the length.
  bool SetNumber(Real number, eCSSUnit unit, Real dpi = kCSSDefaultDPI);

  // The number in the dimension's own unit (0 when empty).
  Real GetNumber() const { return fEmpty ? 0.0 : fNumber; }
  // The number in `unit`, pixels taken at `dpi`. A percentage reads only as a percentage and a
  // length only in absolute units; across the two, and when empty, the result is 0.
  Real GetNumber(eCSSUnit unit, Real dpi = kCSSDefaultDPI) const;
  eCSSUnit GetUnit() const { return fUnit; }
  // Expresses the same length in `unit`; false, unchanged, between a percentage and a length.
  bool SetUnit(eCSSUnit unit, Real dpi = kCSSDefaultDPI);

  // The length in twips, rounded half away from zero; a percentage is taken of `referenceTWIPS`,
  // and the empty dimension is 0.
  sLONG GetNumberTWIPS(sLONG referenceTWIPS = 0) const;

  // The shortest CSS text that reads back as this value: "2.5cm", "12pt", "50%", "auto". Pixels
  // are written for a device of `dpi`.
  void ToStringCSS(VString& outText, Real dpi = kCSSDefaultDPI) const;
  VString ToStringCSS(Real dpi = kCSSDefaultDPI) const;

  // Reads a CSS length; true with the dimension set, false with it unchanged.
  //  dpi            the size of a pixel.
  //  strict         CSS syntax: a bare non-zero number is refused. Without it (presentational
  //                 HTML attributes) a bare number is pixels.
  //  referenceTWIPS the font size that em, ex and, for font sizes, percentages are taken of.
  //  options        kCSSLength... flags.
  //  outEnd         null: the whole text, blanks aside, must be one value. Otherwise reading stops
  //                 after the value, which must end at a blank or the text's end, and the index
  //                 after it is given back, so that a list can be read value by value.
  //  allowAuto      "auto" reads as the empty dimension.
  //  outKeyword     a text that is a single identifier which is not read as a length comes back
  //                 here, lower-cased ("cover", "inherit"); cleared otherwise.
  //  allowEmpty     an empty or blank text reads as the empty dimension.
  bool FromStringCSS(const VString& text, Real dpi = kCSSDefaultDPI, bool strict = true,
                     sLONG referenceTWIPS = kCSSMediumFontSizeTWIPS, uLONG options = 0, VIndex* outEnd = nullptr,
                     bool allowAuto = false, VString* outKeyword = nullptr, bool allowEmpty = false);

  // The same value: both empty, equal percentages, or the same length whatever its unit (within a
  // rounding error of the unit conversion).
  bool operator==(const VDimensionCSS& other) const;

 private:
  bool IsTWIPS(sLONG twips) const { return !fEmpty && fUnit != kCSSUnitPercent && GetNumberTWIPS() == twips; }

  Real fNumber = 0.0;
  eCSSUnit fUnit = kCSSUnitPoint;
  Real fDPI = kCSSDefaultDPI;  // the size of a pixel, for pixel lengths
  bool fEmpty = true;
};

}  // namespace nubo
