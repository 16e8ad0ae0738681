// What the parsers of attribute values share: their refusals.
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

}  // namespace nubo::parsing
