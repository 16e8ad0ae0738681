// The document's .docx export: a private copy prepared under the document's lock, then one
// export state that writes the package from it.
#include "component/CTesk.h"
#include "component/VTesk.h"
#include "docx/WriteDocx.h"
#include "objects/TeskErrors.h"
#include "objects/TeskGuards.h"
#include "objects/VTeskObject.h"
#include "toolbox/document/VDocCacheOstrelExp.h"
#include "toolbox/layout/IDocText.h"
#include "toolbox/layout/WordExportData.h"

namespace nubo {

// Gathers what one export needs: the copy, the data computed from it and the cache. The lock is
// held only in here, so the export that follows runs without it, on a copy that edits to the
// document do not reach. On false outCopy is null and the other two are as they came in, so a
// caller tests the result first.
bool VTeskObject::PrepareDocxCopy(VRefPtr<VDocText>& outCopy, sWordExportComputedData& outData,
                                  VRefPtr<VDocCacheOstrelExp>& ioCache, VDBLanguageContext* context) {
  StLocker lock(fLock);
  CheckTask();
  stNoFocusTextArea noFocus(GetView(), true);
  // Comes before CreateDocument so that the copy carries the updated date.
  SyncDateModified();
  IDocText* text = GetDocumentInterface();
  outCopy = text ? text->CreateDocument(0, -1) : nullptr;
  if (!outCopy) return false;
  // The document interface's copy is the export's own: it is prepared where it lies.
  const bool deterministic = (GetTeskOptionFlags() & TESK_OPTION_DETERMINISTIC_OUTPUT) != 0;
  // outData describes this very copy, so the two have to reach the export together.
  PrepareDocxCopyInPlace(*outCopy, deterministic, &outData);
  // One cache for the evaluation and the export: what the host computed is not asked again.
  ioCache = NewExpressionCache(context, *outCopy);
  // Without a context the cache is still made and handed on, but nothing is evaluated ahead of the
  // export.
  if (context) EvaluateHostExpressions(context, *outCopy, *ioCache);
  return true;
}

namespace {

// The overloads differ only in the target type, which lets the template below make the same call
// for a file, a stream and a block of memory.
bool Export(stWriteDocx& state, VDocText* copy, VFile* target, const sWordExportComputedData* data, sLONG level,
            sLONG flags, VDBLanguageContext* context, VDocCacheOstrelExp* cache) {
  return state.ExportToFile(copy, target, data, level, static_cast<uLONG>(flags), context, cache);
}
bool Export(stWriteDocx& state, VDocText* copy, VStream* target, const sWordExportComputedData* data, sLONG level,
            sLONG flags, VDBLanguageContext* context, VDocCacheOstrelExp* cache) {
  return state.ExportToStream(copy, target, data, level, static_cast<uLONG>(flags), context, cache);
}
bool Export(stWriteDocx& state, VDocText* copy, VMemoryBuffer* target, const sWordExportComputedData* data, sLONG level,
            sLONG flags, VDBLanguageContext* context, VDocCacheOstrelExp* cache) {
  return state.ExportToMemory(copy, target, data, level, static_cast<uLONG>(flags), context, cache);
}

template <class Target>
bool ExportDocxOf(VTeskObject& document, Target* target, sLONG level, sLONG flags, VDBLanguageContext* context) {
  // Refused before the document is locked or copied.
  if (!target) return RaiseFailure(kErrorExport);
  sWordExportComputedData data;
  VRefPtr<VDocCacheOstrelExp> cache;
  VRefPtr<VDocText> copy;
  if (!document.PrepareDocxCopy(copy, data, cache, context)) return RaiseFailure(kErrorExport);
  // Declared after the data, the cache and the copy, so it is destroyed before them and its
  // pointers to them stay valid.
  stWriteDocx state;
  return Export(state, copy.Get(), target, &data, level, flags, context, cache.Get());
}

}  // namespace

// A null target is refused in ExportDocxOf, so the public overloads pass theirs on unchecked.
bool VTeskObject::ExportDocx(VFile* file, sLONG level, sLONG flags, VDBLanguageContext* context) {
  return ExportDocxOf(*this, file, level, flags, context);
}
bool VTeskObject::ExportDocx(VMemoryBuffer* memory, sLONG level, sLONG flags, VDBLanguageContext* context) {
  return ExportDocxOf(*this, memory, level, flags, context);
}
bool VTeskObject::ExportDocx(VStream* stream, sLONG level, sLONG flags, VDBLanguageContext* context) {
  return ExportDocxOf(*this, stream, level, flags, context);
}

}  // namespace nubo
