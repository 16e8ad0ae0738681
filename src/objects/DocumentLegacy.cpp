// The document's import of the host's older binary documents, with the import log shown when
// the host asks for it.
#include "component/VTesk.h"
#include "legacy/VTeskLegacyImport.h"
#include "objects/TeskErrors.h"
#include "objects/VTeskObject.h"
#include "toolbox/core/VAlert.h"
#include "toolbox/core/VBlob.h"
#include "toolbox/layout/IDocText.h"

namespace nubo {

namespace {

const char* const kLogErrorsKey = "Tesk_LogErrors";
const char* const kLogPlaceholder = "{log}";

// The localized text shown after an import that logged messages: the line breaks its
// translation writes as escapes become line feeds, and the log takes the place of "{log}".
VString ImportLogAlertText(VTeskObject& document, const VString& log) {
  VString text(kLogErrorsKey);
  document.LocalizeString(text);
  for (const char* escape : {"\\r\\n", "\\r", "\\n"}) text.Exchange(VString(escape), VString("\n"));
  VIndex at = text.Find(VString(kLogPlaceholder), 0, true);
  if (at >= 0) text.Replace(log, at, VString(kLogPlaceholder).GetLength());
  return text;
}

}  // namespace

bool VTeskObject::ImportLegacy(VStream* stream, VDBLanguageContext* context, bool option) {
  if (!stream) {
    PushLogError(kErrorImportLegacy, VString());
    return false;
  }
  StLocker lock(fLock);
  CheckTask();
  VString log;
  VRefPtr<VDocText> imported;
  VError error = VTeskLegacyImport::Get()->Import(*stream, &imported, context, nullptr, &log, option);
  if (error != VE_OK || !imported) {
    PushLogError(kErrorImportLegacy, log);
    return false;
  }
  imported->GetClassStyleManager()->NormalizeNormalAsDefaultParagraphStyle();
  GiveOwnBackground(*imported);
  IDocText* text = GetDocumentInterface();
  if (!text) {
    PushLogError(kErrorImportLegacy, log);
    return false;
  }
  text->SetDocument(imported.Get(), nullptr, false);
  imported = nullptr;
  ShowImportLog(log);
  return true;
}

void VTeskObject::ShowImportLog(const VString& log) {
  // The host sets its options on its own component; one retained here would have none.
  if ((GetTeskOptionFlags() & TESK_OPTION_SHOW_IMPORT_LOG) && !log.IsEmpty())
    VAlert::OkAlert(ImportLogAlertText(*this, log));
}

bool VTeskObject::ImportLegacy(const void* data, VSize size, VDBLanguageContext* context, bool option) {
  if (!data) {
    PushLogError(kErrorImportLegacy, VString());
    return false;
  }
  VBlobWithPtr blob(data, size);
  VBlobStream stream(&blob);
  return ImportLegacy(&stream, context, option);
}

}  // namespace nubo
