#include "toolbox/document/VDocImagePictureDataManager.h"

#include <filesystem>

#include "toolbox/core/VErrorBase.h"
#include "toolbox/core/VURL.h"
#include "toolbox/graphics/VGraphicContext.h"

namespace nubo {
namespace {

constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string EncodeBase64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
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
  if (url.GetLength() > VDocImagePictureDataManager::kMaxDataURILength) return nullptr;
  VIndex comma = url.FindUniChar(u',');
  if (comma < 0) return nullptr;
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

// The canonical path of a file inside the folder, or empty when it lies elsewhere.
std::filesystem::path ResolveInside(const VFilePath& file, const VFilePath& folder) {
  std::error_code ec;
  std::filesystem::path root = std::filesystem::canonical(folder.GetNativePath(), ec);
  if (ec) return {};
  std::filesystem::path target = std::filesystem::canonical(file.GetNativePath(), ec);  // links followed
  if (ec) return {};
  auto [rootEnd, targetAt] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
  if (rootEnd != root.end() || targetAt == target.end()) return {};
  return target;
}

VRefPtr<VPictureData> ReadFileInside(const VString& url, const VFilePath& folder) {
  std::string bytes;
  if (VDocImagePictureDataManager::ReadLinkedFile(url, folder, kPictureMaxEncodedBytes, bytes) != VE_OK) return nullptr;
  return VPictureData::CreateFromBytes(std::move(bytes));
}

}  // namespace

VError VDocImagePictureDataManager::ReadLinkedFile(const VString& url, const VFilePath& folder, VSize maxBytes,
                                                   std::string& outBytes) {
  outBytes.clear();
  VString scheme = VURL(url, VURL::IsEncodedURL(url)).GetScheme();
  if (!scheme.IsEmpty() && !scheme.EqualToUSASCIICString("file", true))
    return kToolboxErrorFileNotFound;  // never the network
  VFilePath path = VURL(url, VURL::IsEncodedURL(url)).GetFilePath();
  if (path.IsEmpty()) return kToolboxErrorFileNotFound;
  if (!path.GetPosixPath().BeginsWith("/", true))
    path = VFilePath(VFilePath::Folder(folder.GetPosixPath()).GetPosixPath() + path.GetPosixPath());
  std::filesystem::path resolved = ResolveInside(path, VFilePath::Folder(folder.GetPosixPath()));
  if (resolved.empty()) return kToolboxErrorFileNotFound;
  VFile file{VFilePath(VString(resolved.string()))};
  return file.ReadAll(outBytes, maxBytes);
}

VDocImagePictureDataManager* VDocImagePictureDataManager::Get() {
  static VDocImagePictureDataManager* manager = new VDocImagePictureDataManager();  // lives as long as the process
  return manager;
}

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

VRefPtr<VPictureData> VDocImagePictureDataManager::Retain(const VString& url, const VFilePath* allowedFolder) {
  if (url.IsEmpty()) return nullptr;
  if (sLONG8 id = GetIDFromUrlID(url)) return RetainPictureDataFromID(id);
  bool isData = url.BeginsWith("data:", false);
  if (!isData && !allowedFolder) return nullptr;
  VString key = isData ? url : allowedFolder->GetPosixPath() + VString::FromUniChar(0) + url;
  {
    std::lock_guard lock(fMutex);
    if (auto found = fCache.find(key); found != fCache.end()) return found->second;
  }
  VRefPtr<VPictureData> data;
  {
    StErrorContextInstaller quiet(false);  // a picture that cannot be had is no error to report
    data = isData ? ReadDataURI(url) : ReadFileInside(url, *allowedFolder);
  }
  if (!data) return nullptr;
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

void VDocImagePictureDataManager::ShouldNotClearUnreferenced(const std::vector<VString>& urlIDs) {
  std::lock_guard lock(fMutex);
  for (const VString& url : urlIDs)
    if (sLONG8 id = GetIDFromUrlID(url)) fKept.insert(id);
}

void VDocImagePictureDataManager::WashLocked() {
  std::erase_if(fCache, [](const auto& entry) { return entry.second->GetRefCount() == 1; });
}

}  // namespace nubo
