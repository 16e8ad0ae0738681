/*
 * Converts colours between RGB channels and whole-number hue, saturation and lightness, working in
 * between on fractions from 0 to 1. Both directions round, so a round trip can shift a channel:
 * opaque red gives lightness 128 (127.5 rounded up) and comes back as (255, 1, 1). Alpha takes no
 * part in the conversion; FromHSL gets it from its caller.
 */
#include "toolbox/graphics/VColor.h"

#include <algorithm>
#include <cmath>

namespace nubo {
namespace {

constexpr sLONG kHueDegrees = 360;
constexpr GReal kChannelMax = 255.0;

uBYTE ToChannel(GReal value) { return uBYTE(std::clamp(std::lround(value * kChannelMax), 0L, 255L)); }

GReal HueToChannel(GReal p, GReal q, GReal t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 1.0 / 2) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

}  // namespace

VColorHSL VColor::GetHSL() const {
  GReal r = GetRed() / kChannelMax, g = GetGreen() / kChannelMax, b = GetBlue() / kChannelMax;
  GReal high = std::max({r, g, b}), low = std::min({r, g, b});
  GReal lightness = (high + low) / 2;
  GReal hue = 0, saturation = 0;
  GReal chroma = high - low;
  if (chroma > 0) {
    // Neither divisor can be zero: a chroma above 0 keeps high + low above 0 and below 2.
    saturation = lightness > 0.5 ? chroma / (2 - high - low) : chroma / (high + low);
    if (high == r)
      hue = (g - b) / chroma + (g < b ? 6 : 0);
    else if (high == g)
      hue = (b - r) / chroma + 2;
    else
      hue = (r - g) / chroma + 4;
    hue *= 60;
  }
  VColorHSL hsl;
  // Rounding can reach 360, which the remainder turns back to 0.
  hsl.hue = sLONG(std::lround(hue)) % kHueDegrees;
  hsl.saturation = sLONG(std::lround(saturation * VColorHSL::kHSLMax));
  hsl.lightness = sLONG(std::lround(lightness * VColorHSL::kHSLMax));
  return hsl;
}

VColor VColor::FromHSL(const VColorHSL& hsl, uBYTE alpha) {
  // The second remainder brings negative hues into range: -30 becomes 330.
  GReal hue = GReal(((hsl.hue % kHueDegrees) + kHueDegrees) % kHueDegrees) / kHueDegrees;
  GReal saturation = std::clamp(GReal(hsl.saturation) / VColorHSL::kHSLMax, 0.0, 1.0);
  GReal lightness = std::clamp(GReal(hsl.lightness) / VColorHSL::kHSLMax, 0.0, 1.0);
  if (saturation == 0) {
    uBYTE grey = ToChannel(lightness);
    return VColor(grey, grey, grey, alpha);
  }
  GReal q = lightness < 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
  GReal p = 2 * lightness - q;
  return VColor(ToChannel(HueToChannel(p, q, hue + 1.0 / 3)), ToChannel(HueToChannel(p, q, hue)),
                ToChannel(HueToChannel(p, q, hue - 1.0 / 3)), alpha);
}

}  // namespace nubo
