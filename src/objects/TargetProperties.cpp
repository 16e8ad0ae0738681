// Ranges, elements and style sheets as JSON objects: attributes go to the attribute engine,
// every other name is a custom property kept by the object itself.
#include "attributes/AttributeValues.h"
#include "attributes/StringifyAttributes.h"
#include "objects/PropertyNames.h"
#include "objects/TeskGuards.h"
#include "objects/VTeskRange.h"
#include "objects/VTeskStyleSheet.h"
#include "toolbox/core/json/VJSONCloner.h"
#include "toolbox/core/json/VJSONWriter.h"
#include "toolbox/layout/IDocText.h"

namespace nubo {

namespace {

// The change stamp of an attribute name is the document's one stamp.
EJSONStatus AnswerPropertyStamp(VTeskObject& document, const VString& name, uLONG* outStamp) {
  if (!outStamp) return kJSONStatusFailed;
  if (GetExactAttributeNumber(name) == kAttrNone) return kJSONStatusDeclined;
  uLONG stamp = 0;
  document.IJSON_GetPropertyStamp(name, &stamp);
  *outStamp = stamp;
  return kJSONStatusDone;
}

EJSONStatus ReadAttribute(VTeskObject* document, eObjectKind kind, uLONG id, ITeskIntf* target, VJSONValue& outValue) {
  std::vector<VJSONValue> values;
  if (!GetAttributeValues(document, kind, {id}, {kValueFormatDefault}, values, target, true) || values.empty()) {
    outValue.SetUndefined();
    return kJSONStatusFailed;
  }
  outValue = values.front();
  return kJSONStatusDone;
}

EJSONStatus WriteAttribute(VTeskObject* document, eObjectKind kind, uLONG id, const VJSONValue& value,
                           ITeskIntf* target) {
  return SetAttributeValues(document, kind, {id}, {value}, nullptr, target, false) ? kJSONStatusDone
                                                                                   : kJSONStatusFailed;
}

// On a style sheet "columnCount" names the section's column count.
uLONG StyleSheetAttributeNumber(const VString& name) {
  uLONG id = GetAttributeNumber(name);
  return AttributeNumber(id) == kAttrTableColumnCount ? (id & ~kAttrNumberMask) | kAttrColumnCount : id;
}

void AppendCustomNames(const VJSONObject& custom, std::vector<VString>& outNames) {
  for (VJSONPropertyConstOrderedIterator it(&custom); it.IsValid(); ++it) outNames.push_back(it.GetName());
}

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

EJSONStatus VTeskRange::IJSON_GetProperty(const VJSONObject*, const VString& name, VJSONValue& outValue) {
  uLONG id = GetAttributeNumber(name);
  if (id == kAttrNone) return GetCustomProperty(name, outValue);
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  RefreshRange(false);
  return ReadAttribute(fOwner.Get(), fKind, id, this, outValue);
}

EJSONStatus VTeskRange::IJSON_SetProperty(VJSONObject*, const VString& name, const VJSONValue& value) {
  uLONG id = GetAttributeNumber(name);
  if (id == kAttrNone) {
    return SetCustomProperty(name, value);
  }
  StLocker lock(fOwner->GetLock());
  if (fOwner->GetBatchDepth() > 0) {
    fOwner->QueueBatchValue(id, value);
    return kJSONStatusDone;
  }
  fOwner->CheckTask();
  RefreshRange(false);
  return WriteAttribute(fOwner.Get(), fKind, id, value, this);
}

EJSONStatus VTeskRange::IJSON_RemoveProperty(VJSONObject* wrapper, const VString& name) {
  if (GetAttributeNumber(name) != kAttrNone) return IJSON_SetProperty(wrapper, name, VJSONValue::Null());
  return RemoveCustomProperty(name);
}

EJSONStatus VTeskRange::IJSON_EndChangeProperties() { return EndBatchOnTarget(); }

bool VTeskRange::IJSON_Clear(VJSONObject*) {
  ClearCustomProperties();
  return true;
}

EJSONStatus VTeskRange::IJSON_GetPropertyStamp(const VString& name, uLONG* outStamp) {
  return AnswerPropertyStamp(*fOwner, name, outStamp);
}

EJSONStatus VTeskRange::IJSON_GetPropertyNames(std::vector<VString>& outNames) {
  StLocker lock(fOwner->GetLock());
  AppendCustomNames(*fCustomProperties, outNames);
  for (const char* name : {"start", "end", "type", "owner"}) outNames.push_back(VString(name));
  fOwner->CheckTask();
  RefreshRange(false);
  if (fContainer && fContainer->GetNode()) outNames.push_back(VString("container"));
  return kJSONStatusDone;
}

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

EJSONStatus VTeskElement::IJSON_GetProperty(const VJSONObject*, const VString& name, VJSONValue& outValue) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  RefreshElementRange(false);
  if (!fNode) {
    outValue.SetUndefined();
    return kJSONStatusFailed;
  }
  uLONG id = GetAttributeNumber(name);
  if (id == kAttrNone) return GetCustomProperty(name, outValue);
  return ReadAttribute(fOwner.Get(), fKind, id, this, outValue);
}

EJSONStatus VTeskElement::IJSON_SetProperty(VJSONObject*, const VString& name, const VJSONValue& value) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  RefreshElementRange(false);
  if (!fNode) return kJSONStatusFailed;
  uLONG id = GetAttributeNumber(name);
  if (id == kAttrNone) {
    return SetCustomProperty(name, value);
  }
  if (fOwner->GetBatchDepth() > 0) {
    fOwner->QueueBatchValue(id, value);
    return kJSONStatusDone;
  }
  return WriteAttribute(fOwner.Get(), fKind, id, value, this);
}

