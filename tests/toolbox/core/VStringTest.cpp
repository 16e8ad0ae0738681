/*
 * Checks the string class, which holds UTF-16 units and converts from and to UTF-8. The tests go
 * from decoding, through comparing, searching and classifying characters, to number parsing and
 * editing in place. Lengths and indexes count UTF-16 units, not characters. Comparisons ignore
 * case unless a last argument of true asks for an exact match.
 */
#include "toolbox/core/VString.h"

#include <gtest/gtest.h>

namespace nubo {
namespace {

TEST(VString, RoundTripsUTF8OutsideTheBasicPlane) {
  VString text = VString::FromUTF8("a\xC3\xA9\xF0\x9F\x98\x80z");  // a é 😀 z
  EXPECT_EQ(text.GetLength(), 5);                                  // the emoji is a surrogate pair
  EXPECT_TRUE(IsHighSurrogate(text[2]));
  EXPECT_TRUE(IsLowSurrogate(text[3]));
  EXPECT_EQ(text.ToUTF8(), "a\xC3\xA9\xF0\x9F\x98\x80z");
}

TEST(VString, DecodesIllFormedUTF8AsBrowsersDo) {
  // A sequence cut short but valid so far becomes one U+FFFD, as E2 82 does. Where a byte cannot
  // follow its lead, each byte is replaced by itself: A0 may not follow ED, nor 90 follow F4, so
  // those rows give three and four.
  struct Case {
    const char* bytes;
    std::u16string text;
  } cases[] = {
      {"a\x80z", u"a\uFFFDz"},                            // a stray continuation byte
      {"a\xE2\x82z", u"a\uFFFDz"},                        // a cut sequence is one replacement
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // an overlong form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
  };
  for (const Case& c : cases) EXPECT_EQ(VString::FromUTF8(c.bytes).u16(), c.text) << c.bytes;
  // A lone half of a pair leaves as U+FFFD.
  EXPECT_EQ(VString(u"x\xD800y").ToUTF8(), "x\xEF\xBF\xBDy");
}

TEST(VString, FoldsCaseWithUnicodeRules) {
  // Full folding turns the sharp s into "ss", so six letters equal seven; comparing unit by unit
  // would fail. The literal is split before its last "e" because that is a hex digit and would be
  // taken into the \x9F escape.
  EXPECT_TRUE(
      VString("STRASSE").EqualToString(VString::FromUTF8("stra\xC3\x9F"
                                                         "e")));
  EXPECT_FALSE(VString("Abc").EqualToString("abc", true));
  EXPECT_TRUE(VString("www.Example.com").BeginsWith("WWW."));
  EXPECT_FALSE(VString("www.Example.com").BeginsWith("WWW.", true));
  EXPECT_TRUE(VString("report.HTML").EndsWith(".html"));
  EXPECT_EQ(VString::FromUTF8("\xC3\x89t\xC3\xA9").Uppered().ToUTF8(), "\xC3\x89T\xC3\x89");
  EXPECT_EQ(VString("Hello World").Find("WORLD"), 6);
  EXPECT_EQ(VString("Hello World").Find("WORLD", 0, true), -1);
}

TEST(VString, TellsSpacesOfEveryWidthFromOtherCharacters) {
  // Includes the no-break space and wide spaces, which a check for ASCII blanks would miss.
  for (UniChar space : {u' ', u'\t', u'\r', u'\u00A0', u'\u2003', u'\u3000', u'\u2029'})
    EXPECT_TRUE(VString::IsSpaceChar(space)) << static_cast<int>(space);
  // A zero-width space breaks lines but is no white space; letters and marks are none either.
  for (UniChar other : {u'a', u'\u200B', u'\u0301', u'_', u'\u00E9'})
    EXPECT_FALSE(VString::IsSpaceChar(other)) << static_cast<int>(other);
}

TEST(VString, ParsesNumbersStrictly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {{" 12 ", true, 12}, {"+3.5", true, 3.5}, {"-0.25", true, -0.25}, {"1e3", true, 1000},
               {"12px", false, 0}, {"", false, 0},      {"--1", false, 0}};
  for (const auto& c : cases) {
    double value = 0;
    EXPECT_EQ(VString(c.text).GetReal(value), c.ok) << c.text;
    // The number is compared only after success; what a refused text leaves in the variable is not
    // laid down here.
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  sLONG8 n = 0;
  // A fraction is refused, not cut down to 1.
  EXPECT_FALSE(VString("1.5").GetLong(n));
  EXPECT_TRUE(VString("-42").GetLong(n));
  EXPECT_EQ(n, -42);
  EXPECT_EQ(VString::FromReal(0.1).ToUTF8(), "0.1");
  EXPECT_EQ(VString::FromHexLong(0xBADBEE, 8).ToUTF8(), "00BADBEE");
}

TEST(VString, EditsClampToTheText) {
  VString text("one two two");
  // Exchange returns how many places it replaced.
  EXPECT_EQ(text.Exchange("two", "2"), 2);
  EXPECT_EQ(text, VString("one 2 2"));
  // Only four units follow index 3, so the count of 100 is cut to 4. In the same way, the
  // insertion at 99 lands at the end.
  text.Remove(3, 100);
  EXPECT_EQ(text, VString("one"));
  text.Insert("!", 99);
  EXPECT_EQ(text, VString("one!"));
  VString lines("a\r\nb\nc\rd");
  // The pair \r\n has to become one \r; replacing each character alone would leave an empty line
  // between a and b.
  lines.ConvertCarriageReturns("\r");
  EXPECT_EQ(lines, VString("a\rb\rc\rd"));
  VString spaced(" \t a b \n");
  spaced.TrimSpaces();
  EXPECT_EQ(spaced, VString("a b"));
}

}  // namespace
}  // namespace nubo
