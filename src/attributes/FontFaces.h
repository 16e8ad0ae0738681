// Whether the italic or bold face that an attribute asks for exists for the fonts of a target.
#pragma once

#include "objects/ITeskIntf.h"

namespace nubo {

class VTeskObject;

// For "fontItalic" and "fontBold": true when a font of the target over [start, end) (end -1:
// the end of the text) has that face, or bold italic, of its own, or is no font of this
// system (then any face stands). "textUnderlineStyle" and "textLinethroughStyle" are always
// available; any other attribute pushes error 205 and gives false.
bool IsFontFaceAvailable(VTeskObject* document, uLONG id, sLONG start, sLONG end, ITeskIntf* target);

}  // namespace nubo
