// The attribute operations of the four scripting objects. Values are read and written by the
// attribute engine; the name and table operations are answered here.
#include "attributes/AttributeValues.h"
#include "attributes/FontFaces.h"
#include "objects/TeskErrors.h"
#include "objects/TeskGuards.h"
#include "objects/VTeskRange.h"
#include "objects/VTeskStyleSheet.h"
#include "toolbox/layout/IDocText.h"

namespace nubo {

namespace {

// A reset is written as a set to null. There has to be one null for each ID, since values are
// paired with IDs by position.
std::vector<VJSONValue> NullValues(size_t count) { return std::vector<VJSONValue>(count, VJSONValue::Null()); }

bool KindIn(eObjectKind kind, std::initializer_list<eObjectKind> kinds) {
  for (eObjectKind k : kinds)
    if (kind == k) return true;
  return false;
}

// Both ends belong to the range. The groups tested with it depend on the order in which the kAttr
// numbers are declared, so a number inserted between a group's first and last member joins that
// group.
bool NumberIn(uLONG number, uLONG first, uLONG last) { return number >= first && number <= last; }

// The paragraph's own attributes: alignment, direction, line height, indent, tabs, lists,
// widows and orphans, and the style sheet of a new line.
bool IsParagraphAttribute(uLONG number) { return NumberIn(number, kAttrTextAlign, kAttrNewLineStyleSheet); }

}  // namespace

// ---- Document ----

bool VTeskObject::SetAttributes(const std::vector<uLONG>& ids, const std::vector<VJSONValue>& values, bool) {
  // The flag for applying to the selection is dropped here and passed on as false, because the
  // target is the document itself.
  return SetAttributeValues(this, kKindDocument, ids, values, nullptr, nullptr, false);
}

bool VTeskObject::GetAttributes(const std::vector<uLONG>& ids, const std::vector<eValueFormat>& formats,
                                std::vector<VJSONValue>& outValues) {
  return GetAttributeValues(this, kKindDocument, ids, formats, outValues, nullptr, false);
}

bool VTeskObject::ResetAttributes(const std::vector<uLONG>& ids) {
  return SetAttributeValues(this, kKindDocument, ids, NullValues(ids.size()), nullptr, nullptr, false);
}

// The bounds 0 and -1 ask about the whole text.
bool VTeskObject::IsAttributeAvailable(uLONG id) { return IsFontFaceAvailable(this, id, 0, -1, nullptr); }

uLONG VTeskObject::GetAttributeNumberFromName(const VString& name) { return GetAttributeNumber(name); }

const VString& VTeskObject::GetAttributeNameFromNumber(uLONG id) { return GetAttributeName(id); }

// An ID is reduced to its attribute number before the lookup, because the information is kept by
// number.
bool VTeskObject::IsLengthAttribute(uLONG id) { return GetAttributeInfo(AttributeNumber(id)).isLength; }

eValueFormat VTeskObject::GetAttributeDefaultFormat(uLONG id) {
  return GetAttributeInfo(AttributeNumber(id)).defaultFormat;
}

bool VTeskObject::IsAttributeApplicable(eObjectKind kind, uLONG id) {
  uLONG number = AttributeNumber(id);
  const AttributeInfo& info = GetAttributeInfo(number);
  // The information fetched above is not used until this test has passed, so a number that is no
  // attribute ends here with false.
  if (!IsAttributeNumber(number)) return false;
  // The tests from here on are ordered: single attributes and narrow groups come before the broad
  // tests by level, so moving a line can change an answer.
  if (number == kAttrStyleSheet) return kind != kKindDocument;
  if (IsParagraphAttribute(number)) return kind == kKindParagraph;
  if (number == kAttrVerticalAlign)
    return KindIn(kind, {kKindParagraph, kKindImage, kKindTableCells, kKindCharacters, kKindNone});
  // The background color has to be answered before the level test below, because it applies to all
  // kinds, also to those that test turns down.
  if (number == kAttrBackgroundColor) return true;
  // kKindNone counts as text here, so a range without a kind takes the same attributes as one of
  // characters.
  const bool text = KindIn(kind, {kKindCharacters, kKindNone});
  if (NumberIn(number, kAttrBackgroundImage, kAttrBackgroundHeight)) return !text;
  // Paragraphs accept character attributes as well, for the text they hold.
  if (info.level == kLevelCharacters) return kind == kKindParagraph || text;
  if (NumberIn(number, kAttrBorderStyle, kAttrBorderRadius)) return !text;
  // The property is compared, not the number, because the sides share one property and a single
  // test then covers them.
  if (info.property == kDOC_PROP_MARGIN)
    return KindIn(kind, {kKindDocument, kKindContainer, kKindParagraph, kKindImage, kKindTable});
  if (info.property == kDOC_PROP_PADDING)
    return KindIn(kind, {kKindDocument, kKindContainer, kKindParagraph, kKindImage, kKindTableCells});
  if (number == kAttrTableAlign) return kind == kKindTable;
  if (number == kAttrPageBreakInside) return KindIn(kind, {kKindParagraph, kKindTable});
  // An attribute that none of the tests above has matched applies to no kind.
  return false;
}

void VTeskObject::PushAttributeIDError(VError error, uLONG id) {
  VString name;
  GetAttributeName(id, name);
  // An ID without a name is reported by its number, so an unknown 9999 appears in the error as
  // "9999".
  PushAttributeError(error, name.IsEmpty() ? VString::FromLong(static_cast<sLONG>(id)) : name);
}

// ---- Element ----

bool VTeskElement::SetAttributes(const std::vector<uLONG>& ids, const std::vector<VJSONValue>& values,
                                 bool applyToSelection) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  RefreshElementRange(false);
  // fNode is tested after the refresh, which can find that the element is gone. The call then
  // fails without reaching the attribute engine.
  return fNode && SetAttributeValues(fOwner.Get(), fKind, ids, values, nullptr, this, applyToSelection);
}

