/*
 * Picks what a reference shows in the text and works out the values of host expressions.
 * EvalExpression asks the cache first and the host's delegate second, then stores the result
 * through SetComputedValue. GetDisplayValue chooses between source, picture mark, computed value
 * and default, and GetStandInChar cuts that down to one character. A computed value shows only
 * once an evaluation or SetComputedValue has supplied it.
 */
#include "toolbox/document/VSpanTextRef.h"

#include "toolbox/document/ISpanTextRefDelegate.h"
#include "toolbox/document/VDocCacheOstrelExp.h"

namespace nubo {

VSpanTextRef::VSpanTextRef(eSpanTextRef type, const VString& reference, const VString& defaultValue)
    : fType(type), fRef(reference), fDefaultValue(defaultValue) {}

VSpanTextRef::VSpanTextRef(VRefPtr<VDocNode> image, const VString& source)
    : fType(kSpanTextRefImage), fRef(source), fImage(std::move(image)) {}

std::unique_ptr<VSpanTextRef> VSpanTextRef::Clone() const { return std::make_unique<VSpanTextRef>(*this); }

void VSpanTextRef::SetComputedValue(const VString& value) {
  fComputedValue = value;
  fHasComputedValue = true;
}

VString VSpanTextRef::GetDisplayValue(bool notEmpty) const {
  VString shown;
  const bool source = (fMode & kSpanRefShowSource) != 0;
  // The "all" bit counts only together with the source bit; without it, source mode affects
  // expressions alone, and a link still shows its default value.
  const bool sourceAll = source && (fMode & kSpanRefShowSourceAll) != 0;
  if (fType == kSpanTextRefExpression && source) {
    shown = fDisplaySource.IsEmpty() ? fRef : fDisplaySource;
  } else if (sourceAll) {
    // This test comes before the picture test, so a picture shows its source text in this mode
    // instead of the object replacement character.
    shown = fRef;
  } else if (HasImage() || fType == kSpanTextRefImage) {
    shown = VString::FromUniChar(kObjectReplacementChar);
  } else if (fType == kSpanTextRefExpression && (fMode & (kSpanRefShowValue | kSpanRefShowForExport))) {
    // Before the first evaluation, an expression shows its source when exporting and its default
    // value otherwise.
    if (fHasComputedValue)
      shown = fComputedValue;
    else
      shown = (fMode & kSpanRefShowForExport) ? fRef : fDefaultValue;
  } else {
    shown = fDefaultValue;
  }
  if (shown.IsEmpty() && notEmpty) shown = VString::FromUniChar(u' ');
  return shown;
}

UniChar VSpanTextRef::GetStandInChar() const {
  // Asking for a non-empty value is what makes index 0 valid here.
  UniChar first = GetDisplayValue(true)[0];
  return IsHighSurrogate(first) || IsLowSurrogate(first) ? kObjectReplacementChar : first;
}

bool VSpanTextRef::EvalExpression(void* hostContext, VDocCacheOstrelExp* cache) {
  if (fType != kSpanTextRefExpression || !hostContext) return false;
  VString value;
  if (cache && cache->Get(fRef, value)) {
    // The flag is tested as well as the text, so a first result that is empty still counts as a
    // change.
    bool changed = !fHasComputedValue || value != fComputedValue;
    SetComputedValue(value);
    return changed;
  }
  ISpanTextRefDelegate* delegate = GetDelegate();
  if (!delegate) return false;
  VCacheOstrelVariables* variables = cache ? dynamic_cast<VCacheOstrelVariables*>(cache->GetUserData()) : nullptr;
  VObject* object = nullptr;
  bool computed = delegate->EvaluateExpression(this, fRef, value, VString(), hostContext, variables, &object);
  // A picture result comes with the document model's picture nodes; until then the value is
  // its text, and the object handed to us is ours to free.
  delete object;
  // A failed evaluation leaves both the cache and the earlier value untouched.
  if (!computed) return false;
  if (cache) cache->Set(fRef, value, VTime::Now());
  bool changed = !fHasComputedValue || value != fComputedValue;
  SetComputedValue(value);
  return changed;
}

ISpanTextRefDelegate* VSpanTextRef::GetDelegate() { return GetSpanTextRefDelegate(); }

bool VSpanTextRef::operator==(const VSpanTextRef& other) const {
  return fType == other.fType && fRef == other.fRef && fDefaultValue == other.fDefaultValue &&
         fComputedValue == other.fComputedValue && fHasComputedValue == other.fHasComputedValue &&
         fDisplaySource == other.fDisplaySource && fMode == other.fMode && fImage == other.fImage;
}

}  // namespace nubo
