// Elements: binding to the document's nodes, bounds, and table selections.
#include "objects/VTeskElement.h"

#include "objects/DocumentNodes.h"
#include "objects/VTeskObject.h"
#include "toolbox/layout/IDocText.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {

namespace {

bool IsPicture(const VDocNode& node) { return node.GetType() == kDOC_NODE_TYPE_IMAGE; }

}  // namespace

VTeskElement::VTeskElement(VTeskObject* owner, const VString& id) : VTeskTarget(owner) {
  StLocker lock(owner->GetLock());
  owner->CheckTask();
  VDocText* document = owner->GetDocText();
  if (document) {
    if (id.IsEmpty() || id == document->GetID()) {
      Bind(document);
    } else if (VRefPtr<VDocNode> node = owner->RetainNodeByID(id)) {
      Bind(node.Get());
    }
  }
  RefreshElementRange(false);
}

VTeskElement::VTeskElement(VTeskObject* owner, VDocNode* node) : VTeskTarget(owner) {
  StLocker lock(owner->GetLock());
  owner->CheckTask();
  Bind(node);
  RefreshElementRange(false);
}

VTeskElement::~VTeskElement() = default;

void VTeskElement::Bind(VDocNode* node) {
  fNode = VRefPtr<VDocNode>(node);
  fKind = node ? static_cast<eObjectKind>(node->GetType()) : kKindNone;
}

VTeskTarget* VTeskElement::Clone() {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  RefreshElementRange(false);
  if (!fNode) return nullptr;
  // A narrowed table is copied as the whole table.
  auto* copy = new VTeskElement(fOwner.Get(), fNode.Get());
  CopyCustomPropertiesTo(*copy);
  return copy;
}

void VTeskElement::RefreshElementRange(bool checkTask) {
  StLocker lock(fOwner->GetLock());
  if (checkTask) fOwner->CheckTask();
  fStart = fEnd = 0;
  fParent.Clear();
  fTopContainer.Clear();
  VDocText* document = fOwner->GetDocText();
  if (fNode && !document) fNode.Clear();
  if (fNode && fKind == kKindDocument) {
    // The body: whatever document the object holds now.
    fNode = VRefPtr<VDocNode>(document);
    fEnd = document->GetTextLength();
    return;
  }
  VDocNode* pictureParagraph = fNode ? FindPictureParagraph(*document, *fNode) : nullptr;
  if (fNode && !pictureParagraph && !IsNodeOfDocument(*document, *fNode)) {
    // The content was replaced: a node of the same id and kind stands in for the old one.
    VRefPtr<VDocNode> found = fOwner->RetainNodeByID(fNode->GetID());
    fNode = found && found->GetType() == fNode->GetType() ? found : nullptr;
    pictureParagraph = fNode ? FindPictureParagraph(*document, *fNode) : nullptr;
  }
  if (!fNode) {
    fKind = kKindNone;
    return;
  }
  if (fNode->GetType() == kDOC_NODE_TYPE_TABLE && fKind == kKindTable) {
    fRowCount = fNode->GetChildCount();
    fColumnCount = 0;
    for (sLONG r = 0; r < fRowCount; ++r) fColumnCount = std::max(fColumnCount, fNode->GetChild(r)->GetChildCount());
  } else if (fNode->GetType() == kDOC_NODE_TYPE_TABLEROW) {
    fColumnCount = fNode->GetChildCount();
  }

  // A picture in the text has the paragraph that holds it for its parent.
  VDocNode* parent = pictureParagraph ? pictureParagraph : fNode->GetParent();
  sLONG pictureOffset = pictureParagraph ? FindInlinePicture(*pictureParagraph, *fNode) : -1;
  fParent = VRefPtr<VDocNode>(parent);
  if (parent) fTopContainer = VRefPtr<VDocNode>(GetRootNode(*parent));

  sLONG start = 0, end = 0;
  if (pictureOffset >= 0) {
    start = parent->GetTextStart() + pictureOffset;
    end = start + 1;
  } else if (!parent && IsPicture(*fNode)) {
    start = end = 0;  // a floating picture has no place in the text
  } else {
    start = fNode->GetTextStart();
    end = start + fNode->GetTextLength();
    ComputeTableBounds(start, end);
  }
  if (!fNode) {
    fParent.Clear();
    fTopContainer.Clear();
    fKind = kKindNone;
    return;
  }
  if (IDocText* text = GetContainerInterface()) text->RangeToUniform(start, end);
  fStart = start;
  fEnd = end;
}

