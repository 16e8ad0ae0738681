// VTeskRange: a range of text in the body or in a header, footer or text box. Its bounds are
// uniform positions in that text space; its kind (given by its maker and never changed) tells
// the attribute engine at which level it works.
#pragma once

#include "objects/VTeskElement.h"

namespace nubo {

class VTeskRange final : public VTeskTarget {
 public:
  // Bounds are clamped to the container's text, end -1 meaning its end; with `adjust` they
  // move off positions that cannot bound a range (the middle of a surrogate pair or grapheme).
  VTeskRange(VTeskObject* owner, sLONG start, sLONG end, eObjectKind kind, VTeskElement* container, bool adjust);
  ~VTeskRange() override;

  // Binds the container element again; the bounds stay.
  void RefreshRange(bool checkTask);
  // The length of the text the range lies in.
  sLONG GetRangeTextLength();
  void NormalizeRangeBounds(sLONG& ioStart, sLONG& ioEnd);
  VTeskElement* GetContainer() const { return fContainer.Get(); }

  sLONG GetStart() override { return fStart; }
  sLONG GetEnd() override { return fEnd; }
  VTeskTarget* Clone() override;
  ClassNames GetClassNames() override { return {"QVRange", "Tesk range"}; }

  // IJSONObject
  EJSONStatus IJSON_GetProperty(const VJSONObject* wrapper, const VString& name, VJSONValue& outValue) override;
  EJSONStatus IJSON_EndChangeProperties() override;
  EJSONStatus IJSON_SetProperty(VJSONObject* wrapper, const VString& name, const VJSONValue& value) override;
  EJSONStatus IJSON_RemoveProperty(VJSONObject* wrapper, const VString& name) override;
  bool IJSON_Clear(VJSONObject* wrapper) override;
  bool IJSON_IsEmpty(const VJSONObject* wrapper) const override { return false; }
  EJSONStatus IJSON_Stringify(const VJSONObject* wrapper, VJSONWriter& writer, VString& outText,
                              VError* outError) override;
  EJSONStatus IJSON_GetPropertyNames(std::vector<VString>& outNames) override;
  EJSONStatus IJSON_GetPropertyStamp(const VString& name, uLONG* outStamp) override;

  // ITeskIntf
  bool IsRange() override { return true; }
  bool IsInBody() override { return !fContainer; }
  void GetContainerID(VString& outID) override;
  void SetBounds(sLONG start, sLONG end) override;
  void GetBounds(sLONG& outStart, sLONG& outEnd) override;
  eObjectKind GetKind() override { return fKind; }
  bool SetAttributes(const std::vector<uLONG>& ids, const std::vector<VJSONValue>& values,
                     bool applyToSelection) override;
  bool GetAttributes(const std::vector<uLONG>& ids, const std::vector<eValueFormat>& formats,
                     std::vector<VJSONValue>& outValues) override;
  bool IsAttributeAvailable(uLONG id) override;
  bool ResetAttributes(const std::vector<uLONG>& ids) override;
  ITeskIntf* CreateRange(sLONG start, sLONG end, eObjectKind kind, bool inFocusedContainer) override;
  VDocTextLayout* CopyAsLayout() override;
  ITeskIntf* GetNthElement(eObjectKind kind, sLONG index) override;
  uLONG CountElements(eObjectKind kind) override;
  bool GetHeaderID(VString& outID, sLONG section, sLONG pageKind) override;
  bool GetFooterID(VString& outID, sLONG section, sLONG pageKind) override;
  IDocText* BeginDocumentAccess(bool readOnly, bool keepEditedArea) override;

 private:
  void ClampBounds(sLONG start, sLONG end);
  bool GetHeaderFooterID(eHeaderFooter which, VString& outID, sLONG section, sLONG pageKind);

  VRefPtr<VTeskElement> fContainer;  // null for the body
  sLONG fStart = 0;
  sLONG fEnd = 0;
  eObjectKind fKind;
};

}  // namespace nubo
