/*
 * Scales the box first, then aligns the scaled size on each axis, and folds both into one
 * transform.
 */
#include "toolbox/graphics/ViewportTransform.h"

#include <algorithm>

namespace nubo {

namespace {

// Where a box of `size` starts in [start, start + room) by the mode's bits for that axis.
GReal Align(uLONG mode, uLONG midBit, uLONG maxBit, GReal start, GReal room, GReal size) {
  if (mode & maxBit) return start + room - size;
  // Under slice the offset can be negative: room 100 and size 200 start 50 before the viewport.
  if (mode & midBit) return start + (room - size) / 2;
  return start;
}

}  // namespace

VAffineTransform ComputeViewportTransform(const VRect& box, const VRect& viewport, uLONG mode) {
  if (box.IsEmpty()) return VAffineTransform();
  GReal sx = viewport.GetWidth() / box.GetWidth();
  GReal sy = viewport.GetHeight() / box.GetHeight();
  // Slice wins if both bits are set. A 10x20 box in a 100x100 viewport gives 10 and 5: meet takes
  // 5, slice 10.
  if (mode & (kViewportMeet | kViewportSlice)) sx = sy = (mode & kViewportSlice) ? std::max(sx, sy) : std::min(sx, sy);
  const GReal width = box.GetWidth() * sx;
  const GReal height = box.GetHeight() * sy;
  const GReal x = Align(mode, kViewportAlignXMid, kViewportAlignXMax, viewport.GetLeft(), viewport.GetWidth(), width);
  const GReal y = Align(mode, kViewportAlignYMid, kViewportAlignYMax, viewport.GetTop(), viewport.GetHeight(), height);
  // Subtracting the scaled origin lands the box's own corner on (x, y), wherever the box lies.
  return VAffineTransform(sx, 0, 0, sy, x - box.GetLeft() * sx, y - box.GetTop() * sy);
}

}  // namespace nubo
