// The layout-edit delegate: its target, activation, the element's bounds, handles, cursors and
// the stacking order of floating nodes.
#include <cmath>

#include "toolbox/document/VDocImage.h"
#include "toolbox/gui/VCursor.h"
#include "view/VLayoutEditDelegate.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

const VString kNoTarget("#");

// Which cursor each handle asks for, by handle number.
constexpr sLONG kHandleCursors[] = {
    kCursorMove,                // the element
    kCursorResizeVertical,      // top
    kCursorResizeVertical,      // bottom
    kCursorResizeHorizontal,    // left
    kCursorResizeHorizontal,    // right
    kCursorResizeDiagonal,      // top left
    kCursorResizeAntiDiagonal,  // top right
    kCursorResizeAntiDiagonal,  // bottom left
    kCursorResizeDiagonal,      // bottom right
};

// The point of a frame a handle sits on: the middle of a side, or a corner.
VPoint HandleAnchor(const VRect& frame, sLONG handle) {
  const GReal midX = (frame.GetLeft() + frame.GetRight()) * 0.5;
  const GReal midY = (frame.GetTop() + frame.GetBottom()) * 0.5;
  switch (handle) {
    case kHandleTop:
      return {midX, frame.GetTop()};
    case kHandleBottom:
      return {midX, frame.GetBottom()};
    case kHandleLeft:
      return {frame.GetLeft(), midY};
    case kHandleRight:
      return {frame.GetRight(), midY};
    case kHandleTopLeft:
      return frame.GetTopLeft();
    case kHandleTopRight:
      return {frame.GetRight(), frame.GetTop()};
    case kHandleBottomLeft:
      return {frame.GetLeft(), frame.GetBottom()};
    default:
      return frame.GetBotRight();
  }
}

// Where a floating node lies: its anchor layout value (kAnchorLayoutInline without one) and
// its place among the document's floating nodes (0 without).
struct StackingPlace {
  sLONG layout = kAnchorLayoutInline;
  sLONG index = 0;
};

StackingPlace FindStackingPlace(const VDocText& document, const VString& id) {
  const auto& nodes = document.GetFixedNodes();
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i]->HasID(id)) return {nodes[i]->GetAnchorLayout(), static_cast<sLONG>(i)};
  return {};
}

// Behind the text first, then nodes without an anchor, then those in front.
sLONG StackingGroup(sLONG anchorLayout) {
  if (anchorLayout == kAnchorLayoutBehindText) return 0;
  if (anchorLayout == kAnchorLayoutInline) return 1;
  return 2;
}

}  // namespace

VLayoutEditDelegate::VLayoutEditDelegate(VTeskView& view) : fView(view) {}

VLayoutEditDelegate::~VLayoutEditDelegate() = default;

// ---- The target ----

void VLayoutEditDelegate::SetTarget(eDocNodeType type, const VString& id, sLONG start, sLONG end) {
  if (EndRulerDrag()) fView.Redraw();
  if (fActive && !fFloating && type == fTargetType && id == fTargetID && start == fTargetStart && end == fTargetEnd)
    return;
  const bool wasActive = fActive;
  fActive = fTracking = false;
  fTargetType = type;
  fTargetID = id;
  fTargetStart = start;
  fTargetEnd = end;
  ClearElement();
  fPageIndex = -1;
  fFloating = false;
  if (wasActive) fView.Redraw();
}

void VLayoutEditDelegate::SetFixedNodeTarget(eDocNodeType type, const VString& id, const VPoint& clickOffset,
                                             sLONG pageIndex, sLONG section, ePageSection subSection,
                                             sLONG pageNumber) {
  if (EndRulerDrag()) fView.Redraw();
  if (fActive && fFloating && type == fTargetType && id == fTargetID && pageIndex == fPageIndex &&
      section == fSectionIndex && subSection == fSubSection && pageNumber == fPageNumber) {
    fClickOffset = clickOffset;
    return;
  }
  const bool wasActive = fActive;
  fActive = fTracking = false;
  fTargetType = type;
  fTargetID = id;
  fClickOffset = clickOffset;
  fPageIndex = pageIndex;
  fSectionIndex = section;
  fSubSection = subSection;
  fPageNumber = pageNumber;
  fTargetStart = fTargetEnd = 0;
  ClearElement();
  fFloating = true;
  if (wasActive) fView.Redraw();
}

void VLayoutEditDelegate::ClearElement() {
  fElementRect = fStartRect = fTrackedRect = VRect();
  fPreview = nullptr;
}

// ---- Activation ----

void VLayoutEditDelegate::SetActive(bool active) {
  if (active) {
    if (fActive) return;
    fActive = true;
    fTracking = false;
    ClearElement();
    fView.Redraw();
    return;
  }
  if (fActive || fTargetID != kNoTarget) {
    const bool wasFloating = fFloating && fActive;
    fActive = fTracking = false;
    ClearElement();
    fTargetID = kNoTarget;
    // The selection goes back to the text: to the object at the caret, when there is one.
    if (wasFloating) fView.SelectObjectAtCaret();
    fView.Redraw();
  }
  if (IsTracking()) EndTracking();
}

bool VLayoutEditDelegate::ShouldHandleLayout(const IDocText* layout) const {
  return layout && layout->IsDocumentLayout();
}

bool VLayoutEditDelegate::IsTracking() const { return (fActive && fTracking) || IsRulerDragging(); }

IDocText* VLayoutEditDelegate::GetTextLayout() const { return fView.GetTextLayout(); }

GReal VLayoutEditDelegate::GetDPI() const { return kPointsPerInch * fView.GetPointScale(); }

// ---- The element's bounds ----

