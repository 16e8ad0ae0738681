/*
 * A link is judged twice: by its path as written and by the path it reaches once symbolic links
 * are resolved. Only the second judgement permits reading; the first chooses which refusal the
 * caller gets. The allowed roots are built anew for each request from the document's folder and
 * the host's list, which is process-wide and guarded by a mutex.
 */
#include "toolbox/core/VLinkedFile.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>

#include "toolbox/core/VErrorBase.h"
#include "toolbox/core/VURL.h"

namespace nubo {

namespace {

namespace fs = std::filesystem;

// The lock and the list are function-local statics, created on first use, so they also work when
// called during another unit's static initialization.
std::mutex& FoldersLock() {
  static std::mutex lock;
  return lock;
}

std::vector<VFilePath>& HostFolders() {
  static std::vector<VFilePath> folders;
  return folders;
}

// An absolute path with its dots taken out and no trailing separator; links are left as they are.
fs::path LexicalPath(const std::string& native) {
  std::error_code ec;
  fs::path path = fs::absolute(fs::path(native), ec).lexically_normal();
  if (ec) path = fs::path(native).lexically_normal();
  // "/a/b/" ends in an empty component, which LiesInside would compare with "c" of "/a/b/c" and
  // find different. Dropping it gives "/a/b"; the root path stays as it is.
  if (!path.has_filename() && path.has_parent_path() && path != path.root_path()) path = path.parent_path();
  return path;
}

// True when `path` lies strictly inside `root`: the root's every component comes first.
bool LiesInside(const fs::path& path, const fs::path& root) {
  // Comparing whole components keeps "/docs/ab/x" out of the root "/docs/a", which a comparison of
  // characters would let in. The root itself does not count as inside, since nothing of the path
  // is left over.
  auto [rootAt, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return rootAt == root.end() && pathAt != path.end();
}

// An allowed folder, as it is written and where it points.
struct Root {
  fs::path lexical;
  std::optional<fs::path> canonical;  // absent when the folder does not exist
};

std::vector<Root> AllowedRoots(const VFilePath& documentFolder) {
  std::vector<VFilePath> folders = GetLinkedFileFolders();
  if (!documentFolder.IsEmpty()) folders.insert(folders.begin(), documentFolder);
  std::vector<Root> roots;
  roots.reserve(folders.size());
  for (const VFilePath& folder : folders) {
    if (folder.IsEmpty()) continue;
    Root root{LexicalPath(folder.GetNativePath()), std::nullopt};
    std::error_code ec;
    fs::path canonical = fs::canonical(root.lexical, ec);
    // A folder that cannot be resolved keeps only its lexical path. It can make a file inside it
    // count as missing, but can never permit a read.
    if (!ec) root.canonical = canonical;
    roots.push_back(std::move(root));
  }
  return roots;
}

}  // namespace

eLinkedFile ReadLinkedFile(const VString& url, const VFilePath& documentFolder, VSize maxBytes, std::string& outBytes,
                           VString* outPath) {
  outBytes.clear();
  if (outPath) outPath->Clear();
  const VURL parsed(url, VURL::IsEncodedURL(url));
  const VString scheme = parsed.GetScheme();
  if (!scheme.IsEmpty() && !scheme.EqualToUSASCIICString("file", true)) return eLinkedFile::kNotLocal;
  VFilePath path = parsed.GetFilePath();
  if (path.IsEmpty()) return eLinkedFile::kMissing;
  if (!path.GetPosixPath().BeginsWith("/", true)) {
    if (documentFolder.IsEmpty()) return eLinkedFile::kNoFolder;
    // For a document in "/docs", "pics/a.png" becomes "/docs/pics/a.png". Dots are taken out
    // afterwards, so "../a.png" becomes "/a.png" and is judged as such.
    path = VFilePath(VFilePath::Folder(documentFolder.GetPosixPath()).GetPosixPath() + path.GetPosixPath());
  }
  const fs::path lexical = LexicalPath(path.GetNativePath());
  if (outPath) *outPath = VString::FromUTF8(lexical.string());
  const std::vector<Root> roots = AllowedRoots(documentFolder);
  // The resolved root counts too, because a folder given through a link may be named by its real
  // path in the URL.
  const bool namedInside = std::any_of(roots.begin(), roots.end(), [&](const Root& root) {
    return LiesInside(lexical, root.lexical) || (root.canonical && LiesInside(lexical, *root.canonical));
  });

  std::error_code ec;
  const fs::file_status status = fs::status(lexical, ec);  // where links point
  // For a path named outside the roots, a missing file gives the same kOutside as an existing one
  // that leads nowhere inside.
  if (ec || !fs::exists(status)) return namedInside ? eLinkedFile::kMissing : eLinkedFile::kOutside;
  const fs::path target = fs::canonical(lexical, ec);
  if (ec) return namedInside ? eLinkedFile::kUnreadable : eLinkedFile::kOutside;
  const bool pointsInside = std::any_of(roots.begin(), roots.end(), [&](const Root& root) {
    // Both sides are free of links here, so the comparison concerns real locations. A root without
    // a canonical path is passed over.
    return root.canonical && LiesInside(target, *root.canonical);
  });
  if (!pointsInside) return namedInside ? eLinkedFile::kLinkOutside : eLinkedFile::kOutside;
  // The status was taken through links, so a link to a regular file passes and one to a folder
  // does not.
  if (!fs::is_regular_file(status)) return eLinkedFile::kNotAFile;

  // The file is read where the link led, so that no link swapped in meanwhile is followed.
  const VFile file{VFilePath(VString::FromUTF8(target.string()))};
  StErrorContextInstaller quiet(false);
  switch (file.ReadAll(outBytes, maxBytes)) {
    case VE_OK:
      return eLinkedFile::kRead;
    case kToolboxErrorLimit:
      // A failed read must not hand over partial content: callers are promised empty bytes for
      // every outcome but kRead.
      outBytes.clear();
      return eLinkedFile::kTooLarge;
    default:
      outBytes.clear();
      return eLinkedFile::kUnreadable;
  }
}

VString DescribeLinkedFile(eLinkedFile outcome) {
  switch (outcome) {
    case eLinkedFile::kRead:
      return VString("was read");
    case eLinkedFile::kNotLocal:
      return VString("is not a local file, and nothing is fetched from the network");
    case eLinkedFile::kNoFolder:
      return VString("is relative, and the document has no folder");
    case eLinkedFile::kOutside:
      return VString("lies outside the folders that files may be read from");
    case eLinkedFile::kLinkOutside:
      return VString("is a symbolic link to a file outside the folders that files may be read from");
    case eLinkedFile::kMissing:
      return VString("does not exist");
    case eLinkedFile::kNotAFile:
      return VString("is not a file");
    case eLinkedFile::kTooLarge:
      return VString("is too large");
    case eLinkedFile::kUnreadable:
      return VString("cannot be read");
  }
  return VString();
}

void SetLinkedFileFolders(const std::vector<VFilePath>& folders) {
  std::lock_guard lock(FoldersLock());
  HostFolders() = folders;
}

std::vector<VFilePath> GetLinkedFileFolders() {
  std::lock_guard lock(FoldersLock());
  // The copy is made before the lock is released, so callers work on a list that a later
  // SetLinkedFileFolders cannot change under them.
  return HostFolders();
}

}  // namespace nubo
