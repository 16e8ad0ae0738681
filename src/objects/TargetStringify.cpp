// What ranges, elements and style sheets show as their JSON text: the wrapper's and the
// custom properties, what the target is, and the attributes that describe it.
#include "attributes/AttributeValues.h"
#include "attributes/StringifyAttributes.h"
#include "objects/PropertyNames.h"
#include "objects/VTeskRange.h"
#include "objects/VTeskStyleSheet.h"
#include "toolbox/core/json/VJSONCloner.h"
#include "toolbox/core/json/VJSONWriter.h"

namespace nubo {

namespace {

// The temporary object that a target writes as its JSON text: the wrapper's own properties
// and the custom ones first.
VRefPtr<VJSONObject> StartStringifiedObject(const VJSONObject* wrapper, const VJSONObject& custom) {
  auto object = MakeRef<VJSONObject>();
  VJSONCloner cloner(true);
  if (wrapper) wrapper->CloneProperties(cloner, object.Get());
  for (VJSONPropertyConstOrderedIterator it(&custom); it.IsValid(); ++it)
    object->SetProperty(it.GetName(), it.GetValue());
  return object;
}

EJSONStatus WriteStringified(VJSONWriter& writer, const VJSONObject& object, VString& outText) {
  return writer.StringifyObject(&object, outText) == VE_OK ? kJSONStatusDone : kJSONStatusFailed;
}

void SetObjectProperty(VJSONObject& object, const char* name, ITeskIntf* target) {
  if (VRefPtr<VJSONObject> wrapper = WrapScriptingObject(target, false))
    object.SetProperty(VString(name), VJSONValue(wrapper));
}

// A table narrowed to rows, columns or cells: the whole table, and which block of it.
void AddNarrowedTableProperties(VTeskElement& element, VJSONObject& object) {
  const VString& tableID = element.GetNode()->GetID();
  object.SetProperty(VString("tableID"), VJSONValue(tableID));
  VRefPtr<ITeskIntf> table = VRefPtr<ITeskIntf>::Adopt(element.CreateElement(tableID, kKindTable, 0, 0, 0, 0));
  if (table) SetObjectProperty(object, "table", table.Get());
  const eObjectKind kind = element.GetKind();
  object.SetProperty(VString("type"), VJSONValue(static_cast<sLONG>(TypeValueOfKind(kind, false))));
  sLONG first = 0, count = 0;
  if (kind != kKindTableColumns) {
    element.GetRows(first, count);
    object.SetProperty(VString("firstRow"), VJSONValue(first + 1));
    object.SetProperty(VString("rowCount"), VJSONValue(count));
  }
  if (kind != kKindTableRows) {
    element.GetColumns(first, count);
    object.SetProperty(VString("firstColumn"), VJSONValue(first + 1));
    object.SetProperty(VString("columnCount"), VJSONValue(count));
  }
}

// The table a row or cell belongs to; null for other nodes.
const VDocNode* TableOf(const VDocNode& node) {
  if (node.GetType() == kDOC_NODE_TYPE_TABLEROW) return node.GetParent();
  if (node.GetType() == kDOC_NODE_TYPE_TABLECELL && node.GetParent()) return node.GetParent()->GetParent();
  return nullptr;
}

// Any other element: what it is, its counts, and what it sets itself beyond its style sheet.
void AddNodeProperties(VTeskElement& element, VTeskObject& document, VJSONObject& object) {
  const VDocNode& node = *element.GetNode();
  const VString& id = node.GetID();
  if (!id.IsEmpty() && !VDocNode::IsGeneratedID(id)) object.SetProperty(VString("id"), VJSONValue(id));
  if (const VDocNode* table = TableOf(node)) object.SetProperty(VString("tableID"), VJSONValue(table->GetID()));
  const auto kind = static_cast<eObjectKind>(node.GetType());
  object.SetProperty(VString("type"), VJSONValue(static_cast<sLONG>(TypeValueOfKind(kind, false))));
  if (!node.GetClass().IsEmpty())
    object.SetProperty(VString("styleSheet"), VJSONValue(VDocNode::ClassNameToDisplayName(node.GetClass())));
  std::vector<uLONG> ids;
  if (kind == kKindTableRows) ids.push_back(kAttrCellCount);
  if (kind == kKindTable) {
    ids.push_back(kAttrRowCount);
    ids.push_back(kAttrTableColumnCount);
  }
  CollectElementAttributes(document, node, element.IsAnchoredPicture(), ids);
  AppendAttributeValues(document, kind, &element, ids, object);
}

// Names a style sheet lists that its text leaves to others: the parallel tab lists (shown by
// "tabs" and "tabDefault"), and of each picture pair the picture when the style links it and
// the URL when the document holds it.
bool IsListedOnly(uLONG number, const VDocClassStyle& style) {
  switch (number) {
    case kAttrTabStopOffsets:
    case kAttrTabStopTypes:
    case kAttrTabStopLeadings:
      return true;
    case kAttrBackgroundImage:
    case kAttrBackgroundImageURL:
      return IsHeldPictureURL(style.GetBackgroundImage()) != (number == kAttrBackgroundImage);
    case kAttrListStyleImage:
    case kAttrListStyleImageURL:
      return IsHeldPictureURL(style.GetListStyleImage()) != (number == kAttrListStyleImage);
    default:
      return false;
  }
}

// The default style sheet defines every property: its text shows every attribute it lists,
// each read on its own, so that one the reader refuses leaves the others.
void AddDefaultStyleSheetValues(VTeskStyleSheet& sheet, VTeskObject& document, eObjectKind kind, VJSONObject& object) {
  std::vector<VString> names;
  AppendStyleSheetNames(sheet, kind, names);
  for (const VString& name : names) {
    const uLONG id = GetAttributeNumber(name);
    if (id == kAttrNone || IsListedOnly(id, *sheet.GetClassStyle()) || GetAttributeInfo(id).level == kLevelInfo)
      continue;
    AppendAttributeValues(document, kind, &sheet, {id}, object);
  }
}

}  // namespace

eTypeValue TypeValueOfKind(sLONG kind, bool isRange) {
  switch (kind) {
    case kKindDocument:
      return isRange ? kTypeText : kTypeBody;
    case kKindContainer:
      return kTypeContainer;
    case kKindParagraph:
      return kTypeParagraph;
    case kKindImage:
      return kTypeImage;
    case kKindTable:
      return kTypeTable;
    case kKindTableRows:
      return kTypeRows;
    case kKindTableCells:
      return kTypeCells;
    case kKindTableColumns:
      return kTypeColumns;
    default:
      return kTypeText;
  }
}

// ---- Range ----

EJSONStatus VTeskRange::IJSON_Stringify(const VJSONObject* wrapper, VJSONWriter& writer, VString& outText, VError*) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  VRefPtr<VJSONObject> object = StartStringifiedObject(wrapper, *fCustomProperties);
  // The host counts positions from 1.
  object->SetProperty(VString("start"), VJSONValue(fStart + 1));
  object->SetProperty(VString("end"), VJSONValue(fEnd + 1));
  RefreshRange(false);
  object->SetProperty(VString("type"), VJSONValue(static_cast<sLONG>(TypeValueOfKind(fKind, true))));
  SetObjectProperty(*object, "owner", fOwner.Get());
  if (fContainer && fContainer->GetNode()) SetObjectProperty(*object, "container", fContainer.Get());
  return WriteStringified(writer, *object, outText);
}

