// Reading paragraphs: alignment, direction, spacing, tab stops, lists and style sheets.
//
// A style's three tab lists run in parallel, and their last entry is the default tab: the
// array forms give the entries before it, the text of a paragraph's offsets all of them, and
// "tabDefault" the last one.
#include "attributes/AttributeReader.h"
#include "attributes/ValueFormatters.h"
#include "attributes/ValueParsers.h"
#include "objects/VTeskObject.h"
#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/core/json/VJSONObject.h"
#include "toolbox/document/DocTypes.h"
#include "toolbox/document/VTextStyle.h"
#include "toolbox/layout/IDocText.h"

namespace nubo {

namespace {

// kMixedText is a marker and not real text. Readers test for it before they convert or return a
// name, so that scripts get an empty text or null in its place.
bool IsMixedText(const VString& text) { return text == VString(kMixedText); }

// The tab stops of a style: the listed entries, and the default tab.
struct TabLists {
  std::vector<VDimensionCSS> offsets;
  std::vector<sLONG> types;
  std::vector<sLONG> leadings;

  // After construction an index below offsets.size() is valid in all three lists, which the
  // readers below count on when they index types and leadings. The lists are only lengthened: one
  // that is longer than the offsets keeps its extra entries.
  explicit TabLists(const VDocClassStyle& style)
      : offsets(style.GetTabStopOffsets()), types(style.GetTabStopTypes()), leadings(style.GetTabStopLeadings()) {
    // The default offsets must be filled in before the loop below, since that loop pads the other
    // lists to the length of the offsets.
    if (offsets.empty()) offsets = GetDefaultPropValue(kDOC_PROP_TAB_STOP_OFFSETS).GetVectorDimension();
    // Leadings and types run as long as the offsets, their last entry repeated.
    for (std::vector<sLONG>* list : {&types, &leadings}) {
      // With four offsets, types {1, 2} become {1, 2, 2, 2}; an empty list is filled with zeros.
      sLONG last = list->empty() ? 0 : list->back();
      while (list->size() < offsets.size()) list->push_back(last);
    }
  }
  // Four offsets give three listed entries and the default tab. The test for empty keeps the
  // unsigned subtraction from wrapping round to a huge count.
  size_t ListedCount() const { return offsets.empty() ? 0 : offsets.size() - 1; }
};

// The number format gives the default tab alone, the text format a joined list, and the array
// formats the listed entries without the default tab.
bool ReadTabOffsets(const AttributeRead& read, const TabLists& tabs, VJSONValue& outValue) {
  const size_t count = tabs.ListedCount();
  switch (read.format) {
    case kValueFormatNumber:
      // An empty list has no last entry to take, so it is answered with 0 before back() is called.
      if (tabs.offsets.empty()) {
        outValue = VJSONValue(0);
        return true;
      }
      return FormatReadDimension(read, tabs.offsets.back(), outValue);
    case kValueFormatText: {
      // The text form is the whole list, default tab last, as a text of lengths writes it;
      // a style sheet's text leaves its default tab to "tabDefault".
      const size_t textCount = read.target.isPlainStyleSheet ? count : tabs.offsets.size();
      VString joined;
      for (size_t i = 0; i < textCount; ++i) {
        VJSONValue item;
        AttributeRead asText = read;
        asText.format = kValueFormatText;
        // One length that can't be formatted ends the whole read, before outValue is written.
        if (!FormatReadDimension(asText, tabs.offsets[i], item)) return false;
        // The blank goes before each entry but the first, so the text has none at either end.
        if (i > 0) joined.AppendUniChar(u' ');
        joined.AppendString(item.GetString());
      }
      outValue = VJSONValue(joined);
      return true;
    }
    case kValueFormatNumberArray:
    case kValueFormatTextArray: {
      AttributeRead each = read;
      // FormatReadDimension handles one length at a time, so a copy of the read asks for the
      // format of a single element: number for a number array, text for a text array.
      each.format = read.format == kValueFormatNumberArray ? kValueFormatNumber : kValueFormatText;
      auto array = MakeRef<VJSONArray>();
      for (size_t i = 0; i < count; ++i) {
        VJSONValue item;
        if (!FormatReadDimension(each, tabs.offsets[i], item)) return false;
        // A mixed length shows up as kMixedInteger in the number form and as empty text in the
        // text form. A single one discards the entries gathered so far: if the second of three is
        // mixed, the script gets an empty array and not the first entry alone.
        if ((item.IsNumber() && item.GetNumber() == kMixedInteger) || (item.IsString() && item.GetString().IsEmpty())) {
          array = MakeRef<VJSONArray>();
          break;
        }
        array->Push(item);
      }
      outValue = VJSONValue(array);
      return true;
    }
    default:
      return RefuseFormat(read);
  }
}

// As with the offsets, the plain number is the type of the default tab, while the array holds the
// types of the entries before it.
bool ReadTabTypes(const AttributeRead& read, const TabLists& tabs, VJSONValue& outValue) {
  if (read.format == kValueFormatNumber) {
    return FormatTabType(read.number, tabs.types.empty() ? 0 : tabs.types.back(), read.format, outValue);
  }
  if (read.format != kValueFormatNumberArray) return RefuseFormat(read);
  auto array = MakeRef<VJSONArray>();
  for (size_t i = 0; i < tabs.ListedCount(); ++i) {
    // The marker is caught before FormatTabType sees it. One mixed type empties the array, so its
    // length is either the full listed count or 0.
    if (tabs.types[i] == kMixedInteger) {
      array = MakeRef<VJSONArray>();
      break;
    }
    VJSONValue item;
    FormatTabType(read.number, tabs.types[i], kValueFormatNumber, item);
    array->Push(item);
  }
  outValue = VJSONValue(array);
  return true;
}

// Leadings are read as text only: the text format gives the default tab's leading, the text array
// those of the listed entries.
bool ReadTabLeadings(const AttributeRead& read, const TabLists& tabs, VJSONValue& outValue) {
  if (read.format == kValueFormatText) {
    sLONG last = tabs.leadings.empty() ? 0 : tabs.leadings.back();
    // A mixed leading must not reach TabLeadingText as if it were a real one, so it reads as an
    // empty text.
    outValue = VJSONValue(last == kMixedInteger ? VString() : TabLeadingText(last));
    return true;
  }
  if (read.format != kValueFormatTextArray) return RefuseFormat(read);
  auto array = MakeRef<VJSONArray>();
  for (size_t i = 0; i < tabs.ListedCount(); ++i) {
    if (tabs.leadings[i] == kMixedInteger) {
      array = MakeRef<VJSONArray>();
      break;
    }
    array->Push(VJSONValue(TabLeadingText(tabs.leadings[i])));
  }
  outValue = VJSONValue(array);
  return true;
}

// One tab stop as an object {offset, type, leading}; false when it is mixed.
bool MakeTabObject(const AttributeRead& read, const TabLists& tabs, size_t index, VRefPtr<VJSONObject>& outObject) {
  VJSONValue offset;
  // The copy asks for text whatever format the script wanted, and under the number of kAttrTabs,
  // so an entry is formatted alike whether it is read for the list of tabs or as the default tab.
  AttributeRead asText = read;
  asText.format = kValueFormatText;
  asText.number = kAttrTabs;
  // An empty offset text means that the offset is mixed. All three parts are checked before the
  // object is made, so on false outObject is left as it came and no half-filled object gets out.
  if (!FormatReadDimension(asText, tabs.offsets[index], offset, true) || offset.GetString().IsEmpty()) return false;
  if (tabs.types[index] == kMixedInteger || tabs.leadings[index] == kMixedInteger) return false;
  VJSONValue type;
  FormatTabType(kAttrTabs, tabs.types[index], kValueFormatNumber, type);
  outObject = MakeRef<VJSONObject>();
  outObject->SetProperty(VString("offset"), offset);
  outObject->SetProperty(VString("type"), type);
  outObject->SetProperty(VString("leading"), VJSONValue(TabLeadingText(tabs.leadings[index])));
  return true;
}

// A format other than object, text or number is refused as not applicable, not as a wrong format.
bool ReadTabDefault(const AttributeRead& read, const TabLists& tabs, VJSONValue& outValue) {
  if (read.format != kValueFormatObject && read.format != kValueFormatText && read.format != kValueFormatNumber)
    return RefuseNotApplicable(read);
  // With no offsets there is no last entry to index, so each format has its own empty answer:
  // kMixedInteger, an empty text, or a default-constructed value for the object format.
  if (tabs.offsets.empty()) {
    outValue = read.format == kValueFormatNumber ? VJSONValue(kMixedInteger)
               : read.format == kValueFormatText ? VJSONValue(VString())
                                                 : VJSONValue();
    return true;
  }
  const size_t last = tabs.offsets.size() - 1;
  if (read.format != kValueFormatObject) {
    AttributeRead asTab = read;
    // The number is switched to kAttrTabs, as in MakeTabObject, so that the single value is
    // formatted by the same rules as the offset inside a tab object.
    asTab.number = kAttrTabs;
    return FormatReadDimension(asTab, tabs.offsets[last], outValue, true);
  }
  VRefPtr<VJSONObject> object;
  // If a part of the default tab is mixed, the read still succeeds and gives a default-constructed
  // value.
  outValue = MakeTabObject(read, tabs, last, object) ? VJSONValue(object) : VJSONValue();
  return true;
}

// The loop stops before the default tab, so a style whose only offset is the default one gives an
// empty array. ReadTabDefault builds its object with the same helper, which keeps the two in the
// same shape.
bool ReadTabObjects(const AttributeRead& read, const TabLists& tabs, VJSONValue& outValue) {
  if (read.format != kValueFormatObjectArray) return RefuseFormat(read);
  auto array = MakeRef<VJSONArray>();
  for (size_t i = 0; i < tabs.ListedCount(); ++i) {
    VRefPtr<VJSONObject> object;
    // A single mixed tab empties the whole list, as in the array forms of offsets, types and
    // leadings.
    if (!MakeTabObject(read, tabs, i, object)) {
      array = MakeRef<VJSONArray>();
      break;
    }
    array->Push(VJSONValue(object));
  }
  outValue = VJSONValue(array);
  return true;
}

bool ReadTextOnly(const AttributeRead& read, const VString& text, VJSONValue& outValue) {
  if (read.format != kValueFormatText) return RefuseFormat(read);
  outValue = VJSONValue(IsMixedText(text) ? VString() : text);
  return true;
}

// The style holds a class name, and scripts get the display name made from it. The marker for
// mixed text is tested first, so that it isn't converted as if it were a name.
bool ReadStyleName(const AttributeRead& read, const VString& name, VJSONValue& outValue) {
  if (read.format != kValueFormatText) return RefuseFormat(read);
  outValue = VJSONValue(IsMixedText(name) ? VString() : VDocNode::ClassNameToDisplayName(name));
  return true;
}

// Applicability comes first, then the missing style, then the format. So a section or a plain
// style sheet is refused even when it has no style to read.
bool ReadStyleSheet(const AttributeRead& read, VJSONValue& outValue) {
  if (!LevelHasStyleSheet(read.level) || read.target.isSection || read.target.isPlainStyleSheet)
    return RefuseNotApplicable(read);
  if (!read.classStyle) return true;
  // This is the paragraph's or element's own class; it stands unless the characters below name
  // another.
  VString name = read.classStyle->GetClass();
  if (read.target.isRange && read.target.ownKind == kKindNone) {
    // Characters that carry a character style sheet name it rather than their paragraph's.
    const VTextStyle* run = read.text.GetStyleRefAtRange(read.target.start, read.target.end, nullptr);
    // A run may be absent, and a run may lack the extended styles, so each pointer is tested
    // before use. In either case the name taken from the class stays.
    const VTextStyleExt* ext = run ? run->GetStylesExt() : nullptr;
    if (ext && ext->HasStyleSheet()) name = ext->GetStyleSheet();
  }
  if (read.format == kValueFormatText) return ReadStyleName(read, name, outValue);
  if (read.format != kValueFormatObject) return RefuseFormat(read);
  // The object form needs its own test for mixed names, since ReadStyleName does it for the text
  // form only. Creating a style sheet from the marker would look up a name that isn't one.
  if (IsMixedText(name)) {
    outValue = VJSONValue::Null();
    return true;
  }
  // Adopt takes over the reference that CreateStyleSheet returns without adding another, so it is
  // released when sheet goes out of scope. If no style sheet comes back, the script gets null.
  VRefPtr<ITeskIntf> sheet = VRefPtr<ITeskIntf>::Adopt(
      read.target.document->CreateStyleSheet(VDocNode::ClassNameToDisplayName(name), kKindNone));
  outValue = sheet ? VJSONValue(WrapScriptingObject(sheet.Get(), false)) : VJSONValue::Null();
  return true;
}

// A plain style sheet is refused here before the style is looked at; a missing style then leaves
// outValue unchanged.
bool ReadListStart(const AttributeRead& read, VJSONValue& outValue) {
  if (read.target.isPlainStyleSheet) return RefuseNotApplicable(read);
  if (!read.classStyle) return true;
  if (read.format != kValueFormatNumber) return RefuseFormat(read);
  outValue = VJSONValue(read.classStyle->GetListStart());
  return true;
}

}  // namespace

// The order of the first tests matters. The style sheet attribute is also valid at levels other
// than paragraph, so it must go before the level test. The list start must go before the test for
// a missing style, or a plain style sheet without a style would succeed instead of being refused.
bool ReadParagraphAttribute(const AttributeRead& read, VJSONValue& outValue) {
  if (read.number == kAttrStyleSheet) return ReadStyleSheet(read, outValue);
  if (read.level != kLevelParagraph) return RefuseNotApplicable(read);
  if (read.number == kAttrListStartNumber) return ReadListStart(read, outValue);
  if (!read.classStyle) return true;
  const VDocClassStyle& style = *read.classStyle;
  switch (read.number) {
    case kAttrTextAlign:
      return FormatAlignment(kLevelParagraph, read.number, style.GetTextAlign(), read.format, outValue);
    case kAttrDirection:
      return FormatDirection(read.number, style.GetDirection(), read.format, outValue);
    case kAttrLineHeight:
      return FormatReadDimension(read, style.GetLineHeight(), outValue);
    case kAttrTextIndent:
      return FormatReadDimension(read, style.GetTextIndent(), outValue);
    case kAttrTabStopOffsets:
      // Each of the tab attributes builds its own TabLists from the style, so the readers work on
      // padded copies and the style itself is not changed.
      return ReadTabOffsets(read, TabLists(style), outValue);
    case kAttrTabStopTypes:
      return ReadTabTypes(read, TabLists(style), outValue);
    case kAttrTabStopLeadings:
      return ReadTabLeadings(read, TabLists(style), outValue);
    case kAttrTabDefault:
      return ReadTabDefault(read, TabLists(style), outValue);
    case kAttrTabs:
      return ReadTabObjects(read, TabLists(style), outValue);
    case kAttrListStyleType:
      return FormatListStyleType(read.number, style.GetListStyleType(), read.format, outValue);
    case kAttrListStyleImage:
      // The picture and its URL come from the same stored value; only the flag passed to
      // ReadPictureURL tells the two attributes apart.
      return ReadPictureURL(read, style.GetListStyleImage(), false, outValue);
    case kAttrListStyleImageURL:
      return ReadPictureURL(read, style.GetListStyleImage(), true, outValue);
    case kAttrListStyleImageHeight:
      return FormatReadDimension(read, style.GetListStyleImageHeight(), outValue);
    case kAttrListStringFormatLtr:
      return ReadTextOnly(read, style.GetListStringFormatLTR(), outValue);
    case kAttrListStringFormatRtl:
      return ReadTextOnly(read, style.GetListStringFormatRTL(), outValue);
    case kAttrListFont:
      return ReadTextOnly(read, style.GetListFontName(), outValue);
    case kAttrAvoidWidowsAndOrphans:
      if (read.format != kValueFormatNumber) return RefuseFormat(read);
      outValue = VJSONValue(style.GetWidowsAndOrphans());
      return true;
    case kAttrNewLineStyleSheet:
      return ReadStyleName(read, style.GetNewParaClass(), outValue);
    default:
      return RefuseNotApplicable(read);
  }
}

}  // namespace nubo
