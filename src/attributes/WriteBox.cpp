// Writing alignment, box and border attributes: margins, paddings, sizes, border styles,
// colours, widths and radius. Rectangle attributes gather side by side in the writer's
// pending rectangles, so that several sides given in one list become one rectangle.
#include <initializer_list>

#include "attributes/AttributeSides.h"
#include "attributes/AttributeWriter.h"
#include "attributes/ValueParsers.h"

namespace nubo {

namespace {

// An empty list matches no level and gives false.
bool LevelIn(sLONG level, std::initializer_list<sLONG> levels) {
  for (sLONG l : levels)
    if (level == l) return true;
  return false;
}

// Puts a parsed value on its side, or on all four, or (a reset of the shorthand) the reset
// rectangle's sides. A reset side that the default style leaves open takes the model's default,
// so that a reset really resets.
template <class Rect, class Value>
void PutSides(Rect& rect, uLONG number, uLONG shorthand, const Value& value, const Rect* resetRect) {
  // SideAfterShorthand gives the side through its last argument, which is read only after it
  // returned true.
  eCSSSide side;
  if (SideAfterShorthand(number, shorthand, side)) {
    // A single side leaves the other three as earlier attributes of the list put them. The reset
    // rectangle is not looked at here, so the caller must already have resolved a side's reset
    // into the value.
    rect[side] = value;
  } else {
    for (sLONG s = 0; s < kCSSSideCount; ++s)
      rect[static_cast<eCSSSide>(s)] = resetRect ? (*resetRect)[static_cast<eCSSSide>(s)] : value;
  }
}

// Sides that the default paragraph style or another source has filled are kept; just the empty
// ones are replaced, each by the same side of the model's default.
void FillOpenResetSides(sRectDimensionCSS& rect, eDocProperty property) {
  const sRectDimensionCSS defaults = GetDefaultPropValue(property).GetRectDimension();
  for (sLONG s = 0; s < kCSSSideCount; ++s)
    if (rect[static_cast<eCSSSide>(s)].IsEmpty()) rect[static_cast<eCSSSide>(s)] = defaults[static_cast<eCSSSide>(s)];
}

// The same for border styles and colours, whose open sides hold the unset marker.
sLONG OpenResetSide(sLONG value, sLONG unset, eDocProperty property, eCSSSide side) {
  return value == unset ? GetDefaultPropValue(property).GetRectCSS()[side] : value;
}

// Does for integer rectangles what PutSides does, and also resolves open sides. One loop covers
// both cases: the shorthand visits four sides, a single attribute skips the three that aren't its
// own.
template <class Value>
void PutIntegerSides(sRectCSS& rect, uLONG number, uLONG shorthand, Value value, const sRectCSS* resetRect,
                     bool isReset, sLONG unset, eDocProperty property) {
  eCSSSide side;
  const bool oneSide = SideAfterShorthand(number, shorthand, side);
  for (sLONG s = 0; s < kCSSSideCount; ++s) {
    const auto each = static_cast<eCSSSide>(s);
    // The order of this test matters: side holds a usable value only when oneSide is true.
    if (oneSide && each != side) continue;
    const sLONG given = resetRect ? (*resetRect)[each] : static_cast<sLONG>(value);
    // isReset is separate from resetRect because a null on one side is a reset too, without a
    // rectangle. If the left style is reset and its parsed value is the unset marker, the left
    // side takes the left of the model's default and the others stay as they were.
    rect[each] = isReset ? OpenResetSide(given, unset, property, each) : given;
  }
}

// Common path of margins, paddings and border widths. The value is parsed, a null is resolved
// against the defaults, and the result is put in the writer's pending rectangle given by the
// caller. When parsing fails, that rectangle is left untouched.
bool WriteLengthRect(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value, uLONG shorthand,
                     sRectDimensionCSS& rect, eDocProperty property) {
  VDimensionCSS length;
  sRectDimensionCSS reset;
  // Only a null on the shorthand can bring four different values, so only then is the parser given
  // a rectangle to fill. A null on one side comes back as a single length.
  const bool wholeReset = value.IsNull() && number == shorthand;
  if (!ParseDimension(*writer.document, level, number, value, length, true, nullptr, wholeReset ? &reset : nullptr))
    return false;
  if (value.IsNull()) {
    // Both kinds of reset are brought to a rectangle so that one function can fill their open
    // sides. For a null left margin whose length is empty, the four sides start empty, take the
    // model's defaults, and the left one is then picked out as the length.
    sRectDimensionCSS open = wholeReset ? reset : sRectDimensionCSS::All(length);
    FillOpenResetSides(open, property);
    eCSSSide side;
    // After a whole reset this length isn't used, because PutSides reads the four sides from the
    // reset rectangle instead.
    length = SideAfterShorthand(number, shorthand, side) ? open[side] : open.left;
    reset = open;
  }
  PutSides(rect, number, shorthand, length, wholeReset ? &reset : nullptr);
  return true;
}

// A section target is refused here whatever the level, in addition to the levels that the caller
// lists.
bool RefusedForBox(const AttributeWriter& writer, sLONG level, std::initializer_list<sLONG> refused) {
  return LevelIn(level, refused) || writer.target.section;
}

bool WriteMargin(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (RefusedForBox(writer, level, {kLevelRow, kLevelCell, kLevelCharacters})) return AttributeWriter::Refuse(number);
  return WriteLengthRect(writer, level, number, value, kAttrMargin, writer.rects.margin, kDOC_PROP_MARGIN);
}

// The refused levels are not those of margins: a cell takes padding but no margin, and a table
// takes a margin but no padding.
bool WritePadding(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (LevelIn(level, {kLevelTable, kLevelRow, kLevelCharacters})) return AttributeWriter::Refuse(number);
  return WriteLengthRect(writer, level, number, value, kAttrPadding, writer.rects.padding, kDOC_PROP_PADDING);
}

bool WriteBorderWidth(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level == kLevelCharacters) return AttributeWriter::Refuse(number);
  return WriteLengthRect(writer, level, number, value, kAttrBorderWidth, writer.rects.borderWidth,
                         kDOC_PROP_BORDER_WIDTH);
}

// Parses into a single style or, for a null on the shorthand, into a rectangle of four. A null on
// a single side is still announced to PutIntegerSides as a reset, so that an unset result is
// replaced by the default of that side.
bool WriteBorderStyle(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level == kLevelCharacters) return AttributeWriter::Refuse(number);
  sLONG style = 0;
  sRectCSS reset;
  const bool wholeReset = value.IsNull() && number == kAttrBorderStyle;
  if (!ParseBorderStyle(*writer.document, level, number, value, style, wholeReset ? &reset : nullptr)) return false;
  PutIntegerSides(writer.rects.borderStyle, number, kAttrBorderStyle, style, wholeReset ? &reset : nullptr,
                  value.IsNull(), kRectCSSUnsetValue, kDOC_PROP_BORDER_STYLE);
  return true;
}

