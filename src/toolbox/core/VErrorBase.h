// Errors and the per-task error stack.
//
// An operation that fails pushes an error on the error stack of the task that runs it and
// returns its own failure value; the host reads the stack afterwards and shows the errors'
// localized messages. The stack is a stack of error contexts: the task's base context, and one
// more for each StErrorContextInstaller in scope. Errors go to the innermost context.
//
// Message texts. The text for an error comes from the localizer registered for its signature,
// else from the process's localizer (VProcess), else it is a plain text naming the signature,
// the number and the parameters. In a localized text:
//   {1} {2} {3}   the error's plain text parameters (empty when not given);
//   {name}        the bag value of that name, as text ("{v}", "{log}").
// A name is one or more ASCII letters, digits or underscores. A placeholder whose name the
// error's bag does not hold, and any other brace, is kept as written. Substituted values are
// not scanned again.
#pragma once

#include <array>
#include <vector>

#include "toolbox/core/ILocalizer.h"
#include "toolbox/core/VObject.h"
#include "toolbox/core/VString.h"
#include "toolbox/core/VValueBag.h"

namespace nubo {

class VErrorBase : public VObject, public IRefCountable {
 public:
  static constexpr int kParameterCount = 3;

  explicit VErrorBase(VError error) : fError(error) {}
  VErrorBase(VError error, const VString& parameter1, const VString& parameter2 = VString(),
             const VString& parameter3 = VString());

  VError GetError() const { return fError; }
  OsType GetSignature() const { return ErrorSignature(fError); }
  uint32_t GetNumber() const { return ErrorNumber(fError); }

  // The plain parameter at the index (from 0); empty when not given or outside the range.
  const VString& GetParameter(int index) const;
  // The error's named parameters. The bag belongs to the error and lives as long as it does.
  VValueBag* GetBag() { return &fBag; }
  const VValueBag* GetBag() const { return &fBag; }

  // The message in the language of the localizer that has the error's text (see above).
  VString GetLocalizedMessage() const;
  // The plain text used when no localizer has one: "Error tes1 204 (v: fontSize)".
  VString GetPlainMessage() const;
  // The localized text with the error's parameters put in its placeholders.
  VString FormatMessage(const VString& text) const;

  // Where the texts of a signature's errors come from. The registry is thread-safe, and a
  // localizer is never called after UnregisterLocalizer has returned, so its owner may then
  // destroy it. Registering again for a signature replaces the earlier localizer. A localizer
  // must not register or unregister from inside its own calls.
  static void RegisterLocalizer(OsType signature, const ILocalizer* localizer);
  static void UnregisterLocalizer(OsType signature);

 private:
  VError fError;
  std::array<VString, kParameterCount> fParameters;
  VValueBag fBag;
};

// The errors of one context, oldest first. A context belongs to the task that made it and lives
// as long as that task (the base context) or that scope (an installer's); it is not
// thread-safe. Pushing, installing and removing contexts allocate nothing but the errors.
class VErrorContext : public VObject {
 public:
  explicit VErrorContext(bool silent = false) : fSilent(silent) {}
  VErrorContext(const VErrorContext&) = delete;
  VErrorContext& operator=(const VErrorContext&) = delete;

  bool IsEmpty() const { return fErrors.empty(); }
  VIndex GetErrorCount() const { return static_cast<VIndex>(fErrors.size()); }
  // Null when the context is empty.
  VErrorBase* GetFirst() const { return fErrors.empty() ? nullptr : fErrors.front().Get(); }
  const std::vector<VRefPtr<VErrorBase>>& GetErrors() const { return fErrors; }
  // The code of the newest error; VE_OK when the context is empty.
  VError GetLastError() const { return fErrors.empty() ? VE_OK : fErrors.back()->GetError(); }

  // False, with nothing added, when the error is null or memory runs out.
  bool PushError(VRefPtr<VErrorBase> error);
  // Appends another context's errors after this one's; false, with nothing added, when
  // memory runs out.
  bool PushErrors(const VErrorContext& other);
  void Clear() { fErrors.clear(); }

  // A silent context's errors are not for the user's eyes: whoever would show errors asks
  // VErrorTaskContext::IsSilent first.
  bool IsSilent() const { return fSilent; }

 private:
  friend class VErrorTaskContext;
  std::vector<VRefPtr<VErrorBase>> fErrors;
  VErrorContext* fOuter = nullptr;  // the enclosing context while installed
  bool fSilent;
};

// The calling task's stack of error contexts. Every operation works on the calling thread's
// own stack; no lock is needed and none is taken.
class VErrorTaskContext {
 public:
  // The innermost context of the calling task; never null.
  static VErrorContext* GetCurrentContext();
  // The errors of the innermost context, oldest first; and the code of the newest.
  static std::vector<VRefPtr<VErrorBase>> GetErrors();
  static VError GetLastError();
  // Empties the innermost context.
  static void ClearErrors();
  // True when any context of the calling task's stack is silent.
  static bool IsSilent();
  // How many installers' contexts lie above the task's base context.
  static VIndex GetNestingDepth();

 private:
  friend class StErrorContextInstaller;
  static void Install(VErrorContext* context);
  static void Remove(VErrorContext* context, bool keepErrors);
};

// A scope that collects the errors pushed inside it in a context of its own. When the scope
// ends, the errors are handed to the enclosing context when keepingErrors is set, and dropped
// otherwise. A silent scope marks its errors as not to be shown (see VErrorContext::IsSilent).
// An installer ends on the task that made it.
class StErrorContextInstaller {
 public:
  explicit StErrorContextInstaller(bool keepingErrors = true, bool silent = false);
  ~StErrorContextInstaller();
  StErrorContextInstaller(const StErrorContextInstaller&) = delete;
  StErrorContextInstaller& operator=(const StErrorContextInstaller&) = delete;

  // The errors collected so far.
  VErrorContext* GetContext() { return &fContext; }
  const VErrorContext* GetContext() const { return &fContext; }
  VError GetLastError() const { return fContext.GetLastError(); }

 private:
  VErrorContext fContext;
  bool fKeepingErrors;
};

// Pushes a new error with the code and plain parameters on the calling task's error stack;
// returns the code. When memory runs out nothing is pushed.
VError _ThrowError(VError error, const VString& parameter1 = VString(), const VString& parameter2 = VString(),
                   const VString& parameter3 = VString());

// Pushes an error that the caller made, taking over the caller's reference: the caller does
// not release it. A null error does nothing. `reserved` must be 0. Returns the error's code.
VError _PushRetainedError(VErrorBase* error, uLONG8 reserved = 0);

}  // namespace nubo
