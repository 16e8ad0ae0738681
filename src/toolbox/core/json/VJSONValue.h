// VJSONValue: one value of the host's scripting language, as JSON sees it.
//
// A value is undefined, null, a boolean, a number, a text, a date, an array or an object. Copies
// are cheap: arrays and objects are counted and shared between the copies, as they are in a
// scripting language, so changing an array through one value shows through every copy of it.
#pragma once

#include <compare>
#include <concepts>

#include "toolbox/core/Types.h"
#include "toolbox/core/VObject.h"
#include "toolbox/core/VString.h"
#include "toolbox/core/VTime.h"

namespace nubo {

class VJSONArray;
class VJSONObject;

enum class EJSONType : uBYTE {
  kUndefined = 0,
  kNull,
  kBool,
  kNumber,
  kString,
  kDate,
  kArray,
  kObject,
};

// How deeply arrays and objects may nest in text that is read or written, and in stored values.
constexpr sLONG kJSONMaxDepth = 256;

// Errors of the JSON family that no general toolbox code says well. Text that is no JSON is
// kToolboxErrorBadFormat, nesting past kJSONMaxDepth kToolboxErrorLimit, damaged stored bytes
// kToolboxErrorBadData.
constexpr VError kToolboxErrorJSONCycle = MakeError(kToolboxSignature, 1101);
constexpr VError kToolboxErrorJSONNoFactory = MakeError(kToolboxSignature, 1102);

class VJSONValue {
 public:
  VJSONValue() = default;
  // Only a real bool makes a boolean: pointers and numbers do not slip into this constructor.
  template <std::same_as<bool> B>
  VJSONValue(B value) : fType(EJSONType::kBool), fBool(value) {}
  VJSONValue(double value) : fType(EJSONType::kNumber), fNumber(value) {}
  VJSONValue(sLONG value) : VJSONValue(static_cast<double>(value)) {}
  VJSONValue(sLONG8 value) : VJSONValue(static_cast<double>(value)) {}
  VJSONValue(const VString& text) : fType(EJSONType::kString), fString(text) {}
  VJSONValue(const char* utf8) : VJSONValue(VString(utf8)) {}
  VJSONValue(const char16_t* text) : VJSONValue(VString(text)) {}
  // Arrays and objects are shared, not copied; a null pointer makes a null value.
  VJSONValue(VJSONArray* array);
  VJSONValue(VJSONObject* object);
  VJSONValue(const VRefPtr<VJSONArray>& array) : VJSONValue(array.Get()) {}
  VJSONValue(const VRefPtr<VJSONObject>& object) : VJSONValue(object.Get()) {}

  VJSONValue(const VJSONValue& other);
  VJSONValue(VJSONValue&& other) noexcept;
  VJSONValue& operator=(const VJSONValue& other);
  VJSONValue& operator=(VJSONValue&& other) noexcept;
  ~VJSONValue();

  static VJSONValue Null();
  // A date: milliseconds since 1970-01-01 00:00:00 UTC.
  static VJSONValue Date(sLONG8 milliseconds);

  EJSONType GetType() const { return fType; }
  bool IsUndefined() const { return fType == EJSONType::kUndefined; }
  bool IsNull() const { return fType == EJSONType::kNull; }
  bool IsBool() const { return fType == EJSONType::kBool; }
  bool IsNumber() const { return fType == EJSONType::kNumber; }
  bool IsString() const { return fType == EJSONType::kString; }
  bool IsDate() const { return fType == EJSONType::kDate; }
  bool IsArray() const { return fType == EJSONType::kArray; }
  bool IsObject() const { return fType == EJSONType::kObject; }

  // Each getter answers the value of its own type and a neutral value (false, 0, the empty
  // text, null) for any other type.
  bool GetBool() const { return IsBool() && fBool; }
  double GetNumber() const { return IsNumber() ? fNumber : 0.0; }
  const VString& GetString() const;
  bool GetString(VString& outText) const;  // false, with outText unchanged, for another type
  sLONG8 GetDateMilliseconds() const { return IsDate() ? fMilliseconds : 0; }
  // The date as a time; false, with outTime unchanged, for another type or a date beyond
  // the years that a time holds.
  bool GetTime(VTime& outTime) const {
    VTime time;
    if (!IsDate() || !time.FromStamp(fMilliseconds)) return false;
    outTime = time;
    return true;
  }
  // The array or object itself, with no reference added.
  VJSONArray* GetArray() const;
  VJSONObject* GetObject() const;
  VRefPtr<VJSONArray> RetainArray() const;
  VRefPtr<VJSONObject> RetainObject() const;

  void SetUndefined();
  void SetNull();
  void SetBool(bool value);
  void SetNumber(double value);
  void SetString(const VString& text);
  void SetDate(sLONG8 milliseconds);
  // A null time makes the value null.
  void SetTime(const VTime& time) {
    if (time.IsNull()) {
      SetNull();
    } else {
      SetDate(time.GetStamp());
    }
  }
  // A null pointer makes the value null.
  void SetArray(VJSONArray* array);
  void SetObject(VJSONObject* object);
  // Back to a new value's state: undefined, holding nothing.
  void Clear() { SetUndefined(); }

  // Appends the value as JSON text. `options` are VJSONWriter's (EJSONWriterOption).
  VError Stringify(VString& outText, uLONG options = 0) const;

  // Reads JSON text. On failure `outValue` is undefined and the code says why: kToolboxErrorBadFormat
  // for text that is no JSON, kToolboxErrorLimit for nesting deeper than kJSONMaxDepth.
  static VError Parse(const VString& text, VJSONValue& outValue);
  static VError ParseUTF8(std::string_view text, VJSONValue& outValue);

  // Deep equality: the same type and the same content, arrays item by item, objects property
  // by property in any order. Numbers compare as doubles. An object with an implementation
  // asks it (IJSON_DeepEqualTo). Cycles compare equal where they match.
  bool EqualTo(const VJSONValue& other) const;
  friend bool operator==(const VJSONValue& left, const VJSONValue& right) { return left.EqualTo(right); }

 private:
  void ReleaseReference();
  void CopyFrom(const VJSONValue& other);

  EJSONType fType = EJSONType::kUndefined;
  bool fBool = false;
  double fNumber = 0.0;
  sLONG8 fMilliseconds = 0;
  VString fString;
  // The array or the object, by type; one reference is held.
  IRefCountable* fShared = nullptr;
};

}  // namespace nubo
