// The mouse: a click in a page's top or bottom margin enters its header or footer (a double
// click makes a missing one), a click in the body leaves them; Control+click (any click on a
// read-only view) follows a link; otherwise a click places the caret, a double click selects
// a word, a triple click a paragraph, and dragging extends the selection by those units,
// scrolling a line per move past the view's edge.
#include <algorithm>
#include <cmath>

#include "toolbox/gui/ILayoutEditDelegate.h"
#include "toolbox/gui/VCursor.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

constexpr sLONG kDoubleClick = 2;
constexpr sLONG kTripleClick = 3;
// A selection drag past the view's edge scrolls by a line of 12 points a move.
constexpr GReal kTrackLinePoints = 12;

// Raised while a click that entered a header or footer is handled again inside it.
sLONG sMouseDownNesting = 0;

constexpr UniChar kNoBreakSpace = 0xA0;
bool IsSpaceChar(UniChar c) { return c == ' ' || c == '\t' || c == kNoBreakSpace; }

}  // namespace

bool VTeskView::DoMouseDown(const VMouseEvent& event) {
  if (!IsEnabled() || !IsVisible()) return false;
  _DoMouseDown(event, HwndToFrame(event.GetGlobalPos()));
  return true;
}

bool VTeskView::DoMouseUp(const VMouseEvent& event) {
  fSelecting = false;
  if (_ReleaseDragMouse(event)) return true;
  return VStyledTextEditView::DoMouseUp(event);
}

void VTeskView::_DoMouseDown(const VMouseEvent& event, const VPoint& framePoint) {
  const sLONG clicks = event.GetClickCount();
  if (clicks < kDoubleClick) GetSelection(fClickSelStart, fClickSelEnd);
  if (!IsEnabled()) return;
  fSelecting = fWordMode = fParagraphMode = false;
  // A click ends a running composition where it stands.
  if (IsComposing()) IME_EndComposition();
  if (clicks == kDoubleClick && _DoDoubleClick(event, framePoint)) return;
  if (clicks < kDoubleClick && _DoSingleClick(event, framePoint)) return;

  const VPoint window = FrameToHwnd(framePoint);
  const bool contextual = !event.IsLeftButton();
  ILayoutEditDelegate* delegate = GetLayoutEditDelegate();
  if (contextual) {
    if (HandleContextClick(framePoint)) return;
    if (delegate) delegate->MouseDown(false, true, clicks == 1, window, nullptr, 0);
    sLONG start = 0;
    sLONG end = 0;
    GetSelection(start, end);
    const sLONG position = GetCharOffsetFromPos(framePoint);
    const bool overSelection = start < end && position >= start && position < end;
    if (!overSelection && !(delegate && delegate->IsFixedNodeSelected()))
      _SelectFromPoint(framePoint, false, false, false);
    return;
  }
  sLONG pictureOffset = 0;
  const VTextStyle* picture = delegate ? GetPictureStyleAtPoint(framePoint, pictureOffset) : nullptr;
  // In the text box being edited a click is for its text, not for the box as a floating node.
  if (delegate && IsPointInFocusedTextBox(framePoint)) {
    delegate->SetActive(false);
    delegate = nullptr;
  }
  if (delegate && delegate->MouseDown(true, false, clicks == 1, window, picture, pictureOffset)) return;
  // A click on a picture in the text selects it, its handles shown.
  if (delegate && delegate->IsActive() && !delegate->IsFixedNodeSelected() && clicks == 1) {
    SelectLayoutEditTarget(*delegate);
    return;
  }
  // A press inside the selection may start a drag of it.
  if (!(delegate && delegate->IsFixedNodeSelected()) && _PressForDrag(event, framePoint)) return;

  // Links: followed on Control+click, and on any plain click of a read-only view.
  const bool followLinks = clicks == 1 && !event.IsShiftKeyDown() && (event.IsControlKeyDown() || IsReadOnly());
  const bool followed = followLinks && FollowLinkAt(framePoint);
  const bool paragraphClick = clicks == 1 && event.IsControlKeyDown() && !event.IsShiftKeyDown() && !followed;

  if (delegate && delegate->IsFixedNodeSelected()) return;
  if (clicks >= kDoubleClick || paragraphClick) {
    fParagraphMode = clicks >= kTripleClick || paragraphClick;
    fWordMode = true;
    _SelectFromPoint(framePoint, fParagraphMode, !fParagraphMode, false);
    if (clicks == kDoubleClick) NotifyDblClickHasSelectedWord();
  } else {
    const sLONG anchor = GetSelectionAnchor();
    const bool extend = event.IsShiftKeyDown() && anchor >= 0 && anchor <= GetTextLength();
    _SelectFromPoint(framePoint, false, false, extend);
  }
  fSelecting = true;
  _ScrollToSelection();
  Redraw();
}