// ---- Element ----

EJSONStatus VTeskElement::IJSON_Stringify(const VJSONObject* wrapper, VJSONWriter& writer, VString& outText, VError*) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  RefreshElementRange(false);
  if (!fNode) return WriteStringified(writer, VJSONObject(), outText);
  VRefPtr<VJSONObject> object = StartStringifiedObject(wrapper, *fCustomProperties);
  if (fNode->GetType() == kDOC_NODE_TYPE_TABLE && fKind != kKindTable)
    AddNarrowedTableProperties(*this, *object);
  else
    AddNodeProperties(*this, *fOwner, *object);
  SetObjectProperty(*object, "owner", fOwner.Get());
  return WriteStringified(writer, *object, outText);
}

// ---- Style sheet ----

EJSONStatus VTeskStyleSheet::IJSON_Stringify(const VJSONObject* wrapper, VJSONWriter& writer, VString& outText,
                                             VError*) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  VRefPtr<VJSONObject> object = StartStringifiedObject(wrapper, *fCustomProperties);
  ResolveStyleSheetStyle(false);
  if (fClassStyle) {
    if (fIsSection)
      AddSectionProperties(*object);
    else
      AddStyleProperties(*object);
    SetObjectProperty(*object, "owner", fOwner.Get());
    if (fIsSubSection) {
      VString main = VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, VDocNode::GetPageSectionIndexFromClass(fName));
      auto parent = VRefPtr<VTeskStyleSheet>::Adopt(new VTeskStyleSheet(fOwner.Get(), main, kKindContainer));
      SetObjectProperty(*object, "parent", parent.Get());
    }
  }
  return WriteStringified(writer, *object, outText);
}

void VTeskStyleSheet::AddSectionProperties(VJSONObject& object) {
  object.SetProperty(VString("sectionIndex"), VJSONValue(VDocNode::GetPageSectionIndexFromClass(fName)));
  object.SetProperty(VString("type"), VJSONValue(static_cast<sLONG>(kTypeContainer)));
  object.SetProperty(VString("start"), VJSONValue(fSectionStart + 1));
  object.SetProperty(VString("end"), VJSONValue(fSectionEnd + 1));
  // The section's page: its size, margins and columns, and its name when it has one.
  std::vector<uLONG> ids = {kAttrPageWidth,       kAttrPageHeight,      kAttrPageOrientation,  kAttrPageMarginLeft,
                            kAttrPageMarginTop,   kAttrPageMarginRight, kAttrPageMarginBottom, kAttrPageFirstRight,
                            kAttrPageFirstNumber, kAttrColumnCount,     kAttrColumnSpacing,    kAttrColumnRuleStyle,
                            kAttrColumnRuleWidth, kAttrColumnRuleColor, kAttrColumnWidth};
  if (VRefPtr<VDocClassStyle> own = RetainSectionClassStyle(); own && !own->GetSectionName().IsEmpty())
    ids.insert(ids.begin(), kAttrSectionName);
  AppendAttributeValues(*fOwner, fKind, this, ids, object);
}

void VTeskStyleSheet::AddStyleProperties(VJSONObject& object) {
  object.SetProperty(VString("type"), VJSONValue(static_cast<sLONG>(TypeValueOfKind(fKind, false))));
  object.SetProperty(VString("name"), VJSONValue(VDocNode::ClassNameToDisplayName(fName)));
  if (fClassStyle->GetClass().IsEmpty()) {
    AddDefaultStyleSheetValues(*this, *fOwner, fKind, object);
    return;
  }
  // What the style sheet sets.
  std::vector<uLONG> ids;
  CollectStyleSheetAttributes(*fClassStyle, fKind, ids);
  AppendAttributeValues(*fOwner, fKind, this, ids, object);
}

}  // namespace nubo
