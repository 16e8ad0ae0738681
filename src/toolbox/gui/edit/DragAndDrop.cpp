// Drag and drop: a press inside the selection becomes a drag once the mouse moves far enough
// with the button down; the drag carries a copy of the selection in its scrap. Over a view the
// drop caret follows the mouse, and the drop pastes the scrap there. A move inside one view is
// the target's to finish (it knows where the pasted text went); a move to elsewhere deletes
// the dragged range from the source when the drag ends.
#include <cmath>

#include "toolbox/gui/VScrap.h"
#include "toolbox/gui/edit/VStyledTextEditView.h"

namespace nubo {

namespace {

bool IsLeftButtonDown(const VMouseEvent& event) { return (event.GetModifiers() & kModifierLeftButton) != 0; }

// A drag this near the top or bottom edge scrolls the view by a line of 12 points a move, so
// that text can be dropped where the view does not show yet.
constexpr GReal kDragScrollEdge = 16;
constexpr GReal kDragScrollLinePoints = 12;

}  // namespace

uLONG VStyledTextEditView::ChooseDropAction(const VMouseEvent& event, uLONG offered) {
  if ((offered & kDragActionMove) == 0 || event.IsControlKeyDown()) return offered & kDragActionCopy;
  return kDragActionMove;
}

uLONG VStyledTextEditView::ChooseDropAction(const VMouseEvent& event, const VDragAndDrop& drag, uLONG offered) {
  // Files dragged from another program are read, never taken: a move would have the other
  // program delete them.
  if (!drag.GetSource() && drag.GetScrap().HasKind(SCRAP_KIND_FILES)) offered &= kDragActionCopy;
  return ChooseDropAction(event, offered);
}

VRefPtr<VPictureData> VStyledTextEditView::BuildDragImage() { return nullptr; }

// ---- The drag out of the view ----

bool VStyledTextEditView::_PressForDrag(const VMouseEvent& event, const VPoint& framePoint) {
  fDragPending = false;
  if (fOwnDrag || IsSelectionEmpty() || !event.IsLeftButton() || event.GetClickCount() != 1 || event.IsShiftKeyDown() ||
      event.IsControlKeyDown())
    return false;
  std::vector<VRect> rects;
  _GetSelectionBounds(rects);
  bool inside = false;
  for (const VRect& rect : rects) inside = inside || rect.HitTest(framePoint);
  if (!inside) return false;
  fDragPending = true;
  fDragPressPoint = event.GetGlobalPos();
  fTracking = false;
  return true;
}

bool VStyledTextEditView::_TrackDragMouse(const VMouseEvent& event) {
  // A drag the view runs itself follows the mouse over the view.
  if (fOwnDrag && VDragAndDrop::GetCurrent() == fOwnDrag.Get()) {
    fOwnDrag->DragOver(*this, event);
    return true;
  }
  if (!fDragPending) return false;
  if (!IsLeftButtonDown(event)) {
    fDragPending = false;
    return false;
  }
  const VPoint moved = event.GetGlobalPos() - fDragPressPoint;
  if (std::hypot(moved.GetX(), moved.GetY()) < kDragStartDistance) return true;
  fDragPending = false;
  sLONG start = 0;
  sLONG end = 0;
  GetSelection(start, end);
  auto drag = MakeRef<VDragAndDrop>(this, kDragActionCopy | (IsReadOnly() ? kDragActionNone : kDragActionMove));
  _WillBeginDrag();
  // The mark tells the copy that the scrap is our own drag's, for the time of the copy only.
  drag->GetScrap().SetIsTeskDragAndDrop(true);
  const bool copied = _DoCopy(drag->GetScrap());
  drag->GetScrap().SetIsTeskDragAndDrop(false);
  if (!copied) return true;
  drag->SetImage(BuildDragImage(), VPoint());
  fOwnDrag = drag;
  fDragStart = start;
  fDragEnd = end;
  VDragAndDrop::Run(drag);
  if (fOwnDrag == drag && !drag->HasEnded()) drag->DragOver(*this, event);
  return true;
}

bool VStyledTextEditView::_ReleaseDragMouse(const VMouseEvent& event) {
  if (fDragPending) {
    fDragPending = false;
    _PlaceCaretAfterPress(HwndToFrame(event.GetGlobalPos()));
    return true;
  }
  if (!fOwnDrag || VDragAndDrop::GetCurrent() != fOwnDrag.Get()) return false;
  VRefPtr<VDragAndDrop> drag = fOwnDrag;
  if (GetLocalBounds().HitTest(HwndToFrame(event.GetGlobalPos()))) {
    drag->Drop(*this, event);
  } else {
    drag->End(kDragActionNone);
  }
  return true;
}

void VStyledTextEditView::_PlaceCaretAfterPress(const VPoint& framePoint) {
  const sLONG position = _GetCharIndexFromPos(framePoint);
  SelectRange(position, position);
}

void VStyledTextEditView::DoEndDrag(VDragAndDrop& drag, uLONG action) {
  if (&drag != fOwnDrag.Get()) return;
  VRefPtr<VDragAndDrop> keep = std::move(fOwnDrag);
  fTracking = false;
  if (action == kDragActionMove && !drag.IsMoveDoneByTarget() && !IsReadOnly())
    _DeleteDraggedRange(fDragStart, fDragEnd);
  DoDragDropDone();
}

// ---- Drops on the view ----

bool VStyledTextEditView::DoCanAcceptDrag(const VMouseEvent&, const VDragAndDrop& drag) const {
  const VScrap& scrap = drag.GetScrap();
  return DoCanAcceptDrag(scrap) || (!IsReadOnly() && (scrap.IsPictureAvailable() || scrap.HasKind(SCRAP_KIND_FILES)));
}

void VStyledTextEditView::_SetDropCaret(bool shown) {
  if (fDropCaret == shown) return;
  fDropCaret = shown;
  if (!shown) fDropPosition = -1;
  Redraw();
}

void VStyledTextEditView::_MoveDropCaret(const VPoint& windowPoint) {
  sLONG position = _GetCharIndexFromPos(HwndToFrame(windowPoint));
  fTextLayout->AdjustPos(position, false);
  if (position == fDropPosition) return;
  fDropPosition = position;
  Redraw();
}

void VStyledTextEditView::DoDragOver(const VMouseEvent& event, VDragAndDrop& drag, uLONG& ioAction) {
  ioAction = ChooseDropAction(event, drag, ioAction);
  if (!DoCanAcceptDrag(event, drag)) ioAction = kDragActionNone;
  _SetDropCaret(ioAction != kDragActionNone);
  if (!fDropCaret) return;
  _ScrollForDrag(HwndToFrame(event.GetGlobalPos()));
  _MoveDropCaret(event.GetGlobalPos());
}

void VStyledTextEditView::_ScrollForDrag(const VPoint& framePoint) {
  const VRect visible = GetLocalBounds();
  const GReal line = kDragScrollLinePoints * GetPointScale();
  if (framePoint.GetY() < visible.GetTop() + kDragScrollEdge) {
    SetVirtualOrigin(GetVirtualOrigin() - VPoint(0, line));
  } else if (framePoint.GetY() >= visible.GetBottom() - kDragScrollEdge) {
    SetVirtualOrigin(GetVirtualOrigin() + VPoint(0, line));
  }
}

void VStyledTextEditView::DoDragLeave(VDragAndDrop&) { _SetDropCaret(false); }

void VStyledTextEditView::DoReceiveDrag(const VMouseEvent& event, VDragAndDrop& drag, uLONG& ioAction) {
  ioAction = ChooseDropAction(event, drag, ioAction);
  _MoveDropCaret(event.GetGlobalPos());
  if (ioAction == kDragActionNone || IsReadOnly() || !DoCanAcceptDrag(event, drag) || !_PasteDrop(drag, ioAction))
    ioAction = kDragActionNone;
  _SetDropCaret(false);
}

bool VStyledTextEditView::_PasteDrop(VDragAndDrop& drag, uLONG action) {
  const sLONG position = fDropPosition >= 0 ? fDropPosition : GetCaretPosition();
  // A move inside this view deletes the dragged range here, in the drop's own step.
  const bool moveHere = action == kDragActionMove && &drag == fOwnDrag.Get();
  const bool sameText = moveHere && _IsDropInDragText();
  // A move onto the dragged range itself changes nothing.
  if (sameText && position >= fDragStart && position <= fDragEnd) return false;
  const sLONG anchor = fAnchor;
  const sLONG caret = GetCaretPosition();
  SelectRange(position, position);
  const sLONG lengthBefore = GetTextLength();
  if (!_DoPaste(drag.GetScrap(), false)) {
    SelectRange(anchor, caret);
    return false;
  }
  if (!moveHere) return true;
  const sLONG pasted = GetTextLength() - lengthBefore;
  const sLONG shift = sameText && position <= fDragStart ? pasted : 0;
  _DeleteDraggedRange(fDragStart + shift, fDragEnd + shift);
  drag.SetMoveDoneByTarget();
  if (sameText) {
    const sLONG movedStart = position <= fDragStart ? position : position - (fDragEnd - fDragStart);
    SelectRange(movedStart, movedStart + pasted);
  }
  return true;
}

}  // namespace nubo
