// VJSONCloner: copies JSON values.
//
// One cloner makes one copy: an array or object reached twice from the source is copied
// once and shared in the copy, so shared parts and cycles come out as they went in. An object
// with an implementation is copied by it (IJSON_Clone); if its copy reaches the same object
// again before finishing, the clone fails with kToolboxErrorJSONCycle.
#pragma once

#include <unordered_map>
#include <unordered_set>

#include "toolbox/core/json/VJSONValue.h"

namespace nubo {

class VJSONCloner {
 public:
  // A deep cloner copies arrays and objects at every level; a shallow one copies the first
  // level and shares what lies below.
  explicit VJSONCloner(bool deep = true) : fDeep(deep) {}

  // On failure outValue is undefined.
  VError CloneValue(const VJSONValue& source, VJSONValue& outValue);
  VError CloneObject(const VJSONObject* source, VRefPtr<VJSONObject>& outObject);
  VError CloneArray(const VJSONArray* source, VRefPtr<VJSONArray>& outArray);

 private:
  VError CloneNested(const VJSONValue& source, VJSONValue& outValue);

  bool fDeep;
  sLONG fDepth = 0;
  // Source array or object to its copy.
  std::unordered_map<const IRefCountable*, VJSONValue> fCopies;
  // Objects whose implementation is copying them now.
  std::unordered_set<const VJSONObject*> fInProgress;
};

}  // namespace nubo
