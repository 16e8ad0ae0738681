#include "objects/TeskPackage.h"

#include "toolbox/core/VBlob.h"
#include "toolbox/core/VErrorBase.h"
#include "toolbox/core/VURL.h"
#include "toolbox/graphics/VPictureData.h"

namespace nubo {

namespace {

constexpr sLONG kCharSetUTF8 = CZip::kCharSetUTF8;
constexpr sLONG kLevelStored = CZip::kLevelStored;
// Titles longer than this are cut for the entry's name; the title itself stays whole.
constexpr VIndex kMaxEntryNameLength = 120;

// Holds the zip component for one routine.
class StZipComponent {
 public:
  StZipComponent()
      : fZip(VComponentManager::RetainComponentOfType<CZip>(CZip::kComponentType, CZip::kComponentGroup)) {}
  ~StZipComponent() {
    if (fZip) fZip->Release();
  }
  StZipComponent(const StZipComponent&) = delete;
  StZipComponent& operator=(const StZipComponent&) = delete;
  CZip* operator->() const { return fZip; }
  explicit operator bool() const { return fZip != nullptr; }

 private:
  CZip* fZip;
};

// Encoders whose data is compressed already: storing them costs nothing in size.
bool IsCompressedEncoding(const VString& encoder) {
  for (const VString& id : {sCodec_opct, sCodec_png, sCodec_jpg, sCodec_gif, sCodec_pdf, sCodec_tiff, VString(".tif")})
    if (encoder == id) return true;
  return false;
}

VError WriteThenClose(VZipWriter& writer, const ZipEntryLists& entries, sLONG level) {
  VError error = WriteZipEntries(writer, entries, level);
  VError closed = writer.CloseWriter();
  return error != VE_OK ? error : closed;
}

}  // namespace

VError WriteZipToFile(VFile* file, const ZipEntryLists& entries, sLONG level) {
  StZipComponent zip;
  if (!zip) return kToolboxErrorNoComponent;
  std::unique_ptr<VZipWriter> writer = zip->OpenWriterOnFile(file);
  if (!writer) return kToolboxErrorWrite;
  return WriteThenClose(*writer, entries, level);
}

VError WriteZipToMemory(VMemoryBuffer* memory, const ZipEntryLists& entries, sLONG level) {
  StZipComponent zip;
  if (!zip) return kToolboxErrorNoComponent;
  std::unique_ptr<VZipWriter> writer = zip->OpenWriterOnMemory(memory);
  if (!writer) return kToolboxErrorMemoryWriter;
  return WriteThenClose(*writer, entries, level);
}

VError WriteZipToStream(VStream* stream, const ZipEntryLists& entries, sLONG level) {
  if (!stream) return kToolboxErrorWrite;
  StZipComponent zip;
  if (!zip) return kToolboxErrorNoComponent;
  bool opened = false;
  if (!stream->IsWriting()) {
    if (VError error = stream->OpenWriting(); error != VE_OK) {
      stream->CloseWriting(true);
      return error;
    }
    opened = true;
  }
  VError result = kToolboxErrorWrite;
  if (std::unique_ptr<VZipWriter> writer = zip->OpenWriterOnStream(stream))
    result = WriteThenClose(*writer, entries, level);
  if (opened) {
    VError closed = stream->CloseWriting(true);
    if (result == VE_OK) result = closed;
  }
  return result;
}

VError WriteZipEntries(VZipWriter& writer, const ZipEntryLists& entries, sLONG level) {
  writer.SetDeterministic(entries.deterministic);
  if (entries.textNames && entries.texts) {
    for (size_t i = 0; i < entries.textNames->size() && i < entries.texts->size(); ++i) {
      bool compressed = entries.compressed && i < entries.compressed->size() && (*entries.compressed)[i];
      VError error = writer.AddTextEntry((*entries.textNames)[i], (*entries.texts)[i], kCharSetUTF8,
                                         compressed ? level : kLevelStored);
      if (error != VE_OK) return error;
    }
  }
  if (entries.pictureNames && entries.pictures) {
    for (size_t i = 0; i < entries.pictureNames->size() && i < entries.pictures->size(); ++i) {
      const VPicture* picture = (*entries.pictures)[i];
      if (!picture) continue;
      if (VError error = WritePictureEntry(writer, (*entries.pictureNames)[i], *picture, level); error != VE_OK)
        return error;
    }
  }
  return VE_OK;
}

VError WritePictureEntry(VZipWriter& writer, const VString& name, const VPicture& picture, sLONG level) {
  auto blob = std::make_unique<VBlobWithPtr>();
  bool whole = name.EndsWith(sCodec_opct) || picture.GetCountPictData() != 1;
  VError error = VE_OK;
  if (whole) {
    // Every representation and the transform, in our own picture format.
    VBlobStream stream(blob.get());
    error = stream.OpenWriting();
    if (error == VE_OK) error = picture.WriteToStream(stream, 0);
    VError closed = stream.CloseWriting(true);
    if (error == VE_OK) error = closed;
  } else {
    error = picture.RetainNthPictData(1)->SaveToBlob(*blob);
  }
  if (error != VE_OK) return error;
  sLONG entryLevel = level;
  if (whole && (name.EndsWith(sCodec_opct) || picture.GetCountPictData() > 1)) {
    entryLevel = kLevelStored;
  } else if (level != kLevelStored) {
    VRefPtr<VPictureData> display = picture.RetainPictDataForDisplay();
    if (display && IsCompressedEncoding(display->GetEncoderID())) entryLevel = kLevelStored;
  }
  return writer.AddBlobEntry(name, blob.release(), entryLevel, true);
}

bool PictureEntryNameFromURL(const VString& url, VString& outName) {
  VFilePath path = VURL(url, true).GetFilePath();
  if (path.IsEmpty()) return false;
  VString name = path.GetPosixPath();
  if (name.BeginsWith("/", true)) name.Remove(0, 1);
  if (name.IsEmpty() || name.BeginsWith("/", true)) return false;
  for (const VString& segment : name.Split(u'/')) {
    if (segment == VString("..")) return false;  // would leave the archive
  }
  outName = name;
  return true;
}

VString BodyEntryNameFromTitle(const VString& title, const VString& defaultTitle) {
  VString name = title.IsEmpty() ? defaultTitle : title;
  VString safe;
  for (VIndex i = 0; i < name.GetLength() && safe.GetLength() < kMaxEntryNameLength; ++i) {
    UniChar c = name[i];
    // A colon second would make the name a drive letter's path, which archives refuse.
    bool unsafe = c == u'/' || c == u'\\' || c < 0x20 || c == 0x7F || (c == u':' && safe.GetLength() == 1);
    // A cut never leaves half of a surrogate pair.
    if (IsHighSurrogate(c) && safe.GetLength() + 1 >= kMaxEntryNameLength) break;
    safe.AppendUniChar(unsafe ? u'_' : c);
  }
  if (safe.IsEmpty() || safe == VString(".") || safe == VString("..")) safe = "_";
  return safe + VString(".html");
}

VError ReadPackageFromFile(VFile* file, PackageContents& out) {
  StZipComponent zip;
  if (!zip) return kToolboxErrorNoComponent;
  std::unique_ptr<VZipReader> reader = zip->OpenReaderOnFile(file);
  if (!reader) return kToolboxErrorBadFormat;
  VError error = ReadPackageEntries(*reader, out);
  VError closed = reader->CloseReader();
  return error == VE_OK ? closed : error;
}

VError ReadPackageFromMemory(const void* data, VSize size, PackageContents& out) {
  StZipComponent zip;
  if (!zip) return kToolboxErrorNoComponent;
  std::unique_ptr<VZipReader> reader = zip->OpenReaderOnMemory(data, size);
  if (!reader) return kToolboxErrorBadFormat;
  VError error = ReadPackageEntries(*reader, out);
  VError closed = reader->CloseReader();
  return error == VE_OK ? closed : error;
}

VError ReadPackageEntries(VZipReader& reader, PackageContents& out) {
  std::vector<VString> names;
  if (VError error = reader.GetEntryNames(names); error != VE_OK) return error;
  if (names.empty()) return kToolboxErrorBadData;
  bool haveBody = false;
  VError error = VE_OK;
  for (const VString& name : names) {
    if (error != VE_OK) break;
    if (name.EndsWith("/") || name.Find("/.") >= 0) continue;  // folders and hidden entries
    if (name.EndsWith(".html")) {
      if (!haveBody) {
        error = reader.ReadTextEntry(name, out.html, kCharSetUTF8);
        haveBody = error == VE_OK;
      }
      continue;
    }
    VBlobWithPtr blob;
    error = reader.ReadBlobEntry(name, blob);
    if (error != VE_OK) break;
    VString pictureName = VURL::Encode(name, false, false, true);
    if (pictureName.BeginsWith("/", true)) pictureName.Remove(0, 1);
    // A picture that cannot be read stays as an empty picture: its reference keeps its
    // alternative text.
    StErrorContextInstaller quiet(/*keepingErrors*/ false, /*silent*/ true);
    out.pictureNames.push_back(pictureName);
    out.pictures.push_back(new VPicture(VPicture::FromPtr(blob.GetDataPtr(), blob.GetSize())));
  }
  if (!haveBody) return kToolboxErrorBadData;
  return error;
}

void DeletePictures(std::vector<VPicture*>& pictures) {
  for (VPicture* picture : pictures) delete picture;
  pictures.clear();
}

}  // namespace nubo