void VTeskView::SelectLayoutEditTarget(ILayoutEditDelegate& delegate) {
  const eDocNodeType type = delegate.GetTargetType();
  const VString id = delegate.GetTargetID() ? *delegate.GetTargetID() : VString();
  const sLONG start = delegate.GetTargetStart();
  const sLONG end = delegate.GetTargetEnd();
  // Selecting lets the target go: it is taken again over its selected character.
  SelectRange(start, end, false);
  delegate.SetTarget(type, id, start, end);
  delegate.SetActive(true);
}

uLONG VTeskView::PageMarginAt(const VPoint& framePoint, sLONG& outPage) {
  outPage = -1;
  VDocTextLayout* layout = GetDocTextLayout();
  if (GetLayoutPageMode() != kLayoutPageModePage || layout->GetPageCount() == 0) return kMarginNone;
  const VPoint content = FrameToVirtual(framePoint);
  const GReal scale = GetPointScale();
  for (sLONG page = 0; page < layout->GetPageCount(); ++page) {
    const VPoint origin = GetPageOrigin(page);
    const VPageLayout& sheet = layout->GetPage(page);
    const VRect paper(origin.GetX(), origin.GetY(), sheet.paper.GetWidth() * scale, sheet.paper.GetHeight() * scale);
    if (content.GetY() < paper.GetTop()) break;
    if (!paper.HitTest(content)) continue;
    outPage = page;
    const GReal y = (content.GetY() - origin.GetY()) / scale;
    if (y < sheet.body.GetTop()) return kMarginTop;
    if (y > sheet.body.GetBottom()) return kMarginBottom;
    return kMarginNone;
  }
  return kMarginNone;
}

VTeskView::MarginHit VTeskView::HitPageMargin(const VPoint& framePoint) {
  MarginHit hit;
  const uLONG margin = PageMarginAt(framePoint, hit.page);
  hit.header = margin == kMarginTop && ShouldShowHeader();
  hit.inMargin = hit.header || (margin == kMarginBottom && ShouldShowFooter());
  if (!hit.inMargin) return hit;
  VDocTextLayout* layout = GetDocTextLayout();
  hit.section = layout->GetSectionIndexFromPageIndex(hit.page, &hit.kind);
  RetainMarginArea(hit);
  return hit;
}

void VTeskView::RetainMarginArea(MarginHit& ioHit) const {
  VDocTextLayout* layout = GetDocTextLayout();
  // The area the page shows: a first page may show the header of its side.
  ePageSection found = ioHit.page >= 0 && ioHit.kind == kPAGE_SECTION_FIRST
                           ? layout->GetHeaderFooterKindFromPageIndex(ioHit.page)
                           : ioHit.kind;
  ioHit.area = ioHit.header ? layout->RetainHeaderLayout(ioHit.section, found)
                            : layout->RetainFooterLayout(ioHit.section, found);
}

bool VTeskView::IsMarginAreaFocused(const MarginHit& hit) {
  return hit.area && hit.area.Get() == GetFocusedDIVLayout(false) && hit.page == GetFocusedPageIndex();
}

bool VTeskView::_DoSingleClick(const VMouseEvent& event, const VPoint& framePoint) {
  if (sMouseDownNesting >= 1 || !IsPointInTextArea(framePoint) || !event.IsLeftButton()) return false;
  if (IsPointInFocusedTextBox(framePoint)) return false;
  const MarginHit hit = HitPageMargin(framePoint);
  bool entered = false;
  if (hit.inMargin) {
    // A second click in the area being edited only places the caret.
    if (!hit.area || IsMarginAreaFocused(hit)) return false;
    entered = SetFocusedDIVLayout(hit.area.Get(), true, hit.page);
  } else if (GetFocusedDIVLayout(false)) {
    LeaveFocusedDIVLayout(true);
    entered = true;
  }
  if (!entered) return false;
  // The same click places the caret in the area just entered.
  ++sMouseDownNesting;
  _DoMouseDown(event, framePoint);
  --sMouseDownNesting;
  _ScrollToSelection();
  return true;
}

