// What ranges, elements and style sheets share: the document object they point into, their
// custom properties, and the operations that only a document does or that they hand on to it.
//
// None of them copies document content; each re-reads what it stands for from the document
// before every use, because the document may have changed since the object was made.
#pragma once

#include "objects/VTeskObject.h"

namespace nubo {

// The number host code reads as a target's "type": what the target is.
enum eTypeValue : sLONG {
  kTypeText = 0,
  kTypeParagraph = 1,
  kTypeImage = 2,
  kTypeContainer = 3,
  kTypeTable = 4,
  kTypeRows = 5,
  kTypeCells = 6,
  kTypeColumns = 7,
  kTypeBody = 8,
};

// The type of a kind: 0, the document, is the body for elements and style sheets and text for
// ranges; kinds without a value of their own are text.
eTypeValue TypeValueOfKind(sLONG kind, bool isRange);

class VTeskTarget : public ITeskIntf {
 public:
  explicit VTeskTarget(VTeskObject* owner);
  ~VTeskTarget() override;

  // The bounds as last computed, without refreshing; then a copy standing for the same target.
  virtual sLONG GetStart() = 0;
  virtual sLONG GetEnd() = 0;
  // A new object for the same target with a copy of the custom properties; null when the
  // target is gone.
  virtual VTeskTarget* Clone() = 0;
  // What host code sees the object as.
  struct ClassNames {
    const char* name;
    const char* description;
  };
  virtual ClassNames GetClassNames() = 0;

  VTeskObject* GetDocument() const { return fOwner.Get(); }
  VJSONObject* GetCustomProperties() const { return fCustomProperties.Get(); }

  // Handed on to the document.
  void TouchStamp() override { fOwner->TouchStamp(); }
  ITeskIntf* GetOwner() override { return fOwner.Get(); }
  EJSONStatus IJSON_BeginChangeProperties() override { return fOwner->IJSON_BeginChangeProperties(); }
  EJSONStatus IJSON_TouchPropertyStamp(const VString& name) override { return kJSONStatusDeclined; }
  EJSONStatus IJSON_GetDescription(const VJSONObject* wrapper, VString& outText) override;
  EJSONStatus IJSON_TypeOf(const VJSONObject* wrapper, const VString& className, bool& outIs) override;
  EJSONStatus IJSON_GetClassName(const VJSONObject* wrapper, VString& outName) override;
  // The copy wrapped in a new host object with a copy of the wrapper's own properties.
  EJSONStatus IJSON_Clone(const VJSONObject* wrapper, VJSONCloner& cloner, VJSONValue& outValue,
                          VError* outError) override;
  uLONG GetAttributeNumberFromName(const VString& name) override { return fOwner->GetAttributeNumberFromName(name); }
  const VString& GetAttributeNameFromNumber(uLONG id) override { return fOwner->GetAttributeNameFromNumber(id); }
  bool IsLengthAttribute(uLONG id) override { return fOwner->IsLengthAttribute(id); }
  eValueFormat GetAttributeDefaultFormat(uLONG id) override { return fOwner->GetAttributeDefaultFormat(id); }
  bool IsAttributeApplicable(eObjectKind kind, uLONG id) override { return fOwner->IsAttributeApplicable(kind, id); }
  void PushAttributeIDError(VError error, uLONG id) override { fOwner->PushAttributeIDError(error, id); }
  bool IsAttachedToView() override { return fOwner->IsAttachedToView(); }
  VTeskView* GetView() override { return fOwner->GetView(); }
  bool AttachToView(void* unused, VStyledTextEditView* view) override { return false; }
  bool ShowInView(void* unused, VStyledTextEditView* view) override { return false; }
  void DetachFromView() override {}
  ITeskIntf* CreateElement(const VString& id, eObjectKind kind, sLONG column, sLONG row, sLONG columnCount,
                           sLONG rowCount) override {
    return fOwner->CreateElement(id, kind, column, row, columnCount, rowCount);
  }
  ITeskIntf* CreateStyleSheet(const VString& name, eObjectKind kind) override {
    return fOwner->CreateStyleSheet(name, kind);
  }
  void EndDocumentAccess() override { fOwner->EndDocumentAccess(); }
  void PushValueError(VError error, const VJSONValue& value) override;

  // Only a document is read from, written to, saved or loaded: these push the error of
  // their family and answer false.
  bool ImportHTML(const VString& html) override;
  bool ExportHTML(VStream* output, uLONG version, sLONG flags, VDBLanguageContext* context, sLONG option) override;
  bool ExportHTML(VString& outHTML, uLONG version, sLONG flags, VDBLanguageContext* context, sLONG option) override;
  bool SavePackage(VFile* file, sLONG level, sLONG flags) override;
  bool SavePackage(VMemoryBuffer* memory, sLONG level, sLONG flags) override;
  bool SavePackage(VStream* stream, sLONG level, sLONG flags) override;
  bool ExportDocx(VFile* file, sLONG level, sLONG flags, VDBLanguageContext* context) override;
  bool ExportDocx(VMemoryBuffer* memory, sLONG level, sLONG flags, VDBLanguageContext* context) override;
  bool ExportDocx(VStream* stream, sLONG level, sLONG flags, VDBLanguageContext* context) override;
  bool LoadPackage(VStream* stream, VError* outError) override;
  bool LoadPackage(VFile* file, VError* outError) override;
  bool LoadPackage(const void* data, VSize size, VError* outError) override;
  bool ImportLegacy(VStream* stream, VDBLanguageContext* context, bool option) override;
  bool ImportLegacy(const void* data, VSize size, VDBLanguageContext* context, bool option) override;

 protected:
  // Custom properties as every target keeps them: in its private object.
  // Under the document's lock, like every store of the document's objects.
  EJSONStatus GetCustomProperty(const VString& name, VJSONValue& outValue) const;
  EJSONStatus SetCustomProperty(const VString& name, const VJSONValue& value);
  EJSONStatus RemoveCustomProperty(const VString& name);
  void ClearCustomProperties();
  void CopyCustomPropertiesTo(VTeskTarget& copy) const;
  // The end of a property batch that was opened on any object of the document: the queued
  // entries are written to this object's target.
  EJSONStatus EndBatchOnTarget();
  // Binds the object to the document's current content again (the task check has run).
  virtual void RefreshTarget() {}
  virtual bool IsUsable() { return true; }
  virtual eObjectKind GetWriteKind() { return GetKind(); }

  VRefPtr<VTeskObject> fOwner;
  VRefPtr<VJSONObject> fCustomProperties;
};

}  // namespace nubo
