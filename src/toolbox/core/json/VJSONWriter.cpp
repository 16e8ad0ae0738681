/*
 * Turns a tree of JSON values into text by recursive descent. StringifyValue gathers the output in
 * a local string, WriteValue picks the notation by type, and arrays and objects come back to
 * WriteValue for their items. Enter and Leave bracket each container, keeping in fOpen the path
 * from the root and in fLevel the indentation. An object's implementation may call the same writer
 * while its object is still open, so nested calls share that path, the level and the options.
 */
#include "toolbox/core/json/VJSONWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <new>

#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/core/json/VJSONObject.h"

namespace nubo {

namespace {

constexpr sLONG kIndentWidth = 2;

// Widens byte by byte, which is right only for ASCII; text that may hold other characters goes
// through AppendQuoted or AppendString.
void AppendASCII(VString& out, std::string_view ascii) {
  for (char c : ascii) out.AppendUniChar(static_cast<UniChar>(c));
}

void AppendEscape(VString& out, UniChar c) {
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "\\u%04x", static_cast<unsigned>(c));
  AppendASCII(out, text.data());
}

void AppendQuoted(VString& out, const VString& text) {
  out.AppendUniChar(u'"');
  const VIndex length = text.GetLength();
  for (VIndex i = 0; i < length; ++i) {
    const UniChar c = text[i];
    // The cases use continue to move on to the next character; the break in default only leaves
    // the switch and reaches the surrogate tests below.
    switch (c) {
      case u'"':
        AppendASCII(out, "\\\"");
        continue;
      case u'\\':
        AppendASCII(out, "\\\\");
        continue;
      case u'\b':
        AppendASCII(out, "\\b");
        continue;
      case u'\f':
        AppendASCII(out, "\\f");
        continue;
      case u'\n':
        AppendASCII(out, "\\n");
        continue;
      case u'\r':
        AppendASCII(out, "\\r");
        continue;
      case u'\t':
        AppendASCII(out, "\\t");
        continue;
      default:
        break;
    }
    // A complete pair is copied as two units and the extra ++i steps over the low half, which
    // would otherwise be taken for a lone one on the next round.
    if (IsHighSurrogate(c) && i + 1 < length && IsLowSurrogate(text[i + 1])) {
      out.AppendUniChar(c);
      out.AppendUniChar(text[++i]);
    } else if (c < 0x20 || IsHighSurrogate(c) || IsLowSurrogate(c)) {
      AppendEscape(out, c);  // a control character, or a lone half of a pair
    } else {
      out.AppendUniChar(c);
    }
  }
  out.AppendUniChar(u'"');
}

void AppendNumber(VString& out, double value) {
  // JSON has no notation for NaN or the infinities.
  if (!std::isfinite(value)) {
    AppendASCII(out, "null");
    return;
  }
  if (value == 0) value = 0;  // -0 is written 0, as scripting languages do
  std::array<char, 32> text{};
  // This form of to_chars writes the shortest text that reads back as the same double: 0.1 gives
  // 0.1 and 5.0 gives 5. It adds no terminator, so the length comes from result.ptr.
  auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  AppendASCII(out, std::string_view(text.data(), static_cast<size_t>(result.ptr - text.data())));
}

// ISO 8601 in UTC with milliseconds: 2024-02-29T13:05:09.042Z.
VString FormatDate(sLONG8 milliseconds) {
  using namespace std::chrono;
  const sys_time<std::chrono::milliseconds> time{std::chrono::milliseconds(milliseconds)};
  // floor rounds towards the past, so the time of day is not negative even before 1970: -1 ms
  // falls on 1969-12-31 and leaves 86399999 ms, written 23:59:59.999.
  const sys_days day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{floor<std::chrono::milliseconds>(time - day)};
  std::array<char, 40> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
  return VString(text.data());
}

}  // namespace

// Opens a container, or fails and changes nothing, so Leave must follow only a successful Enter.
// The search covers just the containers still open: an array listed twice side by side is written
// twice, while one found inside itself is a cycle. With 256 containers open, the next one is
// refused.
VError VJSONWriter::Enter(const void* container) {
  if (std::find(fOpen.begin(), fOpen.end(), container) != fOpen.end()) {
    return kToolboxErrorJSONCycle;
  }
  if (static_cast<sLONG>(fOpen.size()) >= kJSONMaxDepth) return kToolboxErrorLimit;
  fOpen.push_back(container);
  ++fLevel;
  return VE_OK;
}

void VJSONWriter::Leave() {
  fOpen.pop_back();
  --fLevel;
}

// Starts a new line at the given level, so level 2 gives a line feed and four spaces. Without the
// pretty option it writes nothing, which lets callers call it unconditionally.
void VJSONWriter::WriteLineBreak(VString& out, sLONG level) const {
  if (!(fOptions & kJSONWriterPretty)) return;
  out.AppendUniChar(u'\n');
  for (sLONG i = 0; i < level * kIndentWidth; ++i) out.AppendUniChar(u' ');
}