bool WriteBorderColor(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level == kLevelCharacters) return AttributeWriter::Refuse(number);
  RGBAColor color = 0;
  sRectCSS reset;
  const bool wholeReset = value.IsNull() && number == kAttrBorderColor;
  if (!ParseColor(*writer.document, level, number, kDOC_PROP_BORDER_COLOR, value, color, false,
                  wholeReset ? &reset : nullptr))
    return false;
  // The colour is cast to the signed type in which rectangle values are handled, so the same
  // template serves lengths and colours.
  PutSides(writer.rects.borderColor, number, kAttrBorderColor, static_cast<sLONG>(color),
           wholeReset ? &reset : nullptr);
  return true;
}

// One attribute with three destinations: the alignment of a box, the character alignment in a
// style sheet's definition, and the extended style of a run of text. The refusals are tested
// before parsing, so a refused target is reported as such even when the value is bad too.
bool WriteVerticalAlign(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  const WriteTarget& target = writer.target;
  // In a section, characters are let through while its boxes are not. An anchored picture is
  // refused, but other pictures may be aligned.
  if (LevelIn(level, {kLevelDocument, kLevelTable, kLevelRow}) || target.headerFooter ||
      (target.section && level != kLevelCharacters) || (target.anchored && level == kLevelImage))
    return AttributeWriter::Refuse(number);
  sLONG align = 0;
  if (!ParseAlignment(*writer.document, level, number, value, align)) return false;
  // The level is tested before the definition, so a paragraph style sheet's definition gets the
  // box alignment and not the character one. When characters aren't to be applied, the value has
  // still been checked and the call succeeds without writing.
  if (level != kLevelCharacters)
    writer.pending->SetVerticalAlign(align);
  else if (writer.IsDefinition())
    writer.pending->SetTextCharVerticalAlign(align);
  else if (writer.applyCharacters)
    writer.CharacterStyleExt().SetVerticalAlign(align);
  return true;
}

bool WriteTableAlign(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level != kLevelTable) return AttributeWriter::Refuse(number);
  sLONG align = 0;
  if (!ParseAlignment(*writer.document, kLevelTable, number, value, align)) return false;
  writer.pending->SetAlign(align);
  return true;
}

// Width, height and their minimums, each with the levels that refuse it.
struct SizeAttribute {
  // Looked up by FindSize; one row serves one attribute number.
  uLONG number;
  uLONG refusedLevels;  // a bit per level
  // The setter is held as a member pointer, so WriteSize can serve four attributes with one body.
  bool (VDocNode::*set)(const VDimensionCSS&);
};

