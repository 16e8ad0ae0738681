// Reading the document's settings and information, whatever the target lies in.
#include "attributes/AttributeReader.h"
#include "attributes/ValueFormatters.h"
#include "toolbox/core/json/VJSONObject.h"

namespace nubo {

namespace {

// Format versions are stored in hundredths: 1400 is version 14.
constexpr double kVersionScale = 0.01;

// The number format is the single one accepted; with another one the result of RefuseFormat is
// returned and outValue is not written here.
bool ReadNumber(const AttributeRead& read, double value, VJSONValue& outValue) {
  if (read.format != kValueFormatNumber) return RefuseFormat(read);
  outValue = VJSONValue(value);
  return true;
}

// The date and text formats give the same XML text. A null time is no failure: it reads as an
// empty text.
bool ReadDate(const AttributeRead& read, const VTime& time, VJSONValue& outValue) {
  if (read.format != kValueFormatDate && read.format != kValueFormatText) return RefuseFormat(read);
  VString text;
  if (!time.IsNull()) time.GetXMLString(text, kXMLTimeNoMilliseconds);
  outValue = VJSONValue(text);
  return true;
}

bool ReadFontDefault(const AttributeRead& read, VJSONValue& outValue) {
  VJSONValue parsed;
  const VString text = read.classStyle->GetFontDefault();
  // Empty text, text that doesn't parse and text that parses to something else than an object all
  // read as a new empty object, so the caller gets an object in each case.
  if (text.IsEmpty() || VJSONValue::Parse(text, parsed) != VE_OK || !parsed.IsObject()) {
    outValue = VJSONValue(MakeRef<VJSONObject>());
  } else {
    outValue = parsed;
  }
  return true;
}

}  // namespace

// The level is tested before the style, so a wrong level is refused even where no style is
// present. The helpers that take the style through read rely on the null test made here.
bool ReadDocumentAttribute(const AttributeRead& read, VJSONValue& outValue) {
  if (read.level != kLevelDocument) return RefuseNotApplicable(read);
  // Without a style the read succeeds and outValue keeps what the caller put in it.
  if (!read.classStyle) return true;
  const VDocClassStyle& settings = *read.classStyle;
  switch (read.number) {
    case kAttrVersion:
      return ReadNumber(read, settings.GetVersion() * kVersionScale, outValue);
    case kAttrUserUnit:
      return FormatUserUnit(read.number, settings.GetUserUnit(), read.format, outValue);
    case kAttrFontDefault:
      return ReadFontDefault(read, outValue);
    case kAttrDateCreation:
      return ReadDate(read, settings.GetDateTimeCreation(), outValue);
    case kAttrDateModified:
      return ReadDate(read, settings.GetDateTimeModified(), outValue);
    case kAttrDpi:
      return ReadNumber(read, settings.GetDPI(), outValue);
    case kAttrHeaderAndFooterAutoFit:
      // As a boolean, a value other than 0 reads as true; as a number the stored value is given
      // unchanged.
      if (read.format == kValueFormatBoolean) {
        outValue = VJSONValue(settings.GetHeaderFooterAutoFit() != 0);
        return true;
      }
      return ReadNumber(read, settings.GetHeaderFooterAutoFit(), outValue);
    default: {
      // The text properties are recognised by their range, so the numbers from kAttrTitle to
      // kAttrNotes must stay together: an attribute numbered between them would be read as a text
      // property.
      if (read.number < kAttrTitle || read.number > kAttrNotes) return RefuseNotApplicable(read);
      if (read.format != kValueFormatText) return RefuseFormat(read);
      const eDocProperty property = static_cast<eDocProperty>(GetAttributeInfo(read.number).property);
      outValue = VJSONValue(settings.GetPropString(property));
      return true;
    }
  }
}

}  // namespace nubo