VError VJSONWriter::StringifyValue(const VJSONValue& value, VString& outText) {
  try {
    VString text;
    // An empty fOpen marks a call from outside. When an implementation calls back, its object is
    // open, so its texts and dates are quoted like other nested values.
    VError error = WriteValue(value, text, fOpen.empty());
    if (error == VE_OK) outText.AppendString(text);
    return error;
  } catch (const std::bad_alloc&) {
    return kToolboxErrorMemory;
  }
}

VError VJSONWriter::StringifyObject(const VJSONObject* object, VString& outText) {
  // The cast is there because VJSONValue takes a pointer that is not const; the writer itself only
  // reads the object. A null object is written null.
  return StringifyValue(VJSONValue(const_cast<VJSONObject*>(object)), outText);
}

VError VJSONWriter::WriteValue(const VJSONValue& value, VString& out, bool topLevel) {
  const bool quoted = !topLevel || (fOptions & kJSONWriterWithQuotes);
  switch (value.GetType()) {
    case EJSONType::kUndefined:
      // At the top level undefined adds no text at all and still succeeds.
      if (!topLevel) AppendASCII(out, "null");  // an array item; properties are skipped
      return VE_OK;
    case EJSONType::kNull:
      AppendASCII(out, "null");
      return VE_OK;
    case EJSONType::kBool:
      AppendASCII(out, value.GetBool() ? "true" : "false");
      return VE_OK;
    case EJSONType::kNumber:
      AppendNumber(out, value.GetNumber());
      return VE_OK;
    case EJSONType::kString:
      if (quoted) {
        AppendQuoted(out, value.GetString());
      } else {
        out.AppendString(value.GetString());
      }
      return VE_OK;
    case EJSONType::kDate:
      if (quoted) {
        AppendQuoted(out, FormatDate(value.GetDateMilliseconds()));
      } else {
        out.AppendString(FormatDate(value.GetDateMilliseconds()));
      }
      return VE_OK;
    case EJSONType::kArray:
      return WriteArray(value.GetArray(), out);
    case EJSONType::kObject:
      return WriteObject(value.GetObject(), out);
  }
  return kToolboxErrorBadData;
}

VError VJSONWriter::WriteArray(const VJSONArray* array, VString& out) {
  // Nothing has been opened when Enter fails, so this return skips Leave; after this point the
  // method runs through to Leave even if an item fails.
  if (VError error = Enter(array)) return error;
  out.AppendUniChar(u'[');
  VError error = VE_OK;
  const VIndex count = array->GetCount();
  for (VIndex i = 0; i < count && error == VE_OK; ++i) {
    if (i > 0) out.AppendUniChar(u',');
    WriteLineBreak(out, fLevel);
    error = WriteValue(array->GetNth(i), out, false);
  }
  // The closing bracket lines up with the line that opened the array, one level out from the
  // items. An empty array stays [] in pretty mode too.
  if (count > 0) WriteLineBreak(out, fLevel - 1);
  out.AppendUniChar(u']');
  Leave();
  return error;
}

VError VJSONWriter::WriteObject(const VJSONObject* object, VString& out) {
  if (VError error = Enter(object)) return error;
  VError error = VE_OK;
  IJSONObject* implementation = object->GetImplementation();
  EJSONStatus status = kJSONStatusDeclined;
  if (implementation) {
    // The implementation writes the object through this writer again: it stays open against
    // cycles, but what the implementation writes sits at the object's own level.
    VString text;
    --fLevel;
    status = implementation->IJSON_Stringify(object, *this, text, &error);
    ++fLevel;
    if (status == kJSONStatusDone) {
      out.AppendString(text);
    } else if (status == kJSONStatusFailed && error == VE_OK) {
      // A failure reported without a code still has to reach the caller as an error.
      error = kToolboxErrorWrite;
    }
  }
  // Covers objects without an implementation as well as those whose implementation declined; what
  // a declining one left in text or error is dropped.
  if (status == kJSONStatusDeclined) error = WritePlainObject(object, out);
  Leave();
  return error;
}

VError VJSONWriter::WritePlainObject(const VJSONObject* object, VString& out) {
  out.AppendUniChar(u'{');
  // A flag rather than an index decides on the comma, since skipped properties must not leave one:
  // with a undefined and b 1 the text is {"b":1}. If all are skipped, it is {} with no line break.
  bool first = true;
  const char* separator = (fOptions & kJSONWriterPretty) ? ": " : ":";
  for (VJSONPropertyIterator it(object); it.IsValid(); ++it) {
    if (it.GetValue().IsUndefined()) continue;
    if (!first) out.AppendUniChar(u',');
    first = false;
    WriteLineBreak(out, fLevel);
    AppendQuoted(out, it.GetName());
    AppendASCII(out, separator);
    if (VError error = WriteValue(it.GetValue(), out, false)) return error;
  }
  if (!first) WriteLineBreak(out, fLevel - 1);
  out.AppendUniChar(u'}');
  return VE_OK;
}

}  // namespace nubo
