// Range queries over the extended fields of runs.
#include <optional>

#include "toolbox/document/VTreeTextStyle.h"

namespace nubo {

namespace {

// One query for every extended field: `field` reads it from an extension, `unset` is the
// value that leaves it unset.
template <class T, class Field>
bool QueryExt(const VTreeTextStyle* runs, T& ioValue, sLONG start, sLONG end, const T& mixed, const T& unset,
              Field field) {
  // Without a tree the query still succeeds: ioValue keeps what the caller put there and the
  // result is true.
  if (!runs) return true;
  // The lambda answers for one style at a time, and std::nullopt is its way of saying that this
  // style does not set the field. The capture by reference is enough because the lambda is used
  // during this call.
  return runs->QueryField(start, end, ioValue, mixed, [&](const VTextStyle& style) -> std::optional<T> {
    const VTextStyleExt* ext = style.GetStylesExt();
    if (!ext) return std::nullopt;
    T value = field(*ext);
    // An extension can exist for the sake of another field, so its presence proves nothing about
    // this one. For example, a run that sets just a shadow color answers std::nullopt when asked
    // for its underline style.
    if (value == unset) return std::nullopt;
    return value;
  });
}

}  // namespace

// Pairs with the overload without a range, which reads the field from a single extension and is
// what the lambda calls. Integer fields use kMixedInteger and kStyleUnset, and the two must stay
// distinct from real values of the field.
bool VTextStyleExt::GetUnderlineStyle(const VTreeTextStyle* runs, sLONG& ioValue, sLONG start, sLONG end) {
  return QueryExt(runs, ioValue, start, end, kMixedInteger, kStyleUnset,
                  [](const VTextStyleExt& e) { return e.GetUnderlineStyle(); });
}

bool VTextStyleExt::GetLineThroughStyle(const VTreeTextStyle* runs, sLONG& ioValue, sLONG start, sLONG end) {
  return QueryExt(runs, ioValue, start, end, kMixedInteger, kStyleUnset,
                  [](const VTextStyleExt& e) { return e.GetLineThroughStyle(); });
}

// Color queries take kMixedColor and kUnsetColor instead of the integer markers, since the field
// is a uLONG.
bool VTextStyleExt::GetUnderlineColor(const VTreeTextStyle* runs, uLONG& ioColor, sLONG start, sLONG end) {
  return QueryExt(runs, ioColor, start, end, kMixedColor, kUnsetColor,
                  [](const VTextStyleExt& e) { return e.GetUnderlineColor(); });
}

bool VTextStyleExt::GetLineThroughColor(const VTreeTextStyle* runs, uLONG& ioColor, sLONG start, sLONG end) {
  return QueryExt(runs, ioColor, start, end, kMixedColor, kUnsetColor,
                  [](const VTextStyleExt& e) { return e.GetLineThroughColor(); });
}

bool VTextStyleExt::GetShadowColor(const VTreeTextStyle* runs, uLONG& ioColor, sLONG start, sLONG end) {
  return QueryExt(runs, ioColor, start, end, kMixedColor, kUnsetColor,
                  [](const VTextStyleExt& e) { return e.GetShadowColor(); });
}

// The same constant serves as mixed marker and as unset value, so the offset alone does not tell a
// caller which of the two it got.
bool VTextStyleExt::GetShadowDecalH(const VTreeTextStyle* runs, double& ioOffset, sLONG start, sLONG end) {
  return QueryExt(runs, ioOffset, start, end, kShadowOffsetUnset, kShadowOffsetUnset,
                  [](const VTextStyleExt& e) { return e.GetShadowDecalH(); });
}

bool VTextStyleExt::GetShadowDecalV(const VTreeTextStyle* runs, double& ioOffset, sLONG start, sLONG end) {
  return QueryExt(runs, ioOffset, start, end, kShadowOffsetUnset, kShadowOffsetUnset,
                  [](const VTextStyleExt& e) { return e.GetShadowDecalV(); });
}

bool VTextStyleExt::GetTextTransform(const VTreeTextStyle* runs, sLONG& ioValue, sLONG start, sLONG end) {
  return QueryExt(runs, ioValue, start, end, kMixedInteger, kStyleUnset,
                  [](const VTextStyleExt& e) { return e.GetTextTransform(); });
}

bool VTextStyleExt::GetVerticalAlign(const VTreeTextStyle* runs, sLONG& ioValue, sLONG start, sLONG end) {
  return QueryExt(runs, ioValue, start, end, kMixedInteger, kStyleUnset,
                  [](const VTextStyleExt& e) { return e.GetVerticalAlign(); });
}

// The unset value is a default-constructed VString, so a run whose sheet name was cleared, as
// ConvertCharacterStyleSheetsToPlainStyles does, counts as naming no sheet.
bool VTextStyleExt::GetStyleSheet(const VTreeTextStyle* runs, VString& ioName, sLONG start, sLONG end) {
  return QueryExt(runs, ioName, start, end, VString(kMixedText), VString(),
                  [](const VTextStyleExt& e) { return e.GetStyleSheet(); });
}

}  // namespace nubo
