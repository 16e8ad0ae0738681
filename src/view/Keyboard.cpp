// Keys: what a paginated word processor adds to the base view's typing and moving. Table
// structure (row ends, cell ends, the breaks after rows) survives Return, Backspace and Delete;
// Tab moves between cells; Shift with an arrow selects cell by cell; typing or Shift+Return at
// the end of a table that ends the text or meets another table opens a paragraph after it. The
// view's own shortcuts (page breaks, zoom, page modes) need the host's option; undo and redo
// are always there.
#include <algorithm>
#include <cmath>

#include "component/CTesk.h"
#include "component/VTesk.h"
#include "toolbox/core/VSystem.h"
#include "toolbox/document/VDocClassStyle.h"
#include "toolbox/document/VDocParagraph.h"
#include "toolbox/document/editing/VDocEditor.h"
#include "toolbox/gui/ILayoutEditDelegate.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

// Zoom shortcuts step in quarters between these factors.
constexpr sLONG kZoomStepPercent = 25;
constexpr GReal kZoomMin = 0.25;
constexpr GReal kZoomMax = 4.0;
constexpr sLONG kPercent = 100;
// An arrow repaints the band of the old and the new selection, this far around them and
// across the whole view.
constexpr GReal kRepaintMargin = 2;
constexpr GReal kRepaintBandWidth = 10000;

// The letter of a shortcut, in upper case.
UniChar ShortcutLetter(const VKeyEvent& event) {
  sLONG code = event.GetKeyCode();
  if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
  return static_cast<UniChar>(code);
}

bool IsArrow(sLONG code) { return code >= kKeyLeft && code <= kKeyDown; }
bool IsTyped(const VKeyEvent& event) { return event.IsCharacter() && !event.IsShortcutKeyDown(); }
bool IsDeleting(sLONG code) { return code == kKeyBackspace || code == kKeyDelete; }

// A node's place in its text space: its first character, its end mark (its last character)
// and the position after it.
sLONG StartOf(const VDocNode& node) { return node.GetTextStart(); }
sLONG EndMarkOf(const VDocNode& node) { return node.GetTextStart() + node.GetTextLength() - 1; }
sLONG AfterOf(const VDocNode& node) { return node.GetTextStart() + node.GetTextLength(); }

// The table a row or cell lies in.
const VDocNode* TableOf(const VDocNode& node) {
  const VDocNode* table = node.GetParent();
  while (table && table->GetType() != kDOC_NODE_TYPE_TABLE) table = table->GetParent();
  return table;
}

// A row's cells: its children that are cells (rows may be short).
sLONG CellCount(const VDocNode& row) { return row.GetChildCount(); }

// The first (last) row of a table from `from` on (back), going `step`, that has cells.
const VDocNode* RowWithCells(const VDocNode& table, sLONG from, sLONG step) {
  for (sLONG i = from; i >= 0 && i < table.GetChildCount(); i += step) {
    const VDocNode* row = table.GetChild(i);
    if (row && CellCount(*row) > 0) return row;
  }
  return nullptr;
}

// The cell Tab (Shift+Tab) goes to from a cell. Tab never adds a row: past the last cell it
// stays in the last one that exists.
const VDocNode* CellAfterTab(const VDocNode& cell, bool backwards) {
  const VDocNode* row = cell.GetParent();
  const VDocNode* table = row ? row->GetParent() : nullptr;
  if (!row || !table) return nullptr;
  const sLONG column = cell.GetChildIndex();
  const sLONG rowIndex = row->GetChildIndex();
  if (!backwards) {
    if (column + 1 < CellCount(*row)) return row->GetChild(column + 1);
    if (const VDocNode* next = RowWithCells(*table, rowIndex + 1, 1)) return next->GetChild(0);
    const VDocNode* last = RowWithCells(*table, table->GetChildCount() - 1, -1);
    return last ? last->GetChild(CellCount(*last) - 1) : nullptr;
  }
  if (column > 0) return row->GetChild(column - 1);
  if (const VDocNode* previous = RowWithCells(*table, rowIndex - 1, -1))
    return previous->GetChild(CellCount(*previous) - 1);
  const VDocNode* first = RowWithCells(*table, 0, 1);
  return first ? first->GetChild(0) : nullptr;
}

