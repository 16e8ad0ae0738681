// Making and destroying a view, and the documents attached to it.
#include <algorithm>

#include "objects/ITeskIntf.h"
#include "view/VLayoutEditDelegate.h"
#include "view/VTeskView.h"

namespace nubo {

VTeskView::VTeskView(VFrame* parent, uLONG properties, const VRect& bounds, const VPointOf<GReal>& origin)
    : VStyledTextEditView(parent, AdjustProperties(properties), bounds, origin, true) {
  if (!GetLayoutEditDelegate()) SetLayoutEditDelegate(CreateLayoutEditDelegate());
  InitEmbeddedMode();
}

VTeskView::VTeskView(VFrame* parent, const VString& text, const VTreeTextStyle* styles, bool splitReturns,
                     const VRect& bounds, uLONG properties, AlignStyle horizontal, AlignStyle vertical,
                     float marginLeft, float marginRight, float marginTop, float marginBottom, bool deferInitialLayout)
    : VStyledTextEditView(parent, text, styles, splitReturns, bounds, AdjustProperties(properties), horizontal,
                          vertical, marginLeft, marginRight, marginTop, marginBottom, deferInitialLayout) {
  if (!GetLayoutEditDelegate()) SetLayoutEditDelegate(CreateLayoutEditDelegate());
  InitEmbeddedMode();
}

VTeskView::VTeskView(VFrame* parent, VDocText* document, const VRect& bounds, uLONG properties, bool deferInitialLayout)
    : VStyledTextEditView(parent, VString(), nullptr, true, bounds, AdjustProperties(properties), AL_DEFAULT,
                          AL_DEFAULT, 0, 0, 0, 0, deferInitialLayout) {
  if (!GetLayoutEditDelegate()) SetLayoutEditDelegate(CreateLayoutEditDelegate());
  InitEmbeddedMode();
  if (document) VTeskView::SetDocument(document, nullptr);  // no subclass is made yet
}

VTeskView::~VTeskView() {
  // Nothing lays out, scrolls or redraws the view while it is torn down.
  SetFinalized(false);
  // A document that outlived its view would edit freed memory: each goes back to a layout of
  // its own, over a copy of what the view shows, before anything of the view is torn down.
  for (ITeskIntf* document : GetAttachedDocuments()) document->DetachFromView();
  // No drag or drop of the process may reach the view once it goes.
  if (sDragSourceView == this) ClearDragBookmarks();
  if (VDragAndDrop* drag = GetOwnDrag()) drag->ForgetSource(this);
  VDragAndDrop::NotifyFrameGone(this, this);
  // The delegate goes with the view; the base view must not call it meanwhile.
  SetLayoutEditDelegate(nullptr);
  fFocusedDIVLayout = nullptr;
  SetTextLayout(nullptr);
  fUndoHistory.Clear();
}

std::vector<ITeskIntf*> VTeskView::GetAttachedDocuments() const {
  std::lock_guard lock(fAttachedLock);
  return fAttachedDocuments;
}

void VTeskView::AddAttachedDocument(ITeskIntf* document) {
  std::lock_guard lock(fAttachedLock);
  if (document && std::find(fAttachedDocuments.begin(), fAttachedDocuments.end(), document) == fAttachedDocuments.end())
    fAttachedDocuments.push_back(document);
}

void VTeskView::RemoveAttachedDocument(ITeskIntf* document) {
  std::lock_guard lock(fAttachedLock);
  std::erase(fAttachedDocuments, document);
}

}  // namespace nubo
