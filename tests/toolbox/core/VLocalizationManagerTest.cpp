/*
 * Checks how the localization manager finds texts for a language. The tests write small XLIFF
 * files into language folders below a temporary resources folder, load that folder and then ask
 * for keys or error codes. A language falls back subtag by subtag and finally to English, and a
 * text comes from the first language in that chain that has it. Damaged files are recorded as load
 * problems and do not stop the others from loading. Lookups may run while another load is going
 * on.
 */
#include "toolbox/core/VLocalizationManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "toolbox/core/VXliffReader.h"

namespace nubo {
namespace {

// Key and text go into the markup unescaped, so callers must pass strings that are valid XML as
// they stand.
std::string Unit(const std::string& key, const std::string& text) {
  return "<trans-unit id='" + key + "'><source>" + text + "</source></trans-unit>";
}

std::string Xliff(const std::string& units) {
  return "<xliff version='1.2' xmlns='urn:oasis:names:tc:xliff:document:1.2'><file original='t' "
         "source-language='en' datatype='plaintext'><body>" +
         units + "</body></file></xliff>";
}

// A resources folder of its own for each test, removed afterwards.
class LocalizationFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name keeps the folders of different tests apart. Removing the folder first clears
    // what an interrupted run may have left.
    fRoot = std::filesystem::path(::testing::TempDir()) / ("nubo-l10n-" + std::string(test->name()));
    std::filesystem::remove_all(fRoot);
    std::filesystem::create_directories(fRoot);
  }
  void TearDown() override { std::filesystem::remove_all(fRoot); }

  // Writes resources/<language>/<name>.
  void Write(const std::string& language, const std::string& name, const std::string& bytes) {
    VFolder folder(VFilePath::Folder(VString::FromUTF8((fRoot / language).string())));
    // The language folder has to exist before the file is written; a second file for the same
    // language finds it already there, which must also give VE_OK.
    ASSERT_EQ(folder.Create(), VE_OK);
    ASSERT_EQ(VFile(folder.GetPath().ToSubFile(VString::FromUTF8(name))).WriteAll(bytes), VE_OK);
  }

  VFolder Resources() const { return VFolder(VFilePath::Folder(VString::FromUTF8(fRoot.string()))); }

  static std::string Text(const VLocalizationManager& manager, const char* key) {
    // A failed lookup leaves the string alone, so this marker comes back for a key without a text.
    VString text("<missing>");
    manager.LocalizeStringWithKey(key, text);
    return text.ToUTF8();
  }

  std::filesystem::path fRoot;
};