// A percentage raised to the next multiple of the step (unchanged when it is one).
sLONG RoundUpToStep(sLONG percent) {
  return ((percent % kPercent + kZoomStepPercent - 1) / kZoomStepPercent + 4 * (percent / kPercent)) * kZoomStepPercent;
}

// The zoom one step up or down from `zoom`, within the shortcuts' range.
GReal ZoomStep(GReal zoom, bool up) {
  const sLONG current = static_cast<sLONG>(std::floor(zoom * kPercent + 0.5));
  if (up) {
    const sLONG percent = RoundUpToStep(current + kZoomStepPercent);
    return percent > static_cast<sLONG>(kZoomMax * kPercent) ? kZoomMax : GReal(percent) / kPercent;
  }
  const sLONG percent = current - kZoomStepPercent;
  if (percent < static_cast<sLONG>(kZoomMin * kPercent)) return kZoomMin;
  return GReal(RoundUpToStep(percent)) / kPercent;
}

}  // namespace

void VTeskView::PauseRenderOptimization() {
  // Never 0, which stands for "no pause pending".
  fRenderPauseTick = std::max<uLONG>(1, VSystem::GetTickCount());
}

bool VTeskView::_DoKeyDown(const VKeyEvent& event) {
  fKeyTick = VSystem::GetTickCount();
  PauseRenderOptimization();
  const sLONG code = event.GetKeyCode();
  bool consumed = false;
  bool handled = false;
  bool deletedNode = false;

  // A selected floating picture or text box goes with Delete or Backspace, and nothing else.
  ILayoutEditDelegate* delegate = GetLayoutEditDelegate();
  if (delegate && delegate->IsFixedNodeSelected() && IsDeleting(code) && delegate->GetTargetID()) {
    const VString id = *delegate->GetTargetID();
    delegate->SetActive(false);
    BeginUndoGroup(false);
    _BeginFixedNodeChange(&id);
    const bool removed = GetTextLayout()->RemoveFixedNode(id);
    _EndFixedNodeChange(removed ? nullptr : &id);
    EndUndoGroup(false);
    if (removed) _UpdateLayout(false);
    consumed = deletedNode = true;
  }
  if (!consumed && !IsReadOnly()) consumed = RemoveBreakBesideCaret(event);
  if (!consumed && !IsReadOnly()) consumed = LeaveTableAtEnd(event);
  if (!consumed && !event.IsControlKeyDown() && !IsReadOnly()) {
    if (code == kKeyTab) {
      consumed = MoveToCell(event.IsShiftKeyDown());
    } else {
      consumed = DoTableKey(event);
    }
  }
  if (consumed) {
    handled = true;
    Redraw();
  } else if (IsArrow(code)) {
    handled = DoArrowKey(event);
  } else if (code == kKeyReturn && !event.IsShortcutKeyDown()) {
    // Return splits the paragraph unless the view asked otherwise for this key; Shift inverts.
    const bool split = ShouldSplitParagraphOnReturn() != event.IsShiftKeyDown();
    const sTypingRepaint repaint = BeginTypingRepaint();
    handled = !IsReadOnly() && ReplaceSelectedText(VString::FromUniChar(kParagraphEnd), split);
    EndTypingRepaint(repaint);
  } else {
    const sTypingRepaint repaint = BeginTypingRepaint();
    handled = VStyledTextEditView::_DoKeyDown(event);
    EndTypingRepaint(repaint);
  }

  // Backspace ends the typing style's bold, italic and link, as it ends the word it typed.
  if (handled && code == kKeyBackspace && GetTypingStyle()) {
    VTextStyle typing = *GetTypingStyle();
    typing.SetBold(kStyleUnset);
    typing.SetItalic(kStyleUnset);
    if (VTextStyleExt* ext = typing.GetStylesExtAndCreate(); ext->HasURLLink()) ext->RemoveURLLink();
    if (typing.GetStylesExt() && typing.GetStylesExt()->IsUndefined(false)) typing.SetStylesExt(nullptr);
    ClearTypingStyle();
    if (!typing.IsUndefined(false, false)) ApplyStyle(typing, false);
  }
  if (!deletedNode) SelectObjectAtCaret();
  SetMergeUndoGroups(false);
  ShouldSplitParagraphOnReturn(true);
  return handled;
}

