// Restoring edit states. Undoing a state puts back what it recorded and records, on the other
// list, the inverse state that puts the present back: redo is the undo of the inverses.
#include <algorithm>

#include "toolbox/core/VSystem.h"
#include "view/TextBlocks.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

// Nothing is recorded while a state is restored; the depth comes back at the end.
class StRecordingOff {
 public:
  explicit StRecordingOff(VTeskView& view) : fView(view), fDepth(view.GetUndoGroupDepth()) {
    view.SetUndoGroupDepth(VTeskUndoHistory::kRecordingOff);
  }
  // Runs on each way out of the scope, early returns included, so a restore that stops halfway
  // still gives the view its former depth. It sets back the saved value, not a fixed one.
  ~StRecordingOff() { fView.SetUndoGroupDepth(fDepth); }
  StRecordingOff(const StRecordingOff&) = delete;
  StRecordingOff& operator=(const StRecordingOff&) = delete;

 private:
  VTeskView& fView;
  sLONG fDepth;
};

// Document properties that only say how the view shows the document: a restored document
// keeps the view's.
constexpr eDocProperty kViewProperties[] = {kDOC_PROP_DPI,       kDOC_PROP_LAYOUT_MODE, kDOC_PROP_SHOW_OPTIONS,
                                            kDOC_PROP_WIDTH,     kDOC_PROP_HEIGHT,      kDOC_PROP_MIN_WIDTH,
                                            kDOC_PROP_MIN_HEIGHT};

// Keeps, for its life, the view properties that a document has: whatever a restore puts in
// their place, they come back as they were.
class StKeepViewProperties {
 public:
  // Only properties set on the document itself are saved. One that it merely inherits is not in
  // fKept, so the destructor leaves it unset instead of fixing today's inherited value on the
  // document.
  explicit StKeepViewProperties(VDocText& document) : fDocument(document) {
    for (eDocProperty id : kViewProperties)
      if (document.IsOverriden(id)) fKept.emplace_back(id, document.GetProperty(id));
  }
  ~StKeepViewProperties() {
    // All the view properties are removed first, even those with no saved value. Otherwise one
    // brought in by the restored content would stay on a document that had none before.
    for (eDocProperty id : kViewProperties) fDocument.RemovePropA(id);
    for (const auto& [id, value] : fKept) fDocument.SetProperty(id, value);
  }
  StKeepViewProperties(const StKeepViewProperties&) = delete;
  StKeepViewProperties& operator=(const StKeepViewProperties&) = delete;

 private:
  VDocText& fDocument;
  std::vector<std::pair<eDocProperty, VDocProperty>> fKept;
};

// The place of a node in the document's list of fixed nodes, compared by identity. The result is
// -1 for a node outside that list, which RestoreFixedNode reads as a node standing in the text.
sLONG FixedNodeIndex(const VDocText& document, const VDocNode* node) {
  const auto& fixed = document.GetFixedNodes();
  auto found = std::find_if(fixed.begin(), fixed.end(), [&](const auto& n) { return n == node; });
  return found == fixed.end() ? -1 : static_cast<sLONG>(found - fixed.begin());
}

}  // namespace

bool VTeskView::_RestoreEditStates(sLONG& ioIndex) {
  VTeskUndoHistory& history = fUndoHistory;
  auto& list = history.Filled();
  // The index passed in is only checked against the list; the walk below starts at the newest
  // state whatever its value. On success ioIndex comes back as the index of the new last state, or
  // 0 for an empty list.
  if (ioIndex < 0 || ioIndex >= static_cast<sLONG>(list.size())) return false;
  LeaveURLLink();
  {
    VNoDrawStyledTextEdit noDraw(this);
    if (history.IsFillingUndo()) history.SetIndex(ioIndex);
    // From the newest state back to the one that heads its group.
    ioIndex = static_cast<sLONG>(list.size()) - 1;
    // A state heads its group when its fGroupIndex is not below its own index. With six states of
    // which 3, 4 and 5 have group index 3, states 5 and 4 are restored and erased, then 3 ends the
    // walk; three states remain and ioIndex becomes 2.
    while (ioIndex >= 0) {
      const bool head = list[static_cast<size_t>(ioIndex)]->fGroupIndex >= ioIndex || ioIndex == 0;
      // The state is restored before it is erased because _RestoreEditState finds it by index, and
      // tests that index to see whether the group is complete.
      _RestoreEditState(ioIndex);
      list.erase(list.begin() + ioIndex);
      if (head) break;
      --ioIndex;
    }
    ioIndex = list.empty() ? 0 : static_cast<sLONG>(list.size()) - 1;
    if (history.IsFillingUndo()) history.SetIndex(ioIndex);
    MarkLayoutStale();
    _UpdateLayoutNoDirty(false);
  }
  if (ShouldScrollToSelectionAfterUndo()) _ScrollToSelection();
  Redraw();
  return true;
}

