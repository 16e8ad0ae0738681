// Parsers and formatters of attribute values: what a host writes is stored as the model's
// value and comes back as the host wrote it; refusals name the attribute.
#include <cmath>
#include <limits>

#include "attributes/ResetValues.h"
#include "attributes/ValueFormatters.h"
#include "attributes/ValueParsers.h"
#include "objects/TeskErrors.h"
#include "tests/objects/ScriptingFixture.h"
#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/core/json/VJSONWriter.h"

namespace nubo::testing {
namespace {

// Builds a one-paragraph document by parsing HTML and wraps it for the parsers under test. The
// user unit is set on the parsed text first, since ParseDimension reads bare numbers in that unit;
// the default 0 makes 1 mean one centimetre, stored as 567 twips.
VRefPtr<VTeskObject> EmptyDocument(sLONG userUnit = 0) {
  InitAttributeMaps();
  VRefPtr<VDocText> parsed = ParseHTML(VString("<p>x</p>"));
  parsed->SetUserUnit(userUnit);
  // Whatever the parsing left on the task's error stack is dropped here, so that the first
  // LastError() of a test reports only the call it follows.
  VErrorTaskContext::ClearErrors();
  return VRefPtr<VTeskObject>::Adopt(new VTeskObject(parsed.Get()));
}

// Takes JSON source, so a string value needs its own quotes inside the literal: "1" gives a number
// and "\"1\"" a text. Source that does not parse marks the test as failed but does not stop it;
// the value is still returned.
VJSONValue JSON(const char* text) {
  VJSONValue value;
  EXPECT_EQ(VJSONValue::Parse(VString(text), value), VE_OK) << text;
  return value;
}

// The error number pushed last, 0 for none; the stack is emptied.
sLONG LastError() {
  std::vector<VError> errors = TakeErrors();
  // A VError also carries the signature of its component, as in MakeError(FourCC("tes1"), 205);
  // the mask keeps the low 16 bits, which hold the number.
  return errors.empty() ? 0 : static_cast<sLONG>(errors.back() & 0xFFFF);
}

using IntegerParser = bool (*)(VTeskObject&, uLONG, const VJSONValue&, sLONG&);

TEST(ValueParsers, ConstantsAreCheckedAndMapped) {
  VRefPtr<VTeskObject> document = EmptyDocument();
  // These lambdas capture nothing, which is what lets them convert to the plain function pointer
  // IntegerParser. The ones for borders and alignments also fix the level, which a table row has
  // no column for.
  auto bold = [](VTeskObject& d, uLONG a, const VJSONValue& v, sLONG& o) { return ParseBold(d, a, v, o); };
  auto border = [](VTeskObject& d, uLONG a, const VJSONValue& v, sLONG& o) {
    return ParseBorderStyle(d, kLevelParagraph, a, v, o, nullptr);
  };
  auto align = [](VTeskObject& d, uLONG a, const VJSONValue& v, sLONG& o) {
    return ParseAlignment(d, kLevelParagraph, a, v, o);
  };
  auto charAlign = [](VTeskObject& d, uLONG a, const VJSONValue& v, sLONG& o) {
    return ParseAlignment(d, kLevelCharacters, a, v, o);
  };
  // A value of the wrong JSON type is refused with 203, one of the right type but outside the
  // accepted set with 204. Fractions are dropped before the check: 1.9 is stored as 1, and for
  // bold 0.5 becomes 0 and is stored as 400, 1.2 becomes 1 and is stored as 700. In refused rows
  // the last column is only a filler.
  struct Case {
    IntegerParser parse;
    uLONG attribute;
    const char* value;
    sLONG error;  // 0: accepted
    sLONG stored;
  } cases[] = {
      {ParseAnchorLayout, 43, "null", 0, 0},
      {ParseAnchorLayout, 43, "1.9", 0, 1},
      {ParseAnchorLayout, 43, "2", 204, 0},
      {ParseAnchorLayout, 43, "\"1\"", 203, 0},
      {ParseAnchorOrigin, 46, "2", 204, 0},
      {ParseAnchorPage, 45, "-4", 0, -4},
      {ParseAnchorPage, 45, "-5", 204, 0},
      {ParseAnchorSection, 44, "0", 204, 0},
      // Numbers beyond 32 bits are refused rather than wrapped or truncated.
      {ParseAnchorSection, 44, "4294967297", 204, 0},
      {ParseAnchorPage, 45, "1e300", 204, 0},
      {bold, 75, "0.5", 0, 400},
      {bold, 75, "1.2", 0, 700},
      {bold, 75, "2", 204, 0},
      {border, 27, "1", 0, 4},
      {border, 27, "5", 0, 1},
      {border, 27, "10", 204, 0},
      {align, 51, "5", 0, 5},
      {align, 1, "5", 204, 0},
      {charAlign, 1, "5", 0, 7},
      {charAlign, 1, "1", 0, 0},
      {ParseLineStyle, 80, "1", 0, 0},
      {ParseLineStyle, 80, "7", 204, 0},
      {ParseListStyleType, 60, "3", 0, 8},
      {ParseListStyleType, 60, "1", 204, 0},
      {ParseUserUnitName, 105, "\"IN\"", 0, 5},
      {ParseUserUnitName, 105, "\"%\"", 0, 3},
      {ParseUserUnitName, 105, "\"dashed\"", 204, 0},
      {ParseUserUnitName, 105, "2", 203, 0},
  };
  for (const Case& c : cases) {
    // No row expects this number, so a parser that reports success without writing its result
    // fails the comparison below.
    sLONG stored = -12345;
    bool ok = c.parse(*document, c.attribute, JSON(c.value), stored);
    EXPECT_EQ(ok, c.error == 0) << c.attribute << " " << c.value;
    // The return value and the error stack have to agree: an accepted value pushes nothing.
    // Reading the error also empties the stack for the next row, so this call must run for
    // accepted rows too.
    EXPECT_EQ(LastError(), c.error) << c.attribute << " " << c.value;
    if (ok) {
      EXPECT_EQ(stored, c.stored) << c.attribute << " " << c.value;
    }
  }
}

TEST(ValueParsers, AlignmentsMapBetweenScriptAndModel) {
  VRefPtr<VTeskObject> document = EmptyDocument();
  constexpr sLONG kNo = -99;  // refused with error 204
  // The model's value for the script numbers -1, 0, 1, 2, 3, 4, 5 and 6.
  const struct {
    // The level is part of the mapping, not only the attribute: for kAttrVerticalAlign the
    // script's 1 is stored as 0 on characters but as 2 on an image or a cell, and 4 is accepted on
    // characters and images but refused on a cell.
    sLONG level;
    uLONG attribute;
    sLONG stored[8];
  } parsed[] = {
      {kLevelParagraph, kAttrTextAlign, {0, 1, 2, 3, kNo, kNo, 5, kNo}},
      {kLevelTable, kAttrTableAlign, {0, 0, 2, 3, kNo, kNo, kNo, kNo}},
      {kLevelImage, kAttrAnchorHorizontalAlign, {1, 1, 2, 3, kNo, kNo, kNo, kNo}},
      {kLevelCharacters, kAttrVerticalAlign, {0, 0, 0, 0, kNo, 0, 7, 8}},
      {kLevelImage, kAttrVerticalAlign, {0, 1, 2, 3, kNo, 0, 7, 8}},
      {kLevelCell, kAttrVerticalAlign, {0, 0, 2, 3, kNo, kNo, kNo, kNo}},
  };
  for (const auto& row : parsed) {
    for (sLONG script = -1; script <= 6; ++script) {
      SCOPED_TRACE(std::to_string(row.attribute) + " at " + std::to_string(row.level) + ": " + std::to_string(script));
      sLONG stored = -12345;
      // Script numbers start at -1, hence the shift by one: for kAttrTableAlign the script's 2
      // reads slot 3, which expects the model value 3.
      const sLONG expected = row.stored[script + 1];
      EXPECT_EQ(ParseAlignment(*document, row.level, row.attribute, VJSONValue(script), stored), expected != kNo);
      EXPECT_EQ(LastError(), expected == kNo ? 204 : 0);
      if (expected != kNo) {
        EXPECT_EQ(stored, expected);
      }
    }
  }
  // The script's number for the model values -1 to 8.
  const struct {
    sLONG level;
    uLONG attribute;
    // Indexed by the model value plus one. Together with the table above this shows the round
    // trip: on characters the script's 5 is stored as 7 and model 7 reads as 5. It is not exact
    // for each number, since on characters 0 is stored as 0, which reads back as 4. Model value 4
    // reads as kMixedInteger, and an unset value reads as -1, 0 or 4 depending on the row.
    sLONG read[10];
  } formatted[] = {
      {kLevelParagraph, kAttrTextAlign, {-1, -1, 0, 1, 2, kMixedInteger, 5, 4, 5, 6}},
      {kLevelTable, kAttrTableAlign, {0, 0, 0, 1, 2, kMixedInteger, 5, 4, 5, 6}},
      {kLevelCharacters, kAttrVerticalAlign, {4, 4, 0, 1, 2, kMixedInteger, 5, 4, 5, 6}},
  };
  for (const auto& row : formatted) {
    for (sLONG model = -1; model <= 8; ++model) {
      SCOPED_TRACE(std::to_string(row.attribute) + ": " + std::to_string(model));
      VJSONValue out;
      ASSERT_TRUE(FormatAlignment(row.level, row.attribute, model, kValueFormatNumber, out));
      EXPECT_EQ(out.GetNumber(), row.read[model + 1]);
    }
  }
}

TEST(ValueParsers, NonFiniteNumbersAreRefused) {
  VRefPtr<VTeskObject> document = EmptyDocument();
  // JSON has no notation for these numbers, so the values are built directly rather than through
  // JSON(). NaN compares false with everything, so a check written as "below the minimum or above
  // the maximum" would let it pass; each of the three parsers has to catch it in another way.
  for (double number : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()}) {
    sLONG stored = 0;
    EXPECT_FALSE(ParseAnchorLayout(*document, 43, VJSONValue(number), stored));
    EXPECT_EQ(LastError(), 204);
    RGBAColor color = 0;
    EXPECT_FALSE(ParseColor(*document, kLevelParagraph, 17, 45, VJSONValue(number), color, false, nullptr));
    EXPECT_EQ(LastError(), 204);
    VDimensionCSS length;
    EXPECT_FALSE(ParseDimension(*document, kLevelParagraph, 4, VJSONValue(number), length, true, nullptr, nullptr));
    EXPECT_EQ(LastError(), 204);
  }
}

TEST(ValueParsers, Colors) {
  VRefPtr<VTeskObject> document = EmptyDocument();
  // Stored colours are laid out as alpha, red, green, blue: [0,128,255] gives 0xFF0080FF, and
  // 16711680, which is 0xFF0000, gains a full alpha byte. 16777216 is the first number that no
  // longer fits 24 bits. An array of the wrong length is refused with 202, an element of the wrong
  // type with 203 and one above 255 with 204. Whether -1 is accepted depends on the attribute.
  struct Case {
    uLONG attribute;
    const char* value;
    sLONG error;
    RGBAColor stored;
  } cases[] = {
      {71, "-1", 204, 0},
      {17, "-1", 0, 0},
      {71, "16711680", 0, 0xFFFF0000},
      {71, "16777216", 204, 0},
      {71, "[1,2]", 202, 0},
      {71, "[1,2,\"3\"]", 203, 0},
      {71, "[0,256,0]", 204, 0},
      {71, "[0,128,255]", 0, 0xFF0080FF},
      {71, "\"#00ff00\"", 0, 0xFF00FF00},
      {71, "\"no colour\"", 204, 0},
      {71, "true", 203, 0},
      // What a line that follows the text's colour reads as writes it back.
      {kAttrTextUnderlineColor, "\"currentColor\"", 0, 0},
      {kAttrTextLinethroughColor, "\"currentcolor\"", 0, 0},
      {71, "\"currentColor\"", 204, 0},
  };
  for (const Case& c : cases) {
    // Starts at 1 because several accepted rows expect 0; a parser that left the output alone
    // would otherwise pass them.
    RGBAColor color = 1;
    bool ok = ParseColor(*document, kLevelCharacters, c.attribute, 95, JSON(c.value), color, true, nullptr);
    EXPECT_EQ(LastError(), c.error) << c.value;
    if (ok) {
      EXPECT_EQ(color, c.stored) << c.value;
    }
  }
}

TEST(ValueParsers, LengthsInTheUserUnitAndAsText) {
  // A bare number is read in the document's user unit, where 0 is centimetres, 3 percent and 5
  // inches; a text brings its own unit. The limit applies to the rounded result in twips: 138.8888
  // inches is 199999.87 and rounds to the accepted 200000, while 139 inches is 200160 and is
  // refused. Attribute 13 stores both "auto" and 0 as an empty length.
  struct Case {
    sLONG userUnit;
    uLONG attribute;
    const char* value;
    sLONG error;
    sLONG twips;  // -1: auto
  } cases[] = {
      {0, 4, "1", 0, 567},
      {5, 4, "1", 0, 1440},
      {1, 76, "12", 0, 240},   // points whatever the unit
      {3, 4, "50", 211, 0},    // percentages only for a few attributes
      {3, 53, "150", 0, 0},    // ... such as the line height
      {3, 53, "0.5", 204, 0},  // whose percentage lies from 1 to 1000
      {0, 4, "-1", 204, 0},
      {0, 76, "\"12pt\"", 0, 240},
      {0, 76, "\"16px\"", 210, 0},
      {0, 13, "\"2em\"", 204, 0},
      {0, 13, "\"auto\"", 0, -1},
      {0, 13, "0", 0, -1},
      {0, 25, "\"cover\"", 0, -10000},
      {5, 4, "138.8888", 0, 200000},  // the bound itself is accepted
      {5, 4, "139", 204, 0},          // beyond 200000 twips
      {0, 4, "\"141in\"", 204, 0},
      {0, 4, "{}", 203, 0},
  };
  for (const Case& c : cases) {
    VRefPtr<VTeskObject> document = EmptyDocument(c.userUnit);
    VDimensionCSS length;
    bool ok = ParseDimension(*document, kLevelParagraph, c.attribute, JSON(c.value), length, true, nullptr, nullptr);
    EXPECT_EQ(LastError(), c.error) << c.attribute << " " << c.value;
    // Refused rows have no length to compare.
    if (!ok || c.error) continue;
    if (c.twips == -1) {
      EXPECT_TRUE(length.IsEmpty()) << c.value;
    } else if (!length.IsPercent()) {
      // Percentages never get here, so the 0 in the row for "150" on attribute 53 is a filler and
      // that row checks only that the value is accepted.
      EXPECT_EQ(length.GetNumberTWIPS(), c.twips) << c.value;
    }
  }
  // A list of tab offsets fills the list; one offset leaves it empty.
  VRefPtr<VTeskObject> document = EmptyDocument();
  std::vector<VDimensionCSS> list;
  VDimensionCSS first;
  ASSERT_TRUE(ParseDimension(*document, kLevelParagraph, 55, JSON("\"1cm 2cm 3cm\""), first, true, &list, nullptr));
  EXPECT_EQ(list.size(), 3u);
  // The list still holds the three offsets of the call before, so this also shows that the parser
  // clears it; stale entries would otherwise pass for tabs of this value.
  ASSERT_TRUE(ParseDimension(*document, kLevelParagraph, 55, JSON("\"1cm\""), first, true, &list, nullptr));
  EXPECT_TRUE(list.empty());
}

TEST(ValueParsers, PicturesAndTabs) {
  VRefPtr<VTeskObject> document = EmptyDocument();
  VString url;
  ASSERT_TRUE(ParseImageURL(*document, kLevelImage, 119, JSON("\" www.example.org/a.png \""), url));
  EXPECT_EQ(url.ToUTF8(), "http://www.example.org/a.png");
  // Blank text is accepted and means no picture. The variable still holds the address from above,
  // so the next check proves that it was overwritten.
  ASSERT_TRUE(ParseImageURL(*document, kLevelImage, 119, JSON("\"   \""), url));
  EXPECT_TRUE(url.IsEmpty());
  EXPECT_FALSE(ParseImageURL(*document, kLevelImage, 119, JSON("3"), url));
  EXPECT_EQ(LastError(), 203);

  VDimensionCSS offset;
  sLONG type = -1;
  sLONG leading = -1;
  ASSERT_TRUE(
      ParseTabValue(*document, 59, JSON("{\"offset\":\"2cm\",\"type\":2,\"leading\":\".\"}"), offset, type, leading));
  // Two centimetres are 2 / 2.54 * 1440 = 1133.86 twips, rounded to 1134.
  EXPECT_EQ(offset.GetNumberTWIPS(), 1134);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(leading, '.');
  // An empty leading is valid and resets the code point to 0, in contrast to a leading of the
  // wrong type below. The type may be left out; the offset may not.
  ASSERT_TRUE(ParseTabValue(*document, 59, JSON("{\"offset\":\"2cm\",\"leading\":\"\"}"), offset, type, leading));
  EXPECT_EQ(leading, 0);
  // Unlike the other parsers, this one answers a wrong JSON type with 204 instead of 203, both for
  // a member and, at the end of the test, for a plain number in place of the object.
  EXPECT_FALSE(ParseTabValue(*document, 59, JSON("{\"offset\":\"2cm\",\"leading\":12}"), offset, type, leading));
  EXPECT_EQ(LastError(), 204);
  EXPECT_FALSE(ParseTabValue(*document, 59, JSON("{\"type\":1}"), offset, type, leading));
  EXPECT_EQ(LastError(), 204);
  EXPECT_FALSE(ParseTabValue(*document, 59, JSON("0"), offset, type, leading));
  EXPECT_EQ(LastError(), 204);
}

TEST(ValueParsers, TabLeadingsAreCodePointsAndReadBackAsTheirCharacter) {
  // Only the first character of the text counts, so "-=" reads back as "-". U+1D11E is written in
  // UTF-16 as D834 DD1E and must be joined: 0x10000 + (0x34 << 10) + 0x11E = 0x1D11E. Taking the
  // first unit alone would store 0xD834 and lose the character on the way back.
  const struct {
    std::u16string text;
    sLONG leading;
    std::u16string readBack;
  } cases[] = {
      {u"", 0, u""},
      {u".", '.', u"."},
      {u"-=", '-', u"-"},
      {u"\U0001D11E", 0x1D11E, u"\U0001D11E"},  // beyond 16 bits: a surrogate pair
      {std::u16string{char16_t(0xD834), u'a'}, 0xD834,
       std::u16string(1, char16_t(0xD834))},  // a broken pair keeps its first unit
  };
  for (const auto& c : cases) {
    const sLONG leading = TabLeadingOfText(VString(c.text));
    EXPECT_EQ(leading, c.leading);
    EXPECT_EQ(TabLeadingText(leading), VString(c.readBack));
  }
}

TEST(ValueFormatters, ModelValuesComeBackAsScriptsWroteThem) {
  // The reverse of the parser tables: border style 1 is stored as 4 and 4 reads as 1. Bold is a
  // threshold rather than a lookup, so any weight from 700 up should read as 1 and 699 still reads
  // as 0. The mixed marker passes through unchanged instead of being taken for a weight.
  struct Case {
    bool (*format)(uLONG, sLONG, eValueFormat, VJSONValue&);
    sLONG value;
    double expected;
  } cases[] = {
      {FormatBorderStyle, 4, 1},   {FormatBorderStyle, 0, 0},     {FormatLineStyle, 0, 1},
      {FormatBold, 699, 0},        {FormatBold, 700, 1},          {FormatItalic, 2, 1},
      {FormatListStyleType, 8, 3}, {FormatListStyleType, 21, 28}, {FormatBold, kMixedInteger, kMixedInteger},
  };
  for (const Case& c : cases) {
    VJSONValue out;
    // Attribute 75 is passed to each formatter, so the differences between the rows come from the
    // formatter and the value alone.
    ASSERT_TRUE(c.format(75, c.value, kValueFormatNumber, out)) << c.value;
    EXPECT_EQ(out.GetNumber(), c.expected) << c.value;
  }
  VJSONValue out;
  EXPECT_FALSE(FormatBorderStyle(27, 1, kValueFormatText, out));
  EXPECT_EQ(LastError(), 203);
  EXPECT_TRUE(FormatAlignment(kLevelCharacters, 1, 0, kValueFormatNumber, out));
  EXPECT_EQ(out.GetNumber(), 4);  // plain characters sit on the baseline
  EXPECT_TRUE(FormatAlignment(kLevelImage, 48, -1, kValueFormatNumber, out));
  EXPECT_EQ(out.GetNumber(), -1);
  // A model value without a script number makes the formatter return false but pushes no error,
  // unlike the unsupported format above. A caller must therefore test the result and not the error
  // stack.
  EXPECT_FALSE(FormatAlignment(kLevelParagraph, 51, 42, kValueFormatNumber, out));
  EXPECT_EQ(LastError(), 0);
}

TEST(ValueFormatters, ColorsAndLengthsByFormat) {
  // A zero alpha byte decides the result whatever the other bytes hold: 0x00FF0000 reads as -1. As
  // text, 0 is "transparent" for attribute 71 but "currentColor" for 81, the word the parser takes
  // back for a line that follows the text. The array form has no place for alpha, so 0 becomes
  // [0,0,0]. Mixed colours have their own form in each format.
  struct ColorCase {
    uLONG attribute;
    RGBAColor color;
    eValueFormat format;
    const char* expected;
  } colors[] = {
      {71, kMixedColor, kValueFormatNumber, "-2147483648"}, {71, kMixedColor, kValueFormatText, "\"\""},
      {71, kMixedColor, kValueFormatNumberArray, "[]"},     {71, 0xFFFF0000, kValueFormatNumber, "16711680"},
      {71, 0xFFFF0000, kValueFormatText, "\"#ff0000\""},    {71, 0xFFFF0000, kValueFormatNumberArray, "[255,0,0]"},
      {71, 0x00FF0000, kValueFormatNumber, "-1"},           {71, 0, kValueFormatText, "\"transparent\""},
      {81, 0, kValueFormatText, "\"currentColor\""},        {71, 0, kValueFormatNumberArray, "[0,0,0]"},
  };
  for (const ColorCase& c : colors) {
    VJSONValue out;
    ASSERT_TRUE(FormatColor(c.attribute, c.color, c.format, out));
    VString text;
    // Writing the result as quoted JSON lets one text comparison check the type as well: the
    // number 0 gives 0, while a text 0 would give "0".
    out.Stringify(text, kJSONWriterWithQuotes);
    EXPECT_EQ(text.ToUTF8(), c.expected) << c.color << " " << c.format;
  }
  // Lengths and percentages do not convert into each other: 1440 twips in unit 3 and 150 percent
  // in unit 0 are both refused with 209 when a number is asked for. Attribute 76 is exempt from
  // the user unit and reads in points, 240 / 20 = 12.
  struct LengthCase {
    sLONG userUnit;
    uLONG attribute;
    VDimensionCSS value;
    eValueFormat format;
    const char* expected;
  } lengths[] = {
      {0, 13, VDimensionCSS(0), kValueFormatText, "\"auto\""},
      {0, 13, VDimensionCSS(0), kValueFormatNumber, "0"},
      {0, 25, VDimensionCSS::Cover(), kValueFormatNumber, "-2"},
      {0, 25, VDimensionCSS::Cover(), kValueFormatText, "\"cover\""},
      {0, 4, VDimensionCSS::Mixed(), kValueFormatText, "\"\""},
      {0, 4, VDimensionCSS(1440), kValueFormatNumber, "2.54"},
      {5, 4, VDimensionCSS(1440), kValueFormatNumber, "1"},
      {3, 4, VDimensionCSS(1440), kValueFormatNumber, "error 209"},
      {0, 53, VDimensionCSS(150, kCSSUnitPercent), kValueFormatNumber, "error 209"},
      {3, 76, VDimensionCSS(240), kValueFormatNumber, "12"},
      {0, 4, VDimensionCSS(1440), kValueFormatObject, "error 203"},
  };
  for (const LengthCase& c : lengths) {
    VJSONValue out;
    // A refusal is written into the same string as a result, so one column of the table covers
    // both outcomes.
    std::string got;
    if (FormatDimensionInUnit(c.userUnit, c.attribute, c.value, c.format, out, false)) {
      VString text;
      out.Stringify(text, kJSONWriterWithQuotes);
      got = text.ToUTF8();
    } else {
      got = "error " + std::to_string(LastError());
    }
    EXPECT_EQ(got, c.expected) << c.attribute << " unit " << c.userUnit;
  }
  VJSONValue unit;
  // The unit's name exists only as text. It comes back in lower case, although ParseUserUnitName
  // also takes "IN".
  EXPECT_TRUE(FormatUserUnit(105, 5, kValueFormatText, unit));
  EXPECT_EQ(unit.GetString().ToUTF8(), "in");
  EXPECT_FALSE(FormatUserUnit(105, 5, kValueFormatNumber, unit));
  EXPECT_EQ(LastError(), 203);
}

TEST(ResetValues, ParagraphLevelsResetToTheDefaultStyle) {
  VRefPtr<VTeskObject> document = EmptyDocument();
  VDocClassStyle* normal = GetDefaultClassStyle(*document, kLevelParagraph);
  ASSERT_TRUE(normal);
  EXPECT_EQ(GetDefaultClassStyle(*document, kLevelCharacters), normal);  // one cache
  EXPECT_EQ(GetDefaultClassStyle(*document, kLevelSection), nullptr);
  // The change is made through the returned pointer and seen by the lookup below, so the pointer
  // refers to the document's own style and not to a copy. 14 points are 14 * 20 = 280 twips.
  normal->SetFontSize(VDimensionCSS(14, kCSSUnitPoint));
  EXPECT_EQ(GetAttributeDefaultValue(*document, 76, kLevelCharacters).GetDimension().GetNumberTWIPS(), 280);
  // Other levels take the toolbox's defaults; information attributes have none.
  EXPECT_EQ(GetAttributeDefaultValue(*document, 92, kLevelSection), GetDefaultPropValue(kDOC_PROP_PAGE_WIDTH));
  EXPECT_TRUE(GetAttributeDefaultValue(*document, 84, kLevelCharacters).IsInherited());
  // The pointer taken above is not used again after this call; the style is asked for anew, which
  // must still give one.
  ClearDefaultClassStyle(*document);
  EXPECT_NE(GetDefaultClassStyle(*document, kLevelParagraph), nullptr);
}

}  // namespace
}  // namespace nubo::testing
