// The delegate's mouse: a click selects the floating node or the picture under it, a drag on
// the element moves it (floating nodes only) or resizes it by a handle, and the end of a
// resize applies the new size as one undo step.
#include <algorithm>
#include <cmath>

#include "toolbox/document/VDocClassStyle.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/graphics/ViewportTransform.h"
#include "toolbox/gui/VEvent.h"
#include "view/VLayoutEditDelegate.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

// How a corner drag fits the element into the rectangle it spans: keeping its proportions,
// against the corner opposite the dragged one.
constexpr uLONG kCornerFitModes[] = {
    kViewportMeet | kViewportAlignXMax | kViewportAlignYMax,  // top left
    kViewportMeet | kViewportAlignXMin | kViewportAlignYMax,  // top right
    kViewportMeet | kViewportAlignXMax | kViewportAlignYMin,  // bottom left
    kViewportMeet | kViewportAlignXMin | kViewportAlignYMin,  // bottom right
};

// Halves go up, for negative values too: 2.5 becomes 3 and -2.5 becomes -2.
GReal RoundToUnit(GReal value) { return std::floor(value + 0.5); }

// A size in frame units at `dpi`, in TWIPS.
sLONG FrameToTWIPS(GReal size, GReal dpi) { return ICSSUtil::PointToTWIPS(size * kPointsPerInch / dpi); }

VRefPtr<VDocClassStyle> MakeSizeStyle(sLONG widthTWIPS, sLONG heightTWIPS) {
  auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_IMAGE);
  style->SetProperty(kDOC_PROP_WIDTH, VDocProperty(VDimensionCSS(widthTWIPS)));
  style->SetProperty(kDOC_PROP_HEIGHT, VDocProperty(VDimensionCSS(heightTWIPS)));
  return style;
}

}  // namespace

// ---- Selecting ----

bool VLayoutEditDelegate::MouseDown(bool left, bool right, bool singleClick, const VPoint& point,
                                    const VTextStyle* spanStyle, sLONG offset) {
  // A multiple click or a read-only document drops the ruler's drag and the selection, and false
  // leaves the click to the caller.
  if (!singleClick || fView.IsReadOnly()) {
    if (EndRulerDrag()) fView.Redraw();
    SetActive(false);
    return false;
  }
  // A click on a ruler lets the element go before the ruler's drag begins.
  if (RulerMouseDown(left, right, singleClick, point)) return true;
  bool hit = false;
  if (HasFixedNodesShown()) {
    hit = SelectFixedNodeAt(point);
    // The click missed every floating node, so a selected one is let go; a selected inline picture
    // is dealt with further down.
    if (!hit && IsFixedNodeSelected()) SetActive(false);
  } else if (IsFixedNodeSelected()) {
    SetActive(false);
  }
  if (left) {
    // A floating node under the point goes before a picture in the text.
    if (!hit && spanStyle) SelectInlinePicture(*spanStyle, offset);
    // BeginTracking deselects the element when the point is off it, so a left click elsewhere
    // needs no extra step here.
    BeginTracking(point);
  } else if (hit) {
    // Another button selects the node too, but the MouseMoved at the end of BeginTracking stops
    // the tracking at once if the left button is up.
    BeginTracking(point);
  } else {
    SetActive(false);
  }
  return hit || IsTracking();
}

bool VLayoutEditDelegate::HasFixedNodesShown() const {
  return fView.GetLayoutPageMode() != kLayoutPageModeDraft &&
         !fView.GetDocTextLayout()->GetDocument()->GetFixedNodes().empty();
}

VString VLayoutEditDelegate::FixedNodeAt(const VPoint& point, sLONG& outPage) const {
  VPoint onPage = fView.HwndToFrame(point);
  // Rewrites the point in place, in points on its page, and sets the page; the lookup below needs
  // both.
  fView.FrameToPageUserSpace(onPage, outPage, kPointsPerInch);
  return fView.GetDocTextLayout()->GetFixedNodeIDFromPos(outPage, onPage);
}

