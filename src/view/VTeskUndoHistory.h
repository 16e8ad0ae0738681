// VTeskUndoHistory: the editing view's undo history as lists of edit states, apart from the
// document. It keeps the undo list (oldest first) and the redo list (undone states, newest
// last), which of them new states go to, the index of the newest undo state and the floor no
// undo reaches below, and the bookkeeping of the open groups: their depth, whether the
// outermost group pushed a state or chains into the step before it, and the time of the last
// push that typing may merge with.
//
// The view makes and restores the states and fills them; the history only holds and numbers
// them.
#pragma once

#include <vector>

#include "view/VTeskEditState.h"

namespace nubo {

class VTeskUndoHistory {
 public:
  using StateList = std::vector<VRefPtr<VTeskEditState>>;

  // Group depths: recording off, no group open, and the outermost group.
  static constexpr sLONG kRecordingOff = -1;
  static constexpr sLONG kNoGroup = 0;
  static constexpr sLONG kOutermostGroup = 2;

  VTeskUndoHistory() = default;
  VTeskUndoHistory(const VTeskUndoHistory&) = delete;
  VTeskUndoHistory& operator=(const VTeskUndoHistory&) = delete;

  // ---- The lists ----
  const StateList& UndoList() const { return fUndoList; }
  const StateList& RedoList() const { return fRedoList; }
  // The list new states go to: the undo list, or the redo list while a redo records inverses.
  StateList& Filled() { return *fFilled; }
  const StateList& Filled() const { return *fFilled; }
  // The list the inverses of restored states go to.
  StateList& Other() { return fFilled == &fUndoList ? fRedoList : fUndoList; }
  bool IsFillingUndo() const { return fFilled == &fUndoList; }
  // New states go to the other list from now on (and back with a second call).
  void SwitchFilled() { fFilled = &Other(); }
  void Append(VRefPtr<VTeskEditState> state) { fFilled->push_back(std::move(state)); }
  // The newest undo state (null: none).
  VTeskEditState* Last() const { return fUndoList.empty() ? nullptr : fUndoList.back().Get(); }
  // Removes `state` from the undo list, if it is there.
  void Drop(const VTeskEditState* state);
  // Removes the state the outermost group pushed when nothing filled it; true when it did.
  bool DropEmptyGroupState();
  // Numbers the inverses that wait for a group, at the end of the other list, as one group.
  void NumberInverseGroup();
  // Empties both lists and fills the undo list again; marks the history dirty.
  void Clear();

  // ---- Undo and redo ----
  bool CanUndo() const;
  bool CanRedo() const { return !fRedoList.empty(); }
  sLONG Index() const { return fUndoIndex; }
  void SetIndex(sLONG index) { fUndoIndex = index; }
  // The index of the newest undo state (0 when there is none).
  sLONG NewestIndex() const { return fUndoList.empty() ? 0 : static_cast<sLONG>(fUndoList.size()) - 1; }
  void SetFloor(sLONG floor) { fUndoFloor = floor; }
  bool IsDirty() const { return fDirty; }
  void SetDirty(bool dirty) { fDirty = dirty; }
  // A new step begins: nothing undone can be redone any more.
  void ClearRedo() { fRedoList.clear(); }

  // ---- Groups ----
  sLONG Depth() const { return fDepth; }
  void SetDepth(sLONG depth) { fDepth = depth; }
  bool IsRecordingOn() const { return fDepth >= kNoGroup; }
  bool IsGroupOpen() const { return fDepth >= kOutermostGroup; }
  void SetGroupStart(sLONG index) { fGroupStartIndex = index; }
  // The outermost group pushed a state of its own.
  bool GroupPushed() const { return fGroupPushed; }
  void SetGroupPushed(bool pushed) { fGroupPushed = pushed; }
  // The outermost group joins the step before it.
  bool ChainsGroup() const { return fChainGroup; }
  void SetChainGroup(bool chain) { fChainGroup = chain; }
  // While set, every new outermost group joins the step before it.
  bool MergesGroups() const { return fMergeGroups; }
  void SetMergeGroups(bool merge) { fMergeGroups = merge; }

  // ---- Merging typed steps ----
  // A push at `now`: true when `merge` allows it and it follows the last mergeable push
  // within kUndoGroupingMs, so that it joins that step. Either way it becomes the last push.
  bool TakePush(bool merge, uLONG now);
  // The push at `now` may be merged with by the next typed one.
  void MarkMergeablePush(uLONG now) { fPushTick = now == 0 ? 1 : now; }
  // The next push is a step of its own whatever the time.
  void BreakMerge() { fPushTick = 0; }

 private:
  StateList fUndoList;
  StateList fRedoList;
  StateList* fFilled = &fUndoList;
  sLONG fUndoIndex = 0;
  sLONG fUndoFloor = 0;
  bool fDirty = false;

  // -1: recording off; 0 or 1: no group open; 2 and more: groups open.
  sLONG fDepth = kNoGroup;
  sLONG fGroupStartIndex = 0;
  uLONG fPushTick = 0;  // of the last mergeable push; 0 after one that may not merge
  bool fGroupPushed = false;
  bool fChainGroup = false;
  bool fMergeGroups = false;
};

}  // namespace nubo
