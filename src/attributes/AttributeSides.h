// The sides that four-sided attributes name: margins, paddings, border styles, colours and
// widths, and page margins each have a shorthand followed by its left, right, top and bottom.
#pragma once

#include "attributes/AttributeTables.h"
#include "toolbox/document/css/CSSRect.h"

namespace nubo {

// The sides in the order of the side attributes after their shorthand.
constexpr eCSSSide kSidesAfterShorthand[] = {kCSSSideLeft, kCSSSideRight, kCSSSideTop, kCSSSideBottom};
constexpr uLONG kSideAttributeCount = 4;

// The side that a side attribute of the shorthand names; false for the shorthand itself and
// for numbers outside its group.
constexpr bool SideAfterShorthand(uLONG number, uLONG shorthand, eCSSSide& outSide) {
  if (number <= shorthand || number > shorthand + kSideAttributeCount) return false;
  outSide = kSidesAfterShorthand[number - shorthand - 1];
  return true;
}

// The side that any side attribute names; false for the shorthands and every other attribute.
constexpr bool AttributeSide(uLONG number, eCSSSide& outSide) {
  constexpr uLONG kShorthands[] = {kAttrMargin,      kAttrPadding,     kAttrBorderStyle,
                                   kAttrBorderColor, kAttrBorderWidth, kAttrPageMargin};
  for (uLONG shorthand : kShorthands)
    if (SideAfterShorthand(number, shorthand, outSide)) return true;
  return false;
}

// The side of the rectangle that the attribute names; the left side for a shorthand.
template <class Rect>
auto AttributeSideOf(const Rect& rect, uLONG number) {
  eCSSSide side = kCSSSideLeft;
  AttributeSide(number, side);
  return rect[side];
}

}  // namespace nubo
