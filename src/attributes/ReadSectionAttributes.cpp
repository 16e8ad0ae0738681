// Reading columns, sections and pages, and whether a paragraph or table may break.
#include <algorithm>

#include "attributes/AttributeReader.h"
#include "attributes/AttributeSides.h"
#include "attributes/ValueFormatters.h"
#include "toolbox/document/DocTypes.h"

namespace nubo {

namespace {

// A column is never narrower than this.
constexpr sLONG kMinColumnTWIPS = 240;
// Border styles above this one draw a line that takes room.
constexpr sLONG kLastInvisibleBorderStyle = 1;

bool ReadNumber(const AttributeRead& read, sLONG value, VJSONValue& outValue) {
  if (read.format != kValueFormatNumber) return RefuseFormat(read);
  outValue = VJSONValue(value);
  return true;
}

// True when sections that differ in what a column's width is made of are read together.
bool IsColumnWidthMixed(const VDocClassStyle& page) {
  // A mixed value is a marker and not a measure, so one of them among these inputs is enough to
  // make a computed width meaningless. Page width and height are both tested, whichever of them
  // the orientation would pick.
  const sRectDimensionCSS margin = page.GetPageMargin();
  return page.GetColumnCount() == kMixedInteger || page.GetPageOrientation() == kMixedInteger ||
         page.GetPageWidth().IsMixed() || page.GetPageHeight().IsMixed() || margin.left.IsMixed() ||
         margin.right.IsMixed() || page.GetColumnSpacing().IsMixed();
}

// The width of one text column of the section, in twips: the page less its margins, borders
// and paddings, shared among the columns less the gaps between them.
sLONG ComputeColumnWidth(const VDocClassStyle& page) {
  const sLONG columns = page.GetColumnCount();
  const bool landscape = page.GetPageOrientation() != 0;
  // A nonzero orientation turns the page, so its height becomes the horizontal extent that the
  // columns share.
  sLONG available = (landscape ? page.GetPageHeight() : page.GetPageWidth()).GetNumberTWIPS();
  const sRectDimensionCSS margin = page.GetPageMargin();
  const sRectDimensionCSS border = page.GetBorderWidth();
  const sRectCSS borderStyle = page.GetBorderStyle();
  const sRectDimensionCSS padding = page.GetPadding();
  sLONG taken = margin.left.GetNumberTWIPS() + margin.right.GetNumberTWIPS() + padding.left.GetNumberTWIPS() +
                padding.right.GetNumberTWIPS();
  // A border counts by its style, not by its width alone: one with style 0 or 1 takes no room even
  // if a width is set.
  if (borderStyle.left > kLastInvisibleBorderStyle) taken += border.left.GetNumberTWIPS();
  if (borderStyle.right > kLastInvisibleBorderStyle) taken += border.right.GetNumberTWIPS();
  // Margins, borders and paddings wider than the page would give a negative width; it is held at
  // 0.
  available = std::max<sLONG>(available - taken, 0);
  // A single column gets all the room, without the lower limit applied below. Returning here also
  // keeps a count of 0 out of the division.
  if (columns <= 1) return available;
  const sLONG gaps = page.GetColumnSpacing().GetNumberTWIPS() * (columns - 1);
  // With 9000 twips available, three columns and a spacing of 300, the gaps take 600 and each
  // column gets 2800. With 600 available and two columns, the result of 150 is raised to 240. The
  // division drops the remainder.
  return std::max((available - gaps) / columns, kMinColumnTWIPS);
}

// Serves the whole margin and its single sides: a number other than kAttrPageMargin picks one
// side.
bool ReadPageMargin(const AttributeRead& read, const sRectDimensionCSS& margin, VJSONValue& outValue) {
  if (read.number != kAttrPageMargin) return FormatReadDimension(read, AttributeSideOf(margin, read.number), outValue);
  // The whole margin is one value only if the four sides are equal. Otherwise the number format
  // gives kMixedInteger and the text format an empty text, so a script can't take one side for
  // all.
  if (margin.left == margin.right && margin.left == margin.top && margin.left == margin.bottom)
    return FormatReadDimension(read, margin.left, outValue);
  if (read.format == kValueFormatNumber) {
    outValue = VJSONValue(kMixedInteger);
  } else if (read.format == kValueFormatText) {
    outValue = VJSONValue(VString());
  } else {
    return RefuseFormat(read);
  }
  return true;
}

bool ReadPageBreakInside(const AttributeRead& read, VJSONValue& outValue) {
  if (read.level != kLevelParagraph && read.level != kLevelTable) return RefuseNotApplicable(read);
  if (!read.classStyle) return true;
  if (read.format != kValueFormatNumber) return RefuseFormat(read);
  // The model says whether a break is avoided; scripts ask whether one is allowed.
  const sLONG avoid = read.classStyle->GetPageBreakInside();
  // The meaning is turned round: a stored 0 reads as 1 and a stored 1 as 0. Other values read as
  // kMixedInteger, so the marker for mixed paragraphs is not mistaken for a yes or no.
  outValue = VJSONValue(avoid == 0 ? 1 : avoid == 1 ? 0 : kMixedInteger);
  return true;
}

// The name is given at section level only, while the index is also given for other levels of a
// section target.
bool ReadSectionInfo(const AttributeRead& read, VJSONValue& outValue) {
  if (!read.target.isSection || (read.number == kAttrSectionName && read.level != kLevelSection))
    return RefuseNotApplicable(read);
  // The index comes from the target and not from the style, so it is read before the test for a
  // missing style.
  if (read.number == kAttrSectionIndex) return ReadNumber(read, read.target.sectionIndex, outValue);
  if (!read.classStyle) return true;
  if (read.format != kValueFormatText) return RefuseFormat(read);
  outValue = VJSONValue(read.classStyle->GetSectionName());
  return true;
}

}  // namespace

bool ReadSectionAttribute(const AttributeRead& read, VJSONValue& outValue) {
  // This attribute belongs to paragraphs and tables, so it must be handled before the test below,
  // which refuses levels other than section.
  if (read.number == kAttrPageBreakInside) return ReadPageBreakInside(read, outValue);
  // The split goes by number: attributes from kAttrSectionName upwards are section information. A
  // new page attribute numbered above it would end up in ReadSectionInfo.
  if (read.number >= kAttrSectionName) return ReadSectionInfo(read, outValue);
  if (read.level != kLevelSection || read.target.isHeaderFooter) return RefuseNotApplicable(read);
  if (!read.classStyle) return true;
  const VDocClassStyle& page = *read.classStyle;
  switch (read.number) {
    case kAttrColumnCount:
      return ReadNumber(read, page.GetColumnCount(), outValue);
    case kAttrColumnSpacing:
      return FormatReadDimension(read, page.GetColumnSpacing(), outValue);
    case kAttrColumnRuleStyle:
      return FormatBorderStyle(read.number, page.GetColumnRuleStyle(), read.format, outValue);
    case kAttrColumnRuleWidth:
      return FormatReadDimension(read, page.GetColumnRuleWidth(), outValue);
    case kAttrColumnRuleColor:
      return FormatColor(read.number, page.GetColumnRuleColor(), read.format, outValue);
    case kAttrColumnWidth:
      // The test must come first, because ComputeColumnWidth calculates with its inputs without
      // looking for markers.
      if (IsColumnWidthMixed(page)) return FormatReadDimension(read, VDimensionCSS::Mixed(), outValue);
      return FormatReadDimension(read, VDimensionCSS(ComputeColumnWidth(page)), outValue);
    case kAttrPageWidth:
      return FormatReadDimension(read, page.GetPageWidth(), outValue);
    case kAttrPageHeight:
      return FormatReadDimension(read, page.GetPageHeight(), outValue);
    case kAttrPageOrientation:
      return ReadNumber(read, page.GetPageOrientation(), outValue);
    case kAttrPageFirstRight:
      if (read.format == kValueFormatBoolean) {
        outValue = VJSONValue(page.GetPageFirstRight() != 0);
        return true;
      }
      return ReadNumber(read, page.GetPageFirstRight(), outValue);
    case kAttrPageFirstNumber:
      return ReadNumber(read, page.GetPageFirstNumber(), outValue);
    // Whatever number is left is taken for a page margin, either the whole or one side. An
    // attribute added to this group needs its own case, or it is read as a margin.
    default:
      return ReadPageMargin(read, page.GetPageMargin(), outValue);
  }
}

}  // namespace nubo
