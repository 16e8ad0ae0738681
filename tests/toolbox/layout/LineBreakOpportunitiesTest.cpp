#include <gtest/gtest.h>

#include <random>
#include <string>

#include "toolbox/layout/ParagraphStages.h"

namespace nubo::layoutimpl {
namespace {

std::string Show(const std::vector<BreakOpportunity>& breaks) {
  std::string out;
  for (const BreakOpportunity& at : breaks) out += at.mandatory ? '!' : at.allowed ? '|' : '.';
  return out;
}

// The shortcut for plain text finds the breaks that the full rules find, whatever the mix of
// letters, digits, spaces, stops, commas and paragraph ends.
TEST(LineBreakOpportunities, PlainTextBreaksAsTheFullRulesDo) {
  const std::u16string cases[] = {u"",
                                  u"a",
                                  u"Hello world",
                                  u"Hello  world ",
                                  u"1,000.50 in 2024.",
                                  u"word .next , then",
                                  u"line\rnext\r",
                                  u"a \r",
                                  u"\r\r",
                                  u" lead",
                                  u"x.y,z 9a",
                                  u"end ."};
  for (const std::u16string& text : cases)
    EXPECT_EQ(Show(FindBreakOpportunities(text)), Show(FindBreakOpportunitiesByRules(text)))
        << std::string(text.begin(), text.end());

  constexpr char16_t kAlphabet[] = u"aZ7 .,\r";
  std::mt19937 random(20261229);
  std::uniform_int_distribution<size_t> pick(0, std::size(kAlphabet) - 2), length(1, 12);
  for (int round = 0; round < 20000; ++round) {
    std::u16string text;
    for (size_t i = length(random); i > 0; --i) text += kAlphabet[pick(random)];
    ASSERT_EQ(Show(FindBreakOpportunities(text)), Show(FindBreakOpportunitiesByRules(text)))
        << std::string(text.begin(), text.end());
  }
}

// Text with anything else takes the full rules: a hyphen, a tab, a bracket, a letter beyond ASCII.
TEST(LineBreakOpportunities, OtherTextTakesTheFullRules) {
  const std::u16string cases[] = {u"well-known words", u"a\tb c", u"(see) this", u"caf\u00e9 au lait",
                                  u"50% more, 3/4 less"};
  for (const std::u16string& text : cases)
    EXPECT_EQ(Show(FindBreakOpportunities(text)), Show(FindBreakOpportunitiesByRules(text)));
}

// A slash holds the words on either side together, as in a path or "and/or"; a line may end
// after any space, whatever punctuation stands before it, but never begins with a closing
// bracket, a stop, a comma, "!", "?" or "/" that a space parts from the word before; and it may
// end after the hyphens inside a word.
TEST(LineBreakOpportunities, LinesEndAfterSpacesButBeginWithNoClosingMarkNorAfterASlash) {
  const struct {
    std::u16string text;
    std::string breaks;
  } cases[] = {
      {u"/usr/share/doc", "..............|"},
      {u"and/or this", ".......|...|"},
      {u"mapper / port", ".........|...|"},
      {u"| ( expr ) ]", "..|.|.......|"},
      {u"Bonjour ! Vraiment ?", "..........|.........|"},
      {u"a , b ; c", "....|...||"},
      {u"a  \u00A0b", "...|.|"},
      {u"555-1234", "....|...|"},
      {u"bb--cc -v", "....|..|.|"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Show(FindBreakOpportunities(c.text)), c.breaks) << std::string(c.text.begin(), c.text.end());
}

}  // namespace
}  // namespace nubo::layoutimpl
