// Any bytes, opened as a document package, give a document or an error; whatever opens is laid
// out, saved and exported.
#include "fuzz/FuzzSupport.h"
#include "toolbox/core/VErrorBase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nubo;
  VRefPtr<VTeskObject> document = fuzz::NewDocumentObject();
  VError error = VE_OK;
  const bool loaded =
      document->LoadPackage(data ? data : reinterpret_cast<const uint8_t*>(""), static_cast<VSize>(size), &error);
  if (loaded != (error == VE_OK)) fuzz::Fail("a package load's answer and its error disagree");
  if (loaded) fuzz::ExerciseDocument(*document);
  VErrorTaskContext::ClearErrors();
  return 0;
}
