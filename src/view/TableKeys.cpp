// Keys inside tables. Table structure (row ends, cell ends, the breaks after rows) survives
// Return, Backspace and Delete; Tab moves between cells; Shift with an arrow selects cell by
// cell, and such a selection shows as the block of its cells; typing or Shift+Return at the
// end of a table that ends the text or meets another table opens a paragraph after it.
#include <algorithm>

#include "toolbox/document/VDocParagraph.h"
#include "view/KeyRules.h"
#include "view/VTeskView.h"

namespace nubo {

using namespace view_keys;

namespace {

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

}  // namespace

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

void VTeskView::_NotifySelectionChanged() {
  std::vector<const VDocNode*> cells;
  if (GetTextLayout()->IsDocumentLayout() && GetSelectedCellBlock(cells))
    _MarkRange();
  else
    _UnMarkRange();
}

void VTeskView::_MarkRange() {
  if (fRangeMarked) return;
  fRangeMarked = true;
  Redraw();
}

void VTeskView::_UnMarkRange() {
  if (!fRangeMarked) return;
  fRangeMarked = false;
  Redraw();
}

void VTeskView::_GetSelectionBounds(std::vector<VRect>& outRects) {
  std::vector<const VDocNode*> cells;
  if (!fRangeMarked || !GetSelectedCellBlock(cells)) {
    VStyledTextEditView::_GetSelectionBounds(outRects);
    return;
  }
  outRects.clear();
  for (const VDocNode* cell : cells) AppendCellFrameRects(*cell, outRects);
}

void VTeskView::AppendCellFrameRects(const VDocNode& cell, std::vector<VRect>& ioRects) {
  const GReal scale = GetPointScale();
  for (const VPageRect& box : GetDocTextLayout()->GetLayoutBoundsFromRange(StartOf(cell), AfterOf(cell))) {
    const VPoint topLeft =
        VirtualToFrame(GetPageOrigin(box.page) + VPoint(box.rect.GetLeft() * scale, box.rect.GetTop() * scale));
    ioRects.emplace_back(topLeft.GetX(), topLeft.GetY(), box.rect.GetWidth() * scale, box.rect.GetHeight() * scale);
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

}  // namespace nubo
