// Attaching a document to an editing view, showing it in one, and detaching it. Attaching and
// showing always copy: the view gets a copy of the document, never the document's own layout.
// While attached, the view's document is the document; the view knows its attached documents
// and detaches them, with their content, before it is destroyed.
#include "objects/TeskGuards.h"
#include "objects/VTeskObject.h"
#include "toolbox/core/VErrorBase.h"
#include "toolbox/core/VTask.h"
#include "toolbox/layout/IDocText.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

// The view's properties after which a new document shows from the view's top left.
constexpr uLONG kPropertiesResettingAlign = 0x4 | 0x10;

VTaskID RegisteredTaskID(const VTeskView& view) {
  const VTask* task = view.GetRegisteredTask();
  return task ? task->GetID() : 0;
}

// A view registered with no task is the attaching task's: another task's change detaches.
VTaskID OwningTaskID(const VTeskView& view) {
  const VTaskID registered = RegisteredTaskID(view);
  return registered != 0 ? registered : VTask::GetCurrentID();
}

}  // namespace

VTeskObject::VTeskObject(VTeskView& view) : fView(&view), fViewTaskID(OwningTaskID(view)) {
  view.AddAttachedDocument(this);
}

bool VTeskObject::AttachToView(void*, VStyledTextEditView* view) {
  StLocker lock(fLock);
  auto* target = dynamic_cast<VTeskView*>(view);
  if (!target) return false;
  if (target == fView) return true;
  // A view belongs to the task it is registered with.
  const VTaskID taskID = RegisteredTaskID(*target);
  if (taskID != 0 && taskID != VTask::GetCurrentID()) return false;
  if (fView) fView->FocusBody();
  SyncDateModified();
  IDocText* text = GetDocumentInterface();
  VRefPtr<VDocText> copy = text ? text->CreateDocument(0, -1) : nullptr;
  if (!copy) return false;  // still as it was, attached to the former view if any
  target->SetDocument(copy.Get(), nullptr);
  // The former view keeps showing the document's last state, on its own.
  if (fView) fView->RemoveAttachedDocument(this);
  fView = target;
  fViewTaskID = OwningTaskID(*target);
  target->AddAttachedDocument(this);
  fLayout = nullptr;
  if (target->GetProperties() & kPropertiesResettingAlign) target->_ResetVirtualAlign();
  return true;
}

bool VTeskObject::ShowInView(void*, VStyledTextEditView* view) {
  StLocker lock(fLock);
  auto* target = dynamic_cast<VTeskView*>(view);
  if (!target) return false;
  if (target == fView) return true;
  SyncDateModified();
  stNoFocusTextArea noFocus(fView, true);
  IDocText* text = GetDocumentInterface();
  VRefPtr<VDocText> copy = text ? text->CreateDocument(0, -1) : nullptr;
  if (!copy) return false;
  // The documents attached to that view would silently take this one's content: they go
  // back to layouts of their own first, keeping theirs.
  for (ITeskIntf* attached : target->GetAttachedDocuments()) attached->DetachFromView();
  target->SetDocument(copy.Get(), nullptr);
  return true;
}

void VTeskObject::DetachFromView() { DetachWithContent(); }

bool VTeskObject::DetachWithContent() {
  StLocker lock(fLock);
  if (!fView) return true;
  // The view belongs to its task. A free task takes the cooperative turn, in which that task
  // does not run, so that the document leaves with its content rather than empty. A view's
  // task that blocks outside the toolbox's waits never gives the turn: the document then
  // leaves empty, the view as it is, and the caller learns why.
  VTask::StInTurn inTurn(kViewTurnWaitMs);
  VRefPtr<VDocText> copy;
  if (inTurn.HasTurn()) {
    SyncDateModified();
    fView->FocusBody();
    copy = fView->GetDocTextLayout()->GetDocumentInterface()->CreateDocument(0, -1);
  } else {
    _ThrowError(kToolboxErrorTurnNotGiven);
  }
  if (!copy) copy = NewEmptyDocument();
  fLayout = MakeRef<VDocTextLayout>(copy.Get());
  fView->RemoveAttachedDocument(this);
  fView = nullptr;
  fViewTaskID = 0;
  return inTurn.HasTurn();
}

}  // namespace nubo
