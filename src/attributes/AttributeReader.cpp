#include "attributes/AttributeReader.h"

#include "attributes/AttributeValues.h"
#include "attributes/ValueFormatters.h"
#include "objects/TeskErrors.h"
#include "objects/TeskGuards.h"
#include "objects/VTeskObject.h"
#include "toolbox/core/VErrorBase.h"
#include "toolbox/layout/IDocText.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

using FamilyReader = bool (*)(const AttributeRead&, VJSONValue&);

// Indexed by eAttributeFamily.
constexpr FamilyReader kFamilyReaders[] = {
    nullptr,
    ReadBoxAttribute,
    ReadBackgroundAttribute,
    ReadAnchorAttribute,
    ReadParagraphAttribute,
    ReadCharacterAttribute,
    ReadSectionAttribute,
    ReadDocumentAttribute,
    ReadTargetInfoAttribute,
};

bool PushIDError(VTeskObject& document, uLONG id) {
  document.PushAttributeIDError(kErrorAttributeNotApplicable, id);
  return false;
}

// The level of every id, before any value is read: an unknown number, or a level that a
// section does not have, stops the whole call.
bool ComputeLevels(VTeskObject& document, const AttributeTarget& target, const std::vector<uLONG>& ids,
                   std::vector<sLONG>& outLevels) {
  outLevels.assign(ids.size(), target.level);
  if (target.isPlainStyleSheet) return true;
  for (size_t i = 0; i < ids.size(); ++i) {
    const uLONG number = AttributeNumber(ids[i]);
    if (!IsAttributeNumber(number)) return PushIDError(document, number);
    const sLONG level = GetAttributeLevel(target, number);
    if (target.isSection && !SectionHasLevel(level)) {
      PushAttributeError(kErrorAttributeNotApplicable, GetAttributeName(ids[i]));
      return false;
    }
    outLevels[i] = level;
  }
  return true;
}

// True when, in JSON mode, a style sheet that does not set the attribute's property answers
// undefined for it rather than the value it inherits.
bool IsUnsetInStyleSheet(const AttributeRead& read) {
  const VDocClassStyle& style = *read.target.fixedClassStyle;
  sLONG property = GetAttributeInfo(read.number).property;
  if (style.GetClass().IsEmpty() || property == kAttrPropertyNone || property == kAttrPropertyClassName) return false;
  if (read.level == kLevelCharacters && property == kDOC_PROP_VERTICAL_ALIGN) property = kDOC_PROP_CHAR_VERTICAL_ALIGN;
  if (read.level == kLevelCharacters && property == kDOC_PROP_BACKGROUND_COLOR)
    property = kDOC_PROP_TEXT_BACKGROUND_COLOR;
  if (property == kDOC_PROP_TEXT_UNDERLINE_STYLE || property == kDOC_PROP_TEXT_LINETHROUGH_STYLE)
    property = kDOC_PROP_TEXT_DECORATION;
  return !style.IsOverriden(static_cast<eDocProperty>(property), false);
}

// The values of the ids, inside an open document access.
class ReaderPass {
 public:
  ReaderPass(AttributeTarget& target, IDocText& text, bool jsonMode)
      : fTarget(target), fText(text), fJSONMode(jsonMode), fUserUnit(text.GetUserUnit()) {}

  bool ReadAll(const std::vector<uLONG>& ids, const std::vector<eValueFormat>& formats,
               const std::vector<sLONG>& levels, std::vector<VJSONValue>& outValues) {
    for (size_t i = 0; i < ids.size(); ++i) {
      VJSONValue value;
      if (!ReadOne(ids[i], formats[i], levels[i], value)) return false;
      outValues.push_back(value);
    }
    return true;
  }

 private:
  bool ReadOne(uLONG id, eValueFormat asked, sLONG level, VJSONValue& outValue) {
    VTeskObject& document = *fTarget.document;
    const uLONG number = AttributeNumber(id);
    const uLONG suffix = GetTargetSuffixFlags(fTarget, id);
    if (fTarget.isPlainStyleSheet) {
      if ((id & (kAttrFlagInside | kAttrFlagOutside)) != 0 || !IsAttributeNumber(number))
        return PushIDError(document, id);
    } else if (suffix != 0 && !LevelTakesSuffix(level)) {
      return PushIDError(document, id);
    }
    if (number == kAttrLinkUrl) MoveCaretOverNextCharacter();
    VDocClassStyle* style = StyleFor(level, suffix);
    eValueFormat format = asked == kValueFormatDefault ? GetAttributeInfo(number).defaultFormat : asked;
    AttributeRead read{fTarget, fText, fJSONMode, style, level, id, number, suffix, format, fUserUnit};
    if (fJSONMode && fTarget.isPlainStyleSheet && IsUnsetInStyleSheet(read)) {
      outValue = VJSONValue();
      return true;
    }
    const eAttributeFamily family = GetAttributeFamily(number);
    if (family == kFamilyNone) {
      PushAttributeError(kErrorAttributeNotApplicable, VString::FromLong(static_cast<sLONG>(id)));
      return false;
    }
    return kFamilyReaders[family](read, outValue);
  }

