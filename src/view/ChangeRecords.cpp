// The change records: begin and end pairs around each kind of change. A begin opens a group of
// its own and fills the state of the open group (or pushes one, chained into the group); its
// end keeps the state when something changed, and drops or empties it otherwise.
#include <algorithm>

#include "toolbox/core/VSystem.h"
#include "toolbox/layout/DocTextInterface.h"
#include "view/TextBlocks.h"
#include "view/VTeskView.h"

namespace nubo {

using view_blocks::sBlockRange;

VDocNode* VTeskView::EditedTextRoot() const {
  if (auto* space = dynamic_cast<VDocTextInterface*>(GetTextLayout())) return space->GetRoot();
  return GetDocTextLayout()->GetDocument();
}

VTeskView::RecordFrame& VTeskView::BeginRecord(const VTeskEditState* joinable) {
  RecordFrame frame;
  frame.recording = IsRecording();
  if (frame.recording) {
    VTeskUndoHistory& history = fUndoHistory;
    // Only typing merges with the step before it: every other change is a step of its own.
    BeginUndoGroup(IsHandlingKeyEvent());
    VTeskEditState* last = LastUndoState();
    if (last && joinable == last && (history.GroupPushed() || history.ChainsGroup())) {
      frame.state = last;
      frame.joined = true;
    } else if (last && history.GroupPushed() && last->fKind == kEditStateNone) {
      frame.state = last;
      if (history.ChainsGroup()) JoinPreviousGroup(*last);
    } else {
      const sLONG depth = history.Depth();
      const bool chain = history.ChainsGroup();
      history.SetDepth(VTeskUndoHistory::kNoGroup);
      frame.pushed = _PushEditState(false);
      if (IsHandlingKeyEvent()) history.MarkMergeablePush(VSystem::GetTickCount());
      history.SetChainGroup(chain);
      history.SetDepth(depth);
      frame.state = LastUndoState();
      if (frame.state && (history.GroupPushed() || history.ChainsGroup())) {
        history.SetChainGroup(true);
        JoinPreviousGroup(*frame.state);
      }
    }
    // A record that could neither fill nor push a state records nothing.
    frame.recording = frame.state != nullptr;
    if (!frame.recording) EndUndoGroup(false);
  }
  fRecords.push_back(std::move(frame));
  return fRecords.back();
}

void VTeskView::EndRecord(bool changed) {
  if (fRecords.empty()) return;
  RecordFrame frame = std::move(fRecords.back());
  fRecords.pop_back();
  if (!frame.recording) return;
  if (frame.pushed) {
    if (changed) {
      fUndoHistory.SetGroupPushed(true);
    } else {
      fUndoHistory.Drop(frame.state);
    }
  } else if (!changed && !frame.joined) {
    frame.state->ClearRecord();
    FillViewState(*frame.state);
  }
  EndUndoGroup(false);
}

// ---- Text ----

const VTeskEditState* VTeskView::JoinableTextRecord(sLONG start, sLONG end, bool spans,
                                                    const std::vector<sLONG>* cellPath) const {
  const VTeskEditState* last = LastUndoState();
  const eEditStateKind kind = cellPath ? kEditStateCellText : kEditStateText;
  if (spans || !last || last->fKind != kind || last->fSpansSections || last->fNewStart < 0) return nullptr;
  const VString area = fFocusedDIVLayout ? fFocusedDIVLayout->GetID() : VString();
  if (last->fFocusedAreaID != area) return nullptr;
  // A cell record holds the whole cell: any change inside that cell is covered.
  if (cellPath) return last->fCellPath == *cellPath ? last : nullptr;
  // Within the recorded blocks, and off the end mark of the last one unless it ends the
  // text: deleting that mark would join a block the record does not hold.
  const VDocNode* root = EditedTextRoot();
  const bool endsText = last->fFirstBlock + last->fBlockCount >= root->GetChildCount();
  const sLONG limit = endsText ? last->fRawEnd : last->fRawEnd - 1;
  if (last->fRawStart >= last->fRawEnd || start < last->fRawStart || end > limit) return nullptr;
  return last;
}

void VTeskView::_BeginTextChange(sLONG start, sLONG end, bool inCell, bool styleChange) {
  const sLONG length = GetTextLength();
  if (start < 0) GetSelection(start, end);
  if (end < 0 || end > length) end = length;
  start = std::clamp<sLONG>(start, 0, end);
  const bool spans = fSectionBreakPending;
  fSectionBreakPending = false;
  // Records keep whole blocks: a reset of whole paragraphs needs nothing more.
  fParagraphResetPending = false;

  // A change inside one table cell records that cell's blocks, not the table's.
  std::vector<sLONG> cellPath;
  VDocNode* cell =
      IsRecording() && inCell ? view_blocks::CellHoldingRange(*EditedTextRoot(), start, end, cellPath) : nullptr;
  const VTeskEditState* joinable =
      IsRecording() ? JoinableTextRecord(start, end, spans, cell ? &cellPath : nullptr) : nullptr;
  RecordFrame& frame = BeginRecord(joinable);
  if (!frame.recording) return;
  VDocNode* root = cell ? cell : EditedTextRoot();
  frame.root = VRefPtr<VDocNode>(root);
  VTeskEditState& state = *frame.state;
  if (frame.joined) {
    frame.after = VRefPtr<VDocNode>(root->GetChild(state.fFirstBlock + state.fBlockCount));
    return;
  }
  const sBlockRange blocks =
      cell ? sBlockRange{0, cell->GetChildCount()} : view_blocks::BlocksOfRange(*root, start, end);
  state.fKind = cell ? kEditStateCellText : kEditStateText;
  state.fCellPath = std::move(cellPath);
  state.fBlocks = view_blocks::CopyBlocks(*root, blocks);
  state.fFirstBlock = blocks.first;
  state.fBlockCount = blocks.count;
  view_blocks::TextRangeOfBlocks(*root, blocks, state.fRawStart, state.fRawEnd);
  state.fReplacedStart = state.fRawStart;
  state.fReplacedEnd = state.fRawEnd;
  RangeToUniform(state.fReplacedStart, state.fReplacedEnd);
  state.fStyleChange = styleChange;
  state.fSpansSections = spans;
  const VDocText& document = *GetDocTextLayout()->GetDocument();
  state.fBookmarks = document.GetBookmarkList();
  state.fStyleSheetCount = static_cast<sLONG>(document.GetClassStyleManager()->GetClassStyles().size());
  frame.after = VRefPtr<VDocNode>(root->GetChild(blocks.first + blocks.count));
  fUndoHistory.SetGroupPushed(true);
}

void VTeskView::_EndTextChange(bool changed) {
  if (fRecords.empty()) return;
  RecordFrame& frame = fRecords.back();
  if (frame.recording && changed) {
    VTeskEditState& state = *frame.state;
    const VDocNode& root = *frame.root;
    // The blocks that stand where the recorded ones stood: up to the one that followed them.
    const bool afterKept = frame.after && frame.after->GetParent() == &root;
    const sLONG afterIndex = afterKept ? frame.after->GetChildIndex() : root.GetChildCount();
    state.fBlockCount = std::max<sLONG>(0, afterIndex - state.fFirstBlock);
    view_blocks::TextRangeOfBlocks(root, {state.fFirstBlock, state.fBlockCount}, state.fRawStart, state.fRawEnd);
    state.fNewStart = state.fRawStart;
    state.fNewEnd = state.fRawEnd;
    RangeToUniform(state.fNewStart, state.fNewEnd);
  }
  EndRecord(changed);
}

void VTeskView::_BeginStyleChange(sLONG start, sLONG end, eDocNodeType type) {
  if (type == kDOC_NODE_TYPE_DOCUMENT) {
    _BeginClassStyleChange(VString(), kDOC_NODE_TYPE_DOCUMENT, true);
  } else {
    _BeginTextChange(start, end, type == kDOC_NODE_TYPE_PARAGRAPH || type == kDOC_NODE_TYPE_IMAGE, true);
  }
}

void VTeskView::_EndStyleChange(bool changed, eDocNodeType type) {
  if (type == kDOC_NODE_TYPE_DOCUMENT) {
    _EndClassStyleChange(changed);
  } else {
    _EndTextChange(changed);
  }
}

// ---- Style sheets and the whole document ----

namespace {

// The document's own properties, as a style.
VRefPtr<VDocClassStyle> DocumentPropertiesStyle(const VDocText& document) {
  auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DOCUMENT);
  for (const auto& [id, value] : document.GetProps()) style->SetProperty(id, value);
  return style;
}

}  // namespace

