/*
 * Round-trip checks for the two containers that hold a laid-out line's content. Clusters go in all
 * at once through a constructor and come back as a new vector; glyphs are appended one by one,
 * then copied out into a vector the caller supplies. Each result must match its input in count,
 * order and every field.
 */
#include <gtest/gtest.h>

#include "toolbox/layout/VDocParagraphLayout.h"

namespace nubo {
namespace {

VLayoutCluster Cluster(sLONG start, float left, float right, uint16_t length = 1, bool rtl = false,
                       bool isBreak = false) {
  VLayoutCluster cluster;
  cluster.textStart = start;
  cluster.left = left;
  cluster.right = right;
  cluster.length = length;
  cluster.rightToLeft = rtl;
  cluster.isBreak = isBreak;
  return cluster;
}

// Edges are compared exactly, with no tolerance: the tests use multiples of a quarter, which a
// float holds without rounding, so any difference comes from storage.
bool Same(const VLayoutCluster& a, const VLayoutCluster& b) {
  return a.textStart == b.textStart && a.left == b.left && a.right == b.right && a.length == b.length &&
         a.rightToLeft == b.rightToLeft && a.isBreak == b.isBreak;
}

// A line's clusters come back as they were placed, whatever breaks the run of characters that
// follow each other.
TEST(LayoutClusters, GiveBackWhatTheyWereMadeOf) {
  // Each case breaks a simple run in its own way. In the ligature case the first cluster has
  // length 2, so the next starts at 2, and a gap lies between edges 6 and 6.5.
  const struct {
    const char* name;
    std::vector<VLayoutCluster> clusters;
  } cases[] = {
      {"none", {}},
      {"left to right", {Cluster(4, 0, 5.5f), Cluster(5, 5.5f, 9.25f), Cluster(6, 9.25f, 12)}},
      {"right to left", {Cluster(9, 0, 3, 1, true), Cluster(8, 3, 7, 1, true), Cluster(7, 7, 8.5f, 1, true)}},
      {"a ligature and a gap", {Cluster(0, 0, 4, 2), Cluster(2, 4, 6), Cluster(3, 6.5f, 8), Cluster(4, 8, 9)}},
      {"a skipped position", {Cluster(0, 0, 2), Cluster(2, 2, 4), Cluster(3, 4, 6)}},
      {"mixed directions",
       {Cluster(0, 0, 2), Cluster(1, 2, 4), Cluster(3, 4, 6, 1, true), Cluster(2, 6, 8, 1, true), Cluster(4, 8, 9)}},
      {"a break", {Cluster(0, 0, 2), Cluster(1, 2, 2, 1, false, true), Cluster(2, 2, 3)}},
      {"shrinking edges", {Cluster(0, 3, 1), Cluster(1, 1, 2)}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const VLayoutClusters stored(test.clusters);
    EXPECT_EQ(stored.GetCount(), test.clusters.size());
    EXPECT_EQ(stored.IsEmpty(), test.clusters.empty());
    const std::vector<VLayoutCluster> back = stored.Get();
    // Stops here on a wrong size, since the loop indexes both vectors.
    ASSERT_EQ(back.size(), test.clusters.size());
    for (size_t i = 0; i < back.size(); ++i) EXPECT_TRUE(Same(back[i], test.clusters[i])) << "cluster " << i;
  }
}

// Glyphs off the baseline or with ids wider than 16 bits are kept apart, and come back in
// their places.
TEST(LayoutGlyphs, GiveBackWhatWasAppended) {
  // 0xFFFF is the largest id that fits 16 bits; 0x12345 does not.
  const std::vector<VGlyph> glyphs = {
      {36, MakeGlyphPoint(0, 0)},      {0x12345, MakeGlyphPoint(5.25, 0)}, {71, MakeGlyphPoint(9.5, -2.75)},
      {0xFFFF, MakeGlyphPoint(12, 0)}, {3, MakeGlyphPoint(-1.5, 1)},
  };
  VLayoutGlyphs packed;
  // Room for two of the five glyphs, so appending must grow past the reservation.
  packed.Reserve(2);
  for (const VGlyph& glyph : glyphs) packed.Append(glyph);
  packed.ShrinkToFit();
  ASSERT_EQ(packed.GetCount(), glyphs.size());
  // The stale glyph must be replaced, not kept: five come back, not six.
  std::vector<VGlyph> back = {{7, MakeGlyphPoint(1, 1)}};
  packed.CopyTo(back);
  ASSERT_EQ(back.size(), glyphs.size());
  for (size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i].glyphID, glyphs[i].glyphID) << "glyph " << i;
    EXPECT_EQ(back[i].position.GetX(), glyphs[i].position.GetX()) << "glyph " << i;
    EXPECT_EQ(back[i].position.GetY(), glyphs[i].position.GetY()) << "glyph " << i;
  }
}

}  // namespace
}  // namespace nubo
