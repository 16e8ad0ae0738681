#include "toolbox/core/json/VJSONArray.h"

#include <algorithm>

namespace nubo {

const VJSONValue& VJSONArray::GetNth(VIndex index) const {
  static const VJSONValue kUndefined;
  if (index < 0 || index >= GetCount()) return kUndefined;
  return fValues[static_cast<size_t>(index)];
}

bool VJSONArray::SetNth(VIndex index, const VJSONValue& value) {
  if (index < 0) return false;
  VJSONValue copy(value);  // `value` may be an item that growing moves
  if (index >= GetCount()) {
    if (index >= kMaxGrowCount) return false;
    fValues.resize(static_cast<size_t>(index) + 1, VJSONValue::Null());
  }
  fValues[static_cast<size_t>(index)] = std::move(copy);
  return true;
}

bool VJSONArray::Insert(VIndex index, const VJSONValue& value) {
  if (index < 0) return false;
  fValues.insert(fValues.begin() + std::min(index, GetCount()), value);
  return true;
}

void VJSONArray::Remove(VIndex index, VIndex count) {
  const sLONG8 size = GetCount();
  const sLONG8 first = std::clamp<sLONG8>(index, 0, size);
  const sLONG8 last = std::clamp<sLONG8>(sLONG8(index) + std::max(count, VIndex(0)), first, size);
  fValues.erase(fValues.begin() + first, fValues.begin() + last);
}

}  // namespace nubo