bool VTeskElement::GetAttributes(const std::vector<uLONG>& ids, const std::vector<eValueFormat>& formats,
                                 std::vector<VJSONValue>& outValues) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  RefreshElementRange(false);
  // Reading passes the type of the node where writing passes fKind. The two differ for a table
  // narrowed to cells, which is read with the kind of the table.
  return fNode && GetAttributeValues(fOwner.Get(), static_cast<eObjectKind>(fNode->GetType()), ids, formats, outValues,
                                     this, false);
}

bool VTeskElement::ResetAttributes(const std::vector<uLONG>& ids) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  RefreshElementRange(false);
  return fNode && SetAttributeValues(fOwner.Get(), fKind, ids, NullValues(ids.size()), nullptr, this, false);
}

bool VTeskElement::IsAttributeAvailable(uLONG id) { return IsFontFaceAvailable(fOwner.Get(), id, fStart, fEnd, this); }

// ---- Range ----

bool VTeskRange::SetAttributes(const std::vector<uLONG>& ids, const std::vector<VJSONValue>& values,
                               bool applyToSelection) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  RefreshRange(false);
  // There is no node to test as for an element: the refreshed range is handed over as the target.
  return SetAttributeValues(fOwner.Get(), fKind, ids, values, nullptr, this, applyToSelection);
}

bool VTeskRange::GetAttributes(const std::vector<uLONG>& ids, const std::vector<eValueFormat>& formats,
                               std::vector<VJSONValue>& outValues) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  RefreshRange(false);
  return GetAttributeValues(fOwner.Get(), fKind, ids, formats, outValues, this, false);
}

bool VTeskRange::ResetAttributes(const std::vector<uLONG>& ids) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  RefreshRange(false);
  return SetAttributeValues(fOwner.Get(), fKind, ids, NullValues(ids.size()), nullptr, this, false);
}

