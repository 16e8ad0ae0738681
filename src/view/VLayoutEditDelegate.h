// VLayoutEditDelegate: the view's companion for direct manipulation of what the layout shows.
// It keeps one edited element, a floating picture or text box (anchored to a page or a
// section) or a picture inside the text, draws its frame and its eight handles over the
// document, tells the view which cursor to show, and turns drags on the element into moves and
// resizes of the document, each one undo step. The mouse goes to the document's rulers first
// (LayoutEditRuler.cpp).
//
// The view makes one delegate and keeps it for its life; the base view calls it on every
// mouse event and after drawing. Coordinates: points given to the delegate are the host
// window's; the element's rectangles are the view's frame coordinates.
//
// Handles: 0 the element itself (a move), 1 top, 2 bottom, 3 left and 4 right edge (each at
// the middle of its side), 5 top-left, 6 top-right, 7 bottom-left and 8 bottom-right corner.
#pragma once

#include "toolbox/document/DocEnums.h"
#include "toolbox/gui/ILayoutEditDelegate.h"
#include "toolbox/layout/VDocImageLayout.h"
#include "toolbox/layout/VDocRuler.h"
#include "view/VTeskView.h"

namespace nubo {

class VDocImage;
class VDocNode;
class VTeskView;

class VLayoutEditDelegate final : public ILayoutEditDelegate {
 public:
  // Half the side of a handle's square, and how far outside its frame a click still counts
  // as on the element.
  static constexpr GReal kHandleHalfSize = 5;
  static constexpr GReal kFrameSlop = 5;
  // Edges dragged never make the element smaller than this, in frame units.
  static constexpr GReal kMinEdgeSize = 4;
  // A picture in the text is never resized below this, in TWIPS, either way.
  static constexpr sLONG kMinInlinePictureTWIPS = 8;
  // The square around a click on a picture behind the text that looks for text under it.
  static constexpr GReal kTextProbeSize = 8;

  explicit VLayoutEditDelegate(VTeskView& view);
  ~VLayoutEditDelegate() override;
  VLayoutEditDelegate(const VLayoutEditDelegate&) = delete;
  VLayoutEditDelegate& operator=(const VLayoutEditDelegate&) = delete;

  // ---- The target ----
  eDocNodeType GetTargetType() const override { return fTargetType; }
  // "#" when there is no element; null only for an empty id.
  const VString* GetTargetID() const override { return fTargetID.IsEmpty() ? nullptr : &fTargetID; }
  sLONG GetTargetStart() const override { return fTargetStart; }
  sLONG GetTargetEnd() const override { return fTargetEnd; }
  // An element inside the text becomes the target; the same one, already active, stays as it is.
  void SetTarget(eDocNodeType type, const VString& id, sLONG start, sLONG end) override;
  // A floating node on a page becomes the target; the same one, already active, only takes
  // the new click offset (window units from its top left).
  void SetFixedNodeTarget(eDocNodeType type, const VString& id, const VPoint& clickOffset, sLONG pageIndex,
                          sLONG section, ePageSection subSection, sLONG pageNumber);
  // The page a floating target is edited on (-1 for none), its section, page kind and number.
  sLONG GetPageIndex() const { return fPageIndex; }
  sLONG GetSectionIndex() const { return fSectionIndex; }
  ePageSection GetSubSection() const { return fSubSection; }
  sLONG GetPageNumber() const { return fPageNumber; }

  // ---- Activation ----
  bool IsActive() const override { return fActive; }
  // Active: the target is selected, its bounds to be measured again. Inactive: the target is
  // let go (a floating one hands the selection back to the object at the caret), a running
  // drag ends.
  void SetActive(bool active) override;
  void Deselect() override { SetActive(false); }
  bool IsFixedNodeSelected() const override { return fActive && fFloating; }
  // The document layout always; other layouts as the toolbox decides.
  bool ShouldHandleLayout(const IDocText* layout) const override;
  // The element's bounds (frame coordinates) and margins, measured again from the layout;
  // nothing changes when the target's layout is gone or of another kind.
  void UpdateTargetBounds();
  const VRect& GetElementRect() const { return fElementRect; }
  const VRect& GetTrackedRect() const { return fTrackedRect; }
  bool HasPreview() const { return fPreview != nullptr; }

