// Legacy attributes: numbered character and paragraph formatting with one 32-bit value each,
// checked and turned into node properties and run styles.
#include "legacy/LegacyReading.h"
#include "legacy/VTeskLegacyImport.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/document/css/ICSSUtil.h"

namespace nubo {

using namespace legacy;

namespace {

// As a signed value -1 has all 32 bits set, so it cannot be mistaken for a colour, whose top byte
// must be zero. LegacyColorToRGBA turns it into 0, which is fully transparent.
constexpr sLONG kNoColor = -1;
constexpr uLONG kOpaqueAlpha = 0xFF000000;
// Points, both ends included.
constexpr sLONG kMinFontSize = 1, kMaxFontSize = 255;
// Tenths of a line: ApplyParagraph multiplies by 10 to get percent, so 10 is 100% and 100 is
// 1000%.
constexpr sLONG kMinLineHeight = 10, kMaxLineHeight = 100;
constexpr sLONG kLastBorderKind = 12;
// List values from here up are character codes of a symbol; 0 means no bullet, and 1 to 31 are
// refused.
constexpr sLONG kFirstSymbolCode = 32;

// Two of the attributes without effect are accepted only from engines later than these versions.
constexpr OsType kVersion105 = FourCC("0105");
constexpr OsType kVersion106 = FourCC("0106");

// The numbers are those stored in the document and must not be renumbered. Their order matters
// too: ApplyAttribute takes everything up to kAttrShadowColor as character formatting and treats
// 14 to 17 as one block, while the paragraph attributes start at 32.
enum eLegacyAttribute : sLONG {
  kAttrBold = 0,
  kAttrItalic = 1,
  kAttrShadow = 2,
  kAttrStrikeThrough = 3,
  kAttrUnderline = 4,
  kAttrVerticalAlign = 5,
  kAttrTextTransform = 6,
  kAttrFont = 7,
  kAttrFontSize = 8,
  kAttrColor = 9,
  kAttrBackColor = 10,
  kAttrLineThroughColor = 11,
  kAttrUnderlineColor = 12,
  kAttrShadowColor = 13,
  // The attributes 14 to 17 are still checked for an acceptable value, but then change nothing.
  kAttrNoEffect14 = 14,
  kAttrNoEffect15 = 15,
  kAttrNoEffect16 = 16,
  kAttrNoEffect17 = 17,
  kAttrTextAlign = 32,
  kAttrLineHeight = 33,
  kAttrListStyle = 34,
  kAttrLeftMargin = 35,
  kAttrTextIndent = 36,
  kAttrRightMargin = 37,
  kAttrBackgroundColor = 38,
  kAttrBorderColor = 39,
  kAttrBorderKind = 40,
  kAttrLeftBorder = 41,
  kAttrRightBorder = 42,
  kAttrTopBorder = 43,
  kAttrBottomBorder = 44,
  kAttrPadding = 45,
  // A second pair of numbers for the top and bottom sides, handled exactly like 43 and 44.
  kAttrTopBorder2 = 46,
  kAttrBottomBorder2 = 47,
  kAttrTabStops = 64,
};

// The -1 test has to come first, since that value would fail the test on the top byte. 0x00FF8040
// passes; 0x01000000 does not.
bool IsLegacyColor(sLONG value, bool allowNone) {
  if (value == kNoColor) return allowNone;
  return (static_cast<uLONG>(value) & 0xFF000000u) == 0;
}

// The gate in front of all the Apply functions. They index tables and the font list with the value
// without testing it again, so a range widened here needs a longer table there.
bool IsAccepted(sLONG number, sLONG value, size_t fontCount, OsType engineVersion) {
  auto within = [value](sLONG low, sLONG high) { return value >= low && value <= high; };
  switch (number) {
    case kAttrBold:
    case kAttrItalic:
    case kAttrShadow:
    case kAttrStrikeThrough:
    case kAttrLeftBorder:
    case kAttrRightBorder:
    case kAttrTopBorder:
    case kAttrBottomBorder:
    case kAttrTopBorder2:
    case kAttrBottomBorder2:
      return within(0, 1);
    case kAttrUnderline:
    case kAttrNoEffect14:
      return within(0, 4);
    case kAttrVerticalAlign:
    case kAttrTextTransform:
      return within(0, 2);
    case kAttrTextAlign:
      return within(0, 3);
    case kAttrFont:
      // Font numbers count from 1. Zero has to be refused explicitly: it would satisfy the upper
      // bound, and the lookup subtracts 1.
      return value >= 1 && static_cast<size_t>(value) <= fontCount;
    case kAttrFontSize:
      return within(kMinFontSize, kMaxFontSize);
    case kAttrColor:
    case kAttrShadowColor:
      // Text and shadow must have a real colour, so -1 is refused for them; the colours in the
      // next group may be none.
      return IsLegacyColor(value, false);
    case kAttrBackColor:
    case kAttrLineThroughColor:
    case kAttrUnderlineColor:
    case kAttrBackgroundColor:
    case kAttrBorderColor:
      return IsLegacyColor(value, true);
    case kAttrNoEffect15:
    case kAttrTabStops:
    case kAttrLeftMargin:
    case kAttrTextIndent:
    case kAttrRightMargin:
      // Measures are taken as they stand, negative ones included, as a hanging indent needs.
      return true;
    case kAttrNoEffect16:
      // An engine of version 0105 itself is still refused.
      return engineVersion > kVersion105;
    case kAttrNoEffect17:
      return within(0, 2) && engineVersion > kVersion106;
    case kAttrLineHeight:
      return within(kMinLineHeight, kMaxLineHeight);
    case kAttrListStyle:
      return value == 0 || value >= kFirstSymbolCode;
    case kAttrBorderKind:
      return within(0, kLastBorderKind);
    case kAttrPadding:
      // The value is in twips; the limit is what 255 pixels come to.
      return within(0, PixelsToTWIPS(255));
    default:
      // An unknown number is refused, so ApplyAttribute reports bad data for it instead of
      // skipping it silently.
      return false;
  }
}

// Gives only the look of the line. 0 and 1 both yield solid; whether there is an underline at all
// is set separately by the callers from value != 0.
sLONG UnderlineStyle(sLONG value) {
  switch (value) {
    case 2:
      return kLineStyleWord;
    case 3:
      return kLineStyleDouble;
    case 4:
      return kLineStyleSemiTransparent;
    default:
      return kLineStyleSolid;
  }
}

// This table and the two after it are indexed by the legacy value, so the order of entries is part
// of the format. Their lengths of 3, 3 and 4 match the ranges 0 to 2, 0 to 2 and 0 to 3 in
// IsAccepted.
constexpr sLONG kVerticalAligns[] = {kCharVerticalAlignBaseline, kCharVerticalAlignSuperscript,
                                     kCharVerticalAlignSubscript};
constexpr sLONG kTextTransforms[] = {kTextTransformNone, kTextTransformUppercase, kTextTransformSmallCaps};
constexpr sLONG kTextAligns[] = {kStyleJustLeft, kStyleJustCenter, kStyleJustRight, kStyleJustJustify};

// Border kinds: a width in twips and a style.
struct BorderKind {
  sLONG widthTWIPS;
  sLONG style;
};
// Only the width is put on the node by the caller; the style is handed on separately, because
// which sides have a border comes from other attributes.
BorderKind GetBorderKind(sLONG value) {
  switch (value) {
    case 1:
    case 4:
      return {PixelsToTWIPS(2), kBorderStyleSolid};
    case 2:
    case 5:
      return {PixelsToTWIPS(3), kBorderStyleSolid};
    case 6:
      return {PixelsToTWIPS(3), kBorderStyleDouble};
    case 7:
      return {PixelsToTWIPS(4), kBorderStyleDouble};
    case 8:
      return {PixelsToTWIPS(6), kBorderStyleDouble};
    case 9:
      return {PixelsToTWIPS(5), kBorderStyleDouble};
    case 10:
      return {ICSSUtil::PointToTWIPS(0.25), kBorderStyleSolid};
    case 11:
      return {ICSSUtil::PointToTWIPS(0.5), kBorderStyleSolid};
    default:
      // Reached by the accepted kinds 0, 3 and 12.
      return {PixelsToTWIPS(1), kBorderStyleSolid};
  }
}

// List bullets by legacy list value.
struct ListBullet {
  sLONG value;
  sLONG listStyle;
};
// Codes that have a list style of their own. Other symbol codes become a custom bullet made of the
// matching Unicode character.
constexpr ListBullet kListBullets[] = {
    {108, kListStyleDisc},         {109, kListStyleCircle},  {110, kListStyleSquare},
    {111, kListStyleHollowSquare}, {117, kListStyleDiamond}, {118, kListStyleClub},
};

// 108 is in the table and gives a disc. 115 is not, so it is converted to character 9650 and set
// as a custom bullet. 0 is neither and gives no bullet.
void ApplyListStyle(VDocNode& node, sLONG value) {
  sLONG type = kListStyleNone;
  bool found = false;
  for (const ListBullet& bullet : kListBullets) {
    if (bullet.value == value) {
      type = bullet.listStyle;
      found = true;
    }
  }
  if (!found && value >= kFirstSymbolCode) {
    // A result of 0 means that there is no character for the code, and the type stays none.
    if (UniChar c = VTeskLegacyImport::SymbolCharToUnicode(static_cast<uWORD>(value)); c != 0) {
      type = kListStyleCustom;
      // The same character is set for both writing directions, so the bullet does not depend on
      // the paragraph's direction.
      node.SetListStringFormatLTR(VString::FromUniChar(c));
      node.SetListStringFormatRTL(VString::FromUniChar(c));
    }
  }
  node.SetListStyleType(type);
  // A node may carry bullet strings from an earlier list attribute. They belong to a custom list
  // only, so they are removed for every other type.
  if (node.GetListStyleType() != kListStyleCustom) {
    node.RemovePropA(kDOC_PROP_LIST_STRING_FORMAT_LTR);
    node.RemovePropA(kDOC_PROP_LIST_STRING_FORMAT_RTL);
  }
}

// The node's own four sides, or four unset ones (-1 twips), which the tidying resolves.
sRectDimensionCSS OwnMargins(const VDocNode& node) {
  if (node.IsOverriden(kDOC_PROP_MARGIN)) return node.GetMargin();
  return sRectDimensionCSS::All(VDimensionCSS(-1));
}
// Sides not yet set come back as -1, so changing one side does not pass the other three off as
// chosen values.
sRectCSS OwnBorderStyles(const VDocNode& node) {
  if (node.IsOverriden(kDOC_PROP_BORDER_STYLE)) return node.GetBorderStyle();
  return sRectCSS::All(-1);
}

// Expects a value that IsAccepted has let through. ApplyCharacterToRun is its counterpart for run
// styles, and an attribute added to one usually needs a case in the other.
void ApplyCharacterToNode(VDocNode& node, sLONG number, sLONG value, uLONG color, uLONG backColor,
                          const VString& fontName) {
  // Strike-through and underline share this one property. The current bits are read first and the
  // new one is ORed in, so setting one keeps the other.
  const sLONG decoration = node.GetProperty(kDOC_PROP_TEXT_DECORATION).GetSLONG();
  switch (number) {
    case kAttrBold:
      node.SetFontWeight(value == 1 ? kFontWeightBold : kFontWeightNormal);
      break;
    case kAttrItalic:
      node.SetFontStyle(value == 1 ? kFontStyleItalic : kFontStyleNormal);
      break;
    case kAttrShadow:
      // This attribute only switches the shadow, with a fixed colour. The document's own shadow
      // colour is attribute 13, which ApplyAttribute hands to its caller.
      node.SetTextShadowColor(value == 1 ? kShadowColor : 0);
      node.SetTextShadowOffset({VDimensionCSS(kNodeShadowOffsetTWIPS), VDimensionCSS(kNodeShadowOffsetTWIPS)});
      break;
    case kAttrStrikeThrough:
      node.SetTextDecoration(decoration | (value == 1 ? kTextDecorationLineThrough : 0));
      break;
    case kAttrUnderline:
      node.SetTextDecoration(decoration | (value != 0 ? kTextDecorationUnderline : 0));
      node.SetTextUnderlineStyle(UnderlineStyle(value));
      break;
    case kAttrVerticalAlign:
      node.SetTextCharVerticalAlign(kVerticalAligns[value]);
      break;
    case kAttrTextTransform:
      node.SetTextTransform(kTextTransforms[value]);
      break;
    case kAttrFont:
      node.SetFontFamily(fontName);
      break;
    case kAttrFontSize:
      node.SetFontSize(VDimensionCSS(value, kCSSUnitPoint));
      // The node needs the unit spelled out, while the run's SetFontSize takes the bare number.
      break;
    case kAttrColor:
      node.SetColor(color);
      break;
    case kAttrBackColor:
      node.SetTextBackgroundColor(backColor);
      break;
    case kAttrLineThroughColor:
      node.SetTextLineThroughColor(color);
      break;
    case kAttrUnderlineColor:
      node.SetTextUnderlineColor(color);
      break;
    default:
      break;
  }
}

void ApplyCharacterToRun(VTextStyle& run, sLONG number, sLONG value, uLONG color, uLONG backColor,
                         const VString& fontName) {
  // The extended part of a run style is created on first use, so runs with only plain formatting
  // such as bold or a font do without one.
  auto ext = [&run]() { return run.GetStylesExtAndCreate(); };
  switch (number) {
    case kAttrBold:
      run.SetBold(value != 0);
      break;
    case kAttrItalic:
      run.SetItalic(value != 0);
      break;
    case kAttrShadow:
      ext()->SetShadow(value == 1 ? kShadowColor : 0, kRunShadowOffset, kRunShadowOffset);
      break;
    case kAttrStrikeThrough:
      run.SetStrikeout(value != 0);
      ext()->SetLineThroughStyle(kLineStyleSolid);
      break;
    case kAttrUnderline:
      run.SetUnderline(value != 0);
      ext()->SetUnderlineStyle(UnderlineStyle(value));
      break;
    case kAttrVerticalAlign:
      ext()->SetVerticalAlign(kVerticalAligns[value]);
      break;
    case kAttrTextTransform:
      ext()->SetTextTransform(kTextTransforms[value]);
      break;
    case kAttrFont:
      run.SetFontName(fontName);
      break;
    case kAttrFontSize:
      run.SetFontSize(value);
      break;
    case kAttrColor:
      // A run keeps a flag beside the colour, so both are set together. The same goes for the
      // background, even when that colour is 0 for none.
      run.SetHasForeColor(true);
      run.SetColor(color);
      break;
    case kAttrBackColor:
      run.SetHasBackColor(true);
      run.SetBackGroundColor(backColor);
      break;
    case kAttrLineThroughColor:
      ext()->SetLineThroughColor(color);
      break;
    case kAttrUnderlineColor:
      ext()->SetUnderlineColor(color);
      break;
    default:
      break;
  }
}

void ApplyParagraph(VDocNode& node, sLONG number, sLONG value, uLONG color, uLONG backColor, sLONG* outBorderKind) {
  switch (number) {
    case kAttrTextAlign:
      node.SetTextAlign(kTextAligns[value]);
      break;
    case kAttrLineHeight:
      // 12 becomes 120 percent.
      node.SetLineHeight(VDimensionCSS(value * 10.0, kCSSUnitPercent));
      break;
    case kAttrListStyle:
      ApplyListStyle(node, value);
      break;
    case kAttrLeftMargin:
    case kAttrRightMargin: {
      // The margin is one property with four sides, so it is read, changed on one side and written
      // back. A left margin therefore survives a right margin that follows it.
      sRectDimensionCSS margins = OwnMargins(node);
      (number == kAttrLeftMargin ? margins.left : margins.right) = VDimensionCSS(value);
      node.SetMargin(margins);
      break;
    }
    case kAttrTextIndent:
      node.SetTextIndent(VDimensionCSS(value));
      break;
    case kAttrBackgroundColor:
      node.SetBackgroundColor(backColor);
      break;
    case kAttrBorderColor:
      node.SetBorderColor(sRectCSS::All(static_cast<sLONG>(color)));
      break;
    case kAttrBorderKind: {
      const BorderKind kind = GetBorderKind(value);
      node.SetBorderWidth(sRectDimensionCSS::All(VDimensionCSS(kind.widthTWIPS)));
      // The style cannot be applied yet, as the sides are switched on by attributes of their own.
      // The caller receives it and may pass null if it has no use for it.
      if (outBorderKind) *outBorderKind = kind.style;
      break;
    }
    case kAttrLeftBorder:
    case kAttrRightBorder:
    case kAttrTopBorder:
    case kAttrBottomBorder:
    case kAttrTopBorder2:
    case kAttrBottomBorder2: {
      sRectCSS styles = OwnBorderStyles(node);
      const eCSSSide side = number == kAttrLeftBorder                                 ? kCSSSideLeft
                            : number == kAttrRightBorder                              ? kCSSSideRight
                            : (number == kAttrTopBorder || number == kAttrTopBorder2) ? kCSSSideTop
                                                                                      : kCSSSideBottom;
      // Marks the side as on or off. A double style from the border kind is not known here; it
      // leaves through outBorderKind.
      styles[side] = value == 1 ? kBorderStyleSolid : kBorderStyleNone;
      node.SetBorderStyle(styles);
      break;
    }
    case kAttrPadding:
      node.SetPadding(sRectDimensionCSS::All(VDimensionCSS(value)));
      break;
    default:
      break;
  }
}

}  // namespace

// Either target may be null, and with both given a character attribute goes to both. Paragraph
// attributes reach only the node. The two out parameters are written only by the attributes 13 and
// 40, so the caller has to initialize them.
VError VTeskLegacyImport::ApplyAttribute(sLONG number, sLONG value, VDocNode* node, VTextStyle* runStyle,
                                         uLONG* outShadowColor, sLONG* outBorderKind, bool zeroMeansNone) const {
  // Must stay first: the lookups in the font list and the tables rely on it.
  if (!IsAccepted(number, value, fFontNames.size(), fEngineVersion)) return kToolboxErrorBadData;
  // Accepted without any change, so a document that holds them still imports without an error.
  if ((number >= kAttrNoEffect14 && number <= kAttrNoEffect17) || number == kAttrTabStops) return VE_OK;
  // Computed whatever the attribute is; for one that is no colour the result is simply not used.
  const uLONG color = LegacyColorToRGBA(value);
  // Black is stored as 0, and some callers use 0 for "no background". With zeroMeansNone that
  // becomes transparent, but only for backgrounds: text of colour 0 stays black.
  const uLONG backColor = zeroMeansNone && value == 0 ? 0 : color;
  if (number <= kAttrShadowColor) {
    if (number == kAttrShadowColor) {
      if (outShadowColor) *outShadowColor = color;
      return VE_OK;
    }
    // Font number 1 is the entry at index 0.
    const VString fontName = number == kAttrFont ? fFontNames[static_cast<size_t>(value - 1)] : VString();
    if (node) ApplyCharacterToNode(*node, number, value, color, backColor, fontName);
    if (runStyle) ApplyCharacterToRun(*runStyle, number, value, color, backColor, fontName);
    return VE_OK;
  }
  if (node) ApplyParagraph(*node, number, value, color, backColor, outBorderKind);
  return VE_OK;
}

// The legacy value keeps red in the lowest byte, the result keeps blue there, so the two change
// places. 0x00FF8040 has red 0x40, green 0x80 and blue 0xFF and becomes 0xFF4080FF.
uLONG VTeskLegacyImport::LegacyColorToRGBA(sLONG legacyColor) {
  if (legacyColor == kNoColor) return 0;
  const uLONG value = static_cast<uLONG>(legacyColor);
  const uLONG red = value & 0xFF, green = (value >> 8) & 0xFF, blue = (value >> 16) & 0xFF;
  return kOpaqueAlpha | (red << 16) | (green << 8) | blue;
}

// Codes above 255 are taken to be Unicode already and returned unchanged. For the rest the
// exceptions in the table are tried first, then fixed offsets for whole ranges. 0 means no
// character.
UniChar VTeskLegacyImport::SymbolCharToUnicode(uWORD x) {
  struct Symbol {
    uWORD code;
    UniChar unicode;
  };
  static constexpr Symbol kSymbols[] = {
      {32, 32},     {37, 9742},  {42, 9755},  {43, 9758},  {72, 9733},   {108, 8226}, {109, 10061}, {110, 9632},
      {111, 10063}, {115, 9650}, {116, 9660}, {117, 9670}, {118, 10070}, {119, 9687}, {128, u'('},  {130, u'('},
      {138, u'('},  {129, u')'}, {131, u')'}, {139, u')'}, {132, u'{'},  {136, u'{'}, {140, u'{'},  {133, u'}'},
      {137, u'}'},  {141, u'}'}, {134, u'<'}, {135, u'>'}, {168, 9827},  {169, 9830}, {170, 9829},  {171, 9824},
      {213, 8594},  {214, 8596}, {215, 8597}, {240, 9647}, {255, 9647},  {127, 9647},
  };
  // A hollow upright rectangle, shown for codes that have no symbol.
  constexpr UniChar kUndefinedSymbol = 9647;
  if (x > 255) return x;
  if (x <= 30) return 0;
  // The table has to win over the ranges: 42 maps to 9755 here, while the offset below would make
  // it 9994.
  for (const Symbol& symbol : kSymbols)
    if (symbol.code == x) return symbol.unicode;
  // 33 becomes 9985 and 126 becomes 10078, inside Unicode's Dingbats block.
  if (x <= 126) return static_cast<UniChar>(x + 9952);
  if (x >= 142 && x <= 160) return kUndefinedSymbol;
  // The circled numbers 1 to 10 lie outside that block, hence the different offset: 172 becomes
  // 9312 and 181 becomes 9321.
  if (x >= 172 && x <= 181) return static_cast<UniChar>(x + 9140);
  return static_cast<UniChar>(x + 9920);  // 161 to 167, 182 to 212, 216 to 239, 241 to 254
}

}  // namespace nubo