bool VLayoutEditDelegate::SelectFixedNodeAt(const VPoint& point) {
  fView.EnsureLayout();
  // The slop around the frame lets the parts of the handles outside it be clicked as well.
  const bool onSelected = IsFixedNodeSelected() && ElementInWindow(kFrameSlop).HitTest(point);
  sLONG handle = kHandleElement;
  const bool onHandle = onSelected && GetHandleFromPoint(point, handle) && handle != kHandleElement;
  VString id;
  sLONG page = -1;
  if (onSelected) {
    id = fTargetID;
    page = fPageIndex;
    // Another node over the selected one takes the click, unless it holds a handle.
    sLONG underPage = -1;
    const VString under = onHandle ? VString() : FixedNodeAt(point, underPage);
    // The same node on another page counts as a different target, so its page is compared too.
    if (!under.IsEmpty() && (under != id || underPage != page)) {
      id = under;
      page = underPage;
    }
  } else {
    id = FixedNodeAt(point, page);
    if (id.IsEmpty()) return false;
  }
  VRefPtr<VDocNode> node = RetainFixedNode(id);
  if (!node) return false;
  if (node->GetAnchorLayout() == kAnchorLayoutBehindText && !VEventMgr::IsShortcutKeyDown()) {
    // Behind the text, a plain click is the text's: it selects the node only on its handles.
    if (!onSelected || (!onHandle && IsTextUnderPoint(point))) return false;
  }
  SelectFixedNode(*node, page, point);
  return true;
}

// Finds the characters near the point with a small square, then asks whether a run of them really
// contains the point. Blank space beside a line therefore does not count as text.
bool VLayoutEditDelegate::IsTextUnderPoint(const VPoint& point) {
  const VPoint frame = fView.HwndToFrame(point);
  const VRect probe(frame.GetX() - kTextProbeSize / 2, frame.GetY() - kTextProbeSize / 2, kTextProbeSize,
                    kTextProbeSize);
  sLONG start = 0;
  sLONG end = 0;
  fView._GetCharRangeFromRect(probe, start, end);
  if (start >= end) return false;
  std::vector<VRect> runs;
  fView._GetRunBoundsFromRange(start, end, runs);
  return std::any_of(runs.begin(), runs.end(),
                     [&](const VRect& run) { return run.Overlaps(probe) && run.HitTest(frame); });
}

void VLayoutEditDelegate::SelectFixedNode(const VDocNode& node, sLONG page, const VPoint& point) {
  sLONG start = 0;
  sLONG end = 0;
  {
    VNoAutoScrollStyledTextEdit noScroll(&fView);
    fView.GetSelection(start, end);
    // The text selection is collapsed to its start, under the guard above that keeps the view from
    // scrolling.
    if (start != end) fView.SelectRange(start, start, false);
    if (!fView.IsBodyFocused()) {
      fView.FocusBody();
      // Moving the focus to the body may change the selection, so it is read again before it is
      // collapsed.
      fView.GetSelection(start, end);
      fView.SelectRange(start, start, false);
    }
  }
  const VDocTextLayout& layout = *fView.GetDocTextLayout();
  ePageSection kind = kPAGE_SECTION_ALL;
  sLONG section = 0;
  sLONG number = 1;
  if (fView.GetLayoutPageMode() == kLayoutPageModePage) {
    section = layout.GetSectionIndexFromPageIndex(page, &kind);
    number = layout.GetPageNumberFromPageIndex(page);
  } else {
    // Outside page mode there is one page, 0, and the section comes from the text position
    // instead.
    page = 0;
    section = fView.GetSectionIndexFromCharPos(start);
    kind = fView.GetSubSectionFromCharPos(start);
  }
  VRect bounds;
  layout.GetFixedNodeLayoutBounds(node.GetID(), page, bounds);
  const VPoint topLeft = fView.FrameToHwnd(fView.PageRectToFrame({page, bounds}).GetTopLeft());
  // The click's offset from the node's corner is kept; TrackMove subtracts it, so the node does
  // not jump to the pointer.
  SetFixedNodeTarget(node.GetType(), node.GetID(), point - topLeft, page, section, kind, number);
  SetActive(true);
  UpdateTargetBounds();
  fMoved = false;
  fDragStart = point;
}

