// Parsers of lengths and tab stops.
#include "attributes/ValueParsers.h"

#include <cmath>
#include <limits>

#include "attributes/AttributeSides.h"
#include "attributes/ParserSupport.h"
#include "attributes/ResetValues.h"
#include "objects/TeskErrors.h"
#include "objects/VTeskObject.h"
#include "toolbox/core/VURL.h"
#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/core/json/VJSONObject.h"
#include "toolbox/document/DocTypes.h"
#include "toolbox/graphics/VFont.h"
#include "toolbox/layout/IDocText.h"

namespace nubo {

using namespace parsing;

namespace {

// Turns JSON values into lengths and tab stops, and tab leadings from text to a code point and
// back. ParseDimension sends null to the reset value of the attribute, a number to the document's
// unit or to points, and a string to the token parser. ParseTabValue and ParseTabStopObject build
// on it and add a type and a leading to the offset. The small predicates at the top decide which
// attributes take percent, auto or points. A refusal pushes an error and gives false; outputs may
// be partly written by then, so the result must be tested first.
bool IsBackgroundSize(uLONG attribute) {
  return attribute == kAttrBackgroundWidth || attribute == kAttrBackgroundHeight;
}
bool IsTabList(uLONG attribute) {
  return attribute == kAttrTabStopOffsets || attribute == kAttrTabDefault || attribute == kAttrTabs;
}
// The range test needs the border width attributes to be numbered one after another; a number put
// between them would be taken for a border width.
bool IsBorderWidth(uLONG attribute) { return attribute >= kAttrBorderWidth && attribute <= kAttrBorderWidthBottom; }
bool AllowsPercent(uLONG attribute) { return IsBackgroundSize(attribute) || attribute == kAttrLineHeight; }
bool AllowsAuto(uLONG attribute) {
  return attribute == kAttrWidth || attribute == kAttrHeight || IsBackgroundSize(attribute) ||
         attribute == kAttrListStyleImageHeight;
}
bool MustBePoints(uLONG attribute) { return attribute == kAttrFontSize || attribute == kAttrTextShadowOffset; }

// The toolbox default of a length attribute, for a reset value that the default style does
// not set.
VDimensionCSS DimensionDefault(uLONG attribute, sRectDimensionCSS* outRect) {
  // Border widths all take the left side of the default; page margins the side they name.
  auto rectDefault = [&](eDocProperty property, bool bySide) {
    // The whole rectangle goes out through outRect while the result is one side, so a caller can
    // get all four sides from one call.
    sRectDimensionCSS rect = GetDefaultPropValue(property).GetRectDimension();
    if (outRect) *outRect = rect;
    return bySide ? AttributeSideOf(rect, attribute) : rect.left;
  };
  auto firstOfList = [](eDocProperty property) {
    VDocProperty list = GetDefaultPropValue(property);
    // An empty default list has no front item to read, so an unset dimension stands in.
    return list.GetVectorDimension().empty() ? VDimensionCSS() : list.GetVectorDimension().front();
  };
  if (IsBorderWidth(attribute)) return rectDefault(kDOC_PROP_BORDER_WIDTH, false);
  if (attribute >= kAttrPageMargin && attribute <= kAttrPageMarginBottom)
    return rectDefault(kDOC_PROP_PAGE_MARGIN, true);
  switch (attribute) {
    case kAttrLineHeight:
      return GetDefaultPropValue(kDOC_PROP_LINE_HEIGHT).GetDimension();
    case kAttrTabStopOffsets:
    case kAttrTabDefault:
    case kAttrTabs:
      return firstOfList(kDOC_PROP_TAB_STOP_OFFSETS);
    case kAttrFontSize:
      return GetDefaultPropValue(kDOC_PROP_FONT_SIZE).GetDimension();
    case kAttrTextShadowOffset:
      return firstOfList(kDOC_PROP_TEXT_SHADOW_OFFSET);
    case kAttrColumnSpacing:
      return GetDefaultPropValue(kDOC_PROP_COLUMN_SPACING).GetDimension();
    case kAttrColumnRuleWidth:
      return GetDefaultPropValue(kDOC_PROP_COLUMN_RULE_WIDTH).GetDimension();
    case kAttrPageWidth:
      return GetDefaultPropValue(kDOC_PROP_PAGE_WIDTH).GetDimension();
    case kAttrPageHeight:
      return GetDefaultPropValue(kDOC_PROP_PAGE_HEIGHT).GetDimension();
    default:
      return VDimensionCSS();
  }
}

// Picks one length by the shape in which the reset value is stored: rectangle, list or single
// dimension. An inherited value gives way to the toolbox default, and any other shape gives an
// unset dimension.
VDimensionCSS DimensionReset(uLONG attribute, const VDocProperty& reset, std::vector<VDimensionCSS>* outList,
                             sRectDimensionCSS* outRect) {
  if (reset.IsInherited()) return DimensionDefault(attribute, outRect);
  if (reset.IsRectDimension()) {
    const sRectDimensionCSS& rect = reset.GetRectDimension();
    eCSSSide side;
    if (!AttributeSide(attribute, side) && outRect) *outRect = rect;
    return AttributeSideOf(rect, attribute);
  }
  if (reset.IsVectorDimension()) {
    const std::vector<VDimensionCSS>& list = reset.GetVectorDimension();
    if (list.empty()) return VDimensionCSS();
    // Width is the first item and height the second. A list of one serves both, so {50%} gives 50%
    // for the height too.
    if (IsBackgroundSize(attribute))
      return list.size() > 1 && attribute == kAttrBackgroundHeight ? list[1] : list.front();
    if (outList) *outList = list;
    // Tab attributes take the last stop, as ParseTabValue does for null.
    return IsTabList(attribute) ? list.back() : list.front();
  }
  return reset.IsDimension() ? reset.GetDimension() : VDimensionCSS();
}

bool CheckLength(uLONG attribute, const VDimensionCSS& dimension) {
  // The limit holds in both directions. Percent and unset dimensions pass, as TWIPS do not measure
  // them.
  if (!dimension.IsPercent() && !dimension.IsEmpty() && std::abs(dimension.GetNumberTWIPS()) > kMaxAttributeTWIPS)
    return Refused(attribute);
  return true;
}

bool ParseDimensionNumber(VTeskObject& document, uLONG attribute, double number, bool refuseNegative,
                          VDimensionCSS& outValue) {
  // This must come first: comparisons with NaN are false, so the range tests below would let it
  // through.
  if (!std::isfinite(number)) return Refused(attribute);
  // For a background size these numbers are codes: 0 gives an unset dimension, -1 contain and -2
  // cover. They are matched before the negative test, which would refuse -1 and -2 when
  // refuseNegative is set.
  if (IsBackgroundSize(attribute) && (number == 0 || number == -1 || number == -2)) {
    outValue = number == 0 ? VDimensionCSS() : number == -2 ? VDimensionCSS::Cover() : VDimensionCSS::Contain();
    return true;
  }
  if (AllowsAuto(attribute) && number == 0) {
    outValue = VDimensionCSS();
    return true;
  }
  if (refuseNegative && number < 0) return Refused(attribute);
  // Some attributes count in points whatever the document uses; for the others the same number
  // means another length once the user unit changes.
  sLONG unit =
      IsPointsOnlyAttribute(static_cast<sLONG>(attribute)) ? sLONG(kUserUnitPoint) : GetDocumentUserUnit(document);
  eCSSUnit cssUnit;
  if (!UserUnitToCSSUnit(unit, cssUnit)) return Refused(attribute);
  if (unit == kUserUnitPercent) {
    // The range is tested first, so a percent outside it gives the value error even for an
    // attribute that takes no percent.
    if (number < kMinAttributePercent || number > kMaxAttributePercent) return Refused(attribute);
    if (!AllowsPercent(attribute)) return Fail(kErrorPercentNotAllowed, attribute);
  }
  VDimensionCSS dimension;
  if (!dimension.SetNumber(number, cssUnit, kAttributeDPI)) return Refused(attribute);
  if (!CheckLength(attribute, dimension)) return false;
  outValue = dimension;
  return true;
}

bool HasRefusedUnit(const VString& token) {
  if (token.GetLength() < 2) return false;
  // Looks at the last two characters in lower case, so "2EM" is refused, and so is "1.5rem", which
  // also ends in "em".
  VString unit = token.SubString(token.GetLength() - 2).Lowered();
  return unit == VString("em") || unit == VString("ex") || unit == VString("pc");
}

bool ParseDimensionToken(uLONG attribute, const VString& token, bool refuseNegative, bool allowAuto,
                         VDimensionCSS& outValue) {
  if (HasRefusedUnit(token)) return Refused(attribute);
  // Font size and line height have options of their own, whatever refuseNegative says;
  // ParseDimensionText catches a leading minus before they get here.
  uLONG options = attribute == kAttrFontSize     ? kCSSLengthFontSize
                  : attribute == kAttrLineHeight ? kCSSLengthLineHeight
                  : refuseNegative               ? 0
                                                 : kCSSLengthNegativeAllowed;
  VDimensionCSS dimension;
  VString keyword;
  if (!dimension.FromStringCSS(token, kAttributeDPI, true, kCSSMediumFontSizeTWIPS, options, nullptr, allowAuto,
                               &keyword, false)) {
    // The two keywords are no lengths, so they are picked up on the failure path, from the word
    // the parser leaves in keyword.
    if (IsBackgroundSize(attribute) && (keyword == VString("cover") || keyword == VString("contain"))) {
      outValue = keyword == VString("cover") ? VDimensionCSS::Cover() : VDimensionCSS::Contain();
      return true;
    }
    return Refused(attribute);
  }
  // Stands ahead of the percent test, so "50%" as a font size reports the unit error and not the
  // percent one.
  if (MustBePoints(attribute) && (dimension.IsEmpty() || dimension.GetUnit() != kCSSUnitPoint))
    return Fail(kErrorUnitMustBePoints, attribute);
  if (!AllowsPercent(attribute) && dimension.IsPercent()) return Fail(kErrorPercentNotAllowed, attribute);
  if (!CheckLength(attribute, dimension)) return false;
  outValue = dimension;
  return true;
}

bool ParseDimensionText(uLONG attribute, const VString& text, bool refuseNegative, VDimensionCSS& outValue,
                        std::vector<VDimensionCSS>* outList) {
  VString trimmed = text;
  trimmed.TrimSpaces();
  if (refuseNegative && trimmed.GetUniChar(0) == u'-') return Refused(attribute);
  sLONG property = GetAttributeInfo(attribute).property;
  if (property == kAttrPropertyNone || property == kAttrPropertyClassName)
    return Fail(kErrorAttributeNotApplicable, attribute);
  std::vector<VString> tokens;
  for (VString& token : trimmed.Split(u' ', false)) {
    token.TrimSpaces();
    if (!token.IsEmpty()) tokens.push_back(token);
  }
  if (tokens.empty()) return Refused(attribute);
  // Without a list to fill, the first token counts and the rest is dropped unread: "10pt 20pt"
  // gives 10pt. The empty test above must come before, since resize(1) would make an empty token
  // out of nothing.
  if (!outList) tokens.resize(1);
  for (size_t i = 0; i < tokens.size(); ++i) {
    VDimensionCSS item;
    if (!ParseDimensionToken(attribute, tokens[i], refuseNegative, AllowsAuto(attribute) && i == 0, item)) return false;
    if (i == 0) outValue = item;
    if (outList) outList->push_back(item);
  }
  // A text of one item is reported through outValue alone, so a filled list means two or more
  // items.
  if (outList && outList->size() == 1) outList->clear();
  return true;
}

}  // namespace

bool ParseDimension(VTeskObject& document, sLONG level, uLONG attribute, const VJSONValue& value,
                    VDimensionCSS& outValue, bool refuseNegative, std::vector<VDimensionCSS>* outList,
                    sRectDimensionCSS* outRect) {
  // Items of an earlier call must not mix with those pushed here. A number leaves the list empty.
  if (outList) outList->clear();
  if (value.IsNull()) {
    outValue = DimensionReset(attribute, GetAttributeDefaultValue(document, attribute, level), outList, outRect);
    return true;
  }
  if (value.IsNumber()) return ParseDimensionNumber(document, attribute, value.GetNumber(), refuseNegative, outValue);
  if (value.IsString()) return ParseDimensionText(attribute, value.GetString(), refuseNegative, outValue, outList);
  return WrongKind(attribute);
}

bool ParseTabValue(VTeskObject& document, uLONG attribute, const VJSONValue& value, VDimensionCSS& outOffset,
                   sLONG& outType, sLONG& outLeading) {
  if (value.IsObject())
    return ParseTabStopObject(document, attribute, *value.GetObject(), outOffset, outType, outLeading);
  if (value.IsNull()) {
    // The three lists are looked up separately, and each falls back to the toolbox default on its
    // own. The last item of each is taken; an empty list gives an unset offset or 0.
    VDocProperty offsets = GetPropertyDefaultValue(document, kDOC_PROP_TAB_STOP_OFFSETS, kLevelParagraph);
    VDocProperty types = GetPropertyDefaultValue(document, kDOC_PROP_TAB_STOP_TYPES, kLevelParagraph);
    VDocProperty leadings = GetPropertyDefaultValue(document, kDOC_PROP_TAB_STOP_LEADINGS, kLevelParagraph);
    if (offsets.IsInherited()) offsets = GetDefaultPropValue(kDOC_PROP_TAB_STOP_OFFSETS);
    if (types.IsInherited()) types = GetDefaultPropValue(kDOC_PROP_TAB_STOP_TYPES);
    if (leadings.IsInherited()) leadings = GetDefaultPropValue(kDOC_PROP_TAB_STOP_LEADINGS);
    outOffset = offsets.GetVectorDimension().empty() ? VDimensionCSS() : offsets.GetVectorDimension().back();
    outType = types.GetVectorSLONG().empty() ? 0 : types.GetVectorSLONG().back();
    outLeading = leadings.GetVectorSLONG().empty() ? 0 : leadings.GetVectorSLONG().back();
    return true;
  }
  if (!ParseDimension(document, kLevelParagraph, attribute, value, outOffset, true, nullptr, nullptr)) return false;
  // A plain length must come to at least one TWIP, so 0 is refused as a tab stop. It carries no
  // type or leading, hence the zeros below.
  if (outOffset.GetNumberTWIPS() < 1) return Refused(attribute);
  outType = 0;
  outLeading = 0;
  return true;
}

bool ParseTabStopObject(VTeskObject& document, uLONG attribute, const VJSONObject& object, VDimensionCSS& outOffset,
                        sLONG& outType, sLONG& outLeading) {
  VJSONValue offset = object.GetProperty(VString("offset"));
  // The offset is the one required property; a missing type or leading reads as 0. An offset of
  // null is accepted and resolves to the reset value.
  if (offset.IsUndefined()) return Refused(attribute);
  if (!ParseDimension(document, kLevelParagraph, attribute, offset, outOffset, true, nullptr, nullptr)) return false;
  if (outOffset.GetNumberTWIPS() <= 0) return Refused(attribute);
  VJSONValue type = object.GetProperty(VString("type"));
  outType = 0;
  if (!type.IsUndefined() && !ParseTabType(document, attribute, type, outType, nullptr)) return false;
  VJSONValue leading = object.GetProperty(VString("leading"));
  outLeading = 0;
  if (leading.IsUndefined()) return true;
  if (!leading.IsString()) return Refused(attribute);
  outLeading = TabLeadingOfText(leading.GetString());
  return true;
}

namespace {

// A code point from kFirstSupplementary up takes two UTF-16 units of kSurrogateBits each.
constexpr sLONG kFirstSupplementary = 0x10000;
constexpr sLONG kFirstHighSurrogate = 0xD800;
constexpr sLONG kFirstLowSurrogate = 0xDC00;
constexpr sLONG kSurrogateBits = 10;
constexpr sLONG kSurrogateMask = (1 << kSurrogateBits) - 1;

}  // namespace

sLONG TabLeadingOfText(const VString& text) {
  if (text.IsEmpty()) return 0;
  const UniChar first = text[0];
  // Joins a surrogate pair into one code point: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200
  // = 0x1F600. A high surrogate without its partner falls through and is returned as it is. Text
  // after the first character is ignored.
  if (IsHighSurrogate(first) && text.GetLength() > 1 && IsLowSurrogate(text[1]))
    return static_cast<sLONG>(kFirstSupplementary + ((first - kFirstHighSurrogate) << kSurrogateBits) +
                              (text[1] - kFirstLowSurrogate));
  return first;
}

VString TabLeadingText(sLONG leading) {
  VString text;
  if (leading <= 0) return text;
  if (leading >= kFirstSupplementary) {
    // The reverse of TabLeadingOfText: 0x1F600 leaves 0xF600, whose upper bits 0x3D give 0xD83D
    // and whose lower ten bits 0x200 give 0xDE00.
    const sLONG value = leading - kFirstSupplementary;
    text.AppendUniChar(static_cast<UniChar>(kFirstHighSurrogate + (value >> kSurrogateBits)));
    text.AppendUniChar(static_cast<UniChar>(kFirstLowSurrogate + (value & kSurrogateMask)));
  } else {
    text.AppendUniChar(static_cast<UniChar>(leading));
  }
  return text;
}

}  // namespace nubo
