#include "attributes/StringifyAttributes.h"

#include "attributes/AttributeValues.h"
#include "objects/VTeskObject.h"
#include "toolbox/core/VErrorBase.h"
#include "toolbox/core/json/VJSONObject.h"
#include "toolbox/document/VDocNode.h"

namespace nubo {

namespace {

// Attributes that repeat what another one of the same property shows, or that are computed.
bool IsShownByAnother(uLONG number) {
  switch (number) {
    case kAttrMargin:  // shown by their sides
    case kAttrPadding:
    case kAttrBorderStyle:
    case kAttrBorderColor:
    case kAttrBorderWidth:
    case kAttrPageMargin:
    case kAttrBackgroundImage:  // shown by their URLs
    case kAttrListStyleImage:
    case kAttrImage:
    case kAttrTabStopOffsets:  // the parallel tab lists, shown by "tabs" and "tabDefault"
    case kAttrTabStopTypes:
    case kAttrTabStopLeadings:
    case kAttrFontFamily:  // "font" names the face
    case kAttrFontItalic:
    case kAttrFontBold:
    case kAttrColumnWidth:  // computed
      return true;
    default:
      return false;
  }
}

}  // namespace

void CollectSetAttributes(VTeskObject& document, const VDocNode& style, eObjectKind kind, std::vector<uLONG>& outIDs) {
  for (uLONG number = 1; number <= kAttributeCount; ++number) {
    const AttributeInfo& info = GetAttributeInfo(number);
    if (info.level == kLevelInfo || IsShownByAnother(number)) continue;
    if (info.property < 0 || info.property >= kDOC_PROP_COUNT) continue;
    if (!style.IsOverriden(static_cast<eDocProperty>(info.property), false)) continue;
    // Pictures show how they are placed, and blocks their sizes, beyond what the table of
    // applicable attributes names.
    const bool ofPicture = kind == kKindImage && info.level == kLevelImage;
    const bool size = number >= kAttrWidth && number <= kAttrMinHeight && kind != kKindCharacters && kind != kKindNone;
    if (!ofPicture && !size && !document.IsAttributeApplicable(kind, number)) continue;
    outIDs.push_back(number);
  }
}

void AppendAttributeValues(VTeskObject& document, eObjectKind kind, ITeskIntf* target, const std::vector<uLONG>& ids,
                           VJSONObject& object) {
  if (ids.empty()) return;
  std::vector<eValueFormat> formats(ids.size(), kValueFormatDefault);
  std::vector<VJSONValue> values;
  // A failed read shows nothing; its errors are not the stringifying caller's.
  StErrorContextInstaller quiet(false, true);
  if (!GetAttributeValues(&document, kind, ids, formats, values, target, true)) return;
  for (size_t i = 0; i < values.size() && i < ids.size(); ++i) {
    if (!values[i].IsUndefined()) object.SetProperty(GetAttributeName(ids[i]), values[i]);
  }
}

}  // namespace nubo
