/*
 * Compares prefix sums and position lookups of the length index with a plain linear recount after
 * each of many seeded changes, zero lengths and the empty index included.
 */
#include "toolbox/document/VChildLengthIndex.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

namespace nubo {
namespace {

// The index against plain running sums, through seeded random changes.
TEST(VChildLengthIndex, AgreesWithPlainSums) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    std::vector<sLONG> lengths(1 + random() % 300);
    for (sLONG& length : lengths) length = static_cast<sLONG>(random() % 5);  // zero lengths too
    VChildLengthIndex index;
    index.Build(lengths);
    for (int step = 0; step < 200; ++step) {
      size_t at = random() % lengths.size();
      lengths[at] = static_cast<sLONG>(random() % 6);
      index.Set(at, lengths[at]);
      size_t count = random() % (lengths.size() + 1);
      ASSERT_EQ(index.PrefixSum(count), std::accumulate(lengths.begin(), lengths.begin() + count, 0));
      sLONG total = std::accumulate(lengths.begin(), lengths.end(), 0);
      // Positions may reach total + 1, past the end, where the expected answer is the number of
      // children.
      sLONG position = total ? static_cast<sLONG>(random() % (total + 2)) : 0;
      size_t expected = 0;
      for (sLONG end = 0; expected < lengths.size(); ++expected) {
        // The match is the first child that ends beyond the position, so empty children are
        // skipped: lengths 2, 0, 3 and position 2 give index 2.
        end += lengths[expected];
        if (end > position) break;
      }
      ASSERT_EQ(index.FindIndex(position), expected) << "seed " << seed << " position " << position;
    }
  }
  VChildLengthIndex empty;
  empty.Build({});
  EXPECT_EQ(empty.Total(), 0);
  EXPECT_EQ(empty.FindIndex(0), 0u);
}

}  // namespace
}  // namespace nubo
