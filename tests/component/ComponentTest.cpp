/*
 * Exercises a created component as a host would: its description block, reference count, options,
 * localized texts, errors and questions to the user. The fixture registers the library before each
 * test, and each test creates its own component and releases it at the end. Questions to the user
 * travel as an expression to a delegate installed for the whole process, so the test that installs
 * one has to remove it again.
 */
#include <cstring>
#include <vector>

#include "tests/component/TeskLibrary.h"
#include "toolbox/core/VErrorBase.h"
#include "toolbox/core/VMemory.h"
#include "toolbox/document/ISpanTextRefDelegate.h"
#include "toolbox/document/VDocText.h"

namespace nubo::testing {
namespace {

class Component : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests may rely on a registered
  // library.
  void SetUp() override {
    // Registered with the host library recorded, as the real host does.
    ASSERT_EQ(Entry().main(kRegs, TeskLibrary()), VE_OK);
  }
};

// Reads four bytes at a byte offset. Copying them avoids any demand on the block's alignment or
// type.
uLONG WordAt(const void* block, size_t offset) {
  uLONG value;
  std::memcpy(&value, static_cast<const uint8_t*>(block) + offset, sizeof value);
  return value;
}

TEST_F(Component, DescribesItselfInAFullyDefinedBlock) {
  struct Case {
    OsType type;
    uLONG flags;
  } cases[] = {{FourCC("tes1"), 0}, {FourCC("tes0"), 0x10000}};
  for (const Case& c : cases) {
    CComponent* component = Entry().createComponent(c.type, kComponentGroupExtended);
    ASSERT_NE(component, nullptr);
    void* block = component->CreateComponentInfo();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(WordAt(block, 0), 0x10000u);
    EXPECT_EQ(WordAt(block, 4), 52u);
    EXPECT_EQ(WordAt(block, 8), c.type);
    EXPECT_EQ(WordAt(block, 12), FourCC(" ov "));
    EXPECT_EQ(WordAt(block, 16), FourCC("EEEE"));
    EXPECT_EQ(WordAt(block, 20), c.flags);
    // The remaining seven words, at offsets 24 to 48, must be zero, so a block with bytes left
    // unset would fail here.
    for (size_t offset = 24; offset < 52; offset += 4) EXPECT_EQ(WordAt(block, offset), 0u) << offset;
    // The block belongs to the caller and is returned to the toolbox's own allocator; it does not
    // depend on the component's reference.
    VMemory::DisposePtr(block);
    component->Release();
  }
}

TEST_F(Component, CountsReferencesAndKeepsItsOptions) {
  CTesk* tesk = Create(kTeskComponentType);
  ASSERT_NE(tesk, nullptr);
  EXPECT_EQ(tesk->GetRefCount(), 1);
  EXPECT_EQ(tesk->Retain(), 2);
  EXPECT_EQ(tesk->Release(), 1);
  // The bit 0x40000 is combined with a named option to show that the flags are kept as given,
  // without masking.
  tesk->SetOptionFlags(TESK_OPTION_DETERMINISTIC_OUTPUT | 0x40000);
  EXPECT_EQ(tesk->GetOptionFlags(), TESK_OPTION_DETERMINISTIC_OUTPUT | 0x40000);
  EXPECT_EQ(tesk->Release(), 0);
}

TEST_F(Component, LocalizesFromItsResourcesFromAnyDirectory) {
  // With the root as working directory, resources looked up by a relative path would not be found.
  // The directory stays changed for tests that run later in the process.
  ASSERT_EQ(chdir("/"), 0);
  CTesk* tesk = Create(kTeskComponentType);
  ASSERT_NE(tesk, nullptr);
  VString title("Tesk_NewDocumentTitle");
  tesk->LocalizeString(title);
  EXPECT_NE(title, VString("Tesk_NewDocumentTitle"));
  EXPECT_FALSE(title.IsEmpty());
  // New documents take the localized title.
  EXPECT_EQ(MakeRef<VDocText>()->GetTitle(), title);
  // A key without an entry is left as it is, so the caller sees the key rather than an empty text.
  VString unknown("Tesk_NoSuchKey");
  tesk->LocalizeString(unknown);
  EXPECT_EQ(unknown, VString("Tesk_NoSuchKey"));
  tesk->Release();
}

TEST_F(Component, RaisesErrorsWithLocalizedTexts) {
  CTesk* tesk = Create(kTeskComponentType);
  ASSERT_NE(tesk, nullptr);
  const VError notApplicable = MakeError(FourCC("tes1"), 205);
  VString key("v"), value("fontSize");
  {
    // Collects the errors raised in this block without showing them. The checks stand inside the
    // block because the context lives only until its end.
    StErrorContextInstaller context(/*keepingErrors*/ false, /*silent*/ true);
    // The key and value go into the error's bag, from where the localized message takes them: "v"
    // is looked up below and "fontSize" must appear in the text.
    tesk->RaiseError(notApplicable, &key, &value);
    tesk->RaiseError(MakeError(FourCC("tes1"), 204), &key, nullptr);  // bare code
    tesk->RaiseError(VE_OK, nullptr, nullptr);                        // nothing
    auto errors = context.GetContext()->GetErrors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0]->GetError(), notApplicable);
    VString name;
    EXPECT_TRUE(errors[0]->GetBag()->GetString(StPackedDictionaryKey("v"), name));
    EXPECT_EQ(name, VString("fontSize"));
    VString text = errors[0]->GetLocalizedMessage();
    EXPECT_GE(text.Find("fontSize"), 0) << text.ToUTF8();
    EXPECT_EQ(errors[1]->GetError(), MakeError(FourCC("tes1"), 204));
  }
  tesk->Release();
}

