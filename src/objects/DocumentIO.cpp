// The document's input and output: its package, HTML, the stored form the host keeps and legacy
// documents (the .docx export is DocumentDocx.cpp).
#include <new>

#include "attributes/AttributeTables.h"
#include "component/VTesk.h"
#include "legacy/VTeskLegacyImport.h"
#include "objects/TeskErrors.h"
#include "objects/TeskGuards.h"
#include "objects/VTeskObject.h"
#include "toolbox/core/VAlert.h"
#include "toolbox/core/VBlob.h"
#include "toolbox/core/VByteSwap.h"
#include "toolbox/document/VDocCacheOstrelExp.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"
#include "toolbox/layout/IDocText.h"

namespace nubo {

namespace {

const char* const kNewDocumentTitleKey = "Tesk_NewDocumentTitle";
const char* const kQzNamespaceDeclaration = "xmlns:qz=";
// A pixel of the HTML that a document imports is a point; references read keep their mode.
constexpr Real kImportPixelDPI = 72;
constexpr uLONG kDefaultSpanRefMode = 0;
// A stored document object: 8 bytes of package size, then the package.
constexpr sLONG kStoredObjectLevel = -1;

// Names that older hosts stored beside a document and that mean nothing now.
constexpr const char* kRetiredPropertyNames[] = {"backgroundPositionH", "backgroundPositionV", "backgroundSizeH",
                                                 "backgroundSizeV"};

bool IsKeptStoredProperty(const VString& name) {
  if (GetAttributeNumber(name) != kAttrNone) return false;
  for (const char* retired : kRetiredPropertyNames)
    if (name == VString(retired)) return false;
  return true;
}

bool Raise(VError error) {
  _ThrowError(error);
  return false;
}

VError WritePackage(VFile* file, const ZipEntryLists& entries, sLONG level) {
  return WriteZipToFile(file, entries, level);
}
VError WritePackage(VStream* stream, const ZipEntryLists& entries, sLONG level) {
  return WriteZipToStream(stream, entries, level);
}
VError WritePackage(VMemoryBuffer* memory, const ZipEntryLists& entries, sLONG level) {
  return WriteZipToMemory(memory, entries, level);
}

// Writes one package: the body entry, then every picture under the name its URL gives.
template <class Target>
VError WritePackageTo(Target* target, const VString& bodyName, const VString& html,
                      const std::vector<VString>& pictureURLs, std::vector<VPicture*>& pictures, sLONG level) {
  std::vector<VString> textNames{bodyName}, texts{html};
  std::vector<bool> compressed{true};
  std::vector<VString> pictureNames;
  VError result = VE_OK;
  for (const VString& url : pictureURLs) {
    VString name;
    if (!PictureEntryNameFromURL(url, name)) {
      result = kToolboxErrorWrite;
      break;
    }
    pictureNames.push_back(name);
  }
  if (result == VE_OK)
    result = WritePackage(target, {&textNames, &texts, &compressed, &pictureNames, &pictures}, level);
  DeletePictures(pictures);
  return result;
}

}  // namespace

// ---- Package ----

template <class Target>
bool SavePackageOf(VTeskObject& document, Target* target, sLONG level, sLONG flags) {
  StLocker lock(document.GetLock());
  document.CheckTask();
  const IDocHTMLParserSerializer* serializer = VDocHTMLParserSerializer::Get();
  if (!serializer) return false;
  stNoFocusTextArea noFocus(document.GetView(), true);
  document.SyncDateModified();
  IDocText* text = document.GetDocumentInterface();
  VRefPtr<VDocText> copy = text ? text->CreateDocument(0, -1) : nullptr;
  if (!copy) return Raise(kErrorExport);
  VString defaultTitle(kNewDocumentTitleKey);
  document.LocalizeString(defaultTitle);
  VString title = copy->GetTitle();
  if (title.IsEmpty()) title = defaultTitle;
  VString html;
  std::vector<VString> urls;
  std::vector<VPicture*> pictures;
  VError result = serializer->Serialize(*copy, html, 0, static_cast<uLONG>(flags) | kHTMLSerializeExtractPictures, 0,
                                        &title, &urls, &pictures);
  if (result == VE_OK)
    result = WritePackageTo(target, BodyEntryNameFromTitle(title, defaultTitle), html, urls, pictures, level);
  DeletePictures(pictures);
  if (result != VE_OK) return Raise(kErrorExport);
  return true;
}

bool VTeskObject::SavePackage(VFile* file, sLONG level, sLONG flags) {
  if (!file) return Raise(kErrorExport);
  return SavePackageOf(*this, file, level, flags);
}
bool VTeskObject::SavePackage(VMemoryBuffer* memory, sLONG level, sLONG flags) {
  if (!memory) return Raise(kErrorExport);
  return SavePackageOf(*this, memory, level, flags);
}
bool VTeskObject::SavePackage(VStream* stream, sLONG level, sLONG flags) {
  if (!stream) return Raise(kErrorExport);
  return SavePackageOf(*this, stream, level, flags);
}

namespace {

// Replaces the document by what a package held; the pictures are deleted in every case.
bool LoadPackageContents(VTeskObject& document, VError readError, PackageContents& contents, VError* outError,
                         const VFilePath* pictureFolder = nullptr) {
  VError result = readError;
  if (result != VE_OK)
    _ThrowError(kErrorImport);
  else
    result = document.ImportHTMLText(contents.html, contents.pictureNames, contents.pictures, pictureFolder);
  if (outError) *outError = result;
  DeletePictures(contents.pictures);
  return result == VE_OK;
}

}  // namespace

bool VTeskObject::LoadPackage(const void* data, VSize size, VError* outError) {
  if (!data) return Raise(kErrorImport);
  PackageContents contents;
  VError error = ReadPackageFromMemory(data, size, contents);
  return LoadPackageContents(*this, error, contents, outError);
}

bool VTeskObject::LoadPackage(VFile* file, VError* outError) {
  if (!file) return Raise(kErrorImport);
  PackageContents contents;
  VError error = ReadPackageFromFile(file, contents);
  // The pictures a package links rather than holds lie beside it.
  const VFilePath folder = file->GetPath().GetParent();
  return LoadPackageContents(*this, error, contents, outError, folder.IsEmpty() ? nullptr : &folder);
}

bool VTeskObject::LoadPackage(VStream* stream, VError* outError) {
  if (!stream) return Raise(kErrorImport);
  bool opened = false;
  VError error = VE_OK;
  if (!stream->IsReading()) {
    error = stream->OpenReading();
    opened = error == VE_OK;
  }
  bool loadRan = false;
  if (error == VE_OK) {
    VSize size = stream->GetSize() - stream->GetPos();
    error = stream->GetLastError();
    if (error == VE_OK) {
      std::string bytes;
      try {
        bytes.resize(static_cast<size_t>(size));
      } catch (const std::bad_alloc&) {
        error = kToolboxErrorMemory;
      }
      if (error == VE_OK) {
        VSize read = size;
        error = stream->GetBytes(bytes.data(), read);
        if (error == VE_OK) {
          loadRan = true;
          if (!LoadPackage(bytes.data(), read, &error) && error == VE_OK) error = kErrorImport;
        }
      }
    }
  }
  if (opened) {
    VError closed = stream->CloseReading();
    if (error == VE_OK) error = closed;
  }
  if (error != VE_OK && !loadRan) _ThrowError(kErrorImport);
  if (outError) *outError = error;
  return error == VE_OK;
}

// ---- HTML ----

VError VTeskObject::ImportHTMLText(const VString& html, const std::vector<VString>& pictureNames,
                                   const std::vector<VPicture*>& pictures, const VFilePath* pictureFolder) {
  const IDocHTMLParserSerializer* parser = VDocHTMLParserSerializer::Get();
  VRefPtr<VDocText> parsed =
      parser ? parser->Parse(html, kHTMLInputDocument, kImportPixelDPI, kDefaultSpanRefMode, true, pictureFolder,
                             kHTMLParseDocument | kHTMLParsePackage, &pictureNames, &pictures)
             : nullptr;
  if (!parsed) {
    _ThrowError(kErrorImport);
    return kErrorImport;
  }
  parsed->GetClassStyleManager()->NormalizeNormalAsDefaultParagraphStyle();
  StLocker lock(fLock);
  CheckTask();
  if (!fView && fOpenAccesses == 0) {
    // No access holds an interface of the old content: the parsed document becomes the
    // content as it is, without a copy. Elements find their nodes again by id.
    fLayout = MakeRef<VDocTextLayout>(parsed.Get());
    return VE_OK;
  }
  IDocText* text = GetDocumentInterface();
  if (!text) {
    _ThrowError(kErrorImport);
    return kErrorImport;
  }
  text->SetDocument(parsed.Get(), nullptr, false);
  return VE_OK;
}

bool VTeskObject::ImportHTML(const VString& html) {
  StLocker lock(fLock);
  CheckTask();
  const IDocHTMLParserSerializer* parser = VDocHTMLParserSerializer::Get();
  if (!parser) return false;
  bool ours = html.Find(VString(kQzNamespaceDeclaration)) >= 0;
  VError parseError = VE_OK;
  VRefPtr<VDocText> parsed =
      parser->Parse(html, kHTMLInputFragment, kImportPixelDPI, kDefaultSpanRefMode, false, nullptr,
                    ours ? kHTMLParseDocument : kHTMLParseDocument | kHTMLParseForeign, nullptr, nullptr, &parseError);
  if (!parsed) {
    if (parseError != VE_OK) _ThrowError(parseError);
    return Raise(kErrorImport);
  }
  parsed->GetClassStyleManager()->NormalizeNormalAsDefaultParagraphStyle();
  IDocText* text = GetDocumentInterface();
  if (!text) return Raise(kErrorImport);
  text->SetDocument(parsed.Get(), nullptr, false);
  return true;
}

VRefPtr<VDocCacheOstrelExp> VTeskObject::NewExpressionCache(VDBLanguageContext* context, VDocText& copy) {
  auto cache = MakeRef<VDocCacheOstrelExp>(context, VDocCacheOstrelExp::kDefaultCapacity);
  // The host reads the variables of the document it evaluates for.
  auto variables = MakeRef<VCacheOstrelVariables>();
  variables->SyncFromDoc(&copy, nullptr);
  cache->SetAndRetainUserData(variables.Get());
  return cache;
}

void VTeskObject::EvaluateHostExpressions(VDBLanguageContext* context, VDocText& copy, VDocCacheOstrelExp& cache) {
  // The copy is evaluated in a layout of its own: the document itself is not changed.
  auto layout = MakeRef<VDocTextLayout>(&copy);
  if (IDocText* text = layout->GetDocumentInterface()) text->EvalExpressions(context, 0, -1, &cache);
  layout->ComputeImageExpressions(context, &cache);
}

namespace {

bool ExportHTMLOf(VTeskObject& document, uLONG version, sLONG flags, VDBLanguageContext* context,
                  const std::function<VError(const IDocHTMLParserSerializer&, const VDocText&)>& serialize) {
  constexpr sLONG kEvaluateExpressions = 0x2;
  StLocker lock(document.GetLock());
  document.CheckTask();
  stNoFocusTextArea noFocus(document.GetView(), true);
  const IDocHTMLParserSerializer* serializer = VDocHTMLParserSerializer::Get();
  if (!serializer) return false;
  document.SyncDateModified();
  IDocText* text = document.GetDocumentInterface();
  VRefPtr<VDocText> copy = text ? text->CreateDocument(0, -1) : nullptr;
  if (!copy) return Raise(kErrorExport);
  copy->SetVersion(static_cast<sLONG>(version));
  if ((flags & kEvaluateExpressions) && context)
    VTeskObject::EvaluateHostExpressions(context, *copy, *VTeskObject::NewExpressionCache(context, *copy));
  if (serialize(*serializer, *copy) != VE_OK) return Raise(kErrorExport);
  return true;
}

}  // namespace

bool VTeskObject::ExportHTML(VStream* output, uLONG version, sLONG flags, VDBLanguageContext* context, sLONG option) {
  if (!output) return Raise(kErrorExport);
  return ExportHTMLOf(*this, version, flags, context,
                      [&](const IDocHTMLParserSerializer& serializer, const VDocText& copy) {
                        return serializer.Serialize(copy, *output, 0, static_cast<uLONG>(flags), 0);
                      });
}

bool VTeskObject::ExportHTML(VString& outHTML, uLONG version, sLONG flags, VDBLanguageContext* context, sLONG option) {
  return ExportHTMLOf(
      *this, version, flags, context, [&](const IDocHTMLParserSerializer& serializer, const VDocText& copy) {
        return serializer.Serialize(copy, outHTML, 0, static_cast<uLONG>(flags), 0, nullptr, nullptr, nullptr);
      });
}

// ---- Legacy documents ----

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
  // The host sets its options on its own component; one retained here would have none.
  if ((GetTeskOptionFlags() & TESK_OPTION_SHOW_IMPORT_LOG) && !log.IsEmpty())
    VAlert::OkAlert(ImportLogAlertText(*this, log));
  return true;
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

// ---- Stored form ----

EJSONStatus VTeskObject::IJSON_WriteToBuffer(VMemoryBuffer& buffer, VError* outError) {
  StLocker lock(fLock);
  CheckTask();
  VMemoryBuffer package;
  if (!SavePackage(&package, kStoredObjectLevel, 0)) {
    if (outError) *outError = kToolboxErrorWrite;
    return kJSONStatusFailed;
  }
  uLONG8 size = static_cast<uLONG8>(package.GetDataSize());
  if constexpr (kNativeByteOrder == VByteOrder::kBigEndian) size = ByteSwap(size);
  if (!buffer.AddData(&size, sizeof size) || !buffer.AddData(package.GetDataPtr(), package.GetDataSize())) {
    _ThrowError(kToolboxErrorWrite);
    if (outError) *outError = kToolboxErrorWrite;
    return kJSONStatusFailed;
  }
  return kJSONStatusDone;
}

VError VTeskObject::LoadFromStoredObject(VJSONObject* stored, const void* data, VSize size) {
  StLocker lock(fLock);
  CheckTask();
  auto kept = MakeRef<VJSONObject>();
  fLoading = true;
  if (stored && !stored->IsEmpty()) {
    for (VJSONPropertyIterator it(stored); it.IsValid(); ++it)
      if (IsKeptStoredProperty(it.GetName())) kept->SetProperty(it.GetName(), it.GetValue());
    stored->Clear();
  }
  fLoading = false;
  VError error = VE_OK;
  bool loaded = LoadPackage(data, size, &error);
  if (loaded && !kept->IsEmpty()) {
    VRefPtr<VJSONObject> custom = RetainUserAttributes();
    if (!custom) custom = MakeRef<VJSONObject>();
    for (VJSONPropertyIterator it(kept.Get()); it.IsValid(); ++it) custom->SetProperty(it.GetName(), it.GetValue());
    SetAndRetainUserAttributes(custom.Get());
  }
  return error;
}

}  // namespace nubo