void VTeskView::_RestoreEditState(sLONG index) {
  // A counted reference of its own, so the state outlives whatever happens to the list while it is
  // being restored.
  const VRefPtr<VTeskEditState> held = fUndoHistory.Filled()[static_cast<size_t>(index)];
  const VTeskEditState& state = *held;
  StRecordingOff recordingOff(*this);
  RestoreFocusedArea(state);

  // The inverse captures the view as it is, before the state's work, its view options too.
  fUndoHistory.SwitchFilled();
  // The lists are switched around this call so that the new state lands on the opposite one. The
  // second switch must follow before Other() is read, and before the caller's loop goes on with
  // the list it is emptying.
  _CreateEditState();
  fUndoHistory.SwitchFilled();
  VTeskEditState& inverse = *fUndoHistory.Other().back();
  // The new state starts outside any group; NumberInverseGroup gathers the inverses once the head
  // of the undone group has been restored.
  inverse.fGroupIndex = kEditStateNoGroup;
  // The options go back after the inverse took them as they are; a page mode put back leaves
  // the area, which is edited again.
  RestoreViewOptions(state);
  RestoreFocusedArea(state);

  switch (state.fKind) {
    case kEditStateText:
    case kEditStateCellText:
      RestoreText(state, inverse);
      break;
    case kEditStateClassStyle:
      RestoreClassStyle(state, inverse);
      break;
    // Bookmarks are swapped as a whole list: the present one goes to the inverse, then the
    // recorded one replaces it. The text is not touched.
    case kEditStateBookmarks: {
      VDocText& document = *GetDocTextLayout()->GetDocument();
      inverse.fKind = kEditStateBookmarks;
      inverse.fBookmarks = document.GetBookmarkList();
      document.SetBookmarkList(state.fBookmarks);
      break;
    }
    case kEditStateDocument:
      RestoreDocument(state, inverse);
      break;
    case kEditStateFixedNodeAdded:
    case kEditStateFixedNodeChanged:
    case kEditStateFixedNodeRemoved:
      RestoreFixedNode(state, inverse);
      break;
    // Nothing is left to do in the document for these kinds: focus and view options are already
    // back, and the selection follows below for every kind.
    case kEditStateNone:
    case kEditStateView:
      inverse.fKind = kEditStateView;
      break;
  }

  // The inverses of one undo are one redo step, headed by the first of them.
  if (state.fGroupIndex >= index) fUndoHistory.NumberInverseGroup();
  fWYSIWYGInHTML = state.fWYSIWYGInHTML;

  // The anchor is the end of the selection away from the caret, so the direction of the selection
  // survives. With a selection of 4 to 9 and the caret at 4, the anchor is 9 and the range is
  // selected from 9 back to 4.
  sLONG anchor = state.fCaret == state.fSelStart ? state.fSelEnd : state.fSelStart;
  sLONG caret = state.fCaret;
  // Recorded positions are in uniform form and are converted against the text as it now stands, so
  // this must come after the content has been put back.
  CharPosFromUniform(anchor);
  CharPosFromUniform(caret);
  VStyledTextEditView::SelectRange(anchor, caret);
  // Set last, so that whatever the steps above added to the counter is overwritten by the recorded
  // count.
  SetChangeCounter(state.fChangeCount);
}

