/*
 * Checks that the component manager returns a retained component for a known pair of codes and
 * null for unknown ones, and that it chooses a language from the folders present and the LANGUAGE
 * variable. The language test makes its own folders and changes the environment of the whole
 * process.
 */
#include "toolbox/core/VComponentManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "toolbox/core/CZip.h"
#include "toolbox/core/VFile.h"

namespace nubo {
namespace {

TEST(VComponentManager, MakesTheToolboxZipComponent) {
  CComponent* zip = VComponentManager::RetainComponent(FourCC("CZip"), FourCC("BBBB"));
  ASSERT_NE(zip, nullptr);
  EXPECT_EQ(zip->GetComponentType(), FourCC("CZip"));
  // RetainComponent hands over a reference, which the caller has to give back.
  zip->Release();
  EXPECT_EQ(VComponentManager::RetainComponent(FourCC("CZip"), FourCC("XXXX")), nullptr);
  EXPECT_EQ(VComponentManager::RetainComponent(FourCC("none"), 0), nullptr);
}

TEST(VComponentManager, PicksTheFirstPreferredLanguageThatHasTexts) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / "tesk-languages";
  fs::remove_all(root);
  for (const char* language : {"en", "fr", "de-CH"}) fs::create_directories(root / language);
  VFolder folder(VFilePath::Folder(VString(root.string())));

  struct Case {
    const char* languageVariable;
    const char* chosen;
  } cases[] = {
      {"it:fr_CA.UTF-8:de", "fr"},  // fr-CA falls back to fr
      {"de_CH", "de-CH"},
      {"ja", "en"},
      {"", "en"},
  };
  for (const Case& c : cases) {
    setenv("LANGUAGE", c.languageVariable, 1);
    // With these fixed, the cases differ in LANGUAGE alone and the machine's own locale cannot
    // decide the result.
    setenv("LANG", "C", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(VComponentManager::GetLocalizationLanguage(&folder, true, 0).ToUTF8(), c.chosen) << c.languageVariable;
  }
  EXPECT_EQ(VComponentManager::GetLocalizationLanguage(nullptr, true, 0).ToUTF8(), "en");
  fs::remove_all(root);
}

}  // namespace
}  // namespace nubo
