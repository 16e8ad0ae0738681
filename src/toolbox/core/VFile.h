// Paths, folders and files of the local file system.
#pragma once

#include <string>
#include <vector>

#include "toolbox/core/VObject.h"
#include "toolbox/core/VString.h"

namespace nubo {

// A path of the local file system. A folder's path ends in '/'; a file's does not.
class VFilePath {
 public:
  VFilePath() = default;
  explicit VFilePath(const VString& posixPath) : fPath(posixPath) {}
  static VFilePath Folder(const VString& posixPath);

  const VString& GetPosixPath() const { return fPath; }
  std::string GetNativePath() const { return fPath.ToUTF8(); }
  bool IsEmpty() const { return fPath.IsEmpty(); }
  bool IsFolder() const { return fPath.EndsWith("/", true); }
  bool IsFile() const { return !IsEmpty() && !IsFolder(); }

  // The last component, without a trailing '/'.
  VString GetName() const;
  // The last component of a file's path, extension included; empty for a folder.
  VString GetFileName() const { return IsFile() ? GetName() : VString(); }
  // The extension without its dot, or empty.
  VString GetExtension() const;
  VFilePath GetParent() const;
  // A file or folder path inside this folder.
  VFilePath ToSubFile(const VString& name) const;
  VFilePath ToSubFolder(const VString& name) const;

  bool operator==(const VFilePath& other) const = default;

 private:
  VString fPath;
};

class VFolder : public IRefCountable {
 public:
  explicit VFolder(const VFilePath& path) : fPath(VFilePath::Folder(path.GetPosixPath())) {}
  const VFilePath& GetPath() const { return fPath; }
  bool Exists() const;
  VError Create() const;
  // The files directly inside, sorted by name.
  std::vector<VFilePath> GetFiles() const;
  std::vector<VFilePath> GetSubFolders() const;

 private:
  VFilePath fPath;
};

class VFile : public IRefCountable {
 public:
  explicit VFile(const VFilePath& path) : fPath(path) {}
  const VFilePath& GetPath() const { return fPath; }
  VString GetName() const { return fPath.GetFileName(); }
  bool Exists() const;
  VError Delete() const;
  VError GetSize(VSize& size) const;
  // The whole file, checked against maxBytes before it is read.
  VError ReadAll(std::string& bytes, VSize maxBytes = kMaxReadAll) const;
  // Writes beside the target, then renames over it: the old file survives any failure.
  VError WriteAll(std::string_view bytes) const;

  static constexpr VSize kMaxReadAll = VSize(1) << 31;

 private:
  VFilePath fPath;
};

}  // namespace nubo
