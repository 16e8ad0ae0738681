/*
 * Checks the lookups between attribute names and numbers, and what the tables say about formats,
 * keywords and units. The fixture sets the tables up before each test, since the lookups read
 * them. The last test calls the name lookup from several threads at once, after that setup has
 * been done on one.
 */
#include "attributes/AttributeTables.h"

#include <gtest/gtest.h>

#include <thread>

namespace nubo {
namespace {

class AttributeTables : public ::testing::Test {
 protected:
  void SetUp() override { InitAttributeMaps(); }
};

// A suffix is a bit added to the number, so "columnCountInside" is 133 with kAttrFlagInside set.
TEST_F(AttributeTables, NamesBecomeIDsWithTheirSuffixes) {
  struct Case {
    const char* name;
    uLONG id;
  } cases[] = {
      {"columnCount", 133},
      {"columnCountInside", 133 | kAttrFlagInside},
      {"Inside", 116},
      {"Outside", 117},
      {"borderStyleOutside", 27 | kAttrFlagOutside},
      {"fontSizeInside", 76 | kAttrFlagInside},
      {"marginInsideOutside", 0},  // one suffix only
      {"MarginLeft", 0},           // names are case-sensitive
      {"", 0},
      {"_features_", 137},
  };
  for (const Case& c : cases) EXPECT_EQ(GetAttributeNumber(VString(c.name)), c.id) << c.name;
}

// The numbers 85 and 133 share the name "columnCount", so going from number to name and back can
// change the number: 85 comes back as 133.
TEST_F(AttributeTables, IDsBecomeNames) {
  struct Case {
    uLONG id;
    const char* name;
  } cases[] = {{85, "columnCount"},
               {133, "columnCount"},
               {0, ""},
               {138, ""},
               {kAttrFlagInside, ""},
               {3 | kAttrFlagInside | kAttrFlagOutside, "marginOutside"},
               {76 | kAttrFlagInside, "fontSizeInside"}};
  for (const Case& c : cases) EXPECT_EQ(GetAttributeName(c.id).ToUTF8(), c.name) << c.id;
  EXPECT_EQ(GetAttributeInfo(0).defaultFormat, kValueFormatNumber);
  EXPECT_EQ(GetAttributeInfo(59).defaultFormat, kValueFormatObjectArray);
  EXPECT_TRUE(GetAttributeInfo(76).isLength);
  EXPECT_FALSE(GetAttributeInfo(138).isLength);
}

TEST_F(AttributeTables, KeywordsAndPointsOnlyAttributes) {
  EXPECT_EQ(GetKeywordValue("CM"), 0);
  EXPECT_EQ(GetKeywordValue("%"), 4);
  EXPECT_EQ(GetKeywordValue("listauto"), 2147483647);
  EXPECT_EQ(GetKeywordValue("nonsense"), kKeywordAbsent);
  for (sLONG number : {36, 43, 75, 77, 78, 80}) EXPECT_FALSE(IsPointsOnlyAttribute(number)) << number;
  for (sLONG number : {37, 42, 76, 79}) EXPECT_TRUE(IsPointsOnlyAttribute(number)) << number;
}

TEST_F(AttributeTables, EachThreadHasItsOwnNameText) {
  // Names written by other threads meanwhile never change the text a thread holds.
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (uLONG id : {4u, 76u, 107u, 133u}) {
    threads.emplace_back([id, &wrong] {
      VString expected;
      GetAttributeName(id, expected);
      for (int i = 0; i < 2000; ++i) {
        // The reference leads to text that belongs to the calling thread. The form with two
        // arguments fills the caller's own string, which makes expected a steady copy to compare
        // with.
        const VString& name = GetAttributeName(id);
        if (name != expected) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace nubo
