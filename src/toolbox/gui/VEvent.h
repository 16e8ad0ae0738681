// Events as the host hands them to a frame: modifier keys, mouse positions and keys. There is
// no window system here; the host translates its own events into these, and keeps the event
// manager's modifier state current so that code outside an event handler can ask for it.
#pragma once

#include "toolbox/core/Types.h"
#include "toolbox/core/VString.h"
#include "toolbox/graphics/VGeometry.h"

namespace nubo {

// Modifier keys and buttons, as bits.
enum eModifierKey : uLONG {
  kModifierNone = 0,
  kModifierShift = 0x1,
  kModifierControl = 0x2,
  kModifierAlternate = 0x4,
  kModifierCommand = 0x8,  // the platform's shortcut key when it is not Control
  kModifierLeftButton = 0x10,
  kModifierRightButton = 0x20,
};

class VEvent {
 public:
  explicit VEvent(uLONG modifiers = kModifierNone) : fModifiers(modifiers) {}
  virtual ~VEvent() = default;

  uLONG GetModifiers() const { return fModifiers; }
  bool IsShiftKeyDown() const { return (fModifiers & kModifierShift) != 0; }
  bool IsControlKeyDown() const { return (fModifiers & kModifierControl) != 0; }
  bool IsAlternateKeyDown() const { return (fModifiers & kModifierAlternate) != 0; }
  // The key that makes a key press a shortcut (Control on this platform, or Command).
  bool IsShortcutKeyDown() const { return (fModifiers & (kModifierControl | kModifierCommand)) != 0; }

 private:
  uLONG fModifiers;
};

class VMouseEvent : public VEvent {
 public:
  // A mouse event at a point in the host window's coordinates; `clicks` counts a double click as 2.
  VMouseEvent(const VPoint& globalPos, uLONG modifiers, sLONG clicks = 1)
      : VEvent(modifiers), fGlobalPos(globalPos), fClicks(clicks) {}

  const VPoint& GetGlobalPos() const { return fGlobalPos; }
  sLONG GetClickCount() const { return fClicks; }
  bool IsLeftButton() const { return (GetModifiers() & kModifierRightButton) == 0; }
  // The right button, or Control with the left one, asks for a contextual menu.
  bool IsContextualMenuEvent() const { return (GetModifiers() & kModifierRightButton) != 0 || IsControlKeyDown(); }

 private:
  VPoint fGlobalPos;
  sLONG fClicks;
};

// Keys that are not characters. A character key carries the character as its code.
enum eKeyCode : sLONG {
  kKeyNone = 0,
  kKeyBackspace = 8,
  kKeyTab = 9,
  kKeyReturn = 13,
  kKeyEscape = 27,
  kKeyDelete = 127,
  kKeyFirstSpecial = 0x10000,  // codes from here on are no characters
  kKeyLeft = kKeyFirstSpecial,
  kKeyRight,
  kKeyUp,
  kKeyDown,
  kKeyHome,
  kKeyEnd,
  kKeyPageUp,
  kKeyPageDown,
  kKeyInsert,
  kKeyF1,  // the function keys follow in order
  kKeyF2,
  kKeyF3,
  kKeyF4,
  kKeyF5,
};

class VKeyEvent : public VEvent {
 public:
  VKeyEvent(sLONG keyCode, uLONG modifiers = kModifierNone) : VEvent(modifiers), fKeyCode(keyCode) {}
  // A key that types text (a character, or the several units of one outside the basic plane).
  VKeyEvent(const VString& text, uLONG modifiers = kModifierNone)
      : VEvent(modifiers), fKeyCode(text.IsEmpty() ? sLONG{kKeyNone} : sLONG{text[0]}), fText(text) {}

  sLONG GetKeyCode() const { return fKeyCode; }
  // The text the key types; empty for a key that types none.
  const VString& GetText() const { return fText; }
  bool IsCharacter() const { return !fText.IsEmpty(); }

 private:
  sLONG fKeyCode;
  VString fText;
};

// The state of the keys and buttons now, which the host keeps current.
class VEventMgr {
 public:
  static uLONG GetModifiers();
  static void SetModifiers(uLONG modifiers);
  static bool IsLeftButtonDown() { return (GetModifiers() & kModifierLeftButton) != 0; }
  static bool IsShiftKeyDown() { return (GetModifiers() & kModifierShift) != 0; }
  static bool IsControlKeyDown() { return (GetModifiers() & kModifierControl) != 0; }
  static bool IsAlternateKeyDown() { return (GetModifiers() & kModifierAlternate) != 0; }
  static bool IsShortcutKeyDown() { return (GetModifiers() & (kModifierControl | kModifierCommand)) != 0; }
};

}  // namespace nubo
