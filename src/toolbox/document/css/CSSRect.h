// Four-sided values of the document model, in the order left, top, right, bottom.
#pragma once

#include "toolbox/core/Types.h"
#include "toolbox/document/css/VDimensionCSS.h"

namespace nubo {

enum eCSSSide : sLONG { kCSSSideLeft = 0, kCSSSideTop = 1, kCSSSideRight = 2, kCSSSideBottom = 3 };
constexpr sLONG kCSSSideCount = 4;

// Markers of a side that is not set: -1 for integer sides, 0xBADBEF for colour sides.
constexpr sLONG kRectCSSUnsetValue = -1;
constexpr sLONG kRectCSSUnsetColor = 0xBADBEF;

// The member of `rect` for `side`, for both rectangles, const or not.
template <class Rect>
constexpr auto& Side(Rect& rect, eCSSSide side) {
  switch (side) {
    case kCSSSideLeft:
      return rect.left;
    case kCSSSideTop:
      return rect.top;
    case kCSSSideRight:
      return rect.right;
    case kCSSSideBottom:
      break;
  }
  return rect.bottom;
}

// Four 32-bit values: border styles, or border colours (0xAARRGGBB words).
struct sRectCSS {
  sLONG left = kRectCSSUnsetValue;
  sLONG top = kRectCSSUnsetValue;
  sLONG right = kRectCSSUnsetValue;
  sLONG bottom = kRectCSSUnsetValue;

  static constexpr sRectCSS All(sLONG value) { return {value, value, value, value}; }
  constexpr sLONG& operator[](eCSSSide side) { return Side(*this, side); }
  constexpr sLONG operator[](eCSSSide side) const { return Side(*this, side); }
  constexpr bool IsUniform() const { return left == top && left == right && left == bottom; }
  bool operator==(const sRectCSS&) const = default;
};

// Four lengths: margins, paddings, border widths. A new rectangle is four empty dimensions.
struct sRectDimensionCSS {
  VDimensionCSS left;
  VDimensionCSS top;
  VDimensionCSS right;
  VDimensionCSS bottom;

  static sRectDimensionCSS All(const VDimensionCSS& value) { return {value, value, value, value}; }
  VDimensionCSS& operator[](eCSSSide side) { return Side(*this, side); }
  const VDimensionCSS& operator[](eCSSSide side) const { return Side(*this, side); }
  bool IsUniform() const { return left == top && left == right && left == bottom; }
  bool operator==(const sRectDimensionCSS&) const = default;
};

}  // namespace nubo
