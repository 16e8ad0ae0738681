// Formatters of attribute values: each writes what the document model holds into a host JSON
// value in the asked format, the inverse of the parsers (ValueParsers.h). A value that a
// parser stores comes back as the number the host wrote.
//
// Every formatter answers true with the value set, or false after pushing a 'tes1' error
// whose "v" is the attribute's name: 203 for a format it does not give. Mixed values (a range
// holding several) arrive as kMixedInteger, kMixedColor or a mixed dimension, and leave as
// -2147483648, "" or an empty array by format. `format` is never kValueFormatDefault here.
#pragma once

#include "attributes/AttributeTables.h"
#include "toolbox/core/json/VJSONValue.h"
#include "toolbox/document/css/VCSSUtil.h"
#include "toolbox/document/css/VDimensionCSS.h"

namespace nubo {

class VJSONObject;
class VTeskObject;

// Number format only.
bool FormatAnchorLayout(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue);
bool FormatAnchorSection(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue);
bool FormatAnchorPage(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue);
bool FormatAnchorOrigin(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue);
bool FormatBackgroundBox(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue);
bool FormatBackgroundRepeat(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue);
bool FormatBorderStyle(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue);
bool FormatDirection(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue);
bool FormatItalic(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue);
bool FormatBold(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue);
bool FormatListStyleType(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue);
bool FormatTabType(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue);
bool FormatTextTransform(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue);
bool FormatLineStyle(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue);
// A justification of the model, by attribute and, for "verticalAlign", level. A model value
// outside -1 to 8 answers false without an error.
bool FormatAlignment(sLONG level, uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue);

// Number (0xRRGGBB, -1 when not opaque), text (CSS) or number array ([r, g, b]).
bool FormatColor(uLONG attribute, RGBAColor color, eValueFormat format, VJSONValue& outValue);

// Number (in the document's user unit; points for the points-only attributes) or CSS text.
// `tabStop` writes the text of a tab offset in the CSS unit of the user unit.
bool FormatDimension(VTeskObject& document, uLONG attribute, const VDimensionCSS& value, eValueFormat format,
                     VJSONValue& outValue, bool tabStop);
// The same, for a user unit already known.
bool FormatDimensionInUnit(sLONG userUnit, uLONG attribute, const VDimensionCSS& value, eValueFormat format,
                           VJSONValue& outValue, bool tabStop);

// Text only: "cm", "pt", "px", "%", "mm", "in", or "" for another value.
bool FormatUserUnit(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue);

// A new picture object of the picture a URL stands for: a relative URL is read from the
// document's folder; an empty picture when there is none.
VRefPtr<VJSONObject> CreateJSONPictureFromURL(VTeskObject& document, const VString& url);

// Replaces a font full name ("Arial Bold") by its family name ("Arial").
void GetFontFamilyFromFullName(VString& ioName);

}  // namespace nubo
