/*
 * Builds error objects, turns them into message text and keeps them on a stack of contexts per
 * thread. _ThrowError and _PushRetainedError append to the innermost context, which an installer
 * links above the previous one and unlinks when its scope ends. Text is looked up when a message
 * is asked for, not when the error is pushed. The localizer registry is shared between threads
 * under a reader-writer lock, while the context stacks are thread_local and need none.
 */
#include "toolbox/core/VErrorBase.h"

#include <map>
#include <mutex>
#include <new>
#include <shared_mutex>

#include "toolbox/core/VProcess.h"

namespace nubo {
namespace {

// The localizers by signature. Readers hold the lock while they call a localizer, so that
// unregistering waits for them and the localizer may be destroyed once it returns.
struct LocalizerRegistry {
  std::shared_mutex lock;
  std::map<OsType, const ILocalizer*> localizers;
};

LocalizerRegistry& Registry() {
  // Never destroyed: tasks may still report errors during static destruction.
  static LocalizerRegistry* registry = new LocalizerRegistry();
  return *registry;
}

bool LocalizeWithRegistered(VError error, VString& outText) {
  LocalizerRegistry& registry = Registry();
  std::shared_lock<std::shared_mutex> reading(registry.lock);
  auto found = registry.localizers.find(ErrorSignature(error));
  // False both when the signature has no localizer and when the one found does not supply the
  // text, so the caller tries its next source in either case.
  return found != registry.localizers.end() && found->second->LocalizeErrorMessage(error, outText);
}

// The signature as its four characters when they are all printable ASCII, else in hex.
VString SignatureText(OsType signature) {
  constexpr int kSignatureBytes = 4;
  constexpr int kBitsPerByte = 8;
  constexpr char kFirstPrintable = 0x20, kLastPrintable = 0x7E;
  std::string text;
  // Goes from the high byte down, so 0x74657331 reads "tes1".
  for (int i = kSignatureBytes - 1; i >= 0; --i) {
    char c = static_cast<char>((signature >> (i * kBitsPerByte)) & 0xFF);
    // Bytes from 0x80 up fail this test whether char is signed (negative) or unsigned (above
    // 0x7E).
    if (c < kFirstPrintable || c > kLastPrintable) {
      constexpr int kHexDigits = 8;
      return VString("0x") + VString::FromHexLong(signature, kHexDigits);
    }
    text.push_back(c);
  }
  return VString(text);
}

bool IsNameChar(UniChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// The calling task's error contexts: its base context, and the installers' above it.
struct TaskErrorStack {
  VErrorContext base;
  // Points into this same object, so a copy of the struct would still refer to the base of the
  // original.
  VErrorContext* current = &base;
};

TaskErrorStack& CurrentStack() {
  thread_local TaskErrorStack stack;
  return stack;
}

}  // namespace

// ---- VErrorBase

VErrorBase::VErrorBase(VError error, const VString& parameter1, const VString& parameter2, const VString& parameter3)
    : fError(error), fParameters{parameter1, parameter2, parameter3} {}

const VString& VErrorBase::GetParameter(int index) const {
  static const VString kNone;
  if (index < 0 || index >= kParameterCount) return kNone;
  return fParameters[static_cast<size_t>(index)];
}

VString VErrorBase::FormatMessage(const VString& text) const {
  VString result;
  const VIndex length = text.GetLength();
  VIndex copied = 0;  // text before this position is already in the result
  // The search runs over the text, not the result, which keeps substituted values from being
  // scanned. With "x{1}y" and parameter 1 "a{2}", open is 1 and close is 3; "x" and the value are
  // appended, copied becomes 4, and the outcome is "xa{2}y".
  for (VIndex open = text.FindUniChar(u'{'); open >= 0 && open < length; open = text.FindUniChar(u'{', open + 1)) {
    VIndex close = open + 1;
    while (close < length && IsNameChar(text[close])) ++close;
    // Nothing is copied here; the skipped brace goes out with the next piece of plain text. The
    // search resumes just after it, so "{{1}" still has its inner placeholder replaced.
    if (close == open + 1 || close >= length || text[close] != u'}') continue;
    VString name = text.SubString(open + 1, close - open - 1);
    VString value;
    bool known = false;
    // The digits 1 to 3 win over bag values of the same name; "4" or "10" is looked up in the bag.
    if (name.GetLength() == 1 && name[0] >= u'1' && name[0] < u'1' + kParameterCount) {
      value = fParameters[static_cast<size_t>(name[0] - u'1')];
      known = true;
    } else {
      known = fBag.GetString(name, value);
    }
    if (!known) continue;
    result.AppendString(text.SubString(copied, open - copied));
    result.AppendString(value);
    copied = close + 1;
    open = close;
  }
  // When no placeholder was replaced, copied is still 0 and the whole text is returned as written.
  result.AppendString(text.SubString(copied));
  return result;
}

VString VErrorBase::GetPlainMessage() const {
  VString message("Error ");
  message.AppendString(SignatureText(GetSignature()));
  message.AppendUniChar(u' ');
  message.AppendLong(GetNumber());
  std::vector<VString> details;
  for (const VString& parameter : fParameters) {
    // Empty parameters are left out, so positions are not visible: an empty first and "b" second
    // give "(b)".
    if (!parameter.IsEmpty()) details.push_back(parameter);
  }
  for (VIndex i = 0; i < fBag.GetAttributeCount(); ++i) {
    VString name = fBag.GetNthAttributeName(i);
    VString value;
    fBag.GetString(name, value);
    details.push_back(name + VString(": ") + value);
  }
  if (!details.empty()) {
    message.AppendCString(" (");
    for (size_t i = 0; i < details.size(); ++i) {
      if (i > 0) message.AppendCString(", ");
      message.AppendString(details[i]);
    }
    message.AppendUniChar(u')');
  }
  return message;
}

VString VErrorBase::GetLocalizedMessage() const {
  VString text;
  if (LocalizeWithRegistered(fError, text)) return FormatMessage(text);
  if (const ILocalizer* localizer = VProcess::Get().GetLocalizer()) {
    if (localizer->LocalizeErrorMessage(fError, text)) return FormatMessage(text);
  }
  return GetPlainMessage();
}

void VErrorBase::RegisterLocalizer(OsType signature, const ILocalizer* localizer) {
  if (!localizer) {
    // Called before the lock is taken below: the mutex is not recursive, and the call takes it
    // exclusively itself.
    UnregisterLocalizer(signature);
    return;
  }
  LocalizerRegistry& registry = Registry();
  std::unique_lock<std::shared_mutex> writing(registry.lock);
  try {
    registry.localizers[signature] = localizer;
  } catch (const std::bad_alloc&) {
    // The signature's errors keep their plain texts.
  }
}

void VErrorBase::UnregisterLocalizer(OsType signature) {
  LocalizerRegistry& registry = Registry();
  // Waits for the readers in LocalizeWithRegistered. From inside a localizer's own call it would
  // wait for the shared lock that its own thread holds.
  std::unique_lock<std::shared_mutex> writing(registry.lock);
  registry.localizers.erase(signature);
}

// ---- VErrorContext

bool VErrorContext::PushError(VRefPtr<VErrorBase> error) {
  if (!error) return false;
  try {
    fErrors.push_back(std::move(error));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool VErrorContext::PushErrors(const VErrorContext& other) {
  try {
    // Copies references, so both contexts share the error objects and the other one keeps its
    // list.
    fErrors.insert(fErrors.end(), other.fErrors.begin(), other.fErrors.end());
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// ---- VErrorTaskContext

VErrorContext* VErrorTaskContext::GetCurrentContext() { return CurrentStack().current; }

std::vector<VRefPtr<VErrorBase>> VErrorTaskContext::GetErrors() {
  try {
    // The copied list holds its own references and outlasts ClearErrors. An empty list can also
    // mean that memory for the copy ran out.
    return GetCurrentContext()->GetErrors();
  } catch (const std::bad_alloc&) {
    return {};
  }
}

VError VErrorTaskContext::GetLastError() { return GetCurrentContext()->GetLastError(); }

void VErrorTaskContext::ClearErrors() { GetCurrentContext()->Clear(); }

bool VErrorTaskContext::IsSilent() {
  // Walks outward to the base, so a scope that is not silent itself still counts as silent inside
  // a silent one.
  for (const VErrorContext* context = GetCurrentContext(); context; context = context->fOuter) {
    if (context->IsSilent()) return true;
  }
  return false;
}

VIndex VErrorTaskContext::GetNestingDepth() {
  VIndex depth = 0;
  // Testing fOuter leaves the base uncounted: the base alone gives 0, two installers give 2.
  for (const VErrorContext* context = GetCurrentContext(); context->fOuter; context = context->fOuter) ++depth;
  return depth;
}

void VErrorTaskContext::Install(VErrorContext* context) {
  TaskErrorStack& stack = CurrentStack();
  // Must come before current is overwritten; in the other order the context would be linked to
  // itself.
  context->fOuter = stack.current;
  stack.current = context;
}

void VErrorTaskContext::Remove(VErrorContext* context, bool keepErrors) {
  // Installers end in the reverse order of their making, unless one lives on the heap; a
  // context removed from the middle hands its errors to the one it was installed over.
  TaskErrorStack& stack = CurrentStack();
  // Follows the pointer that leads to each context, so the innermost and a middle one are unlinked
  // by the same assignment. With B over A over the base, removing A makes B's fOuter the base; B
  // stays current and keeps its errors.
  VErrorContext** link = &stack.current;
  while (*link && *link != context) link = &(*link)->fOuter;
  if (!*link) return;  // not installed on this task
  *link = context->fOuter;
  // Needs fOuter, hence runs before it is reset. The errors land after those the outer context
  // already holds.
  if (keepErrors && context->fOuter) context->fOuter->PushErrors(*context);
  context->fOuter = nullptr;
}

// ---- StErrorContextInstaller

StErrorContextInstaller::StErrorContextInstaller(bool keepingErrors, bool silent)
    : fContext(silent), fKeepingErrors(keepingErrors) {
  // The stack holds the address of this member until the destructor unlinks it.
  VErrorTaskContext::Install(&fContext);
}

StErrorContextInstaller::~StErrorContextInstaller() { VErrorTaskContext::Remove(&fContext, fKeepingErrors); }

// ---- Pushing

VError _ThrowError(VError error, const VString& parameter1, const VString& parameter2, const VString& parameter3) {
  // Guards the making of the error object; PushError handles a failed append itself and returns
  // false.
  try {
    VErrorTaskContext::GetCurrentContext()->PushError(MakeRef<VErrorBase>(error, parameter1, parameter2, parameter3));
  } catch (const std::bad_alloc&) {
    // Nothing is pushed; the caller still returns its failure value.
  }
  return error;
}

VError _PushRetainedError(VErrorBase* error, uLONG8 reserved) {
  if (!error) return VE_OK;
  VRefPtr<VErrorBase> adopted = VRefPtr<VErrorBase>::Adopt(error);
  // Read before the move below, which gives the reference away.
  VError code = adopted->GetError();
  VErrorTaskContext::GetCurrentContext()->PushError(std::move(adopted));
  return code;
}

}  // namespace nubo