void VLayoutEditDelegate::SelectInlinePicture(const VTextStyle& spanStyle, sLONG offset) {
  const VSpanTextRef* reference = spanStyle.GetSpanRef();
  if (!reference || !reference->HasImage()) return;
  // The span's positions are relative, and the offset turns them into positions in the document.
  SetTarget(kDOC_NODE_TYPE_IMAGE, reference->GetImage()->GetID(), spanStyle.GetStart() + offset,
            spanStyle.GetEnd() + offset);
  SetActive(true);
}

// ---- Dragging ----

void VLayoutEditDelegate::BeginTracking(const VPoint& point) {
  if (!fView.IsPointInTextArea(fView.HwndToFrame(point)) || !fActive) {
    SetActive(false);
    return;
  }
  UpdateTargetBounds();
  // With no bounds there is nothing to drag, but the element stays selected.
  if (fElementRect.IsEmpty()) return;
  if (!ElementInWindow(kFrameSlop).HitTest(point)) {
    SetActive(false);
    return;
  }
  fHandle = kHandleTopLeft;
  if (!GetHandleFromPoint(point, fHandle)) return;
  fTracking = true;
  // Only a picture taken by a resize handle gets a preview; one that is moved is edited directly.
  if (fTargetType == kDOC_NODE_TYPE_IMAGE && fHandle != kHandleElement) {
    fStartRect = fTrackedRect = fElementRect;
    MakePreview();
  }
  MouseMoved(point);
}

void VLayoutEditDelegate::MakePreview() {
  // A floating node that is not a picture gives null here, so it has no preview and Draw shows an
  // outline.
  VDocImage* image = fFloating ? dynamic_cast<VDocImage*>(RetainFixedNode(fTargetID).Get()) : InlinePicture();
  if (!image) return;
  // The preview is resized on every move, so it works on a copy and leaves the document's picture
  // untouched until the drag ends.
  VRefPtr<VDocNode> copy = image->Clone();
  auto* picture = dynamic_cast<VDocImage*>(copy.Get());
  if (!picture) return;
  fPreview = MakeRef<VDocImageLayout>(VRefPtr<VDocImage>(picture), fView.GetDocTextLayout()->GetDocument());
}

bool VLayoutEditDelegate::MouseMoved(const VPoint& point) {
  if (RulerMouseMoved(point)) return true;
  if (!fActive || !fTracking) return false;
  // The button was let go without a mouse-up reaching this code. EndTracking then applies a resize
  // at the last tracked size.
  if (!VEventMgr::IsLeftButtonDown()) {
    EndTracking();
    return true;
  }
  const VPoint frame = fView.HwndToFrame(point);
  if (fHandle == kHandleElement) {
    // No rectangle is tracked during a move, so Draw keeps to the element's own frame.
    fTrackedRect = fStartRect = VRect();
    TrackMove(point);
  } else {
    // Relies on the order of the handles: the sides come first, up to kHandleRight, then the
    // corners.
    fTrackedRect = fHandle <= kHandleRight ? TrackEdge(frame) : TrackCorner(frame);
    SizePreview(fTrackedRect);
  }
  fView.Redraw();
  return true;
}

