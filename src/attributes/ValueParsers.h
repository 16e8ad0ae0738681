// Parsers of attribute values: each turns a host JSON value into what the document model
// stores for the attribute (a constant, a colour, a length, a picture URL, a tab stop).
//
// Every parser answers true with its outputs set, or false after pushing a 'tes1' error
// whose "v" is the attribute's name; its outputs are then undefined and nothing changed.
// Common rules: null gives the attribute's reset value (ResetValues.h) at the level given,
// or at the paragraph level for the parsers that take none; a value of the wrong JSON kind
// is error 203; a value of the right kind that is refused is error 204. A number that is
// not finite or lies beyond 32 bits is refused (204) wherever a constant is expected.
//
// `attribute` is the attribute's number without suffix flags.
#pragma once

#include <vector>

#include "attributes/AttributeTables.h"
#include "toolbox/core/json/VJSONValue.h"
#include "toolbox/document/css/CSSRect.h"
#include "toolbox/document/css/VCSSUtil.h"
#include "toolbox/document/css/VDimensionCSS.h"

namespace nubo {

class VJSONObject;
class VJSONPicture;
class VTeskObject;

// Lengths are made at this resolution, and may not exceed kMaxAttributeTWIPS in magnitude.
constexpr Real kAttributeDPI = 96.0;
constexpr sLONG kMaxAttributeTWIPS = 200000;
// A font is made at this size and resolution to learn its family and faces.
constexpr Real kFontProbeSize = 12.0;
constexpr Real kFontProbeDPI = 72.0;
// A plain percentage number lies within these.
constexpr Real kMinAttributePercent = 1.0;
constexpr Real kMaxAttributePercent = 1000.0;

// Alignments as scripts write them; the model's are eStyleJust.
enum eScriptAlignment : sLONG {
  kScriptAlignDefault = -1,
  kScriptAlignLeft = 0,    // also top
  kScriptAlignRight = 1,   // also bottom
  kScriptAlignCenter = 2,  // also middle
  kScriptAlignBaseline = 4,
  kScriptAlignJustify = 5,  // also superscript
  kScriptAlignSubscript = 6,
};

// The document's user unit, in which plain numbers of lengths are read and written.
enum eUserUnit : sLONG {
  kUserUnitCM = 0,
  kUserUnitPoint = 1,
  kUserUnitPixel = 2,
  kUserUnitPercent = 3,
  kUserUnitMM = 4,
  kUserUnitInch = 5,
};

// The user unit of the document, cm without a document text.
sLONG GetDocumentUserUnit(VTeskObject& document);
// The CSS unit that stands for a user unit; false for a value outside the six.
bool UserUnitToCSSUnit(sLONG userUnit, eCSSUnit& outUnit);

// A number as a 32-bit integer, truncated toward zero; false for NaN, infinities and numbers
// beyond the 32-bit range.
bool NumberToInteger(double number, sLONG& outValue);

// Constants, numbers expected.
bool ParseAnchorLayout(VTeskObject& document, uLONG attribute, const VJSONValue& value, sLONG& outValue);
bool ParseAnchorSection(VTeskObject& document, uLONG attribute, const VJSONValue& value, sLONG& outValue);
bool ParseAnchorPage(VTeskObject& document, uLONG attribute, const VJSONValue& value, sLONG& outValue);
bool ParseAnchorOrigin(VTeskObject& document, uLONG attribute, const VJSONValue& value, sLONG& outValue);
bool ParseBackgroundBox(VTeskObject& document, sLONG level, uLONG attribute, const VJSONValue& value, sLONG& outValue);
bool ParseBackgroundRepeat(VTeskObject& document, sLONG level, uLONG attribute, const VJSONValue& value,
                           sLONG& outValue);
bool ParseDirection(VTeskObject& document, uLONG attribute, const VJSONValue& value, sLONG& outValue);
bool ParseTextTransform(VTeskObject& document, uLONG attribute, const VJSONValue& value, sLONG& outValue);
bool ParseLineStyle(VTeskObject& document, uLONG attribute, const VJSONValue& value, sLONG& outValue);
bool ParseListStyleType(VTeskObject& document, uLONG attribute, const VJSONValue& value, sLONG& outValue);
// 0 or 400 (bold), 0 or 1 (italic); null takes the face of the default paragraph style's font.
bool ParseItalic(VTeskObject& document, uLONG attribute, const VJSONValue& value, sLONG& outValue);
bool ParseBold(VTeskObject& document, uLONG attribute, const VJSONValue& value, sLONG& outValue);
// A border style; for a shorthand reset to a rectangle, `outRect` (when given) receives it.
bool ParseBorderStyle(VTeskObject& document, sLONG level, uLONG attribute, const VJSONValue& value, sLONG& outValue,
                      sRectCSS* outRect);
// A justification of the model, by attribute and, for "verticalAlign", level.
bool ParseAlignment(VTeskObject& document, sLONG level, uLONG attribute, const VJSONValue& value, sLONG& outValue);
// A tab type 0 to 4; null takes the last type of the reset list, copied into `outList` when given.
bool ParseTabType(VTeskObject& document, uLONG attribute, const VJSONValue& value, sLONG& outValue,
                  std::vector<sLONG>* outList);
// A text naming a user unit ("cm", "pt", "px", "%", "mm", "in", any case).
bool ParseUserUnitName(VTeskObject& document, uLONG attribute, const VJSONValue& value, sLONG& outValue);

// A colour: a number 0xRRGGBB (-1 transparent, except for "color"), an array [r, g, b] or a
// CSS colour text. `property` is the document property the colour is for; in
// `characterStyleMode` it is read as a character colour. `outRect` (when given) receives a
// rectangle reset value whole.
bool ParseColor(VTeskObject& document, sLONG level, uLONG attribute, sLONG property, const VJSONValue& value,
                RGBAColor& outColor, bool characterStyleMode, sRectCSS* outRect);

// A length: a number in the user unit (points for the points-only attributes) or a CSS text.
// With `refuseNegative` a negative length is error 204. `outList` (when given) receives every
// length of a text that holds several, and is left empty for one; `outRect` receives a
// rectangle reset value whole.
bool ParseDimension(VTeskObject& document, sLONG level, uLONG attribute, const VJSONValue& value,
                    VDimensionCSS& outValue, bool refuseNegative, std::vector<VDimensionCSS>* outList,
                    sRectDimensionCSS* outRect);

// A picture URL: a text (trimmed; "www." gains "http://"; empty removes the picture).
bool ParseImageURL(VTeskObject& document, sLONG level, uLONG attribute, const VJSONValue& value, VString& outURL);
// The picture a value holds: an object whose implementation is a picture; null for any other.
const VJSONPicture* GetJSONPicture(const VJSONValue& value);

// One tab stop: a length, or an object {offset, type, leading}; null gives the last stop of
// the reset lists.
bool ParseTabValue(VTeskObject& document, uLONG attribute, const VJSONValue& value, VDimensionCSS& outOffset,
                   sLONG& outType, sLONG& outLeading);
bool ParseTabStopObject(VTeskObject& document, uLONG attribute, const VJSONObject& object, VDimensionCSS& outOffset,
                        sLONG& outType, sLONG& outLeading);
// The leading character of a tab stop as the model keeps it: the text's first character as a
// code point, 0 for the empty text; and back, "" for none.
sLONG TabLeadingOfText(const VString& text);
VString TabLeadingText(sLONG leading);

}  // namespace nubo