  // ---- Hit tests and cursors (points in window coordinates) ----
  bool HitTest(const VPoint& point) const override;
  // The handle under a point: the eight squares first, then (for a floating node only) the
  // element itself; nothing outside the frame grown by kFrameSlop.
  bool GetHandleFromPoint(const VPoint& point, sLONG& outHandle) const override;
  // The square of a handle around a rectangle; the rectangle itself for handle 0.
  bool GetHandleRect(const VRect& frame, sLONG handle, VRect& outRect) const override;
  sLONG GetCursor(const VPoint& point) const override;
  static sLONG CursorForHandle(sLONG handle);

  // ---- The mouse ----
  bool MouseDown(bool left, bool right, bool singleClick, const VPoint& point, const VTextStyle* spanStyle,
                 sLONG offset) override;
  bool MouseUp(bool left, bool right, bool singleClick, const VPoint& point) override;
  bool MouseMoved(const VPoint& point) override;
  bool IsTracking() const override;
  // Starts a drag of the element at a point: a handle under it resizes (a picture shows a
  // preview meanwhile), the element itself moves.
  void BeginTracking(const VPoint& point);
  // Ends a drag and applies a resize, as one undo step.
  void EndTracking() override;

  // ---- Drawing ----
  // The frame and handles of the selected element, or the preview and outline of a resize.
  void Draw(VGraphicContext& gc) override;

  // ---- Floating nodes ----
  // Whether `id` lies behind `otherID`: nodes behind the text first, then those without an
  // anchor, then those in front; within a group, by their stacking index.
  bool IsFixedNodeBefore(const VString& id, const VString& otherID) const override;
  eFixedNodeAnchorLayout GetFixedNodeAnchorLayout(const VString& id) const override;

  // ---- The view ----
  IDocText* GetTextLayout() const override;
  // Frame units per inch at which the delegate measures: 72 times the view's point scale.
  GReal GetDPI() const override;

  // ---- Ruler: the element side hands the mouse to the document's rulers first ----
  // The commands of the tab-stop menu.
  enum eTabMenuCommand : sLONG {
    kTabMenuLeft = 1,
    kTabMenuRight,
    kTabMenuCenter,
    kTabMenuBar,
    kTabMenuDecimal,
    kTabMenuRemove,
    kTabMenuLeadingNone,
    kTabMenuLeadingDot,
    kTabMenuLeadingDash,
    kTabMenuLeadingUnderline,
    kTabMenuLeadingStar,
    kTabMenuLeadingOther,
  };

  void SaveRulerState(VStyledTextEditView& view, bool horizontal) override;
  void RestoreRulerState(VStyledTextEditView& view, bool horizontal) override;

 private:
  // ---- Ruler (LayoutEditRuler.cpp) ----
  // A copy of a table-column drag kept across the relayouts its steps cause.
  struct SavedRulerDrag {
    bool saved = false;
    VRulerDrag drag;
  };
  // The rulers of the document layout the view edits in, told what the view shows.
  VDocRuler& Ruler() const;
  // The view's top left in window coordinates, which the ruler's points are taken against.
  VPoint RulerOrigin() const;
  // Ends a running ruler drag; true when the view must be drawn again.
  bool EndRulerDrag();
  // The ruler takes a click first: true when it began a drag or took the click.
  bool RulerMouseDown(bool left, bool right, bool singleClick, const VPoint& point);
  // True when the ruler took the release (it ended its drag, or the click was its own).
  bool RulerMouseUp(bool left, bool right, bool singleClick, const VPoint& point);
  // True when the ruler is dragging and took the move.
  bool RulerMouseMoved(const VPoint& point);
  bool IsRulerDragging() const;
  // Whether a point lies on a ruler, and the cursor it asks for there (kCursorNone: none).
  bool RulerHitTest(const VPoint& point) const;
  sLONG GetRulerCursor(const VPoint& point) const;
  // What a running ruler drag shows over the document: the guide line of the dragged mark.
  void DrawRulerDragFeedback(VGraphicContext& gc);
  // Turns a finished ruler drag into edits of the document, as one undo step.
  void ApplyRulerDrag(const VRulerDrag& drag);
  // A step of a table-column drag: the columns take the pending shift at once.
  void ResizeTableColumns(VRulerDrag& drag);
  // The tab-stop menu at a window point, and the command chosen there applied.
  void ShowTabStopMenu(const VPoint& point, const VRulerDrag& drag);
  void ApplyTabMenuCommand(sLONG command, const VRulerDrag& drag);
  // The page-section class a margin edit of the selection's section goes to.
  VString SectionClassForEdit() const;
  // Margin drags on a ruler: the section's page margins, or the document's on embedded pages.
  void ApplyMarginDrag(const VRulerDrag& drag, VTeskView::sRulerEdit& edit);
  void ApplyColumnGapDrag(const VRulerDrag& drag);