void VLayoutEditDelegate::TrackMove(const VPoint& point) {
  // Until the pointer leaves the point of the click, nothing moves, so a plain click does not edit
  // the document.
  if (!fFloating || (!fMoved && point == fDragStart)) return;
  // Read before fMoved is set, so it is false for the first move of a drag and true for the later
  // ones.
  const bool laterMove = fMoved;
  fMoved = true;
  const VDocTextLayout& layout = *fView.GetDocTextLayout();
  sLONG page = 0;
  if (fView.GetLayoutPageMode() == kLayoutPageModePage) {
    VPoint onPage = fView.HwndToFrame(point);
    fView.FrameToPageUserSpace(onPage, page, kPointsPerInch);
  }
  if (!fView.SetFixedNodePos(fTargetID, point - fClickOffset, page, laterMove)) return;
  // The node may have been dragged to another page, so the page, section and page number kept for
  // the target follow it, but only after the move succeeded.
  fPageIndex = page;
  if (fView.GetLayoutPageMode() == kLayoutPageModePage) {
    fSectionIndex = layout.GetSectionIndexFromPageIndex(page, &fSubSection);
    fPageNumber = layout.GetPageNumberFromPageIndex(page);
  } else {
    sLONG start = 0;
    sLONG end = 0;
    fView.GetSelection(start, end);
    fSectionIndex = fView.GetSectionIndexFromCharPos(start);
    fSubSection = fView.GetSubSectionFromCharPos(start);
  }
}

// The side opposite the handle stays put. With the bottom at 300 and the pointer at 120.4, a top
// drag gives a height of 179.6, rounded to 180, and a top of 120. The minimum size keeps the
// rectangle from turning over when the pointer passes the opposite side.
VRect VLayoutEditDelegate::TrackEdge(const VPoint& framePoint) const {
  const VRect& r = fElementRect;
  switch (fHandle) {
    case kHandleTop: {
      const GReal h = RoundToUnit(std::max(r.GetBottom() - framePoint.GetY(), kMinEdgeSize));
      return VRect(r.GetLeft(), r.GetBottom() - h, r.GetWidth(), h);
    }
    case kHandleBottom:
      return VRect(r.GetLeft(), r.GetTop(), r.GetWidth(),
                   RoundToUnit(std::max(framePoint.GetY() - r.GetTop(), kMinEdgeSize)));
    case kHandleLeft: {
      const GReal w = RoundToUnit(std::max(r.GetRight() - framePoint.GetX(), kMinEdgeSize));
      return VRect(r.GetRight() - w, r.GetTop(), w, r.GetHeight());
    }
    default:
      return VRect(r.GetLeft(), r.GetTop(), RoundToUnit(std::max(framePoint.GetX() - r.GetLeft(), kMinEdgeSize)),
                   r.GetHeight());
  }
}

VRect VLayoutEditDelegate::TrackCorner(const VPoint& framePoint) const {
  const VRect& r = fElementRect;
  const bool left = fHandle == kHandleTopLeft || fHandle == kHandleBottomLeft;
  const bool top = fHandle == kHandleTopLeft || fHandle == kHandleTopRight;
  // The free rectangle up to the pointer comes first and the element is then fitted into it. A 200
  // by 100 element dragged to 300 by 120 scales by the smaller factor, 1.2, to 240 by 120.
  const GReal w = std::max(left ? r.GetRight() - framePoint.GetX() : framePoint.GetX() - r.GetLeft(), kMinEdgeSize);
  const GReal h = std::max(top ? r.GetBottom() - framePoint.GetY() : framePoint.GetY() - r.GetTop(), kMinEdgeSize);
  const VRect proposed(left ? r.GetRight() - w : r.GetLeft(), top ? r.GetBottom() - h : r.GetTop(), w, h);
  // The corner handles must keep the order of the table, starting at kHandleTopLeft.
  const uLONG mode = kCornerFitModes[fHandle - kHandleTopLeft];
  VRect fitted = ComputeViewportTransform(r, proposed, mode).TransformRect(r);
  fitted.NormalizeToInt(true);
  // The corner opposite the dragged one stays where it was.
  fitted.SetPosTo(left ? r.GetRight() - fitted.GetWidth() : r.GetLeft(),
                  top ? r.GetBottom() - fitted.GetHeight() : r.GetTop());
  return fitted;
}

