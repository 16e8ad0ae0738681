// VTeskStyleSheet: a named style sheet of the document (paragraph, character, picture, table,
// row, cell or container style), or a page section named by its section class.
#pragma once

#include "objects/VTeskTarget.h"

namespace nubo {

class VDocClassStyle;

class VTeskStyleSheet final : public VTeskTarget {
 public:
  // kKindNone finds the kind from the document's style sheets of that name; kKindContainer
  // with a page-section class name makes a section.
  VTeskStyleSheet(VTeskObject* owner, const VString& name, eObjectKind kind);
  ~VTeskStyleSheet() override;

  // Finds the class style again and, for a section, its bounds. "Normal" of kind paragraph
  // always resolves; once unresolved, a style sheet stays so.
  void ResolveStyleSheetStyle(bool checkTask);
  // The class style of the section's own page settings; null unless a resolved section.
  VRefPtr<VDocClassStyle> RetainSectionClassStyle();
  // True when the class style sets the property (the default style sets every one).
  bool IsPropertyOverridden(eDocProperty property) const;
  VDocClassStyle* GetClassStyle() const { return fClassStyle.Get(); }
  bool IsSubSection() const { return fIsSubSection; }
  bool IsSectionSheet() const { return fIsSection; }
  ePageSection GetPageKind() const { return fPageKind; }
  // After the document renamed the style sheet: the object names it by its new class name.
  void TakeRenamedClass(const VString& className) { fName = className; }

  sLONG GetStart() override { return fSectionStart; }
  sLONG GetEnd() override { return fSectionEnd; }
  VTeskTarget* Clone() override;
  // A section is only a section, never a style sheet as well.
  ClassNames GetClassNames() override {
    return fIsSection ? ClassNames{"QVSection", "Tesk section"} : ClassNames{"QVStyleSheet", "Tesk style sheet"};
  }

  // IJSONObject
  EJSONStatus IJSON_GetProperty(const VJSONObject* wrapper, const VString& name, VJSONValue& outValue) override;
  EJSONStatus IJSON_EndChangeProperties() override;
  EJSONStatus IJSON_SetProperty(VJSONObject* wrapper, const VString& name, const VJSONValue& value) override;
  EJSONStatus IJSON_RemoveProperty(VJSONObject* wrapper, const VString& name) override;
  bool IJSON_Clear(VJSONObject* wrapper) override;
  bool IJSON_IsEmpty(const VJSONObject* wrapper) const override;
  EJSONStatus IJSON_Stringify(const VJSONObject* wrapper, VJSONWriter& writer, VString& outText,
                              VError* outError) override;
  EJSONStatus IJSON_GetPropertyNames(std::vector<VString>& outNames) override;
  EJSONStatus IJSON_GetPropertyStamp(const VString& name, uLONG* outStamp) override;

  // ITeskIntf
  void SetBounds(sLONG start, sLONG end) override {}
  void GetBounds(sLONG& outStart, sLONG& outEnd) override;
  eObjectKind GetKind() override;
  bool IsStyleSheet() override { return true; }
  bool IsSection() override { return fIsSection; }
  void GetName(VString& outName) override { outName = fName; }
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

 protected:
  bool IsUsable() override { return fClassStyle != nullptr; }

 private:
  bool IsResolvedSection() const { return fIsSection && fClassStyle; }
  // The JSON text of a section: its index, bounds and page; of any other style sheet: its
  // name and what it sets.
  void AddSectionProperties(VJSONObject& object);
  void AddStyleProperties(VJSONObject& object);
  VRefPtr<ITeskIntf> RetainSectionRange();
  bool GetHeaderFooterID(eHeaderFooter which, VString& outID, sLONG section, sLONG pageKind);

  VString fName;
  eObjectKind fKind;
  sLONG fSectionStart = 0;
  sLONG fSectionEnd = 0;
  VRefPtr<VDocClassStyle> fClassStyle;  // null while unresolved
  bool fIsSection = false;
  bool fIsSubSection = false;
  ePageSection fPageKind = kPAGE_SECTION_ALL;
};

}  // namespace nubo
