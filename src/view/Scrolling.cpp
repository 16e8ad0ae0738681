// Scrolling by whole lines and pages, and to the caret. A line scroll ends with a line exactly
// at the top (up) or the bottom (down) of the view; a page scroll keeps one line of the page
// before in view. In a table row the tallest cell gives the lines, so that the shorter cells
// beside it do not confuse the positions.
#include <algorithm>
#include <cstdlib>

#include "view/VTeskView.h"

namespace nubo {

namespace {

// A line cut at the edge counts as one of the lines scrolled once this much of it was hidden.
constexpr GReal kCountedLineFraction = 0.5;

sLONG CellEnd(const VDocNode& cell) { return cell.GetTextStart() + cell.GetTextLength() - 1; }

}  // namespace

void VTeskView::_ComputeScrollBarsNeed(bool& outHorizontal, bool& outVertical) const {
  VStyledTextEditView::_ComputeScrollBarsNeed(outHorizontal, outVertical);
  // A view that fits its width never scrolls across.
  if (HasProperty(kPropertyFitWidth) && GetLayoutPageMode() == kLayoutPageModeEmbedded) outHorizontal = false;
}

sLONG VTeskView::GetCharOffsetFromPosInTableRow(const VPoint& framePoint) {
  sLONG offset = GetCharOffsetFromPos(framePoint);
  VRefPtr<VDocNode> row = GetTextLayout()->RetainLayoutFromCharPos(offset, kDOC_NODE_TYPE_TABLEROW);
  if (!row || row->GetChildCount() < 2) return offset;
  // The cell with the most lines decides; a cell's lines are counted by the caret's stops
  // from its start to its end.
  sLONG most = 1;
  for (sLONG i = 0; i < row->GetChildCount(); ++i) {
    const VDocNode* cell = row->GetChild(i);
    if (!cell) continue;
    sLONG lines = 1;
    VRect first;
    VRect last;
    const sLONG start = cell->GetTextStart();
    if (_GetCaretMetricsFromCharIndex(start, first) && _GetCaretMetricsFromCharIndex(CellEnd(*cell), last) &&
        first.GetHeight() > 0) {
      lines = 1 + static_cast<sLONG>((last.GetTop() - first.GetTop()) / first.GetHeight() + kCountedLineFraction);
    }
    if (lines <= most) continue;
    most = lines;
    const sLONG inCell = GetCharOffsetFromPos(VPoint(first.GetLeft(), framePoint.GetY()));
    offset = inCell >= start && inCell <= CellEnd(*cell) ? inCell : start;
  }
  return offset;
}

void VTeskView::ScrollByLines(sLONG dx, sLONG dy, sLONG mode, bool moveCaret) {
  if (dx == 0 && dy == 0) return;
  auto scrollBy = [this](GReal x, GReal y) { SetVirtualOrigin(GetVirtualOrigin() + VPoint(x, y)); };
  if (mode == kScrollModePixels || mode == kScrollModeDragPixels) {
    scrollBy(dx, dy);
    return;
  }
  if (dx != 0) scrollBy(dx, 0);
  if (dy == 0) return;
  const VRect visible = GetLocalBounds();
  // The line at a height: its top and height in frame units.
  auto lineAt = [this](GReal y, sLONG& outPosition, VRect& outLine) {
    outPosition = GetCharOffsetFromPosInTableRow(VPoint(0, y));
    return _GetCaretMetricsFromCharIndex(outPosition, outLine);
  };
  if (mode == kScrollModeLines) {
    sLONG probe = 0;
    VRect line;
    if (!lineAt(dy < 0 ? visible.GetTop() : visible.GetBottom() - 1, probe, line)) return;
    const GReal h = line.GetHeight();
    // A line cut at the edge is completed first, and counts when most of it was hidden.
    if (dy < 0 && line.GetTop() < visible.GetTop()) {
      const GReal partial = line.GetTop() - visible.GetTop();
      scrollBy(0, partial);
      if (-partial >= h * kCountedLineFraction) ++dy;
    } else if (dy > 0 && line.GetBottom() > visible.GetBottom()) {
      const GReal partial = line.GetBottom() - visible.GetBottom();
      scrollBy(0, partial);
      if (partial >= h * kCountedLineFraction) --dy;
    }
    if (dy == 0) return;
    sLONG left = std::abs(dy);
    sLONG moved = probe;
    while (left > 0) {
      const sLONG next = dy < 0 ? MoveCharOffsetUp(moved) : MoveCharOffsetDown(moved);
      if (next == moved) break;
      moved = next;
      --left;
    }
    VRect target;
    if (!_GetCaretMetricsFromCharIndex(moved, target)) return;
    // The line reached meets the edge it scrolls to, whatever gap lay beside the first one;
    // lines past the text's edge scroll by the line height.
    const GReal delta =
        dy < 0 ? target.GetTop() - visible.GetTop() - left * h : target.GetBottom() - visible.GetBottom() + left * h;
    if (delta != 0) scrollBy(0, delta);
    Redraw();
    return;
  }
  // Pages: the caret keeps its place on screen when asked.
  VRect caretBefore;
  const bool keepCaret = moveCaret && HasFocus() && _GetCaretMetricsFromCharIndex(GetCaretPosition(), caretBefore);
  for (sLONG i = 0; i < std::abs(dy); ++i) {
    sLONG probe = 0;
    VRect line;
    if (dy < 0) {
      // The line at the top becomes the last one in view, then the top line is aligned.
      if (!lineAt(visible.GetTop(), probe, line)) break;
      scrollBy(0, line.GetBottom() - visible.GetBottom());
      if (lineAt(visible.GetTop(), probe, line) && line.GetTop() != visible.GetTop())
        scrollBy(0, line.GetTop() - visible.GetTop());
    } else {
      // The line at the bottom becomes the first one in view.
      if (!lineAt(visible.GetBottom() - 1, probe, line)) break;
      scrollBy(0, line.GetTop() - visible.GetTop());
    }
  }
  if (keepCaret) {
    sLONG caret =
        GetCharOffsetFromPos(VPoint(caretBefore.GetLeft(), caretBefore.GetTop() + caretBefore.GetHeight() / 2));
    GetTextLayout()->AdjustPos(caret, dy > 0);
    if (IsSelectionEmpty()) SelectRange(caret, caret, false);
  }
  Redraw();
}

bool VTeskView::ScrollToCaret(bool atSelectionEnd, bool horizontally, bool vertically) {
  if (IsUpdateLayoutPending()) return false;
  const VRect visible = GetTextAreaBounds();
  horizontally = horizontally && visible.GetWidth() > 0;
  vertically = vertically && visible.GetHeight() > 0;
  sLONG start = 0;
  sLONG end = 0;
  GetSelection(start, end);
  IDocText* layout = GetTextLayout();
  const sLONG at = atSelectionEnd ? (start < end ? end - 1 : end) : start;
  VRect caret;
  if (!_GetCaretMetricsFromCharIndex(at, caret)) return false;
  // A selection across cells stands for its cell: the cell's box is what must show.
  if (start < end && layout->IsDocumentLayout()) {
    VRefPtr<VDocNode> cell = layout->RetainLayoutFromCharPos(at, kDOC_NODE_TYPE_TABLECELL);
    VRefPtr<VDocNode> other =
        layout->RetainLayoutFromCharPos(atSelectionEnd ? start : std::max(start, end - 1), kDOC_NODE_TYPE_TABLECELL);
    const bool coversCell = cell && start <= cell->GetTextStart() && end >= CellEnd(*cell);
    if (cell && (cell != other || coversCell)) {
      const std::vector<VPageRect> boxes =
          GetDocTextLayout()->GetLayoutBoundsFromRange(cell->GetTextStart(), CellEnd(*cell) + 1);
      if (!boxes.empty()) {
        const VPageRect& box = atSelectionEnd ? boxes.back() : boxes.front();
        const GReal scale = GetPointScale();
        const VPoint topLeft =
            VirtualToFrame(GetPageOrigin(box.page) + VPoint(box.rect.GetLeft() * scale, box.rect.GetTop() * scale));
        caret = VRect(atSelectionEnd ? topLeft.GetX() + box.rect.GetWidth() * scale : topLeft.GetX(), topLeft.GetY(), 0,
                      box.rect.GetHeight() * scale);
      }
    }
  }
  GReal dx = 0;
  GReal dy = 0;
  if (vertically) {
    if (caret.GetBottom() > visible.GetBottom() && (atSelectionEnd || caret.GetTop() >= visible.GetTop())) {
      dy = caret.GetBottom() - visible.GetBottom();
    } else if (caret.GetTop() < visible.GetTop()) {
      dy = caret.GetTop() - visible.GetTop();
    }
  }
  if (horizontally) {
    const GReal x = caret.GetLeft();
    if (x + 1 > visible.GetRight()) {
      dx = x + 1 - visible.GetRight();
    } else if (x < visible.GetLeft()) {
      dx = x - visible.GetLeft();
    }
  }
  if (dx == 0 && dy == 0) return false;
  const VPoint before = GetVirtualOrigin();
  SetVirtualOrigin(before + VPoint(dx, dy));
  Redraw();
  return GetVirtualOrigin() != before;
}

}  // namespace nubo
