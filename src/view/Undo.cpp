// The undo history: groups of changes, undo and redo.
//
// A group is one undo step. The outermost group pushes an empty state; the change records
// opened inside it fill that state or push states of their own, chained into the group. A
// group that recorded nothing leaves no state.
#include "view/VTeskView.h"

namespace nubo {

namespace {

// Group depths: recording off, no group open, and the outermost group.
constexpr sLONG kRecordingOff = -1;
constexpr sLONG kOutermostGroup = 2;

}  // namespace

void VTeskView::BeginUndoGroup(bool merge) {
  if (fGroupDepth <= kRecordingOff) return;
  if (fGroupDepth >= kOutermostGroup) {
    ++fGroupDepth;
    return;
  }
  fGroupDepth = 0;
  fChainGroup = fMergeUndoGroups && !fUndoList.empty();
  fGroupPushed = _PushEditState(merge);
  fGroupStartIndex = fUndoIndex;
  fGroupDepth = kOutermostGroup;
}

void VTeskView::EndUndoGroup(bool cancel) {
  if (fGroupDepth < kOutermostGroup) return;
  if (--fGroupDepth >= kOutermostGroup) return;
  if (fGroupPushed && !fUndoList.empty() && fUndoList.back()->fKind == kEditStateNone) {
    fUndoList.pop_back();
    fUndoIndex = std::max<sLONG>(0, fUndoIndex - 1);
    fGroupPushed = false;
  }
  if (cancel && fGroupPushed && !fUndoList.empty()) {
    fUndoDirty = true;
    DoUndo();
  }
}

bool VTeskView::_CanUndo() const {
  if (IsReadOnly() || fUndoList.empty()) return false;
  return fUndoIndex < static_cast<sLONG>(fUndoList.size()) && fUndoIndex >= fUndoFloor;
}

bool VTeskView::_CanRedo() const { return !IsReadOnly() && !fRedoList.empty(); }

bool VTeskView::DoUndo() {
  if (fComposing || !_CanUndo()) return false;
  ShouldDeferUpdateLayout();
  sLONG target = fUndoIndex;
  _RestoreEditStates(target);
  fUndoIndex = fUndoList.empty() ? 0 : std::min(target, static_cast<sLONG>(fUndoList.size()) - 1);
  fUndoDirty = fUndoList.empty();
  return true;
}

bool VTeskView::DoRedo() {
  if (fComposing || !_CanRedo()) return false;
  ShouldDeferUpdateLayout();
  fActiveList = &fRedoList;
  sLONG index = static_cast<sLONG>(fRedoList.size()) - 1;
  _RestoreEditStates(index);
  fActiveList = &fUndoList;
  fUndoIndex = fUndoList.empty() ? 0 : static_cast<sLONG>(fUndoList.size()) - 1;
  fUndoDirty = false;
  return true;
}

void VTeskView::ClearUndoHistory() {
  fUndoList.clear();
  fRedoList.clear();
  fUndoDirty = true;
  fUndoIndex = 0;
  fUndoFloor = 0;
  fPushTick = 0;
  fActiveList = &fUndoList;
}

}  // namespace nubo
