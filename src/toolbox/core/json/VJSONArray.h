// VJSONArray: a counted, ordered list of JSON values, indexed from 0.
#pragma once

#include <vector>

#include "toolbox/core/json/VJSONValue.h"

namespace nubo {

class VJSONArray : public IRefCountable {
 public:
  // The longest array that SetNth grows: a stray index must not claim all memory.
  static constexpr VIndex kMaxGrowCount = VIndex(1) << 24;

  VJSONArray() = default;
  explicit VJSONArray(std::vector<VJSONValue> values) : fValues(std::move(values)) {}

  VIndex GetCount() const { return static_cast<VIndex>(fValues.size()); }
  bool IsEmpty() const { return fValues.empty(); }

  // The item at `index`; undefined outside the array.
  const VJSONValue& GetNth(VIndex index) const;
  const VJSONValue& operator[](VIndex index) const { return GetNth(index); }
  // Sets the item at `index`, first growing the array with nulls when it is shorter, as a
  // scripting language does. False for a negative index or one past kMaxGrowCount.
  bool SetNth(VIndex index, const VJSONValue& value);
  void Push(const VJSONValue& value) { fValues.push_back(value); }
  // Inserts before `index` (at the end when it is past it). False for a negative index.
  bool Insert(VIndex index, const VJSONValue& value);
  // Removes `count` items from `index`; out-of-range parts are ignored.
  void Remove(VIndex index, VIndex count = 1);
  void Clear() { fValues.clear(); }

  const std::vector<VJSONValue>& GetValues() const { return fValues; }

 private:
  std::vector<VJSONValue> fValues;
};

}  // namespace nubo
