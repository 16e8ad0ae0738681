/*
 * A value is a type tag with plain fields beside it, plus one counted pointer, fShared, used for
 * an array or an object. The setters build a fresh value and move it in, so replacing content
 * always passes through move assignment, which releases the old reference once the new state is
 * complete. Deep comparison is done by a helper that walks both sides together and remembers the
 * container pairs it has met, which lets it finish on cycles.
 */
#include "toolbox/core/json/VJSONValue.h"

#include <set>
#include <unordered_map>
#include <utility>

#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/core/json/VJSONObject.h"
#include "toolbox/core/json/VJSONWriter.h"

namespace nubo {

VJSONValue::VJSONValue(VJSONArray* array) { SetArray(array); }
VJSONValue::VJSONValue(VJSONObject* object) { SetObject(object); }

VJSONValue::VJSONValue(const VJSONValue& other) { CopyFrom(other); }

VJSONValue::VJSONValue(VJSONValue&& other) noexcept
    : fType(other.fType),
      fBool(other.fBool),
      fNumber(other.fNumber),
      fMilliseconds(other.fMilliseconds),
      fString(std::move(other.fString)),
      fShared(std::exchange(other.fShared, nullptr)) {
  // The reference changed hands without being counted, so the source must no longer claim to be an
  // array or object.
  other.fType = EJSONType::kUndefined;
}

VJSONValue& VJSONValue::operator=(const VJSONValue& other) {
  if (this != &other) {
    // Retain first: `other` may live inside what this value releases.
    VJSONValue copy(other);
    *this = std::move(copy);
  }
  return *this;
}

VJSONValue& VJSONValue::operator=(VJSONValue&& other) noexcept {
  if (this != &other) {
    // The inner exchange empties the source and the outer one installs its reference, so no count
    // changes here.
    IRefCountable* old = std::exchange(fShared, std::exchange(other.fShared, nullptr));
    fType = std::exchange(other.fType, EJSONType::kUndefined);
    fBool = other.fBool;
    fNumber = other.fNumber;
    fMilliseconds = other.fMilliseconds;
    fString = std::move(other.fString);
    // Released last, when this value is whole again: the release may reach this value.
    if (old) old->Release();
  }
  return *this;
}

VJSONValue::~VJSONValue() { ReleaseReference(); }

void VJSONValue::ReleaseReference() {
  // The pointer is cleared before the release, so code reached through the release cannot find it
  // here and release it twice.
  if (IRefCountable* shared = std::exchange(fShared, nullptr)) shared->Release();
}

// Overwrites fShared without releasing it, so it may run only on a value that holds no reference
// yet, as in the copy constructor.
void VJSONValue::CopyFrom(const VJSONValue& other) {
  fType = other.fType;
  fBool = other.fBool;
  fNumber = other.fNumber;
  fMilliseconds = other.fMilliseconds;
  fString = other.fString;
  fShared = other.fShared;
  if (fShared) fShared->Retain();
}

VJSONValue VJSONValue::Null() {
  VJSONValue value;
  value.SetNull();
  return value;
}

VJSONValue VJSONValue::Date(sLONG8 milliseconds) {
  VJSONValue value;
  value.SetDate(milliseconds);
  return value;
}

// Any other type answers one static empty string. The reference to fString is good only while this
// value lives and stays unchanged.
const VString& VJSONValue::GetString() const {
  static const VString kEmpty;
  return IsString() ? fString : kEmpty;
}

bool VJSONValue::GetString(VString& outText) const {
  // outText keeps its content when the value is no string.
  if (!IsString()) return false;
  outText = fString;
  return true;
}

// The tag makes the cast valid, since SetArray stores kArray only together with an array. No
// reference is added; RetainArray is for callers that must keep it.
VJSONArray* VJSONValue::GetArray() const { return IsArray() ? static_cast<VJSONArray*>(fShared) : nullptr; }

VJSONObject* VJSONValue::GetObject() const { return IsObject() ? static_cast<VJSONObject*>(fShared) : nullptr; }

VRefPtr<VJSONArray> VJSONValue::RetainArray() const { return VRefPtr<VJSONArray>(GetArray()); }

VRefPtr<VJSONObject> VJSONValue::RetainObject() const { return VRefPtr<VJSONObject>(GetObject()); }

void VJSONValue::SetUndefined() { *this = VJSONValue(); }

void VJSONValue::SetNull() {
  VJSONValue value;
  value.fType = EJSONType::kNull;
  *this = std::move(value);
}

void VJSONValue::SetBool(bool value) { *this = VJSONValue(value); }
void VJSONValue::SetNumber(double value) { *this = VJSONValue(value); }
void VJSONValue::SetString(const VString& text) { *this = VJSONValue(text); }

void VJSONValue::SetDate(sLONG8 milliseconds) {
  VJSONValue value;
  value.fType = EJSONType::kDate;
  value.fMilliseconds = milliseconds;
  *this = std::move(value);
}

void VJSONValue::SetArray(VJSONArray* array) {
  VJSONValue value;
  // A null pointer becomes JSON null, not undefined, so a value tagged as an array always has one.
  value.fType = array ? EJSONType::kArray : EJSONType::kNull;
  value.fShared = array;
  // Retained before the old content goes. Setting the array this value already holds takes its
  // count from 1 to 2 and back to 1, never to 0.
  if (array) array->Retain();
  *this = std::move(value);
}

void VJSONValue::SetObject(VJSONObject* object) {
  VJSONValue value;
  // As with arrays, null gives JSON null, and GetObject on an object value is never null.
  value.fType = object ? EJSONType::kObject : EJSONType::kNull;
  value.fShared = object;
  if (object) object->Retain();
  *this = std::move(value);
}

VError VJSONValue::Stringify(VString& outText, uLONG options) const {
  VJSONWriter writer(options);
  return writer.StringifyValue(*this, outText);
}

namespace {

// Compares two values deeply. A pair of containers met again while it is being compared is
// taken as equal: any difference shows elsewhere on the way.
class DeepComparer {
 public:
  bool Equal(const VJSONValue& left, const VJSONValue& right) {
    if (left.GetType() != right.GetType()) return false;
    switch (left.GetType()) {
      case EJSONType::kUndefined:
      case EJSONType::kNull:
        return true;
      case EJSONType::kBool:
        return left.GetBool() == right.GetBool();
      case EJSONType::kNumber:
        // Compared as doubles: 0 equals -0, and NaN differs from itself. An array holding NaN
        // still equals itself, because the same pointer on both sides ends the comparison early.
        return left.GetNumber() == right.GetNumber();
      case EJSONType::kString:
        return left.GetString() == right.GetString();
      case EJSONType::kDate:
        return left.GetDateMilliseconds() == right.GetDateMilliseconds();
      case EJSONType::kArray:
        return EqualArrays(left.GetArray(), right.GetArray());
      case EJSONType::kObject:
        return EqualObjects(left.GetObject(), right.GetObject());
    }
    return false;
  }

