/*
 * Walks the property table and checks what lookups depend on: ids strictly ascending and below the
 * count, and no name used twice.
 */
#include "toolbox/document/DocProperties.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace nubo {
namespace {

TEST(DocProperties, TableIsOrderedAndNamesAreUnambiguous) {
  uLONG previous = 0;
  bool first = true;
  std::set<std::string> qzNames;
  for (const DocPropertyInfo& info : kDocPropertyTable) {
    // The first row has no predecessor to compare with.
    if (!first) {
      EXPECT_LT(previous, static_cast<uLONG>(info.id));
    }
    first = false;
    previous = info.id;
    EXPECT_LT(static_cast<uLONG>(info.id), static_cast<uLONG>(kDOC_PROP_COUNT));
    // Rows without a name are left out, as several may have none.
    if (!info.qzName.empty()) {
      EXPECT_TRUE(qzNames.insert(std::string(info.qzName)).second) << info.qzName;
    }
    // Comparing addresses proves the lookup finds this very row.
    EXPECT_EQ(FindDocPropertyInfo(info.id), &info);
  }
  EXPECT_EQ(FindDocPropertyInfo(63), nullptr);
  EXPECT_TRUE(IsCharacterProperty(kDOC_PROP_FONT_SIZE));
  EXPECT_FALSE(IsCharacterProperty(kDOC_PROP_WIDOWS_AND_ORPHANS));
  EXPECT_TRUE(IsParagraphProperty(kDOC_PROP_TAB_STOP_OFFSETS));
}

}  // namespace
}  // namespace nubo
