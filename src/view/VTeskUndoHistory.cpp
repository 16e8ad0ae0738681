// The undo history's own bookkeeping: dropping states, numbering inverse groups, merging typed pushes.
#include "view/VTeskUndoHistory.h"

#include <algorithm>

namespace nubo {

void VTeskUndoHistory::Drop(const VTeskEditState* state) {
  auto found = std::find_if(fUndoList.begin(), fUndoList.end(), [state](const auto& s) { return s.Get() == state; });
  if (found == fUndoList.end()) return;
  fUndoList.erase(found);
  fUndoIndex = std::max<sLONG>(0, fUndoIndex - 1);
}

bool VTeskUndoHistory::DropEmptyGroupState() {
  if (!fGroupPushed || fUndoList.empty() || fUndoList.back()->fKind != kEditStateNone) return false;
  fUndoList.pop_back();
  fUndoIndex = std::max<sLONG>(0, fUndoIndex - 1);
  fGroupPushed = false;
  return true;
}

void VTeskUndoHistory::NumberInverseGroup() {
  StateList& other = Other();
  auto first = other.size();
  while (first > 0 && other[first - 1]->fGroupIndex < 0) --first;
  for (auto i = first; i < other.size(); ++i) other[i]->fGroupIndex = static_cast<sLONG>(first);
}

void VTeskUndoHistory::Clear() {
  fUndoList.clear();
  fRedoList.clear();
  fDirty = true;
  fUndoIndex = 0;
  fUndoFloor = 0;
  fPushTick = 0;
  fFilled = &fUndoList;
}

bool VTeskUndoHistory::CanUndo() const {
  if (fUndoList.empty()) return false;
  return fUndoIndex < static_cast<sLONG>(fUndoList.size()) && fUndoIndex >= fUndoFloor;
}

bool VTeskUndoHistory::TakePush(bool merge, uLONG now) {
  if (!merge) {
    fPushTick = 0;
    return false;
  }
  // A push tick of 0 follows a push that may not merge: the time since is never short.
  const bool withinGrouping = !fUndoList.empty() && fPushTick != 0 && now - fPushTick < kUndoGroupingMs;
  MarkMergeablePush(now);
  return withinGrouping;
}

}  // namespace nubo
