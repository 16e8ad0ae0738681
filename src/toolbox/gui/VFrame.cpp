/*
 * Keeps a tree of frames joined by unowned pointers and walks it upwards to answer questions about
 * position and visibility. Each frame stores its bounds relative to its parent, so moving one
 * moves its whole subtree without touching the children. Areas to redraw gather in fInvalid until
 * Validate clears them. VUserFrame adds a scroll origin, clamped whenever it or the virtual bounds
 * are set.
 */
#include "toolbox/gui/VFrame.h"

#include <algorithm>

namespace nubo {

VFrame::VFrame(VFrame* parent, const VRect& bounds) : fParent(parent), fBounds(bounds) {
  if (fParent) fParent->fChildren.push_back(this);
}

VFrame::~VFrame() {
  // Children are not deleted: each becomes the root of its own subtree, and would otherwise keep a
  // dangling parent pointer.
  for (VFrame* child : fChildren) child->fParent = nullptr;
  if (fParent) std::erase(fParent->fChildren, this);
}

VFrame* VFrame::GetParentWindow() {
  VFrame* frame = this;
  while (frame->fParent) frame = frame->fParent;
  return frame;
}

void VFrame::SetBounds(const VRect& bounds) {
  fBounds = bounds;
  Invalidate();
}

VRect VFrame::GetHwndBounds() const {
  VPoint topLeft = FrameToGlobal(VPoint());
  return VRect(topLeft.GetX(), topLeft.GetY(), fBounds.GetWidth(), fBounds.GetHeight());
}

VPoint VFrame::FrameToParent(const VPoint& point) const { return point + fBounds.GetTopLeft(); }

VPoint VFrame::ParentToFrame(const VPoint& point) const { return point - fBounds.GetTopLeft(); }

VPoint VFrame::FrameToGlobal(const VPoint& point) const {
  VPoint result = point;
  // Stops at the root, whose own offset is not added. For a frame at (5, 5) in a parent at (10,
  // 20) under the root, (1, 1) becomes (6, 6) and then (16, 26).
  for (const VFrame* frame = this; frame->fParent; frame = frame->fParent) result = frame->FrameToParent(result);
  return result;
}

VPoint VFrame::GlobalToFrame(const VPoint& point) const { return point - (FrameToGlobal(VPoint()) - VPoint()); }

bool VFrame::IsVisible() const {
  for (const VFrame* frame = this; frame; frame = frame->fParent) {
    if (!frame->fVisible) return false;
  }
  return true;
}

void VFrame::Show() {
  fVisible = true;
  Invalidate();
}

void VFrame::Hide() { fVisible = false; }

void VFrame::Enable() {
  fEnabled = true;
  Invalidate();
}

void VFrame::Disable() {
  fEnabled = false;
  Invalidate();
}

void VFrame::InvalidateRect(const VRect& rect) {
  VRect visible = rect.Intersection(GetLocalBounds());
  if (visible.IsEmpty()) return;
  // Only one rectangle is kept, so two separate areas grow into one that holds both; an empty one
  // means nothing is pending and is replaced.
  fInvalid = fInvalid.IsEmpty() ? visible : fInvalid.Union(visible);
}

void VFrame::DoDraw(VGraphicContext&) { Validate(); }

bool VFrame::DoMouseDown(const VMouseEvent&) { return false; }

bool VFrame::DoMouseUp(const VMouseEvent&) { return false; }

bool VFrame::DoMouseMoved(const VMouseEvent&) { return false; }

void VUserFrame::SetVirtualBounds(const VRect& bounds) {
  fVirtualBounds = bounds;
  fVirtualOrigin = ClampOrigin(fVirtualOrigin);
}

void VUserFrame::SetVirtualOrigin(const VPoint& origin) {
  VPoint clamped = ClampOrigin(origin);
  if (clamped == fVirtualOrigin) return;
  fVirtualOrigin = clamped;
  Invalidate();
}

VRect VUserFrame::GetVisibleVirtualRect() const {
  return VRect(fVirtualOrigin.GetX(), fVirtualOrigin.GetY(), GetBounds().GetWidth(), GetBounds().GetHeight());
}

// The max with the near edge keeps the upper limit from falling below the lower one, which
// std::clamp requires. Content from 0 to 500 in a frame 200 wide allows 0 to 300, so 450 becomes
// 300; content 100 wide gives max(0, -100) = 0 and stays at 0.
VPoint VUserFrame::ClampOrigin(const VPoint& origin) const {
  // The origin goes no further than shows the content's far edge at the frame's far edge.
  GReal maxX = std::max(fVirtualBounds.GetLeft(), fVirtualBounds.GetRight() - GetBounds().GetWidth());
  GReal maxY = std::max(fVirtualBounds.GetTop(), fVirtualBounds.GetBottom() - GetBounds().GetHeight());
  return VPoint(std::clamp(origin.GetX(), fVirtualBounds.GetLeft(), maxX),
                std::clamp(origin.GetY(), fVirtualBounds.GetTop(), maxY));
}

}  // namespace nubo
