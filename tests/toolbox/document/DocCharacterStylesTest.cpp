/*
 * Checks that character formatting survives the way from a style sheet's properties to a run style
 * and back. The first test fills a sheet, converts it, looks at single fields and then compares
 * the complete property set after the return trip. The second gets a run style from the style
 * manager by name.
 */
#include "toolbox/document/DocCharacterStyles.h"

#include <gtest/gtest.h>

#include "toolbox/document/DocEnums.h"
#include "toolbox/document/TextStyleTypes.h"
#include "toolbox/document/VDocClassStyle.h"

namespace nubo {
namespace {

TEST(DocCharacterStyles, PropertiesAndRunStylesCarryTheSameFormatting) {
  VDocClassStyle sheet(kDOC_NODE_TYPE_CLASS_STYLE, "Strong");
  sheet.SetFontFullName("Liberation Sans Bold");
  sheet.SetFontSize(VDimensionCSS(14, kCSSUnitPoint));
  sheet.SetColor(0xFF112233);
  sheet.SetFontWeight(kFontWeightBold);
  sheet.SetTextDecoration(kTextDecorationUnderline);
  sheet.SetTextUnderlineStyle(kLineStyleDotted);
  sheet.SetTextTransform(kTextTransformUppercase);
  sheet.SetTextShadowColor(0xFF000000);
  sheet.SetTextShadowOffset({VDimensionCSS(1, kCSSUnitPoint), VDimensionCSS(2, kCSSUnitPoint)});

  VTextStyle style;
  CharPropsToTextStyle(sheet, style);
  EXPECT_EQ(style.GetFontName(), VString("Liberation Sans Bold"));
  EXPECT_DOUBLE_EQ(style.GetFontSize(), 14);
  EXPECT_EQ(style.GetColor(), 0xFF112233u);
  EXPECT_EQ(style.GetBold(), 1);
  EXPECT_EQ(style.GetItalic(), kStyleFlagUnset);  // not set by the sheet
  EXPECT_EQ(style.GetUnderline(), 1);
  // Not set and off are different: the sheet does set a text decoration, and it names underline
  // only, so strikeout is explicitly 0.
  EXPECT_EQ(style.GetStrikeout(), 0);
  // Dotted underline and shadow sit in the extension, which must exist before it is read below.
  ASSERT_NE(style.GetStylesExt(), nullptr);
  EXPECT_EQ(style.GetStylesExt()->GetUnderlineStyle(), kLineStyleDotted);
  EXPECT_DOUBLE_EQ(style.GetStylesExt()->GetShadowDecalV(), 2);

  VDocClassStyle back(kDOC_NODE_TYPE_CLASS_STYLE, "Strong");
  TextStyleToCharProps(style, back);
  // Comparing whole sets also catches a property that the conversion added.
  EXPECT_EQ(back.GetProps(), sheet.GetProps());
}

TEST(DocCharacterStyles, TheManagerGivesCharacterStyleSheets) {
  VDocClassStyleManager styles;
  VTextStyle style;
  EXPECT_FALSE(styles.GetCharacterStyleSheet("Missing", style));
  // The last argument asks for the style to be created when it is missing.
  styles.RetainClassStyle(kDOC_NODE_TYPE_CLASS_STYLE, "Em", true)->SetFontStyle(kFontStyleItalic);
  ASSERT_TRUE(styles.GetCharacterStyleSheet("Em", style));
  EXPECT_EQ(style.GetItalic(), 1);
}

}  // namespace
}  // namespace nubo
