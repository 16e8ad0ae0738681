#include "toolbox/core/json/VJSONCloner.h"

#include <new>

#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/core/json/VJSONObject.h"

namespace nubo {

namespace {

// Counts one level of nesting for as long as it lives.
class StNesting {
 public:
  explicit StNesting(sLONG& depth) : fDepth(depth) { ++fDepth; }
  ~StNesting() { --fDepth; }
  StNesting(const StNesting&) = delete;
  StNesting& operator=(const StNesting&) = delete;

 private:
  sLONG& fDepth;
};

}  // namespace

VError VJSONCloner::CloneValue(const VJSONValue& source, VJSONValue& outValue) {
  VError error = VE_OK;
  try {
    error = CloneNested(source, outValue);
  } catch (const std::bad_alloc&) {
    error = kToolboxErrorMemory;
  }
  if (error != VE_OK) outValue.SetUndefined();
  return error;
}

VError VJSONCloner::CloneObject(const VJSONObject* source, VRefPtr<VJSONObject>& outObject) {
  VJSONValue copy;
  VError error = CloneValue(VJSONValue(const_cast<VJSONObject*>(source)), copy);
  outObject = copy.RetainObject();
  return error;
}

VError VJSONCloner::CloneArray(const VJSONArray* source, VRefPtr<VJSONArray>& outArray) {
  VJSONValue copy;
  VError error = CloneValue(VJSONValue(const_cast<VJSONArray*>(source)), copy);
  outArray = copy.RetainArray();
  return error;
}

VError VJSONCloner::CloneNested(const VJSONValue& source, VJSONValue& outValue) {
  const IRefCountable* container = source.GetArray();
  if (!container) container = source.GetObject();
  if (!container || (!fDeep && fDepth > 0)) {
    outValue = source;
    return VE_OK;
  }
  if (auto found = fCopies.find(container); found != fCopies.end()) {
    outValue = found->second;
    return VE_OK;
  }
  if (fDepth >= kJSONMaxDepth) return kToolboxErrorLimit;
  StNesting nesting(fDepth);

  if (const VJSONArray* array = source.GetArray()) {
    auto copy = MakeRef<VJSONArray>();
    fCopies.emplace(container, VJSONValue(copy));  // before the items: they may lead back here
    for (const VJSONValue& item : array->GetValues()) {
      VJSONValue itemCopy;
      if (VError error = CloneNested(item, itemCopy)) return error;
      copy->Push(itemCopy);
    }
    outValue = VJSONValue(copy);
    return VE_OK;
  }

  const VJSONObject* object = source.GetObject();
  if (IJSONObject* implementation = object->GetImplementation()) {
    if (!fInProgress.insert(object).second) return kToolboxErrorJSONCycle;
    VError error = VE_OK;
    VJSONValue copy;
    EJSONStatus status = implementation->IJSON_Clone(object, *this, copy, &error);
    fInProgress.erase(object);
    if (status == kJSONStatusFailed) return error != VE_OK ? error : kToolboxErrorMemory;
    if (status == kJSONStatusDone) {
      fCopies.emplace(container, copy);
      outValue = copy;
      return VE_OK;
    }
  }
  // A plain object, or one whose implementation leaves the copy to us: its own properties.
  auto copy = MakeRef<VJSONObject>();
  fCopies.emplace(container, VJSONValue(copy));
  if (VError error = object->CloneProperties(*this, copy.Get())) return error;
  outValue = VJSONValue(copy);
  return VE_OK;
}

}  // namespace nubo