// Backspace after, or Delete before, the end mark of a paragraph that carries a page or
// column break takes the break away and leaves the paragraphs apart; rows are the table
// rules' own.
bool VTeskView::RemoveBreakBesideCaret(const VKeyEvent& event) {
  sLONG start = 0;
  sLONG end = 0;
  GetSelection(start, end);
  if (start != end || event.IsShortcutKeyDown() || event.IsShiftKeyDown() || event.IsAlternateKeyDown()) return false;
  if (event.GetKeyCode() == kKeyBackspace && start > 0) return RemoveBreakAtEndMark(start - 1, start);
  if (event.GetKeyCode() == kKeyDelete) return RemoveBreakAtEndMark(start, start + 1);
  return false;
}

// An arrow moves the caret (Shift: across cells, cell by cell) and repaints only the band of
// the old and the new selection, across the view.
bool VTeskView::DoArrowKey(const VKeyEvent& event) {
  sLONG start = 0;
  sLONG end = 0;
  GetSelection(start, end);
  VRect before;
  GetCharRangeRunBounds(start, end, before, true);
  const bool handled = (event.IsShiftKeyDown() && ExtendCellSelection(event)) || VStyledTextEditView::_DoKeyDown(event);
  if (!handled) return false;
  GetSelection(start, end);
  VRect after;
  GetCharRangeRunBounds(start, end, after, true);
  VRect band = before.IsEmpty() ? after : (after.IsEmpty() ? before : before.Union(after));
  band.Inset(-kRepaintBandWidth, 0);
  InvalidateRect(band.Intersection(GetLocalBounds()));
  return true;
}

VRect VTeskView::GetParagraphsBounds(sLONG start, sLONG end) {
  IDocText* body = GetTextLayout();
  VRefPtr<VDocNode> first = body->RetainLayoutFromCharPos(start, kDOC_NODE_TYPE_PARAGRAPH);
  VRefPtr<VDocNode> last = body->RetainLayoutFromCharPos(end, kDOC_NODE_TYPE_PARAGRAPH);
  if (!first || !last) return VRect();
  sLONG from = 0;
  sLONG unused = 0;
  sLONG to = 0;
  doc_editing::GetNodeRange(*first, from, unused);
  doc_editing::GetNodeRange(*last, unused, to);
  VRect bounds;
  GetCharRangeBounds(from, std::min(to, GetTextLength()), bounds);
  return bounds;
}

VTeskView::sTypingRepaint VTeskView::BeginTypingRepaint() {
  sTypingRepaint repaint;
  // A header or footer shows on many pages, which all change with it.
  if (!IsFinalized() || !IsDrawEnabled() || IsEditingArea() || IsReadOnly()) return repaint;
  sLONG start = 0;
  sLONG end = 0;
  GetSelection(start, end);
  // The paragraph before too: Backspace at a paragraph's start joins it.
  repaint.start = std::max<sLONG>(start - 1, 0);
  repaint.bounds = GetParagraphsBounds(repaint.start, end);
  repaint.active = !repaint.bounds.IsEmpty();
  repaint.invalidBefore = GetInvalidRect();
  repaint.changeCounter = GetChangeCounter();
  repaint.origin = GetVirtualOrigin();
  return repaint;
}

void VTeskView::EndTypingRepaint(const sTypingRepaint& before) {
  // Nothing changed (a move), the view scrolled, or another area took the edit: the key's own
  // repaint stands.
  if (!before.active || GetChangeCounter() == before.changeCounter || GetVirtualOrigin() != before.origin ||
      IsEditingArea()) {
    return;
  }
  const sLONG caret = GetCaretPosition();
  const VRect after = GetParagraphsBounds(std::min(before.start, std::max<sLONG>(caret - 1, 0)), caret);
  if (after != before.bounds) return;
  const VRect local = GetLocalBounds();
  const VRect band =
      VRect::FromEdges(local.GetLeft(), before.bounds.GetTop(), local.GetRight(), before.bounds.GetBottom());
  Validate();
  if (!before.invalidBefore.IsEmpty()) InvalidateRect(before.invalidBefore);
  InvalidateRect(band.Intersection(local));
}

