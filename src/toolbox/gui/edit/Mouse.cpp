// The mouse: a click places the caret (with Shift it extends the selection), a double click
// selects a word, a triple click a paragraph, and dragging with the button down extends
// the selection; a press inside the selection may start a drag of it (DragAndDrop.cpp). The
// layout-edit delegate is asked first.
#include "toolbox/gui/ILayoutEditDelegate.h"
#include "toolbox/gui/VCursor.h"
#include "toolbox/gui/edit/VStyledTextEditView.h"

namespace nubo {

namespace {

constexpr sLONG kDoubleClick = 2;
constexpr sLONG kTripleClick = 3;

}  // namespace

bool VStyledTextEditView::DoMouseDown(const VMouseEvent& event) {
  if (!IsEnabled() || !IsVisible()) return false;
  const VPoint window = event.GetGlobalPos();
  if (event.IsContextualMenuEvent() && HandleContextClick(window)) return true;
  const VPoint point = HwndToFrame(window);
  if (fLayoutEditDelegate && fLayoutEditDelegate->MouseDown(event.IsLeftButton(), !event.IsLeftButton(),
                                                            event.GetClickCount() == 1, window, nullptr, 0)) {
    return true;
  }
  if (_PressForDrag(event, point)) return true;
  const sLONG position = _GetCharIndexFromPos(point);
  if (event.GetClickCount() == kDoubleClick) {
    sLONG start = 0;
    sLONG end = 0;
    GetWordRange(position, start, end);
    SelectRange(start, end);
    NotifyDblClickHasSelectedWord();
  } else if (event.GetClickCount() >= kTripleClick) {
    sLONG start = 0;
    sLONG end = 0;
    GetParagraphRange(position, start, end);
    SelectRange(start, end);
  } else if (event.IsShiftKeyDown()) {
    ExtendSelection(position);
  } else {
    SelectRange(position, position);
  }
  fTracking = event.IsLeftButton();
  return true;
}

bool VStyledTextEditView::DoMouseMoved(const VMouseEvent& event) {
  const VPoint window = event.GetGlobalPos();
  if (fLayoutEditDelegate && fLayoutEditDelegate->MouseMoved(window)) return true;
  if (_TrackDragMouse(event)) return true;
  if (fTracking && (event.GetModifiers() & kModifierLeftButton)) {
    _TrackMouseSelection(HwndToFrame(window));
    return true;
  }
  if (!GetLocalBounds().HitTest(HwndToFrame(window))) return false;
  const sLONG delegated = fLayoutEditDelegate ? fLayoutEditDelegate->GetCursor(window) : kCursorNone;
  VCursor::SetCursor(delegated != kCursorNone ? delegated : kCursorIBeam);
  return false;
}

bool VStyledTextEditView::DoMouseUp(const VMouseEvent& event) {
  const VPoint window = event.GetGlobalPos();
  // The delegate ends its drag, or takes a click of its own (on a ruler).
  if (fLayoutEditDelegate &&
      fLayoutEditDelegate->MouseUp(event.IsLeftButton(), !event.IsLeftButton(), event.GetClickCount() == 1, window)) {
    return true;
  }
  if (_ReleaseDragMouse(event)) return true;
  const bool tracked = fTracking;
  fTracking = false;
  return tracked;
}

void VStyledTextEditView::_TrackMouseSelection(const VPoint& framePoint) {
  ExtendSelection(_GetCharIndexFromPos(framePoint));
  _ScrollToSelection();
}

}  // namespace nubo
