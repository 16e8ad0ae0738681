// The delegate an edit view hands mouse work to when it edits a node's layout directly:
// moving and resizing floating nodes and pictures, dragging ruler marks. The view asks it
// first on every mouse event and draws it over the text. Points are in the host window's
// coordinates.
#pragma once

#include "toolbox/core/VString.h"
#include "toolbox/document/DocTypes.h"
#include "toolbox/graphics/VGeometry.h"

namespace nubo {

class IDocText;
class VGraphicContext;
class VStyledTextEditView;
class VTextStyle;

// The parts of a node's frame a drag can hold.
enum eLayoutEditHandle : sLONG {
  kHandleElement = 0,
  kHandleTop = 1,
  kHandleBottom = 2,
  kHandleLeft = 3,
  kHandleRight = 4,
  kHandleTopLeft = 5,
  kHandleTopRight = 6,
  kHandleBottomLeft = 7,
  kHandleBottomRight = 8,
};

// Which layout a floating node is anchored in.
enum eFixedNodeAnchorLayout : sLONG {
  kFixedNodeAnchorNone = -1,
  kFixedNodeAnchorBody = 0,
  kFixedNodeAnchorPage = 1,
};

class ILayoutEditDelegate {
 public:
  virtual ~ILayoutEditDelegate() = default;

  // The node being edited: its kind and id ("#" for none).
  virtual eDocNodeType GetTargetType() const = 0;
  virtual const VString* GetTargetID() const = 0;
  virtual void Deselect() = 0;
  virtual bool ShouldHandleLayout(const IDocText* layout) const = 0;
  // Draws the target's frame and handles over the text.
  virtual void Draw(VGraphicContext& gc) = 0;
  virtual bool HitTest(const VPoint& point) const = 0;
  virtual bool GetHandleFromPoint(const VPoint& point, sLONG& outHandle) const = 0;
  // True when the delegate took the event.
  virtual bool MouseDown(bool left, bool right, bool singleClick, const VPoint& point, const VTextStyle* spanStyle,
                         sLONG offset) = 0;
  virtual bool MouseUp(bool left, bool right, bool singleClick, const VPoint& point) = 0;
  // The cursor (a VCursor id) over a point; kCursorNone when the delegate has no opinion.
  virtual sLONG GetCursor(const VPoint& point) const = 0;
  virtual bool MouseMoved(const VPoint& point) = 0;
  virtual bool IsTracking() const = 0;
  virtual bool IsActive() const = 0;
  virtual bool IsFixedNodeBefore(const VString& id, const VString& otherID) const = 0;
  virtual eFixedNodeAnchorLayout GetFixedNodeAnchorLayout(const VString& id) const = 0;
  virtual bool IsFixedNodeSelected() const = 0;
  virtual void SetActive(bool active) = 0;
  virtual void SaveRulerState(VStyledTextEditView& view, bool horizontal) = 0;
  virtual void RestoreRulerState(VStyledTextEditView& view, bool horizontal) = 0;
  virtual void SetTarget(eDocNodeType type, const VString& id, sLONG start, sLONG end) = 0;
  virtual bool GetHandleRect(const VRect& frame, sLONG handle, VRect& outRect) const = 0;
  virtual void EndTracking() = 0;
  virtual sLONG GetTargetStart() const = 0;
  virtual sLONG GetTargetEnd() const = 0;
  // The text layout the target lies in, and the resolution the delegate measures at.
  virtual IDocText* GetTextLayout() const = 0;
  virtual GReal GetDPI() const = 0;
};

}  // namespace nubo