EJSONStatus VTeskElement::IJSON_RemoveProperty(VJSONObject* wrapper, const VString& name) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  RefreshElementRange(false);
  if (!fNode) return kJSONStatusFailed;
  if (GetAttributeNumber(name) != kAttrNone) return IJSON_SetProperty(wrapper, name, VJSONValue::Null());
  return RemoveCustomProperty(name);
}

EJSONStatus VTeskElement::IJSON_EndChangeProperties() { return EndBatchOnTarget(); }

bool VTeskElement::IJSON_Clear(VJSONObject*) {
  ClearCustomProperties();
  return true;
}

bool VTeskElement::IJSON_IsEmpty(const VJSONObject*) const {
  auto* self = const_cast<VTeskElement*>(this);
  self->RefreshElementRange(true);
  return !fNode;
}

EJSONStatus VTeskElement::IJSON_GetPropertyStamp(const VString& name, uLONG* outStamp) {
  if (!outStamp) return kJSONStatusFailed;
  RefreshElementRange(true);
  return AnswerPropertyStamp(*fOwner, name, outStamp);
}

EJSONStatus VTeskElement::IJSON_GetPropertyNames(std::vector<VString>& outNames) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  RefreshElementRange(false);
  if (!fNode) return kJSONStatusDone;
  AppendCustomNames(*fCustomProperties, outNames);
  AppendElementNames(*fNode, fKind, IsAnchoredPicture(), outNames);
  return kJSONStatusDone;
}

namespace {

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
  CollectSetAttributes(document, node, kind, ids);
  AppendAttributeValues(document, kind, &element, ids, object);
}

}  // namespace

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

namespace {

// Names a style sheet lists that its text leaves to others: the parallel tab lists (shown by
// "tabs" and "tabDefault") and the picture objects (shown by their URLs).
bool IsListedOnly(uLONG number) {
  switch (number) {
    case kAttrTabStopOffsets:
    case kAttrTabStopTypes:
    case kAttrTabStopLeadings:
    case kAttrBackgroundImage:
    case kAttrListStyleImage:
      return true;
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
    if (id == kAttrNone || IsListedOnly(id) || GetAttributeInfo(id).level == kLevelInfo) continue;
    AppendAttributeValues(document, kind, &sheet, {id}, object);
  }
}

}  // namespace

EJSONStatus VTeskStyleSheet::IJSON_GetProperty(const VJSONObject*, const VString& name, VJSONValue& outValue) {
  uLONG id = StyleSheetAttributeNumber(name);
  if (id == kAttrNone) return GetCustomProperty(name, outValue);
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  ResolveStyleSheetStyle(false);
  if (!fClassStyle) {
    outValue.SetUndefined();
    return kJSONStatusFailed;
  }
  return ReadAttribute(fOwner.Get(), fKind, id, this, outValue);
}

EJSONStatus VTeskStyleSheet::IJSON_SetProperty(VJSONObject*, const VString& name, const VJSONValue& value) {
  uLONG id = StyleSheetAttributeNumber(name);
  if (id == kAttrNone) {
    return SetCustomProperty(name, value);
  }
  StLocker lock(fOwner->GetLock());
  if (fOwner->GetBatchDepth() > 0) {
    fOwner->QueueBatchValue(id, value);
    return kJSONStatusDone;
  }
  fOwner->CheckTask();
  ResolveStyleSheetStyle(false);
  if (!fClassStyle) return kJSONStatusFailed;
  return WriteAttribute(fOwner.Get(), fKind, id, value, this);
}

EJSONStatus VTeskStyleSheet::IJSON_RemoveProperty(VJSONObject*, const VString& name) {
  uLONG id = StyleSheetAttributeNumber(name);
  if (id == kAttrNone) {
    return RemoveCustomProperty(name);
  }
  // A style sheet's attribute is taken out of its style at once, also inside a batch.
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  ResolveStyleSheetStyle(false);
  return ResetAttributes({id}) ? kJSONStatusDone : kJSONStatusFailed;
}