void VTeskView::_BeginClassStyleChange(const VString& name, eDocNodeType type, bool mayAffectContent) {
  RecordFrame& frame = BeginRecord();
  if (!frame.recording) return;
  VTeskEditState& state = *frame.state;
  VDocText& document = *GetDocTextLayout()->GetDocument();
  VDocClassStyleManager& styles = *document.GetClassStyleManager();
  if (type == kDOC_NODE_TYPE_DOCUMENT) {
    state.fKind = kEditStateClassStyle;
    state.fClassType = kDOC_NODE_TYPE_DOCUMENT;
    state.fClassName.Clear();
    state.fCreated = false;
    state.fClassStyle = DocumentPropertiesStyle(document);
  } else if (!name.IsEmpty() &&
             (!mayAffectContent || (type == kDOC_NODE_TYPE_DIV && VDocNode::IsClassPageSection(name)))) {
    state.fKind = kEditStateClassStyle;
    state.fClassType = type;
    state.fClassName = name;
    const VRefPtr<VDocClassStyle> existing = styles.RetainClassStyle(type, name);
    state.fCreated = !existing;
    state.fClassStyle = existing ? existing->CloneStyle() : nullptr;
    state.fStyleIndex = styles.IndexOfClassStyle(type, name);
  } else {
    state.fKind = kEditStateDocument;
    state.fDocument = GetDocTextLayout()->GetDocumentInterface()->CreateDocument(0, -1);
    FillBodyViewState(state);
  }
}

