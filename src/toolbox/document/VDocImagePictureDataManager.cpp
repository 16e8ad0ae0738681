/*
 * Turns URLs into shared picture data, by three routes: ids given to pictures in memory, data:
 * URIs decoded here, and linked files. The one manager of the process guards two stores with one
 * mutex: pictures registered by id, with a reverse map from data to id, and a cache of pictures
 * read from URLs. Retain chooses the route by the form of the URL and does the reading and
 * decoding outside the lock. Clear empties both stores, sparing the ids named beforehand through
 * ShouldNotClearUnreferenced.
 */
#include "toolbox/document/VDocImagePictureDataManager.h"

#include <filesystem>

#include "toolbox/core/VErrorBase.h"
#include "toolbox/core/VLinkedFile.h"
#include "toolbox/core/VURL.h"
#include "toolbox/graphics/VGraphicContext.h"

namespace nubo {
namespace {

constexpr const char* kUndecodablePicture = "is no picture that can be decoded";

constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each three bytes become four characters of six bits, the last group padded with '='. The single
// byte 0x41 gives the chunk 0x410000, whose top two sextets are both 16, so the text is "QQ==".
std::string EncodeBase64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // The cast to an unsigned byte matters: a signed char from 0x80 up would extend its sign over
    // the other bits of the chunk.
    uLONG chunk = static_cast<uBYTE>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) chunk |= static_cast<uBYTE>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) chunk |= static_cast<uBYTE>(bytes[i + 2]);
    out += kBase64Alphabet[(chunk >> 18) & 63];
    out += kBase64Alphabet[(chunk >> 12) & 63];
    out += i + 1 < bytes.size() ? kBase64Alphabet[(chunk >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kBase64Alphabet[chunk & 63] : '=';
  }
  return out;
}

// False for anything but base64 (white space is skipped, padding may be left out).
bool DecodeBase64(std::string_view text, std::string& out) {
  out.clear();
  uLONG chunk = 0;
  int bits = 0;
  bool padding = false;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      padding = true;
      continue;
    }
    size_t value = kBase64Alphabet.find(c);
    if (value == std::string_view::npos || padding) return false;
    // Older bits may run off the top, as only the newest ones are read. For "QQ==" the chunk is
    // 0x410 with 12 bits; the upper eight give 0x41, and the four left over are dropped.
    chunk = (chunk << 6) | static_cast<uLONG>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((chunk >> bits) & 0xFF);
    }
  }
  return true;
}

// data:[<type>][;base64],<data>
VRefPtr<VPictureData> ReadDataURI(const VString& url) {
  // Checked before the payload is copied and decoded, which bounds the memory used.
  if (url.GetLength() > VDocImagePictureDataManager::kMaxDataURILength) return nullptr;
  VIndex comma = url.FindUniChar(u',');
  if (comma < 0) return nullptr;
  // The caller has checked for "data:", hence the 5. In "data:image/png;base64,QQ==" the comma is
  // at 21, so the header is the 16 characters "image/png;base64". Its media type is not passed on;
  // the picture is made from the bytes alone.
  VString header = url.SubString(5, comma - 5);
  std::string payload = url.SubString(comma + 1).ToUTF8();
  std::string bytes;
  if (header.EndsWith(";base64", false)) {
    if (!DecodeBase64(payload, bytes)) return nullptr;
  } else {
    bytes = VURL::Decode(VString(payload)).ToUTF8();
  }
  return VPictureData::CreateFromBytes(std::move(bytes));
}

// The picture of a linked file, or null with the reason in `outRefusal`.
VRefPtr<VPictureData> ReadLinkedPicture(const VString& url, const VFilePath* folder, VString* outRefusal) {
  std::string bytes;
  const eLinkedFile outcome = ReadLinkedFile(url, folder ? *folder : VFilePath(), kPictureMaxEncodedBytes, bytes);
  if (outcome != eLinkedFile::kRead) {
    if (outRefusal) *outRefusal = DescribeLinkedFile(outcome);
    return nullptr;
  }
  VRefPtr<VPictureData> data = VPictureData::CreateFromBytes(std::move(bytes));
  if (!data && outRefusal) *outRefusal = VString(kUndecodablePicture);
  return data;
}

}  // namespace

VDocImagePictureDataManager* VDocImagePictureDataManager::Get() {
  static VDocImagePictureDataManager* manager = new VDocImagePictureDataManager();  // lives as long as the process
  return manager;
}

// Sameness goes by address: two objects with equal bytes get two ids. fByID holds a reference, so
// an address in fIDOf cannot be reused by another picture; the two maps must change together.
VString VDocImagePictureDataManager::CreateUrlIDFromPictureData(const VRefPtr<VPictureData>& data) {
  if (!data) return VString();
  std::lock_guard lock(fMutex);
  sLONG8 id;
  if (auto found = fIDOf.find(data.Get()); found != fIDOf.end()) {
    id = found->second;
  } else {
    id = fNextID++;
    fByID.emplace(id, data);
    fIDOf.emplace(data.Get(), id);
  }
  return VString(kUrlIDPrefix) + VString::FromLong(id);
}

