/*
 * Exercises CSS lengths from raw unit conversion up to parsed text and four-sided rectangles.
 * Twips, 1440 to the inch and 20 to the point, are the common measure through which units are
 * compared and rounded. A length keeps its number and unit, and turns into twips when asked;
 * pixels also need a resolution, and percentages a reference length. Setters and the text reader
 * return false for what they cannot take and leave the old length in place, which many checks
 * verify by starting from a known value.
 */
#include "toolbox/document/css/VDimensionCSS.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "toolbox/document/css/CSSRect.h"

namespace nubo {
namespace {

TEST(ICSSUtil, ConvertsToTwipsWithExactRounding) {
  // The arguments are number, unit, pixels per inch and the reference in twips for percentages. A
  // pixel is 1440 / 96 = 15 twips, or 20 at 72 per inch.
  EXPECT_EQ(ICSSUtil::CSSDimensionToTWIPS(1, kCSSUnitPixel, 96, 0), 15);
  EXPECT_EQ(ICSSUtil::CSSDimensionToTWIPS(255, kCSSUnitPixel, 96, 0), 3825);
  EXPECT_EQ(ICSSUtil::CSSDimensionToTWIPS(1, kCSSUnitPixel, 72, 0), 20);
  EXPECT_EQ(ICSSUtil::CSSDimensionToTWIPS(1, kCSSUnitInch, 96, 0), 1440);
  EXPECT_EQ(ICSSUtil::CSSDimensionToTWIPS(2.54, kCSSUnitCentimeter, 96, 0), 1440);
  EXPECT_EQ(ICSSUtil::CSSDimensionToTWIPS(25.4, kCSSUnitMillimeter, 96, 0), 1440);
  EXPECT_EQ(ICSSUtil::CSSDimensionToTWIPS(50, kCSSUnitPercent, 96, 240), 120);
  // A percentage without a reference has nothing to scale and gives 0.
  EXPECT_EQ(ICSSUtil::CSSDimensionToTWIPS(50, kCSSUnitPercent, 96, 0), 0);
  EXPECT_EQ(ICSSUtil::CSSDimensionToTWIPS(1, static_cast<eCSSUnit>(2), 96, 0), 0);  // no such unit
  EXPECT_EQ(ICSSUtil::CSSDimensionToTWIPS(1, kCSSUnitPixel, 0, 0), 0);              // no such device

  // Halves go away from zero, so that negated lengths stay opposite.
  EXPECT_EQ(ICSSUtil::RoundTWIPS(0.5), 1);
  EXPECT_EQ(ICSSUtil::RoundTWIPS(-0.5), -1);
  EXPECT_EQ(ICSSUtil::RoundTWIPS(2.49), 2);
  // 0.025 points are exactly half a twip and round up to 1.
  EXPECT_EQ(ICSSUtil::PointToTWIPS(0.025), 1);
  EXPECT_EQ(ICSSUtil::PointToTWIPS(-12), -240);
  EXPECT_DOUBLE_EQ(ICSSUtil::TWIPSToPoint(15), 0.75);
  // Absurd values saturate instead of overflowing.
  EXPECT_EQ(ICSSUtil::RoundTWIPS(1e308), kMaxTWIPS);
  EXPECT_EQ(ICSSUtil::RoundTWIPS(-1e308), -kMaxTWIPS);
  EXPECT_EQ(ICSSUtil::RoundTWIPS(std::nan("")), 0);
  EXPECT_EQ(ICSSUtil::PointToTWIPS(std::numeric_limits<Real>::infinity()), kMaxTWIPS);
}

TEST(VDimensionCSS, ConvertsBetweenUnitsWithoutDrift) {
  // A length built from an integer takes it as twips and stores points, here 36.
  VDimensionCSS length(720);  // half an inch in twips
  EXPECT_EQ(length.GetUnit(), kCSSUnitPoint);
  // The comparison is exact, so converting must not leave binary noise such as 1.2700000000000002.
  EXPECT_EQ(length.GetNumber(kCSSUnitCentimeter), 1.27);
  EXPECT_EQ(length.GetNumber(kCSSUnitMillimeter), 12.7);
  EXPECT_EQ(length.GetNumber(kCSSUnitInch), 0.5);
  EXPECT_EQ(length.GetNumber(kCSSUnitPixel), 48);
  EXPECT_EQ(length.GetNumber(kCSSUnitPixel, 72), 36);
  EXPECT_EQ(length.GetNumber(kCSSUnitPercent), 0);  // a length is no percentage

  // SetUnit re-expresses the same length in another unit; the twips stay at 720.
  ASSERT_TRUE(length.SetUnit(kCSSUnitCentimeter));
  EXPECT_EQ(length.ToStringCSS(), VString("1.27cm"));
  EXPECT_EQ(length.GetNumberTWIPS(), 720);
  // No reference is at hand to turn a length into a percentage, so the change is refused and the
  // unit stays.
  EXPECT_FALSE(length.SetUnit(kCSSUnitPercent));
  EXPECT_EQ(length.GetUnit(), kCSSUnitCentimeter);

  // Rounding a length to whole millimetres, as the legacy import does.
  VDimensionCSS rounded(720);
  // 12.7 mm rounds to 13 mm, and 13 / 25.4 * 1440 is 737.007, hence 737 twips.
  rounded.SetNumber(std::floor(rounded.GetNumber(kCSSUnitMillimeter) + 0.5), kCSSUnitMillimeter);
  EXPECT_EQ(rounded.GetNumberTWIPS(), 737);

  // Pixels remember the device they were measured on.
  VDimensionCSS pixels(10, kCSSUnitPixel, 72);
  EXPECT_EQ(pixels.GetNumberTWIPS(), 200);
  // The physical length is fixed at 10/72 inch, so a finer device needs more pixels for it.
  EXPECT_EQ(pixels.GetNumber(kCSSUnitPixel, 96), 10.0 * 96 / 72);
  EXPECT_EQ(pixels.ToStringCSS(72), VString("10px"));
  // Equality compares lengths across units: ten pixels at 72 per inch are ten points.
  EXPECT_EQ(pixels, VDimensionCSS(10, kCSSUnitPoint));
}

TEST(VDimensionCSS, HoldsAutoAndTheSpecialBackgroundSizes) {
  VDimensionCSS none;
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(none.GetNumberTWIPS(), 0);
  EXPECT_EQ(none.ToStringCSS(), VString("auto"));
  EXPECT_TRUE(VDimensionCSS::Cover().IsCover());
  // Cover and contain are encoded as the reserved twips values -10000 and -10001, so an ordinary
  // length with one of these values reads as the keyword.
  EXPECT_EQ(VDimensionCSS::Cover().GetNumberTWIPS(), -10000);
  EXPECT_TRUE(VDimensionCSS(-10001).IsContain());
  EXPECT_FALSE(VDimensionCSS(-10001).IsCover());
  EXPECT_EQ(VDimensionCSS::Mixed().GetNumberTWIPS(), kMixedTWIPS);
  EXPECT_TRUE(VDimensionCSS::Mixed().IsMixed());
  // The reserved values apply to lengths only, not to percentages with the same number.
  EXPECT_FALSE(VDimensionCSS(-10000.0, kCSSUnitPercent).IsCover());
  // Auto counts as 0 twips but is not equal to a real zero length.
  EXPECT_NE(none, VDimensionCSS(0));
  EXPECT_NE(VDimensionCSS(50.0, kCSSUnitPercent), VDimensionCSS(50.0, kCSSUnitPoint));
  EXPECT_EQ(VDimensionCSS(2.54, kCSSUnitCentimeter), VDimensionCSS(1.0, kCSSUnitInch));
  EXPECT_EQ(VDimensionCSS(50.0, kCSSUnitPercent).GetNumberTWIPS(1000), 500);
  // Every 32-bit twips value survives a trip through the point number that stores it.
  for (sLONG twips : {1, -1, 15, 567, -10001, 2147483647, kMixedTWIPS})
    EXPECT_EQ(VDimensionCSS(twips).GetNumberTWIPS(), twips);
}

TEST(VDimensionCSS, RefusesNumbersItCannotHold) {
  VDimensionCSS length(1.0, kCSSUnitCentimeter);
  // Two million inches are a finite number but would be 2.88e9 twips, more than 32 bits hold.
  for (Real bad : {std::nan(""), std::numeric_limits<Real>::infinity(), 1e308, 2e6})
    EXPECT_FALSE(length.SetNumber(bad, kCSSUnitInch)) << bad;
  EXPECT_FALSE(length.SetNumber(1, static_cast<eCSSUnit>(2)));
  EXPECT_FALSE(length.SetNumber(1, kCSSUnitPixel, 0));
  EXPECT_FALSE(length.SetNumber(1, kCSSUnitPixel, std::nan("")));
  EXPECT_FALSE(length.SetNumber(kCSSMaxPercent * 2, kCSSUnitPercent));
  EXPECT_EQ(length, VDimensionCSS(1.0, kCSSUnitCentimeter));  // unchanged by all of it
  // A constructor cannot report failure, so an unusable number leaves an empty length.
  EXPECT_TRUE(VDimensionCSS(1e308, kCSSUnitPoint).IsEmpty());
}

// The text has to be in the exact spelling the writer produces, since it is also the expected
// output.
struct sRoundTrip {
  const char* text;
  Real number;
  eCSSUnit unit;
  sLONG twips;
};

TEST(VDimensionCSS, ReadsAndWritesEveryUnit) {
  const sRoundTrip cases[] = {
      {"2.5cm", 2.5, kCSSUnitCentimeter, 1417}, {"12pt", 12, kCSSUnitPoint, 240},
      {"50%", 50, kCSSUnitPercent, 0},          {"1px", 1, kCSSUnitPixel, 15},
      {"255px", 255, kCSSUnitPixel, 3825},      {"12.7mm", 12.7, kCSSUnitMillimeter, 720},
      {"1in", 1, kCSSUnitInch, 1440},           {"-0.75pt", -0.75, kCSSUnitPoint, -15},
      {"0.05pt", 0.05, kCSSUnitPoint, 1},       {"141in", 141, kCSSUnitInch, 203040},
  };
  for (const sRoundTrip& c : cases) {
    VDimensionCSS length;
    ASSERT_TRUE(length.FromStringCSS(c.text, 96, true, 240, kCSSLengthNegativeAllowed)) << c.text;
    EXPECT_EQ(length.GetUnit(), c.unit) << c.text;
    EXPECT_EQ(length.GetNumber(), c.number) << c.text;
    // Called without a reference, so 50% gives 0 here even though 240 was passed while reading.
    EXPECT_EQ(length.GetNumberTWIPS(), c.twips) << c.text;
    EXPECT_EQ(length.ToStringCSS(), VString(c.text)) << c.text;
  }
}

struct sReading {
  const char* text;
  uLONG options;
  const char* written;  // null: refused
};

TEST(VDimensionCSS, ReadsCSSSpellings) {
  // The reference of 240 twips is 12 points, so 2em gives 24pt, 1ex half an em or 6pt, and larger
  // 1.2 times as much, 14.4pt. Units without a counterpart are converted on reading: 1pc becomes
  // 12pt and 4q becomes 1mm. A bare number other than zero is refused unless the line height
  // option is set. Overflow is refused, but underflow reads as zero.
  const sReading cases[] = {
      {"  3PX ", 0, "3px"},
      {"+.5e-3cm", 0, "0.0005cm"},
      {"1E1mm", 0, "10mm"},
      {"0", 0, "0pt"},
      {"-0", 0, "0pt"},
      {"1pc", 0, "12pt"},
      {"4q", 0, "1mm"},
      {"2em", 0, "24pt"},
      {"1ex", 0, "6pt"},
      {"-1cm", 0, nullptr},
      {"-1cm", kCSSLengthNegativeAllowed, "-1cm"},
      {"12", 0, nullptr},
      {"1 cm", 0, nullptr},
      {"1cm2", 0, nullptr},
      {"cm", 0, nullptr},
      {"1.cm", 0, nullptr},
      {"1e", 0, nullptr},
      {"1cmx", 0, nullptr},
      {"5deg", 0, nullptr},
      {"", 0, nullptr},
      {"999999999999cm", 0, nullptr},
      {"1e999px", 0, nullptr},
      {"1e-999px", 0, "0px"},
      // Font sizes resolve keywords, em and percentages against the reference (12 pt here).
      {"medium", kCSSLengthFontSize, "12pt"},
      {"x-large", kCSSLengthFontSize, "18pt"},
      {"larger", kCSSLengthFontSize, "14.4pt"},
      {"150%", kCSSLengthFontSize, "18pt"},
      {"-2pt", kCSSLengthFontSize | kCSSLengthNegativeAllowed, nullptr},
      {"medium", 0, nullptr},
      // Line heights: a bare number multiplies.
      {"1.5", kCSSLengthLineHeight, "150%"},
      {"normal", kCSSLengthLineHeight, "100%"},
      {"120%", kCSSLengthLineHeight, "120%"},
      {"-1", kCSSLengthLineHeight, nullptr},
  };
  for (const sReading& c : cases) {
    // Seven inches appear in no row, so a refusal that touched the length would show.
    VDimensionCSS length(7.0, kCSSUnitInch);
    bool ok = length.FromStringCSS(c.text, 96, true, 240, c.options);
    EXPECT_EQ(ok, c.written != nullptr) << c.text;
    if (ok) {
      EXPECT_EQ(length.ToStringCSS(), VString(c.written)) << c.text;
    } else {
      EXPECT_EQ(length, VDimensionCSS(7.0, kCSSUnitInch)) << c.text;  // a refusal changes nothing
    }
  }
}

TEST(VDimensionCSS, ReportsKeywordsItDoesNotRead) {
  VDimensionCSS length;
  VString keyword;
  EXPECT_FALSE(length.FromStringCSS("Cover", 96.0, true, 240, 0, nullptr, false, &keyword, false));
  // The unread keyword is handed back in lower case so that callers can compare it directly.
  EXPECT_EQ(keyword, VString("cover"));
  EXPECT_FALSE(length.FromStringCSS("auto", 96.0, true, 240, 0, nullptr, false, &keyword, false));
  EXPECT_EQ(keyword, VString("auto"));
  length = VDimensionCSS(3, kCSSUnitPoint);
  // With the seventh argument true, auto is accepted and empties the length; the keyword left from
  // the call before is cleared.
  EXPECT_TRUE(length.FromStringCSS("AUTO", 96.0, true, 240, 0, nullptr, true, &keyword, false));
  EXPECT_TRUE(length.IsEmpty());
  EXPECT_TRUE(keyword.IsEmpty());
  EXPECT_FALSE(length.FromStringCSS("2pt", 96.0, true, 240, 0, nullptr, true, &keyword, true) && !keyword.IsEmpty());
  EXPECT_FALSE(length.FromStringCSS("12 px", 96.0, true, 240, 0, nullptr, false, &keyword, false));
  EXPECT_TRUE(keyword.IsEmpty());  // not a single identifier
}

TEST(VDimensionCSS, ReadsListsAndPresentationalNumbers) {
  VString text("1cm  -2pt 50%");
  VDimensionCSS length;
  VIndex position = 0;
  std::vector<VString> read;
  while (position < text.GetLength()) {
    VIndex end = 0;
    // Asking for the end position allows further text after the length. The position counts from
    // the start of the substring, so it is added to the running one.
    ASSERT_TRUE(length.FromStringCSS(text.SubString(position), 96, true, 240, kCSSLengthNegativeAllowed, &end));
    read.push_back(length.ToStringCSS());
    position += end;
    while (text.GetUniChar(position) == u' ') ++position;
  }
  EXPECT_EQ(read, (std::vector<VString>{"1cm", "-2pt", "50%"}));

  // With the third argument false, a bare number is taken as pixels.
  EXPECT_TRUE(length.FromStringCSS("100", 72, false));
  EXPECT_EQ(length.GetNumberTWIPS(), 2000);  // 100 pixels of a 72 dpi device
  // The last argument lets blank text through as an empty length.
  EXPECT_TRUE(length.FromStringCSS(" ", 96, true, 240, 0, nullptr, false, nullptr, true));
  EXPECT_TRUE(length.IsEmpty());
}

TEST(VDimensionCSS, SurvivesAbsurdText) {
  VDimensionCSS length;
  std::string digits(100000, '9');
  EXPECT_FALSE(length.FromStringCSS(VString(digits + "px")));
  EXPECT_TRUE(length.FromStringCSS(VString("0." + digits + "pt")));
  // The endless nines round to 1 point, which is 20 twips.
  EXPECT_EQ(length.GetNumberTWIPS(), 20);
  const char16_t lone[] = {u'1', 0xD800, u'p', u't', 0};
  EXPECT_FALSE(length.FromStringCSS(VString(lone)));
  const char16_t nul[] = {u'1', u'p', u't', 0};
  EXPECT_TRUE(length.FromStringCSS(VString(nul, 3)));
}

TEST(CSSRect, AddressesSidesInOrder) {
  sRectCSS styles;
  EXPECT_EQ(styles, sRectCSS::All(kRectCSSUnsetValue));
  // Indexing by side and the named field reach the same value.
  styles[kCSSSideRight] = 4;
  EXPECT_EQ(styles.right, 4);
  EXPECT_FALSE(styles.IsUniform());
  sRectDimensionCSS margins = sRectDimensionCSS::All(VDimensionCSS(2.5, kCSSUnitCentimeter));
  EXPECT_TRUE(margins.IsUniform());
  margins[kCSSSideTop] = VDimensionCSS(0);
  EXPECT_EQ(margins.top.GetNumberTWIPS(), 0);
  // The cast selects the const operator; the bottom still holds 2.5 cm, 1417 twips, after the top
  // was changed.
  EXPECT_EQ(static_cast<const sRectDimensionCSS&>(margins)[kCSSSideBottom].GetNumberTWIPS(), 1417);
}

}  // namespace
}  // namespace nubo