  bool EqualObjects(const VJSONObject* left, const VJSONObject* right) {
    if (left == right) return true;
    if (!Enter(left, right)) return true;
    bool equal = false;
    // Only the left object's implementation is asked, so it must cope with any kind of object on
    // the right.
    IJSONObject* implementation = left->GetImplementation();
    if (implementation) {
      EJSONStatus status = implementation->IJSON_DeepEqualTo(left, right, equal);
      if (status == kJSONStatusDeclined) {
        // Without an answer of its own, both sides must use the very same implementation object
        // and have equal own properties.
        equal = implementation == right->GetImplementation() && EqualOwnProperties(left, right);
      } else if (status == kJSONStatusFailed) {
        equal = false;
      }
    } else {
      // A plain object never equals one with an implementation, even when their own properties
      // match.
      equal = !right->GetImplementation() && EqualOwnProperties(left, right);
    }
    return equal;
  }

 private:
  // Answers false for a pair met before. Pairs are never taken out, so a part shared in several
  // places is walked once; this is sound because the first difference ends the whole comparison.
  // For two arrays that each contain only themselves, the inner meeting finds the pair entered and
  // they come out equal.
  bool Enter(const void* left, const void* right) { return fInProgress.emplace(left, right).second; }

  bool EqualArrays(const VJSONArray* left, const VJSONArray* right) {
    if (left == right) return true;
    if (left->GetCount() != right->GetCount()) return false;
    if (!Enter(left, right)) return true;
    for (VIndex i = 0; i < left->GetCount(); ++i) {
      if (!Equal(left->GetNth(i), right->GetNth(i))) return false;
    }
    return true;
  }

  // Order does not matter: a = 1, b = 2 equals b = 2, a = 1. Names are unique within an object, so
  // with equal counts, finding each left name on the right is enough.
  bool EqualOwnProperties(const VJSONObject* left, const VJSONObject* right) {
    auto leftProperties = left->CopyOwnProperties();
    auto rightProperties = right->CopyOwnProperties();
    if (leftProperties.size() != rightProperties.size()) return false;
    // The map points into rightProperties, which must stay unchanged while it is used.
    std::unordered_map<VString, const VJSONValue*> rightByName;
    for (const auto& [name, value] : rightProperties) rightByName.emplace(name, &value);
    for (const auto& [name, value] : leftProperties) {
      auto found = rightByName.find(name);
      if (found == rightByName.end() || !Equal(value, *found->second)) return false;
    }
    return true;
  }

  std::set<std::pair<const void*, const void*>> fInProgress;
};

}  // namespace

bool VJSONValue::EqualTo(const VJSONValue& other) const {
  // A new comparer for each call, as the remembered addresses mean something only during one walk.
  DeepComparer comparer;
  return comparer.Equal(*this, other);
}

bool VJSONObject::EqualTo(const VJSONObject* other) const {
  if (!other) return false;
  DeepComparer comparer;
  return comparer.EqualObjects(this, other);
}

}  // namespace nubo