VDocImage* VLayoutEditDelegate::InlinePicture() const {
  if (fFloating || fTargetID == kNoTarget) return nullptr;
  const VSpanTextRef* reference = fView.GetReferenceAtRange(fTargetStart, fTargetEnd);
  auto* image = reference && reference->HasImage() ? dynamic_cast<VDocImage*>(reference->GetImage()) : nullptr;
  return image && image->HasID(fTargetID) ? image : nullptr;
}

VRefPtr<VDocNode> VLayoutEditDelegate::RetainFixedNode(const VString& id) const {
  for (const auto& node : fView.GetDocTextLayout()->GetDocument()->GetFixedNodes())
    if (node->HasID(id)) return node;
  return nullptr;
}

void VLayoutEditDelegate::UpdateTargetBounds() {
  if (fTargetID == kNoTarget || fTargetID.IsEmpty()) return;
  fView.EnsureLayout();
  if (fFloating) {
    VRefPtr<VDocNode> node = RetainFixedNode(fTargetID);
    if (node && node->GetType() != fTargetType) return;
    VRect bounds;
    if (!node || !fView.GetDocTextLayout()->GetFixedNodeLayoutBounds(fTargetID, fPageIndex, bounds)) {
      // Gone, or no longer on its page (an undo took it away): no frame shows where it was.
      fElementRect = VRect();
      return;
    }
    // A floating node is drawn over the whole of its bounds.
    fElementMargins = sRectCSS::All(0);
    fElementRect = fView.PageRectToFrame({fPageIndex, bounds});
    return;
  }
  VDocImage* image = fTargetType == kDOC_NODE_TYPE_IMAGE ? InlinePicture() : nullptr;
  if (!image) return;
  // In the text being edited: the body, or a header, footer or text box on its page.
  const VPageRect shown = fView.GetDocTextLayout()->GetInlinePictureBounds(
      fTargetStart, fView.GetFocusedDIVLayout(false), fView.GetFocusedPageIndex());
  fElementMargins = VDocImageLayout(VRefPtr<VDocImage>(image)).GetAllMarginTWIPS();
  fElementRect = shown.page >= 0 ? fView.PageRectToFrame(shown) : VRect();
}

VRect VLayoutEditDelegate::FrameToWindow(const VRect& frameRect) const {
  const VPoint topLeft = fView.FrameToHwnd(frameRect.GetTopLeft());
  return VRect(topLeft.GetX(), topLeft.GetY(), frameRect.GetWidth(), frameRect.GetHeight());
}

VRect VLayoutEditDelegate::ElementInWindow(GReal grow) const {
  VRect rect = FrameToWindow(fElementRect);
  rect.Inset(-grow, -grow);
  return rect;
}

// ---- Handles and cursors ----

bool VLayoutEditDelegate::GetHandleRect(const VRect& frame, sLONG handle, VRect& outRect) const {
  outRect = VRect(-kHandleHalfSize, -kHandleHalfSize, 2 * kHandleHalfSize, 2 * kHandleHalfSize);
  if (handle == kHandleElement) {
    outRect = frame;
    return true;
  }
  if (handle < kHandleTop || handle > kHandleBottomRight) return false;
  const VPoint anchor = HandleAnchor(frame, handle);
  outRect.SetPosBy(anchor.GetX(), anchor.GetY());
  return true;
}

bool VLayoutEditDelegate::GetHandleFromPoint(const VPoint& point, sLONG& outHandle) const {
  if (!fActive) return false;
  const VRect element = ElementInWindow(0);
  if (!ElementInWindow(kFrameSlop).HitTest(point)) return false;
  for (sLONG handle = kHandleBottomRight; handle >= kHandleTop; --handle) {
    VRect square;
    GetHandleRect(element, handle, square);
    if (square.HitTest(point)) {
      outHandle = handle;
      return true;
    }
  }
  // A picture in the text is not moved by its frame: only its handles hold.
  if (!fFloating) return false;
  outHandle = kHandleElement;
  return true;
}

bool VLayoutEditDelegate::HitTest(const VPoint& point) const {
  sLONG handle = kHandleElement;
  return RulerHitTest(point) || GetHandleFromPoint(point, handle);
}

sLONG VLayoutEditDelegate::CursorForHandle(sLONG handle) {
  if (handle < kHandleElement || handle > kHandleBottomRight) return kCursorNone;
  return kHandleCursors[handle];
}

sLONG VLayoutEditDelegate::GetCursor(const VPoint& point) const {
  const sLONG ruler = GetRulerCursor(point);
  if (ruler != kCursorNone) return ruler;
  if (!fActive) return kCursorNone;
  if (fTracking) return CursorForHandle(fHandle);
  // Away from the element the text's own cursor shows.
  sLONG handle = kHandleElement;
  return GetHandleFromPoint(point, handle) ? CursorForHandle(handle) : kCursorNone;
}

// ---- Floating nodes ----

bool VLayoutEditDelegate::IsFixedNodeBefore(const VString& id, const VString& otherID) const {
  const VDocText& document = *fView.GetDocTextLayout()->GetDocument();
  const StackingPlace a = FindStackingPlace(document, id);
  const StackingPlace b = FindStackingPlace(document, otherID);
  if (a.layout == b.layout) return a.index < b.index;
  return StackingGroup(a.layout) < StackingGroup(b.layout);
}

eFixedNodeAnchorLayout VLayoutEditDelegate::GetFixedNodeAnchorLayout(const VString& id) const {
  const sLONG layout = FindStackingPlace(*fView.GetDocTextLayout()->GetDocument(), id).layout;
  if (layout == kAnchorLayoutInline) return kFixedNodeAnchorNone;
  return layout == kAnchorLayoutBehindText ? kFixedNodeAnchorBody : kFixedNodeAnchorPage;
}

}  // namespace nubo