// Each option is compared with the view's present one before it is set, so an undo that changes no
// option calls none of the setters.
void VTeskView::RestoreViewOptions(const VTeskEditState& state) {
  if (state.fPageMode != GetDocTextLayout()->GetPageMode()) SetLayoutPageMode(state.fPageMode);
  if (state.fShowHiddenCharacters != ShouldShowHiddenCharacters())
    ShouldShowHiddenCharacters(state.fShowHiddenCharacters);
  if (state.fShowFrames != ShouldShowFrames()) ShouldShowFrames(state.fShowFrames);
  if (state.fShowHeader != ShouldShowHeader()) ShouldShowHeader(state.fShowHeader);
  if (state.fShowFooter != ShouldShowFooter()) ShouldShowFooter(state.fShowFooter);
  if (state.fShowBackground != ShouldShowBackground()) ShouldShowBackground(state.fShowBackground);
  if (state.fRulerStatus != GetRulerStatus()) SetRulerStatus(static_cast<eDocRulerStatus>(state.fRulerStatus));
}

void VTeskView::RestoreFocusedArea(const VTeskEditState& state) {
  // A whole document comes back in the body.
  VRefPtr<VDocNode> area;
  if (!state.fFocusedAreaID.IsEmpty() && state.fKind != kEditStateDocument)
    area = GetDocTextLayout()->GetDocument()->RetainNode(state.fFocusedAreaID);
  // No area means that the state was recorded in the body, that it holds a whole document, or that
  // the node with this ID is no longer there. In each case the body is edited.
  if (!area) {
    LeaveFocusedDIVLayout(false);
    return;
  }
  if (!SetFocusedDIVLayout(area.Get(), false, state.fFocusedAreaPage)) return;
  // While an area is edited, the body's own selection is kept aside in these two fields. They are
  // converted through the document's interface, since the positions belong to the body and not to
  // the area.
  fBodySelStart = state.fBodySelStart;
  fBodySelEnd = state.fBodySelEnd;
  GetDocTextLayout()->GetDocumentInterface()->RangeFromUniform(fBodySelStart, fBodySelEnd);
}

// Finds the node whose child blocks a text state counts from: the document, the focused area, or
// one table cell within either. Null comes back only for cell text, when the recorded path no
// longer leads to a cell. The caller gets a plain pointer and no reference.
VDocNode* VTeskView::RecordedTextRoot(const VTeskEditState& state) const {
  VDocText* document = GetDocTextLayout()->GetDocument();
  VDocNode* root = document;
  if (!state.fFocusedAreaID.IsEmpty()) {
    VRefPtr<VDocNode> area = document->RetainNode(state.fFocusedAreaID);
    if (area) root = area.Get();
  }
  if (state.fKind != kEditStateCellText) return root;
  VDocNode* cell = view_blocks::NodeAtPath(*root, state.fCellPath);
  return cell && cell->GetType() == kDOC_NODE_TYPE_TABLECELL ? cell : nullptr;
}

void VTeskView::RestoreText(const VTeskEditState& state, VTeskEditState& inverse) {
  VDocNode* recordedRoot = RecordedTextRoot(state);
  if (!recordedRoot) {
    // The cell is gone: the history no longer matches the document; nothing is put back.
    inverse.fKind = kEditStateView;
    return;
  }
  VDocNode& root = *recordedRoot;
  VDocText& document = *GetDocTextLayout()->GetDocument();
  // fBlockCount counts the blocks that stand there after the change, while fBlocks holds those
  // from before it. If one paragraph at block 5 became three, this range is blocks 5 to 7 and
  // fBlocks has one entry.
  const view_blocks::sBlockRange now{state.fFirstBlock, state.fBlockCount};
  inverse.fKind = state.fKind;
  inverse.fCellPath = state.fCellPath;
  // The copy must be taken before ReplaceBlocks, which discards these blocks; it is all that redo
  // has to work from.
  inverse.fBlocks = view_blocks::CopyBlocks(root, now);
  inverse.fBookmarks = document.GetBookmarkList();
  inverse.fFirstBlock = state.fFirstBlock;
  inverse.fSpansSections = state.fSpansSections;
  inverse.fFocusedAreaID = state.fFocusedAreaID;
  view_blocks::TextRangeOfBlocks(root, now, inverse.fReplacedStart, inverse.fReplacedEnd);

  view_blocks::ReplaceBlocks(root, now, state.fBlocks, *GetDocTextLayout());
  document.SetBookmarkList(state.fBookmarks);
  RestoreStyleSheetCount(state, inverse);

  // The roles turn round: the blocks just put back are those the inverse will find and replace. In
  // the case of one paragraph split in three, the inverse holds three blocks and a count of one.
  inverse.fBlockCount = static_cast<sLONG>(state.fBlocks.size());
  view_blocks::TextRangeOfBlocks(root, {inverse.fFirstBlock, inverse.fBlockCount}, inverse.fRawStart, inverse.fRawEnd);
  // The raw range stays in plain character positions; only its copy in fNewStart and fNewEnd is
  // converted to uniform ones below.
  inverse.fNewStart = inverse.fRawStart;
  inverse.fNewEnd = inverse.fRawEnd;
  RangeToUniform(inverse.fReplacedStart, inverse.fReplacedEnd);
  RangeToUniform(inverse.fNewStart, inverse.fNewEnd);
}

