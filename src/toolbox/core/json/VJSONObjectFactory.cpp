/*
 * A single table maps signatures to callbacks under a mutex, and CreateObject looks a callback up
 * there and runs it to rebuild an implementation.
 */
#include "toolbox/core/json/VJSONObjectFactory.h"

namespace nubo {

VJSONObjectFactory& VJSONObjectFactory::Get() {
  // Built on the first call; the language makes that safe between threads.
  static VJSONObjectFactory factory;
  return factory;
}

bool VJSONObjectFactory::RegisterSignature(uLONG signature, JSONObjectFactoryCallback callback) {
  // With null refused here, a callback found later can always be called.
  if (signature == 0 || !callback) return false;
  std::lock_guard lock(fMutex);
  fCallbacks[signature] = callback;
  return true;
}

void VJSONObjectFactory::UnRegisterSignature(uLONG signature) {
  std::lock_guard lock(fMutex);
  fCallbacks.erase(signature);
}

bool VJSONObjectFactory::IsRegistered(uLONG signature) const {
  std::lock_guard lock(fMutex);
  return fCallbacks.contains(signature);
}

IJSONObject* VJSONObjectFactory::CreateObject(VJSONObject* restored, uLONG signature, const void* bytes,
                                              uLONG8 byteCount, VError& outError) const {
  JSONObjectFactoryCallback callback = nullptr;
  {
    std::lock_guard lock(fMutex);
    auto found = fCallbacks.find(signature);
    if (found != fCallbacks.end()) callback = found->second;
  }
  // Called outside the lock: a callback may restore nested objects through the factory.
  if (!callback) {
    outError = kToolboxErrorJSONNoFactory;
    return nullptr;
  }
  uLONG8 error = VE_OK;
  IJSONObject* object = callback(restored, signature, bytes, byteCount, &error);
  // An error reported by the callback is passed on even when it also answered an object, which is
  // still returned.
  outError = (!object && error == VE_OK) ? kToolboxErrorBadData : error;
  return object;
}

}  // namespace nubo
