/*
 * Takes a drag from its start to a single end, passing calls between the target under the mouse
 * and the source. Run makes a drag current, DragOver and Leave keep fTarget in step with the
 * mouse, and End, reached from Drop, a runner's return or a newer drag, tells the source and
 * empties the current slot. The slot, the runner and the unowned fSource and fTarget pointers have
 * no lock, so they belong to one thread.
 */
#include "toolbox/gui/VDragAndDrop.h"

#include <utility>

namespace nubo {

namespace {

// Drags run in the user interface's task only: one at a time.
VRefPtr<VDragAndDrop>& CurrentDrag() {
  static VRefPtr<VDragAndDrop> current;
  return current;
}

VDragAndDrop::Runner& InstalledRunner() {
  static VDragAndDrop::Runner runner;
  return runner;
}

}  // namespace

VDragAndDrop::VDragAndDrop(IDragSource* source, uLONG actions)
    : fSource(source), fActions(actions & (kDragActionMove | kDragActionCopy)) {}

VDragAndDrop::~VDragAndDrop() = default;

void VDragAndDrop::ForgetSource(const IDragSource* source) {
  if (source && fSource == source) fSource = nullptr;
}

void VDragAndDrop::SetImage(VRefPtr<VPictureData> image, const VPoint& hotSpot) {
  fImage = std::move(image);
  fHotSpot = hotSpot;
}

uLONG VDragAndDrop::DragOver(IDropable& target, const VMouseEvent& event) {
  if (fEnded) return kDragActionNone;
  if (fTarget && fTarget != &target) Leave();
  fTarget = &target;
  uLONG action = fActions;
  target.DoDragOver(event, *this, action);
  // A target may answer with a bit that was not offered: with only copy (2) on offer, an answer of
  // move (1) gives 1 & 2 = 0, a refusal.
  return action & fActions;
}

void VDragAndDrop::Leave() {
  IDropable* target = std::exchange(fTarget, nullptr);
  if (target) target->DoDragLeave(*this);
}

uLONG VDragAndDrop::Drop(IDropable& target, const VMouseEvent& event) {
  if (fEnded) return kDragActionNone;
  // The drop may end the last reference a runner or the current slot held.
  VRefPtr<VDragAndDrop> keep(this);
  if (fTarget && fTarget != &target) Leave();
  // Cleared first so that the Leave inside End does not send DoDragLeave to the frame that just
  // took the drop.
  fTarget = nullptr;
  uLONG action = fActions;
  target.DoReceiveDrag(event, *this, action);
  action &= fActions;
  End(action);
  return action;
}

void VDragAndDrop::End(uLONG action) {
  if (fEnded) return;
  VRefPtr<VDragAndDrop> keep(this);
  // Set before the callbacks, so a handler that calls End, DragOver or Drop returns at once and
  // the source hears one result.
  fEnded = true;
  fResult = action & fActions;
  Leave();
  if (IDragSource* source = std::exchange(fSource, nullptr)) source->DoEndDrag(*this, fResult);
  // A callback may have started another drag by now, and that one must stay current.
  if (CurrentDrag().Get() == this) CurrentDrag() = nullptr;
}

void VDragAndDrop::Run(const VRefPtr<VDragAndDrop>& drag) {
  if (!drag || drag->HasEnded()) return;
  // A drag that is still running when another starts is over.
  if (VRefPtr<VDragAndDrop> previous = CurrentDrag(); previous && previous != drag) previous->End(kDragActionNone);
  CurrentDrag() = drag;
  if (Runner runner = InstalledRunner()) {
    const uLONG action = runner(*drag);
    // Has no effect when the runner dropped the drag, since Drop already ended it.
    drag->End(action);
  }
}

VDragAndDrop* VDragAndDrop::GetCurrent() { return CurrentDrag().Get(); }

void VDragAndDrop::SetRunner(Runner runner) { InstalledRunner() = std::move(runner); }

void VDragAndDrop::NotifyFrameGone(const IDragSource* source, const IDropable* target) {
  VDragAndDrop* drag = GetCurrent();
  if (!drag) return;
  drag->ForgetSource(source);
  if (target && drag->fTarget == target) drag->fTarget = nullptr;
}

}  // namespace nubo
