// What ranges, elements and style sheets share.
#include "objects/VTeskTarget.h"

#include "attributes/AttributeValues.h"
#include "objects/TeskErrors.h"
#include "toolbox/core/json/VJSONCloner.h"

namespace nubo {

// The property object is created here, so the methods below use it without a null check.
VTeskTarget::VTeskTarget(VTeskObject* owner) : fOwner(owner), fCustomProperties(MakeRef<VJSONObject>()) {}

VTeskTarget::~VTeskTarget() = default;

namespace {

// The legacy imports report through the log and return false, whereas the other refusals go
// through RaiseFailure.
bool RefuseLegacy() {
  PushLogError(kErrorImportLegacy, VString());
  return false;
}

}  // namespace

// From here to the last LoadPackage, each body refuses the operation with the import or export
// error and reads none of its arguments. LoadPackage leaves its VError pointer untouched, so the
// returned false is what tells the caller of the failure.
bool VTeskTarget::ImportHTML(const VString&) { return RaiseFailure(kErrorImport); }
bool VTeskTarget::ExportHTML(VStream*, uLONG, sLONG, VDBLanguageContext*, sLONG) { return RaiseFailure(kErrorExport); }
bool VTeskTarget::ExportHTML(VString&, uLONG, sLONG, VDBLanguageContext*, sLONG) { return RaiseFailure(kErrorExport); }
bool VTeskTarget::SavePackage(VFile*, sLONG, sLONG) { return RaiseFailure(kErrorExport); }
bool VTeskTarget::SavePackage(VMemoryBuffer*, sLONG, sLONG) { return RaiseFailure(kErrorExport); }
bool VTeskTarget::SavePackage(VStream*, sLONG, sLONG) { return RaiseFailure(kErrorExport); }
bool VTeskTarget::ExportDocx(VFile*, sLONG, sLONG, VDBLanguageContext*) { return RaiseFailure(kErrorExport); }
bool VTeskTarget::ExportDocx(VMemoryBuffer*, sLONG, sLONG, VDBLanguageContext*) { return RaiseFailure(kErrorExport); }
bool VTeskTarget::ExportDocx(VStream*, sLONG, sLONG, VDBLanguageContext*) { return RaiseFailure(kErrorExport); }
bool VTeskTarget::LoadPackage(VStream*, VError*) { return RaiseFailure(kErrorImport); }
bool VTeskTarget::LoadPackage(VFile*, VError*) { return RaiseFailure(kErrorImport); }
bool VTeskTarget::LoadPackage(const void*, VSize, VError*) { return RaiseFailure(kErrorImport); }
bool VTeskTarget::ImportLegacy(VStream*, VDBLanguageContext*, bool) { return RefuseLegacy(); }
bool VTeskTarget::ImportLegacy(const void*, VSize, VDBLanguageContext*, bool) { return RefuseLegacy(); }

void VTeskTarget::PushValueError(VError error, const VJSONValue& value) { PushJSONValueError(error, value); }

EJSONStatus VTeskTarget::GetCustomProperty(const VString& name, VJSONValue& outValue) const {
  StLocker lock(fOwner->GetLock());
  // The status is done whether or not the property exists; what a missing name yields is up to
  // GetProperty.
  outValue = fCustomProperties->GetProperty(name);
  return kJSONStatusDone;
}

EJSONStatus VTeskTarget::SetCustomProperty(const VString& name, const VJSONValue& value) {
  StLocker lock(fOwner->GetLock());
  fCustomProperties->SetProperty(name, value);
  return kJSONStatusDone;
}

EJSONStatus VTeskTarget::RemoveCustomProperty(const VString& name) {
  StLocker lock(fOwner->GetLock());
  fCustomProperties->RemoveProperty(name);
  return kJSONStatusDone;
}

void VTeskTarget::ClearCustomProperties() {
  StLocker lock(fOwner->GetLock());
  fCustomProperties->Clear();
}

// One lock is enough because the Clone methods build the copy on the same owner. The properties
// are cloned into the object that the copy's constructor made, so the two targets do not share one
// property object.
void VTeskTarget::CopyCustomPropertiesTo(VTeskTarget& copy) const {
  StLocker lock(fOwner->GetLock());
  VJSONCloner cloner(true);
  fCustomProperties->CloneProperties(cloner, copy.fCustomProperties.Get());
}

EJSONStatus VTeskTarget::IJSON_GetDescription(const VJSONObject*, VString& outText) {
  // GetClassNames is answered by the concrete class: for an element this gives "Tesk element", and
  // IJSON_GetClassName gives "QVElement".
  outText = VString(GetClassNames().description);
  return kJSONStatusDone;
}

EJSONStatus VTeskTarget::IJSON_TypeOf(const VJSONObject*, const VString& className, bool& outIs) {
  // The flag is only ever raised, never lowered, so the caller must set it to false beforehand.
  if (className == VString(GetClassNames().name)) outIs = true;
  return kJSONStatusDone;
}

EJSONStatus VTeskTarget::IJSON_GetClassName(const VJSONObject*, VString& outName) {
  outName = VString(GetClassNames().name);
  return kJSONStatusDone;
}

EJSONStatus VTeskTarget::IJSON_Clone(const VJSONObject* wrapper, VJSONCloner& cloner, VJSONValue& outValue,
                                     VError* outError) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  // Clone returns a new object whose first reference belongs to the caller; Adopt takes that
  // reference over without adding one. It is released on return, and the host object made over the
  // copy holds its own.
  VRefPtr<VTeskTarget> copy = VRefPtr<VTeskTarget>::Adopt(Clone());
  return AnswerClonedScriptingObject(copy.Get(), wrapper, cloner, outValue, outError);
}

// Begins by closing one level of the batch that all scripting objects of the document share. With
// two levels open, the first end returns done and writes nothing; the second takes the queued
// entries out and writes them here.
EJSONStatus VTeskTarget::EndBatchOnTarget() {
  std::vector<uLONG> ids;
  std::vector<VJSONValue> values;
  if (!fOwner->EndBatch(ids, values)) return kJSONStatusDone;
  // The batch is written to the object it was ended on, whichever objects queued it; a
  // target that is gone drops it.
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  // The refresh must come before the IsUsable test, which would otherwise judge the target by what
  // an earlier refresh found. The entries have already left the queue, so a failure from here on
  // loses them.
  RefreshTarget();
  if (!IsUsable()) return kJSONStatusFailed;
  return SetAttributeValues(fOwner.Get(), GetWriteKind(), ids, values, nullptr, this, false) ? kJSONStatusDone
                                                                                             : kJSONStatusFailed;
}

}  // namespace nubo