// Ids start at 1, which leaves 0 free to mean none. "nubopict:17" gives 17, while "nubopict:",
// "nubopict:-3" and "nubopict:0" give 0.
sLONG8 VDocImagePictureDataManager::GetIDFromUrlID(const VString& url) {
  VString prefix(kUrlIDPrefix);
  if (!url.BeginsWith(prefix, true) || url.GetLength() == prefix.GetLength()) return 0;
  VString digits = url.SubString(prefix.GetLength());
  for (VIndex i = 0; i < digits.GetLength(); ++i)
    if (digits[i] < u'0' || digits[i] > u'9') return 0;
  sLONG8 id = 0;
  return digits.GetLong(id) && id > 0 ? id : 0;
}

bool VDocImagePictureDataManager::IsUrlID(const VString& url) { return GetIDFromUrlID(url) != 0; }

VRefPtr<VPictureData> VDocImagePictureDataManager::RetainPictureDataFromID(sLONG8 id) const {
  std::lock_guard lock(fMutex);
  auto found = fByID.find(id);
  return found == fByID.end() ? nullptr : found->second;
}

VRefPtr<VPictureData> VDocImagePictureDataManager::Retain(const VString& url, const VFilePath* allowedFolder,
                                                          VString* outRefusal) {
  if (outRefusal) outRefusal->Clear();
  if (url.IsEmpty()) return nullptr;
  if (sLONG8 id = GetIDFromUrlID(url)) {
    VRefPtr<VPictureData> held = RetainPictureDataFromID(id);
    if (!held && outRefusal) *outRefusal = VString("is no longer held");
    return held;
  }
  bool isData = url.BeginsWith("data:", false);
  // The folder is part of the key, since it decides what a relative reference means and whether
  // the file may be read. The zero character keeps the parts apart: "/docs/a" with "b.png" must
  // differ from "/docs/" with "ab.png".
  VString key =
      isData ? url : (allowedFolder ? allowedFolder->GetPosixPath() : VString()) + VString::FromUniChar(0) + url;
  {
    std::lock_guard lock(fMutex);
    if (auto found = fCache.find(key); found != fCache.end()) return found->second;
  }
  VRefPtr<VPictureData> data;
  {
    StErrorContextInstaller quiet(false);  // a picture that cannot be had is no error to report
    data = isData ? ReadDataURI(url) : ReadLinkedPicture(url, allowedFolder, outRefusal);
  }
  // A failure is not cached, so the next call tries again.
  if (!data) {
    if (isData && outRefusal) *outRefusal = VString(kUndecodablePicture);
    return nullptr;
  }
  // The lock was free during the read, so another thread may have stored the same key meanwhile.
  // emplace then keeps that entry, and this caller gets its own copy.
  std::lock_guard lock(fMutex);
  if (fCache.size() >= kMaxCachedPictures) WashLocked();
  fCache.emplace(key, data);
  return data;
}

VString VDocImagePictureDataManager::EncodeToDataURI(const VPictureData& data) {
  VRefPtr<VPictureData> source(const_cast<VPictureData*>(&data));
  bool keepBytes =
      data.IsKind(sCodec_png) || data.IsKind(sCodec_jpg) || data.IsKind(sCodec_gif) || data.IsKind(sCodec_svg);
  if (!keepBytes) {
    source = data.ConvertToPreferredMIMEType("image/png");
    if (!source) return VString();
  }
  // Taken from source rather than data, so that the MIME type fits the bytes written, also after
  // the conversion to PNG.
  VRefPtr<VPictureCodec> codec = source->RetainDecoder();
  if (!codec) return VString();
  return VString("data:") + codec->GetNthMimeType(0) + VString(";base64,") + VString(EncodeBase64(source->GetBytes()));
}

VString VDocImagePictureDataManager::GetTransparentImageDataUri() {
  static const VString uri = [] {
    VRefPtr<VGraphicContext> gc = VGraphicContext::CreateBitmapGraphicContext(1, 1);
    VRefPtr<VPictureData> pixels = gc ? gc->CreatePictureData() : nullptr;
    return pixels ? EncodeToDataURI(*pixels) : VString();
  }();
  return uri;
}

// The kept ids hold for one Clear only, so they must be named again before the next. fNextID is
// not reset, so the id of a forgotten picture never comes to name another one.
void VDocImagePictureDataManager::Clear() {
  std::lock_guard lock(fMutex);
  fCache.clear();
  for (auto it = fByID.begin(); it != fByID.end();) {
    if (fKept.count(it->first)) {
      ++it;
      continue;
    }
    fIDOf.erase(it->second.Get());
    it = fByID.erase(it);
  }
  fKept.clear();
}

void VDocImagePictureDataManager::ForgetReadPictures() {
  std::lock_guard lock(fMutex);
  fCache.clear();
}

// Ids add up over several calls until Clear; texts that are not URL ids are ignored.
void VDocImagePictureDataManager::ShouldNotClearUnreferenced(const std::vector<VString>& urlIDs) {
  std::lock_guard lock(fMutex);
  for (const VString& url : urlIDs)
    if (sLONG8 id = GetIDFromUrlID(url)) fKept.insert(id);
}

// The caller must hold fMutex. A count of 1 is the cache's own reference. Pictures in use
// elsewhere stay, so the cache can grow past its limit.
void VDocImagePictureDataManager::WashLocked() {
  std::erase_if(fCache, [](const auto& entry) { return entry.second->GetRefCount() == 1; });
}

}  // namespace nubo
