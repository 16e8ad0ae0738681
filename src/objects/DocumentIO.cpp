// The document's package, saved and loaded, and the stored form the host keeps of it (its HTML
// is DocumentHTML.cpp, its legacy import DocumentLegacy.cpp and its .docx export
// DocumentDocx.cpp).
#include <new>

#include "attributes/AttributeTables.h"
#include "objects/TeskErrors.h"
#include "objects/TeskGuards.h"
#include "objects/VTeskObject.h"
#include "toolbox/core/VByteSwap.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"
#include "toolbox/layout/IDocText.h"

namespace nubo {

namespace {

// A lookup key rather than text to show: SavePackageOf has LocalizeString replace it in place and
// uses the result as the title of an untitled document.
const char* const kNewDocumentTitleKey = "Tesk_NewDocumentTitle";
// A stored document object: 8 bytes of package size, then the package.
constexpr sLONG kStoredObjectLevel = -1;

// Names that older hosts stored beside a document and that mean nothing now.
constexpr const char* kRetiredPropertyNames[] = {"backgroundPositionH", "backgroundPositionV", "backgroundSizeH",
                                                 "backgroundSizeV"};

// Decides which properties stored beside a document become user attributes. A name the attribute
// table knows is dropped, and so is a retired one: "backgroundSizeH" goes, while a name found in
// neither place stays.
bool IsKeptStoredProperty(const VString& name) {
  if (GetAttributeNumber(name) != kAttrNone) return false;
  for (const char* retired : kRetiredPropertyNames)
    if (name == VString(retired)) return false;
  return true;
}

// Overloads on the target type, so that WritePackageTo can be written once for all targets.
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
  // Parallel lists with one text entry: index 0 of each holds the body's name, its HTML and its
  // compression flag.
  std::vector<VString> textNames{bodyName}, texts{html};
  std::vector<bool> compressed{true};
  std::vector<VString> pictureNames;
  VError result = VE_OK;
  for (const VString& url : pictureURLs) {
    VString name;
    if (!PictureEntryNameFromURL(url, name)) {
      // One URL without an entry name ends the whole save before anything is written. Names and
      // pictures are matched by index, so skipping the second of three would give the third
      // picture's name to the second picture.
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
  // Held until the package is written, not just until the copy is made, so other users of the lock
  // wait for the whole save.
  StLocker lock(document.GetLock());
  document.CheckTask();
  const IDocHTMLParserSerializer* serializer = VDocHTMLParserSerializer::Get();
  if (!serializer) return false;
  stNoFocusTextArea noFocus(document.GetView(), true);
  document.SyncDateModified();
  IDocText* text = document.GetDocumentInterface();
  VRefPtr<VDocText> copy = text ? text->CreateDocument(0, -1) : nullptr;
  if (!copy) return RaiseFailure(kErrorExport);
  // Localized even when the document has a title, because BodyEntryNameFromTitle takes the default
  // as well.
  VString defaultTitle(kNewDocumentTitleKey);
  document.LocalizeString(defaultTitle);
  VString title = copy->GetTitle();
  if (title.IsEmpty()) title = defaultTitle;
  VString html;
  std::vector<VString> urls;
  std::vector<VPicture*> pictures;
  // The extract flag is added whatever the caller passed: the package stores pictures as entries
  // of their own, and the URLs and pictures received here become those entries.
  VError result = serializer->Serialize(*copy, html, 0, static_cast<uLONG>(flags) | kHTMLSerializeExtractPictures, 0,
                                        &title, &urls, &pictures);
  if (result == VE_OK)
    result = WritePackageTo(target, BodyEntryNameFromTitle(title, defaultTitle), html, urls, pictures, level);
  // Needed for a Serialize that fails after handing out some pictures, since WritePackageTo does
  // not run then.
  DeletePictures(pictures);
  if (result != VE_OK) return RaiseFailure(kErrorExport);
  return true;
}

// The null test belongs in these overloads, because SavePackageOf uses its target unchecked.
bool VTeskObject::SavePackage(VFile* file, sLONG level, sLONG flags) {
  if (!file) return RaiseFailure(kErrorExport);
  return SavePackageOf(*this, file, level, flags);
}
bool VTeskObject::SavePackage(VMemoryBuffer* memory, sLONG level, sLONG flags) {
  if (!memory) return RaiseFailure(kErrorExport);
  return SavePackageOf(*this, memory, level, flags);
}
bool VTeskObject::SavePackage(VStream* stream, sLONG level, sLONG flags) {
  if (!stream) return RaiseFailure(kErrorExport);
  return SavePackageOf(*this, stream, level, flags);
}

namespace {

// Replaces the document by what a package held; the pictures are deleted in every case.
bool LoadPackageContents(VTeskObject& document, VError readError, PackageContents& contents, VError* outError,
                         const VFilePath* pictureFolder = nullptr) {
  // A read failure is raised as the general import error, while outError gets the reader's own
  // code. ImportHTMLText raises its errors itself, so nothing is raised for it here.
  VError result = readError;
  if (result != VE_OK)
    _ThrowError(kErrorImport);
  else
    result = document.ImportHTMLText(contents.html, contents.pictureNames, contents.pictures, pictureFolder);
  if (outError) *outError = result;
  // Runs after a failed read too, when the contents may already hold pictures. Nothing may keep
  // these pointers once ImportHTMLText has returned.
  DeletePictures(contents.pictures);
  return result == VE_OK;
}

// Nothing to load from: the caller's out error says why as the failure itself does.
bool RefuseMissingSource(VError* outError) {
  if (outError) *outError = kErrorImport;
  return RaiseFailure(kErrorImport);
}

}  // namespace

// The package is read without the document's lock; ImportHTMLText takes it once the HTML is
// parsed, so a package that cannot be read leaves the document as it was.
bool VTeskObject::LoadPackage(const void* data, VSize size, VError* outError) {
  if (!data) return RefuseMissingSource(outError);
  PackageContents contents;
  VError error = ReadPackageFromMemory(data, size, contents);
  return LoadPackageContents(*this, error, contents, outError);
}

bool VTeskObject::LoadPackage(VFile* file, VError* outError) {
  if (!file) return RefuseMissingSource(outError);
  PackageContents contents;
  VError error = ReadPackageFromFile(file, contents);
  // The pictures a package links rather than holds lie beside it.
  const VFilePath folder = file->GetPath().GetParent();
  // The folder is a local that the import borrows by address for the length of this call. An empty
  // path is passed as null, meaning no folder.
  return LoadPackageContents(*this, error, contents, outError, folder.IsEmpty() ? nullptr : &folder);
}

// Loads what lies between the stream's position and its end through the memory overload. A stream
// that is already reading stays open for its owner; one opened here is closed here.
bool VTeskObject::LoadPackage(VStream* stream, VError* outError) {
  if (!stream) return RefuseMissingSource(outError);
  bool opened = false;
  VError error = VE_OK;
  if (!stream->IsReading()) {
    error = stream->OpenReading();
    opened = error == VE_OK;
  }
  bool loadRan = false;
  if (error == VE_OK) {
    // With 1000 bytes and the position at 200, 800 bytes are read.
    VSize size = stream->GetSize() - stream->GetPos();
    // The size is not used before this check, since a failure of the two calls above shows only in
    // the stream's last error.
    error = stream->GetLastError();
    if (error == VE_OK) {
      std::string bytes;
      try {
        bytes.resize(static_cast<size_t>(size));
      } catch (const std::bad_alloc&) {
        // The size comes from the stream, so running out of memory is reported as a load error
        // instead of leaving as an exception.
        error = kToolboxErrorMemory;
      }
      if (error == VE_OK) {
        // Goes in as the count wanted and comes back as the count to load, which is why read and
        // not size is passed on.
        VSize read = size;
        error = stream->GetBytes(bytes.data(), read);
        if (error == VE_OK) {
          // From here the memory overload raises its own errors; the flag keeps the end of this
          // method from raising a second one.
          loadRan = true;
          if (!LoadPackage(bytes.data(), read, &error) && error == VE_OK) error = kErrorImport;
        }
      }
    }
  }
  if (opened) {
    VError closed = stream->CloseReading();
    // An earlier error is the more useful one, so a close error counts only when there was none.
    if (error == VE_OK) error = closed;
  }
  if (error != VE_OK && !loadRan) _ThrowError(kErrorImport);
  if (outError) *outError = error;
  return error == VE_OK;
}

// ---- Stored form ----

EJSONStatus VTeskObject::IJSON_WriteToBuffer(VMemoryBuffer& buffer, VError* outError) {
  // SavePackage locks the document again below, so the lock has to admit the thread that already
  // holds it.
  StLocker lock(fLock);
  CheckTask();
  // The size goes in front of the package, so the package is completed in memory before the buffer
  // receives anything.
  VMemoryBuffer package;
  if (!SavePackage(&package, kStoredObjectLevel, 0)) {
    if (outError) *outError = kToolboxErrorWrite;
    return kJSONStatusFailed;
  }
  uLONG8 size = static_cast<uLONG8>(package.GetDataSize());
  // The size is stored little-endian on every platform: a package of 258 bytes starts with 02 01
  // and six zero bytes.
  if constexpr (kNativeByteOrder == VByteOrder::kBigEndian) size = ByteSwap(size);
  if (!buffer.AddData(&size, sizeof size) || !buffer.AddData(package.GetDataPtr(), package.GetDataSize())) {
    _ThrowError(kToolboxErrorWrite);
    if (outError) *outError = kToolboxErrorWrite;
    return kJSONStatusFailed;
  }
  return kJSONStatusDone;
}

// Takes the properties worth keeping out of the stored object, loads the package, then adds them
// to the user attributes. The size in front of a stored package is not skipped here, so data has
// to point at the package itself.
VError VTeskObject::LoadFromStoredObject(VJSONObject* stored, const void* data, VSize size) {
  StLocker lock(fLock);
  CheckTask();
  auto kept = MakeRef<VJSONObject>();
  fLoading = true;
  if (stored && !stored->IsEmpty()) {
    for (VJSONPropertyIterator it(stored); it.IsValid(); ++it)
      if (IsKeptStoredProperty(it.GetName())) kept->SetProperty(it.GetName(), it.GetValue());
    // Clears the caller's object whether or not the load below succeeds, so the copying above has
    // to come first.
    stored->Clear();
  }
  fLoading = false;
  VError error = VE_OK;
  bool loaded = LoadPackage(data, size, &error);
  // After a failed load the kept properties are dropped and the user attributes stay untouched.
  if (loaded && !kept->IsEmpty()) {
    // Fetched only after the load, so that the kept properties join the attributes of the loaded
    // document.
    VRefPtr<VJSONObject> custom = RetainUserAttributes();
    if (!custom) custom = MakeRef<VJSONObject>();
    for (VJSONPropertyIterator it(kept.Get()); it.IsValid(); ++it) custom->SetProperty(it.GetName(), it.GetValue());
    SetAndRetainUserAttributes(custom.Get());
  }
  return error;
}

}  // namespace nubo