void VTeskView::RestoreStyleSheetCount(const VTeskEditState& state, VTeskEditState& inverse) {
  // The sheets that came with the change (appended after the others) go; those the state
  // took away come back.
  VDocClassStyleManager& styles = *GetDocTextLayout()->GetDocument()->GetClassStyleManager();
  // A negative count means that no sheet is to be removed. With a recorded count of 10 and 12
  // sheets present, the last two go; the minimum keeps the start of the range inside the list when
  // there are now fewer sheets than recorded.
  if (state.fStyleSheetCount >= 0) {
    const auto& all = styles.GetClassStyles();
    // A separate list of references, because RemoveClassStyle changes the manager's own list
    // during the loop.
    std::vector<VRefPtr<VDocClassStyle>> added(all.begin() + std::min<sLONG>(state.fStyleSheetCount, all.size()),
                                               all.end());
    for (const VRefPtr<VDocClassStyle>& style : added) {
      inverse.fStyleSheetsToAdd.push_back(style->CloneStyle());
      styles.RemoveClassStyle(style->GetElementType(), style->GetClass());
    }
  }
  // Counted after the removal and before the recorded sheets are added, so that undoing the
  // inverse takes away just those that the next loop appends.
  inverse.fStyleSheetCount = static_cast<sLONG>(styles.GetClassStyles().size());
  for (const VRefPtr<VDocClassStyle>& style : state.fStyleSheetsToAdd)
    styles.AddOrReplaceClassStyle(style->GetElementType(), style->GetClass(), style->CloneStyle().Get());
}

void VTeskView::RestoreClassStyle(const VTeskEditState& state, VTeskEditState& inverse) {
  VDocText& document = *GetDocTextLayout()->GetDocument();
  inverse.fKind = kEditStateClassStyle;
  inverse.fClassType = state.fClassType;
  inverse.fClassName = state.fClassName;
  // The document type has no sheet to look up here: the properties lie on the document node, so
  // they are copied into a style that serves only as a container.
  if (state.fClassType == kDOC_NODE_TYPE_DOCUMENT) {
    // The document's own properties.
    auto current = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DOCUMENT);
    for (const auto& [id, value] : document.GetProps()) current->SetProperty(id, value);
    inverse.fClassStyle = current;
    {
      // The inner scope matters: the guard's destructor puts the view properties back after the
      // recorded ones have been set, and before the layout is invalidated.
      StKeepViewProperties keep(document);
      document.ClearAllProps();
      if (state.fClassStyle)
        for (const auto& [id, value] : state.fClassStyle->GetProps()) document.SetProperty(id, value);
    }
    GetDocTextLayout()->InvalidateAll();
    return;
  }
  VDocClassStyleManager& styles = *document.GetClassStyleManager();
  const VRefPtr<VDocClassStyle> existing = styles.RetainClassStyle(state.fClassType, state.fClassName);
  // True when the sheet does not exist now, so that undoing the inverse removes what this call is
  // about to add. Sheet, copy and index must all be read before the manager is changed.
  inverse.fCreated = !existing;
  inverse.fClassStyle = existing ? existing->CloneStyle() : nullptr;
  inverse.fStyleIndex = styles.IndexOfClassStyle(state.fClassType, state.fClassName);
  if (state.fCreated || !state.fClassStyle) {
    styles.RemoveClassStyle(state.fClassType, state.fClassName);
  } else {
    styles.AddOrReplaceClassStyle(state.fClassType, state.fClassName, state.fClassStyle->CloneStyle().Get());
    // The sheet goes back to its former place too, because RestoreStyleSheetCount tells added
    // sheets from older ones by their position in the list.
    styles.MoveClassStyle(state.fClassType, state.fClassName, state.fStyleIndex);
  }
  GetDocTextLayout()->InvalidateAll();
}

