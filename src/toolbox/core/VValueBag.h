// VValueBag: a counted bag of named values (texts, integers, reals, booleans) and of named
// lists of nested bags. Errors carry their parameters in one; pictures carry their metadata.
#pragma once

#include <utility>
#include <variant>
#include <vector>

#include "toolbox/core/VObject.h"
#include "toolbox/core/VString.h"

namespace nubo {

// The name of a value in a bag. Names compare exactly, code unit by code unit.
class StPackedDictionaryKey {
 public:
  StPackedDictionaryKey(const char* utf8) : fName(utf8) {}
  StPackedDictionaryKey(const VString& name) : fName(name) {}
  StPackedDictionaryKey(const char16_t* name) : fName(name) {}

  const VString& GetString() const { return fName; }
  bool operator==(const StPackedDictionaryKey& other) const = default;

 private:
  VString fName;
};

// Not thread-safe: a bag is read and written by one task at a time.
class VValueBag : public VObject, public IRefCountable {
 public:
  using Value = std::variant<VString, sLONG8, Real, bool>;

  VValueBag() = default;
  // A deep copy: nested bags are copied, not shared.
  VValueBag(const VValueBag& other);
  VValueBag& operator=(const VValueBag& other);
  ~VValueBag() override = default;

  // Values. Setting a name that is present replaces its value in place; a new name is
  // added after the others, so names keep the order in which they were first set.
  void SetString(const StPackedDictionaryKey& key, const VString& value) { SetValue(key, value); }
  void SetLong(const StPackedDictionaryKey& key, sLONG8 value) { SetValue(key, value); }
  void SetReal(const StPackedDictionaryKey& key, Real value) { SetValue(key, value); }
  void SetBool(const StPackedDictionaryKey& key, bool value) { SetValue(key, value); }
  void SetValue(const StPackedDictionaryKey& key, Value value);

  // The getters convert between kinds where the meaning is plain, and return false, with
  // the out value untouched, when the name is absent or its value does not convert:
  // - every kind reads as text (integers in decimal, reals shortest, booleans "true"/"false");
  // - a text reads as a number only when it is one whole number (see VString::GetLong/GetReal);
  // - a real reads as an integer only when it has no fraction and fits;
  // - a boolean reads as 1 or 0, a number as a boolean when it is 1 or 0, a text when it is
  //   "true", "false", "1" or "0".
  bool GetString(const StPackedDictionaryKey& key, VString& outValue) const;
  bool GetLong(const StPackedDictionaryKey& key, sLONG8& outValue) const;
  bool GetReal(const StPackedDictionaryKey& key, Real& outValue) const;
  bool GetBool(const StPackedDictionaryKey& key, bool& outValue) const;
  // The stored value itself; null when the name is absent.
  const Value* GetValue(const StPackedDictionaryKey& key) const;

  bool HasAttribute(const StPackedDictionaryKey& key) const { return GetValue(key) != nullptr; }
  bool RemoveAttribute(const StPackedDictionaryKey& key);
  VIndex GetAttributeCount() const { return static_cast<VIndex>(fAttributes.size()); }
  // The name of the attribute at the index (from 0, in the order of first setting); empty
  // outside the range.
  VString GetNthAttributeName(VIndex index) const;

  // Nested bags: each name holds a list of bags, in the order added.
  void AddElement(const StPackedDictionaryKey& key, VRefPtr<VValueBag> element);
  VIndex GetElementCount(const StPackedDictionaryKey& key) const;
  // The bag at the index (from 0) of the name's list; null outside the list.
  VValueBag* GetNthElement(const StPackedDictionaryKey& key, VIndex index) const;
  // The first bag of the name's list, made and added when the list is empty.
  VValueBag* GetOrAddUniqueElement(const StPackedDictionaryKey& key);
  void RemoveElements(const StPackedDictionaryKey& key);

  bool IsEmpty() const { return fAttributes.empty() && fElements.empty(); }
  void Clear();

  // Same names with equal values, and equal element lists, in any order of names.
  bool operator==(const VValueBag& other) const;

 private:
  struct Attribute {
    VString name;
    Value value;
  };
  struct ElementList {
    VString name;
    std::vector<VRefPtr<VValueBag>> bags;
  };

  const ElementList* FindElements(const VString& name) const;

  std::vector<Attribute> fAttributes;
  std::vector<ElementList> fElements;
};

}  // namespace nubo
