#include "toolbox/document/VChildLengthIndex.h"

namespace nubo {

void VChildLengthIndex::Build(const std::vector<sLONG>& lengths) {
  fLengths = lengths;
  fTree.assign(lengths.size() + 1, 0);
  for (size_t i = 1; i <= lengths.size(); ++i) {
    fTree[i] += lengths[i - 1];
    size_t parent = i + (i & (~i + 1));
    if (parent <= lengths.size()) fTree[parent] += fTree[i];
  }
  fHighBit = 1;
  while (fHighBit * 2 <= lengths.size()) fHighBit *= 2;
  if (lengths.empty()) fHighBit = 0;
}

void VChildLengthIndex::Set(size_t index, sLONG length) {
  sLONG delta = length - fLengths[index];
  if (delta == 0) return;
  fLengths[index] = length;
  for (size_t i = index + 1; i < fTree.size(); i += i & (~i + 1)) fTree[i] += delta;
}

sLONG VChildLengthIndex::PrefixSum(size_t count) const {
  sLONG sum = 0;
  for (size_t i = count < fLengths.size() ? count : fLengths.size(); i > 0; i -= i & (~i + 1)) sum += fTree[i];
  return sum;
}

size_t VChildLengthIndex::FindIndex(sLONG position) const {
  // Descends to the largest count whose prefix sum is at or below the position; the child at
  // the position is the next one.
  size_t count = 0;
  sLONG remaining = position;
  for (size_t step = fHighBit; step > 0; step /= 2) {
    size_t next = count + step;
    if (next < fTree.size() && fTree[next] <= remaining) {
      count = next;
      remaining -= fTree[next];
    }
  }
  return count;
}

}  // namespace nubo