bool VTeskView::_DoDoubleClick(const VMouseEvent& event, const VPoint& framePoint) {
  // In the text box being edited a double click selects a word of it.
  if (!event.IsLeftButton() || IsPointInFocusedTextBox(framePoint)) return false;
  if (DoubleClickFloatingNode(framePoint)) return true;
  MarginHit hit = HitPageMargin(framePoint);
  bool entered = false;
  if (hit.inMargin) {
    if (!hit.area && !MakeMarginArea(hit)) return false;
    if (IsMarginAreaFocused(hit)) return false;
    SelectRange(fClickSelStart, fClickSelEnd, false);
    entered = SetFocusedDIVLayout(hit.area.Get(), true, hit.page);
  } else if (GetFocusedDIVLayout(false)) {
    SelectRange(fClickSelStart, fClickSelEnd, false);
    LeaveFocusedDIVLayout(true);
    entered = true;
  }
  if (!entered) return false;
  SelectInEnteredArea(framePoint);
  return true;
}

VString VTeskView::FloatingNodeInFrontAt(const VPoint& framePoint, sLONG& outPage) {
  outPage = -1;
  if (GetLayoutPageMode() == kLayoutPageModeDraft || !IsPointInTextArea(framePoint)) return {};
  EnsureLayout();
  VPoint onPage = framePoint;
  FrameToPageUserSpace(onPage, outPage, kPointsPerInch);
  const VString id = GetDocTextLayout()->GetFixedNodeIDFromPos(outPage, onPage);
  // What lies behind the text leaves the click to the text.
  VRefPtr<VDocNode> node = id.IsEmpty() ? nullptr : GetDocTextLayout()->GetDocument()->RetainNode(id);
  return node && node->GetAnchorLayout() != kAnchorLayoutBehindText ? id : VString();
}

bool VTeskView::IsPointInFocusedTextBox(const VPoint& framePoint) {
  const VDocNode* area = GetFocusedDIVLayout(false);
  if (!area || IsHeaderFocused() || IsFooterFocused() || !IsPointInTextArea(framePoint)) return false;
  sLONG page = -1;
  VPoint onPage = framePoint;
  FrameToPageUserSpace(onPage, page, kPointsPerInch);
  if (page != fFocusedPageIndex && fFocusedPageIndex >= 0) return false;
  VRect bounds;
  return GetDocTextLayout()->GetFixedNodeLayoutBounds(area->GetID(), page, bounds) && bounds.HitTest(onPage);
}

bool VTeskView::DoubleClickFloatingNode(const VPoint& framePoint) {
  ILayoutEditDelegate* delegate = GetLayoutEditDelegate();
  sLONG page = -1;
  const VString id = FloatingNodeInFrontAt(framePoint, page);
  VRefPtr<VDocNode> node = id.IsEmpty() ? nullptr : GetDocTextLayout()->GetDocument()->RetainNode(id);
  if (!node || node->GetType() != kDOC_NODE_TYPE_DIV) {
    // On the frame or a handle of the selected node, the node stays selected.
    if (delegate && delegate->IsFixedNodeSelected() && !IsPointOutsideEditHandles(framePoint)) return true;
    if (!node) return false;
    // The picture is selected as a single click selects it.
    if (delegate) delegate->MouseDown(true, false, true, FrameToHwnd(framePoint), nullptr, 0);
    return true;
  }
  // The first click selected the box; the body's selection from before it is kept.
  SelectRange(fClickSelStart, fClickSelEnd, false);
  if (!SetFocusedDIVLayout(node.Get(), true, page)) return false;
  SelectInEnteredArea(framePoint);
  return true;
}

void VTeskView::SelectInEnteredArea(const VPoint& framePoint) {
  // Placing the caret is no step of its own to undo.
  const sLONG depth = GetUndoGroupDepth();
  SetUndoGroupDepth(-1);
  _SelectFromPoint(framePoint, false, false, false);
  SetUndoGroupDepth(depth);
  fSelecting = false;
  _ScrollToSelection();
  Redraw();
}

