// Mouse cursors. The toolbox names the shape it wants; the host shows it.
#pragma once

#include "toolbox/core/Types.h"

namespace nubo {

enum eCursorID : sLONG {
  kCursorNone = 0,
  kCursorArrow = 1,
  kCursorIBeam = 2,
  kCursorHand = 3,
  kCursorWait = 4,
  kCursorCross = 5,
  kCursorMove = 6,
  kCursorNotAllowed = 7,
  kCursorResizeHorizontal = 8,     // left and right edges
  kCursorResizeVertical = 9,       // top and bottom edges
  kCursorResizeDiagonal = 10,      // top left and bottom right corners
  kCursorResizeAntiDiagonal = 11,  // top right and bottom left corners
};

class VCursor {
 public:
  // Asks for a shape; the host reads the request when it next updates the pointer.
  static void SetCursor(sLONG id);
  static sLONG GetCursor();
};

}  // namespace nubo
