// VJSONWriter: turns JSON values into text.
//
// Object properties keep their order; undefined properties are left out and undefined array
// items are written null, as scripting languages do. Numbers that are not finite are written
// null. Dates are written as ISO 8601 UTC text with milliseconds. Lone surrogates are escaped
// so that the text stays valid whatever encoding it takes.
//
// An object with an implementation is written by the implementation (IJSON_Stringify), which
// may call the same writer back. An object or array met again inside itself is a cycle: the
// writer fails with kToolboxErrorJSONCycle rather than recurse forever, and with
// kToolboxErrorLimit past kJSONMaxDepth levels (which also stops implementations that make
// new objects at every level).
#pragma once

#include <vector>

#include "toolbox/core/json/VJSONValue.h"

namespace nubo {

// Bits of the writer's options.
enum EJSONWriterOption : uLONG {
  // A text or date at the top level is written in JSON notation, quoted and escaped; without
  // this bit it is written as its bare text, as a host shows a text value. Texts inside arrays
  // and objects are always quoted.
  kJSONWriterWithQuotes = 1,
  // Line breaks, and two spaces of indentation a level.
  kJSONWriterPretty = 2,
};

class VJSONWriter {
 public:
  explicit VJSONWriter(uLONG options = 0) : fOptions(options) {}

  uLONG GetOptions() const { return fOptions; }

  // Each appends to `outText`; on failure `outText` is as it was.
  VError StringifyValue(const VJSONValue& value, VString& outText);
  VError StringifyObject(const VJSONObject* object, VString& outText);

 private:
  VError WriteValue(const VJSONValue& value, VString& out, bool topLevel);
  VError WriteObject(const VJSONObject* object, VString& out);
  VError WritePlainObject(const VJSONObject* object, VString& out);
  VError WriteArray(const VJSONArray* array, VString& out);
  VError Enter(const void* container);
  void Leave();
  void WriteLineBreak(VString& out, sLONG level) const;

  uLONG fOptions;
  // The arrays and objects being written, outermost first.
  std::vector<const void*> fOpen;
  // The indentation level of what is written now.
  sLONG fLevel = 0;
};

}  // namespace nubo
