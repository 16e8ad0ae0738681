// Reading JSON text: nlohmann's SAX parser feeds our values directly, so that nesting is
// bounded while reading and no second tree is built.
#include <nlohmann/json.hpp>

#include <new>
#include <vector>

#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/core/json/VJSONObject.h"
#include "toolbox/core/json/VJSONValue.h"

namespace nubo {

namespace {

// The parser reports events in document order, and each value goes into the innermost open
// container. A handler that answers false stops the parse.
class ValueBuilder : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool null() override { return Add(VJSONValue::Null()); }
  bool boolean(bool value) override { return Add(VJSONValue(value)); }
  // Numbers are kept as doubles, so integers beyond 2^53 may be rounded: 9007199254740993 becomes
  // 9007199254740992.
  bool number_integer(number_integer_t value) override { return Add(VJSONValue(static_cast<double>(value))); }
  bool number_unsigned(number_unsigned_t value) override { return Add(VJSONValue(static_cast<double>(value))); }
  bool number_float(number_float_t value, const string_t&) override {
    return Add(VJSONValue(static_cast<double>(value)));
  }
  bool string(string_t& value) override { return Add(VJSONValue(VString::FromUTF8(value))); }
  // JSON text has no binary values, but the interface demands the handler.
  bool binary(binary_t&) override { return Fail(kToolboxErrorBadFormat); }

  bool start_object(std::size_t) override { return Open(VJSONValue(MakeRef<VJSONObject>())); }
  bool key(string_t& name) override {
    fKeys.back() = VString::FromUTF8(name);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(VJSONValue(MakeRef<VJSONArray>())); }
  bool end_array() override { return Close(); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return Fail(kToolboxErrorBadFormat);
  }

  VError GetError() const { return fError; }
  VJSONValue TakeResult() { return std::move(fResult); }

 private:
  bool Fail(VError error) {
    // The first error is the one reported.
    if (fError == VE_OK) fError = error;
    return false;
  }

  // Places a finished value in the open container, or makes it the result.
  bool Add(const VJSONValue& value) {
    if (fOpen.empty()) {
      fResult = value;
    } else if (VJSONArray* array = fOpen.back().GetArray()) {
      array->Push(value);
    } else {
      // A repeated name replaces the earlier value in its place: {"a":1,"b":2,"a":3} gives a = 3,
      // then b = 2.
      fOpen.back().GetObject()->SetProperty(fKeys.back(), value);
    }
    return true;
  }

  bool Open(const VJSONValue& container) {
    // Only containers count towards the limit; a plain value at the deepest level still fits.
    if (static_cast<sLONG>(fOpen.size()) >= kJSONMaxDepth) return Fail(kToolboxErrorLimit);
    // The container joins its parent while still empty, and is filled later through the shared
    // reference. This must come before the push, or it would be added to itself.
    Add(container);
    fOpen.push_back(container);
    // Arrays get an unused key as well, which keeps both stacks the same height for Close.
    fKeys.emplace_back();
    return true;
  }

  bool Close() {
    fOpen.pop_back();
    fKeys.pop_back();
    return true;
  }

  VJSONValue fResult;
  std::vector<VJSONValue> fOpen;  // the arrays and objects being filled, outermost first
  std::vector<VString> fKeys;     // the name of the next property of each open object
  VError fError = VE_OK;
};

}  // namespace

VError VJSONValue::ParseUTF8(std::string_view text, VJSONValue& outValue) {
  // Set first, so that each failure below leaves the result undefined.
  outValue.SetUndefined();
  ValueBuilder builder;
  bool ok = false;
  try {
    // The parser accepts exactly one value, so empty text or text after the value fails.
    ok = nlohmann::json::sax_parse(text, &builder);
  } catch (const std::bad_alloc&) {
    return kToolboxErrorMemory;
  } catch (const std::exception&) {
    return kToolboxErrorBadFormat;
  }
  if (!ok) return builder.GetError() != VE_OK ? builder.GetError() : kToolboxErrorBadFormat;
  outValue = builder.TakeResult();
  return VE_OK;
}

VError VJSONValue::Parse(const VString& text, VJSONValue& outValue) { return ParseUTF8(text.ToUTF8(), outValue); }

}  // namespace nubo