void VTeskView::EnterSelectedTextBox() {
  ILayoutEditDelegate* delegate = GetLayoutEditDelegate();
  if (!delegate || !delegate->IsFixedNodeSelected() || !delegate->GetTargetID()) return;
  VRefPtr<VDocNode> node = GetDocTextLayout()->GetDocument()->RetainNode(*delegate->GetTargetID());
  if (!node || node->GetType() != kDOC_NODE_TYPE_DIV) return;
  const sLONG page = GetSelectedFixedNodePage();
  if (!SetFocusedDIVLayout(node.Get(), true, page)) return;
  SelectWithoutRecording(GetTextLength(), GetTextLength());
}

// A page without the header or footer asked for gets one for its section, as one undo step.
bool VTeskView::MakeMarginArea(MarginHit& ioHit) {
  if (IsReadOnly()) return false;
  IDocText* body = GetDocTextLayout()->GetDocumentInterface();
  BeginUndoGroup(false);
  RecordDocumentSnapshot();
  const bool made = ioHit.header ? body->NewHeader(ioHit.section, kPAGE_SECTION_ALL)
                                 : body->NewFooter(ioHit.section, kPAGE_SECTION_ALL);
  EndUndoGroup(!made);
  if (!made) return false;
  _UpdateLayout(false);
  ioHit.kind = kPAGE_SECTION_ALL;
  RetainMarginArea(ioHit);
  return ioHit.area != nullptr;
}

bool VTeskView::FollowLinkAt(const VPoint& framePoint) {
  VString url;
  if (GetURLDisplayRunAtPoint(framePoint, nullptr, nullptr, &url) && !url.IsEmpty()) {
    _DoClickSpanRef(url);
    return true;
  }
  const sLONG position = GetCharOffsetFromPos(framePoint);
  for (sLONG at : {position, position - 1}) {
    if (at < 0) continue;
    const VSpanTextRef* reference = GetReferenceAtRange(at, at + 1);
    if (reference && reference->IsClickable()) {
      _DoClickSpanRef(reference->GetRef());
      return true;
    }
  }
  return false;
}

void VTeskView::_SelectFromPoint(const VPoint& framePoint, bool paragraph, bool word, bool extend) {
  IDocText* layout = GetTextLayout();
  sLONG caret = GetCharOffsetFromPos(framePoint);
  // A click past the end of a line that wraps after a space stays on that line: the caret
  // goes before the space rather than to the start of the next line.
  if (caret > 0) {
    sLONG before = caret - 1;
    layout->AdjustPos(before, false);
    const UniChar c = layout->GetUniChar(before);
    VRect here;
    VRect there;
    if (IsSpaceChar(c) && _GetCaretMetricsFromCharIndex(caret, here) && _GetCaretMetricsFromCharIndex(before, there) &&
        std::floor(here.GetTop() + 0.5) != std::floor(there.GetTop() + 0.5) && here.GetTop() > framePoint.GetY()) {
      caret = before;
    }
  }
  layout->AdjustPos(caret, true);
  sLONG start = caret;
  sLONG end = caret;
  if (paragraph) {
    if (VRefPtr<VDocNode> node = layout->RetainLayoutFromCharPos(caret, kDOC_NODE_TYPE_PARAGRAPH)) {
      start = node->GetTextStart();
      end = std::min(start + node->GetTextLength(), GetTextLength());
    }
  } else if (word) {
    GetWordRange(caret, start, end);
    // A word never runs out of its cell.
    if (VRefPtr<VDocNode> cell = layout->RetainLayoutFromCharPos(caret, kDOC_NODE_TYPE_TABLECELL)) {
      start = std::max(start, cell->GetTextStart());
      end = std::min(end, cell->GetTextStart() + cell->GetTextLength() - 1);
    }
  }
  layout->AdjustRange(start, end);
  if (!extend) {
    fClickRangeStart = start;
    fClickRangeEnd = end;
    SelectRange(start, end, false);
    return;
  }
  // Extending keeps what the click chose whole and grows it to the unit under the point.
  const sLONG fromStart = std::min(fClickRangeStart, fClickRangeEnd);
  const sLONG fromEnd = std::max(fClickRangeStart, fClickRangeEnd);
  if (end <= fromStart) {
    SelectRange(fromEnd, start, false);
  } else {
    SelectRange(fromStart, std::max(end, fromEnd), false);
  }
}

