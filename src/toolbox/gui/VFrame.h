// Frames: rectangles nested in a host window. A frame knows its bounds in its parent, its
// children and whether it shows; it draws into whatever graphic context it is given, so a
// frame without a window works off-screen. The root of a tree stands for the host window:
// "global" and "window" coordinates are the root's.
#pragma once

#include <vector>

#include "toolbox/core/VObject.h"
#include "toolbox/graphics/VGeometry.h"

namespace nubo {

class VGraphicContext;
class VMouseEvent;

class VFrame : public VObject {
 public:
  // A frame at `bounds` in its parent's coordinates; with no parent it is a root.
  explicit VFrame(VFrame* parent = nullptr, const VRect& bounds = VRect());
  ~VFrame() override;
  VFrame(const VFrame&) = delete;
  VFrame& operator=(const VFrame&) = delete;

  VFrame* GetParent() const { return fParent; }
  // The root of the tree: the frame standing for the host window.
  VFrame* GetParentWindow();
  const std::vector<VFrame*>& GetChildren() const { return fChildren; }

  // Bounds in the parent's coordinates; local bounds start at (0, 0).
  const VRect& GetBounds() const { return fBounds; }
  virtual void SetBounds(const VRect& bounds);
  VRect GetLocalBounds() const { return VRect(0, 0, fBounds.GetWidth(), fBounds.GetHeight()); }
  // The bounds in the window's coordinates.
  VRect GetHwndBounds() const;

  // Coordinate conversions between the frame, its parent and the window.
  VPoint FrameToParent(const VPoint& point) const;
  VPoint ParentToFrame(const VPoint& point) const;
  VPoint FrameToGlobal(const VPoint& point) const;
  VPoint GlobalToFrame(const VPoint& point) const;

  // A frame shows when it and all its parents are visible.
  bool IsVisible() const;
  virtual void Show();
  virtual void Hide();
  bool IsEnabled() const { return fEnabled; }
  virtual void Enable();
  virtual void Disable();
  // Finalized once the host has placed it and it may draw; a frame being torn down is not.
  bool IsFinalized() const { return fFinalized; }
  void SetFinalized(bool finalized) { fFinalized = finalized; }

  // What needs drawing again, in local coordinates; the host draws it and validates.
  void Invalidate() { InvalidateRect(GetLocalBounds()); }
  void InvalidateRect(const VRect& rect);
  const VRect& GetInvalidRect() const { return fInvalid; }
  void Validate() { fInvalid = VRect(); }

  // Event handlers; points are in the window's coordinates. True when the frame handled it.
  virtual void DoDraw(VGraphicContext& gc);
  virtual bool DoMouseDown(const VMouseEvent& event);
  virtual bool DoMouseUp(const VMouseEvent& event);
  virtual bool DoMouseMoved(const VMouseEvent& event);

 private:
  VFrame* fParent;
  std::vector<VFrame*> fChildren;  // not owned: a child leaves its parent when destroyed
  VRect fBounds;
  VRect fInvalid;
  bool fVisible = true;
  bool fEnabled = true;
  bool fFinalized = true;
};

// A frame that shows part of a larger, virtual area: its content, in content coordinates, is
// seen through the frame with the virtual origin at the frame's top left.
class VUserFrame : public VFrame {
 public:
  explicit VUserFrame(VFrame* parent = nullptr, const VRect& bounds = VRect()) : VFrame(parent, bounds) {}

  // The whole area, in content coordinates (its top left is usually 0, 0).
  const VRect& GetVirtualBounds() const { return fVirtualBounds; }
  void SetVirtualBounds(const VRect& bounds);
  // The content point at the frame's top left, kept inside the virtual bounds.
  const VPoint& GetVirtualOrigin() const { return fVirtualOrigin; }
  void SetVirtualOrigin(const VPoint& origin);
  // The part of the content that shows.
  VRect GetVisibleVirtualRect() const;

  VPoint FrameToVirtual(const VPoint& point) const { return point + fVirtualOrigin; }
  VPoint VirtualToFrame(const VPoint& point) const { return point - fVirtualOrigin; }

 private:
  VPoint ClampOrigin(const VPoint& origin) const;

  VRect fVirtualBounds;
  VPoint fVirtualOrigin;
};

}  // namespace nubo
