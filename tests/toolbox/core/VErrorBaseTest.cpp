/*
 * Exercises the stack of errors that belongs to the calling thread, and the text that an error
 * makes of itself. Errors are pushed with _ThrowError or _PushRetainedError and land in the
 * innermost context; when that context ends, it passes them to the one below or drops them.
 * Messages come from a localizer registered for the error's signature, then from the process
 * localizer, and at last from a plain text built of code and parameters. Localizers are shared by
 * the whole process, so the message tests unregister them again.
 */
#include "toolbox/core/VErrorBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "toolbox/core/VProcess.h"

namespace nubo {
namespace {

// The plain fallback text spells this signature out, as in "Error tes1 204".
constexpr OsType kTestSignature = FourCC("tes1");
constexpr VError kErrorExport = MakeError(kTestSignature, 105);
constexpr VError kErrorAttributeValue = MakeError(kTestSignature, 204);

// A localizer that knows the texts it was given.
class TestLocalizer : public ILocalizer {
 public:
  explicit TestLocalizer(std::map<VError, VString> texts) : fTexts(std::move(texts)) {}
  bool LocalizeStringWithKey(const VString&, VString&) const override { return false; }
  bool LocalizeErrorMessage(VError error, VString& outMessage) const override {
    auto found = fTexts.find(error);
    // False tells the caller to try the next source of text; outMessage stays as it was.
    if (found == fTexts.end()) return false;
    outMessage = found->second;
    return true;
  }
  VString GetLanguage() const override { return "en"; }

 private:
  std::map<VError, VString> fTexts;
};

// Each test starts and ends with an empty stack on the calling task.
class ErrorStack : public ::testing::Test {
 protected:
  void SetUp() override { VErrorTaskContext::ClearErrors(); }
  void TearDown() override { VErrorTaskContext::ClearErrors(); }
};

// An error that tells when it is destroyed.
class TrackedError : public VErrorBase {
 public:
  // The flag is written by the destructor, so it must outlive the error.
  TrackedError(VError error, bool* destroyed) : VErrorBase(error), fDestroyed(destroyed) {}
  ~TrackedError() override { *fDestroyed = true; }