void VTeskView::RestoreDocument(const VTeskEditState& state, VTeskEditState& inverse) {
  IDocText* body = GetDocTextLayout()->GetDocumentInterface();
  VDocText& document = *GetDocTextLayout()->GetDocument();
  inverse.fKind = kEditStateDocument;
  // The copy of the present document has to be made before SetDocument replaces it.
  inverse.fDocument = body->CreateDocument(0, -1);
  if (!state.fDocument) return;
  {
    StKeepViewProperties keep(document);
    body->SetDocument(state.fDocument.Get(), nullptr, false);
  }
  // The whole document is new: the body is edited again.
  fFocusedDIVLayout = nullptr;
  SetTextLayout(nullptr);
}

void VTeskView::RestoreFixedNode(const VTeskEditState& state, VTeskEditState& inverse) {
  VDocText& document = *GetDocTextLayout()->GetDocument();
  VRefPtr<VDocNode> node = document.RetainNode(state.fElementID);
  inverse.fElementID = state.fElementID;
  inverse.fClassType = state.fClassType;
  inverse.fElementClass = node ? node->GetClass() : state.fElementClass;
  // A place of 0 or more marks a node of the fixed list; -1 means that the node is gone or is held
  // by a parent in the text.
  inverse.fZIndex = node ? FixedNodeIndex(document, node.Get()) : -1;
  switch (state.fKind) {
    case kEditStateFixedNodeAdded:
      // Undo removes the node; redo puts this very node back.
      inverse.fKind = kEditStateFixedNodeRemoved;
      // The inverse holds a reference to the node itself, not a clone, which keeps it alive once
      // the document has let go of it.
      inverse.fNode = node;
      if (node) document.UnregisterFixedNode(node.Get());
      break;
    case kEditStateFixedNodeRemoved:
      inverse.fKind = kEditStateFixedNodeAdded;
      // A clone goes into the document, so later edits there cannot alter the node held by the
      // state. A recorded place below 0 becomes 0.
      if (state.fNode)
        document.InsertFixedNode(state.fNode->Clone().Get(), static_cast<size_t>(std::max(0, state.fZIndex)));
      break;
    default: {
      inverse.fKind = kEditStateFixedNodeChanged;
      inverse.fNode = node ? node->Clone() : nullptr;
      // Both the present node and the recorded one are needed for an exchange; if either is
      // missing, the document stays as it is.
      if (!node || !state.fNode) break;
      VRefPtr<VDocNode> restored = state.fNode->Clone();
      if (inverse.fZIndex >= 0) {
        // The present node is taken out before the recorded one goes in, so the target index
        // counts the list without it. A node recorded at place 0 and now at 3 returns to 0; with
        // no recorded place it stays at 3.
        document.UnregisterFixedNode(node.Get());
        document.InsertFixedNode(restored.Get(),
                                 static_cast<size_t>(state.fZIndex >= 0 ? state.fZIndex : inverse.fZIndex));
      } else if (VDocNode* parent = node->GetParent()) {
        // The index has to be read while the node still has its parent. The local reference keeps
        // the node alive after RemoveChild.
        const sLONG at = node->GetChildIndex();
        parent->RemoveChild(at);
        parent->InsertChild(restored.Get(), at);
      }
      break;
    }
  }
  GetDocTextLayout()->InvalidateAll();
}

}  // namespace nubo
