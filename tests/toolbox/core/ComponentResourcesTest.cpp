// The component's own localization files, as they ship in resources/.
#include <gtest/gtest.h>

#include "toolbox/core/VLocalizationManager.h"

namespace nubo {
namespace {

constexpr OsType kComponentSignature = FourCC("tes1");

// The parameter an error's message must show, when the error carries one.
enum class Parameter { kNone, kValue, kLog };

struct KeyCase {
  const char* key;
  Parameter parameter;
};

// Every key that the component localizes.
constexpr KeyCase kComponentKeys[] = {
    {"Tesk_NewDocumentTitle", Parameter::kNone},
    {"Tesk_LogErrors", Parameter::kLog},
    // Display texts of the page layout.
    {"TE_PageBreak", Parameter::kNone},
    {"TE_ColumnBreak", Parameter::kNone},
    {"TE_SectionBreak", Parameter::kNone},
    {"TE_Section", Parameter::kNone},
    {"TE_Header", Parameter::kNone},
    {"TE_Footer", Parameter::kNone},
    {"TE_FirstPage", Parameter::kNone},
    {"TE_LeftPage", Parameter::kNone},
    {"TE_RightPage", Parameter::kNone},
    // The ruler's tab-stop menu.
    {"TE_TokenLeft", Parameter::kNone},
    {"TE_TokenRight", Parameter::kNone},
    {"TE_TokenCenter", Parameter::kNone},
    {"TE_TokenBar", Parameter::kNone},
    {"TE_TokenDecimal", Parameter::kNone},
    {"TE_TokenRemoveTab", Parameter::kNone},
    {"TE_LeadingChar", Parameter::kNone},
    {"TE_TokenNone", Parameter::kNone},
    {"TE_Other", Parameter::kNone},
    {"TE_MsgInputLeadingChar", Parameter::kNone},
};

struct ErrorCase {
  VError error;
  Parameter parameter;
};

// Every error that the component raises or passes on to its host.
constexpr ErrorCase kComponentErrors[] = {
    {MakeError(kComponentSignature, 103), Parameter::kLog},    // legacy import
    {MakeError(kComponentSignature, 105), Parameter::kNone},   // export or save
    {MakeError(kComponentSignature, 106), Parameter::kNone},   // import or load
    {MakeError(kComponentSignature, 117), Parameter::kNone},   // link URL refused
    {MakeError(kComponentSignature, 202), Parameter::kValue},  // colour array size
    {MakeError(kComponentSignature, 203), Parameter::kValue},  // value type
    {MakeError(kComponentSignature, 204), Parameter::kValue},  // value
    {MakeError(kComponentSignature, 205), Parameter::kValue},  // attribute not applicable
    {MakeError(kComponentSignature, 207), Parameter::kValue},  // style sheet not found
    {MakeError(kComponentSignature, 208), Parameter::kValue},  // style sheet name
    {MakeError(kComponentSignature, 209), Parameter::kValue},  // unit mismatch
    {MakeError(kComponentSignature, 210), Parameter::kValue},  // unit must be points
    {MakeError(kComponentSignature, 211), Parameter::kValue},  // percentage not allowed
    {kToolboxErrorMemory, Parameter::kNone},
    {kToolboxErrorFileNotFound, Parameter::kNone},
    {kToolboxErrorRead, Parameter::kNone},
    {kToolboxErrorBadFormat, Parameter::kNone},
    {kToolboxErrorUnsupportedVersion, Parameter::kNone},
    {kToolboxErrorBadData, Parameter::kNone},
    {kToolboxErrorWrite, Parameter::kNone},
    {kToolboxErrorLimit, Parameter::kNone},
    {kToolboxErrorTurnNotGiven, Parameter::kNone},
    {kToolboxErrorMemoryWriter, Parameter::kNone},
    {kToolboxErrorNoComponent, Parameter::kNone},
    {kToolboxErrorLibraryMessage, Parameter::kNone},
};

void ExpectParameter(const VString& text, Parameter parameter) {
  bool hasValue = text.Find("{v}", 0, true) >= 0;
  bool hasLog = text.Find("{log}", 0, true) >= 0;
  EXPECT_EQ(hasValue, parameter == Parameter::kValue) << text.ToUTF8();
  EXPECT_EQ(hasLog, parameter == Parameter::kLog) << text.ToUTF8();
}

class ComponentResources : public ::testing::Test {
 protected:
  void SetUp() override {
    VFolder resources(VFilePath::Folder(TESK_SOURCE_DIR "/resources"));
    ASSERT_EQ(fEnglish.LoadDefaultLocalizationFoldersForComponentOrPlugin(&resources), VE_OK);
    ASSERT_TRUE(fEnglish.GetLoadProblems().empty());
  }
  VLocalizationManager fEnglish{"en"};
};

TEST_F(ComponentResources, HoldEveryKeyOfTheComponent) {
  for (const KeyCase& c : kComponentKeys) {
    SCOPED_TRACE(c.key);
    VString text;
    ASSERT_TRUE(fEnglish.LocalizeStringWithKey(c.key, text));
    EXPECT_FALSE(text.IsEmpty());
    ExpectParameter(text, c.parameter);
  }
}

TEST_F(ComponentResources, HoldEveryErrorOfTheComponent) {
  for (const ErrorCase& c : kComponentErrors) {
    SCOPED_TRACE(VString::FromHexLong(c.error, 16).ToUTF8());
    VString message;
    ASSERT_TRUE(fEnglish.LocalizeErrorMessage(c.error, message));
    EXPECT_FALSE(message.IsEmpty());
    ExpectParameter(message, c.parameter);
  }
}

TEST(ComponentResourcesFallback, ServeAnyLanguageInEnglish) {
  VLocalizationManager manager("fr-CA");
  VFolder resources(VFilePath::Folder(TESK_SOURCE_DIR "/resources"));
  ASSERT_EQ(manager.LoadDefaultLocalizationFoldersForComponentOrPlugin(&resources), VE_OK);
  VString title;
  EXPECT_TRUE(manager.LocalizeStringWithKey("Tesk_NewDocumentTitle", title));
  EXPECT_EQ(title, VString("Untitled"));
}

}  // namespace
}  // namespace nubo
