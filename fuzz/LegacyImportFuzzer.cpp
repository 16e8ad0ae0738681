// Any bytes give a document or an error, and the next import starts clean.
#include <cstddef>
#include <cstdint>

#include "legacy/VTeskLegacyImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nubo;
  VRefPtr<VDocText> document;
  VString log;
  const VError error =
      VTeskLegacyImport::Get()->ImportFromMemory(data ? data : reinterpret_cast<const uint8_t*>(""),
                                                 static_cast<VSize>(size), &document, nullptr, nullptr, &log, true);
  if ((error == VE_OK) != (document != nullptr)) __builtin_trap();
  return 0;
}