  // ---- Selecting (LayoutEditTracking.cpp) ----
  // Whether the layout shows floating nodes at all: not in draft mode, and only when there are.
  bool HasFixedNodesShown() const;
  // The floating node on top at a window point, and the page it is on; empty for none.
  VString FixedNodeAt(const VPoint& point, sLONG& outPage) const;
  // Selects the floating node a click falls on; false when none takes the click.
  bool SelectFixedNodeAt(const VPoint& point);
  // Whether text lies under a window point (a small square around it turned into runs).
  bool IsTextUnderPoint(const VPoint& point);
  void SelectFixedNode(const VDocNode& node, sLONG page, const VPoint& point);
  void SelectInlinePicture(const VTextStyle& spanStyle, sLONG offset);

  // ---- Dragging (LayoutEditTracking.cpp) ----
  void TrackMove(const VPoint& point);
  // The rectangle a drag of an edge or a corner to a frame point gives the element.
  VRect TrackEdge(const VPoint& framePoint) const;
  VRect TrackCorner(const VPoint& framePoint) const;
  void MakePreview();
  // The preview takes the size of a frame rectangle.
  void SizePreview(const VRect& rect);
  void ApplyResize();
  bool ApplyFixedNodeResize(sLONG widthTWIPS, sLONG heightTWIPS);
  bool ApplyInlineResize(sLONG widthTWIPS, sLONG heightTWIPS);

  // ---- Drawing (LayoutEditDrawing.cpp) ----
  void DrawHandles(VGraphicContext& gc, const VRect& rect) const;

  // ---- The element (LayoutEditDelegate.cpp) ----
  // Clears the element's rectangles and the preview.
  void ClearElement();
  // The picture in the text the target names, while it is still the target range's one
  // character; null for anything else.
  VDocImage* InlinePicture() const;
  VRefPtr<VDocNode> RetainFixedNode(const VString& id) const;
  VRect FrameToWindow(const VRect& frameRect) const;
  // The element's rectangle in window coordinates, grown by `grow` on every side.
  VRect ElementInWindow(GReal grow) const;

  VTeskView& fView;
  eDocNodeType fTargetType = kDOC_NODE_TYPE_IMAGE;
  VString fTargetID{"#"};
  sLONG fTargetStart = 0;
  sLONG fTargetEnd = 0;
  sLONG fPageIndex = -1;
  sLONG fSectionIndex = 0;
  ePageSection fSubSection = kPAGE_SECTION_ALL;
  sLONG fPageNumber = 1;
  VPoint fClickOffset;
  bool fFloating = false;
  bool fMoved = false;
  VPoint fDragStart;
  bool fActive = false;
  bool fTracking = false;
  sLONG fHandle = kHandleElement;
  VRect fElementRect;
  VRect fStartRect;
  VRect fTrackedRect;
  sRectCSS fElementMargins;
  VRefPtr<VDocImageLayout> fPreview;
  SavedRulerDrag fSavedRulerDrag;
  // How many steps the running table-column drag has applied: the first opens the undo step.
  sLONG fColumnSteps = 0;
};

}  // namespace nubo
