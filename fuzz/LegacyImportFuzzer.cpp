// Any bytes give a document or an error, and the next import starts clean; whatever imports is
// laid out, saved and exported.
#include "fuzz/FuzzSupport.h"
#include "legacy/VTeskLegacyImport.h"
#include "toolbox/core/VErrorBase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nubo;
  VRefPtr<VDocText> imported;
  VString log;
  const VError error =
      VTeskLegacyImport::Get()->ImportFromMemory(data ? data : reinterpret_cast<const uint8_t*>(""),
                                                 static_cast<VSize>(size), &imported, nullptr, nullptr, &log, true);
  if ((error == VE_OK) != (imported != nullptr)) fuzz::Fail("an import's answer and its document disagree");
  if (imported) {
    VRefPtr<VTeskObject> document = fuzz::NewDocumentObject(imported.Get());
    fuzz::ExerciseDocument(*document);
  }
  VErrorTaskContext::ClearErrors();
  return 0;
}
