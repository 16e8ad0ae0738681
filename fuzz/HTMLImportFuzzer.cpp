// Any bytes, read as an HTML file is read (its declared character set, then the document), give
// a document or an error; whatever reads is laid out, saved and exported.
#include "fuzz/FuzzSupport.h"
#include "toolbox/core/VErrorBase.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nubo;
  VRefPtr<VTeskObject> document = fuzz::NewDocumentObject();
  if (document->ImportHTML(VDocHTMLParserSerializer::DecodeHTMLBytes(fuzz::Bytes(data, size))))
    fuzz::ExerciseDocument(*document);
  VErrorTaskContext::ClearErrors();
  return 0;
}
