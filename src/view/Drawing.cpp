// Drawing and input-method composition: the pages through the base view, then what only this
// view knows over them (the hovered link, the text being composed, a caret that a selected
// floating node or a read-only view hides, 2 pixels wide while a drop is dragged), and the
// pause that keeps idle work away while the mouse drags.
#include <algorithm>
#include <cmath>

#include "toolbox/gui/ILayoutEditDelegate.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

constexpr uLONG kHoveredLinkColor = 0x330066CC;  // over the link's text, which shows through
constexpr uLONG kCompositionColor = 0xFF000000;
constexpr GReal kCaretWidth = 1;

}  // namespace

void VTeskView::DoDraw(VGraphicContext& gc) {
  if (gc.IsPrintingContext()) {
    PrintPages(gc, 0, -1);  // the pages alone: no link, composition or caret goes on paper
    return;
  }
  if (HasProperty(kPropertyNoDraw) || !IsVisible()) return;
  if (IsUpdateLayoutPending()) _UpdateLayoutDeferred();
  // The page numbers of pages that came into view (a resize, a scroll) are brought up to date.
  const VRect bounds = GetHwndBounds();
  if (bounds != fLastDrawBounds) {
    fLastDrawBounds = bounds;
    _EvalVisiblePagingExpressions(true);
  }
  VStyledTextEditView::DoDraw(gc);

  gc.SaveClip();
  gc.ClipRect(GetLocalBounds());
  if (!fHoveredURL.IsEmpty()) {
    gc.SetFillColor(VColor(kHoveredLinkColor));
    for (const sURLLinkRun& run : fURLRuns) {
      if (run.fStart != fHoveredStart || run.fEnd != fHoveredEnd) continue;
      for (const VRect& rect : run.fRects) gc.FillRect(rect);
    }
  }
  // The text being composed is underlined until the input method commits it.
  const sLONG caret = GetCaretPosition();
  if (IsComposing() && caret > fCompositionStart) {
    std::vector<VRect> rects;
    _GetRunBoundsFromRange(fCompositionStart, caret, rects);
    gc.SetFillColor(VColor(kCompositionColor));
    for (const VRect& rect : rects)
      gc.FillRect(VRect(rect.GetLeft(), std::round(rect.GetBottom()) - 1, rect.GetWidth(), 1));
  }
  gc.RestoreClip();
}

void VTeskView::_DrawBackground(VGraphicContext& gc, const VRect& frameRect) {
  if (IsTransparent()) return;
  // Printed pages are paper alone; only an embedded layout keeps the view's background.
  if (gc.IsPrintingContext() && GetLayoutPageMode() != kLayoutPageModeEmbedded) return;
  VStyledTextEditView::_DrawBackground(gc, frameRect);
}

void VTeskView::_DrawCaret(VGraphicContext& gc) {
  const ILayoutEditDelegate* delegate = GetLayoutEditDelegate();
  if (IsReadOnly() || (delegate && delegate->IsFixedNodeSelected())) return;
  if (!IsCaretShown()) return;
  // The caret's own line; the caret rectangle is the wider band that a blink repaints.
  VRect caret;
  if (!_GetCaretMetricsFromCharIndex(GetCaretPosition(), caret)) return;
  gc.SetFillColor(ComputeCaretColor(caret));
  gc.FillRect(
      VRect(std::floor(caret.GetLeft()), std::round(caret.GetTop()), kCaretWidth, std::round(caret.GetHeight())));
}

bool VTeskView::DoMouseMoved(const VMouseEvent& event) {
  if (_TrackDragMouse(event)) {
    PauseRenderOptimization();
    return true;
  }
  HandleMouseMoved(event, HwndToFrame(event.GetGlobalPos()));
  const ILayoutEditDelegate* delegate = GetLayoutEditDelegate();
  if ((event.GetModifiers() & kModifierLeftButton) || (delegate && delegate->IsTracking())) PauseRenderOptimization();
  return true;
}

void VTeskView::IME_StartComposition() {
  if (!IsComposing()) BeginUndoGroup(false);
  if (!IsSelectionEmpty()) ReplaceSelectedText(VString(), nullptr, true, true, true, false);
  sLONG start = 0;
  sLONG end = 0;
  GetSelection(start, end);
  fCompositionStart = end;
  SetComposing(true);
  // Undo cannot reach below the composition's own step while it runs.
  SetUndoFloor(GetUndoIndex());
}

void VTeskView::IME_EndComposition() {
  SetUndoFloor(0);
  if (!IsComposing()) return;
  SetComposing(false);
  EndUndoGroup(false);
  Redraw();
}

}  // namespace nubo