bool VTeskView::LeaveTableAtEnd(const VKeyEvent& event) {
  const bool shiftReturn = event.GetKeyCode() == kKeyReturn && event.IsShiftKeyDown();
  if (!IsSelectionEmpty() || !(IsTyped(event) || shiftReturn)) return false;
  IDocText* layout = GetTextLayout();
  const sLONG caret = GetCaretPosition();
  VRefPtr<VDocNode> row = layout->RetainLayoutFromCharPos(caret, kDOC_NODE_TYPE_TABLEROW);
  if (!row || caret < EndMarkOf(*row)) return false;
  const VDocNode* ownTable = TableOf(*row);
  const sLONG after = AfterOf(*row);
  // More rows of the same table, or text after it: the key goes there.
  if (after < GetTextLength()) {
    VRefPtr<VDocNode> next = layout->RetainLayoutFromCharPos(after, kDOC_NODE_TYPE_TABLE);
    if (!next || next.Get() == ownTable) {
      SelectRange(after, after, true);
      if (shiftReturn) ShouldSplitParagraphOnReturn(false);
      return false;
    }
  }
  // The table ends the text or meets another one: an empty "Normal" paragraph goes between,
  // and a typed character joins this step.
  BeginUndoGroup(false);
  auto fragment = MakeRef<VDocText>();
  fragment->AddChild(MakeRef<VDocParagraph>().Get());
  _BeginTextChange(after, after, false, false);
  layout->ReplaceDocument(fragment.Get(), after, after, 0);
  _EndTextChange(true);
  layout->ApplyClass(VString("Normal"), true, after, after, kDOC_NODE_TYPE_PARAGRAPH);
  _UpdateLayout(false);
  SelectRange(after, after, true);
  EndUndoGroup(false);
  if (IsTyped(event)) {
    SetMergeUndoGroups(true);
    return false;
  }
  return true;
}

bool VTeskView::MoveToCell(bool backwards) {
  VRefPtr<VDocNode> cell = GetTextLayout()->RetainLayoutFromCharPos(GetCaretPosition(), kDOC_NODE_TYPE_TABLECELL);
  if (!cell) return false;
  const VDocNode* target = CellAfterTab(*cell, backwards);
  if (!target) return false;
  SelectRange(StartOf(*target), EndMarkOf(*target), true);
  return true;
}

