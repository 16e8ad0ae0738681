// Keys: typing, deleting and moving (by grapheme, word, line and page; with Shift the
// selection grows from its anchor), and the shortcuts for the scrap and select-all.
#include <algorithm>

#include "toolbox/gui/VScrap.h"
#include "toolbox/gui/edit/VStyledTextEditView.h"

namespace nubo {

namespace {

constexpr UniChar kTabChar = 9;

// The letter of a shortcut, in upper case.
UniChar ShortcutLetter(const VKeyEvent& event) {
  sLONG code = event.GetKeyCode();
  if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
  return static_cast<UniChar>(code);
}

}  // namespace

bool VStyledTextEditView::DoKeyDown(const VKeyEvent& event) {
  if (!IsEnabled()) return false;
  ++fKeyEventDepth;
  const bool handled = (event.IsShortcutKeyDown() && _DoShortcutKey(event)) || _DoKeyDown(event);
  --fKeyEventDepth;
  return handled;
}

bool VStyledTextEditView::_DoShortcutKey(const VKeyEvent& event) {
  if (event.GetKeyCode() >= kKeyFirstSpecial) return false;  // Control with a moving key moves by words
  switch (ShortcutLetter(event)) {
    case 'A':
      SelectAll();
      return true;
    case 'C':
      return DoCopy(VScrap::GetPublicScrap());
    case 'X':
      return DoCut(VScrap::GetPublicScrap());
    case 'V':
      return _DoPaste(VScrap::GetPublicScrap(), event.IsShiftKeyDown());
    default:
      return false;
  }
}

bool VStyledTextEditView::_DoKeyDown(const VKeyEvent& event) {
  if (HandleMoveKey(event)) return true;
  switch (event.GetKeyCode()) {
    case kKeyBackspace:
      return DeleteBackward(event.IsShortcutKeyDown());
    case kKeyDelete:
      return DeleteForward(event.IsShortcutKeyDown());
    case kKeyReturn:
      // Shift+Return breaks the line inside the paragraph.
      return ReplaceSelectedText(VString::FromUniChar(kParagraphEnd), !event.IsShiftKeyDown());
    case kKeyTab:
      return ReplaceSelectedText(VString::FromUniChar(kTabChar));
    default:
      break;
  }
  if (event.IsCharacter() && !event.IsShortcutKeyDown()) return ReplaceSelectedText(event.GetText());
  return false;
}

bool VStyledTextEditView::HandleMoveKey(const VKeyEvent& event) {
  const bool extend = event.IsShiftKeyDown();
  const bool byWord = event.IsShortcutKeyDown() || event.IsAlternateKeyDown();
  const sLONG caret = GetCaretPosition();
  switch (event.GetKeyCode()) {
    case kKeyLeft:
      // Without Shift a selection collapses to its start.
      MoveCaret(!extend && !IsSelectionEmpty() && !byWord ? fSelStart : _MoveCharIndexLeft(caret, byWord), extend);
      return true;
    case kKeyRight:
      MoveCaret(!extend && !IsSelectionEmpty() && !byWord ? fSelEnd : _MoveCharIndexRight(caret, byWord), extend);
      return true;
    case kKeyUp:
    case kKeyDown: {
      VRect rect;
      if (fCaretColumn < 0 && _GetCaretMetricsFromCharIndex(caret, rect)) {
        fCaretColumn = FrameToVirtual(rect.GetTopLeft()).GetX();
      }
      const sLONG to = event.GetKeyCode() == kKeyUp ? _MoveCharIndexUp(caret) : _MoveCharIndexDown(caret);
      MoveCaret(to, extend, true);
      return true;
    }
    case kKeyHome:
      MoveCaret(byWord ? 0 : LineBoundary(caret, false), extend);
      return true;
    case kKeyEnd:
      MoveCaret(byWord ? GetTextLength() : LineBoundary(caret, true), extend);
      return true;
    case kKeyPageUp:
    case kKeyPageDown:
      MoveCaret(PageMove(caret, event.GetKeyCode() == kKeyPageDown), extend, true);
      return true;
    default:
      return false;
  }
}

sLONG VStyledTextEditView::LineBoundary(sLONG position, bool toEnd) {
  VRect caret;
  if (!_GetCaretMetricsFromCharIndex(position, caret)) {
    sLONG start = 0;
    sLONG end = 0;
    GetParagraphRange(position, start, end);
    return toEnd ? end : start;
  }
  // Far to the left or right of the line, at its middle height.
  const GReal far = GetVirtualBounds().GetWidth() + GetBounds().GetWidth();
  const GReal farX = toEnd ? caret.GetLeft() + far : caret.GetLeft() - far;
  sLONG found = _GetCharIndexFromPos(VPoint(farX, caret.GetTop() + caret.GetHeight() / 2));
  // A line that wraps ends before the space that ends it shows; a paragraph before its mark.
  sLONG paragraphStart = 0;
  sLONG paragraphEnd = 0;
  GetParagraphRange(position, paragraphStart, paragraphEnd);
  return std::clamp(found, paragraphStart, paragraphEnd);
}

sLONG VStyledTextEditView::PageMove(sLONG position, bool down) {
  VRect caret;
  if (!_GetCaretMetricsFromCharIndex(position, caret)) return position;
  if (fCaretColumn < 0) fCaretColumn = FrameToVirtual(caret.GetTopLeft()).GetX();
  // A frame's height further, in content coordinates; the view scrolls as far, so that the
  // caret keeps its place in it.
  const GReal distance = down ? GetBounds().GetHeight() : -GetBounds().GetHeight();
  const VPoint target(fCaretColumn, FrameToVirtual(caret.GetTopLeft()).GetY() + caret.GetHeight() / 2 + distance);
  SetVirtualOrigin(GetVirtualOrigin() + VPoint(0, distance));
  const sLONG found = _GetCharIndexFromPos(VirtualToFrame(target));
  // Nowhere further to go on a page: the text's end (start).
  if (found == position) return down ? GetTextLength() : 0;
  return found;
}

bool VStyledTextEditView::DeleteBackward(bool byWord) {
  if (!IsSelectionEmpty()) return DeleteRange(fSelStart, fSelEnd);
  if (fSelStart == 0) return false;
  return DeleteRange(_MoveCharIndexLeft(fSelStart, byWord), fSelStart);
}

bool VStyledTextEditView::DeleteForward(bool byWord) {
  if (!IsSelectionEmpty()) return DeleteRange(fSelStart, fSelEnd);
  if (fSelEnd >= GetTextLength()) return false;
  return DeleteRange(fSelEnd, _MoveCharIndexRight(fSelEnd, byWord));
}

}  // namespace nubo
