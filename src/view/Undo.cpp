// The undo history: groups of changes, undo and redo.
//
// A group is one undo step. The outermost group pushes an empty state; the change records
// opened inside it fill that state or push states of their own, chained into the group. A
// group that recorded nothing leaves no state.
#include <algorithm>

#include "view/VTeskView.h"

namespace nubo {

void VTeskView::BeginUndoGroup(bool merge) {
  VTeskUndoHistory& history = fUndoHistory;
  if (history.Depth() <= VTeskUndoHistory::kRecordingOff) return;
  if (history.IsGroupOpen()) {
    history.SetDepth(history.Depth() + 1);
    return;
  }
  history.SetDepth(VTeskUndoHistory::kNoGroup);
  history.SetChainGroup(history.MergesGroups() && !history.UndoList().empty());
  history.SetGroupPushed(_PushEditState(merge));
  history.SetGroupStart(history.Index());
  history.SetDepth(VTeskUndoHistory::kOutermostGroup);
}

void VTeskView::EndUndoGroup(bool cancel) {
  VTeskUndoHistory& history = fUndoHistory;
  if (!history.IsGroupOpen()) return;
  history.SetDepth(history.Depth() - 1);
  if (history.IsGroupOpen()) return;
  history.DropEmptyGroupState();
  if (cancel && history.GroupPushed() && !history.UndoList().empty()) {
    history.SetDirty(true);
    DoUndo();
  }
}

bool VTeskView::_CanUndo() const { return !IsReadOnly() && fUndoHistory.CanUndo(); }

bool VTeskView::_CanRedo() const { return !IsReadOnly() && fUndoHistory.CanRedo(); }

bool VTeskView::DoUndo() {
  if (fComposing || !_CanUndo()) return false;
  ShouldDeferUpdateLayout();
  sLONG target = fUndoHistory.Index();
  _RestoreEditStates(target);
  fUndoHistory.SetIndex(fUndoHistory.UndoList().empty() ? 0 : std::min(target, fUndoHistory.NewestIndex()));
  fUndoHistory.SetDirty(fUndoHistory.UndoList().empty());
  return true;
}

bool VTeskView::DoRedo() {
  if (fComposing || !_CanRedo()) return false;
  ShouldDeferUpdateLayout();
  // Redo restores the newest inverse, whose own inverse goes back to the undo list.
  fUndoHistory.SwitchFilled();
  sLONG index = static_cast<sLONG>(fUndoHistory.RedoList().size()) - 1;
  _RestoreEditStates(index);
  fUndoHistory.SwitchFilled();
  fUndoHistory.SetIndex(fUndoHistory.NewestIndex());
  fUndoHistory.SetDirty(false);
  return true;
}

void VTeskView::ClearUndoHistory() { fUndoHistory.Clear(); }

}  // namespace nubo
