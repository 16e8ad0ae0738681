/*
 * Each public operation here locks a shared object, offers the request to the implementation if
 * there is one, and turns to the object's own properties when the answer is kJSONStatusDeclined.
 * Own properties live in a vector that keeps their order, with a map from name to position beside
 * it. SetOwn, RemoveOwn and Clear change the two together, and the caller must already hold the
 * lock. The lock is recursive, so one operation may call another, and an implementation may call
 * back into its object on the same thread. The property iterator takes its whole snapshot under
 * that lock.
 */
#include "toolbox/core/json/VJSONObject.h"

#include <memory>
#include <unordered_set>

#include "toolbox/core/json/VJSONCloner.h"
#include "toolbox/core/json/VJSONWriter.h"

namespace nubo {

uLONG VJSONStamp::Touch() {
  // fetch_add answers the value before the addition, so one is added to get the new one. At the
  // highest value the sum is 0, and the second addition moves on to 1.
  uLONG stamp = fStamp.fetch_add(1, std::memory_order_acq_rel) + 1;
  if (stamp == 0) stamp = fStamp.fetch_add(1, std::memory_order_acq_rel) + 1;
  return stamp;
}

// Holds a shared object's locker for the length of one operation.
class VJSONObject::StLock {
 public:
  // An unshared object has no locker, and then both ends do nothing. No reference is taken on the
  // locker, so the object has to outlive the operation.
  explicit StLock(const VJSONObject* object) : fLocker(object->fLocker.Get()) {
    if (fLocker) fLocker->Lock();
  }
  ~StLock() {
    if (fLocker) fLocker->Unlock();
  }
  StLock(const StLock&) = delete;
  StLock& operator=(const StLock&) = delete;