// Return, Backspace, Delete and typing inside tables: what would break a row or a cell is
// consumed (true) and changes nothing.
bool VTeskView::DoTableKey(const VKeyEvent& event) {
  IDocText* layout = GetTextLayout();
  const sLONG code = event.GetKeyCode();
  sLONG selStart = 0;
  sLONG selEnd = 0;
  GetSelection(selStart, selEnd);
  sLONG i = selStart;
  if (code == kKeyBackspace && selStart == selEnd && selStart > 0) {
    VRefPtr<VDocNode> row = layout->RetainLayoutFromCharPos(selStart, kDOC_NODE_TYPE_TABLEROW);
    if (!row || selStart < EndMarkOf(*row)) i = selStart - 1;
    // Backspace never deletes a cell's end nor pulls a paragraph into a table's first cell.
    VRefPtr<VDocNode> before = layout->RetainLayoutFromCharPos(i, kDOC_NODE_TYPE_TABLECELL);
    VRefPtr<VDocNode> at = layout->RetainLayoutFromCharPos(selStart, kDOC_NODE_TYPE_TABLECELL);
    if ((before && EndMarkOf(*before) <= i) || (!before && at && StartOf(*at) == selStart)) {
      return true;
    }
  }
  VRefPtr<VDocNode> table = layout->RetainLayoutFromCharPos(i, kDOC_NODE_TYPE_TABLE);
  if (!table) return false;
  const bool typed = IsTyped(event);
  if (typed || IsDeleting(code)) {
    VRefPtr<VDocNode> row = layout->RetainLayoutFromCharPos(i, kDOC_NODE_TYPE_TABLEROW);
    const bool spans = selEnd - i > 1;
    if (!row) {
      if (spans && !typed) return false;
    } else if (i < EndMarkOf(*row)) {
      if (typed) return false;
      VRefPtr<VDocNode> cell = layout->RetainLayoutFromCharPos(i, kDOC_NODE_TYPE_TABLECELL);
      if (!cell || i < EndMarkOf(*cell) || spans) return false;
    } else {
      if (spans && !typed) return false;
      // Backspace or Delete on a row's end mark takes the page or column break after the row
      // away (the row stays), unless a modifier is down.
      if (IsDeleting(code) && !spans && !event.IsAlternateKeyDown() && !event.IsShiftKeyDown() &&
          !event.IsShortcutKeyDown()) {
        RemoveBreakAtEndMark(EndMarkOf(*row), EndMarkOf(*row) + 1);
      }
    }
    if (i < selEnd) SelectRange(i, i, true);
    return true;
  }
  if (code == kKeyReturn) {
    if (selStart >= EndMarkOf(*table) && event.IsShiftKeyDown()) return false;  // left by LeaveTableAtEnd
    VRefPtr<VDocNode> row = layout->RetainLayoutFromCharPos(selStart, kDOC_NODE_TYPE_TABLEROW);
    if (row && selStart >= EndMarkOf(*row)) {
      // Return inserts nothing at a row's end.
      SelectRange(selStart, selStart, true);
      return true;
    }
  }
  return false;
}

// Shift with an arrow across a cell's edge selects whole cells: the rectangle between the
// anchor's cell and the cell the caret moves to. Inside one cell the base view moves.
bool VTeskView::ExtendCellSelection(const VKeyEvent& event) {
  IDocText* layout = GetTextLayout();
  const sLONG code = event.GetKeyCode();
  sLONG selStart = 0;
  sLONG selEnd = 0;
  GetSelection(selStart, selEnd);
  const sLONG anchor = GetSelectionAnchor();
  const sLONG caret = GetCaretPosition();
  auto cellAt = [&](sLONG position) { return layout->RetainLayoutFromCharPos(position, kDOC_NODE_TYPE_TABLECELL); };
  VRefPtr<VDocNode> caretCell = cellAt(caret > anchor ? caret - 1 : caret);
  VRefPtr<VDocNode> anchorCell = cellAt(anchor > caret ? anchor - 1 : anchor);
  if (!caretCell) return false;
  if (anchorCell == caretCell) {
    // The base view moves as long as the move stays inside the cell.
    sLONG to = caret;
    if (code == kKeyLeft) to = caret - 1;
    if (code == kKeyRight) to = caret + 1;
    if (code == kKeyUp) to = MoveCharOffsetUp(caret);
    if (code == kKeyDown) to = MoveCharOffsetDown(caret);
    if (to >= StartOf(*caretCell) && to <= EndMarkOf(*caretCell)) return false;
  }
  const VDocNode* table = TableOf(*caretCell);
  if (!table) return false;
  sLONG column = caretCell->GetChildIndex();
  sLONG row = caretCell->GetParent()->GetChildIndex();
  sLONG anchorColumn = 0;
  sLONG anchorRow = 0;
  if (anchorCell && TableOf(*anchorCell) == table) {
    anchorColumn = anchorCell->GetChildIndex();
    anchorRow = anchorCell->GetParent()->GetChildIndex();
  } else if (anchor < StartOf(*table)) {
    anchorColumn = anchorRow = -1;
    anchorCell = nullptr;
  } else {
    anchorRow = table->GetChildCount();
    anchorColumn = table->GetChild(0) ? CellCount(*table->GetChild(0)) : 0;
    anchorCell = nullptr;
  }
  if (code == kKeyLeft) --column;
  if (code == kKeyRight) ++column;
  if (code == kKeyUp) --row;
  if (code == kKeyDown) ++row;
  // From here on the key is the cell rules' own, whether or not the selection changes.
  const sLONG rowCount = table->GetChildCount();
  if (row < 0) {
    // Above the table: from just before it to the anchor's cell end.
    const sLONG before = std::max<sLONG>(0, StartOf(*table) - 1);
    const sLONG to = anchorCell ? AfterOf(*anchorCell) : anchor;
    SelectRange(to, before, true);
    return true;
  }
  if (row >= rowCount) {
    // Below the table: from the anchor's cell start to just after the table.
    const sLONG from = anchorCell ? StartOf(*anchorCell) : anchor;
    SelectRange(from, std::min(AfterOf(*table), GetTextLength()), true);
    return true;
  }
  const VDocNode* targetRow = table->GetChild(row);
  if (column < 0 || !targetRow || column >= CellCount(*targetRow)) return true;  // the edge: nothing changes
  const VDocNode* target = targetRow->GetChild(column);
  if (!target) return true;
  if (!anchorCell) {
    SelectRange(StartOf(*target), AfterOf(*target), true);
    return true;
  }
  // The rectangle between the anchor's cell and the target, corner to corner.
  const sLONG top = std::min(row, anchorRow);
  const sLONG bottom = std::max(row, anchorRow);
  const sLONG left = std::min(column, anchorColumn);
  const sLONG right = std::max(column, anchorColumn);
  const VDocNode* topRow = table->GetChild(top);
  const VDocNode* bottomRow = table->GetChild(bottom);
  if (!topRow || !bottomRow || CellCount(*topRow) == 0 || CellCount(*bottomRow) == 0) return true;
  const VDocNode* topLeft = topRow->GetChild(std::min(left, CellCount(*topRow) - 1));
  const VDocNode* bottomRight = bottomRow->GetChild(std::min(right, CellCount(*bottomRow) - 1));
  const sLONG start = StartOf(*topLeft);
  const sLONG end = AfterOf(*bottomRight);
  const bool caretFirst = row < anchorRow || (row == anchorRow && column < anchorColumn);
  if (caretFirst) {
    SelectRange(end, start, true);
  } else {
    SelectRange(start, end, true);
  }
  return true;
}

