// VTeskElement: a node of the document, found by its id: a paragraph, a picture (inline or
// floating), a table, row or cell, a block of a table's rows, columns or cells, a header,
// footer or text box, or the whole body.
#pragma once

#include "objects/VTeskTarget.h"

namespace nubo {

class VDocNode;

class VTeskElement final : public VTeskTarget {
 public:
  // The node with the id in the document; an empty id, or the body's, names the body. An id
  // that names nothing makes an element of kind kKindNone.
  VTeskElement(VTeskObject* owner, const VString& id);
  // The element of a node of the document, found without a search.
  VTeskElement(VTeskObject* owner, VDocNode* node);
  ~VTeskElement() override;

  // Binds the element to the document's current content and computes its bounds, parent
  // and top container again. The node stays bound while the document holds it; after the
  // content was replaced, a node of the same id and kind is taken in its place.
  void RefreshElementRange(bool checkTask);
  // Narrow a table element to whole rows, whole columns or a block of cells. A count of 0
  // or less reaches the last row or column.
  void SelectTableRows(sLONG firstRow, sLONG rowCount);
  void SelectTableColumns(sLONG firstColumn, sLONG columnCount);
  void SelectTableCell(sLONG firstColumn, sLONG firstRow, sLONG columnCount, sLONG rowCount);
  // A picture anchored to the page or section rather than flowing with the text.
  bool IsAnchoredPicture() const;

  VDocNode* GetNode() const { return fNode.Get(); }
  VDocNode* GetParentNode() const { return fParent.Get(); }
  // The outermost ancestor: the body, or the header, footer or text box holding the node;
  // null for a node that has none (a floating node, a header itself).
  VDocNode* GetTopContainer() const { return fTopContainer.Get(); }
  // The document interface of the text space holding the node.
  IDocText* GetContainerInterface();
  // The header, footer or text box that holds the element (or is it); null for the body.
  VDocNode* GetContainerNode() const;

  sLONG GetStart() override { return fStart; }
  sLONG GetEnd() override { return fEnd; }
  VTeskTarget* Clone() override;
  ClassNames GetClassNames() override { return {"QVElement", "Tesk element"}; }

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
  bool IsInBody() override;
  void GetContainerID(VString& outID) override;
  void SetBounds(sLONG start, sLONG end) override {}
  void GetBounds(sLONG& outStart, sLONG& outEnd) override;
  void GetRows(sLONG& outFirstRow, sLONG& outRowCount) override;
  void GetColumns(sLONG& outFirstColumn, sLONG& outColumnCount) override;
  eObjectKind GetKind() override;
  bool IsElement() override { return true; }
  bool IsAnchoredImage() override;
  void GetID(VString& outID) override;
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
  bool IsUsable() override { return fNode != nullptr; }

 private:
  void Bind(VDocNode* node);
  void ComputeTableBounds(sLONG& ioStart, sLONG& ioEnd);
  // The range over the text of a header, footer or text box element, for navigation.
  VRefPtr<ITeskIntf> RetainContainerRange();
  bool GetHeaderFooterID(eHeaderFooter which, VString& outID, sLONG section, sLONG pageKind);

  sLONG fStart = 0;
  sLONG fEnd = 0;
  sLONG fFirstColumn = 0;
  sLONG fFirstRow = 0;
  sLONG fColumnCount = -1;
  sLONG fRowCount = -1;
  eObjectKind fKind = kKindNone;
  VRefPtr<VDocNode> fNode;  // null when the element names nothing
  VRefPtr<VDocNode> fParent;
  VRefPtr<VDocNode> fTopContainer;
};

// The interface through which an element or range of a document attached to a view reaches
// the area that holds it (null: the body): a write makes the view edit that area for the rest
// of the access; a read of an area the view does not edit goes to that area's text.
IDocText* AttachedContainerInterface(VTeskObject& owner, VDocNode* container, bool readOnly);

}  // namespace nubo
