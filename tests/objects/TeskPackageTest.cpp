/*
 * Writes packages from parallel lists of names, texts, flags and pictures, reads them back into a
 * PackageContents and compares what came out with what went in. Further tests cover archives that
 * have to be refused, the entry names derived from titles and picture URLs, and a failed save that
 * has to leave the previous file readable. Each test builds its own data, and only the last one
 * touches the disk, under a fixed name in the temporary directory.
 */
#include "objects/TeskPackage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "toolbox/core/VFileStream.h"
#include "toolbox/graphics/VPictureData.h"

namespace nubo {
namespace {

// A 1x1 PNG, as a picture with one representation.
VPicture OnePixelPNG() {
  static const unsigned char kPNG[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
      0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF,
      0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  return VPicture::FromPtr(kPNG, sizeof kPNG);
}

TEST(TeskPackage, RoundTripsTheBodyAndPicturesByteForByte) {
  VPicture png = OnePixelPNG();
  ASSERT_EQ(png.GetCountPictData(), 1);
  VPicture twoViews = png;
  // Indices start at 1, so this appends the picture's only representation again; the count of 2
  // checked after reading proves that both came through the archive.
  twoViews.AppendPictData(png.RetainNthPictData(1));
  // The two escaped bytes are é in UTF-8, so a reader that decoded the body as single-byte text
  // would fail the comparison of html.
  std::vector<VString> textNames{"Letter.html"}, texts{VString::FromUTF8("<p>H\xC3\xA9llo</p>")};
  std::vector<bool> compressed{true};
  std::vector<VString> pictureNames{"pictures/one.png", "pictures/two views.npic"};
  std::vector<VPicture*> pictures{&png, &twoViews};
  VMemoryBuffer memory;
  ASSERT_EQ(WriteZipToMemory(&memory, {&textNames, &texts, &compressed, &pictureNames, &pictures}, 6), VE_OK);

  PackageContents read;
  ASSERT_EQ(ReadPackageFromMemory(memory.GetDataPtr(), memory.GetDataSize(), read), VE_OK);
  EXPECT_EQ(read.html, texts[0]);
  ASSERT_EQ(read.pictureNames.size(), 2u);
  EXPECT_EQ(read.pictureNames[0], VString("pictures/one.png"));
  EXPECT_EQ(read.pictureNames[1], VString("pictures/two%20views.npic"));  // as the HTML refers to it
  EXPECT_EQ(read.pictures[0]->RetainNthPictData(1)->GetBytes(), png.RetainNthPictData(1)->GetBytes());
  EXPECT_EQ(read.pictures[1]->GetCountPictData(), 2);
  DeletePictures(read.pictures);
}

TEST(TeskPackage, RefusesArchivesWithoutABody) {
  std::vector<VString> textNames{"notes.txt"}, texts{"x"}, none;
  std::vector<bool> compressed{false};
  // The archives here are well formed, so the refusal comes from finding no body in them. The last
  // one does hold an .html entry, but a file name that begins with a dot does not count as a body.
  struct Case {
    const char* what;
    std::vector<VString> names;
    VError expected;
  } cases[] = {
      {"empty", {}, kToolboxErrorBadData},
      {"only a picture", {"a/b.png"}, kToolboxErrorBadData},
      {"hidden body", {"dir/.secret.html"}, kToolboxErrorBadData},
  };
  for (const Case& c : cases) {
    // Contents and flags take their size from the names because the writer pairs them by index;
    // for the empty case all three lists are empty and writing still has to succeed.
    std::vector<VString> names = c.names, contents(c.names.size(), VString("x"));
    std::vector<bool> flags(c.names.size(), false);
    VMemoryBuffer memory;
    ASSERT_EQ(WriteZipToMemory(&memory, {&names, &contents, &flags, nullptr, nullptr}, 6), VE_OK) << c.what;
    PackageContents read;
    EXPECT_EQ(ReadPackageFromMemory(memory.GetDataPtr(), memory.GetDataSize(), read), c.expected) << c.what;
    DeletePictures(read.pictures);
  }
  PackageContents read;
  EXPECT_EQ(ReadPackageFromMemory("not a zip", 9, read), kToolboxErrorBadFormat);
}

TEST(TeskPackage, EntryNamesNeverLeaveTheArchive) {
  // Only what could act as a path is replaced: the slash in "../x" becomes an underscore while its
  // dots stay, but a title that is nothing except ".." collapses to "_". The colon goes after a
  // single leading letter, as in "C:notes", and stays in "Re: x".
  struct Case {
    const char* title;
    const char* entry;
  } titles[] = {{"Letter", "Letter.html"},   {"a/.b", "a_.b.html"},  {"../x", ".._x.html"},
                {"", "Untitled.html"},       {"..", "_.html"},       {"tab\there", "tab_here.html"},
                {"C:notes", "C_notes.html"}, {"Re: x", "Re: x.html"}};
  for (const Case& c : titles) EXPECT_EQ(BodyEntryNameFromTitle(c.title, "Untitled").ToUTF8(), c.entry) << c.title;
  // A title of 500 characters is cut to 120 before the 5 characters of ".html" are added, so the
  // limit applies to the title part alone.
  EXPECT_EQ(BodyEntryNameFromTitle(VString(std::u16string(500, u'x')), "").GetLength(), 120 + 5);

  VString name;
  EXPECT_TRUE(PictureEntryNameFromURL("pictures/p1.png", name));
  EXPECT_EQ(name, VString("pictures/p1.png"));
  EXPECT_TRUE(PictureEntryNameFromURL("/abs/p.png", name));
  EXPECT_EQ(name, VString("abs/p.png"));
  EXPECT_FALSE(PictureEntryNameFromURL("../outside.png", name));
  // The first ".." only undoes "a"; the second one climbs above the root, which is what gets the
  // URL refused.
  EXPECT_FALSE(PictureEntryNameFromURL("a/../../b.png", name));
  EXPECT_FALSE(PictureEntryNameFromURL("http://example.org/p.png", name));
}

TEST(TeskPackage, AFailedSaveLeavesTheOldFile) {
  namespace fs = std::filesystem;
  fs::path path = fs::temp_directory_path() / "tesk-package-test.tesk";
  fs::remove(path);
  std::vector<VString> textNames{"a.html"}, texts{"<p>old</p>"};
  std::vector<bool> compressed{true};
  VFile file(VFilePath(VString(path.string())));
  ASSERT_EQ(WriteZipToFile(&file, {&textNames, &texts, &compressed, nullptr, nullptr}, 6), VE_OK);
  EXPECT_EQ(std::system(("unzip -tq " + path.string() + " > /dev/null").c_str()), 0);
  auto before = fs::file_size(path);
  // A second save fails on its picture entry's name: nothing of it reaches the file.
  VPicture png = OnePixelPNG();
  std::vector<VString> badNames{"/"};
  std::vector<VPicture*> pictures{&png};
  // The text entry is valid and longer than the old one, so a save that let it through before the
  // picture failed would show up in the size or in the body read back.
  std::vector<VString> newTexts{"<p>new, longer body</p>"};
  EXPECT_NE(WriteZipToFile(&file, {&textNames, &newTexts, &compressed, &badNames, &pictures}, 6), VE_OK);
  EXPECT_EQ(fs::file_size(path), before);
  PackageContents read;
  ASSERT_EQ(ReadPackageFromFile(&file, read), VE_OK);
  EXPECT_EQ(read.html, VString("<p>old</p>"));
  fs::remove(path);
}

}  // namespace
}  // namespace nubo