void VTeskView::GetCharRangeRunBounds(sLONG start, sLONG end, VRect& outRect, bool clamp) {
  outRect = VRect();
  const sLONG length = GetTextLength();
  if (clamp) {
    if (start == end) ++end;
    if (end > length) {
      end = length;
      if (start > 0) start = std::min(start, length - 1);
    }
  }
  std::vector<VRect> rects;
  _GetRunBoundsFromRange(start, end, rects);
  VRect caret;
  if (_GetCaretMetricsFromCharIndex(start, caret))
    rects.emplace_back(caret.GetLeft(), caret.GetTop(), 1, caret.GetHeight());
  // The cells at either end show whole: a cell selection repaints their boxes.
  IDocText* layout = GetTextLayout();
  for (sLONG at : {start, std::max(start, end - 1)}) {
    VRefPtr<VDocNode> cell = layout->RetainLayoutFromCharPos(at, kDOC_NODE_TYPE_TABLECELL);
    if (!cell || !layout->IsDocumentLayout()) continue;
    const GReal scale = GetPointScale();
    for (const VPageRect& box : GetDocTextLayout()->GetLayoutBoundsFromRange(StartOf(*cell), AfterOf(*cell))) {
      const VPoint topLeft =
          VirtualToFrame(GetPageOrigin(box.page) + VPoint(box.rect.GetLeft() * scale, box.rect.GetTop() * scale));
      rects.emplace_back(topLeft.GetX(), topLeft.GetY(), box.rect.GetWidth() * scale, box.rect.GetHeight() * scale);
    }
  }
  for (const VRect& rect : rects) outRect = outRect.IsEmpty() ? rect : outRect.Union(rect);
  outRect.Inset(-kRepaintMargin, -kRepaintMargin);
}