// Packs levels into a mask: levels 1 and 3 give 2 | 8 = 10. Each level must lie between 0 and 31
// to have a bit in the mask.
constexpr uLONG Levels(std::initializer_list<sLONG> levels) {
  uLONG bits = 0;
  for (sLONG level : levels) bits |= 1u << level;
  return bits;
}

// Returns null for a number that has no row. WriteSize dereferences the result at once, so a
// number sent to WriteSize by kBoxWriters must also have a row here.
const SizeAttribute* FindSize(uLONG number) {
  static const SizeAttribute kSizes[] = {
      {kAttrWidth, Levels({kLevelDocument, kLevelTable, kLevelRow, kLevelCharacters}), &VDocNode::SetWidth},
      {kAttrHeight, Levels({kLevelDocument, kLevelSection, kLevelParagraph, kLevelTable, kLevelCharacters}),
       &VDocNode::SetHeight},
      {kAttrMinWidth, Levels({kLevelDocument, kLevelTable, kLevelRow, kLevelCharacters}), &VDocNode::SetMinWidth},
      {kAttrMinHeight, Levels({kLevelDocument, kLevelTable, kLevelRow, kLevelCell, kLevelCharacters}),
       &VDocNode::SetMinHeight},
  };
  for (const SizeAttribute& size : kSizes)
    if (size.number == number) return &size;
  return nullptr;
}

bool WriteSize(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  const SizeAttribute& size = *FindSize(number);
  // The range test comes first because a shift by a negative count or by 32 and more is undefined.
  // A level outside the range is simply not refused by the mask.
  const bool refusedLevel = level >= 0 && level < 32 && (size.refusedLevels & (1u << level));
  if (refusedLevel || writer.target.section || writer.target.headerFooter) return AttributeWriter::Refuse(number);
  VDimensionCSS length;
  // The length is parsed into a local and handed to the setter only on success, so a bad value
  // leaves the pending size as it was.
  if (!ParseDimension(*writer.document, level, number, value, length, true, nullptr, nullptr)) return false;
  (writer.pending.Get()->*size.set)(length);
  return true;
}

// The radius is one length for the whole box. It therefore goes straight to the pending node,
// without passing through the writer's side-by-side rectangles as border widths do.
bool WriteBorderRadius(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level == kLevelCharacters) return AttributeWriter::Refuse(number);
  VDimensionCSS radius;
  if (!ParseDimension(*writer.document, level, number, value, radius, true, nullptr, nullptr)) return false;
  writer.pending->SetBorderRadius(radius);
  return true;
}

// A shorthand and its four sides share a writer, which recognises the side from the number. Order
// in the list of attributes counts: a shorthand given after a side overwrites that side, while a
// side given after the shorthand changes just its own.
constexpr WriterEntry kBoxWriters[] = {
    {kAttrVerticalAlign, WriteVerticalAlign},
    {kAttrTableAlign, WriteTableAlign},
    {kAttrMargin, WriteMargin},
    {kAttrMarginLeft, WriteMargin},
    {kAttrMarginRight, WriteMargin},
    {kAttrMarginTop, WriteMargin},
    {kAttrMarginBottom, WriteMargin},
    {kAttrPadding, WritePadding},
    {kAttrPaddingLeft, WritePadding},
    {kAttrPaddingRight, WritePadding},
    {kAttrPaddingTop, WritePadding},
    {kAttrPaddingBottom, WritePadding},
    {kAttrWidth, WriteSize},
    {kAttrHeight, WriteSize},
    {kAttrMinWidth, WriteSize},
    {kAttrMinHeight, WriteSize},
    {kAttrBorderStyle, WriteBorderStyle},
    {kAttrBorderStyleLeft, WriteBorderStyle},
    {kAttrBorderStyleRight, WriteBorderStyle},
    {kAttrBorderStyleTop, WriteBorderStyle},
    {kAttrBorderStyleBottom, WriteBorderStyle},
    {kAttrBorderColor, WriteBorderColor},
    {kAttrBorderColorLeft, WriteBorderColor},
    {kAttrBorderColorRight, WriteBorderColor},
    {kAttrBorderColorTop, WriteBorderColor},
    {kAttrBorderColorBottom, WriteBorderColor},
    {kAttrBorderWidth, WriteBorderWidth},
    {kAttrBorderWidthLeft, WriteBorderWidth},
    {kAttrBorderWidthRight, WriteBorderWidth},
    {kAttrBorderWidthTop, WriteBorderWidth},
    {kAttrBorderWidthBottom, WriteBorderWidth},
    {kAttrBorderRadius, WriteBorderRadius},
};

}  // namespace

// Hands out a view of the constant table, which outlives any caller.
std::span<const WriterEntry> BoxWriters() { return kBoxWriters; }

}  // namespace nubo
