// The text lengths of a node's children with their running sums (a Fenwick tree), so that a
// change of one child's length, the start of a child and the child at a position each cost
// O(log n): typing in a long document costs what it costs in a short one.
#pragma once

#include <cstddef>
#include <vector>

#include "toolbox/core/Types.h"

namespace nubo {

class VChildLengthIndex {
 public:
  void Build(const std::vector<sLONG>& lengths);
  size_t GetCount() const { return fLengths.size(); }
  sLONG Get(size_t index) const { return fLengths[index]; }
  void Set(size_t index, sLONG length);
  // The sum of the first `count` lengths.
  sLONG PrefixSum(size_t count) const;
  sLONG Total() const { return PrefixSum(fLengths.size()); }
  // The first index whose span [start, start + length) ends after the position; the count
  // when the position is at or past the total.
  size_t FindIndex(sLONG position) const;

 private:
  std::vector<sLONG> fLengths;
  std::vector<sLONG> fTree;  // 1-based Fenwick sums
  size_t fHighBit = 0;       // the highest power of two not above the count
};

}  // namespace nubo
