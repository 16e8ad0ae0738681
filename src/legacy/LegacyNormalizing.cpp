// The tidying that follows the attributes: decorations and shadows whose line is off leave
// them to what lies below, paragraph borders and their padding made whole, margins and border
// sides taken from the base style, and style names made into CSS identifiers.
#include "legacy/LegacyReading.h"
#include "legacy/VTeskLegacyImport.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/document/css/VCSSUtil.h"

namespace nubo {

using namespace legacy;

// Takes a node, a run style or both, and either may be null; FlushStyleRun passes a run alone. The
// shadow colour replaces the colour of a shadow that is on, with kShadowColor standing in when it
// is unset.
void VTeskLegacyImport::NormalizeDecorations(VDocNode* node, VTextStyle* runStyle, uLONG shadowColor) {
  if (node) {
    // Each line's style and colour stay only while the line itself is on.
    const sLONG decoration = node->GetTextDecoration();
    if (!(decoration & kTextDecorationUnderline)) {
      node->RemovePropA(kDOC_PROP_TEXT_UNDERLINE_STYLE);
      node->RemovePropA(kDOC_PROP_TEXT_UNDERLINE_COLOR);
    }
    if (!(decoration & kTextDecorationLineThrough)) {
      node->RemovePropA(kDOC_PROP_TEXT_LINETHROUGH_STYLE);
      node->RemovePropA(kDOC_PROP_TEXT_LINETHROUGH_COLOR);
    }
  }
  if (runStyle) {
    // A line that is off leaves it, its style and its colour to what lies under the run.
    const bool hasExt = runStyle->GetStylesExt() != nullptr;
    // Any value but 1 counts as off, so an explicit 0 becomes -1 as well.
    if (runStyle->GetUnderline() != 1) {
      runStyle->SetUnderline(-1);
      // GetStylesExtAndCreate could make an extension just to hold unset values, so a run without
      // one is left alone.
      if (hasExt) {
        runStyle->GetStylesExtAndCreate()->SetUnderlineColor(kUnsetColor);
        runStyle->GetStylesExtAndCreate()->SetUnderlineStyle(kStyleUnset);
      }
    }
    if (runStyle->GetStrikeout() != 1) {
      runStyle->SetStrikeout(-1);
      if (hasExt) {
        runStyle->GetStylesExtAndCreate()->SetLineThroughColor(kUnsetColor);
        runStyle->GetStylesExtAndCreate()->SetLineThroughStyle(kStyleUnset);
      }
    }
  }
  const uLONG color = shadowColor == kUnsetColor ? kShadowColor : shadowColor;
  if (node && node->IsOverriden(kDOC_PROP_TEXT_SHADOW_COLOR)) {
    const uLONG own = node->GetTextShadowColor();
    // The present colour serves as a switch here: 0 and kUnsetColor mean no shadow, and any other
    // value is replaced by the chosen colour.
    if (own != 0 && own != kUnsetColor) {
      node->SetTextShadowColor(color);
      node->SetTextShadowOffset({VDimensionCSS(kNodeShadowOffsetTWIPS), VDimensionCSS(kNodeShadowOffsetTWIPS)});
    } else {
      node->RemovePropA(kDOC_PROP_TEXT_SHADOW_COLOR);
      node->RemovePropA(kDOC_PROP_TEXT_SHADOW_OFFSET);
    }
  }
  if (runStyle && runStyle->GetStylesExt()) {
    const uLONG own = runStyle->GetStylesExt()->GetShadowColor();
    if (own == 0 || own == kUnsetColor) {
      runStyle->GetStylesExtAndCreate()->SetShadow(kUnsetColor, kShadowOffsetUnset, kShadowOffsetUnset);
    } else {
      runStyle->GetStylesExtAndCreate()->SetShadow(color, kRunShadowOffset, kRunShadowOffset);
    }
    // An extension that holds nothing after the resets is dropped, so that it does not count as a
    // style of the run.
    if (runStyle->GetStylesExt()->IsUndefined(false)) runStyle->SetStylesExt(nullptr);
  }
}

// Gives each drawn side the style k. A side is drawn if its old style is above 0; t equal to 1
// also draws the top and b equal to 1 the bottom, and other values of these two draw nothing.
// BuildParagraph calls it after InheritMarginsAndBorders, which needs the negative margins that
// are set to zero here.
void VTeskLegacyImport::NormalizeParagraphBorders(VDocNode& node, sLONG k, sLONG t, sLONG b) {
  if (node.IsOverriden(kDOC_PROP_MARGIN)) {
    sRectDimensionCSS margins = node.GetMargin();
    for (eCSSSide side : {kCSSSideLeft, kCSSSideTop, kCSSSideRight, kCSSSideBottom})
      if (margins[side].GetNumberTWIPS() < 0) margins[side] = VDimensionCSS(0);
    node.SetMargin(margins);
  }
  // With neither a style, a colour nor a flag there is no border to complete, so a width or
  // padding on its own is removed.
  if (!node.IsOverriden(kDOC_PROP_BORDER_STYLE) && !node.IsOverriden(kDOC_PROP_BORDER_COLOR) && t != 1 && b != 1) {
    node.RemovePropA(kDOC_PROP_BORDER_WIDTH);
    node.RemovePropA(kDOC_PROP_BORDER_COLOR);
    node.RemovePropA(kDOC_PROP_PADDING);
    return;
  }
  const sRectCSS old = node.GetBorderStyle();
  sRectCSS styles;
  styles.left = old.left > 0 ? k : kBorderStyleNone;
  styles.right = old.right > 0 ? k : kBorderStyleNone;
  // For example, with old left at 2, the other sides at 0, t at 1 and b at 0, left and top get k
  // while right and bottom get none.
  styles.top = (t == 1 || old.top > 0) ? k : kBorderStyleNone;
  styles.bottom = (b == 1 || old.bottom > 0) ? k : kBorderStyleNone;
  if (styles == sRectCSS::All(kBorderStyleNone)) {
    node.RemovePropA(kDOC_PROP_BORDER_STYLE);
    node.RemovePropA(kDOC_PROP_BORDER_WIDTH);
    node.RemovePropA(kDOC_PROP_PADDING);
  } else {
    node.SetBorderStyle(styles);
    // A border without a width in the attributes is drawn one pixel wide on each side.
    if (!node.IsOverriden(kDOC_PROP_BORDER_WIDTH))
      node.SetBorderWidth(sRectDimensionCSS::All(VDimensionCSS(PixelsToTWIPS(1))));
    sRectDimensionCSS padding = node.IsOverriden(kDOC_PROP_PADDING)
                                    ? node.GetPadding()
                                    : sRectDimensionCSS::All(VDimensionCSS(kDefaultPaddingPoints, kCSSUnitPoint));
    if (styles.left == kBorderStyleNone) padding.left = VDimensionCSS(0);
    if (styles.right == kBorderStyleNone) padding.right = VDimensionCSS(0);
    // Top and bottom padding look at the opposite flag: in the example above the right padding
    // becomes 0, but the bottom padding stays because t is 1.
    if (styles.top == kBorderStyleNone && b <= 0) padding.top = VDimensionCSS(0);
    if (styles.bottom == kBorderStyleNone && t <= 0) padding.bottom = VDimensionCSS(0);
    node.SetPadding(padding);
  }
  // The left colour stands for all four sides.
  const sLONG firstColor = node.GetBorderColor().left;
  if (static_cast<uLONG>(firstColor) == 0 || static_cast<uLONG>(firstColor) == kUnsetColor) {
    node.SetBorderColor(sRectCSS::All(static_cast<sLONG>(kOpaqueBlack)));
  } else if (static_cast<uLONG>(firstColor) == kOpaqueWhite) {
    // Under a white border the background stops at the padding box, so it does not show beneath
    // the border.
    node.SetBackgroundClip(kBackgroundBoxPadding);
  }
}

// Resolves negative values in the target, which mean that the side is to come from the source.
// With margins of -1 on the left and 200 on top, and a source left of 567, the target gets 567 and
// keeps 200. If the source does not set the property, the target keeps its negative values.
void VTeskLegacyImport::InheritMarginsAndBorders(const VDocNode& source, VDocNode& target) {
  if (source.IsOverriden(kDOC_PROP_MARGIN) && target.IsOverriden(kDOC_PROP_MARGIN)) {
    const sRectDimensionCSS from = source.GetMargin();
    sRectDimensionCSS margins = target.GetMargin();
    for (eCSSSide side : {kCSSSideLeft, kCSSSideTop, kCSSSideRight, kCSSSideBottom})
      if (margins[side].GetNumberTWIPS() < 0) margins[side] = from[side];
    target.SetMargin(margins);
  }
  if (source.IsOverriden(kDOC_PROP_BORDER_STYLE) && target.IsOverriden(kDOC_PROP_BORDER_STYLE)) {
    const sRectCSS from = source.GetBorderStyle();
    sRectCSS styles = target.GetBorderStyle();
    // A border style of 0 is a value of its own and is not replaced.
    for (eCSSSide side : {kCSSSideLeft, kCSSSideTop, kCSSSideRight, kCSSSideBottom})
      if (styles[side] < 0) styles[side] = from[side];
    target.SetBorderStyle(styles);
  }
}

// Changes the name in place, one character for one, so its length stays the same. "1 Title"
// becomes "__Title", since a digit cannot start an identifier and a space cannot be in one.
// Different names can end up equal: "a b" and "a_b" both give "a_b".
void VTeskLegacyImport::MakeCSSIdentifier(VString& ioName) {
  if (ioName.IsEmpty()) return;
  std::u16string result = ioName.u16();
  for (size_t i = 0; i < result.size(); ++i) {
    // The name counts as ended at a zero character, and what follows it is not changed.
    if (result[i] == 0) break;
    const bool accepted = i == 0 ? VCSSUtil::isIdentifierStart(result[i]) : VCSSUtil::isName(result[i]);
    if (!accepted) result[i] = u'_';
  }
  ioName = VString(std::move(result));
}

}  // namespace nubo