void VTeskElement::ComputeTableBounds(sLONG& ioStart, sLONG& ioEnd) {
  if (fNode->GetType() != kDOC_NODE_TYPE_TABLE) return;
  if (fKind != kKindTable && (fFirstRow < 0 || fFirstColumn < 0)) {
    // No row or column comes before the first: the block names nothing of the table.
    fNode.Clear();
    return;
  }
  VDocNode& table = *fNode;
  sLONG rowCount = table.GetChildCount();
  auto rowStart = [](const VDocNode& row) { return row.GetTextStart(); };
  auto rowEnd = [](const VDocNode& row) { return row.GetTextStart() + row.GetTextLength(); };
  auto lastIndex = [](sLONG first, sLONG count, sLONG total) {
    return count > 0 ? std::min(total - 1, first + count - 1) : total - 1;
  };
  if (fKind == kKindTableRows) {
    VDocNode* first = table.GetChild(fFirstRow);
    if (!first) {
      fNode.Clear();
      return;
    }
    ioStart = rowStart(*first);
    ioEnd = rowEnd(*first);
    if (fRowCount != 1) {
      sLONG last = lastIndex(fFirstRow, fRowCount, rowCount);
      if (VDocNode* row = table.GetChild(std::max(last, fFirstRow))) ioEnd = rowEnd(*row);
    }
  } else if (fKind == kKindTableCells || fKind == kKindTableColumns) {
    sLONG r = fFirstRow;
    VDocNode* cell = table.GetChild(r) ? table.GetChild(r)->GetChild(fFirstColumn) : nullptr;
    // A column starts at the first row that has a cell in it.
    while (!cell && fKind == kKindTableColumns && ++r < rowCount) cell = table.GetChild(r)->GetChild(fFirstColumn);
    if (!cell) {
      fNode.Clear();
      return;
    }
    ioStart = cell->GetTextStart();
    ioEnd = ioStart + cell->GetTextLength();
    if (fRowCount == 1 && fColumnCount == 1) return;
    for (sLONG row = lastIndex(r, fRowCount, rowCount); row >= fFirstRow && row >= r; --row) {
      VDocNode* rowNode = table.GetChild(row);
      if (!rowNode) continue;
      sLONG cells = rowNode->GetChildCount();
      if (cells == 0) {
        ioEnd = rowEnd(*rowNode);
        return;
      }
      if (cells - 1 < fFirstColumn) continue;
      sLONG lastColumn = lastIndex(fFirstColumn, fColumnCount, cells);
      if (VDocNode* lastCell = rowNode->GetChild(lastColumn))
        ioEnd = lastCell->GetTextStart() + lastCell->GetTextLength();
      return;
    }
  }
}

VDocNode* VTeskElement::GetContainerNode() const {
  if (fTopContainer && fTopContainer->GetType() != kDOC_NODE_TYPE_DOCUMENT) return fTopContainer.Get();
  if (fNode && !fTopContainer && fNode->GetType() == kDOC_NODE_TYPE_DIV) return fNode.Get();
  return nullptr;
}

IDocText* VTeskElement::GetContainerInterface() {
  VDocTextLayout* layout = fOwner->GetDocTextLayout();
  if (!layout) return nullptr;
  if (VDocNode* container = GetContainerNode()) {
    if (IDocText* text = layout->GetDocumentInterface(container)) return text;
  }
  return fOwner->GetDocumentInterface();
}

void VTeskElement::SelectTableRows(sLONG firstRow, sLONG rowCount) {
  SelectTableCell(0, firstRow, 0, rowCount);
  if (fNode) fKind = kKindTableRows;
  RefreshElementRange(true);
}

