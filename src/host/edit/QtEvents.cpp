/*
 * Translates Qt key events, modifier and button states into the toolbox's events and bits, and
 * toolbox cursor ids into Qt shapes. The work is done by constant tables and the functions that
 * search them, with no state kept between calls.
 */
#include "host/edit/QtEvents.h"

#include <array>
#include <utility>

#include "toolbox/gui/VCursor.h"

namespace nubo::host {

namespace {

struct KeyMapping {
  int qtKey;
  sLONG code;
};

// Keys that edit or move without typing text.
constexpr std::array kSpecialKeys{
    KeyMapping{Qt::Key_Left, kKeyLeft},     KeyMapping{Qt::Key_Right, kKeyRight},
    KeyMapping{Qt::Key_Up, kKeyUp},         KeyMapping{Qt::Key_Down, kKeyDown},
    KeyMapping{Qt::Key_Home, kKeyHome},     KeyMapping{Qt::Key_End, kKeyEnd},
    KeyMapping{Qt::Key_PageUp, kKeyPageUp}, KeyMapping{Qt::Key_PageDown, kKeyPageDown},
    KeyMapping{Qt::Key_Insert, kKeyInsert}, KeyMapping{Qt::Key_Backspace, kKeyBackspace},
    KeyMapping{Qt::Key_Delete, kKeyDelete}, KeyMapping{Qt::Key_Return, kKeyReturn},
    KeyMapping{Qt::Key_Enter, kKeyReturn},  KeyMapping{Qt::Key_Tab, kKeyTab},
    KeyMapping{Qt::Key_Backtab, kKeyTab},   KeyMapping{Qt::Key_Escape, kKeyEscape},
    KeyMapping{Qt::Key_F1, kKeyF1},         KeyMapping{Qt::Key_F2, kKeyF2},
    KeyMapping{Qt::Key_F3, kKeyF3},         KeyMapping{Qt::Key_F4, kKeyF4},
    KeyMapping{Qt::Key_F5, kKeyF5},
};

struct CursorMapping {
  sLONG id;
  Qt::CursorShape shape;
};

constexpr std::array kCursors{
    CursorMapping{kCursorNone, Qt::BlankCursor},
    CursorMapping{kCursorArrow, Qt::ArrowCursor},
    CursorMapping{kCursorIBeam, Qt::IBeamCursor},
    CursorMapping{kCursorHand, Qt::PointingHandCursor},
    CursorMapping{kCursorWait, Qt::WaitCursor},
    CursorMapping{kCursorCross, Qt::CrossCursor},
    CursorMapping{kCursorMove, Qt::SizeAllCursor},
    CursorMapping{kCursorNotAllowed, Qt::ForbiddenCursor},
    CursorMapping{kCursorResizeHorizontal, Qt::SizeHorCursor},
    CursorMapping{kCursorResizeVertical, Qt::SizeVerCursor},
    CursorMapping{kCursorResizeDiagonal, Qt::SizeFDiagCursor},
    CursorMapping{kCursorResizeAntiDiagonal, Qt::SizeBDiagCursor},
};

// Qt's and the toolbox's bits are paired one by one, so neither side's numbering matters;
// modifiers not listed here are dropped.
constexpr std::array<std::pair<Qt::KeyboardModifier, uLONG>, 3> kModifierBits{{
    {Qt::ShiftModifier, kModifierShift},
    {Qt::ControlModifier, kModifierControl},
    {Qt::AltModifier, kModifierAlternate},
}};

// Text a key types: none for control characters, which Qt reports for Control with a letter.
bool TypesText(const QString& text) { return !text.isEmpty() && text.at(0).unicode() >= u' ' && text != u"\x7f"; }

}  // namespace

uLONG ModifiersFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  uLONG bits = kModifierNone;
  for (const auto& [qt, bit] : kModifierBits) {
    if (modifiers & qt) bits |= bit;
  }
  // Key events pass Qt::NoButton and so carry no button bits; buttons other than these two are
  // left out.
  if (buttons & Qt::LeftButton) bits |= kModifierLeftButton;
  if (buttons & Qt::RightButton) bits |= kModifierRightButton;
  return bits;
}

std::optional<VKeyEvent> KeyEventFromQt(const QKeyEvent& event) {
  const uLONG modifiers = ModifiersFromQt(event.modifiers(), Qt::NoButton);
  // The table comes first because Return, Tab, Backspace and Escape also report control characters
  // as text, which TypesText would refuse.
  for (const KeyMapping& mapping : kSpecialKeys) {
    // Qt reports Shift+Tab as Key_Backtab, which also maps to kKeyTab; the Shift bit in the
    // modifiers still tells the two apart.
    if (event.key() == mapping.qtKey) return VKeyEvent(mapping.code, modifiers);
  }
  const bool shortcut = (modifiers & kModifierControl) != 0;
  // With Control held the text is a control character, so the key's own code is used. Qt gives
  // letters in upper case: Ctrl+A becomes code 65 with the Control bit, whether or not Shift is
  // down.
  if (shortcut && event.key() >= Qt::Key_Space && event.key() <= Qt::Key_AsciiTilde)
    return VKeyEvent(static_cast<sLONG>(event.key()), modifiers);
  // A lone Shift has no text and ends as nullopt.
  if (TypesText(event.text())) return VKeyEvent(FromQString(event.text()), modifiers);
  return std::nullopt;
}

Qt::CursorShape CursorShapeFor(sLONG cursorID) {
  for (const CursorMapping& mapping : kCursors) {
    if (mapping.id == cursorID) return mapping.shape;
  }
  return Qt::ArrowCursor;
}

}  // namespace nubo::host