void VTeskView::_EndClassStyleChange(bool changed) { EndRecord(changed); }

void VTeskView::_BeginClassStyleCreation() {
  RecordFrame& frame = BeginRecord();
  if (!frame.recording) return;
  frame.state->fKind = kEditStateClassStyle;
  frame.state->fCreated = true;
  frame.state->fClassStyle = nullptr;
  // A creation is never typing: the next typed change is a step of its own.
  fUndoHistory.BreakMerge();
}

void VTeskView::_EndClassStyleCreation(bool created, const VString& name, eDocNodeType type) {
  if (!fRecords.empty() && fRecords.back().recording && created) {
    fRecords.back().state->fClassType = type;
    fRecords.back().state->fClassName = name;
  }
  EndRecord(created);
}

void VTeskView::RecordDocumentSnapshot() {
  RecordFrame& frame = BeginRecord();
  if (!frame.recording) return;
  frame.state->fKind = kEditStateDocument;
  frame.state->fDocument = GetDocTextLayout()->GetDocumentInterface()->CreateDocument(0, -1);
  FillBodyViewState(*frame.state);
  fUndoHistory.SetGroupPushed(true);
  EndRecord(true);
}

// ---- View state ----

void VTeskView::_BeginViewStateChange() {
  RecordFrame& frame = BeginRecord();
  if (frame.recording) frame.state->fKind = kEditStateView;
}

void VTeskView::_EndViewStateChange(bool changed) {
  if (fRecords.empty()) return;
  const RecordFrame& frame = fRecords.back();
  if (frame.recording && !changed) {
    VTeskEditState now;
    FillViewState(now);
    changed = now.fCaret != frame.state->fCaret || now.fSelStart != frame.state->fSelStart ||
              now.fSelEnd != frame.state->fSelEnd;
  }
  EndRecord(changed);
}

// ---- Floating nodes ----

void VTeskView::_BeginFixedNodeChange(const VString* id) {
  const VTeskEditState* last = LastUndoState();
  const bool recorded =
      id && last && fUndoHistory.GroupPushed() && last->fKind == kEditStateFixedNodeChanged && last->fElementID == *id;
  // The element is already recorded in this group: its first state is what undo puts back.
  RecordFrame& frame = BeginRecord(recorded ? last : nullptr);
  if (!frame.recording || frame.joined) return;
  VTeskEditState& state = *frame.state;
  VDocText& document = *GetDocTextLayout()->GetDocument();
  state.fKind = id ? kEditStateFixedNodeChanged : kEditStateFixedNodeAdded;
  state.fClassType = kDOC_NODE_TYPE_IMAGE;
  state.fClassName.Clear();
  state.fCreated = false;
  state.fElementID = id ? *id : VString();
  state.fElementClass.Clear();
  state.fZIndex = -1;
  if (!id) return;
  if (VRefPtr<VDocNode> node = document.RetainNode(*id)) {
    state.fElementClass = node->GetClass();
    state.fNode = node->Clone();
    const auto& fixed = document.GetFixedNodes();
    auto found = std::find_if(fixed.begin(), fixed.end(), [&](const auto& n) { return n == node; });
    if (found != fixed.end()) state.fZIndex = static_cast<sLONG>(found - fixed.begin());
  }
}

void VTeskView::_EndFixedNodeChange(const VString* newId) {
  if (fRecords.empty()) return;
  const RecordFrame& frame = fRecords.back();
  if (!frame.recording || frame.joined) {
    EndRecord(frame.joined);
    return;
  }
  VTeskEditState& state = *frame.state;
  const bool changed = !(state.fElementID.IsEmpty() && (!newId || newId->IsEmpty()));
  if (changed) {
    if (!newId) {
      state.fKind = kEditStateFixedNodeRemoved;
    } else if (state.fElementID.IsEmpty()) {
      state.fElementID = *newId;
    }
  }
  EndRecord(changed);
}

// ---- Bookmarks ----

void VTeskView::BeginBookmarksChange() {
  RecordFrame& frame = BeginRecord();
  if (!frame.recording) return;
  frame.state->fKind = kEditStateBookmarks;
  frame.state->fBookmarks = GetDocTextLayout()->GetDocument()->GetBookmarkList();
}

void VTeskView::EndBookmarksChange(bool changed) {
  // Bookmarks are part of the document: a change of them counts.
  if (changed) MarkChanged();
  EndRecord(changed);
}

}  // namespace nubo