TEST(VLocalizationManagerLanguages, FallsBackSubtagBySubtagToEnglish) {
  struct Case {
    const char* tag;
    // The expected languages, most specific first.
    std::vector<const char*> chain;
  };
  const Case cases[] = {
      {"fr-CA", {"fr-CA", "fr", "en"}},
      {"zh-Hant-TW", {"zh-Hant-TW", "zh-Hant", "zh", "en"}},
      {"fr_CA.UTF-8", {"fr-CA", "fr", "en"}},
      {"de_DE@euro", {"de-DE", "de", "en"}},
      {"en-GB", {"en-GB", "en"}},
      {"EN", {"EN"}},
      {"", {"en"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    std::vector<VString> expected(c.chain.begin(), c.chain.end());
    // An underscore becomes a hyphen, and an encoding or modifier is cut off: "de_DE@euro" gives
    // de-DE, then de, then en. English is not added twice, and "EN" counts as English whatever its
    // case while keeping its spelling.
    EXPECT_EQ(VLocalizationManager::GetFallbackLanguages(c.tag), expected);
  }
}

TEST_F(LocalizationFolder, TakesEachTextFromTheMostSpecificLanguageThatHasIt) {
  Write("en", "a.xlf", Xliff(Unit("Title", "Untitled") + Unit("Header", "Header") + Unit("Footer", "Footer")));
  Write("fr", "a.xlf", Xliff(Unit("Title", "Sans titre") + Unit("Header", "En-tête")));
  // The folder is written unlike the tag fr-CA on purpose: neither case nor the kind of separator
  // may matter.
  Write("FR_ca", "a.xlf", Xliff(Unit("Title", "Sans-titre")));
  Write("de", "a.xlf", Xliff(Unit("Title", "Ohne Titel")));

  auto manager = MakeRef<VLocalizationManager>("fr-CA");
  VFolder resources = Resources();
  ASSERT_EQ(manager->LoadDefaultLocalizationFoldersForComponentOrPlugin(&resources), VE_OK);
  // Title is in all three languages and comes from fr-CA, Header from fr, and Footer from en. The
  // German file is never consulted.
  EXPECT_EQ(Text(*manager, "Title"), "Sans-titre");
  EXPECT_EQ(Text(*manager, "Header"), "En-tête");
  EXPECT_EQ(Text(*manager, "Footer"), "Footer");
  EXPECT_EQ(manager->GetLanguage(), VString("fr-CA"));
  EXPECT_EQ(manager->GetLocalizer(), static_cast<ILocalizer*>(manager.Get()));

  auto portuguese = MakeRef<VLocalizationManager>("pt-BR");
  // Neither pt-BR nor pt has a folder. Finding English is enough for success.
  ASSERT_EQ(portuguese->LoadDefaultLocalizationFoldersForComponentOrPlugin(&resources), VE_OK);
  EXPECT_EQ(Text(*portuguese, "Title"), "Untitled");
}

TEST_F(LocalizationFolder, LoadsEveryLocalizationFileOfTheFolderAndNothingElse) {
  Write("en", "a.xlf", Xliff(Unit("One", "1") + Unit("Shared", "from a")));
  // The extension is matched whatever its case, while c.xml is passed over although its content is
  // valid.
  Write("en", "b.XLF", Xliff(Unit("Two", "2") + Unit("Shared", "from b")));
  Write("en", "c.xml", Xliff(Unit("Three", "3")));
  Write("en", "notes.txt", "not a localization file");

  VLocalizationManager manager("en");
  VFolder resources = Resources();
  ASSERT_EQ(manager.LoadDefaultLocalizationFoldersForComponentOrPlugin(&resources), VE_OK);
  EXPECT_EQ(Text(manager, "One"), "1");
  EXPECT_EQ(Text(manager, "Two"), "2");
  EXPECT_EQ(Text(manager, "Shared"), "from a");  // files are read in name order; the first text stays
  EXPECT_EQ(Text(manager, "Three"), "<missing>");
  EXPECT_TRUE(manager.GetLoadProblems().empty());
}

TEST_F(LocalizationFolder, ADamagedFileAddsNothingAndSpoilsNoOther) {
  Write("en", "a-good.xlf", Xliff(Unit("Good", "kept")));
  // The unit Early is complete and stands before the damage, yet it must not be kept: a file
  // counts as a whole or not at all.
  Write("en", "b-damaged.xlf", Xliff(Unit("Early", "lost") + "<trans-unit id='x'><source>unclosed"));
  // One byte above the limit, so the file is refused for its size and not for its content.
  Write("en", "c-large.xlf", std::string(static_cast<size_t>(kXliffMaxFileBytes) + 1, ' '));
  Write("en", "d-good.xlf", Xliff(Unit("Later", "kept too")));

  VLocalizationManager manager("en");
  VFolder resources = Resources();
  // The load goes through all the files and returns the error of the first problem; the limit
  // error of the later file appears in the list.
  EXPECT_EQ(manager.LoadDefaultLocalizationFoldersForComponentOrPlugin(&resources), kToolboxErrorBadFormat);
  EXPECT_EQ(Text(manager, "Good"), "kept");
  EXPECT_EQ(Text(manager, "Later"), "kept too");
  EXPECT_EQ(Text(manager, "Early"), "<missing>");

  auto problems = manager.GetLoadProblems();
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].file.GetFileName(), VString("b-damaged.xlf"));
  EXPECT_EQ(problems[0].error, kToolboxErrorBadFormat);
  EXPECT_EQ(problems[0].line, 1);
  EXPECT_FALSE(problems[0].message.IsEmpty());
  EXPECT_EQ(problems[1].file.GetFileName(), VString("c-large.xlf"));
  EXPECT_EQ(problems[1].error, kToolboxErrorLimit);
}