void VTeskView::_TrackMouseSelection(const VPoint& framePoint) {
  if (!fSelecting) return;
  const VRect visible = GetLocalBounds();
  const GReal line = GetEffectiveDPI() * kTrackLinePoints / kPointsPerInch;
  if (framePoint.GetY() < visible.GetTop()) {
    SetVirtualOrigin(GetVirtualOrigin() - VPoint(0, line));
  } else if (framePoint.GetY() >= visible.GetBottom()) {
    SetVirtualOrigin(GetVirtualOrigin() + VPoint(0, line));
  }
  // From a click that set the anchor; a Shift+click drag extends from the old anchor.
  if (!fWordMode && !fParagraphMode && IsSelectionEmpty()) {
    fClickRangeStart = fClickRangeEnd = GetSelectionAnchor();
  }
  _SelectFromPoint(framePoint, fParagraphMode, fWordMode && !fParagraphMode, true);
  Redraw();
}

void VTeskView::HandleMouseMoved(const VMouseEvent& event, const VPoint& framePoint) {
  if (!IsEnabled()) return;
  const VPoint window = FrameToHwnd(framePoint);
  const bool buttonDown = (event.GetModifiers() & kModifierLeftButton) != 0;
  if (!buttonDown) fSelecting = false;
  ILayoutEditDelegate* delegate = GetLayoutEditDelegate();
  if (delegate) {
    delegate->MouseMoved(window);
    if (delegate->IsTracking()) {
      fSelecting = false;
      fCursor = delegate->GetCursor(window);
      VCursor::SetCursor(fCursor);
      return;
    }
  }
  const bool inText = IsPointInTextArea(framePoint);
  sLONG cursor = inText ? kCursorIBeam : kCursorNone;
  if (fSelecting && buttonDown) {
    _TrackMouseSelection(framePoint);
  } else if (inText) {
    sLONG start = 0;
    sLONG end = 0;
    VString url;
    const bool overLink = GetURLDisplayRunAtPoint(framePoint, &start, &end, &url);
    // A link is live on a read-only view, or with Control down.
    const bool active =
        overLink && (IsReadOnly() || event.IsControlKeyDown()) && !IDocText::IsURLScriptMethodOstrel(url);
    if (active) {
      if (url != fHoveredURL || start != fHoveredStart || end != fHoveredEnd) EnterURLLink(start, end, url);
      cursor = kCursorHand;
    } else {
      LeaveURLLink();
      sLONG selStart = 0;
      sLONG selEnd = 0;
      GetSelection(selStart, selEnd);
      const sLONG position = GetCharOffsetFromPos(framePoint);
      if (IsReadOnly() || (selStart < selEnd && position >= selStart && position < selEnd)) cursor = kCursorArrow;
    }
  } else {
    LeaveURLLink();
  }
  const sLONG delegated = delegate ? delegate->GetCursor(window) : kCursorNone;
  if (delegated != kCursorNone && !IsReadOnly()) cursor = delegated;
  if (cursor != fCursor) {
    fCursor = cursor;
    VCursor::SetCursor(cursor);
  }
}

void VTeskView::SelectRange(sLONG start, sLONG end, bool scroll) {
  if (ILayoutEditDelegate* delegate = GetLayoutEditDelegate()) delegate->SetActive(false);
  const sLONG length = GetTextLength();
  if (start < 0) start = length;
  if (end < 0) end = length;
  start = std::clamp<sLONG>(start, 0, length);
  end = std::clamp<sLONG>(end, 0, length);
  sLONG oldStart = 0;
  sLONG oldEnd = 0;
  GetSelection(oldStart, oldEnd);
  // The anchor is `start` and the caret `end`, in either order.
  if (std::min(start, end) == oldStart && std::max(start, end) == oldEnd && GetSelectionAnchor() == start &&
      !IsSelectionDirty()) {
    if (scroll) _ScrollToSelection();
    return;
  }
  BeginUndoGroup(false);
  _BeginViewStateChange();
  VStyledTextEditView::SelectRange(start, end);
  _EndViewStateChange(true);
  EndUndoGroup(false);
  if (scroll) _ScrollToSelection();
  Redraw();
}

}  // namespace nubo
