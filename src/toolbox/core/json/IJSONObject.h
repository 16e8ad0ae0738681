// IJSONObject: what an object implements to stand behind a host JSON object (VJSONObject).
//
// The host wraps the implementation in a VJSONObject and forwards every JSON operation to it.
// The host calls these operations by their position in the table of virtual functions, after
// the four of IRefCountable: their order is a binary contract and must never change.
//
// Most operations answer an EJSONStatus. kJSONStatusDeclined hands the operation back to the
// wrapper, which then acts as a plain object on its own properties; every default body below
// declines, so an implementation overrides only what it handles itself.
#pragma once

#include <vector>

#include "toolbox/core/Types.h"
#include "toolbox/core/VObject.h"
#include "toolbox/core/VString.h"
#include "toolbox/core/json/VJSONValue.h"

namespace nubo {

class VJSONObject;
class VJSONWriter;
class VJSONCloner;
class VJSONStamp;
class VMemoryBuffer;
class VValue;

enum EJSONStatus : sLONG {
  kJSONStatusDone = 0,
  kJSONStatusDeclined = 1,
  kJSONStatusFailed = 2,
};

// Walks an implementation's own properties; made by IJSON_MakeIterator, deleted by its user.
class IJSONPropertyIterator {
 public:
  virtual ~IJSONPropertyIterator() = default;
  // The next property, in the object's order; false when there is none left.
  virtual bool Next(VString& outName, VJSONValue& outValue) = 0;
};

// A call of an object as a function: the arguments in, the result out.
struct VJSONFunctionCall {
  std::vector<VJSONValue> fArguments;
  VJSONValue* fResult = nullptr;  // where the result goes; may be null when none is wanted
};

class IJSONObject : public IRefCountable {
 public:
  // Properties. A declined read makes the wrapper read its own property of that name.
  virtual EJSONStatus IJSON_GetProperty(const VJSONObject* wrapper, const VString& name, VJSONValue& outValue);
  // A batch of property changes: changes between the two may be applied together at the end.
  virtual EJSONStatus IJSON_BeginChangeProperties();
  virtual EJSONStatus IJSON_EndChangeProperties();
  virtual EJSONStatus IJSON_SetProperty(VJSONObject* wrapper, const VString& name, const VJSONValue& value);
  virtual EJSONStatus IJSON_RemoveProperty(VJSONObject* wrapper, const VString& name);
  // True when done. The wrapper empties its own properties as well, whatever the answer.
  virtual bool IJSON_Clear(VJSONObject* wrapper);
  // True when the implementation holds nothing; the wrapper is empty when this is true and
  // it has no own properties either.
  virtual bool IJSON_IsEmpty(const VJSONObject* wrapper) const;

  // Text and copies. A declined stringify or clone treats the wrapper as a plain object.
  // outError, when not null, receives a code on failure.
  virtual EJSONStatus IJSON_Stringify(const VJSONObject* wrapper, VJSONWriter& writer, VString& outText,
                                      VError* outError);
  virtual EJSONStatus IJSON_Clone(const VJSONObject* wrapper, VJSONCloner& cloner, VJSONValue& outValue,
                                  VError* outError);

  // Binary storage. A non-zero signature names the factory callback that restores the object
  // (VJSONObjectFactory); IJSON_WriteToBuffer then appends an 8-byte little-endian byte count
  // followed by that many bytes. With signature 0 the object may name a plain value to store
  // in its place; left undefined, the object is stored as its properties.
  virtual uLONG IJSON_GetBinarySignature() const;
  virtual void IJSON_GetValueToWriteToBuffer(VJSONValue& outValue) const;
  virtual EJSONStatus IJSON_WriteToBuffer(VMemoryBuffer& buffer, VError* outError);

  // Appends the names of the properties, in their order.
  virtual EJSONStatus IJSON_GetPropertyNames(std::vector<VString>& outNames);
  // A new toolbox value standing for the object, owned by the caller; null when it has none.
  virtual VValue* IJSON_CreateVValue() const;

  // Change stamps of single properties: a stamp that differs from the last one read means
  // the property changed in between. outStamp may be null (then the answer is a failure).
  virtual EJSONStatus IJSON_GetPropertyStamp(const VString& name, uLONG* outStamp);
  virtual EJSONStatus IJSON_TouchPropertyStamp(const VString& name);

  // Identity. A declined class name or description is the plain object's ("Object").
  virtual EJSONStatus IJSON_GetDescription(const VJSONObject* wrapper, VString& outText);
  virtual EJSONStatus IJSON_GetPropertyByIndex(const VJSONObject* wrapper, VIndex index, VJSONValue& outValue);
  // A new iterator over the object's properties, or null to be walked by its property names.
  virtual IJSONPropertyIterator* IJSON_MakeIterator(const VJSONObject* wrapper);
  // Sets outIs to true when the object is of that class; otherwise leaves it as it was.
  virtual EJSONStatus IJSON_TypeOf(const VJSONObject* wrapper, const VString& className, bool& outIs);
  virtual EJSONStatus IJSON_GetClassName(const VJSONObject* wrapper, VString& outName);
  // A declined comparison makes two wrappers equal when they share one implementation and
  // their own properties are equal.
  virtual EJSONStatus IJSON_DeepEqualTo(const VJSONObject* wrapper, const VJSONObject* other, bool& outEqual);
  // True when the object may be used from tasks other than the one that made it.
  virtual bool IJSON_IsSharable(const VJSONObject* wrapper);
  // The host's notice that a value starts or stops using the object.
  virtual EJSONStatus IJSON_Use(VJSONObject* wrapper);
  virtual EJSONStatus IJSON_Unuse(VJSONObject* wrapper);
  virtual EJSONStatus IJSON_CallAsFunction(VJSONObject* wrapper, VJSONFunctionCall& call);
  // The host's change stamp for the whole object; null drops it.
  virtual EJSONStatus IJSON_SetJSONStamp(VJSONStamp* stamp);
};

}  // namespace nubo
