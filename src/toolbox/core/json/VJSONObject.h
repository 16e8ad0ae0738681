// VJSONObject: a counted JSON object of the host's scripting language.
//
// A plain object keeps named properties in the order they were first set; setting a property
// again keeps its place. An object may also have an implementation (IJSONObject): every
// operation then goes to it first, and only what it declines falls back to the object's own
// properties. Each own property carries a change stamp.
//
// A shared object may be used from several tasks: each of its operations holds its storage
// locker, which a group of objects may share so that they change together.
#pragma once

#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "toolbox/core/json/IJSONObject.h"
#include "toolbox/core/json/VJSONStamp.h"
#include "toolbox/core/json/VJSONValue.h"

namespace nubo {

// The recursive lock of one or more shared objects.
class VJSONStorageLocker : public IRefCountable {
 public:
  void Lock() { fMutex.lock(); }
  void Unlock() { fMutex.unlock(); }

 private:
  std::recursive_mutex fMutex;
};

class VJSONObject : public IRefCountable {
 public:
  // A plain object that no task shares.
  VJSONObject();
  // An object over `implementation` (retained; may be null). A shared object locks `locker`,
  // or a locker of its own when none is given; an unshared one ignores it.
  explicit VJSONObject(IJSONObject* implementation, bool isShared = false, VJSONStorageLocker* locker = nullptr);
  ~VJSONObject() override;
  VJSONObject(const VJSONObject&) = delete;
  VJSONObject& operator=(const VJSONObject&) = delete;

  // No reference is added.
  IJSONObject* GetImplementation() const { return fImplementation.Get(); }
  // Gives the object an implementation (retained) or takes it away (null).
  void SetImplementation(IJSONObject* implementation);
  bool IsShared() const { return static_cast<bool>(fLocker); }
  VJSONStorageLocker* GetStorageLocker() const { return fLocker.Get(); }

  // The property, or undefined when there is none or the implementation failed to read it.
  VJSONValue GetProperty(const VString& name) const;
  // False when the property is missing, or the implementation failed; outValue is then undefined.
  bool GetProperty(const VString& name, VJSONValue& outValue) const;
  // False when the implementation refused the change.
  bool SetProperty(const VString& name, const VJSONValue& value);
  bool RemoveProperty(const VString& name);
  // Empties the own properties; the answer is the implementation's (true without one).
  bool Clear();
  bool IsEmpty() const;
  // Appends the property names: the implementation's first, then the own ones it did not name.
  void GetPropertyNames(std::vector<VString>& outNames) const;
  bool GetPropertyByIndex(VIndex index, VJSONValue& outValue) const;

  // The own properties, in order, as they are now.
  std::vector<std::pair<VString, VJSONValue>> CopyOwnProperties() const;
  VIndex CountOwnProperties() const;

  // Sets a copy of every own property into `target`, made with `cloner`; the first error
  // ends the copy and is returned. The implementation's properties are not copied.
  VError CloneProperties(VJSONCloner& cloner, VJSONObject* target) const;

  // Property batches, forwarded to the implementation; a plain object has nothing to batch.
  EJSONStatus BeginChangeProperties();
  EJSONStatus EndChangeProperties();

  // The object's change stamp (no reference added; may be null). Setting it keeps it here and
  // hands it to the implementation as well.
  void SetJSONStamp(VJSONStamp* stamp);
  VJSONStamp* GetJSONStamp() const { return fStamp.Get(); }
  // The change stamp of one property. An own property gets a new one each time it is set or
  // touched: the object's JSON stamp, touched, when it has one, or else one more than before.
  bool GetPropertyStamp(const VString& name, uLONG& outStamp) const;
  bool TouchPropertyStamp(const VString& name);

  VString GetClassName() const;    // "Object" unless the implementation names its class
  VString GetDescription() const;  // "Object" unless the implementation describes itself
  bool TypeOf(const VString& className) const;
  bool IsSharable() const;
  EJSONStatus Use();
  EJSONStatus Unuse();
  EJSONStatus CallAsFunction(VJSONFunctionCall& call);

  // Deep equality of two objects (see VJSONValue::EqualTo).
  bool EqualTo(const VJSONObject* other) const;

  // Appends the object as JSON text, as VJSONWriter with these options writes it.
  VError Stringify(VString& outText, uLONG options = 0) const;

  // The plain name of every object's class.
  static const VString& PlainClassName();

 private:
  struct Property {
    VString fName;
    VJSONValue fValue;
    uLONG fStamp = 0;
  };
  class StLock;

  const Property* FindOwn(const VString& name) const;
  void SetOwn(const VString& name, const VJSONValue& value);
  bool RemoveOwn(const VString& name);
  uLONG NextStamp(uLONG previous);

  VRefPtr<IJSONObject> fImplementation;
  VRefPtr<VJSONStorageLocker> fLocker;  // set only for a shared object
  VRefPtr<VJSONStamp> fStamp;
  std::vector<Property> fProperties;
  std::unordered_map<VString, size_t> fIndex;  // name to position in fProperties
};

// Walks an object's properties in order: the implementation's, then the own ones. It takes
// their names and values when it is made, so changing the object meanwhile is safe.
//
//   for (VJSONPropertyIterator it(object); it.IsValid(); ++it) Use(it.GetName(), it.GetValue());
class VJSONPropertyIterator {
 public:
  explicit VJSONPropertyIterator(const VJSONObject* object);

  bool IsValid() const { return fPosition < fProperties.size(); }
  VJSONPropertyIterator& operator++() {
    ++fPosition;
    return *this;
  }
  const VString& GetName() const { return fProperties[fPosition].first; }
  const VJSONValue& GetValue() const { return fProperties[fPosition].second; }

 private:
  std::vector<std::pair<VString, VJSONValue>> fProperties;
  size_t fPosition = 0;
};

// Properties always keep their order, so every walk is ordered.
using VJSONPropertyConstIterator = VJSONPropertyIterator;
using VJSONPropertyConstOrderedIterator = VJSONPropertyIterator;

}  // namespace nubo
