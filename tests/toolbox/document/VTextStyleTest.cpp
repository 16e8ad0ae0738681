/*
 * Checks the value semantics of a character style: which fields count as set, how two styles are
 * combined, and how copies and comparisons treat the parts a style owns. Each field has an unset
 * state distinct from "off", and the merging tests rest on that difference. Extended attributes
 * and the span reference hang off the style as separate parts, so the copy test changes them
 * through one object and looks at the other. The link test exercises the extension on its own.
 */
#include "toolbox/document/VTextStyle.h"

#include <gtest/gtest.h>

namespace nubo {
namespace {

TEST(VTextStyle, FieldsStartUnsetAndRangeNeverCounts) {
  VTextStyle style;
  style.SetRange(3, 9);
  EXPECT_TRUE(style.IsUndefined(false, false));
  EXPECT_EQ(style.GetBold(), kStyleFlagUnset);
  EXPECT_EQ(style.GetFontSize(), kFontSizeUnset);
  style.SetColor(0xFF123456);  // without its has-flag a colour sets nothing
  EXPECT_TRUE(style.IsUndefined(false, false));
  style.SetBold(5);  // any non-zero value is "on"
  EXPECT_EQ(style.GetBold(), 1);
  EXPECT_FALSE(style.IsUndefined(false, false));
  // Reset clears the formatting but keeps the range, so a style can be reused for the same 3 to 9.
  style.Reset();
  EXPECT_TRUE(style.IsUndefined(false, false));
  EXPECT_EQ(style.GetStart(), 3);
  EXPECT_EQ(style.GetEnd(), 9);
}

TEST(VTextStyle, IgnoredPartsOfIsUndefined) {
  VTextStyle sheetOnly;
  sheetOnly.GetStylesExtAndCreate()->SetStyleSheet(VString("Quote"));
  EXPECT_FALSE(sheetOnly.IsUndefined(false, false));
  // The second argument leaves the style sheet name out of the check; the first, used below, does
  // the same for the span reference.
  EXPECT_TRUE(sheetOnly.IsUndefined(false, true));
  VTextStyle refOnly;
  refOnly.SetSpanRef(std::make_unique<VSpanTextRef>(kSpanTextRefURL, VString("http://a"), VString("a")));
  EXPECT_FALSE(refOnly.IsUndefined(false, false));
  EXPECT_TRUE(refOnly.IsUndefined(true, false));
}

TEST(VTextStyle, AppendEitherWinsOrOnlyFillsUnsetFields) {
  VTextStyle defaults;
  defaults.SetFontName(VString("Times New Roman"));
  defaults.SetFontSize(12);
  defaults.SetBold(0);
  defaults.SetHasForeColor(true);
  defaults.SetColor(0xFF000000);
  defaults.GetStylesExtAndCreate()->SetTextTransform(kTextTransformNone);

  VTextStyle run;
  run.SetBold(1);
  run.SetFontSize(20);
  // With true as second argument only unset fields are filled: bold stays 1 although the defaults
  // hold a set 0, and size 20 survives the 12.
  run.AppendStyle(defaults, true, false);
  EXPECT_EQ(run.GetBold(), 1);
  EXPECT_EQ(run.GetFontSize(), 20);
  EXPECT_EQ(run.GetFontName(), VString("Times New Roman"));
  EXPECT_TRUE(run.GetHasForeColor());
  EXPECT_EQ(run.GetStylesExt()->GetTextTransform(), kTextTransformNone);

  VTextStyle change;
  change.SetItalic(1);
  change.SetFontSize(8);
  run.MergeWithStyle(change);
  EXPECT_EQ(run.GetFontSize(), 8);
  EXPECT_EQ(run.GetItalic(), 1);
  EXPECT_EQ(run.GetBold(), 1);  // unset in the change: left alone
}

TEST(VTextStyle, CopiesAreIndependentValues) {
  VTextStyle original;
  original.SetFontName(VString("Arial"));
  original.GetStylesExtAndCreate()->SetUnderlineColor(0xFF0000FF);
  original.SetSpanRef(std::make_unique<VSpanTextRef>(kSpanTextRefExpression, VString("1+1"), VString(" ")));
  VTextStyle copy(original);
  EXPECT_EQ(copy, original);
  // Different pointers inside equal styles: the reference is cloned and compared by content, not
  // by address.
  EXPECT_NE(copy.GetSpanRef(), original.GetSpanRef());
  copy.GetStylesExtAndCreate()->SetUnderlineColor(0xFFFF0000);
  copy.GetSpanRef()->SetComputedValue(VString("2"));
  EXPECT_EQ(original.GetStylesExt()->GetUnderlineColor(), 0xFF0000FFu);
  EXPECT_FALSE(original.GetSpanRef()->HasComputedValue());
  EXPECT_FALSE(copy == original);
  // Equality ignores colours whose has-flag is off, and empty extensions.
  VTextStyle a, b;
  a.SetColor(1);
  b.GetStylesExtAndCreate();
  EXPECT_TRUE(a.IsSameFormat(b));
}

TEST(VTextStyleExt, LinkStates) {
  VTextStyleExt ext;
  EXPECT_TRUE(ext.IsUndefined(false));
  ext.SetURLLink(VString(""), false);  // an empty link without keepEmpty is no link
  EXPECT_FALSE(ext.HasURLLink());
  // Keeping an empty link makes it a set value, which can later override a real link when styles
  // are combined.
  ext.SetURLLink(VString(""), true);
  EXPECT_TRUE(ext.HasURLLink());
  EXPECT_TRUE(ext.HasURLLinkEmpty());
  ext.SetURLLink(VString("https://x"), false);
  EXPECT_FALSE(ext.HasURLLinkEmpty());
  EXPECT_EQ(ext.GetURLLink(), VString("https://x"));
  ext.RemoveURLLink();
  EXPECT_TRUE(ext.IsUndefined(false));
  const VTextStyle& look = VTextStyleExt::GetURLLinkStyle();
  EXPECT_TRUE(look.GetHasForeColor());
  EXPECT_EQ(look.GetUnderline(), 1);
  ext.SetShadow(0xFF000000, 1, kShadowOffsetUnset);
  // One shadow offset may stay unset while the shadow itself still counts as formatting.
  EXPECT_EQ(ext.GetShadowDecalV(), kShadowOffsetUnset);
  EXPECT_FALSE(ext.IsUndefined(false));
}

}  // namespace
}  // namespace nubo
