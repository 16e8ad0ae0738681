#include "attributes/AttributeValues.h"

#include "objects/TeskErrors.h"

namespace nubo {

namespace {

// Attribute values are not read or written yet: each asked attribute is refused as not
// applicable, so that callers see a clear error rather than a silent success.
bool RefuseAttributes(VTeskObject* document, const std::vector<uLONG>& ids) {
  if (ids.empty()) return true;
  for (uLONG id : ids) {
    VString name = GetAttributeName(id);
    PushAttributeError(kErrorAttributeNotApplicable, name.IsEmpty() ? VString::FromLong(static_cast<sLONG>(id)) : name);
  }
  return false;
}

}  // namespace

bool GetAttributeValues(VTeskObject* document, eObjectKind, const std::vector<uLONG>& ids,
                        const std::vector<eValueFormat>&, std::vector<VJSONValue>&, ITeskIntf*, bool) {
  return RefuseAttributes(document, ids);
}

}  // namespace nubo
