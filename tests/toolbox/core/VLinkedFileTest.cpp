// Linked files: read only inside the document's folder or the host's, a symbolic link counting
// where it points, and each refusal with its reason.
#include "toolbox/core/VLinkedFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TempFolder.h"

namespace nubo {
namespace {

// The host's folders for one test, and none afterwards.
struct StHostFolders {
  explicit StHostFolders(const std::vector<VFilePath>& folders) { SetLinkedFileFolders(folders); }
  ~StHostFolders() { SetLinkedFileFolders({}); }
  // A copy would clear the host's folders when destroyed, while the first object still counts on
  // them.
  StHostFolders(const StHostFolders&) = delete;
  StHostFolders& operator=(const StHostFolders&) = delete;
};

// Adds the closing slash that marks a folder, since the paths of TempFolder come without one.
VFilePath FolderOf(const std::string& path) { return VFilePath::Folder(VString::FromUTF8(path + "/")); }

TEST(LinkedFile, IsReadOnlyInsideTheAllowedFoldersWhereverLinksPoint) {
  testing::TempFolder root;
  namespace fs = std::filesystem;
  for (const char* folder : {"doc", "doc/sub", "res", "elsewhere"}) fs::create_directories(root.File(folder));
  testing::WriteFile(root.File("doc/here.txt"), "here");
  testing::WriteFile(root.File("doc/sub/deep.txt"), "deep");
  testing::WriteFile(root.File("res/shared.txt"), "shared");
  testing::WriteFile(root.File("elsewhere/secret.txt"), "secret");
  fs::create_symlink(root.File("elsewhere/secret.txt"), root.File("doc/to-secret.txt"));
  fs::create_symlink(root.File("res/shared.txt"), root.File("doc/to-shared.txt"));
  // A link to a folder: here the link stands in the middle of the referenced path, not at its end.
  fs::create_symlink(root.File("elsewhere"), root.File("doc/to-elsewhere"));
  // The target is never created, so the reference is reported as missing and not as a link that
  // leads outside.
  fs::create_symlink(root.File("doc/gone.txt"), root.File("doc/dangling.txt"));
  // A link from outside into the document's folder counts where it points.
  fs::create_symlink(root.File("doc/here.txt"), root.File("elsewhere/to-here.txt"));
  const VFilePath doc = FolderOf(root.File("doc"));
  const std::string absoluteShared = root.File("res/shared.txt");

  // kOutside means that the path leads out of the allowed folders, kLinkOutside that it looks
  // allowed until a link is followed. So "../elsewhere/secret.txt" gives the first and
  // "to-secret.txt" the second, while "../elsewhere/to-here.txt" is read because its target lies
  // in doc. "../elsewhere/missing.txt" gives kOutside and not kMissing, so the answer does not
  // tell whether a file exists out there.
  struct Case {
    std::string url;
    // Whether the res folder is among the host's folders for this case.
    bool withResources;
    eLinkedFile outcome;
    const char* bytes;
  } cases[] = {
      {"here.txt", false, eLinkedFile::kRead, "here"},
      {"sub/deep.txt", false, eLinkedFile::kRead, "deep"},
      {"sub/../here.txt?v=2#top", false, eLinkedFile::kRead, "here"},
      {"../res/shared.txt", false, eLinkedFile::kOutside, ""},
      {"../res/shared.txt", true, eLinkedFile::kRead, "shared"},
      {"file://" + absoluteShared, true, eLinkedFile::kRead, "shared"},
      {absoluteShared, false, eLinkedFile::kOutside, ""},
      {"../elsewhere/secret.txt", true, eLinkedFile::kOutside, ""},
      {"to-secret.txt", true, eLinkedFile::kLinkOutside, ""},
      {"to-elsewhere/secret.txt", true, eLinkedFile::kLinkOutside, ""},
      {"to-shared.txt", false, eLinkedFile::kLinkOutside, ""},
      {"to-shared.txt", true, eLinkedFile::kRead, "shared"},
      {"../elsewhere/to-here.txt", false, eLinkedFile::kRead, "here"},
      {"missing.txt", false, eLinkedFile::kMissing, ""},
      {"dangling.txt", false, eLinkedFile::kMissing, ""},
      {"../elsewhere/missing.txt", false, eLinkedFile::kOutside, ""},
      {"sub", false, eLinkedFile::kNotAFile, ""},
      {"http://example.org/here.txt", true, eLinkedFile::kNotLocal, ""},
      {"", false, eLinkedFile::kMissing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url + (c.withResources ? " with resources" : ""));
    StHostFolders folders(c.withResources ? std::vector<VFilePath>{FolderOf(root.File("res"))}
                                          : std::vector<VFilePath>{});
    // Starts with content so that the comparison below shows that a refusal empties the string.
    std::string bytes = "left over";
    VString path;
    EXPECT_EQ(ReadLinkedFile(VString::FromUTF8(c.url), doc, 1 << 20, bytes, &path), c.outcome);
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_FALSE(DescribeLinkedFile(c.outcome).IsEmpty());
  }
}

TEST(LinkedFile, RelativeReferencesNeedTheDocumentsFolderAndLargeFilesAreRefused) {
  testing::TempFolder root;
  testing::WriteFile(root.File("big.txt"), std::string(100, 'x'));
  std::string bytes;
  // The limit of 1000 would admit the file; it is the empty document path that leaves a relative
  // reference with nothing to start from.
  EXPECT_EQ(ReadLinkedFile(VString("big.txt"), VFilePath(), 1000, bytes), eLinkedFile::kNoFolder);
  // The limit is inclusive: the file of 100 bytes is refused at 99 and read at 100.
  EXPECT_EQ(ReadLinkedFile(VString("big.txt"), FolderOf(root.Path()), 99, bytes), eLinkedFile::kTooLarge);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(ReadLinkedFile(VString("big.txt"), FolderOf(root.Path()), 100, bytes), eLinkedFile::kRead);
  // An absolute path in a host's folder is read for a document that has none of its own.
  StHostFolders folders({FolderOf(root.Path())});
  // No document folder is needed here, because the path is absolute and the host's folder allows
  // it.
  EXPECT_EQ(ReadLinkedFile(VString::FromUTF8(root.File("big.txt")), VFilePath(), 1000, bytes), eLinkedFile::kRead);
}

}  // namespace
}  // namespace nubo