bool VTeskView::GetSelectedCellBlock(std::vector<const VDocNode*>& outCells) {
  outCells.clear();
  sLONG start = 0;
  sLONG end = 0;
  GetSelection(start, end);
  if (end - start < 2) return false;
  IDocText* layout = GetTextLayout();
  VRefPtr<VDocNode> first = layout->RetainLayoutFromCharPos(start, kDOC_NODE_TYPE_TABLECELL);
  VRefPtr<VDocNode> last = layout->RetainLayoutFromCharPos(end - 1, kDOC_NODE_TYPE_TABLECELL);
  if (!first || !last || first == last || TableOf(*first) != TableOf(*last)) return false;
  const VDocNode* table = TableOf(*first);
  const sLONG top = first->GetParent()->GetChildIndex();
  const sLONG bottom = last->GetParent()->GetChildIndex();
  const sLONG left = std::min(first->GetChildIndex(), last->GetChildIndex());
  const sLONG right = std::max(first->GetChildIndex(), last->GetChildIndex());
  for (sLONG row = top; row <= bottom; ++row) {
    const VDocNode* cells = table->GetChild(row);
    for (sLONG column = left; cells && column <= right && column < CellCount(*cells); ++column)
      outCells.push_back(cells->GetChild(column));
  }
  return !outCells.empty();
}

void VTeskView::_GetSelectionBounds(std::vector<VRect>& outRects) {
  std::vector<const VDocNode*> cells;
  if (!GetTextLayout()->IsDocumentLayout() || !GetSelectedCellBlock(cells)) {
    VStyledTextEditView::_GetSelectionBounds(outRects);
    return;
  }
  outRects.clear();
  const GReal scale = GetPointScale();
  for (const VDocNode* cell : cells) {
    for (const VPageRect& box : GetDocTextLayout()->GetLayoutBoundsFromRange(StartOf(*cell), AfterOf(*cell))) {
      const VPoint topLeft =
          VirtualToFrame(GetPageOrigin(box.page) + VPoint(box.rect.GetLeft() * scale, box.rect.GetTop() * scale));
      outRects.emplace_back(topLeft.GetX(), topLeft.GetY(), box.rect.GetWidth() * scale, box.rect.GetHeight() * scale);
    }
  }
}

void VTeskView::SelectObjectAtCaret() {
  if (!IsSelectionEmpty()) return;
  const sLONG caret = GetCaretPosition();
  VRefPtr<VDocNode> table = GetTextLayout()->RetainLayoutFromCharPos(caret, kDOC_NODE_TYPE_TABLE);
  if (!table || table->GetChildCount() > 0) return;
  // A table without rows is one character: it is selected, without an undo record.
  const sLONG depth = GetUndoGroupDepth();
  SetUndoGroupDepth(-1);
  SelectRange(caret, caret + 1, true);
  SetUndoGroupDepth(depth);
}

bool VTeskView::_DoShortcutKey(const VKeyEvent& event) {
  if (DoViewShortcut(event)) return true;
  if (event.GetKeyCode() < kKeyFirstSpecial) {
    switch (ShortcutLetter(event)) {
      case 'Z':
        return event.IsShiftKeyDown() ? DoRedo() : DoUndo();
      case 'Y':
        return DoRedo();
      default:
        break;
    }
  }
  return VStyledTextEditView::_DoShortcutKey(event);
}

bool VTeskView::DoViewShortcut(const VKeyEvent& event) {
  if ((GetTeskOptionFlags() & TESK_OPTION_VIEW_SHORTCUTS) == 0) return false;
  if (!event.IsShortcutKeyDown() || !event.IsAlternateKeyDown()) return false;
  switch (event.GetKeyCode()) {
    case kKeyReturn: {
      // Into the body only, as every break goes.
      sLONG start = 0;
      sLONG end = 0;
      GetSelection(start, end);
      InsertPageBreak(start, end);
      return true;
    }
    case kKeyLeft:
    case kKeyRight:
      SetZoom(1.0);
      return true;
    case kKeyUp:
    case kKeyDown:
      SetZoom(ZoomStep(GetZoom(), event.GetKeyCode() == kKeyUp));
      return true;
    case kKeyF3:
      SetLayoutPageMode(kLayoutPageModeEmbedded);
      return true;
    case kKeyF4:
      SetLayoutPageMode(kLayoutPageModePage);
      return true;
    case kKeyF5:
      SetLayoutPageMode(kLayoutPageModeDraft);
      return true;
    default:
      return false;
  }
}

}  // namespace nubo
