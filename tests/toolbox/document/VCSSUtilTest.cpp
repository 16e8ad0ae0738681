/*
 * Checks the conversions between CSS text and stored values for colours, numbers, keywords and
 * font weights. Each direction is tested against literal tables, and where both directions exist
 * the output of the writer is fed back to the reader. Result variables are often preset to an
 * unlikely value, so that a reader which reports success without storing anything is noticed, as
 * is one that stores something while refusing.
 */
#include "toolbox/document/css/VCSSUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "toolbox/document/css/CSSKeywords.h"

namespace nubo {
namespace {

TEST(VCSSUtil, ReadsEveryColourForm) {
  // Colours are packed as ARGB with alpha in the top byte, although CSS writes it last: #F008
  // becomes 0x88FF0000. Channels clamp and round, so 300 gives FF, -5 gives 00 and 127.6 gives 80.
  // Alpha is scaled by 255 in the same way: 0.5 is 127.5 and rounds up to 0x80, and 25% is 63.75
  // and becomes 0x40.
  struct Case {
    const char* css;
    RGBAColor color;
  } cases[] = {
      {"#f00", 0xFFFF0000},
      {"#F008", 0x88FF0000},
      {"#1a2B3c", 0xFF1A2B3C},
      {"#1a2b3c80", 0x801A2B3C},
      {"rgb(255, 0, 10)", 0xFFFF000A},
      {"RGBA(255,0,10,0.5)", 0x80FF000A},
      {"rgb(100%, 50%, 0%)", 0xFFFF8000},
      {"rgb(300 -5 127.6 / 25%)", 0x40FF0080},
      {"rgba(0 0 0 / 0)", 0x00000000},
      {"rgb( 1 /* c */ 2 3 )", 0xFF010203},
      {"rgba(1, 2, 3, 2)", 0xFF010203},  // alpha clamps
      {"hsl(0, 100%, 50%)", 0xFFFF0000},
      {"hsl(120deg 100% 25%)", 0xFF008000},
      {"hsla(240, 100%, 50%, 0.5)", 0x800000FF},
      {"hsl(0.5turn 100% 50%)", 0xFF00FFFF},
      {"hsl(-120 100 50)", 0xFF0000FF},
      {"hsl(60, 0%, 100%)", 0xFFFFFFFF},
      {"  RebeccaPurple ", 0xFF663399},
      {"grey", 0xFF808080},
      {"transparent", 0x00000000},
  };
  for (const Case& c : cases) {
    RGBAColor color = 0x12345678;
    EXPECT_EQ(VCSSUtil::ValueCSSToColor(c.css, color), eCSSColor::kColor) << c.css;
    EXPECT_EQ(color, c.color) << c.css << std::hex << " read as " << color;
  }
}

TEST(VCSSUtil, RefusesWhatIsNoColour) {
  // Among the refused forms are mixed separators (1 2, 3), numbers mixed with percentages, a
  // missing closing bracket, nested functions and anything left over after the colour, even a
  // semicolon.
  const char* bad[] = {"",
                       "#12",
                       "#12345",
                       "#ggg",
                       "red blue",
                       "rgb(1,2)",
                       "rgb(1 2, 3)",
                       "rgb(1,2,3,)",
                       "rgb(1, 2%, 3)",
                       "rgb(1 2 3 / )",
                       "rgb(1 2 3",
                       "hsl(1, 2, 3)",
                       "hsl(1px 2% 3%)",
                       "rgb(1,2,3,4,5)",
                       "notacolor",
                       "rgb(1e999, 0, 0)",
                       "rgb(rgb(1,2,3),2,3)",
                       "calc(1)",
                       "#fff;"};
  for (const char* css : bad) {
    RGBAColor color = 0x12345678;
    EXPECT_EQ(VCSSUtil::ValueCSSToColor(css, color), eCSSColor::kInvalid) << css;
    // A refusal must leave the caller's colour as it was.
    EXPECT_EQ(color, 0x12345678u) << css;
  }
  RGBAColor color = 0x12345678;
  // currentColor has a result of its own because no fixed colour can be stored for it; the caller
  // has to supply one.
  EXPECT_EQ(VCSSUtil::ValueCSSToColor("currentColor", color), eCSSColor::kCurrentColor);
  EXPECT_EQ(color, 0x12345678u);
  // A hundred thousand open brackets must end in a plain refusal, whatever the depth.
  std::string deep = "rgb(" + std::string(100000, '(');
  EXPECT_EQ(VCSSUtil::ValueCSSToColor(VString(deep), color), eCSSColor::kInvalid);
}

TEST(VCSSUtil, WritesTheShortestLosslessColour) {
  // Only fully zero bits become "transparent"; 0x00FF0000 keeps its red channel through the rgba
  // form. Alpha gets just enough decimals to read back: 1/255 is about 0.0039, and 0.004 times 255
  // is 1.02, which rounds to 1.
  struct Case {
    RGBAColor color;
    const char* css;
  } cases[] = {
      {0xFFFF0000, "#ff0000"},          {0xFF000000, "#000000"},
      {0x00000000, "transparent"},      {0x80FF000A, "rgba(255,0,10,0.5)"},
      {0x00FF0000, "rgba(255,0,0,0)"},  {0x01010203, "rgba(1,2,3,0.004)"},
      {0x40000000, "rgba(0,0,0,0.25)"},
  };
  for (const Case& c : cases) EXPECT_EQ(VCSSUtil::ColorToValueCSS(c.color), VString(c.css)) << c.css;
  // Every alpha reads back as itself.
  for (uLONG alpha = 0; alpha < 256; ++alpha) {
    // The channels are not zero, so alpha 0 goes through the rgba form too and not through the
    // keyword.
    RGBAColor color = (alpha << 24) | 0x102030, read = 0;
    ASSERT_EQ(VCSSUtil::ValueCSSToColor(VCSSUtil::ColorToValueCSS(color), read), eCSSColor::kColor);
    ASSERT_EQ(read, color) << alpha;
  }
}

TEST(VCSSUtil, ClassifiesIdentifierCharacters) {
  // The casts give all entries one type, which a braced list in a range-for needs. A lone
  // surrogate half counts as an identifier character, like other non-ASCII characters.
  for (UniChar c : {u'a', u'Z', u'_', u'\u00E9', static_cast<UniChar>(0xD800)})
    EXPECT_TRUE(VCSSUtil::isIdentifierStart(c));
  // Digits and the hyphen can continue a name, as the isName checks show, but do not pass as its
  // start here.
  for (UniChar c : {u'0', u'-', u' ', u'.', u'#', static_cast<UniChar>(0)})
    EXPECT_FALSE(VCSSUtil::isIdentifierStart(c));
  for (UniChar c : {u'0', u'-', u'a', u'_'}) EXPECT_TRUE(VCSSUtil::isName(c));
  for (UniChar c : {u' ', u'.', u':', static_cast<UniChar>(0)}) EXPECT_FALSE(VCSSUtil::isName(c));
}

// The text is the shortest that reads back as the same double, hence the 17 digits for 0.1 + 0.2.
// Negative zero loses its sign, and NaN, which CSS numbers cannot express, is written as 0.
TEST(VCSSUtil, WritesNumbersShortAndExact) {
  EXPECT_EQ(VCSSUtil::NumberToCSS(2.5), VString("2.5"));
  EXPECT_EQ(VCSSUtil::NumberToCSS(-0.0), VString("0"));
  EXPECT_EQ(VCSSUtil::NumberToCSS(0.1 + 0.2), VString("0.30000000000000004"));
  EXPECT_EQ(VCSSUtil::NumberToCSS(1e-30), VString("1e-30"));
  EXPECT_EQ(VCSSUtil::NumberToCSS(std::nan("")), VString("0"));
}

TEST(CSSKeywords, EveryTableReadsBackWhatItWrites) {
  const CSSKeywordTable tables[] = {kBorderStyleKeywords,      kListStyleTypeKeywords, kTextAlignKeywords,
                                    kVerticalAlignKeywords,    kTextTransformKeywords, kFontVariantKeywords,
                                    kBackgroundRepeatKeywords, kBackgroundBoxKeywords, kFontStyleKeywords,
                                    kFontWeightKeywords};
  for (CSSKeywordTable table : tables) {
    for (const sCSSKeyword& entry : table) {
      sLONG value = -99;
      // Upper-casing the name first shows that the lookup ignores ASCII case.
      ASSERT_TRUE(CSSKeywordToValue(table, VString(std::string(entry.fName)).Uppered(), value)) << entry.fName;
      EXPECT_EQ(value, entry.fValue) << entry.fName;
      std::string_view written = CSSValueToKeyword(table, value);
      // Values are compared here and not names, because several names may share one value:
      // upper-alpha reads as the value of upper-latin.
      ASSERT_TRUE(CSSKeywordToValue(table, VString(written), value));
      EXPECT_EQ(value, entry.fValue) << entry.fName;  // aliases write their main name
    }
  }
  sLONG value = 0;
  EXPECT_TRUE(CSSKeywordToValue(kBorderStyleKeywords, " double ", value));
  EXPECT_EQ(value, kBorderStyleDouble);
  EXPECT_EQ(CSSValueToKeyword(kListStyleTypeKeywords, kListStyleLowerLatin), "lower-latin");
  EXPECT_TRUE(CSSKeywordToValue(kListStyleTypeKeywords, "upper-alpha", value));
  EXPECT_EQ(value, kListStyleUpperLatin);
  // A value without a CSS keyword gives an empty result, so callers have to check for that before
  // they write it.
  EXPECT_TRUE(CSSValueToKeyword(kListStyleTypeKeywords, kListStyleDiamond).empty());
  // A prefix of a keyword is not a match.
  EXPECT_FALSE(CSSKeywordToValue(kBorderStyleKeywords, "soli", value));
  EXPECT_FALSE(CSSKeywordToValue(kBorderStyleKeywords, VString(u"s\u0130lid"), value));  // no Unicode folding
}

TEST(CSSKeywords, ReadsFontWeights) {
  // The relative keywords depend on the parent weight: bolder goes from 300 to 400, from 400 to
  // 700 and from 700 to 900, while lighter takes 800 to 700 and 700 to 400. At the extremes the
  // parent is kept, as with 950 and 50. Plain numbers are accepted from 1 to 1000.
  struct Case {
    const char* css;
    sLONG parent;
    sLONG weight;  // 0: refused
  } cases[] = {
      {"bold", 400, 700},   {"Normal", 700, 400},  {"550", 400, 550},     {"1000", 400, 1000},
      {"0", 400, 0},        {"1001", 400, 0},      {"bolder", 300, 400},  {"bolder", 400, 700},
      {"bolder", 700, 900}, {"lighter", 700, 400}, {"lighter", 600, 400}, {"lighter", 800, 700},
      {"bolder", 950, 950}, {"lighter", 50, 50},   {"12px", 400, 0},      {"1e999", 400, 0},
  };
  for (const Case& c : cases) {
    sLONG weight = 0;
    // Zero can mark a refusal in the table because it is itself outside the accepted range.
    EXPECT_EQ(FontWeightFromCSS(c.css, c.parent, weight), c.weight != 0) << c.css;
    if (c.weight != 0) {
      EXPECT_EQ(weight, c.weight) << c.css;
    }
  }
  EXPECT_EQ(FontWeightToCSS(700), VString("bold"));
  EXPECT_EQ(FontWeightToCSS(400), VString("normal"));
  EXPECT_EQ(FontWeightToCSS(550), VString("550"));
}

}  // namespace
}  // namespace nubo
