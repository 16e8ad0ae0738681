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

stNoFocusTextArea::stNoFocusTextArea(VTeskView* view, bool active) : fView(active ? view : nullptr) {}

stNoFocusTextArea::~stNoFocusTextArea() = default;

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
