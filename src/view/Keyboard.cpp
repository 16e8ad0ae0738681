// The view's own keys: undo and redo, and deleting the end mark of a block that carries a break.
#include "view/VTeskView.h"

namespace nubo {

namespace {

UniChar ShortcutLetter(const VKeyEvent& event) {
  sLONG code = event.GetKeyCode();
  if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
  return static_cast<UniChar>(code);
}

}  // namespace

bool VTeskView::_DoShortcutKey(const VKeyEvent& event) {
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

bool VTeskView::_DoKeyDown(const VKeyEvent& event) {
  // Backspace after, or Delete before, the end mark of a paragraph, row or table that carries
  // a page or column break takes the break away and leaves the boundary.
  sLONG start = 0;
  sLONG end = 0;
  GetSelection(start, end);
  if (start == end && !event.IsShortcutKeyDown() && !IsReadOnly()) {
    if (event.GetKeyCode() == kKeyBackspace && start > 0 && RemoveBreakAtEndMark(start - 1, start)) return true;
    if (event.GetKeyCode() == kKeyDelete && RemoveBreakAtEndMark(start, start + 1)) return true;
  }
  return VStyledTextEditView::_DoKeyDown(event);
}

}  // namespace nubo
