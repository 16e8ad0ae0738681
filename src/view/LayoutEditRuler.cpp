// The delegate's side of the document's rulers: the mouse goes to a ruler before the element,
// a finished drag of a ruler mark becomes edits of margins, indents, tab stops and columns.
// Until the layout shows rulers, no point lies on one and nothing is dragged.
#include "toolbox/gui/VCursor.h"
#include "view/VLayoutEditDelegate.h"

namespace nubo {

bool VLayoutEditDelegate::EndRulerDrag() { return false; }

bool VLayoutEditDelegate::RulerMouseDown(bool /*left*/, bool /*right*/, bool /*singleClick*/, const VPoint& /*point*/) {
  return false;
}

bool VLayoutEditDelegate::RulerMouseUp(bool /*left*/, bool /*right*/, bool /*singleClick*/, const VPoint& /*point*/) {
  return false;
}

bool VLayoutEditDelegate::RulerMouseMoved(const VPoint& /*point*/) { return false; }

bool VLayoutEditDelegate::IsRulerDragging() const { return false; }

bool VLayoutEditDelegate::RulerHitTest(const VPoint& /*point*/) const { return false; }

sLONG VLayoutEditDelegate::GetRulerCursor(const VPoint& /*point*/) const { return kCursorNone; }

void VLayoutEditDelegate::DrawRulerDragFeedback(VGraphicContext& /*gc*/) {}

void VLayoutEditDelegate::ApplyRulerDrag(VGraphicContext& /*gc*/, const RulerDrag& /*drag*/) {}

void VLayoutEditDelegate::SaveRulerState(VStyledTextEditView& /*view*/, bool /*horizontal*/) {
  fSavedRulerDrag = RulerDrag();
}

void VLayoutEditDelegate::RestoreRulerState(VStyledTextEditView& /*view*/, bool /*horizontal*/) {
  fSavedRulerDrag = RulerDrag();
}

}  // namespace nubo