void VLayoutEditDelegate::SizePreview(const VRect& rect) {
  if (!fPreview || rect.IsEmpty()) return;
  const GReal dpi = GetDPI();
  // The rectangle includes the picture's margins and the size set here does not, so they are taken
  // off.
  fPreview->SetSizeTWIPS(FrameToTWIPS(rect.GetWidth(), dpi) - fPreview->GetAllMarginHorizontalTWIPS(),
                         FrameToTWIPS(rect.GetHeight(), dpi) - fPreview->GetAllMarginVerticalTWIPS());
  fPreview->SetDPI(dpi);
  fPreview->Layout();
}

bool VLayoutEditDelegate::MouseUp(bool left, bool right, bool singleClick, const VPoint& point) {
  if (RulerMouseUp(left, right, singleClick, point)) return true;
  if (!IsTracking()) return false;
  EndTracking();
  return true;
}

void VLayoutEditDelegate::EndTracking() {
  bool redraw = EndRulerDrag();
  fMoved = false;
  if (fTracking) {
    // Cleared before the resize is applied, so anything that edit sets off finds the tracking
    // over.
    fTracking = false;
    redraw = true;
    // A drag that ended at the old size makes no edit and so no undo step.
    if (fActive && fHandle != kHandleElement && !fTrackedRect.IsEmpty() && fTrackedRect != fElementRect) ApplyResize();
  }
  // Dropped only now, because ApplyResize reads the final size from it.
  fPreview = nullptr;
  if (redraw) fView.Redraw();
}

void VLayoutEditDelegate::ApplyResize() {
  sLONG width = 0;
  sLONG height = 0;
  // Both branches give the size without margins: the preview has taken them off already, otherwise
  // it is done here.
  if (fPreview) {
    SizePreview(fTrackedRect);
    width = fPreview->GetWidthTWIPS();
    height = fPreview->GetHeightTWIPS();
  } else {
    const GReal dpi = GetDPI();
    width = FrameToTWIPS(fTrackedRect.GetWidth(), dpi) - fElementMargins.left - fElementMargins.right;
    height = FrameToTWIPS(fTrackedRect.GetHeight(), dpi) - fElementMargins.top - fElementMargins.bottom;
  }
  if (fFloating) {
    ApplyFixedNodeResize(width, height);
    return;
  }
  ApplyInlineResize(width, height);
}

bool VLayoutEditDelegate::ApplyFixedNodeResize(sLONG widthTWIPS, sLONG heightTWIPS) {
  // By id, at any size the drag left; the side or corner opposite the handle stays.
  if (widthTWIPS < 1 || heightTWIPS < 1) return false;
  // The corner comes from the tracked rectangle, so a drag of the left or top side moves the node
  // as well as resizing it.
  const VPoint topLeft = fView.FrameToPagePoint(fTrackedRect.GetTopLeft(), fPageIndex);
  const VRect bounds(topLeft.GetX(), topLeft.GetY(), ICSSUtil::TWIPSToPoint(widthTWIPS),
                     ICSSUtil::TWIPSToPoint(heightTWIPS));
  VRefPtr<VDocClassStyle> style = fView.GetDocTextLayout()->CreateFixedNodePosStyle(fTargetID, fPageIndex, bounds);
  if (!style) return false;
  return fView.ApplyClassStyleToLayout(*style, fTargetID, false, false);
}

bool VLayoutEditDelegate::ApplyInlineResize(sLONG widthTWIPS, sLONG heightTWIPS) {
  // The picture must still be the one character the drag began on.
  if (!InlinePicture() || widthTWIPS < kMinInlinePictureTWIPS || heightTWIPS < kMinInlinePictureTWIPS) return false;
  // The group is closed whether or not the style could be applied.
  fView.BeginUndoGroup(false);
  const bool ok = fView.ApplyClassStyle(*MakeSizeStyle(widthTWIPS, heightTWIPS), false, false, fTargetStart, fTargetEnd,
                                        fTargetType);
  fView.EndUndoGroup(false);
  return ok;
}

}  // namespace nubo