 private:
  bool* fDestroyed;
};

// Reduces errors to their codes, so that one comparison checks the content and order of a whole
// stack.
std::vector<VError> Codes(const std::vector<VRefPtr<VErrorBase>>& errors) {
  std::vector<VError> codes;
  for (const auto& error : errors) codes.push_back(error->GetError());
  return codes;
}

TEST_F(ErrorStack, GivesBackPushedErrorsOldestFirstWithTheirParameters) {
  EXPECT_EQ(_ThrowError(kErrorExport, "a", "b"), kErrorExport);
  auto* error = new VErrorBase(kErrorAttributeValue);
  error->GetBag()->SetString(StPackedDictionaryKey(VString("v")), "fontSize");
  // The stack takes over the reference made by new, so the test does not release the error. The
  // pointer stays usable below as long as the stack or the errors vector holds the object.
  EXPECT_EQ(_PushRetainedError(error, 0), kErrorAttributeValue);
  _ThrowError(kToolboxErrorWrite);

  auto errors = VErrorTaskContext::GetErrors();
  ASSERT_EQ(Codes(errors), (std::vector<VError>{kErrorExport, kErrorAttributeValue, kToolboxErrorWrite}));
  EXPECT_EQ(errors[0]->GetParameter(0), VString("a"));
  EXPECT_EQ(errors[0]->GetParameter(1), VString("b"));
  EXPECT_EQ(errors[0]->GetParameter(2), VString());
  EXPECT_EQ(errors[0]->GetParameter(3), VString()) << "outside the range";
  EXPECT_EQ(errors[1].Get(), error) << "the pushed object itself, not a copy";
  VString value;
  ASSERT_TRUE(errors[1]->GetBag()->GetString("v", value));
  EXPECT_EQ(value, VString("fontSize"));
  EXPECT_EQ(VErrorTaskContext::GetLastError(), kToolboxErrorWrite);

  VErrorTaskContext::ClearErrors();
  EXPECT_TRUE(VErrorTaskContext::GetErrors().empty());
  EXPECT_EQ(VErrorTaskContext::GetLastError(), VE_OK);
  // A null error is accepted: nothing is pushed and the result is VE_OK.
  EXPECT_EQ(_PushRetainedError(nullptr, 0), VE_OK);
  EXPECT_TRUE(VErrorTaskContext::GetErrors().empty());
}

TEST_F(ErrorStack, TakesOverTheReferenceOfAPushedError) {
  bool destroyed = false;
  auto* error = new TrackedError(kErrorExport, &destroyed);
  _PushRetainedError(error, 0);
  // The count has to be read before ClearErrors, which drops the last reference and destroys the
  // error.
  EXPECT_EQ(error->GetRefCount(), 1) << "the stack holds the caller's reference, and no other";
  VErrorTaskContext::ClearErrors();
  EXPECT_TRUE(destroyed);
}

TEST_F(ErrorStack, BelongsToTheCallingThread) {
  _ThrowError(kErrorExport);
  std::vector<VError> seenByOther;
  std::thread other([&] {
    _ThrowError(kErrorAttributeValue);
    seenByOther = Codes(VErrorTaskContext::GetErrors());
  });
  // Joining first makes seenByOther readable here without a lock.
  other.join();
  EXPECT_EQ(seenByOther, std::vector<VError>{kErrorAttributeValue});
  EXPECT_EQ(Codes(VErrorTaskContext::GetErrors()), std::vector<VError>{kErrorExport});
}

TEST_F(ErrorStack, ContextsCollectAndPassOnOrDropTheirErrors) {
  _ThrowError(kErrorExport);
  {
    // True makes the context pass its errors to the one below when it ends; false, as in dropping
    // further down, discards them.
    StErrorContextInstaller keeping(true);
    EXPECT_EQ(VErrorTaskContext::GetNestingDepth(), 1);
    EXPECT_TRUE(VErrorTaskContext::GetErrors().empty()) << "a new context starts empty";
    _ThrowError(MakeError(kTestSignature, 1));
    {
      StErrorContextInstaller dropping(false);
      _ThrowError(MakeError(kTestSignature, 2));
      ASSERT_NE(dropping.GetContext()->GetFirst(), nullptr);
      EXPECT_EQ(dropping.GetContext()->GetFirst()->GetError(), MakeError(kTestSignature, 2));
      EXPECT_EQ(keeping.GetContext()->GetErrorCount(), 1) << "the outer context does not see inner errors yet";
    }
    {
      StErrorContextInstaller inner(true);
      _ThrowError(MakeError(kTestSignature, 3));
    }
    // Error 2 went away with the dropping context. Error 3 was handed over when inner ended, so it
    // follows error 1.
    EXPECT_EQ(Codes(keeping.GetContext()->GetErrors()),
              (std::vector<VError>{MakeError(kTestSignature, 1), MakeError(kTestSignature, 3)}));
    EXPECT_EQ(keeping.GetLastError(), MakeError(kTestSignature, 3));
  }
  EXPECT_EQ(VErrorTaskContext::GetNestingDepth(), 0);
  // The kept errors are appended after the one that was there before the context began.
  EXPECT_EQ(Codes(VErrorTaskContext::GetErrors()),
            (std::vector<VError>{kErrorExport, MakeError(kTestSignature, 1), MakeError(kTestSignature, 3)}));
}

TEST_F(ErrorStack, ASilentContextSilencesEverythingInsideIt) {
  EXPECT_FALSE(VErrorTaskContext::IsSilent());
  {
    // The first argument drops the errors at the end, the second makes the context silent.
    StErrorContextInstaller silent(false, true);
    EXPECT_TRUE(VErrorTaskContext::IsSilent());
    {
      StErrorContextInstaller inner(true, false);
      EXPECT_TRUE(VErrorTaskContext::IsSilent()) << "an enclosing silent context counts";
      _ThrowError(kErrorExport);
    }
    // The one error was thrown in inner, which passed it down when it ended. The silent context
    // then drops it, so the stack is empty at the end.
    EXPECT_EQ(silent.GetContext()->GetErrorCount(), 1) << "silent contexts still collect";
  }
  EXPECT_FALSE(VErrorTaskContext::IsSilent());
  EXPECT_TRUE(VErrorTaskContext::GetErrors().empty());
}

// The installers are held by pointers so that outer can end before inner, which plain scopes do
// not allow. Ending outer hands error 1 to the base context. Inner, still current, collects 2 and
// 3 and hands them down in its turn, which gives 1, 2, 3.
TEST_F(ErrorStack, AContextEndedOutOfOrderHandsItsErrorsToTheOneBelow) {
  auto outer = std::make_unique<StErrorContextInstaller>(true);
  _ThrowError(MakeError(kTestSignature, 1));
  auto inner = std::make_unique<StErrorContextInstaller>(true);
  _ThrowError(MakeError(kTestSignature, 2));
  outer.reset();
  EXPECT_EQ(VErrorTaskContext::GetCurrentContext(), inner->GetContext()) << "the inner context stays current";
  _ThrowError(MakeError(kTestSignature, 3));
  inner.reset();
  EXPECT_EQ(VErrorTaskContext::GetNestingDepth(), 0);
  EXPECT_EQ(
      Codes(VErrorTaskContext::GetErrors()),
      (std::vector<VError>{MakeError(kTestSignature, 1), MakeError(kTestSignature, 2), MakeError(kTestSignature, 3)}));
}

class ErrorMessages : public ErrorStack {
 protected:
  // Runs also after a test that stopped at a failed assertion, so that no registration reaches
  // into the next test, where the localizer it names no longer exists.
  void TearDown() override {
    VErrorBase::UnregisterLocalizer(kTestSignature);
    VProcess::Get().SetLocalizer(nullptr);
    ErrorStack::TearDown();
  }
};

// Names in braces are looked up in the error's bag, and the numbers 1 to 3 among its positional
// parameters. The error has two of these, "one" and "two", so {3} is replaced by nothing and
// "{1}-{2}-{3}" becomes "one-two-". In "{{v}}" the inner pair is replaced and the outer braces
// stay.
TEST_F(ErrorMessages, PutParametersInTheLocalizedText) {
  constexpr VError kFormat = MakeError(kTestSignature, 900);
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"Bad value for {v}.", "Bad value for fontSize."},
      {"{1}-{2}-{3}", "one-two-"},
      {"{v}{v}", "fontSizefontSize"},
      {"{absent} {} { v } {v", "{absent} {} { v } {v"},  // kept as written
      {"{4} {0}", "{4} {0}"},                            // only 1 to 3 are parameters
      {"{{v}}", "{fontSize}"},
      {"nested {loop}", "nested {v}"},  // substituted values are not read again
      {"", ""},
  };
  for (const Case& c : cases) {
    TestLocalizer localizer({{kFormat, VString(c.text)}});
    VErrorBase::RegisterLocalizer(kTestSignature, &localizer);
    VErrorBase error(kFormat, "one", "two");
    error.GetBag()->SetString("v", "fontSize");
    // This value looks like a parameter itself; a second pass over the result would turn it into
    // fontSize.
    error.GetBag()->SetString("loop", "{v}");
    EXPECT_EQ(error.GetLocalizedMessage().ToUTF8(), c.message) << c.text;
    // The localizer is a local of this round, so it must be unregistered before it is destroyed.
    VErrorBase::UnregisterLocalizer(kTestSignature);
  }
}

