// Legacy documents imported into document objects through the component, as a host does.
#include <vector>

#include "objects/ITeskIntf.h"
#include "objects/TeskErrors.h"
#include "tests/component/TeskLibrary.h"
#include "tests/legacy/LegacyWriter.h"
#include "toolbox/core/VAlert.h"
#include "toolbox/core/VErrorBase.h"
#include "toolbox/core/VMemoryBuffer.h"
#include "toolbox/core/json/VJSONObject.h"
#include "toolbox/document/VDocText.h"
#include "toolbox/layout/IDocText.h"

namespace nubo::testing {
namespace {

using legacytest::Document;
using legacytest::Order;

constexpr sLONG kZipLevel = 6;  // deflate level of the saved package

struct Alert {
  VString message, second;
};

// Runs against a component retained from the component manager. Each test starts with a document
// that reads "Before", so a replaced text and a kept one can be told apart, and alerts are
// collected in fAlerts instead of being shown.
class LegacyImportObjects : public ::testing::TestWithParam<Order> {
 protected:
  void SetUp() override {
    // Registered with the component manager as a host does, so that document objects find
    // the component's localization.
    ASSERT_TRUE(VComponentManager::RegisterComponentLibrary(TeskLibrary()));
    // Retained here and released in TearDown, before the library is unregistered.
    fTesk = static_cast<CTesk*>(VComponentManager::RetainComponent(kTeskComponentType, kComponentGroupExtended));
    ASSERT_NE(fTesk, nullptr);
    fWrapper = VRefPtr<VJSONObject>::Adopt(fTesk->CreateDocumentObjectFromHTML(VString("<p>Before</p>"), nullptr));
    fDocument = fTesk->GetTeskIntf(fWrapper.Get());
    ASSERT_NE(fDocument, nullptr);
    // The presenter captures this fixture, so it must be removed before the fixture is destroyed.
    VAlert::SetPresenter([this](const VString& message, const VString& second) {
      fAlerts.push_back({message, second});
    });
  }
  void TearDown() override {
    VAlert::SetPresenter(nullptr);
    // The error list is reached through static calls and is not part of the fixture, so errors
    // left by one test are cleared here.
    VErrorTaskContext::ClearErrors();
    // The document goes first, then the component that made it, and the library's registration
    // last. fDocument must not be used after this.
    fWrapper = nullptr;
    if (fTesk) fTesk->Release();
    VComponentManager::UnRegisterComponentLibrary(TeskLibrary());
  }
  bool Import(const std::string& bytes) {
    return fDocument->ImportLegacy(bytes.data(), static_cast<VSize>(bytes.size()), nullptr, false);
  }
  VString Text() {
    VString text;
    if (IDocText* access = fDocument->BeginDocumentAccess(true, false)) access->GetText(text, 0, -1);
    fDocument->EndDocumentAccess();
    return text;
  }
  // Returns a separate document made from the full range, which the caller can inspect after
  // access has ended. It is null when access is refused.
  VRefPtr<VDocText> Copy() {
    VRefPtr<VDocText> copy;
    if (IDocText* access = fDocument->BeginDocumentAccess(true, false)) copy = access->CreateDocument(0, -1);
    fDocument->EndDocumentAccess();
    return copy;
  }
  // The log that the newest error carries, or null without an error.
  const VErrorBase* LastError(VString& outLog) const {
    const auto& errors = VErrorTaskContext::GetErrors();
    if (errors.empty()) return nullptr;
    errors.back()->GetBag()->GetString(StPackedDictionaryKey("log"), outLog);
    // Borrowed from the error list: the pointer must not be used after ClearErrors.
    return errors.back().Get();
  }

