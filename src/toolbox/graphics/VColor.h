// VColor: a colour with alpha, held as one word 0xAARRGGBB.
#pragma once

#include "toolbox/core/Types.h"

namespace nubo {

// Hue, saturation and lightness in whole numbers: hue in degrees [0, 360), saturation and
// lightness in [0, kHSLMax].
struct VColorHSL {
  static constexpr sLONG kHSLMax = 255;
  sLONG hue = 0;
  sLONG saturation = 0;
  sLONG lightness = 0;
  bool operator==(const VColorHSL&) const = default;
};

class VColor {
 public:
  static constexpr uLONG kTransparentRGBA = 0x00000000;
  static constexpr uLONG kBlackRGBA = 0xFF000000;
  static constexpr uLONG kWhiteRGBA = 0xFFFFFFFF;
  static constexpr uBYTE kOpaque = 0xFF;

  constexpr VColor() = default;
  // From the word 0xAARRGGBB.
  constexpr explicit VColor(uLONG argb) : fColor(argb) {}
  constexpr VColor(uBYTE red, uBYTE green, uBYTE blue, uBYTE alpha = kOpaque)
      : fColor((uLONG(alpha) << 24) | (uLONG(red) << 16) | (uLONG(green) << 8) | uLONG(blue)) {}

  static VColor FromHSL(const VColorHSL& hsl, uBYTE alpha = kOpaque);

  // The word 0xAARRGGBB.
  constexpr uLONG GetRGBAColor() const { return fColor; }
  constexpr uBYTE GetRed() const { return uBYTE(fColor >> 16); }
  constexpr uBYTE GetGreen() const { return uBYTE(fColor >> 8); }
  constexpr uBYTE GetBlue() const { return uBYTE(fColor); }
  constexpr uBYTE GetAlpha() const { return uBYTE(fColor >> 24); }
  constexpr bool IsTransparent() const { return GetAlpha() == 0; }
  constexpr bool IsOpaque() const { return GetAlpha() == kOpaque; }

  void SetAlpha(uBYTE alpha) { fColor = (fColor & 0x00FFFFFFu) | (uLONG(alpha) << 24); }
  VColor WithAlpha(uBYTE alpha) const {
    VColor copy = *this;
    copy.SetAlpha(alpha);
    return copy;
  }

  // The colour's hue, saturation and lightness; alpha is left out.
  VColorHSL GetHSL() const;

  constexpr bool operator==(const VColor& other) const = default;

 private:
  uLONG fColor = kTransparentRGBA;
};

inline constexpr VColor VColor_transparent{VColor::kTransparentRGBA};
inline constexpr VColor VColor_black{VColor::kBlackRGBA};
inline constexpr VColor VColor_white{VColor::kWhiteRGBA};

}  // namespace nubo
