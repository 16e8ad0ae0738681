// Paragraph and run properties: which properties of a node are written, and how each becomes
// WordprocessingML. Children are written in the order the schema gives them.
#include <algorithm>
#include <cmath>

#include "docx/WriteDocx.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/graphics/VColor.h"

namespace nubo {

namespace {

// The unset colour as a signed CSS value. WriteUnderline casts it to uLONG before comparing, since
// node colours are unsigned there.
constexpr sLONG kUnsetColorValue = kRectCSSUnsetColor;
constexpr sLONG kLinesPerHundredPercent = 240;  // w:line of single spacing
constexpr double kHundredPercent = 100;
// w:sz and w:szCs count in half points, so 12 points are written as 24.
constexpr sLONG kHalfPointsPerPoint = 2;
constexpr double kDarkenFactor = 0.75;
// Border styles are compared as numbers: this one and those above it are drawn, those below it are
// not.
constexpr sLONG kVisibleBorderStyle = kBorderStyleDotted;

// Either flag makes a node's own values count even where they equal the defaults; see Qualifies.
bool IsPropsExplicit(uLONG flags) { return (flags & (kPropsAutoStyle | kPropsExplicitOff)) != 0; }

// Whether the node's value of the property is to be written: what the node sets itself, and,
// for a style that only refines the defaults, only where it differs from them.
bool Qualifies(const VDocNode& node, eDocProperty id, uLONG flags) {
  // A value the node only inherits is not written, whatever the flags say.
  if (!node.IsOverriden(id)) return false;
  // Without an explicit flag, a style that sets its alignment to the default alignment writes
  // nothing for it; with kPropsExplicitOff the same value is written.
  return IsPropsExplicit(flags) || node.GetProperty(id) != GetDefaultPropValue(id);
}

// A visible border side: drawn style and at least one twip.
bool IsVisibleSide(sLONG style, const VDimensionCSS& width) {
  // Both conditions are needed: a solid border of zero width is as invisible as a wide one without
  // a drawn style.
  return style >= kVisibleBorderStyle && width.GetNumberTWIPS() >= 1;
}

// Halves go towards positive infinity: 2.5 gives 3, and -2.5 gives -2 where std::round would give
// -3.
sLONG RoundHalfUp(double value) { return static_cast<sLONG>(std::floor(value + 0.5)); }

// An on/off property has three outcomes. On is the bare element; off is written as "0" only under
// kPropsExplicitOff, which cancels a style that turns it on; otherwise nothing is written and the
// inherited state stays.
void WriteSwitch(stXMLWriter& writer, const char* name, bool on, uLONG flags) {
  if (on) {
    writer.WriteEmptyElement(name);
  } else if (flags & kPropsExplicitOff) {
    writer.WriteValueElement(name, "w:val", "0");
  }
}

// The whole value is compared, so just 0 becomes "auto"; any other value goes through ColorToHex.
VString ColorOrAuto(uLONG color) { return color == 0 ? VString("auto") : stWriteDocx::ColorToHex(color, false); }

// The pattern "clear" leaves only the fill visible, so w:color, the pattern's own colour, can stay
// "auto". A colour of 0 gives the fill "auto", which means no fill.
void WriteShading(stXMLWriter& writer, uLONG color) {
  writer.OpenElement("w:shd");
  writer.AddAttribute("w:val", "clear");
  writer.AddAttribute("w:color", "auto");
  writer.AddAttribute("w:fill", ColorOrAuto(color));
  writer.CloseEmptyElement();
}

// Reached only for numbered styles without an image, as WriteProperty writes "bullet" for the
// rest. Numbered styles without a case of their own come out as "decimal".
const char* NumberFormatOf(sLONG listStyleType) {
  switch (listStyleType) {
    case kListStyleDecimalLeadingZero:
      return "decimalZero";
    case kListStyleLowerLatin:
      return "lowerLetter";
    case kListStyleLowerRoman:
      return "lowerRoman";
    case kListStyleUpperLatin:
      return "upperLetter";
    case kListStyleUpperRoman:
      return "upperRoman";
    case kListStyleHebrew:
      return "hebrew2";
    case kListStyleHiragana:
    case kListStyleKatakana:
      return "aiueoFullWidth";
    case kListStyleCJKIdeographic:
      return "ideographDigital";
    default:
      return "decimal";
  }
}

// A number without a case, such as 0 or 4, gives a single line, so an underlined node is always
// given a line that is drawn.
const char* UnderlineValueOf(sLONG style) {
  switch (style) {
    case 1:
      return "dotted";
    case 2:
      return "dash";
    case 3:
      return "double";
    case 5:
      return "words";
    default:
      return "single";
  }
}

constexpr sLONG kLineThroughDouble = 3;

}  // namespace

// Turns a colour into the bare hex digits that WordprocessingML expects, without a leading "#".
// Darkening goes through HSL so that only the lightness changes and the hue and saturation stay.
VString stWriteDocx::ColorToHex(uLONG color, bool darken) {
  VColor value(color);
  if (darken) {
    VColorHSL hsl = value.GetHSL();
    // A lightness of 50 becomes 37.5 and is rounded up to 38.
    hsl.lightness = RoundHalfUp(hsl.lightness * kDarkenFactor);
    value = VColor::FromHSL(hsl, value.GetAlpha());
  }
  // The mask keeps the low 24 bits, so the alpha carried along above never reaches the output.
  // Leading zeros are kept by asking for 6 digits, as shorter text would not be a valid colour.
  return VString::FromHexLong(value.GetRGBAColor() & 0xFFFFFFu, 6);
}

// ---- Paragraph properties ----

void stWriteDocx::WriteSpacing(stXMLWriter& writer, const VDocNode& node, bool margins, bool lineHeight) {
  // One w:spacing element holds both the margins and the line height. WriteNodeProperties calls
  // this when at least one of them qualifies, and the other is then written with its default and
  // not with the node's value.
  const sRectDimensionCSS margin =
      margins ? node.GetMargin() : GetDefaultPropValue(kDOC_PROP_MARGIN).GetRectDimension();
  const VDimensionCSS height =
      lineHeight ? node.GetLineHeight() : GetDefaultPropValue(kDOC_PROP_LINE_HEIGHT).GetDimension();
  writer.OpenElement("w:spacing");
  // Word refuses negative spacing: a negative margin pulls nothing closer there.
  writer.AddIntAttribute("w:before", std::max<sLONG>(0, margin.top.GetNumberTWIPS()));
  writer.AddIntAttribute("w:after", std::max<sLONG>(0, margin.bottom.GetNumberTWIPS()));
  // With the rule "auto", w:line counts in 240ths of a line: 150 percent gives 360. Less than 100
  // percent is raised to single spacing, so 80 percent gives 240 and not 192.
  if (height.IsPercent()) {
    writer.AddIntAttribute(
        "w:line",
        std::max(kLinesPerHundredPercent, RoundHalfUp(height.GetNumber() * kLinesPerHundredPercent / kHundredPercent)));
    writer.AddAttribute("w:lineRule", "auto");
  } else if (height.IsEmpty()) {
    // No line height at all is written as single spacing.
    writer.AddIntAttribute("w:line", kLinesPerHundredPercent);
    writer.AddAttribute("w:lineRule", "auto");
  } else {
    // An absolute height is in twips and needs the rule "exact": 12 points give 240, the same
    // number that means single spacing under "auto". The lower limit of 1 keeps zero and negative
    // heights out.
    writer.AddIntAttribute("w:line", std::max<sLONG>(1, height.GetNumberTWIPS()));
    writer.AddAttribute("w:lineRule", "exact");
  }
  writer.CloseEmptyElement();
}

// Like WriteSpacing, fills the half that does not qualify with its default, because w:ind holds
// the side margins and the first line's indent together.
void stWriteDocx::WriteIndentation(stXMLWriter& writer, const VDocNode& node, bool margins, bool textIndent) {
  const sRectDimensionCSS margin =
      margins ? node.GetMargin() : GetDefaultPropValue(kDOC_PROP_MARGIN).GetRectDimension();
  const sLONG indent =
      (textIndent ? node.GetTextIndent() : GetDefaultPropValue(kDOC_PROP_TEXT_INDENT).GetDimension()).GetNumberTWIPS();
  const bool rightToLeft = node.GetDirection() == 1;
  // Copies, because a hanging indent outside a list changes the starting side. With a left margin
  // of 720 and an indent of -360, left becomes 1080; w:hanging 360 then puts the first line back
  // at 720. A list keeps its margin as it is and still gets w:hanging.
  sLONG left = margin.left.GetNumberTWIPS();
  sLONG right = margin.right.GetNumberTWIPS();
  // Our negative indent leaves the first line at the margin and moves the others in.
  if (node.GetListStyleType() == kListStyleNone && indent < 0) (rightToLeft ? right : left) -= indent;
  writer.OpenElement("w:ind");
  // In a right-to-left paragraph Word reads w:left as the side where lines start, which is the
  // right one. The margins therefore change places.
  if (rightToLeft) {
    writer.AddIntAttribute("w:right", left);
    writer.AddIntAttribute("w:left", right);
  } else {
    writer.AddIntAttribute("w:left", left);
    writer.AddIntAttribute("w:right", right);
  }
  // The two attributes exclude each other and neither takes a sign, so the sign of the indent
  // selects the attribute.
  if (indent < 0)
    writer.AddIntAttribute("w:hanging", -indent);
  else
    writer.AddIntAttribute("w:firstLine", indent);
  writer.CloseEmptyElement();
}

namespace {

void WriteParagraphBorderSide(stXMLWriter& writer, const char* name, const sRectCSS& styles, const sRectCSS& colors,
                              const sRectDimensionCSS& widths, const sRectDimensionCSS& padding, eCSSSide side,
                              bool darkenStyle8, uLONG flags) {
  // An invisible side is left out, except under kPropsAutoStyle, where "none" is stated outright.
  if (IsVisibleSide(styles[side], widths[side])) {
    writer.OpenElement(name);
    const sLONG style = styles[side];
    // A sunken or raised look comes from two darker sides. The caller passes true for top and
    // left, which are darkened for inset, and false for bottom and right, which are darkened for
    // outset.
    stWriteDocx::WriteBorderAttributes(writer, style, static_cast<uLONG>(colors[side]), widths[side], padding[side],
                                       darkenStyle8 ? style == kBorderStyleInset : style == kBorderStyleOutset);
    writer.CloseEmptyElement();
  } else if (flags & kPropsAutoStyle) {
    writer.WriteValueElement(name, "w:val", "none");
  }
}

// Writes the four sides and then w:between, in the order the schema requires: top, left, bottom,
// right, between.
void WriteParagraphBorders(stXMLWriter& writer, const VDocNode& node, uLONG flags) {
  const sRectCSS styles = node.GetBorderStyle();
  const sRectCSS colors = node.GetBorderColor();
  const sRectDimensionCSS widths = node.GetBorderWidth();
  const sRectDimensionCSS padding = node.GetPadding();
  writer.OpenElement("w:pBdr");
  writer.CloseStartTag();
  WriteParagraphBorderSide(writer, "w:top", styles, colors, widths, padding, kCSSSideTop, true, flags);
  WriteParagraphBorderSide(writer, "w:left", styles, colors, widths, padding, kCSSSideLeft, true, flags);
  WriteParagraphBorderSide(writer, "w:bottom", styles, colors, widths, padding, kCSSSideBottom, false, flags);
  WriteParagraphBorderSide(writer, "w:right", styles, colors, widths, padding, kCSSSideRight, false, flags);
  // Word joins neighbouring paragraphs with the same borders into one box and draws only w:between
  // where they meet. The rest of this method builds that line from the top and bottom sides.
  const bool top = IsVisibleSide(styles.top, widths.top);
  const bool bottom = IsVisibleSide(styles.bottom, widths.bottom);
  // Takes plain twips, since width and spacing may be sums of two sides; both are wrapped as
  // dimensions again for WriteBorderAttributes.
  auto between = [&](sLONG style, sLONG color, sLONG widthTWIPS, sLONG spacingTWIPS, bool darken) {
    writer.OpenElement("w:between");
    stWriteDocx::WriteBorderAttributes(writer, style, static_cast<uLONG>(color), VDimensionCSS(widthTWIPS),
                                       VDimensionCSS(spacingTWIPS), darken);
    writer.CloseEmptyElement();
  };
  // The single line replaces the upper paragraph's bottom border and the lower one's top border,
  // so the widths add up: 15 and 30 twips give 45. The paddings are averaged: 20 and 25 give 22.5,
  // rounded to 23. Dividing by 2.0 keeps that half. Style and colour are the bottom side's.
  if (top && bottom) {
    between(styles.bottom, colors.bottom, widths.top.GetNumberTWIPS() + widths.bottom.GetNumberTWIPS(),
            RoundHalfUp((padding.bottom.GetNumberTWIPS() + padding.top.GetNumberTWIPS()) / 2.0),
            styles.bottom == kBorderStyleOutset);
  } else if (top) {
    // With one visible side the line takes that side's width and half of its padding.
    between(styles.top, colors.top, widths.top.GetNumberTWIPS(), RoundHalfUp(padding.top.GetNumberTWIPS() / 2.0),
            styles.top == kBorderStyleInset);
  } else if (bottom) {
    between(styles.bottom, colors.bottom, widths.bottom.GetNumberTWIPS(),
            RoundHalfUp(padding.bottom.GetNumberTWIPS() / 2.0), styles.bottom == kBorderStyleOutset);
  } else if (flags & kPropsAutoStyle) {
    writer.WriteValueElement("w:between", "w:val", "none");
  }
  writer.CloseElement("w:pBdr");
}

}  // namespace

// Writes the property without asking whether it should be written: the caller decides that, and
// also the order of the elements. A property without a case writes nothing.
void stWriteDocx::WriteProperty(stXMLWriter& writer, const VDocNode& node, eDocProperty property, ePropsMode mode,
                                uLONG flags) {
  const bool paragraph = mode == kPropsModeParagraph;
  switch (property) {
    case kDOC_PROP_TEXT_ALIGN: {
      if (!paragraph) return;
      const bool rightToLeft = node.GetDirection() == 1;
      const char* value = "left";
      // In a right-to-left paragraph w:jc "left" means the starting side, which is the right one,
      // so left and right change places. An alignment without a case stays "left", the starting
      // side in both directions.
      switch (node.GetTextAlign()) {
        case kStyleJustLeft:
          value = rightToLeft ? "right" : "left";
          break;
        case kStyleJustRight:
          value = rightToLeft ? "left" : "right";
          break;
        case kStyleJustCenter:
          value = "center";
          break;
        case kStyleJustJustify:
          value = "both";
          break;
        default:
          break;
      }
      writer.WriteValueElement("w:jc", "w:val", value);
      return;
    }
    case kDOC_PROP_BACKGROUND_COLOR:
      WriteShading(writer, node.GetBackgroundColor());
      return;
    case kDOC_PROP_BORDER_STYLE:
      WriteParagraphBorders(writer, node, flags);
      return;
    case kDOC_PROP_PAGE_BREAK_INSIDE:
      // The sense is reversed: a page break inside of 0 means the lines are kept together.
      if (paragraph) writer.WriteValueElement("w:keepLines", "w:val", node.GetPageBreakInside() == 0 ? "1" : "0");
      return;
    case kDOC_PROP_DIRECTION:
      // Left-to-right is written as "0" and not left out, so that it overrides a right-to-left
      // style.
      if (node.GetDirection() == 1)
        writer.WriteEmptyElement(paragraph ? "w:bidi" : "w:rtl");
      else
        writer.WriteValueElement(paragraph ? "w:bidi" : "w:rtl", "w:val", "0");
      return;
    case kDOC_PROP_LIST_STYLE_TYPE: {
      const sLONG type = node.GetListStyleType();
      const bool image = !node.GetListStyleImage().IsEmpty();
      // The node's own format wins only if it is set and not empty; otherwise the style's default
      // format is used.
      VString text = node.IsOverriden(kDOC_PROP_LIST_STRING_FORMAT_LTR) && !node.GetListStringFormatLTR().IsEmpty()
                         ? node.GetListStringFormatLTR()
                         : GetDefaultListFormat(type);
      const char* format = "bullet";
      // An image takes precedence over numbering: even a decimal style with an image stays
      // "bullet". Only numbered text is converted, in place, and a bullet's text is written as it
      // stands.
      if (IsNumberedListStyle(type) && !image) {
        ConvertListTextFormat(text, type == kListStyleDecimalLeadingZero);
        format = NumberFormatOf(type);
      }
      writer.WriteValueElement("w:numFmt", "w:val", format);
      // The picture is named by w:lvlPicBulletId, which WriteNodeProperties writes, so the text of
      // an image bullet is a fixed letter.
      writer.WriteValueElement("w:lvlText", "w:val", image ? VString("a") : text);
      return;
    }
    case kDOC_PROP_LIST_START: {
      const sLONG start = node.GetListStart();
      // kListStartContinue is a marker and not a number to show, so it is written as 1.
      writer.WriteIntValueElement("w:start", "w:val", start == kListStartContinue ? 1 : start);
      return;
    }
    case kDOC_PROP_WIDOWS_AND_ORPHANS:
      if (paragraph) writer.WriteValueElement("w:widowControl", "w:val", node.GetWidowsAndOrphans() ? "1" : "0");
      return;
    case kDOC_PROP_FONT_SIZE: {
      // A size of 10.5 points gives 21; 10.3 gives 20.6 and is rounded to 21.
      const sLONG halfPoints = RoundHalfUp(node.GetFontSize().GetNumber(kCSSUnitPoint) * kHalfPointsPerPoint);
      writer.WriteIntValueElement("w:sz", "w:val", halfPoints);
      // Complex scripts such as Arabic read their size from w:szCs alone, so both elements are
      // needed.
      writer.WriteIntValueElement("w:szCs", "w:val", halfPoints);
      return;
    }
    case kDOC_PROP_COLOR:
      writer.WriteValueElement("w:color", "w:val", ColorOrAuto(node.GetColor()));
      return;
    case kDOC_PROP_TEXT_BACKGROUND_COLOR:
      WriteShading(writer, node.GetTextBackgroundColor());
      return;
    case kDOC_PROP_TEXT_SHADOW_COLOR:
      if (flags & kPropsAutoStyle) return;
      // w:shadow is a plain switch, so only the presence of a shadow colour survives, not the
      // colour.
      WriteSwitch(writer, "w:shadow", node.GetTextShadowColor() != 0 && node.GetTextShadowColor() != kUnsetColor,
                  flags);
      return;
    case kDOC_PROP_CHAR_VERTICAL_ALIGN: {
      const sLONG align = node.GetTextCharVerticalAlign();
      writer.WriteValueElement("w:vertAlign", "w:val",
                               align == kStyleJustSuperscript ? "superscript"
                               : align == kStyleJustSubscript ? "subscript"
                                                              : "baseline");
      return;
    }
    // Only uppercase and small capitals have an element. Lowercase and capitalize are applied to
    // the characters themselves in WriteRunText; here they count as neither.
    case kDOC_PROP_TEXT_TRANSFORM: {
      if (flags & kPropsAutoStyle) return;
      const sLONG transform = node.GetTextTransform();
      if (transform == kTextTransformUppercase) {
        writer.WriteEmptyElement("w:caps");
      } else if (transform == kTextTransformSmallCaps) {
        writer.WriteEmptyElement("w:smallCaps");
      } else if (flags & kPropsExplicitOff) {
        // Both are turned off because the run's style may have set either.
        writer.WriteValueElement("w:caps", "w:val", "0");
        writer.WriteValueElement("w:smallCaps", "w:val", "0");
      }
      return;
    }
    default:
      return;
  }
}

// Unlike WriteStrike, writes its element in every case: a node without the underline bit gets
// "none", whatever the flags.
void stWriteDocx::WriteUnderline(stXMLWriter& writer, const VDocNode& node) {
  const bool underlined = (node.GetTextDecoration() & kTextDecorationUnderline) != 0;
  writer.OpenElement("w:u");
  if (!underlined) {
    writer.AddAttribute("w:val", "none");
  } else {
    writer.AddAttribute("w:val", UnderlineValueOf(node.GetTextUnderlineStyle()));
    // An underline without a colour of its own takes the text's: readers draw no underline of
    // the colour "auto".
    const uLONG color = node.GetTextUnderlineColor();
    // Three values stand for "no colour of its own": 0 and the two unset markers.
    if (color != 0 && color != static_cast<uLONG>(kUnsetColorValue) && color != kUnsetColor)
      writer.AddAttribute("w:color", ColorToHex(color, false));
  }
  writer.CloseEmptyElement();
}

// The decoration is a set of bits, so a node can be struck through and underlined at once; the
// underline has its own element, written later in the run's order.
void stWriteDocx::WriteStrike(stXMLWriter& writer, const VDocNode& node, uLONG flags) {
  if (flags & kPropsAutoStyle) return;
  if (node.GetTextDecoration() & kTextDecorationLineThrough) {
    writer.WriteEmptyElement(node.GetTextLineThroughStyle() == kLineThroughDouble ? "w:dstrike" : "w:strike");
  } else if (flags & kPropsExplicitOff) {
    writer.WriteValueElement("w:strike", "w:val", "0");
    writer.WriteValueElement("w:dstrike", "w:val", "0");
  }
}

// Writes the children of the paragraph or run properties and returns whether there were any, found
// by comparing the output's length before and after. The caller opens and closes the enclosing
// element.
bool stWriteDocx::WriteNodeProperties(stXMLWriter& writer, const VDocNode* node, ePropsMode mode,
                                      const PropertyOptions& options) {
  static const VDocClassStyle kEmptyStyle;
  // The defaults stand in for no node: an empty style reads every default.
  const VDocNode& source = node ? *node : kEmptyStyle;
  const VIndex before = writer.Output().GetLength();
  const uLONG flags = options.flags;
  const bool paragraph = mode == kPropsModeParagraph;
  auto inSet = [&](eDocProperty id) {
    return options.explicitSet &&
           std::find(options.explicitSet->begin(), options.explicitSet->end(), id) != options.explicitSet->end();
  };
  // With an explicit set, exactly those properties are written, without tests.
  auto qualifies = [&](eDocProperty id) { return options.explicitSet ? inSet(id) : Qualifies(source, id, flags); };
  // A node without properties can still need output: a numbering, the no-proofing mark or the
  // fixed parts of a list level. An ID of 0 counts as a numbering; a negative one means none.
  if (!options.explicitSet && !source.HasProps() && options.numberingID < 0 && !options.noProof &&
      !(flags & kPropsListLevel))
    return false;

  if (paragraph) {
    // keepLines, widowControl, numPr, pBdr, shd, bidi, spacing, ind, jc: the schema's order.
    if (qualifies(kDOC_PROP_PAGE_BREAK_INSIDE)) WriteProperty(writer, source, kDOC_PROP_PAGE_BREAK_INSIDE, mode, flags);
    if (qualifies(kDOC_PROP_WIDOWS_AND_ORPHANS))
      WriteProperty(writer, source, kDOC_PROP_WIDOWS_AND_ORPHANS, mode, flags);
    if (options.numberingID >= 0) {
      writer.OpenElement("w:numPr");
      writer.CloseStartTag();
      writer.WriteIntValueElement("w:ilvl", "w:val", 0);
      writer.WriteIntValueElement("w:numId", "w:val", options.numberingID);
      writer.CloseElement("w:numPr");
    }
    // The borders need their flag as well, even when the explicit set names them.
    if ((flags & kPropsBorders) && qualifies(kDOC_PROP_BORDER_STYLE))
      WriteProperty(writer, source, kDOC_PROP_BORDER_STYLE, mode, flags);
    if (qualifies(kDOC_PROP_BACKGROUND_COLOR)) WriteProperty(writer, source, kDOC_PROP_BACKGROUND_COLOR, mode, flags);
    if (qualifies(kDOC_PROP_DIRECTION)) WriteProperty(writer, source, kDOC_PROP_DIRECTION, mode, flags);
    // Margins feed two elements. A node that sets only its line height gets w:spacing with default
    // margins and no w:ind; one that sets a margin gets both.
    const bool margins = qualifies(kDOC_PROP_MARGIN);
    const bool lineHeight = qualifies(kDOC_PROP_LINE_HEIGHT);
    const bool textIndent = qualifies(kDOC_PROP_TEXT_INDENT);
    if (margins || lineHeight) WriteSpacing(writer, source, margins, lineHeight);
    if (margins || textIndent) WriteIndentation(writer, source, margins, textIndent);
    if (qualifies(kDOC_PROP_TEXT_ALIGN)) WriteProperty(writer, source, kDOC_PROP_TEXT_ALIGN, mode, flags);
    if (flags & kPropsListLevel) {
      // start, numFmt, lvlText, lvlPicBulletId, lvlJc: children of the level itself.
      if (source.IsOverriden(kDOC_PROP_LIST_START)) WriteProperty(writer, source, kDOC_PROP_LIST_START, mode, flags);
      // Tested with IsOverriden and not with qualifies, so a level's start and style are written
      // even if they equal the defaults or an explicit set leaves them out.
      if (source.IsOverriden(kDOC_PROP_LIST_STYLE_TYPE))
        WriteProperty(writer, source, kDOC_PROP_LIST_STYLE_TYPE, mode, flags);
      if (options.pictureBulletID >= 0)
        writer.WriteIntValueElement("w:lvlPicBulletId", "w:val", options.pictureBulletID);
      // Written for every level, so a call for a list level returns true.
      writer.WriteValueElement("w:lvlJc", "w:val", source.IsOverriden(kDOC_PROP_LIST_MARKER_LEFT) ? "left" : "right");
    }
    return writer.Output().GetLength() > before;
  }

  // Run properties: rFonts, b, bCs, i, iCs, caps, smallCaps, strike, dstrike, shadow, noProof,
  // color, sz, szCs, u, shd, vertAlign, rtl.
  const bool listFont = (flags & kPropsListLevel) && qualifies(kDOC_PROP_LIST_FONT_NAME);
  const bool font = qualifies(kDOC_PROP_FONT_FULL_NAME);
  sLONG face = 0;
  bool faceFromName = false;
  if (listFont || font) {
    // A full font name is split into a family, which w:rFonts takes, and face bits for bold and
    // italic, which become w:b and w:i.
    const ResolvedFont& resolved = ResolveFontName(listFont ? source.GetListFontName() : source.GetFontFullName());
    if (!(flags & kPropsNoFonts) || options.runFonts) {
      writer.OpenElement("w:rFonts");
      // Word picks the font by the script of each character, so the same family is given for all
      // four ranges.
      for (const char* attribute : {"w:ascii", "w:cs", "w:eastAsia", "w:hAnsi"})
        writer.AddAttribute(attribute, resolved.family);
      writer.CloseEmptyElement();
    }
    // Read even when w:rFonts was suppressed, since the face may still have to appear as bold or
    // italic.
    face = resolved.face;
    faceFromName = listFont || (!(flags & kPropsAutoStyle) && options.fontFace);
  }
  // Bold and italic: the weight and style the node sets, else the face its font name gives.
  const bool weight = !listFont && qualifies(kDOC_PROP_FONT_WEIGHT);
  const bool slant = !listFont && qualifies(kDOC_PROP_FONT_STYLE);
  if (weight || faceFromName) {
    // Either source is enough: a bold face makes the run bold even if the weight the node sets is
    // below kFontWeightBold.
    const bool bold = (weight && source.GetFontWeight() >= kFontWeightBold) || (faceFromName && (face & kFaceBold));
    WriteSwitch(writer, "w:b", bold, flags);
    WriteSwitch(writer, "w:bCs", bold, flags);
  }
  if (slant || faceFromName) {
    // Any style other than normal counts as italic, as WordprocessingML has no separate oblique.
    const bool italic = (slant && source.GetFontStyle() != kFontStyleNormal) || (faceFromName && (face & kFaceItalic));
    WriteSwitch(writer, "w:i", italic, flags);
    WriteSwitch(writer, "w:iCs", italic, flags);
  }
  if (qualifies(kDOC_PROP_TEXT_TRANSFORM)) WriteProperty(writer, source, kDOC_PROP_TEXT_TRANSFORM, mode, flags);
  // The element depends on the decoration and on the line's style, so a change in either one
  // writes it.
  if (qualifies(kDOC_PROP_TEXT_DECORATION) || qualifies(kDOC_PROP_TEXT_LINETHROUGH_STYLE))
    WriteStrike(writer, source, flags);
  if (qualifies(kDOC_PROP_TEXT_SHADOW_COLOR)) WriteProperty(writer, source, kDOC_PROP_TEXT_SHADOW_COLOR, mode, flags);
  if (options.noProof) writer.WriteEmptyElement("w:noProof");
  for (eDocProperty id : {kDOC_PROP_COLOR, kDOC_PROP_FONT_SIZE})
    if (qualifies(id)) WriteProperty(writer, source, id, mode, flags);
  // Any of the three leads to w:u. A node that sets just an underline colour, without the
  // underline bit, gets "none".
  if (qualifies(kDOC_PROP_TEXT_DECORATION) || qualifies(kDOC_PROP_TEXT_UNDERLINE_STYLE) ||
      qualifies(kDOC_PROP_TEXT_UNDERLINE_COLOR))
    WriteUnderline(writer, source);
  for (eDocProperty id : {kDOC_PROP_TEXT_BACKGROUND_COLOR, kDOC_PROP_CHAR_VERTICAL_ALIGN})
    if (qualifies(id)) WriteProperty(writer, source, id, mode, flags);
  // Styles carry no direction: only runs of the body do.
  if ((flags & kPropsExplicitOff) && qualifies(kDOC_PROP_DIRECTION))
    WriteProperty(writer, source, kDOC_PROP_DIRECTION, mode, flags);
  return writer.Output().GetLength() > before;
}

}  // namespace nubo