  CTesk* fTesk = nullptr;
  VRefPtr<VJSONObject> fWrapper;
  // Borrowed from fWrapper, which keeps it alive.
  ITeskIntf* fDocument = nullptr;
  std::vector<Alert> fAlerts;
};

// Each test runs twice, once per byte order of the legacy data, with Big or Little in its name.
INSTANTIATE_TEST_SUITE_P(ByteOrders, LegacyImportObjects, ::testing::Values(Order::kBig, Order::kLittle),
                         [](const auto& info) { return info.param == Order::kBig ? "Big" : "Little"; });

TEST_P(LegacyImportObjects, ReplacesTheContentWithStylesHeaderAndWhiteBackground) {
  ASSERT_TRUE(Import(legacytest::Letter(GetParam())));
  // Paragraphs are separated by a carriage return. Nothing of "Before" is left, so the import
  // replaces the content and does not append to it.
  EXPECT_EQ(Text(), VString("Dear reader,\rour site\rBye"));
  EXPECT_TRUE(fAlerts.empty()) << "the host did not ask for the log";
  VRefPtr<VDocText> copy = Copy();
  ASSERT_TRUE(copy);
  const VDocText* document = copy.Get();
  EXPECT_EQ(document->GetBackgroundColor(), 0xFFFFFFFFu);
  EXPECT_EQ(document->GetTitle(), VString("Letter"));
  const VDocNode* header = document->GetHeader(1, kPAGE_SECTION_ALL);
  ASSERT_NE(header, nullptr);
  // The header must belong to the copy itself, not to the document it was copied from.
  EXPECT_EQ(header->GetDocumentNode(), document);
  // The style sheet's size reaches the body; the document is whole enough to be saved.
  EXPECT_DOUBLE_EQ(document->GetChild(0)->GetFontSize().GetNumber(kCSSUnitPoint), 12);
  VMemoryBuffer package;
  EXPECT_TRUE(fDocument->SavePackage(&package, kZipLevel, 0));
}

TEST_P(LegacyImportObjects, TheLogIsShownOnceWhenTheHostAsksForIt) {
  fTesk->SetOptionFlags(TESK_OPTION_SHOW_IMPORT_LOG);
  ASSERT_TRUE(Import(legacytest::Letter(GetParam())));
  ASSERT_EQ(fAlerts.size(), 1u);
  const std::u16string message = fAlerts[0].message.u16();
  EXPECT_TRUE(
      message.starts_with(u"The document was imported, but some of it could not be read.\n\n"
                          u"Errors & warnings (English only):\n"))
      << fAlerts[0].message.ToUTF8();
  EXPECT_NE(message.find(u"id = 9"), std::u16string::npos);
  // The placeholder in the localized message must have been replaced by the log.
  EXPECT_EQ(message.find(u"{log}"), std::u16string::npos);
  EXPECT_TRUE(fAlerts[0].second.IsEmpty());
  // A document that logs nothing shows nothing.
  ASSERT_TRUE(Import(Document(GetParam()).Build()));
  // Still the one alert from the first import.
  EXPECT_EQ(fAlerts.size(), 1u);
}

TEST_P(LegacyImportObjects, FailuresPushTheLogAndKeepTheDocument) {
  std::string damaged = legacytest::Letter(GetParam());
  // Keeps the first 30 bytes, so the data begins like a real document and breaks off.
  damaged.resize(30);
  fTesk->SetOptionFlags(TESK_OPTION_SHOW_IMPORT_LOG);
  // Three ways to fail: data cut short, 21 characters of plain text, and a null pointer with size
  // 0.
  struct Case {
    const char* name;
    const void* data;
    VSize size;
  } cases[] = {
      {"damaged", damaged.data(), static_cast<VSize>(damaged.size())},
      {"foreign", "not a document at all", 21},
      {"null", nullptr, 0},
  };
  for (const Case& c : cases) {
    // Without this, LastError could return the error of the previous case.
    VErrorTaskContext::ClearErrors();
    EXPECT_FALSE(fDocument->ImportLegacy(c.data, c.size, nullptr, false)) << c.name;
    // A marker no import writes: if it is still there afterwards, the error carried no log.
    VString log("unset");
    const VErrorBase* error = LastError(log);
    ASSERT_NE(error, nullptr) << c.name;
    EXPECT_EQ(error->GetError(), kErrorImportLegacy) << c.name;
    EXPECT_NE(log, VString("unset")) << c.name << ": the error carries a log, empty or not";
    // Checked after each case, since all three run on the same document.
    EXPECT_EQ(Text(), VString("Before")) << c.name;
  }
  // The option to show the log is on, yet a failed import raises no alert; its log travels with
  // the error.
  EXPECT_TRUE(fAlerts.empty());
}

}  // namespace
}  // namespace nubo::testing
