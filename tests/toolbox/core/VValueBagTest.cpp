/*
 * Checks a bag of named, typed attributes that can also hold nested bags under a name. The tests
 * set values of one kind and read them as another, look at the order and spelling of names, and
 * then build, copy and compare nested bags. Reads report success through their result and hand the
 * value back through an argument, so both are checked.
 */
#include "toolbox/core/VValueBag.h"

#include <gtest/gtest.h>

namespace nubo {
namespace {

// A conversion succeeds only without loss: 3.0 reads as the integer 3, but 2.5 does not. It isn't
// symmetric either: true reads as 1, yet -7 is no boolean.
TEST(VValueBag, ConvertsBetweenKindsOnlyWhereTheMeaningIsPlain) {
  VValueBag bag;
  bag.SetString("text", "42");
  bag.SetString("word", "bold");
  bag.SetString("flag", " true ");
  bag.SetLong("count", -7);
  bag.SetReal("whole", 3.0);
  bag.SetReal("half", 2.5);
  bag.SetBool("on", true);

  struct Case {
    const char* key;
    const char* text;  // what GetString gives
    bool isLong;
    sLONG8 asLong;
    bool isBool;
    bool asBool;
  } cases[] = {
      {"text", "42", true, 42, false, false},   {"word", "bold", false, 0, false, false},
      {"flag", " true ", false, 0, true, true}, {"count", "-7", true, -7, false, false},
      {"whole", "3", true, 3, false, false},    {"half", "2.5", false, 0, false, false},
      {"on", "true", true, 1, true, true},
  };
  for (const Case& c : cases) {
    VString text;
    ASSERT_TRUE(bag.GetString(c.key, text)) << c.key;
    EXPECT_EQ(text.ToUTF8(), c.text) << c.key;
    // 99 is no row's expected number, so finding it afterwards proves that a refused read wrote
    // nothing.
    sLONG8 number = 99;
    EXPECT_EQ(bag.GetLong(c.key, number), c.isLong) << c.key;
    EXPECT_EQ(number, c.isLong ? c.asLong : 99) << c.key << ": a failed read leaves the value";
    bool flag = false;
    EXPECT_EQ(bag.GetBool(c.key, flag), c.isBool) << c.key;
    if (c.isBool) {
      EXPECT_EQ(flag, c.asBool) << c.key;
    }
  }
  Real real = 0;
  EXPECT_TRUE(bag.GetReal("half", real));
  EXPECT_EQ(real, 2.5);
  EXPECT_FALSE(bag.GetReal("word", real));
  VString missing("kept");
  EXPECT_FALSE(bag.GetString("absent", missing));
  EXPECT_EQ(missing, VString("kept"));
}

TEST(VValueBag, KeepsNamesInTheOrderFirstSetAndComparesExactly) {
  VValueBag bag;
  bag.SetString("v", "fontSize");
  bag.SetString("log", "line 1");
  // The kind changes from text to number, but "v" keeps index 0.
  bag.SetLong("v", 3);  // replaces in place
  ASSERT_EQ(bag.GetAttributeCount(), 2);
  EXPECT_EQ(bag.GetNthAttributeName(0), VString("v"));
  EXPECT_EQ(bag.GetNthAttributeName(1), VString("log"));
  EXPECT_EQ(bag.GetNthAttributeName(2), VString());
  EXPECT_FALSE(bag.HasAttribute("V")) << "names are case-sensitive";
  EXPECT_TRUE(bag.RemoveAttribute("v"));
  EXPECT_FALSE(bag.RemoveAttribute("v"));
  EXPECT_EQ(bag.GetNthAttributeName(0), VString("log"));
}

TEST(VValueBag, CopiesNestedBagsDeeply) {
  VValueBag picture;
  VValueBag* metadata = picture.GetOrAddUniqueElement("metadata");
  ASSERT_NE(metadata, nullptr);
  EXPECT_EQ(picture.GetOrAddUniqueElement("metadata"), metadata) << "the unique element is made once";
  metadata->SetString("uniqueID", "abc");
  auto second = MakeRef<VValueBag>();
  second->SetLong("n", 2);
  // The bag is held by reference, not copied, as the pointer comparison below shows.
  picture.AddElement("metadata", second);
  EXPECT_EQ(picture.GetElementCount("metadata"), 2);
  EXPECT_EQ(picture.GetNthElement("metadata", 1), second.Get());
  EXPECT_EQ(picture.GetNthElement("metadata", 2), nullptr);
  EXPECT_EQ(picture.GetNthElement("other", 0), nullptr);

  VValueBag copy(picture);
  EXPECT_TRUE(copy == picture);
  // Changing the copy must leave the original's "abc" untouched, which a copy of pointers would
  // not.
  copy.GetNthElement("metadata", 0)->SetString("uniqueID", "changed");
  VString id;
  ASSERT_TRUE(metadata->GetString("uniqueID", id));
  EXPECT_EQ(id, VString("abc")) << "the copy shares no nested bag";
  EXPECT_FALSE(copy == picture);

  VValueBag reordered;
  reordered.SetLong("b", 2);
  reordered.SetLong("a", 1);
  VValueBag ordered;
  ordered.SetLong("a", 1);
  ordered.SetLong("b", 2);
  // Order counts for listing names but not for equality.
  EXPECT_TRUE(reordered == ordered);
  ordered.SetString("b", "2");
  EXPECT_FALSE(reordered == ordered) << "a text is not the number it spells";
  // Both bags under the name go at once. The metadata pointer holds no reference, so it must not
  // be used from here on.
  picture.RemoveElements("metadata");
  EXPECT_TRUE(picture.IsEmpty());
}

}  // namespace
}  // namespace nubo