// A host delegate that records the expression it is asked to evaluate.
class RecordingDelegate : public ISpanTextRefDelegate {
 public:
  // The test sets the answer before a request and reads the recorded expression after it.
  VString asked, answer;
  void NormalizeExpression(VString&, void*, bool, bool) override {}
  bool EvaluateExpression(VSpanTextRef*, const VString& expression, VString& outResult, const VString&, void*,
                          VCacheOstrelVariables*, VObject**) override {
    asked = expression;
    outResult = answer;
    // Reports success even for an empty answer, so a false result from RequestFromUser in that
    // case is the component's own decision.
    return true;
  }
  bool FollowLink(bool, const VString&, void*, VCacheOstrelVariables*) override { return false; }
  bool TokenizedCodeToText(const void*, VSize, VString&) override { return false; }
  bool GetWordField(VString&, void*) override { return false; }
  bool ConvertLegacyText(const char*, VSize, VString&) override { return false; }
};

TEST_F(Component, AsksTheUserThroughAnEscapedHostExpression) {
  CTesk* tesk = Create(kTeskComponentType);
  ASSERT_NE(tesk, nullptr);
  RecordingDelegate delegate;
  // Only the address matters: the request needs a host context that is not null, and the delegate
  // never looks at it.
  int context = 0;

  VString answer("kept");
  EXPECT_FALSE(tesk->RequestFromUser("Name?", answer, &context));  // no delegate installed
  SetSpanTextRefDelegate(&delegate);
  EXPECT_FALSE(tesk->RequestFromUser("Name?", answer, nullptr));  // no host context
  EXPECT_EQ(answer, VString("kept"));

  struct Case {
    const char* prompt;
    const char* defaultValue;
    const char* expression;
  } cases[] = {
      {"Your \"name\"", "Jo", R"(Request("Your \"name\"";"Jo"))"},
      {"Plain", "", R"(Request("Plain"))"},
      // A backslash cannot close the text early and turn the rest into host code.
      {R"(C:\)", R"(\";Run("x")//)", R"(Request("C:\\";"\\\";Run(\"x\")//"))"},
  };
  for (const Case& c : cases) {
    delegate.answer = "Ann";
    // The same variable carries the default in and the answer out.
    VString value(c.defaultValue);
    EXPECT_TRUE(tesk->RequestFromUser(c.prompt, value, &context));
    EXPECT_EQ(delegate.asked.ToUTF8(), c.expression);
    EXPECT_EQ(value, VString("Ann"));
  }
  delegate.answer = "";
  VString value("x");
  // An empty answer counts as no answer, yet it replaces the value. In the two refusals at the
  // start, where nothing was asked, the value was kept.
  EXPECT_FALSE(tesk->RequestFromUser("Empty answer", value, &context));
  EXPECT_TRUE(value.IsEmpty());
  // The delegate is a local object, so it must be uninstalled before the test returns; otherwise
  // the process would keep a pointer to a destroyed object.
  SetSpanTextRefDelegate(nullptr);
  tesk->Release();
}

}  // namespace
}  // namespace nubo::testing
