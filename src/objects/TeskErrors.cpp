#include "objects/TeskErrors.h"

#include <new>

#include "toolbox/core/json/VJSONWriter.h"

namespace nubo {

namespace {

void PushBagError(VError error, const char* key, const VString& text) {
  auto* pushed = new (std::nothrow) VErrorBase(error);
  if (!pushed) return;
  pushed->GetBag()->SetString(StPackedDictionaryKey(VString(key)), text);
  _PushRetainedError(pushed, 0);
}

}  // namespace

bool RaiseFailure(VError error) {
  _ThrowError(error);
  return false;
}

void PushLogError(VError error, const VString& log) { PushBagError(error, "log", log); }

void PushAttributeError(VError error, const VString& text) { PushBagError(error, "v", text); }

void PushJSONValueError(VError error, const VJSONValue& value) {
  VString text;
  VJSONWriter(kJSONWriterWithQuotes).StringifyValue(value, text);
  PushAttributeError(error, text);
}

}  // namespace nubo
