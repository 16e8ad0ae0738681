/*
 * Checks how one shared picture manager resolves an image reference, which may be an internal
 * picture ID, a data URI or a file path. The manager returned by Get is used by all the tests, so
 * pictures registered in one may still be there in the next. An empty result from Retain means
 * that the reference was refused or led to no picture.
 */
#include "toolbox/document/VDocImagePictureDataManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../core/TempFolder.h"
#include "../graphics/PictureTestSupport.h"

namespace nubo {
namespace {

using testing::MakeEncodedPicture;

VRefPtr<VPictureData> MakePNG() { return VPictureData::CreateFromBytes(MakeEncodedPicture("image/png")); }

TEST(VDocImagePictureDataManager, URLIDsNameRegisteredPictures) {
  auto* manager = VDocImagePictureDataManager::Get();
  VRefPtr<VPictureData> data = MakePNG();
  VString url = manager->CreateUrlIDFromPictureData(data);
  EXPECT_TRUE(VDocImagePictureDataManager::IsUrlID(url));
  // Registering the same picture object again gives the same URL instead of a second entry.
  EXPECT_EQ(manager->CreateUrlIDFromPictureData(data), url);
  EXPECT_EQ(manager->RetainPictureDataFromID(VDocImagePictureDataManager::GetIDFromUrlID(url)), data);
  EXPECT_EQ(manager->Retain(url), data);
  // The prefix has to stand at the very start and be followed by digits only.
  for (const char* text : {"", "nubopict:", "nubopict:x1", "nubopict:-3", "http://x/nubopict:1", "image.png"})
    EXPECT_FALSE(VDocImagePictureDataManager::IsUrlID(text)) << text;
  EXPECT_TRUE(manager->CreateUrlIDFromPictureData(nullptr).IsEmpty());

  VString kept = manager->CreateUrlIDFromPictureData(MakePNG());
  // The list has to be handed over before Clear, which then spares the URLs in it.
  manager->ShouldNotClearUnreferenced({kept});
  manager->Clear();
  // The test still holds this picture, yet its URL no longer resolves.
  EXPECT_FALSE(manager->Retain(url));
  EXPECT_TRUE(manager->Retain(kept));
}

TEST(VDocImagePictureDataManager, DataURIsBothWays) {
  auto* manager = VDocImagePictureDataManager::Get();
  VRefPtr<VPictureData> data = MakePNG();
  VString uri = VDocImagePictureDataManager::EncodeToDataURI(*data);
  EXPECT_TRUE(uri.BeginsWith("data:image/png;base64,"));
  VRefPtr<VPictureData> back = manager->Retain(uri);
  ASSERT_TRUE(back);
  // The bytes come back unchanged, so the picture is not encoded anew on the way.
  EXPECT_EQ(back->GetBytes(), data->GetBytes());

  // This form has no base64 marker; its data is percent-encoded text.
  VRefPtr<VPictureData> svg =
      manager->Retain("data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' width='3' height='5'/%3E");
  ASSERT_TRUE(svg);
  EXPECT_EQ(svg->GetHeight(), 5);

  VRefPtr<VPictureData> transparent = manager->Retain(VDocImagePictureDataManager::GetTransparentImageDataUri());
  ASSERT_TRUE(transparent);
  EXPECT_EQ(transparent->GetWidth(), 1);
  // The rows are undecodable data, a missing comma and well-formed data that is no picture.
  for (const char* bad : {"data:image/png;base64,!!!!", "data:image/png;base64", "data:,hello"})
    EXPECT_FALSE(manager->Retain(bad)) << bad;
}

TEST(VDocImagePictureDataManager, FilesOnlyInsideTheNamedFolder) {
  testing::TempFolder root;
  std::filesystem::create_directory(root.File("doc"));
  std::string png = MakeEncodedPicture("image/png");
  testing::WriteFile(root.File("doc/in.png"), png);
  testing::WriteFile(root.File("out.png"), png);
  // The link lies inside the folder but its target does not, so the refusal below shows that the
  // resolved location decides.
  std::filesystem::create_symlink(root.File("out.png"), root.File("doc/link.png"));
  VFilePath folder = VFilePath::Folder(VString(root.File("doc")));

  auto* manager = VDocImagePictureDataManager::Get();
  EXPECT_TRUE(manager->Retain("in.png", &folder));
  EXPECT_TRUE(manager->Retain(VString("file://" + root.File("doc/in.png")), &folder));
  EXPECT_FALSE(manager->Retain("in.png"));  // no folder named: no file is read
  // The remote URLs end in in.png, which does exist in the folder, so they must be refused for
  // their form and not for a missing file.
  for (const std::string& url :
       {std::string("../out.png"), root.File("out.png"), "file://" + root.File("out.png"), std::string("link.png"),
        std::string("missing.png"), std::string("http://example.com/in.png"), std::string("https://example.com/in.png"),
        std::string("//example.com/in.png")})
    EXPECT_FALSE(manager->Retain(VString(url), &folder)) << url;
}

}  // namespace
}  // namespace nubo