void VTeskElement::SelectTableColumns(sLONG firstColumn, sLONG columnCount) {
  SelectTableCell(firstColumn, 0, columnCount, 0);
  if (fNode) fKind = kKindTableColumns;
  RefreshElementRange(true);
}

void VTeskElement::SelectTableCell(sLONG firstColumn, sLONG firstRow, sLONG columnCount, sLONG rowCount) {
  if (!fNode || fNode->GetType() != kDOC_NODE_TYPE_TABLE) return;
  fKind = kKindTableCells;
  fFirstColumn = firstColumn;
  fFirstRow = firstRow;
  fColumnCount = columnCount;
  fRowCount = rowCount;
  RefreshElementRange(true);
}

bool VTeskElement::IsAnchoredPicture() const {
  if (!fNode || !IsPicture(*fNode)) return false;
  return fNode->IsOverriden(kDOC_PROP_ANCHOR_LAYOUT) && fNode->GetAnchorLayout() != -1;
}

bool VTeskElement::IsAnchoredImage() {
  RefreshElementRange(true);
  return IsAnchoredPicture();
}

bool VTeskElement::IsInBody() {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  RefreshElementRange(false);
  return IsAnchoredPicture() || fKind == kKindDocument ||
         (fTopContainer && fTopContainer->GetType() == kDOC_NODE_TYPE_DOCUMENT);
}

void VTeskElement::GetContainerID(VString& outID) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  RefreshElementRange(false);
  outID.Clear();
  if (fTopContainer) {
    if (fTopContainer->GetType() != kDOC_NODE_TYPE_DOCUMENT) outID = fTopContainer->GetID();
  } else if (fNode && fNode->GetType() == kDOC_NODE_TYPE_DIV) {
    outID = fNode->GetID();
  }
}

void VTeskElement::GetBounds(sLONG& outStart, sLONG& outEnd) {
  StLocker lock(fOwner->GetLock());
  RefreshElementRange(true);
  outStart = fStart;
  outEnd = fEnd;
}

void VTeskElement::GetRows(sLONG& outFirstRow, sLONG& outRowCount) {
  StLocker lock(fOwner->GetLock());
  outFirstRow = fFirstRow;
  outRowCount = fRowCount;
}

void VTeskElement::GetColumns(sLONG& outFirstColumn, sLONG& outColumnCount) {
  StLocker lock(fOwner->GetLock());
  outFirstColumn = fFirstColumn;
  outColumnCount = fColumnCount;
}

void VTeskElement::GetID(VString& outID) {
  StLocker lock(fOwner->GetLock());
  fOwner->CheckTask();
  RefreshElementRange(false);
  outID = fNode && fKind != kKindDocument ? fNode->GetID() : VString();
}

IDocText* VTeskElement::BeginDocumentAccess(bool readOnly, bool) {
  fOwner->LockForAccess();  // released by EndDocumentAccess, also when the element is gone
  RefreshElementRange(true);
  if (!fNode) return nullptr;
  if (IsAnchoredPicture()) return fOwner->GetDocumentInterface();
  return fOwner->GetView() ? AttachedContainerInterface(*fOwner, GetContainerNode(), readOnly)
                           : GetContainerInterface();
}

IDocText* AttachedContainerInterface(VTeskObject& owner, VDocNode* container, bool readOnly) {
  if (!readOnly) {
    // A change is an edit of the view, in the area that holds the target.
    owner.SwitchViewAreaForAccess(container);
    return owner.GetDocumentInterface();
  }
  // A read of another area than the view edits goes to that area's text directly.
  IDocText* text = nullptr;
  if (owner.IsViewEditing(container)) {
    text = owner.GetDocumentInterface();
  } else if (VDocTextLayout* layout = owner.GetDocTextLayout()) {
    text = container ? layout->GetDocumentInterface(container) : layout->GetDocumentInterface();
  }
  return text ? text : owner.GetDocumentInterface();
}

eObjectKind VTeskElement::GetKind() {
  // What the last refresh found; read under the lock that every refresh holds.
  StLocker lock(fOwner->GetLock());
  return fKind;
}

}  // namespace nubo
