// VJSONObjectFactory: restores stored JSON objects that have an implementation.
//
// A component registers a callback under the binary signature its objects answer
// (IJSON_GetBinarySignature). To restore such an object the reader calls the callback with the
// object being restored (already holding its stored plain properties), the signature, and the
// bytes that the implementation wrote after its 8-byte count. The callback answers a new
// implementation (one reference, handed over) or null, and may set an error code.
#pragma once

#include <mutex>
#include <unordered_map>

#include "toolbox/core/json/IJSONObject.h"

namespace nubo {

using JSONObjectFactoryCallback = IJSONObject* (*)(VJSONObject* restored, uLONG signature, const void* bytes,
                                                   uLONG8 byteCount, uLONG8* outError);

class VJSONObjectFactory {
 public:
  static VJSONObjectFactory& Get();

  // Registering a signature again replaces its callback. False for signature 0 or no callback.
  bool RegisterSignature(uLONG signature, JSONObjectFactoryCallback callback);
  void UnRegisterSignature(uLONG signature);
  bool IsRegistered(uLONG signature) const;

  // Calls the callback of `signature`. Without one: null and kToolboxErrorJSONNoFactory.
  // A callback that answers null without saying why gives kToolboxErrorBadData.
  IJSONObject* CreateObject(VJSONObject* restored, uLONG signature, const void* bytes, uLONG8 byteCount,
                            VError& outError) const;

 private:
  VJSONObjectFactory() = default;

  mutable std::mutex fMutex;
  std::unordered_map<uLONG, JSONObjectFactoryCallback> fCallbacks;
};

}  // namespace nubo
