/*
 * Works on POSIX path text and hands it to std::filesystem and file streams, turning failures into
 * toolbox error codes, false or empty lists. A trailing slash marks a folder path: Folder adds it,
 * while GetName and GetParent drop it before they split at the last slash. WriteAll goes through a
 * VFileReplacer instead of opening the target itself.
 */
#include "toolbox/core/VFile.h"

#include "toolbox/core/VFileReplacer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace nubo {

namespace fs = std::filesystem;

VFilePath VFilePath::Folder(const VString& posixPath) {
  VString path = posixPath;
  // An empty path stays empty; a slash added to it would make it the root.
  if (!path.IsEmpty() && !path.EndsWith("/", true)) path.AppendUniChar(u'/');
  return VFilePath(path);
}

VString VFilePath::GetName() const {
  VString path = fPath;
  if (path.EndsWith("/", true)) path.Truncate(path.GetLength() - 1);
  VIndex slash = path.FindLastUniChar(u'/');
  return slash < 0 ? path : path.SubString(slash + 1);
}

VString VFilePath::GetExtension() const {
  VString name = GetFileName();
  VIndex dot = name.FindLastUniChar(u'.');
  // A leading dot starts no extension: ".profile" has none, "a.tar.gz" has "gz".
  return dot <= 0 ? VString() : name.SubString(dot + 1);
}

VFilePath VFilePath::GetParent() const {
  VString path = fPath;
  if (path.EndsWith("/", true)) path.Truncate(path.GetLength() - 1);
  VIndex slash = path.FindLastUniChar(u'/');
  // "/a/b/" gives "/a/"; "/" is cut to nothing and gives an empty path.
  return slash < 0 ? VFilePath() : VFilePath(path.SubString(0, slash + 1));
}

VFilePath VFilePath::ToSubFile(const VString& name) const { return VFilePath(Folder(fPath).fPath + name); }

VFilePath VFilePath::ToSubFolder(const VString& name) const { return Folder(Folder(fPath).fPath + name); }

bool VFolder::Exists() const {
  std::error_code ec;
  return fs::is_directory(fPath.GetNativePath(), ec);
}

VError VFolder::Create() const {
  std::error_code ec;
  fs::create_directories(fPath.GetNativePath(), ec);
  // Judged by ec, since create_directories also returns false, without an error, for a folder that
  // already exists.
  return ec ? kToolboxErrorWrite : VE_OK;
}

namespace {
std::vector<VFilePath> ListFolder(const VFilePath& folder, bool wantFolders) {
  std::vector<VFilePath> entries;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder.GetNativePath(), ec)) {
    bool isFolder = entry.is_directory(ec);
    if (isFolder != wantFolders) continue;
    VString name = VString::FromUTF8(entry.path().filename().string());
    entries.push_back(isFolder ? folder.ToSubFolder(name) : folder.ToSubFile(name));
  }
  // Directory iteration has no fixed order; sorting makes the list repeatable.
  std::sort(entries.begin(), entries.end(),
            [](const VFilePath& a, const VFilePath& b) { return a.GetPosixPath() < b.GetPosixPath(); });
  return entries;
}
}  // namespace

std::vector<VFilePath> VFolder::GetFiles() const { return ListFolder(fPath, false); }
std::vector<VFilePath> VFolder::GetSubFolders() const { return ListFolder(fPath, true); }

bool VFile::Exists() const {
  std::error_code ec;
  return fs::is_regular_file(fPath.GetNativePath(), ec);
}

VError VFile::Delete() const {
  std::error_code ec;
  // For a missing file remove returns false and leaves ec clear, so both are tested and that case
  // is an error too.
  return fs::remove(fPath.GetNativePath(), ec) && !ec ? VE_OK : kToolboxErrorWrite;
}

VError VFile::GetSize(VSize& size) const {
  std::error_code ec;
  auto bytes = fs::file_size(fPath.GetNativePath(), ec);
  if (ec) return kToolboxErrorFileNotFound;
  size = static_cast<VSize>(bytes);
  return VE_OK;
}

VError VFile::ReadAll(std::string& bytes, VSize maxBytes) const {
  std::ifstream in(fPath.GetNativePath(), std::ios::binary);
  if (!in) return kToolboxErrorFileNotFound;
  in.seekg(0, std::ios::end);
  auto size = static_cast<VSize>(in.tellg());
  if (size < 0) return kToolboxErrorRead;
  // Checked before the resize, so an oversized file allocates nothing and leaves bytes as it was.
  if (size > maxBytes) return kToolboxErrorLimit;
  in.seekg(0);
  bytes.resize(static_cast<size_t>(size));
  // A short read fails as well; by then bytes has already been resized.
  if (size > 0 && !in.read(bytes.data(), size)) return kToolboxErrorRead;
  return VE_OK;
}

VError VFile::WriteAll(std::string_view bytes) const {
  VFileReplacer replacer(fPath);
  VError error = replacer.Open();
  // Each step runs only if the one before succeeded, so a failed write is not committed and the
  // first error is returned.
  if (error == VE_OK) error = replacer.WriteAt(0, bytes.data(), static_cast<VSize>(bytes.size()));
  if (error == VE_OK) error = replacer.Commit();
  return error;
}

}  // namespace nubo