  // A link is read at the character after a caret; so are the character attributes after it
  // in the same call.
  void MoveCaretOverNextCharacter() {
    if (fTarget.fixedClassStyle || fTarget.start < fTarget.end || fTarget.end >= fText.GetTextLength()) return;
    fTarget.start = fTarget.end;
    fTarget.end += 1;
    fHasStyle = false;
  }

  // One style for each run of ids at the same level with the same suffix flags.
  VDocClassStyle* StyleFor(sLONG level, uLONG suffix) {
    if (fHasStyle && level == fStyleLevel && suffix == fStyleSuffix) return fStyle.Get();
    fHasStyle = true;
    fStyleLevel = level;
    fStyleSuffix = suffix;
    fStyle = CreateTargetClassStyle(fTarget, fText, level, suffix);
    if (!fStyle && level != kLevelInfo) fStyle = MakeRef<VDocClassStyle>();
    return fStyle.Get();
  }

  AttributeTarget& fTarget;
  IDocText& fText;
  bool fJSONMode;
  sLONG fUserUnit;
  bool fHasStyle = false;
  sLONG fStyleLevel = -1;
  uLONG fStyleSuffix = 0;
  VRefPtr<VDocClassStyle> fStyle;
};

}  // namespace

bool RefuseNotApplicable(const AttributeRead& read) {
  PushAttributeError(kErrorAttributeNotApplicable, GetAttributeName(read.number));
  return false;
}

bool RefuseFormat(const AttributeRead& read) {
  PushAttributeError(kErrorAttributeValueType, GetAttributeName(read.number));
  return false;
}

bool ReadCharacterColor(const AttributeRead& read, RGBAColor color, VJSONValue& outValue) {
  if (color != kMixedColor) return FormatColor(read.number, color, read.format, outValue);
  switch (read.format) {
    case kValueFormatNumberArray:
      return FormatColor(read.number, kRGBATransparent, read.format, outValue);
    case kValueFormatText:
      outValue = VJSONValue(VString());
      return true;
    case kValueFormatNumber:
      outValue = VJSONValue(kMixedInteger);
      return true;
    default:
      return RefuseFormat(read);
  }
}

bool FormatReadDimension(const AttributeRead& read, const VDimensionCSS& value, VJSONValue& outValue, bool tabStop) {
  return FormatDimensionInUnit(read.userUnit, read.number, value, read.format, outValue, tabStop);
}

bool GetAttributeValues(VTeskObject* document, eObjectKind kind, const std::vector<uLONG>& ids,
                        const std::vector<eValueFormat>& formats, std::vector<VJSONValue>& outValues, ITeskIntf* target,
                        bool jsonMode) {
  if (!document) return false;
  if (formats.size() < ids.size()) {
    // Every id needs its format: refuse the call rather than read past the formats.
    PushAttributeError(kErrorAttributeValue, GetAttributeName(ids[formats.size()]));
    return false;
  }
  StLocker lock(document->GetLock());
  // A document that had to leave its view empty was not the document the caller meant.
  if (!document->CheckTask()) return false;
  // A host's JSON property that cannot be read is undefined, and no error is left behind for it.
  StErrorContextInstaller errors(/*keepingErrors*/ !jsonMode);
  AttributeTarget resolved;
  if (!ResolveAttributeTarget(*document, kind, target, jsonMode, resolved)) return false;
  IDocText* text = nullptr;
  stTeskGetDocumentInterface access(resolved.accessObject, text, true, true, false);
  if (!text) return false;
  // The modification date a read gives includes the attached view's latest changes.
  if (VTeskView* view = document->GetView()) view->StampDateModified();
  ResolveTargetBounds(resolved, *text);
  std::vector<sLONG> levels;
  if (!ComputeLevels(*document, resolved, ids, levels)) return false;
  return ReaderPass(resolved, *text, jsonMode).ReadAll(ids, formats, levels, outValues);
}

}  // namespace nubo
