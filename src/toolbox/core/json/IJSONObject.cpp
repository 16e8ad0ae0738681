// The default bodies: each declines, so that the wrapper acts as a plain object.
#include "toolbox/core/json/IJSONObject.h"

namespace nubo {

EJSONStatus IJSONObject::IJSON_GetProperty(const VJSONObject*, const VString&, VJSONValue&) {
  return kJSONStatusDeclined;
}
EJSONStatus IJSONObject::IJSON_BeginChangeProperties() { return kJSONStatusDeclined; }
EJSONStatus IJSONObject::IJSON_EndChangeProperties() { return kJSONStatusDeclined; }
EJSONStatus IJSONObject::IJSON_SetProperty(VJSONObject*, const VString&, const VJSONValue&) {
  return kJSONStatusDeclined;
}
EJSONStatus IJSONObject::IJSON_RemoveProperty(VJSONObject*, const VString&) { return kJSONStatusDeclined; }
bool IJSONObject::IJSON_Clear(VJSONObject*) { return true; }
bool IJSONObject::IJSON_IsEmpty(const VJSONObject*) const { return true; }
EJSONStatus IJSONObject::IJSON_Stringify(const VJSONObject*, VJSONWriter&, VString&, VError*) {
  return kJSONStatusDeclined;
}
EJSONStatus IJSONObject::IJSON_Clone(const VJSONObject*, VJSONCloner&, VJSONValue&, VError*) {
  return kJSONStatusDeclined;
}
uLONG IJSONObject::IJSON_GetBinarySignature() const { return 0; }
void IJSONObject::IJSON_GetValueToWriteToBuffer(VJSONValue&) const {}
EJSONStatus IJSONObject::IJSON_WriteToBuffer(VMemoryBuffer&, VError*) { return kJSONStatusDeclined; }
EJSONStatus IJSONObject::IJSON_GetPropertyNames(std::vector<VString>&) { return kJSONStatusDeclined; }
VValue* IJSONObject::IJSON_CreateVValue() const { return nullptr; }
EJSONStatus IJSONObject::IJSON_GetPropertyStamp(const VString&, uLONG*) { return kJSONStatusDeclined; }
EJSONStatus IJSONObject::IJSON_TouchPropertyStamp(const VString&) { return kJSONStatusDeclined; }
EJSONStatus IJSONObject::IJSON_GetDescription(const VJSONObject*, VString&) { return kJSONStatusDeclined; }
EJSONStatus IJSONObject::IJSON_GetPropertyByIndex(const VJSONObject*, VIndex, VJSONValue&) {
  return kJSONStatusDeclined;
}
IJSONPropertyIterator* IJSONObject::IJSON_MakeIterator(const VJSONObject*) { return nullptr; }
EJSONStatus IJSONObject::IJSON_TypeOf(const VJSONObject*, const VString&, bool&) { return kJSONStatusDeclined; }
EJSONStatus IJSONObject::IJSON_GetClassName(const VJSONObject*, VString&) { return kJSONStatusDeclined; }
EJSONStatus IJSONObject::IJSON_DeepEqualTo(const VJSONObject*, const VJSONObject*, bool&) {
  return kJSONStatusDeclined;
}
bool IJSONObject::IJSON_IsSharable(const VJSONObject*) { return false; }
EJSONStatus IJSONObject::IJSON_Use(VJSONObject*) { return kJSONStatusDeclined; }
EJSONStatus IJSONObject::IJSON_Unuse(VJSONObject*) { return kJSONStatusDeclined; }
EJSONStatus IJSONObject::IJSON_CallAsFunction(VJSONObject*, VJSONFunctionCall&) { return kJSONStatusDeclined; }
EJSONStatus IJSONObject::IJSON_SetJSONStamp(VJSONStamp*) { return kJSONStatusDeclined; }

}  // namespace nubo
