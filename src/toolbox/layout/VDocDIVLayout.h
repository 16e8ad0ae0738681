// A header, a footer or a floating text box of a document layout, as an area that a view edits
// apart from the body. The document layout hands out one per container, so that two asks for
// the same area give the same object. An area keeps the selection it had when it was last
// left, so that coming back to it puts the caret where it was.
#pragma once

#include <algorithm>

#include "toolbox/core/VObject.h"
#include "toolbox/document/VDocNode.h"
#include "toolbox/layout/IDocText.h"
#include "toolbox/layout/VDocParagraphLayout.h"

namespace nubo {

class VDocTextLayout;

class VDocDIVLayout : public IRefCountable {
 public:
  // Made by VDocTextLayout::RetainDIVLayout.
  VDocDIVLayout(VDocTextLayout& layout, VDocNode& container) : fLayout(&layout), fNode(&container) {}

  VDocNode* GetNode() const { return fNode.Get(); }
  const VString& GetClass() const { return fNode->GetClass(); }
  const VString& GetID() const { return fNode->GetID(); }
  bool IsHeader() const { return VDocNode::IsClassPageHeader(GetClass()); }
  bool IsFooter() const { return VDocNode::IsClassPageFooter(GetClass()); }
  VDocTextLayout* GetDocTextLayout() const { return fLayout; }
  // The document interface of the area's text; null once the area left the document.
  IDocText* GetDocumentInterface() const;
  bool HasPagingExpressions(sLONG start, sLONG end) const { return nubo::HasPagingExpressions(*fNode, start, end); }

  // The selection kept while the area is not edited, clamped to its text; whether it shows.
  void GetSelection(sLONG& outStart, sLONG& outEnd) const {
    const sLONG length = fNode->GetTextLength();
    outStart = std::clamp<sLONG>(fSelStart, 0, length);
    outEnd = std::clamp<sLONG>(fSelEnd, outStart, length);
  }
  void ChangeSelection(sLONG start, sLONG end, bool active) {
    fSelStart = std::min(start, end);
    fSelEnd = std::max(start, end);
    fSelectionActive = active;
  }
  bool IsSelectionActive() const { return fSelectionActive; }

 private:
  VDocTextLayout* fLayout;  // owns this object's slot; outlives the views that edit the area
  VRefPtr<VDocNode> fNode;
  sLONG fSelStart = 0;
  sLONG fSelEnd = 0;
  bool fSelectionActive = false;
};

}  // namespace nubo
