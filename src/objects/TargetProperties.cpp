// Ranges, elements and style sheets as JSON objects: attributes go to the attribute engine,
// every other name is a custom property kept by the object itself (their JSON text is
// TargetStringify.cpp).
#include "attributes/AttributeValues.h"
#include "objects/PropertyNames.h"
#include "objects/TeskGuards.h"
#include "objects/VTeskRange.h"
#include "objects/VTeskStyleSheet.h"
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

}  // namespace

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

// ---- Style sheet ----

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
