// Pushing and creating edit states, undo copies and the date stamp.
#include <algorithm>

#include "toolbox/core/VSystem.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

// What the view sets on a document for its own showing; an undo copy leaves it out.
constexpr eDocProperty kViewOnlyProperties[] = {kDOC_PROP_DPI,       kDOC_PROP_LAYOUT_MODE, kDOC_PROP_SHOW_OPTIONS,
                                                kDOC_PROP_WIDTH,     kDOC_PROP_HEIGHT,      kDOC_PROP_MIN_WIDTH,
                                                kDOC_PROP_MIN_HEIGHT};

}  // namespace

// True comes back only when a state was appended. A push that is refused and one that is merged
// into the step before it both give false, so false does not mean that the change went unrecorded.
bool VTeskView::_PushEditState(bool merge) {
  VTeskUndoHistory& history = fUndoHistory;
  if (history.Depth() != VTeskUndoHistory::kNoGroup || IsReadOnly()) return false;
  // The dirty flag says that no change is recorded: true while the history is empty.
  if (history.UndoList().empty()) history.SetDirty(true);
  // The tick count lets the history judge whether this push still belongs to the grouping under
  // way.
  const bool withinGrouping = history.TakePush(merge, VSystem::GetTickCount());
  // Redo goes for a merged push too, since the text has changed either way. The index is set after
  // that, so it cannot point at a state just cleared.
  history.ClearRedo();
  history.SetIndex(history.NewestIndex());
  if (withinGrouping) {
    history.SetChainGroup(true);
    return false;
  }
  _CreateEditState();
  // The append made a newer last state, so the index set above is one behind.
  history.SetIndex(history.NewestIndex());
  history.SetDirty(false);
  return true;
}

// Positions are read as character indexes and turned uniform last, once all are in place.
void VTeskView::FillViewState(VTeskEditState& state) const {
  GetSelection(state.fSelStart, state.fSelEnd);
  state.fCaret = GetCaretPosition();
  state.fFocusedAreaID.Clear();
  state.fFocusedAreaPage = -1;
  if (fFocusedDIVLayout) {
    state.fFocusedAreaID = fFocusedDIVLayout->GetID();
    state.fFocusedAreaPage = fFocusedPageIndex;
    state.fBodySelStart = fBodySelStart;
    state.fBodySelEnd = fBodySelEnd;
    // The body's selection is converted by the body's own text, because the focused area counts
    // its characters separately.
    GetDocTextLayout()->GetDocumentInterface()->RangeToUniform(state.fBodySelStart, state.fBodySelEnd);
  }
  CharPosToUniform(state.fCaret);
  RangeToUniform(state.fSelStart, state.fSelEnd);
}

// Without a focused area the state stays as it was. Otherwise the body's selection replaces the
// area's, with the caret at its end.
void VTeskView::FillBodyViewState(VTeskEditState& state) const {
  if (!fFocusedDIVLayout) return;
  state.fFocusedAreaID.Clear();
  state.fFocusedAreaPage = -1;
  state.fSelStart = fBodySelStart;
  state.fSelEnd = fBodySelEnd;
  state.fCaret = fBodySelEnd;
  const IDocText* body = GetDocTextLayout()->GetDocumentInterface();
  body->CharPosToUniform(state.fCaret);
  body->RangeToUniform(state.fSelStart, state.fSelEnd);
}

void VTeskView::_CreateEditState() {
  auto state = MakeRef<VTeskEditState>();
  // Counted before the append: with two states held, the new one gets 2, a group of its own until
  // JoinPreviousGroup gives it its neighbour's index.
  state->fGroupIndex = static_cast<sLONG>(fUndoHistory.Filled().size());
  FillViewState(*state);
  state->fPageMode = GetDocTextLayout()->GetPageMode();
  state->fWYSIWYGInHTML = fWYSIWYGInHTML;
  state->fShowHiddenCharacters = ShouldShowHiddenCharacters();
  state->fShowFrames = ShouldShowFrames();
  state->fShowHeader = ShouldShowHeader();
  state->fShowFooter = ShouldShowFooter();
  state->fShowBackground = ShouldShowBackground();
  state->fRulerStatus = GetRulerStatus();
  state->fChangeCount = GetChangeCounter();
  fUndoHistory.Append(std::move(state));
}

// Only the newest state can join, and only when another precedes it.
void VTeskView::JoinPreviousGroup(VTeskEditState& state) const {
  const auto& list = fUndoHistory.Filled();
  if (list.size() < 2 || list.back().Get() != &state) return;
  state.fGroupIndex = list[list.size() - 2]->fGroupIndex;
}

// A negative end means the end of the text.
VRefPtr<VDocText> VTeskView::CreateUndoDocument(sLONG start, sLONG end) {
  IDocText* text = GetTextLayout();
  if (end < 0) end = text->GetTextLength();
  VRefPtr<VDocText> copy = text->CreateDocument(start, end);
  if (copy) RemoveViewOnlyProperties(copy.Get());
  return copy;
}

void VTeskView::RemoveViewOnlyProperties(VDocNode* node) const {
  if (!node) return;
  for (eDocProperty id : kViewOnlyProperties) {
    // The background goes along with the width entry, so it is handled once per call and depends
    // on that entry staying in the list.
    if (id == kDOC_PROP_WIDTH) {
      // A transparent view shows what lies behind it, not the document's background.
      if (IsTransparent()) node->RemovePropA(kDOC_PROP_BACKGROUND_COLOR);
    }
    node->RemovePropA(id);
  }
}

// Without a change since the last stamp, the date stays.
void VTeskView::StampDateModified() {
  if (GetChangeCounter() == fStampedChangeCount) return;
  VDocText* document = GetDocTextLayout()->GetDocument();
  VTime now;
  now.FromSystemTime();
  document->SetDateTimeModified(now);
  fStampedChangeCount = GetChangeCounter();
}

}  // namespace nubo
