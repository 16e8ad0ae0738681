#include "objects/TeskGuards.h"

#include "objects/VTeskObject.h"
#include "view/VTeskView.h"

namespace nubo {

stTeskGetDocumentInterface::stTeskGetDocumentInterface(ITeskIntf* target, IDocText*& outInterface, bool readOnly,
                                                       bool keepEditedArea, bool touch)
    : fTouch(touch), fTarget(target), fReadOnly(readOnly) {
  outInterface = target ? target->BeginDocumentAccess(readOnly, keepEditedArea) : nullptr;
}

stTeskGetDocumentInterface::~stTeskGetDocumentInterface() {
  if (!fTarget) return;
  if (!fReadOnly && fTouch) fTarget->TouchStamp();
  // Also after an access that gave no interface: the lock is always released.
  fTarget->EndDocumentAccess();
}

namespace {

// Turns a view's undo recording off for the guard's life: switching the edited area is no
// change of the document.
class StRecordingOff {
 public:
  explicit StRecordingOff(VTeskView& view) : fView(view), fDepth(view.GetUndoGroupDepth()) {
    fView.SetUndoGroupDepth(-1);
  }
  ~StRecordingOff() { fView.SetUndoGroupDepth(fDepth); }
  StRecordingOff(const StRecordingOff&) = delete;
  StRecordingOff& operator=(const StRecordingOff&) = delete;

 private:
  VTeskView& fView;
  const sLONG fDepth;
};

}  // namespace

stNoFocusTextArea::stNoFocusTextArea(VTeskView* view, bool active) {
  if (!active || !view) return;
  VDocNode* area = view->GetFocusedDIVLayout(false);
  if (!area) return;
  fView = view;
  fSavedArea = VRefPtr<VDocNode>(area);
  fSavedPageIndex = view->GetFocusedPageIndex();
  fSavedUpdating = view->IsUpdating();
  view->SetUpdating(true);
  StRecordingOff off(*view);
  view->LeaveFocusedDIVLayout(false);
}

stNoFocusTextArea::~stNoFocusTextArea() {
  if (!fView) return;
  {
    StRecordingOff off(*fView);
    fView->SetFocusedDIVLayout(fSavedArea.Get(), false, fSavedPageIndex);
  }
  fView->SetUpdating(fSavedUpdating);
}

stMergedUndoGroup::stMergedUndoGroup(VTeskObject* document) : fView(document->GetView()) {
  if (!fView) return;
  fView->ShouldDeferUpdateLayout();
  // The group opens before merging is on: the call's edits join each other, never the step
  // the user made before it.
  fView->BeginUndoGroup(false);
  fView->SetMergeUndoGroups(true);
}

stMergedUndoGroup::~stMergedUndoGroup() {
  // A document detached meanwhile leaves the group to the view it was opened on.
  if (!fView) return;
  fView->SetMergeUndoGroups(false);
  fView->EndUndoGroup(false);
}

}  // namespace nubo
