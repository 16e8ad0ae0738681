// Reading alignment, margins, paddings, sizes and borders.
#include "attributes/AttributeReader.h"
#include "attributes/AttributeSides.h"
#include "attributes/ValueFormatters.h"
#include "attributes/ValueParsers.h"
#include "toolbox/document/DocTypes.h"

namespace nubo {

namespace {

// Levels as bits, for the levels at which an attribute does not apply.
constexpr uLONG Bit(sLONG level) { return 1u << level; }

// The order counts: CommonSide takes each group from kGroupBorderStyle on as a border, so margin
// and padding must stay in front.
enum eBoxGroup : sLONG { kGroupMargin, kGroupPadding, kGroupBorderStyle, kGroupBorderColor, kGroupBorderWidth };

struct BoxRow {
  uLONG first;  // the shorthand
  eBoxGroup group;
  // One bit for each refused level, built with Bit and tested by IsRefused. Several levels are
  // joined with |.
  uLONG refusedLevels;
  bool refusedOnSection;
};

// Each group: its shorthand, then left, right, top and bottom.
constexpr BoxRow kBoxGroups[] = {
    {kAttrMargin, kGroupMargin, Bit(kLevelRow) | Bit(kLevelCell) | Bit(kLevelCharacters), true},
    {kAttrPadding, kGroupPadding, Bit(kLevelTable) | Bit(kLevelRow) | Bit(kLevelCharacters), false},
    {kAttrBorderStyle, kGroupBorderStyle, Bit(kLevelCharacters), false},
    {kAttrBorderColor, kGroupBorderColor, Bit(kLevelCharacters), false},
    {kAttrBorderWidth, kGroupBorderWidth, Bit(kLevelCharacters), false},
};

struct SizeRow {
  uLONG number;
  eDocProperty property;
  uLONG refusedLevels;
  bool zeroOnDocument;  // the document has no size of its own: 0 points
};

constexpr SizeRow kSizes[] = {
    {kAttrWidth, kDOC_PROP_WIDTH, Bit(kLevelTable) | Bit(kLevelRow) | Bit(kLevelCharacters), true},
    {kAttrHeight, kDOC_PROP_HEIGHT, Bit(kLevelTable) | Bit(kLevelCharacters), true},
    {kAttrMinWidth, kDOC_PROP_MIN_WIDTH,
     Bit(kLevelDocument) | Bit(kLevelTable) | Bit(kLevelRow) | Bit(kLevelCharacters), false},
    {kAttrMinHeight, kDOC_PROP_MIN_HEIGHT,
     Bit(kLevelDocument) | Bit(kLevelTable) | Bit(kLevelRow) | Bit(kLevelCell) | Bit(kLevelCharacters), false},
};

// Sections are tested apart from the levels, because being a section is a flag of the target and
// not a level of its own.
bool IsRefused(const AttributeRead& read, uLONG levels, bool onSection) {
  return (levels & Bit(read.level)) != 0 || (onSection && read.target.isSection);
}

// The common value of a shorthand; false when the sides differ.
template <class Rect>
bool CommonSide(const AttributeRead& read, const Rect& rect, eBoxGroup group, decltype(rect.left)& outValue) {
  const bool inside = (read.suffix & kAttrFlagInside) != 0;
  // The inside flag has an effect on paragraphs for all groups, and on rows for borders. At other
  // levels it is ignored and the four sides are compared.
  const bool insideLevel = read.level == kLevelParagraph || (group >= kGroupBorderStyle && read.level == kLevelRow);
  if (inside && insideLevel) {
    // Inside, top and bottom alone must agree. With left and right 5, top and bottom 10, this
    // gives 10 and true, while the comparison of four sides below would give false.
    outValue = rect.top;
    return rect.top == rect.bottom;
  }
  outValue = rect.left;
  return rect.left == rect.right && rect.left == rect.top && rect.left == rect.bottom;
}

// Sides that differ have no single value to show. A number reads as the mixed integer and a length
// as empty text; text for a border style or colour is refused, like the remaining formats.
bool FormatMixedShorthand(const AttributeRead& read, eBoxGroup group, VJSONValue& outValue) {
  if (read.format == kValueFormatNumber) {
    outValue = VJSONValue(kMixedInteger);
    return true;
  }
  const bool lengths = group == kGroupMargin || group == kGroupPadding || group == kGroupBorderWidth;
  if (read.format == kValueFormatText && lengths) {
    outValue = VJSONValue(VString());
    return true;
  }
  return RefuseFormat(read);
}

bool ReadLengthSide(const AttributeRead& read, const sRectDimensionCSS& rect, eBoxGroup group, uLONG index,
                    VJSONValue& outValue) {
  VDimensionCSS value;
  // Index 0 is the shorthand and needs one value for its sides. From 1 up the index names a side,
  // hence the - 1: the third attribute after the shorthand has index 3 and takes entry 2 of the
  // side table.
  if (index == 0) {
    if (!CommonSide(read, rect, group, value)) return FormatMixedShorthand(read, group, outValue);
  } else {
    value = rect[kSidesAfterShorthand[index - 1]];
  }
  return FormatReadDimension(read, value, outValue);
}

bool ReadWordSide(const AttributeRead& read, const sRectCSS& rect, eBoxGroup group, uLONG index, VJSONValue& outValue) {
  // Styles and colours are both stored as integers in the rectangle, so one reader serves both; a
  // colour is cast back to RGBAColor just before it is formatted.
  sLONG value = 0;
  if (index == 0) {
    if (!CommonSide(read, rect, group, value)) return FormatMixedShorthand(read, group, outValue);
  } else {
    value = rect[kSidesAfterShorthand[index - 1]];
  }
  if (group == kGroupBorderStyle) return FormatBorderStyle(read.number, value, read.format, outValue);
  return FormatColor(read.number, static_cast<RGBAColor>(value), read.format, outValue);
}

bool ReadFourSides(const AttributeRead& read, const BoxRow& row, VJSONValue& outValue) {
  if (IsRefused(read, row.refusedLevels, row.refusedOnSection)) return RefuseNotApplicable(read);
  if (!read.classStyle) return true;
  const VDocClassStyle& style = *read.classStyle;
  // The distance from the shorthand is the side index. ReadBoxAttribute has checked that the
  // number lies in the row's range, so it runs from 0 to kSideAttributeCount.
  const uLONG index = read.number - row.first;
  switch (row.group) {
    case kGroupMargin:
      return ReadLengthSide(read, style.GetMargin(), row.group, index, outValue);
    case kGroupPadding:
      return ReadLengthSide(read, style.GetPadding(), row.group, index, outValue);
    case kGroupBorderWidth:
      return ReadLengthSide(read, style.GetBorderWidth(), row.group, index, outValue);
    case kGroupBorderStyle:
      return ReadWordSide(read, style.GetBorderStyle(), row.group, index, outValue);
    case kGroupBorderColor:
      return ReadWordSide(read, style.GetBorderColor(), row.group, index, outValue);
  }
  return false;
}

bool ReadSize(const AttributeRead& read, const SizeRow& row, VJSONValue& outValue) {
  // A section refuses each of the sizes in kSizes, so the flag is fixed here and not kept in the
  // rows.
  if (IsRefused(read, row.refusedLevels, true)) return RefuseNotApplicable(read);
  if (!read.classStyle) return true;
  VDimensionCSS value = read.classStyle->GetPropDimension(row.property);
  // Replaces whatever the style holds, so width and height of a document come out as 0 points.
  if (row.zeroOnDocument && read.level == kLevelDocument) value.SetNumber(0, kCSSUnitPoint, kAttributeDPI);
  return FormatReadDimension(read, value, outValue);
}

bool ReadVerticalAlign(const AttributeRead& read, VJSONValue& outValue) {
  const sLONG level = read.level;
  // Characters inside a section may still be aligned, so the section test leaves them out. An
  // anchored picture is refused here, as its vertical alignment is an anchor attribute.
  if (level == kLevelDocument || level == kLevelTable || level == kLevelRow ||
      (read.target.isSection && level != kLevelCharacters) || (level == kLevelImage && read.target.isAnchoredPicture))
    return RefuseNotApplicable(read);
  if (!read.classStyle) return true;
  // Characters keep their alignment in a property of their own, apart from the one for boxes.
  const sLONG value =
      level == kLevelCharacters ? read.classStyle->GetTextCharVerticalAlign() : read.classStyle->GetVerticalAlign();
  // The mixed integer is a marker and no alignment, so it must be caught before FormatAlignment
  // and is given as a number alone.
  if (value == kMixedInteger) {
    if (read.format != kValueFormatNumber) return RefuseFormat(read);
    outValue = VJSONValue(kMixedInteger);
    return true;
  }
  return FormatAlignment(level, read.number, value, read.format, outValue);
}

bool ReadTableAlign(const AttributeRead& read, VJSONValue& outValue) {
  if (read.level != kLevelTable) return RefuseNotApplicable(read);
  if (!read.classStyle) return true;
  return FormatAlignment(kLevelTable, read.number, read.classStyle->GetAlign(), read.format, outValue);
}

bool ReadBorderRadius(const AttributeRead& read, VJSONValue& outValue) {
  if (read.level == kLevelCharacters) return RefuseNotApplicable(read);
  if (!read.classStyle) return true;
  return FormatReadDimension(read, read.classStyle->GetBorderRadius(), outValue);
}

}  // namespace

bool ReadBoxAttribute(const AttributeRead& read, VJSONValue& outValue) {
  // The single attributes go first, then the sizes by exact number, and the four-sided groups by
  // range. A number that matches none of them is refused.
  if (read.number == kAttrVerticalAlign) return ReadVerticalAlign(read, outValue);
  if (read.number == kAttrTableAlign) return ReadTableAlign(read, outValue);
  if (read.number == kAttrBorderRadius) return ReadBorderRadius(read, outValue);
  for (const SizeRow& row : kSizes)
    if (row.number == read.number) return ReadSize(read, row, outValue);
  // Each group covers its shorthand and the sides after it, both ends included, so the attributes
  // of a group must be numbered without gaps.
  for (const BoxRow& row : kBoxGroups)
    if (read.number >= row.first && read.number <= row.first + kSideAttributeCount)
      return ReadFourSides(read, row, outValue);
  return RefuseNotApplicable(read);
}

}  // namespace nubo