bool VTeskRange::IsAttributeAvailable(uLONG id) { return IsFontFaceAvailable(fOwner.Get(), id, fStart, fEnd, this); }

// ---- Style sheet ----

bool VTeskStyleSheet::SetAttributes(const std::vector<uLONG>& ids, const std::vector<VJSONValue>& values, bool) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  ResolveStyleSheetStyle(false);
  // fClassStyle is set by the resolving above, so it must not be read earlier. A sheet without a
  // style answers false.
  return fClassStyle && SetAttributeValues(fOwner.Get(), fKind, ids, values, nullptr, this, false);
}

bool VTeskStyleSheet::GetAttributes(const std::vector<uLONG>& ids, const std::vector<eValueFormat>& formats,
                                    std::vector<VJSONValue>& outValues) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  ResolveStyleSheetStyle(false);
  return fClassStyle && GetAttributeValues(fOwner.Get(), fKind, ids, formats, outValues, this, false);
}

namespace {

// Properties that are kept together: resetting one of them resets the others.
void RemoveResetProperty(VDocClassStyle& style, uLONG number, eDocProperty property) {
  auto removeAll = [&](std::initializer_list<eDocProperty> properties) {
    for (eDocProperty p : properties) style.RemovePropA(p);
  };
  // Underline and line-through share kDOC_PROP_TEXT_DECORATION, so resetting either one clears
  // both. The tab group is tested by number, since any of its attributes clears all three tab
  // lists. Resetting bold removes its own property and kDOC_PROP_FONT_WEIGHT, and resetting italic
  // does the same with kDOC_PROP_FONT_STYLE.
  if (property == kDOC_PROP_TEXT_DECORATION || property == kDOC_PROP_TEXT_UNDERLINE_STYLE ||
      property == kDOC_PROP_TEXT_LINETHROUGH_STYLE)
    removeAll({kDOC_PROP_TEXT_DECORATION, kDOC_PROP_TEXT_UNDERLINE_STYLE, kDOC_PROP_TEXT_LINETHROUGH_STYLE});
  else if (property == kDOC_PROP_TEXT_SHADOW_COLOR || property == kDOC_PROP_TEXT_SHADOW_OFFSET)
    removeAll({kDOC_PROP_TEXT_SHADOW_COLOR, kDOC_PROP_TEXT_SHADOW_OFFSET});
  else if (NumberIn(number, kAttrTabStopOffsets, kAttrTabs))
    removeAll({kDOC_PROP_TAB_STOP_OFFSETS, kDOC_PROP_TAB_STOP_TYPES, kDOC_PROP_TAB_STOP_LEADINGS});
  else if (number == kAttrFontItalic || number == kAttrFontBold)
    // The face is the full name's, and the style or weight that says it.
    removeAll({property, number == kAttrFontItalic ? kDOC_PROP_FONT_STYLE : kDOC_PROP_FONT_WEIGHT});
  else
    style.RemovePropA(property);
}

// Where a section's reset goes: the document's settings, the section's text, or its own style.
enum class eSectionReset { kDocument, kText, kOwn, kSkip };

eSectionReset SectionResetOf(uLONG number, sLONG level) {
  // The level decides first, and the number is asked just where one level mixes attributes of the
  // section with those of its text.
  switch (level) {
    case kLevelDocument:
      return eSectionReset::kDocument;
    case kLevelImage:
    case kLevelTable:
      return eSectionReset::kText;
    case kLevelCharacters:
      // A section has a background color of its own, while the other character attributes belong
      // to the text in it.
      return number == kAttrBackgroundColor ? eSectionReset::kOwn : eSectionReset::kText;
    case kLevelParagraph:
      // Attributes from kAttrTextAlign to kAttrNewLineStyleSheet go to the paragraphs. The rest of
      // this level describes a box, which the section has itself.
      return IsParagraphAttribute(number) ? eSectionReset::kText : eSectionReset::kOwn;
    case kLevelInfo:
      // ResetAttributes already leaves this level out before it asks, so the case keeps the
      // function complete by itself.
      return eSectionReset::kSkip;
    default:
      return eSectionReset::kOwn;
  }
}

}  // namespace