TEST_F(ErrorMessages, FallBackToTheProcessLocalizerAndThenToAPlainText) {
  TestLocalizer component({{kErrorAttributeValue, VString("Invalid value: {v}")}});
  TestLocalizer process({{kToolboxErrorWrite, VString("Cannot write.")}});

  VErrorBase attribute(kErrorAttributeValue);
  attribute.GetBag()->SetString("v", "fontSize");
  // No localizer is set yet, so the text is built from the signature, the number and the named
  // parameter.
  EXPECT_EQ(attribute.GetLocalizedMessage().ToUTF8(), "Error tes1 204 (v: fontSize)");

  VErrorBase::RegisterLocalizer(kTestSignature, &component);
  VProcess::Get().SetLocalizer(&process);
  EXPECT_EQ(attribute.GetLocalizedMessage().ToUTF8(), "Invalid value: fontSize");
  // The component's localizer has no text for this code; the process localizer does.
  EXPECT_EQ(VErrorBase(kToolboxErrorWrite).GetLocalizedMessage().ToUTF8(), "Cannot write.");
  // Neither localizer knows code 105. The empty second parameter is left out of the list, which
  // therefore reads "a, c".
  EXPECT_EQ(VErrorBase(kErrorExport, "a", "", "c").GetLocalizedMessage().ToUTF8(), "Error tes1 105 (a, c)")
      << "a code the component's localizer does not know";
  // A signature of 1 does not consist of four printable characters and is shown in hexadecimal.
  EXPECT_EQ(VErrorBase(MakeError(1, 7)).GetLocalizedMessage().ToUTF8(), "Error 0x00000001 7");

  VErrorBase::UnregisterLocalizer(kTestSignature);
  // The process localizer is still set but has no text for 204, so the plain form returns.
  EXPECT_EQ(attribute.GetLocalizedMessage().ToUTF8(), "Error tes1 204 (v: fontSize)");
}

