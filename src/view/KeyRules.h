// What the key handling of the view (Keyboard.cpp, TableKeys.cpp) shares: the kinds of keys it
// tells apart and where a node lies in its text space.
#pragma once

#include "toolbox/document/VDocNode.h"
#include "toolbox/gui/VEvent.h"

namespace nubo::view_keys {

inline bool IsArrow(sLONG code) { return code >= kKeyLeft && code <= kKeyDown; }
// A character typed without the shortcut key.
inline bool IsTyped(const VKeyEvent& event) { return event.IsCharacter() && !event.IsShortcutKeyDown(); }
inline bool IsDeleting(sLONG code) { return code == kKeyBackspace || code == kKeyDelete; }

// A node's place in its text space: its first character, its end mark (its last character)
// and the position after it.
inline sLONG StartOf(const VDocNode& node) { return node.GetTextStart(); }
inline sLONG EndMarkOf(const VDocNode& node) { return node.GetTextStart() + node.GetTextLength() - 1; }
inline sLONG AfterOf(const VDocNode& node) { return node.GetTextStart() + node.GetTextLength(); }

}  // namespace nubo::view_keys