// A style sheet's reset takes the attributes' properties out of its style, so that they are
// inherited again; a section hands the document's and its text's attributes on to them.
bool VTeskStyleSheet::ResetAttributes(const std::vector<uLONG>& ids) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  ResolveStyleSheetStyle(false);
  if (!fClassStyle) return false;
  // Properties are removed from a copy, so the style in use stays as it is until the finished copy
  // replaces it in one step.
  VRefPtr<VDocClassStyle> copy = fClassStyle->CloneStyle();
  std::vector<uLONG> documentIDs, textIDs;
  bool removed = false;
  for (uLONG id : ids) {
    const uLONG number = AttributeNumber(id);
    const AttributeInfo& info = GetAttributeInfo(number);
    sLONG property = info.property;
    // Character sheets keep these two values under other properties, as SheetRows also states.
    // Without the exchange the reset would remove a property that such a sheet does not use.
    if (fKind == kKindCharacters && property == kDOC_PROP_BACKGROUND_COLOR) property = kDOC_PROP_TEXT_BACKGROUND_COLOR;
    if (fKind == kKindCharacters && property == kDOC_PROP_VERTICAL_ALIGN) property = kDOC_PROP_CHAR_VERTICAL_ALIGN;
    // Unknown numbers, attributes without a property and mere information are passed over without
    // an error, and the remaining IDs are still reset.
    if (!IsAttributeNumber(number) || property >= kAttrPropertyNone || info.level == kLevelInfo) continue;
    // A sheet that is no section changes its own style alone, so for it both ID lists stay empty.
    const eSectionReset where = fIsSection ? SectionResetOf(number, info.level) : eSectionReset::kOwn;
    if (where == eSectionReset::kDocument) {
      documentIDs.push_back(id);
    } else if (where == eSectionReset::kText) {
      textIDs.push_back(id);
    } else if (where == eSectionReset::kOwn) {
      RemoveResetProperty(*copy, number, static_cast<eDocProperty>(property));
      removed = true;
    }
  }
  bool result = removed;
  if (removed) {
    IDocText* text = nullptr;
    stTeskGetDocumentInterface access(fOwner.Get(), text, false, true, true);
    if (text) {
      {
        // The inner block closes the undo group before the stamp is touched, while the document
        // access lasts until the outer block ends.
        stMergedUndoGroup group(fOwner.Get());
        // The normal style is stored under an empty name, so its public name has to be translated
        // before the style is replaced.
        const VString name = fName == VString(kNormalStyleName) ? VString() : fName;
        text->AddOrReplaceClassStyle(name, copy.Get(), static_cast<eDocNodeType>(fKind));
      }
      fOwner->TouchStamp();
    }
  }
  // The result is true as soon as one of the three parts has done something, so a true answer does
  // not mean that all IDs were reset.
  if (!documentIDs.empty() && fOwner->ResetAttributes(documentIDs)) result = true;
  if (!textIDs.empty()) {
    // Reaching this point implies a section sheet, since no other sheet collects text IDs. The
    // reset then runs over the section's text as an ordinary range.
    VRefPtr<ITeskIntf> range = VRefPtr<ITeskIntf>::Adopt(CreateRange(fSectionStart, fSectionEnd, kKindNone, true));
    if (range && range->ResetAttributes(textIDs)) result = true;
  }
  // The style was replaced above, so it is looked up again to keep fClassStyle from referring to
  // the earlier one.
  ResolveStyleSheetStyle(false);
  return result;
}

bool VTeskStyleSheet::IsAttributeAvailable(uLONG id) {
  return IsFontFaceAvailable(fOwner.Get(), id, fSectionStart, fSectionEnd, this);
}

}  // namespace nubo
