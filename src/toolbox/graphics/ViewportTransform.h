// Fitting one rectangle into another: the transform that maps a box (a picture's, an
// element's) onto a viewport, stretched, or scaled evenly so that it fits inside (meet) or
// covers it (slice), and then aligned on each axis.
#pragma once

#include "toolbox/graphics/VGeometry.h"

namespace nubo {

// Bits of a fit mode: one alignment on each axis, and at most one of meet and slice. Without
// either the box is stretched to the viewport and the alignments do not matter.
enum eViewportFit : uLONG {
  kViewportAlignXMin = 0x1,
  kViewportAlignXMid = 0x2,
  kViewportAlignXMax = 0x4,
  kViewportAlignYMin = 0x8,
  kViewportAlignYMid = 0x10,
  kViewportAlignYMax = 0x20,
  kViewportMeet = 0x40,
  kViewportSlice = 0x80,
};

// The transform from `box` to `viewport` in `mode`; the identity for an empty box.
VAffineTransform ComputeViewportTransform(const VRect& box, const VRect& viewport, uLONG mode);

}  // namespace nubo
