// The attribute reader: the values of a list of attribute ids on a target, each in its
// asked format. Each family of attributes reads in a file of its own (Read*.cpp) through the
// operations below; the reader decides the level of each id and computes the class style of
// that level once for each run of ids that share it.
#pragma once

#include "attributes/AttributeTarget.h"
#include "toolbox/core/json/VJSONValue.h"
#include "toolbox/document/css/VCSSUtil.h"

namespace nubo {

// One id being read.
struct AttributeRead {
  AttributeTarget& target;
  IDocText& text;
  bool jsonMode;               // for the host's JSON objects: pictures as data, unset style values undefined
  VDocClassStyle* classStyle;  // the style of the id's level over the target; null for none
  sLONG level;
  uLONG id;
  uLONG number;         // the id without suffix flags
  uLONG suffix;         // the suffix flags that count on the target
  eValueFormat format;  // never the default format
  sLONG userUnit;
};

// Failures of a reading: the attribute does not apply (205), or not in this format (203).
// Both push the error naming the attribute and answer false.
bool RefuseNotApplicable(const AttributeRead& read);
bool RefuseFormat(const AttributeRead& read);

// A colour over characters in the asked format; where they differ: [0, 0, 0], ""
// or -2147483648 by format.
bool ReadCharacterColor(const AttributeRead& read, RGBAColor color, VJSONValue& outValue);

// A picture URL in the asked format: the text (in JSON mode a picture the document holds as a
// data URI) or, unless textOnly, a picture object.
bool ReadPictureURL(const AttributeRead& read, const VString& url, bool textOnly, VJSONValue& outValue);

// A length in the asked format, in the user unit of the call.
bool FormatReadDimension(const AttributeRead& read, const VDimensionCSS& value, VJSONValue& outValue,
                         bool tabStop = false);

// The families. Each answers true with the value set (undefined when there is no class
// style), or false after pushing an error.
bool ReadBoxAttribute(const AttributeRead& read, VJSONValue& outValue);
bool ReadBackgroundAttribute(const AttributeRead& read, VJSONValue& outValue);
bool ReadAnchorAttribute(const AttributeRead& read, VJSONValue& outValue);
bool ReadParagraphAttribute(const AttributeRead& read, VJSONValue& outValue);
bool ReadCharacterAttribute(const AttributeRead& read, VJSONValue& outValue);
bool ReadSectionAttribute(const AttributeRead& read, VJSONValue& outValue);
bool ReadDocumentAttribute(const AttributeRead& read, VJSONValue& outValue);
bool ReadTargetInfoAttribute(const AttributeRead& read, VJSONValue& outValue);

}  // namespace nubo
