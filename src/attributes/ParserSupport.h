// What the parsers and writers of attribute values share: their refusals.
#pragma once

#include "attributes/AttributeTables.h"
#include "objects/TeskErrors.h"

namespace nubo::parsing {

// Pushes the error with the text (a name the host gave); false.
inline bool Fail(VError error, const VString& text) {
  PushAttributeError(error, text);
  return false;
}
// Pushes the error naming the attribute; false.
inline bool Fail(VError error, uLONG attribute) { return Fail(error, GetAttributeName(attribute)); }
inline bool WrongKind(uLONG attribute) { return Fail(kErrorAttributeValueType, attribute); }
inline bool Refused(uLONG attribute) { return Fail(kErrorAttributeValue, attribute); }

}  // namespace nubo::parsing
