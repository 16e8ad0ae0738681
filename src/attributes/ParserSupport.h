// What the parsers of attribute values share: their refusals and the sides of four-sided
// attributes.
#pragma once

#include "attributes/AttributeTables.h"
#include "objects/TeskErrors.h"

namespace nubo::parsing {

// Pushes the error naming the attribute; false.
inline bool Fail(VError error, uLONG attribute) {
  PushAttributeError(error, GetAttributeName(attribute));
  return false;
}
inline bool WrongKind(uLONG attribute) { return Fail(kErrorAttributeValueType, attribute); }
inline bool Refused(uLONG attribute) { return Fail(kErrorAttributeValue, attribute); }

// The side of a four-sided attribute: 0 left, 1 right, 2 top, 3 bottom, -1 for a shorthand.
inline sLONG SideOf(uLONG attribute) {
  switch (attribute) {
    case 4:
    case 9:
    case 28:
    case 33:
    case 38:
    case 96:
      return 0;
    case 5:
    case 10:
    case 29:
    case 34:
    case 39:
    case 97:
      return 1;
    case 6:
    case 11:
    case 30:
    case 35:
    case 40:
    case 98:
      return 2;
    case 7:
    case 12:
    case 31:
    case 36:
    case 41:
    case 99:
      return 3;
    default:
      return -1;
  }
}

template <class Rect>
auto RectSide(const Rect& rect, sLONG side) {
  switch (side) {
    case 1:
      return rect.right;
    case 2:
      return rect.top;
    case 3:
      return rect.bottom;
    default:
      return rect.left;
  }
}

}  // namespace nubo::parsing