TEST_F(LocalizationFolder, ReportsAMissingLanguageFolder) {
  Write("fr", "a.xlf", Xliff(Unit("Title", "Sans titre")));
  VLocalizationManager manager("de");
  VFolder resources = Resources();
  // For de the chain is de, then en, and neither folder exists. The French folder is no
  // substitute.
  EXPECT_EQ(manager.LoadDefaultLocalizationFoldersForComponentOrPlugin(&resources), kToolboxErrorFileNotFound);
  EXPECT_EQ(Text(manager, "Title"), "<missing>");
  ASSERT_EQ(manager.GetLoadProblems().size(), 1u);
  // With no language folder to name, the problem names the resources folder itself.
  EXPECT_EQ(manager.GetLoadProblems()[0].file, resources.GetPath());

  EXPECT_EQ(manager.LoadDefaultLocalizationFoldersForComponentOrPlugin(nullptr), kToolboxErrorFileNotFound);
}

TEST_F(LocalizationFolder, LocalizesErrorsAndLeavesUnknownKeysAlone) {
  // The group's resname gives the signature of the errors, and the id of a unit in it gives the
  // error number.
  Write("en", "a.xlf",
        Xliff(Unit("Title", "Untitled") + "<group restype='x-nubo-errors' resname='tes1'>" +
              Unit("205", "The attribute “{v}” does not apply here.") + "</group>"));
  VLocalizationManager manager("en");
  VFolder resources = Resources();
  ASSERT_EQ(manager.LoadDefaultLocalizationFoldersForComponentOrPlugin(&resources), VE_OK);

  VString message;
  EXPECT_TRUE(manager.LocalizeErrorMessage(MakeError(FourCC("tes1"), 205), message));
  EXPECT_EQ(message.ToUTF8(), "The attribute “{v}” does not apply here.");
  message = "unchanged";
  // Signature and number must both match: the first call has the wrong signature, the second the
  // wrong number, and both leave the message as it was.
  EXPECT_FALSE(manager.LocalizeErrorMessage(MakeError(FourCC("nubo"), 205), message));
  EXPECT_FALSE(manager.LocalizeErrorMessage(MakeError(FourCC("tes1"), 204), message));
  EXPECT_EQ(message, VString("unchanged"));

  // The component passes one string as both key and result.
  VString text("Title");
  // Key and result are the same object here, so the lookup must be finished with the key before it
  // writes the result.
  EXPECT_TRUE(manager.LocalizeStringWithKey(text, text));
  EXPECT_EQ(text, VString("Untitled"));
  text = "TE_Unknown";
  EXPECT_FALSE(manager.LocalizeStringWithKey(text, text));
  EXPECT_EQ(text, VString("TE_Unknown"));
  // An error number is no string key.
  EXPECT_FALSE(manager.LocalizeStringWithKey("205", text));
}

// Title is loaded before the readers start, so it must be found at any moment of the later loads.
// A load that emptied the texts before filling them again would show up as a wrong answer.
TEST_F(LocalizationFolder, AnswersReadersWhileAnotherFolderLoads) {
  Write("en", "a.xlf", Xliff(Unit("Title", "Untitled")));
  VLocalizationManager manager("en");
  VFolder resources = Resources();
  ASSERT_EQ(manager.LoadDefaultLocalizationFoldersForComponentOrPlugin(&resources), VE_OK);

  constexpr int kReaders = 4;
  std::vector<std::thread> readers;
  readers.reserve(kReaders);
  // The readers count failures here, and the test checks the sum once, after all of them have been
  // joined.
  std::atomic<int> wrong{0};
  for (int t = 0; t < kReaders; ++t) {
    readers.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        VString text;
        if (!manager.LocalizeStringWithKey("Title", text) || text != VString("Untitled")) ++wrong;
      }
    });
  }
  // Loads the same folder again and again while the readers are at work.
  for (int i = 0; i < 20; ++i) manager.LoadDefaultLocalizationFoldersForComponentOrPlugin(&resources);
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace nubo