// Unregistering waits for the localizer's running calls, and none begins after it.
class CheckedLocalizer : public TestLocalizer {
 public:
  CheckedLocalizer() : TestLocalizer({{kErrorExport, VString("Export failed.")}}) {}
  bool LocalizeErrorMessage(VError error, VString& outMessage) const override {
    // Counts a call that starts after the flag was set, which the test does once
    // UnregisterLocalizer has returned.
    if (fRetired.load()) fCallsAfterRetirement.fetch_add(1);
    return TestLocalizer::LocalizeErrorMessage(error, outMessage);
  }
  std::atomic<bool> fRetired{false};
  // Mutable because the counting happens in a const method; atomic because several readers may
  // call at once.
  mutable std::atomic<int> fCallsAfterRetirement{0};
};

// Four threads ask for the message without pause while this thread registers and unregisters the
// localizer 200 times.
TEST_F(ErrorMessages, NeverCallALocalizerAfterItIsUnregistered) {
  constexpr int kReaders = 4;
  constexpr int kRounds = 200;
  CheckedLocalizer localizer;
  std::atomic<bool> stop{false};
  std::vector<std::thread> readers;
  for (int i = 0; i < kReaders; ++i) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        VString message = VErrorBase(kErrorExport).GetLocalizedMessage();
        // A reader may arrive while the localizer is registered or while it is not, so either text
        // is right.
        EXPECT_TRUE(message == VString("Export failed.") || message == VString("Error tes1 105")) << message.ToUTF8();
      }
    });
  }
  for (int round = 0; round < kRounds; ++round) {
    // The order of these steps carries the test. The flag is cleared before registering, so that
    // calls allowed in this round are not counted, and set again only after unregistering has
    // returned, when no call may begin.
    localizer.fRetired = false;
    VErrorBase::RegisterLocalizer(kTestSignature, &localizer);
    // The two yields give the readers a chance to run in both states.
    std::this_thread::yield();
    VErrorBase::UnregisterLocalizer(kTestSignature);
    localizer.fRetired = true;
    std::this_thread::yield();
  }
  // Without this the readers would never leave their loops and the joins would not return.
  stop = true;
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(localizer.fCallsAfterRetirement.load(), 0);
}

}  // namespace
}  // namespace nubo
