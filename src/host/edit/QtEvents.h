// Qt's input as the toolbox's events: modifier bits, keys and cursor shapes. The translation
// is all there is here; what a key or a click does is the view's.
#pragma once

#include <QCursor>
#include <QKeyEvent>
#include <QString>

#include <optional>

#include "toolbox/gui/VEvent.h"

namespace nubo::host {

// Both are UTF-16: the units go across as they are.
inline VString FromQString(const QString& text) {
  return VString(reinterpret_cast<const UniChar*>(text.utf16()), static_cast<VIndex>(text.size()));
}
inline QString ToQString(const VString& text) {
  return QString::fromUtf16(text.GetCPointer(), static_cast<qsizetype>(text.GetLength()));
}

// The toolbox's modifier bits for Qt's keys and buttons.
uLONG ModifiersFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

// The key event the view understands, or none for a key that means nothing to it (a lone
// modifier, a function key). Keys that move or delete carry their code; keys with text carry
// the text; the shortcut key with a letter carries the upper-case letter as its code.
std::optional<VKeyEvent> KeyEventFromQt(const QKeyEvent& event);

// The pointer shape for a toolbox cursor id; the arrow for ids it does not know.
Qt::CursorShape CursorShapeFor(sLONG cursorID);

}  // namespace nubo::host
