// The small conversions of the export, each over a table of cases: font names, list texts,
// text transforms, tab counts, border attributes and their limits, colours.
#include "DocxTestSupport.h"
#include "toolbox/document/DocEnums.h"

namespace nubo {
namespace {

// Feeds literal inputs to the conversions of stWriteDocx and compares the resulting text or twips
// with literals. The tests share no state, and each table case starts with fresh output variables,
// so no row depends on an earlier one. A failed check in a loop prints an input of its row, which
// tells where to look.
TEST(DocxHelpers, FontNamesGiveTheirFamilyAndFace) {
  const struct {
    const char* fullName;
    const char* family;
    sLONG face;
  } cases[] = {
      {"Arial Bold Italic", "Arial", stWriteDocx::kFaceBold | stWriteDocx::kFaceItalic},
      {"Helvetica-Oblique", "Helvetica", stWriteDocx::kFaceItalic},
      {"Avenir Next Demi Bold", "Avenir Next Demi Bold", 0},
      {"Bookman Bold ITC", "Bookman ITC", stWriteDocx::kFaceBold},
      {"Times New Roman Regular", "Times New Roman", 0},
      {"  Garamond  ", "Garamond", 0},
  };
  for (const auto& test : cases) {
    VString family;
    sLONG italic = 0, weight = 0;
    // Bold is cut even from the middle of "Bookman Bold ITC", while "Demi Bold" stays in the
    // family name and sets no bit.
    stWriteDocx::ParseFontFaceName(test.fullName, family, italic, weight);
    EXPECT_EQ(family.ToUTF8(), test.family) << test.fullName;
    EXPECT_EQ(italic | weight, test.face) << test.fullName;
  }
}

TEST(DocxHelpers, ListTextsTakeWordsPlaceholderOnce) {
  const struct {
    const char* text;
    bool zeroPadded;
    const char* level;
  } cases[] = {
      {"#.", false, "%1."}, {"0#)", true, "%1)"}, {"0#)", false, "0%1)"}, {"##", false, "%1#"}, {"-", false, "-"},
  };
  for (const auto& test : cases) {
    VString text(test.text);
    // Converts in place. Only the first # becomes %1, and a 0 before it is dropped when zeroPadded
    // is set but kept as literal text otherwise.
    stWriteDocx::ConvertListTextFormat(text, test.zeroPadded);
    EXPECT_EQ(text.ToUTF8(), test.level) << test.text;
  }
}

TEST(DocxHelpers, TextTransformsChangeOnlyTheirRange) {
  const struct {
    const char* text;
    sLONG transform, from, to;
    const char* out;
  } cases[] = {
      {"hello big world", kTextTransformCapitalize, 0, -1, "Hello Big World"},
      {"HELLO wORLD", kTextTransformCapitalize, 0, -1, "HELLO WORLD"},
      {"hello world", kTextTransformCapitalize, 6, -1, "World"},  // after a space
      {"helloworld", kTextTransformCapitalize, 5, -1, "world"},   // inside a word
      {"Hello World", kTextTransformLowercase, 6, 9, "wor"},
      {"hello", kTextTransformCapitalize, 3, 3, ""},
      {"hello", kTextTransformUppercase, 0, -1, ""},  // written by Word itself
  };
  for (const auto& test : cases) {
    VString out;
    // The output holds just the range, with an exclusive end and -1 for the end of the text: 6 to
    // 9 of "Hello World" gives "wor".
    stWriteDocx::ApplyTextTransform(test.text, out, test.transform, test.from, test.to);
    EXPECT_EQ(out.ToUTF8(), test.out) << test.text << " " << test.from;
  }
  // The first line has two tabs and the second has one; the result is the maximum, not the sum.
  EXPECT_EQ(stWriteDocx::GetMaxTabsPerLine("a\tb\t\rc\t"), 2);
  EXPECT_EQ(stWriteDocx::GetMaxTabsPerLine("no tabs"), 0);
}

TEST(DocxHelpers, BorderAttributesStayWithinWordsLimits) {
  const struct {
    sLONG style;
    uLONG color;
    sLONG width, spacing;
    const char* attributes;
  } cases[] = {
      {kBorderStyleSolid, 0xFF123456, 15, 100, R"( w:val="single" w:sz="6" w:space="5" w:color="123456")"},
      {kBorderStyleSolid, 0xFF000000, 10, 29, R"( w:val="single" w:sz="4" w:space="1" w:color="000000")"},
      {kBorderStyleDouble, 0xFF000000, 60, 0, R"( w:val="double" w:sz="8" w:space="0" w:color="000000")"},
      {kBorderStyleDotted, 0xBADBEF, 1, 0, R"( w:val="dotted" w:sz="2" w:space="0" w:color="000000")"},
      {kBorderStyleDashed, 0, 300, 0, R"( w:val="dashed" w:sz="96" w:space="0" w:color="FFFFFF")"},
  };
  for (const auto& test : cases) {
    VString out;
    stXMLWriter writer(&out, false);
    // Dimensions are twips, w:sz is eighths of a point and w:space is points: 15 twips give 6 and
    // 100 give 5. A double border gets a third of its width, so 60 twips, or 24 eighths, give 8.
    // Sizes stay within 2 to 96.
    stWriteDocx::WriteBorderAttributes(writer, test.style, test.color, VDimensionCSS(test.width),
                                       VDimensionCSS(test.spacing), false);
    EXPECT_EQ(out.ToUTF8(), test.attributes) << test.width;
  }
  sRectDimensionCSS widths{VDimensionCSS(2), VDimensionCSS(300), VDimensionCSS(0), VDimensionCSS(100)};
  stWriteDocx::ClampBorderWidths(widths);
  // The same limits in twips: 5 is 2 eighths of a point, 240 is 96. Zero stays zero, so a side
  // without a border does not gain one.
  EXPECT_EQ(widths.left.GetNumberTWIPS(), 5);
  EXPECT_EQ(widths.top.GetNumberTWIPS(), 240);
  EXPECT_EQ(widths.right.GetNumberTWIPS(), 0);
  EXPECT_EQ(widths.bottom.GetNumberTWIPS(), 100);
  sRectDimensionCSS spacing = sRectDimensionCSS::All(VDimensionCSS(1000));
  stWriteDocx::ClampBorderSpacing(spacing);
  // 620 twips are 31 points, the most w:space may hold.
  EXPECT_EQ(spacing.left.GetNumberTWIPS(), 620);
  EXPECT_EQ(stWriteDocx::ColorToHex(0x80123456, false).ToUTF8(), "123456");
  EXPECT_EQ(stWriteDocx::ColorToHex(0x00000A0B, false).ToUTF8(), "000A0B");
}

}  // namespace
}  // namespace nubo