EJSONStatus VTeskStyleSheet::IJSON_EndChangeProperties() { return EndBatchOnTarget(); }

bool VTeskStyleSheet::IJSON_IsEmpty(const VJSONObject*) const {
  auto* self = const_cast<VTeskStyleSheet*>(this);
  self->ResolveStyleSheetStyle(true);
  return fKind == kKindNone;
}

EJSONStatus VTeskStyleSheet::IJSON_GetPropertyStamp(const VString& name, uLONG* outStamp) {
  if (!outStamp) return kJSONStatusFailed;
  ResolveStyleSheetStyle(true);
  return AnswerPropertyStamp(*fOwner, name, outStamp);
}

EJSONStatus VTeskStyleSheet::IJSON_GetPropertyNames(std::vector<VString>& outNames) {
  StLocker lock(fOwner->GetLock());
  AppendCustomNames(*fCustomProperties, outNames);
  fOwner->CheckTask();
  ResolveStyleSheetStyle(false);
  if (fClassStyle) AppendStyleSheetNames(*this, fKind, outNames);
  return kJSONStatusDone;
}

EJSONStatus VTeskStyleSheet::IJSON_Stringify(const VJSONObject* wrapper, VJSONWriter& writer, VString& outText,
                                             VError*) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  VRefPtr<VJSONObject> object = StartStringifiedObject(wrapper, *fCustomProperties);
  ResolveStyleSheetStyle(false);
  if (fClassStyle) {
    if (fIsSection) {
      object->SetProperty(VString("sectionIndex"), VJSONValue(VDocNode::GetPageSectionIndexFromClass(fName)));
      object->SetProperty(VString("type"), VJSONValue(static_cast<sLONG>(kTypeContainer)));
      object->SetProperty(VString("start"), VJSONValue(fSectionStart + 1));
      object->SetProperty(VString("end"), VJSONValue(fSectionEnd + 1));
      // The section's page: its size, margins and columns, and its name when it has one.
      std::vector<uLONG> ids = {kAttrPageWidth,       kAttrPageHeight,      kAttrPageOrientation,  kAttrPageMarginLeft,
                                kAttrPageMarginTop,   kAttrPageMarginRight, kAttrPageMarginBottom, kAttrPageFirstRight,
                                kAttrPageFirstNumber, kAttrColumnCount,     kAttrColumnSpacing,    kAttrColumnRuleStyle,
                                kAttrColumnRuleWidth, kAttrColumnRuleColor, kAttrColumnWidth};
      if (VRefPtr<VDocClassStyle> own = RetainSectionClassStyle(); own && !own->GetSectionName().IsEmpty())
        ids.insert(ids.begin(), kAttrSectionName);
      AppendAttributeValues(*fOwner, fKind, this, ids, *object);
    } else {
      object->SetProperty(VString("type"), VJSONValue(static_cast<sLONG>(TypeValueOfKind(fKind, false))));
      object->SetProperty(VString("name"), VJSONValue(VDocNode::ClassNameToDisplayName(fName)));
      if (fClassStyle->GetClass().IsEmpty()) {
        AddDefaultStyleSheetValues(*this, *fOwner, fKind, *object);
      } else {
        // What the style sheet sets.
        std::vector<uLONG> ids;
        CollectSetAttributes(*fOwner, *fClassStyle, fKind, ids);
        AppendAttributeValues(*fOwner, fKind, this, ids, *object);
      }
    }
    SetObjectProperty(*object, "owner", fOwner.Get());
    if (fIsSubSection) {
      VString main = VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, VDocNode::GetPageSectionIndexFromClass(fName));
      auto parent = VRefPtr<VTeskStyleSheet>::Adopt(new VTeskStyleSheet(fOwner.Get(), main, kKindContainer));
      SetObjectProperty(*object, "parent", parent.Get());
    }
  }
  return WriteStringified(writer, *object, outText);
}

bool VTeskStyleSheet::IJSON_Clear(VJSONObject*) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  ResolveStyleSheetStyle(false);
  if (!fIsSection && fClassStyle) {
    // The style keeps its name and loses every property; "Normal" lives under the empty name.
    VString name = fName == VString(kNormalStyleName) ? VString() : fName;
    auto empty = MakeRef<VDocClassStyle>(static_cast<eDocNodeType>(fKind), name);
    IDocText* text = nullptr;
    stTeskGetDocumentInterface access(fOwner.Get(), text, false, true, true);
    if (text) {
      stMergedUndoGroup group(fOwner.Get());
      text->AddOrReplaceClassStyle(name, empty.Get(), static_cast<eDocNodeType>(fKind));
    }
  }
  ClearCustomProperties();
  return true;
}

}  // namespace nubo
