// Writing columns, page breaks inside nodes, page size, orientation and margins, and the
// first page and name of a section. These live on the section level (but "pageBreakInside",
// which paragraphs and tables take) and reach the sections of the target's range.
#include <cmath>

#include "attributes/AttributeSides.h"
#include "attributes/AttributeWriter.h"
#include "attributes/ParserSupport.h"
#include "attributes/ResetValues.h"
#include "attributes/ValueParsers.h"
#include "objects/TeskErrors.h"

namespace nubo {

namespace {

using parsing::Refused;
using parsing::WrongKind;

// The upper limit is inclusive: WriteColumnCount takes 20 and refuses 21.
constexpr sLONG kMaxColumnCount = 20;

// The section level, outside headers and footers.
bool OnSection(const AttributeWriter& writer, sLONG level) {
  // Headers and footers are excluded here, so a writer that starts with this test need not look at
  // them again.
  return level == kLevelSection && !writer.target.headerFooter;
}

// A section target that stands for the whole section, not one page kind of it.
bool OnWholeSection(const AttributeWriter& writer, sLONG level) {
  // Stricter than OnSection about the target: it must be a section object, and one without a page
  // kind. A plain range that reaches sections does not pass.
  return level == kLevelSection && writer.target.section && !writer.target.sectionPageKind;
}

bool WriteColumnCount(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (!OnSection(writer, level)) return AttributeWriter::Refuse(number);
  // Null leaves this at 1, a single column.
  sLONG count = 1;
  if (value.IsNumber()) {
    // The order counts: the range is looked at only once the conversion has succeeded and filled
    // count.
    if (!NumberToInteger(value.GetNumber(), count) || count < 1 || count > kMaxColumnCount) return Refused(number);
  } else if (!value.IsNull()) {
    return WrongKind(number);
  }
  writer.pending->SetColumnCount(count);
  return true;
}

// Serves both the gap between columns and the width of the rule; neither may be negative.
bool WriteColumnLength(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (!OnSection(writer, level)) return AttributeWriter::Refuse(number);
  VDimensionCSS length;
  if (!ParseDimension(*writer.document, kLevelSection, number, value, length, true, nullptr, nullptr)) return false;
  if (number == kAttrColumnSpacing)
    writer.pending->SetColumnSpacing(length);
  else
    writer.pending->SetColumnRuleWidth(length);
  return true;
}

// The null passed last says that no list of styles is wanted: a column rule has one style, not one
// for each side.
bool WriteColumnRuleStyle(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (!OnSection(writer, level)) return AttributeWriter::Refuse(number);
  sLONG style = 0;
  if (!ParseBorderStyle(*writer.document, kLevelSection, number, value, style, nullptr)) return false;
  writer.pending->SetColumnRuleStyle(style);
  return true;
}

bool WriteColumnRuleColor(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (!OnSection(writer, level)) return AttributeWriter::Refuse(number);
  RGBAColor color = 0;
  // The property is passed beside the attribute number because ParseColor takes both. The color is
  // set only when parsing succeeds, so the initial 0 never reaches the pending style.
  if (!ParseColor(*writer.document, kLevelSection, number, kDOC_PROP_COLUMN_RULE_COLOR, value, color, false, nullptr))
    return false;
  writer.pending->SetColumnRuleColor(color);
  return true;
}

// The script says whether a break may fall inside; the model whether it is avoided.
bool WritePageBreakInside(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  // The only writer of this table that works outside the section level.
  if (level != kLevelParagraph && level != kLevelTable) return AttributeWriter::Refuse(number);
  sLONG stored = 1;
  if (value.IsNull()) {
    // The default is already in the model's sense, so it is stored as it comes, without the
    // inversion used for a given number. Tables read the paragraph default as well.
    const VDocProperty reset = GetAttributeDefaultValue(*writer.document, number, kLevelParagraph);
    stored = reset.IsSLONG() ? reset.GetSLONG() : 1;
  } else if (value.IsNumber()) {
    sLONG given = 0;
    if (!NumberToInteger(value.GetNumber(), given) || (given != 0 && given != 1)) return Refused(number);
    // The sense turns around here: a script's 0, no break inside, is stored as 1, avoid; a
    // script's 1 is stored as 0.
    stored = given == 0 ? 1 : 0;
  } else {
    return WrongKind(number);
  }
  // Once writer.result is false, the value is still checked but no longer stored.
  if (writer.result) writer.pending->SetPageBreakInside(stored);
  return true;
}

// Page size is refused on a section target, unlike orientation and margins, which a section may
// set for itself.
bool WritePageSize(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (!OnSection(writer, level) || writer.target.section) return AttributeWriter::Refuse(number);
  VDimensionCSS length;
  if (!ParseDimension(*writer.document, kLevelSection, number, value, length, true, nullptr, nullptr)) return false;
  // Paper has a size of its own: pixels depend on the screen.
  if (!length.IsEmpty() && length.GetUnit() == kCSSUnitPixel) return Refused(number);
  // An empty length gets past the unit test and is stored, so only a length with a value can be
  // refused for its unit.
  if (number == kAttrPageWidth)
    writer.pending->SetPageWidth(length);
  else
    writer.pending->SetPageHeight(length);
  return true;
}

bool WritePageOrientation(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (!OnSection(writer, level)) return AttributeWriter::Refuse(number);
  sLONG orientation = 0;
  // The comparison is exact, so 0.5 is refused and not cut to 0, and the cast below cannot lose
  // anything. Null keeps orientation 0.
  if (value.IsNumber() && (value.GetNumber() == 0 || value.GetNumber() == 1))
    orientation = static_cast<sLONG>(value.GetNumber());
  else if (!value.IsNull())
    return Refused(number);
  writer.pending->SetPageOrientation(orientation);
  return true;
}

bool WritePageMargin(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (!OnSection(writer, level)) return AttributeWriter::Refuse(number);
  VDimensionCSS length;
  if (!ParseDimension(*writer.document, kLevelSection, number, value, length, true, nullptr, nullptr)) return false;
  // Margins are collected in writer.rects and not set on the pending style here, so that single
  // sides can be written one after another into the same rectangle.
  sRectDimensionCSS& rect = writer.rects.pageMargin;
  eCSSSide side;
  // A single side changes its own entry and leaves the other three. The shorthand replaces all
  // four, so the order of writing counts: left and then the shorthand loses the left value, the
  // other way round keeps it.
  if (SideAfterShorthand(number, kAttrPageMargin, side))
    rect[side] = length;
  else
    rect = sRectDimensionCSS::All(length);
  return true;
}

// Takes a boolean or exactly 0 or 1, with null meaning 1. Like the page size it is refused on a
// section target.
bool WritePageFirstRight(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (!OnSection(writer, level) || writer.target.section) return AttributeWriter::Refuse(number);
  sLONG right = 1;
  if (value.IsBool())
    right = value.GetBool() ? 1 : 0;
  else if (value.IsNumber() && (value.GetNumber() == 0 || value.GetNumber() == 1))
    right = static_cast<sLONG>(value.GetNumber());
  else if (!value.IsNull())
    return Refused(number);
  writer.pending->SetPageFirstRight(right);
  return true;
}

bool WritePageFirstNumber(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (!OnWholeSection(writer, level)) return AttributeWriter::Refuse(number);
  sLONG first = 1;
  if (value.IsNumber()) {
    // Halves round up before the range test: 2.5 becomes 3 and 0.5 becomes 1, while 0.4 becomes 0
    // and is refused.
    if (!NumberToInteger(std::floor(value.GetNumber() + 0.5), first) || first <= 0) return Refused(number);
  } else if (!value.IsNull()) {
    return Refused(number);
  }
  writer.pending->SetPageFirstNumber(first);
  return true;
}

bool WriteSectionName(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (!OnWholeSection(writer, level)) return AttributeWriter::Refuse(number);
  VString name;
  if (value.IsString()) {
    name = value.GetString();
    // A name is kept on one line. Line ends are removed, not replaced by a space, so "Part\r\nOne"
    // becomes "PartOne". Trimming comes last, so that spaces which stood next to a removed line
    // end go too.
    name.Exchange(u"\r", u"");
    name.Exchange(u"\n", u"");
    name.TrimSpaces();
  } else if (!value.IsNull()) {
    return Refused(number);
  }
  // Null arrives here as an empty name, which clears the one the section had.
  writer.pending->SetSectionName(name);
  return true;
}

// The shorthand and the four sides share one writer, which tells them apart through
// SideAfterShorthand.
constexpr WriterEntry kSectionWriters[] = {
    {kAttrColumnCount, WriteColumnCount},
    {kAttrColumnSpacing, WriteColumnLength},
    {kAttrColumnRuleStyle, WriteColumnRuleStyle},
    {kAttrColumnRuleWidth, WriteColumnLength},
    {kAttrColumnRuleColor, WriteColumnRuleColor},
    {kAttrPageBreakInside, WritePageBreakInside},
    {kAttrPageWidth, WritePageSize},
    {kAttrPageHeight, WritePageSize},
    {kAttrPageOrientation, WritePageOrientation},
    {kAttrPageMargin, WritePageMargin},
    {kAttrPageMarginLeft, WritePageMargin},
    {kAttrPageMarginRight, WritePageMargin},
    {kAttrPageMarginTop, WritePageMargin},
    {kAttrPageMarginBottom, WritePageMargin},
    {kAttrPageFirstRight, WritePageFirstRight},
    {kAttrPageFirstNumber, WritePageFirstNumber},
    {kAttrSectionName, WriteSectionName},
};

}  // namespace

std::span<const WriterEntry> SectionWriters() { return kSectionWriters; }

}  // namespace nubo
