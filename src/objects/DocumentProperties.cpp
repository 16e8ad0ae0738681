// The document object as a JSON object: attributes and custom properties, the property
// batch, stamps, identity and the stored form's signature.
#include <unordered_set>

#include "attributes/AttributeValues.h"
#include "attributes/StringifyAttributes.h"
#include "objects/PropertyNames.h"
#include "objects/TeskErrors.h"
#include "objects/VTeskObject.h"
#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/core/json/VJSONCloner.h"
#include "toolbox/core/json/VJSONWriter.h"

namespace nubo {

namespace {

const char* const kDocumentClassName = "QVDocument";
const char* const kDocumentDescription = "Tesk document";

// On a document "columnCount" names the section's column count, not a table's.
uLONG DocumentAttributeNumber(const VString& name) {
  uLONG id = GetAttributeNumber(name);
  // Swaps only the number within the id; the bits outside kAttrNumberMask stay as the name gave
  // them.
  return AttributeNumber(id) == kAttrTableColumnCount ? (id & ~kAttrNumberMask) | kAttrColumnCount : id;
}

// Walks a value once per object or array, so that a value that holds itself ends.
bool HoldsScriptingObject(const VJSONValue& value, std::unordered_set<const void*>& visited) {
  if (VJSONObject* object = value.GetObject()) {
    // Tested before the properties are walked, so a scripting object is recognised without reading
    // what it holds.
    if (GetScriptingObject(object)) return true;
    // An object met again adds nothing: its content has been searched already or is being searched
    // by an outer call.
    if (!visited.insert(object).second) return false;
    for (VJSONPropertyIterator it(object); it.IsValid(); ++it)
      if (HoldsScriptingObject(it.GetValue(), visited)) return true;
  } else if (VJSONArray* array = value.GetArray()) {
    if (!visited.insert(array).second) return false;
    for (const VJSONValue& item : array->GetValues())
      if (HoldsScriptingObject(item, visited)) return true;
  }
  return false;
}

}  // namespace

bool VTeskObject::ContainsScriptingObject(const VJSONValue& value) {
  std::unordered_set<const void*> visited;
  return HoldsScriptingObject(value, visited);
}

// Attribute names are resolved first, so a custom property cannot hide an attribute. An attribute
// that yields no value is a failure, while an unknown custom name is declined.
EJSONStatus VTeskObject::IJSON_GetProperty(const VJSONObject*, const VString& name, VJSONValue& outValue) {
  if (uLONG id = DocumentAttributeNumber(name); id != kAttrNone) {
    std::vector<VJSONValue> values;
    if (!GetAttributeValues(this, kKindDocument, {id}, {kValueFormatDefault}, values, nullptr, true) ||
        values.empty()) {
      outValue.SetUndefined();
      return kJSONStatusFailed;
    }
    outValue = values.front();
    return kJSONStatusDone;
  }
  StLocker lock(fLock);
  CheckTask();
  VRefPtr<VJSONObject> custom = RetainUserAttributes();
  outValue = custom ? custom->GetProperty(name) : VJSONValue();
  return outValue.IsUndefined() ? kJSONStatusDeclined : kJSONStatusDone;
}

// Attributes go through SetAttributes or the open batch; other names become custom properties,
// which take effect at once even while a batch is open.
EJSONStatus VTeskObject::IJSON_SetProperty(VJSONObject*, const VString& name, const VJSONValue& value) {
  if (fLoading) return kJSONStatusDeclined;
  uLONG id = DocumentAttributeNumber(name);
  if (id == kAttrNone) {
    // Checked before the stamp and the custom properties are touched, so a refused value changes
    // nothing.
    if (ContainsScriptingObject(value)) {
      PushAttributeError(kErrorAttributeValue, name);
      return kJSONStatusFailed;
    }
    StLocker lock(fLock);
    CheckTask();
    StampModified();
    VRefPtr<VJSONObject> custom = RetainUserAttributes();
    // The custom object is made with the first custom property.
    if (!custom) custom = MakeRef<VJSONObject>();
    custom->SetProperty(name, value);
    SetAndRetainUserAttributes(custom.Get());
    return kJSONStatusDone;
  }
  StLocker lock(fLock);
  // Within a batch, done means only that the value is queued. Whether it can be applied shows when
  // the outermost batch ends.
  if (fBatchDepth > 0) {
    QueueBatchValue(id, value);
    return kJSONStatusDone;
  }
  return SetAttributes({id}, {value}, false) ? kJSONStatusDone : kJSONStatusFailed;
}

EJSONStatus VTeskObject::IJSON_RemoveProperty(VJSONObject* wrapper, const VString& name) {
  if (fLoading) return kJSONStatusDeclined;
  // Removing an attribute is setting it to null, so inside a batch it is queued like any other
  // value.
  if (DocumentAttributeNumber(name) != kAttrNone) return IJSON_SetProperty(wrapper, name, VJSONValue::Null());
  StLocker lock(fLock);
  CheckTask();
  // Without custom properties there is nothing to remove: the answer is still done, and the
  // document is not stamped as modified.
  if (VRefPtr<VJSONObject> custom = RetainUserAttributes()) {
    StampModified();
    custom->RemoveProperty(name);
    SetAndRetainUserAttributes(custom.Get());
  }
  return kJSONStatusDone;
}

// Needs an open batch, since IJSON_BeginChangeProperties makes the two vectors. They grow
// together, so an id and its value share an index; an id set twice stays twice, in the order of
// the calls. The lock is recursive, so taking it again under IJSON_SetProperty is fine.
void VTeskObject::QueueBatchValue(uLONG id, const VJSONValue& value) {
  StLocker lock(fLock);
  fBatchIDs->push_back(id);
  fBatchValues->push_back(value);
}

EJSONStatus VTeskObject::IJSON_BeginChangeProperties() {
  StLocker lock(fLock);
  // Only the outermost begin empties the queue; a nested one must keep what the outer batch has
  // queued.
  if (fBatchDepth++ == 0) {
    if (!fBatchIDs) fBatchIDs = std::make_unique<std::vector<uLONG>>();
    if (!fBatchValues) fBatchValues = std::make_unique<std::vector<VJSONValue>>();
    fBatchIDs->clear();
    fBatchValues->clear();
  }
  return kJSONStatusDone;
}

// True only for the end that closes the outermost batch. After two begins the first end lowers the
// depth from 2 to 1 and answers false; the second reaches 0 and hands over the queue.
bool VTeskObject::EndBatch(std::vector<uLONG>& outIDs, std::vector<VJSONValue>& outValues) {
  StLocker lock(fLock);
  // An end without a begin is ignored, which keeps the depth from going below 0.
  if (fBatchDepth <= 0) return false;
  if (--fBatchDepth > 0) return false;
  outIDs = std::move(*fBatchIDs);
  outValues = std::move(*fBatchValues);
  // A moved-from vector is valid but its content is unspecified, so both are emptied explicitly.
  fBatchIDs->clear();
  fBatchValues->clear();
  return true;
}

EJSONStatus VTeskObject::IJSON_EndChangeProperties() {
  std::vector<uLONG> ids;
  std::vector<VJSONValue> values;
  // A nested or unmatched end is no error and answers done. The depth is already 0 and EndBatch
  // has released its lock when the values are applied, all in one SetAttributes call.
  if (!EndBatch(ids, values)) return kJSONStatusDone;
  return SetAttributes(ids, values, false) ? kJSONStatusDone : kJSONStatusFailed;
}

// Drops the custom properties only; the attributes keep their values.
bool VTeskObject::IJSON_Clear(VJSONObject*) {
  StLocker lock(fLock);
  CheckTask();
  if (fLoading) return false;
  StampModified();
  SetAndRetainUserAttributes(nullptr);
  return true;
}

// Once loaded, a document is never empty, even without custom properties:
// CollectDocumentAttributes lists at least the title.
bool VTeskObject::IJSON_IsEmpty(const VJSONObject*) const { return fLoading; }

uLONG VTeskObject::IJSON_GetBinarySignature() const { return kStoredDocumentSignature; }

EJSONStatus VTeskObject::IJSON_GetPropertyStamp(const VString& name, uLONG* outStamp) {
  if (!outStamp) return kJSONStatusFailed;
  StLocker lock(fLock);
  CheckTask();
  // Custom names are declined. The document has a single stamp, so the attributes all report the
  // same number, or 0 while no stamp is set.
  if (GetExactAttributeNumber(name) == kAttrNone) return kJSONStatusDeclined;
  *outStamp = fStamp ? fStamp->GetStamp() : 0;
  return kJSONStatusDone;
}

EJSONStatus VTeskObject::IJSON_TouchPropertyStamp(const VString&) { return kJSONStatusDeclined; }

EJSONStatus VTeskObject::IJSON_GetDescription(const VJSONObject*, VString& outText) {
  outText = VString(kDocumentDescription);
  return kJSONStatusDone;
}

EJSONStatus VTeskObject::IJSON_TypeOf(const VJSONObject*, const VString& className, bool& outIs) {
  // The output is only ever set to true; for another class name the caller's value stays as it
  // was.
  if (className == VString(kDocumentClassName)) outIs = true;
  return kJSONStatusDone;
}

EJSONStatus VTeskObject::IJSON_GetClassName(const VJSONObject*, VString& outName) {
  outName = VString(kDocumentClassName);
  return kJSONStatusDone;
}

EJSONStatus VTeskObject::IJSON_SetJSONStamp(VJSONStamp* stamp) {
  StLocker lock(fLock);
  fStamp = VRefPtr<VJSONStamp>(stamp);
  return kJSONStatusDone;
}

EJSONStatus VTeskObject::IJSON_Clone(const VJSONObject* wrapper, VJSONCloner& cloner, VJSONValue& outValue,
                                     VError* outError) {
  StLocker lock(fLock);
  CheckTask();
  // Adopt takes over the reference that Clone returns, so this function's hold on the copy ends
  // when it returns.
  auto copy = VRefPtr<VTeskObject>::Adopt(Clone());
  return AnswerClonedScriptingObject(copy.Get(), wrapper, cloner, outValue, outError);
}

EJSONStatus VTeskObject::IJSON_GetPropertyNames(std::vector<VString>& outNames) {
  StLocker lock(fLock);
  CheckTask();
  if (fLoading) return kJSONStatusDeclined;
  // Custom names come first, in the order of their properties, and the document's own names
  // follow.
  if (VRefPtr<VJSONObject> custom = RetainUserAttributes())
    for (VJSONPropertyConstOrderedIterator it(custom.Get()); it.IsValid(); ++it) outNames.push_back(it.GetName());
  AppendDocumentNames(outNames);
  return kJSONStatusDone;
}

// Builds a plain object from the wrapper's properties, the custom ones and the attributes, then
// writes it as text. The object is rebuilt on every call, but the text is written anew only when
// the object or the writer's options differ from those of the last text.
EJSONStatus VTeskObject::IJSON_Stringify(const VJSONObject* wrapper, VJSONWriter& writer, VString& outText, VError*) {
  StLocker lock(fLock);
  CheckTask();
  // Must come before the attributes are gathered, as the modification date can be among them.
  SyncDateModified();
  auto object = MakeRef<VJSONObject>();
  VJSONCloner cloner(true);
  // Copied first, so a custom property of the same name replaces the wrapper's.
  if (wrapper) wrapper->CloneProperties(cloner, object.Get());
  // Custom properties that hold scripting objects are left out of the text.
  if (VRefPtr<VJSONObject> custom = RetainUserAttributes()) {
    for (VJSONPropertyConstOrderedIterator it(custom.Get()); it.IsValid(); ++it)
      if (!ContainsScriptingObject(it.GetValue())) object->SetProperty(it.GetName(), it.GetValue());
  }
  AppendAttributeValues(*this, kKindDocument, nullptr, CollectDocumentAttributes(), *object);
  // Whatever changed the document, through any road, changes what the text is made from.
  const bool cached = fStringifyObject && !fStringifyText.IsEmpty() && fStringifyOptions == writer.GetOptions() &&
                      VJSONValue(fStringifyObject) == VJSONValue(object);
  // The old text and object are dropped before writing, so a failed write leaves nothing that a
  // later call could take for a match.
  if (!cached) {
    fStringifyText.Clear();
    fStringifyObject = nullptr;
    if (writer.StringifyObject(object.Get(), fStringifyText) != VE_OK) {
      fStringifyText.Clear();
      return kJSONStatusFailed;
    }
    // Recorded only after success, so that object, options and text always belong together.
    fStringifyObject = object;
    fStringifyOptions = writer.GetOptions();
  }
  // Appended, so text the caller already has in the output stays in front.
  outText.AppendString(fStringifyText);
  return kJSONStatusDone;
}

// The order of the ids is built up step by step here, so moving a step moves its attributes in the
// list.
std::vector<uLONG> VTeskObject::CollectDocumentAttributes() {
  // Document information and settings: the title and version always, the others when set;
  // the version stands between the information and the settings.
  constexpr uLONG kInformationWhenSet[] = {kAttrSubject, kAttrAuthor,       kAttrCompany,
                                           kAttrNotes,   kAttrDateCreation, kAttrDateModified};
  constexpr uLONG kSettingsWhenSet[] = {kAttrDpi, kAttrUserUnit, kAttrFontDefault, kAttrHeaderAndFooterAutoFit};
  constexpr uLONG kPageAlways[] = {kAttrPageWidth,     kAttrPageHeight,      kAttrPageMarginLeft,
                                   kAttrPageMarginTop, kAttrPageMarginRight, kAttrPageMarginBottom};
  constexpr uLONG kPageWhenSet[] = {kAttrPageOrientation, kAttrPageFirstRight,  kAttrColumnCount,    kAttrColumnSpacing,
                                    kAttrColumnRuleStyle, kAttrColumnRuleWidth, kAttrColumnRuleColor};
  std::vector<uLONG> ids = {kAttrTitle};
  VDocText* document = GetDocText();
  IDocText* text = GetDocumentInterfaceForRead();
  // Without a document or its interface the list is the title alone.
  if (!document || !text) return ids;
  // Takes the arrays by reference, which keeps their lengths, so one lambda serves both the six
  // information and the four settings candidates.
  auto addWhenSet = [&](const auto& candidates) {
    for (uLONG id : candidates)
      if (document->IsOverriden(static_cast<eDocProperty>(GetAttributeInfo(id).property), false)) ids.push_back(id);
  };
  addWhenSet(kInformationWhenSet);
  ids.push_back(kAttrVersion);
  addWhenSet(kSettingsWhenSet);
  // The body's box attributes are read from the document style at position 0.
  if (VRefPtr<VDocClassStyle> body = text->CreateClassStyleFromCharPos(0, kDOC_NODE_TYPE_DOCUMENT))
    CollectBodyBoxAttributes(*body, ids);
  // Page size and margins are listed whether or not they are set.
  ids.insert(ids.end(), std::begin(kPageAlways), std::end(kPageAlways));
  VRefPtr<VDocClassStyle> section =
      const_cast<const VDocClassStyleManager*>(document->GetClassStyleManager())
          ->RetainClassStyle(kDOC_NODE_TYPE_DIV, VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, 0));
  // Without a page section style for all pages none of these is listed.
  for (uLONG id : kPageWhenSet)
    if (section && section->IsOverriden(static_cast<eDocProperty>(GetAttributeInfo(id).property), false))
      ids.push_back(id);
  // Listed unconditionally, even when no column count is set.
  ids.push_back(kAttrColumnWidth);
  return ids;
}

}  // namespace nubo