 private:
  VJSONStorageLocker* fLocker;
};

VJSONObject::VJSONObject() = default;

VJSONObject::VJSONObject(IJSONObject* implementation, bool isShared, VJSONStorageLocker* locker)
    : fImplementation(implementation) {
  // This choice fixes whether the object is shared, since IsShared only asks if fLocker is set.
  if (isShared) fLocker = locker ? VRefPtr<VJSONStorageLocker>(locker) : MakeRef<VJSONStorageLocker>();
}

VJSONObject::~VJSONObject() = default;

const VString& VJSONObject::PlainClassName() {
  static const VString kName("Object");
  return kName;
}

// The own properties stay as they are, and show again wherever the new implementation declines, or
// everywhere when it is null.
void VJSONObject::SetImplementation(IJSONObject* implementation) {
  StLock lock(this);
  fImplementation = VRefPtr<IJSONObject>(implementation);
}

// The pointer leads into the vector, so it holds only until a property is added or removed.
const VJSONObject::Property* VJSONObject::FindOwn(const VString& name) const {
  auto found = fIndex.find(name);
  return found == fIndex.end() ? nullptr : &fProperties[found->second];
}

// With a JSON stamp the previous value is ignored and the shared counter advances. Without one the
// property counts for itself: 0 gives 1, 1 gives 2, and the highest value wraps to 1, because 0
// means never changed.
uLONG VJSONObject::NextStamp(uLONG previous) {
  if (fStamp) return fStamp->Touch();
  return previous + 1 == 0 ? 1 : previous + 1;
}

void VJSONObject::SetOwn(const VString& name, const VJSONValue& value) {
  auto found = fIndex.find(name);
  if (found != fIndex.end()) {
    Property& property = fProperties[found->second];
    VJSONValue old = std::exchange(property.fValue, value);
    property.fStamp = NextStamp(property.fStamp);
    return;  // `old` goes last: releasing it may reach this object
  }
  // The size before the push is the position the new property will get.
  fIndex.emplace(name, fProperties.size());
  fProperties.push_back(Property{name, value, NextStamp(0)});
}

bool VJSONObject::RemoveOwn(const VString& name) {
  auto found = fIndex.find(name);
  if (found == fIndex.end()) return false;
  const size_t position = found->second;
  // The value is moved out so that its release waits until vector and map agree again.
  VJSONValue old = std::move(fProperties[position].fValue);
  fProperties.erase(fProperties.begin() + static_cast<std::ptrdiff_t>(position));
  fIndex.erase(found);
  // Everything behind the gap moved down by one. With a, b, c at 0, 1, 2, removing b puts c at 1,
  // and its entry must follow.
  for (size_t i = position; i < fProperties.size(); ++i) fIndex[fProperties[i].fName] = i;
  return true;
}

VJSONValue VJSONObject::GetProperty(const VString& name) const {
  VJSONValue value;
  GetProperty(name, value);
  return value;
}

bool VJSONObject::GetProperty(const VString& name, VJSONValue& outValue) const {
  StLock lock(this);
  if (fImplementation) {
    switch (fImplementation->IJSON_GetProperty(this, name, outValue)) {
      case kJSONStatusDone:
        return true;
      case kJSONStatusFailed:
        // The implementation may have written something before it failed, so the value is reset.
        outValue.SetUndefined();
        return false;
      case kJSONStatusDeclined:
        break;
    }
  }
  if (const Property* property = FindOwn(name)) {
    outValue = property->fValue;
    return true;
  }
  outValue.SetUndefined();
  return false;
}

bool VJSONObject::SetProperty(const VString& name, const VJSONValue& value) {
  StLock lock(this);
  if (fImplementation) {
    EJSONStatus status = fImplementation->IJSON_SetProperty(this, name, value);
    // A refusal ends here too: only a declined change reaches the own properties.
    if (status != kJSONStatusDeclined) return status == kJSONStatusDone;
  }
  SetOwn(name, value);
  return true;
}

bool VJSONObject::RemoveProperty(const VString& name) {
  StLock lock(this);
  if (fImplementation) {
    EJSONStatus status = fImplementation->IJSON_RemoveProperty(this, name);
    if (status != kJSONStatusDeclined) return status == kJSONStatusDone;
  }
  // The answer of RemoveOwn is dropped, so removing a name that does not exist counts as success.
  RemoveOwn(name);
  return true;
}

bool VJSONObject::Clear() {
  StLock lock(this);
  // The own properties are emptied below even when the implementation answers false.
  bool done = fImplementation ? fImplementation->IJSON_Clear(this) : true;
  std::vector<Property> old = std::move(fProperties);
  fProperties.clear();
  fIndex.clear();
  return done;  // `old` goes last: releasing its values may reach this object
}

bool VJSONObject::IsEmpty() const {
  StLock lock(this);
  // Both sides must be empty; the implementation is asked only when there are no own properties.
  return fProperties.empty() && (!fImplementation || fImplementation->IJSON_IsEmpty(this));
}

void VJSONObject::GetPropertyNames(std::vector<VString>& outNames) const {
  StLock lock(this);
  // Names are gathered apart from outNames, so whatever an implementation wrote before declining
  // or failing can be thrown away. If it names x and y and the own properties are y and z, the
  // result is x, y, z.
  std::vector<VString> named;
  if (fImplementation && fImplementation->IJSON_GetPropertyNames(named) == kJSONStatusDone) {
    std::unordered_set<VString> seen(named.begin(), named.end());
    for (const Property& property : fProperties) {
      if (!seen.contains(property.fName)) named.push_back(property.fName);
    }
  } else {
    named.clear();
    for (const Property& property : fProperties) named.push_back(property.fName);
  }
  outNames.insert(outNames.end(), named.begin(), named.end());
}

bool VJSONObject::GetPropertyByIndex(VIndex index, VJSONValue& outValue) const {
  StLock lock(this);
  if (fImplementation) {
    EJSONStatus status = fImplementation->IJSON_GetPropertyByIndex(this, index, outValue);
    if (status != kJSONStatusDeclined) return status == kJSONStatusDone;
  }
  // Here the index counts own properties only, from 0 in their order.
  if (index < 0 || index >= CountOwnProperties()) {
    outValue.SetUndefined();
    return false;
  }
  outValue = fProperties[static_cast<size_t>(index)].fValue;
  return true;
}

// Callers can walk this copy without holding the lock, and the copied values keep their arrays and
// objects alive meanwhile.
std::vector<std::pair<VString, VJSONValue>> VJSONObject::CopyOwnProperties() const {
  StLock lock(this);
  std::vector<std::pair<VString, VJSONValue>> properties;
  properties.reserve(fProperties.size());
  for (const Property& property : fProperties) properties.emplace_back(property.fName, property.fValue);
  return properties;
}

VIndex VJSONObject::CountOwnProperties() const {
  StLock lock(this);
  return static_cast<VIndex>(fProperties.size());
}

VError VJSONObject::CloneProperties(VJSONCloner& cloner, VJSONObject* target) const {
  if (!target) return kToolboxErrorBadData;
  // The walk runs over a snapshot, and the target is locked for one property at a time, so this
  // method never holds both objects' lockers while the cloner works. SetOwn bypasses the target's
  // implementation. After an error, the properties copied so far stay in the target.
  for (const auto& [name, value] : CopyOwnProperties()) {
    VJSONValue copy;
    if (VError error = cloner.CloneValue(value, copy)) return error;
    StLock lock(target);
    target->SetOwn(name, copy);
  }
  return VE_OK;
}

// The lock covers this call only, not the batch up to EndChangeProperties. Declined is answered as
// done, so callers need no special case for plain objects.
EJSONStatus VJSONObject::BeginChangeProperties() {
  StLock lock(this);
  EJSONStatus status = fImplementation ? fImplementation->IJSON_BeginChangeProperties() : kJSONStatusDeclined;
  return status == kJSONStatusDeclined ? kJSONStatusDone : status;
}

EJSONStatus VJSONObject::EndChangeProperties() {
  StLock lock(this);
  EJSONStatus status = fImplementation ? fImplementation->IJSON_EndChangeProperties() : kJSONStatusDeclined;
  return status == kJSONStatusDeclined ? kJSONStatusDone : status;
}

void VJSONObject::SetJSONStamp(VJSONStamp* stamp) {
  StLock lock(this);
  // Stamps that properties already have are not renumbered; the new counter serves from the next
  // change on.
  fStamp = VRefPtr<VJSONStamp>(stamp);
  if (fImplementation) fImplementation->IJSON_SetJSONStamp(stamp);
}

bool VJSONObject::GetPropertyStamp(const VString& name, uLONG& outStamp) const {
  StLock lock(this);
  if (fImplementation) {
    EJSONStatus status = fImplementation->IJSON_GetPropertyStamp(name, &outStamp);
    if (status != kJSONStatusDeclined) return status == kJSONStatusDone;
  }
  const Property* property = FindOwn(name);
  // outStamp is left as it was when there is no such property.
  if (!property) return false;
  outStamp = property->fStamp;
  return true;
}

bool VJSONObject::TouchPropertyStamp(const VString& name) {
  StLock lock(this);
  if (fImplementation) {
    EJSONStatus status = fImplementation->IJSON_TouchPropertyStamp(name);
    if (status != kJSONStatusDeclined) return status == kJSONStatusDone;
  }
  auto found = fIndex.find(name);
  if (found == fIndex.end()) return false;
  Property& property = fProperties[found->second];
  property.fStamp = NextStamp(property.fStamp);
  return true;
}

VString VJSONObject::GetClassName() const {
  StLock lock(this);
  VString name;
  // A failure falls back to the plain name just as declining does.
  if (fImplementation && fImplementation->IJSON_GetClassName(this, name) == kJSONStatusDone) {
    return name;
  }
  return PlainClassName();
}

VString VJSONObject::GetDescription() const {
  StLock lock(this);
  VString text;
  if (fImplementation && fImplementation->IJSON_GetDescription(this, text) == kJSONStatusDone) {
    return text;
  }
  return PlainClassName();
}

bool VJSONObject::TypeOf(const VString& className) const {
  StLock lock(this);
  if (fImplementation) {
    bool is = false;
    EJSONStatus status = fImplementation->IJSON_TypeOf(this, className, is);
    // A failed check counts as not being of the class, whatever was written to the flag.
    if (status != kJSONStatusDeclined) return status == kJSONStatusDone && is;
  }
  return className == PlainClassName();
}

bool VJSONObject::IsSharable() const {
  StLock lock(this);
  return fImplementation ? fImplementation->IJSON_IsSharable(this) : true;
}

EJSONStatus VJSONObject::Use() {
  StLock lock(this);
  EJSONStatus status = fImplementation ? fImplementation->IJSON_Use(this) : kJSONStatusDeclined;
  return status == kJSONStatusDeclined ? kJSONStatusDone : status;
}

EJSONStatus VJSONObject::Unuse() {
  StLock lock(this);
  EJSONStatus status = fImplementation ? fImplementation->IJSON_Unuse(this) : kJSONStatusDeclined;
  return status == kJSONStatusDeclined ? kJSONStatusDone : status;
}

EJSONStatus VJSONObject::CallAsFunction(VJSONFunctionCall& call) {
  StLock lock(this);
  // A plain object is no function.
  return fImplementation ? fImplementation->IJSON_CallAsFunction(this, call) : kJSONStatusDeclined;
}

VError VJSONObject::Stringify(VString& outText, uLONG options) const {
  VJSONWriter writer(options);
  return writer.StringifyObject(this, outText);
}

VJSONPropertyIterator::VJSONPropertyIterator(const VJSONObject* object) {
  if (!object) return;
  VJSONStorageLocker* locker = object->GetStorageLocker();
  // Held over the whole capture, so that the implementation's part and the own part belong to the
  // same moment. GetProperty and CopyOwnProperties lock it again below.
  if (locker) locker->Lock();
  std::unordered_set<VString> named;
  if (IJSONObject* implementation = object->GetImplementation()) {
    std::unique_ptr<IJSONPropertyIterator> walk(implementation->IJSON_MakeIterator(object));
    if (walk) {
      VString name;
      VJSONValue value;
      while (walk->Next(name, value)) {
        named.insert(name);
        fProperties.emplace_back(name, value);
      }
    } else {
      // Without an iterator the names are listed and read one by one. A repeated name is taken
      // once, and one that cannot be read gets an undefined value.
      std::vector<VString> names;
      if (implementation->IJSON_GetPropertyNames(names) == kJSONStatusDone) {
        for (const VString& name : names) {
          if (!named.insert(name).second) continue;
          fProperties.emplace_back(name, object->GetProperty(name));
        }
      }
    }
  }
  for (auto& property : object->CopyOwnProperties()) {
    // An own property that the implementation already supplied is skipped, so its value does not
    // appear a second time.
    if (!named.contains(property.first)) fProperties.push_back(std::move(property));
  }
  if (locker) locker->Unlock();
}

}  // namespace nubo
