/*
 * Carries character formatting between a document node's properties and a run's VTextStyle, one
 * function for each direction. Each field is tested for being set on the source side before it is
 * written, so the target keeps what the source leaves open. The less common attributes sit in the
 * style's extension, which one direction asks for on demand and the other skips when there is
 * none. A round trip may normalise values, as with font names, weights and oblique text.
 */
#include "toolbox/document/DocCharacterStyles.h"

#include "toolbox/document/DocEnums.h"
#include "toolbox/document/TextStyleTypes.h"
#include "toolbox/document/css/ICSSUtil.h"

namespace nubo {

namespace {

// A property that reads as inherited is not the node's own and must not overwrite the style.
bool Sets(const VDocNode& node, eDocProperty id) { return !node.GetProperty(id).IsInherited(); }

// Lengths are read in twips, twenty to a point, so 240 twips give a size of 12.
double Points(const VDimensionCSS& size) { return ICSSUtil::TWIPSToPoint(size.GetNumberTWIPS()); }

}  // namespace

void CharPropsToTextStyle(const VDocNode& node, VTextStyle& style) {
  // The full name wins over the family when the node sets both, as the style has room for one font
  // name.
  if (Sets(node, kDOC_PROP_FONT_FULL_NAME)) {
    style.SetFontName(node.GetProperty(kDOC_PROP_FONT_FULL_NAME).GetString());
  } else if (Sets(node, kDOC_PROP_FONT_FAMILY)) {
    style.SetFontName(node.GetProperty(kDOC_PROP_FONT_FAMILY).GetString());
  }
  if (Sets(node, kDOC_PROP_FONT_SIZE)) style.SetFontSize(Points(node.GetProperty(kDOC_PROP_FONT_SIZE).GetDimension()));
  if (Sets(node, kDOC_PROP_COLOR)) {
    // The flag goes with the colour: TextStyleToCharProps copies a colour only where its flag is
    // set.
    style.SetHasForeColor(true);
    style.SetColor(node.GetProperty(kDOC_PROP_COLOR).GetULONG());
  }
  if (Sets(node, kDOC_PROP_TEXT_BACKGROUND_COLOR)) {
    style.SetHasBackColor(true);
    style.SetBackGroundColor(node.GetProperty(kDOC_PROP_TEXT_BACKGROUND_COLOR).GetULONG());
  }
  // Oblique counts as italic here, and so goes back to a node as kFontStyleItalic.
  if (Sets(node, kDOC_PROP_FONT_STYLE))
    style.SetItalic(node.GetProperty(kDOC_PROP_FONT_STYLE).GetSLONG() != kFontStyleNormal);
  // The style knows only bold or not, so a weight below kFontWeightBold explicitly turns bold off
  // and the exact weight is lost.
  if (Sets(node, kDOC_PROP_FONT_WEIGHT))
    style.SetBold(node.GetProperty(kDOC_PROP_FONT_WEIGHT).GetSLONG() >= kFontWeightBold);
  // One property holds both lines as bits, so setting it decides both flags: a value with only the
  // underline bit also turns strikeout off.
  if (Sets(node, kDOC_PROP_TEXT_DECORATION)) {
    sLONG decoration = node.GetProperty(kDOC_PROP_TEXT_DECORATION).GetSLONG();
    style.SetUnderline((decoration & kTextDecorationUnderline) != 0);
    style.SetStrikeout((decoration & kTextDecorationLineThrough) != 0);
  }
  // Called only inside the branches below, so a node with none of these properties does not ask
  // for an extension.
  auto ext = [&style]() { return style.GetStylesExtAndCreate(); };
  if (Sets(node, kDOC_PROP_TEXT_UNDERLINE_STYLE))
    ext()->SetUnderlineStyle(node.GetProperty(kDOC_PROP_TEXT_UNDERLINE_STYLE).GetSLONG());
  if (Sets(node, kDOC_PROP_TEXT_LINETHROUGH_STYLE))
    ext()->SetLineThroughStyle(node.GetProperty(kDOC_PROP_TEXT_LINETHROUGH_STYLE).GetSLONG());
  if (Sets(node, kDOC_PROP_TEXT_UNDERLINE_COLOR))
    ext()->SetUnderlineColor(node.GetProperty(kDOC_PROP_TEXT_UNDERLINE_COLOR).GetULONG());
  if (Sets(node, kDOC_PROP_TEXT_LINETHROUGH_COLOR))
    ext()->SetLineThroughColor(node.GetProperty(kDOC_PROP_TEXT_LINETHROUGH_COLOR).GetULONG());
  // SetShadow takes colour and offsets together, so either property is enough to set the whole
  // shadow. A missing length counts as 0: an offset list with one entry shifts only horizontally.
  if (Sets(node, kDOC_PROP_TEXT_SHADOW_COLOR) || Sets(node, kDOC_PROP_TEXT_SHADOW_OFFSET)) {
    std::vector<VDimensionCSS> offset = node.GetPropertyValue(kDOC_PROP_TEXT_SHADOW_OFFSET).GetVectorDimension();
    double h = offset.size() > 0 ? Points(offset[0]) : 0, v = offset.size() > 1 ? Points(offset[1]) : 0;
    ext()->SetShadow(node.GetPropertyValue(kDOC_PROP_TEXT_SHADOW_COLOR).GetULONG(), h, v);
  }
  if (Sets(node, kDOC_PROP_CHAR_VERTICAL_ALIGN))
    ext()->SetVerticalAlign(node.GetProperty(kDOC_PROP_CHAR_VERTICAL_ALIGN).GetSLONG());
  if (Sets(node, kDOC_PROP_TEXT_TRANSFORM))
    ext()->SetTextTransform(node.GetProperty(kDOC_PROP_TEXT_TRANSFORM).GetSLONG());
}

void TextStyleToCharProps(const VTextStyle& style, VDocNode& node) {
  if (style.HasFontName()) {
    // Written as the full name, which CharPropsToTextStyle reads before the family.
    node.SetFontFullName(style.GetFontName());
  }
  // A size of zero or less means that the style sets none.
  if (style.GetFontSize() > 0) node.SetFontSize(VDimensionCSS(style.GetFontSize(), kCSSUnitPoint));
  if (style.GetHasForeColor()) node.SetColor(style.GetColor());
  if (style.GetHasBackColor()) node.SetTextBackgroundColor(style.GetBackGroundColor());
  // These flags have three states, so the unset one must be ruled out before the flag is read as
  // on or off.
  if (style.GetItalic() != kStyleFlagUnset) node.SetFontStyle(style.GetItalic() ? kFontStyleItalic : kFontStyleNormal);
  if (style.GetBold() != kStyleFlagUnset) node.SetFontWeight(style.GetBold() ? kFontWeightBold : kFontWeightNormal);
  if (style.GetUnderline() != kStyleFlagUnset || style.GetStrikeout() != kStyleFlagUnset) {
    // Starts from the node's present bits, so that a flag the style leaves unset keeps its line.
    // If the node is underlined and the style only turns strikeout on, both bits end up set.
    sLONG decoration = node.GetProperty(kDOC_PROP_TEXT_DECORATION).GetSLONG();
    auto apply = [&decoration](sBYTE flag, sLONG bit) {
      if (flag == kStyleFlagUnset) return;
      decoration = flag ? (decoration | bit) : (decoration & ~bit);
    };
    apply(style.GetUnderline(), kTextDecorationUnderline);
    apply(style.GetStrikeout(), kTextDecorationLineThrough);
    node.SetTextDecoration(decoration);
  }
  const VTextStyleExt* ext = style.GetStylesExt();
  if (!ext) return;
  if (ext->GetUnderlineStyle() != kStyleUnset) node.SetTextUnderlineStyle(ext->GetUnderlineStyle());
  if (ext->GetLineThroughStyle() != kStyleUnset) node.SetTextLineThroughStyle(ext->GetLineThroughStyle());
  if (ext->GetUnderlineColor() != kUnsetColor) node.SetTextUnderlineColor(ext->GetUnderlineColor());
  if (ext->GetLineThroughColor() != kUnsetColor) node.SetTextLineThroughColor(ext->GetLineThroughColor());
  if (ext->GetShadowColor() != kUnsetColor) node.SetTextShadowColor(ext->GetShadowColor());
  // The horizontal offset alone decides whether the pair is written; both parts are in points.
  if (ext->GetShadowDecalH() != kShadowOffsetUnset) {
    node.SetTextShadowOffset(
        {VDimensionCSS(ext->GetShadowDecalH(), kCSSUnitPoint), VDimensionCSS(ext->GetShadowDecalV(), kCSSUnitPoint)});
  }
  if (ext->GetVerticalAlign() != kStyleUnset) node.SetTextCharVerticalAlign(ext->GetVerticalAlign());
  if (ext->GetTextTransform() != kStyleUnset) node.SetTextTransform(ext->GetTextTransform());
}

}  // namespace nubo
