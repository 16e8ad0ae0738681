// Editing a header, a footer or a text box apart from the body. While one is focused the view's
// text layout is the area's document interface: typing, styles and the selection work in it,
// and the routed geometry answers for it on the page it is edited on. The body's selection is
// kept meanwhile and comes back when the body is focused again.
#include <algorithm>

#include "toolbox/gui/ILayoutEditDelegate.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

// The outline that shows which area is edited: dashed, in the selection's hue.
constexpr uLONG kFocusedAreaColor = 0xFF3875D7;
constexpr GReal kFocusedAreaLineWidth = 1;
constexpr GReal kFocusedAreaDash = 4;
// What a changed range draws again reaches this far past its runs, for carets and italics.
constexpr GReal kRangeBoundsMargin = 2;

// Headers and footers are twins: the view's operations take which one as an argument.
bool IsShown(const VTeskView& view, eHeaderFooter which) {
  return which == eHeaderFooter::kHeader ? view.ShouldShowHeader() : view.ShouldShowFooter();
}

VRefPtr<VDocNode> RetainHeaderFooter(const VDocTextLayout& layout, eHeaderFooter which, sLONG section,
                                     ePageSection& ioKind) {
  return which == eHeaderFooter::kHeader ? layout.RetainHeaderLayout(section, ioKind)
                                         : layout.RetainFooterLayout(section, ioKind);
}

// Sets the updating flag for a scope and puts it back.
class UpdatingScope {
 public:
  explicit UpdatingScope(bool& flag) : fFlag(flag), fSaved(flag) { fFlag = true; }
  ~UpdatingScope() { fFlag = fSaved; }
  UpdatingScope(const UpdatingScope&) = delete;
  UpdatingScope& operator=(const UpdatingScope&) = delete;

 private:
  bool& fFlag;
  bool fSaved;
};

}  // namespace

// ---- Entering and leaving an area ----

void VTeskView::SelectWithoutRecording(sLONG start, sLONG end) {
  const sLONG depth = GetUndoGroupDepth();
  SetUndoGroupDepth(-1);
  VStyledTextEditView::SelectRange(start, end);
  SetUndoGroupDepth(depth);
}

void VTeskView::DeactivateLayoutEditing() {
  if (ILayoutEditDelegate* delegate = GetLayoutEditDelegate()) delegate->SetActive(false);
  ClearTypingStyle();
}

// The area's selection is kept with it, to be found again when it is focused next.
void VTeskView::KeepAreaSelection(bool shown) {
  sLONG start = 0, end = 0;
  GetSelection(start, end);
  if (fFocusedDIVLayout) {
    if (VRefPtr<VDocDIVLayout> area = GetDocTextLayout()->RetainDIVLayout(fFocusedDIVLayout.Get()))
      area->ChangeSelection(start, end, shown);
  } else {
    fBodySelStart = start;
    fBodySelEnd = end;
  }
}

bool VTeskView::SetFocusedDIVLayout(VDocNode* area, bool restoreSelection, sLONG pageIndex) {
  VDocTextLayout& layout = *GetDocTextLayout();
  VRefPtr<VDocDIVLayout> divLayout = layout.RetainDIVLayout(area);
  if (!divLayout) {
    LeaveFocusedDIVLayout(restoreSelection);
    return false;
  }
  // A page that does not show the area: wherever it shows.
  if (pageIndex >= 0) {
    EnsureLayout();
    if (!layout.FindAreaOnPage(area, pageIndex).layout) pageIndex = -1;
  }
  if (area != fFocusedDIVLayout.Get()) {
    // Typing in another area is a new undo step.
    fUndoHistory.BreakMerge();
    if (restoreSelection) DeactivateLayoutEditing();
    // The hovered link lies in the text being left.
    LeaveURLLink();
    KeepAreaSelection(!restoreSelection);
    fFocusedDIVLayout = VRefPtr<VDocNode>(area);
    sLONG start = 0, end = 0;
    divLayout->GetSelection(start, end);
    SetTextLayout(divLayout->GetDocumentInterface());
    SelectWithoutRecording(start, end);
  } else if (pageIndex == -1 || pageIndex == fFocusedPageIndex) {
    return true;
  }
  fFocusedPageIndex = pageIndex;
  SetSelectionDirty(true);
  Redraw();
  return true;
}

void VTeskView::LeaveFocusedDIVLayout(bool restoreSelection) {
  if (!fFocusedDIVLayout) return;
  fFocusedPageIndex = -1;
  fUndoHistory.BreakMerge();
  if (restoreSelection) DeactivateLayoutEditing();
  LeaveURLLink();
  KeepAreaSelection(false);
  fFocusedDIVLayout = nullptr;
  SetTextLayout(nullptr);
  SelectWithoutRecording(fBodySelStart, fBodySelEnd);
  SetSelectionDirty(true);
  Redraw();
}

VDocNode* VTeskView::GetFocusedDIVLayout(bool leaveIfGone) {
  if (fFocusedDIVLayout && !GetDocTextLayout()->IsLayoutInDocument(fFocusedDIVLayout.Get())) {
    LeaveFocusedDIVLayout(leaveIfGone);
    return nullptr;
  }
  return fFocusedDIVLayout.Get();
}

void VTeskView::SaveFocusedDIVLayout() {
  if (ILayoutEditDelegate* delegate = GetLayoutEditDelegate()) delegate->SetActive(false);
  fSavedDIVLayout = fFocusedDIVLayout;
  fSavedPageIndex = fFocusedPageIndex;
}

// ---- Focus for the length of an operation ----

stQVChangeFocus::stQVChangeFocus(VTeskView* view, VDocNode* area, sLONG pageIndex) {
  if (!view) return;
  const VDocNode* focused = view->fFocusedDIVLayout.Get();
  if (area == focused && (!area || pageIndex == -1 || pageIndex == view->fFocusedPageIndex)) return;
  fView = view;
  fSavedUpdating = view->fUpdating;
  view->fUpdating = true;
  fPreviousArea = view->fFocusedDIVLayout;
  fPreviousPageIndex = fPreviousArea ? view->fFocusedPageIndex : -1;
  const sLONG depth = view->GetUndoGroupDepth();
  view->SetUndoGroupDepth(-1);
  view->SetFocusedDIVLayout(area, false, pageIndex);
  view->SetUndoGroupDepth(depth);
}

stQVChangeFocus::~stQVChangeFocus() {
  if (!fView) return;
  const sLONG depth = fView->GetUndoGroupDepth();
  fView->SetUndoGroupDepth(-1);
  fView->SetFocusedDIVLayout(fPreviousArea.Get(), false, fPreviousPageIndex);
  fView->SetUndoGroupDepth(depth);
  fView->fUpdating = fSavedUpdating;
  fView->_UpdateLayoutNoDirty(false);
  fView->_UpdateVirtualBounds();
  fView->Redraw();
}

// ---- The host's focus operations ----

void VTeskView::ShowFocusChange() {
  SetSelectionDirty(true);
  _ScrollToSelection();
  Redraw();
}

bool VTeskView::FocusHeaderFooter(eHeaderFooter which, sLONG section, ePageSection kind) {
  if (!IsShown(*this, which) || GetLayoutPageMode() != kLayoutPageModePage) return false;
  VRefPtr<VDocNode> area;
  {
    UpdatingScope updating(fUpdating);
    EnsureLayout();
    area = RetainHeaderFooter(*GetDocTextLayout(), which, section, kind);
  }
  if (!area) return false;
  // A header of one kind of page is edited where such a page shows it.
  const bool anyPage = kind == kPAGE_SECTION_FIRST || kind < kPAGE_SECTION_ALL || kind > kPAGE_SECTION_RIGHT;
  if (!anyPage && !GetDocTextLayout()->FindAreaOnPage(area.Get(), -1).layout) return false;
  if (area == fFocusedDIVLayout && fFocusedPageIndex == -1) return true;
  if (!SetFocusedDIVLayout(area.Get(), true, -1)) return false;
  ShowFocusChange();
  return true;
}

bool VTeskView::FocusHeader(sLONG section, ePageSection kind) {
  return FocusHeaderFooter(eHeaderFooter::kHeader, section, kind);
}

bool VTeskView::FocusFooter(sLONG section, ePageSection kind) {
  return FocusHeaderFooter(eHeaderFooter::kFooter, section, kind);
}

// The section, page kind and page that the caret is on: those of the focused header or
// footer, else of the body's selection start.
void VTeskView::GetCaretPageSection(sLONG& outSection, ePageSection& outKind, sLONG& outPage) {
  VDocTextLayout& layout = *GetDocTextLayout();
  EnsureLayout();
  const VDocNode* area = GetFocusedDIVLayout(true);
  if (area && (VDocNode::IsClassPageHeader(area->GetClass()) || VDocNode::IsClassPageFooter(area->GetClass()))) {
    VDocNode::IsClassPageSection(area->GetClass(), &outKind);
    outSection = VDocNode::GetPageSectionIndexFromClass(area->GetClass());
    outPage = fFocusedPageIndex;
    return;
  }
  sLONG start = 0, end = 0;
  if (area) {
    start = fBodySelStart;
    outPage = fFocusedPageIndex;
  } else {
    GetSelection(start, end);
    sLONG last = 0;
    if (!layout.GetPageRangeFromCharRange(start, start, outPage, last)) outPage = -1;
  }
  outSection = layout.GetSectionIndexFromCharPos(start);
  outKind = layout.GetSubSectionFromCharPos(start);
}

bool VTeskView::FocusSectionHeaderFooter(eHeaderFooter which, bool create) {
  if (!IsShown(*this, which) || GetLayoutPageMode() != kLayoutPageModePage) return false;
  sLONG section = 1, page = -1;
  ePageSection kind = kPAGE_SECTION_ALL;
  GetCaretPageSection(section, kind, page);
  VDocTextLayout& layout = *GetDocTextLayout();
  bool focused = false;
  {
    UpdatingScope updating(fUpdating);
    // The area the page shows: a first page may show the header of its side.
    ePageSection found =
        kind == kPAGE_SECTION_FIRST && page >= 0 ? layout.GetHeaderFooterKindFromPageIndex(page) : kind;
    VRefPtr<VDocNode> area = RetainHeaderFooter(layout, which, section, found);
    if (!area && create) {
      RecordDocumentSnapshot();
      const bool made =
          which == eHeaderFooter::kHeader ? layout.NewHeader(section, kind) : layout.NewFooter(section, kind);
      if (made) {
        found = kind;
        area = RetainHeaderFooter(layout, which, section, found);
      }
    }
    if (area) {
      focused = (area == fFocusedDIVLayout && page == fFocusedPageIndex) || SetFocusedDIVLayout(area.Get(), true, page);
    }
  }
  _UpdateLayout(false);
  if (focused) ShowFocusChange();
  return focused;
}

bool VTeskView::FocusSectionHeader(bool create) { return FocusSectionHeaderFooter(eHeaderFooter::kHeader, create); }

bool VTeskView::FocusSectionFooter(bool create) { return FocusSectionHeaderFooter(eHeaderFooter::kFooter, create); }

bool VTeskView::FocusBody() {
  if (fFocusedDIVLayout) {
    LeaveFocusedDIVLayout(true);
    ShowFocusChange();
  }
  return true;
}

// ---- Geometry routed to the focused area ----

// A page rectangle in frame coordinates.
VRect VTeskView::PageRectToFrame(const VPageRect& rect) const {
  const GReal scale = GetPointScale();
  const VPoint origin = VirtualToFrame(GetPageOrigin(rect.page));
  return VRect(origin.GetX() + rect.rect.GetLeft() * scale, origin.GetY() + rect.rect.GetTop() * scale,
               rect.rect.GetWidth() * scale, rect.rect.GetHeight() * scale);
}

// The page of the focused area that a frame point is on: the area's own page when it is bound
// to one, else the page under the point when that shows the area, else the first that does.
sLONG VTeskView::FocusedAreaPageAt(const VPoint& framePoint) {
  if (fFocusedPageIndex >= 0) return fFocusedPageIndex;
  const sLONG page = GetPageAtFramePoint(framePoint);
  const VDocTextLayout& layout = *GetDocTextLayout();
  return layout.FindAreaOnPage(fFocusedDIVLayout.Get(), page).layout ? page : -1;
}

void VTeskView::_GetRunBoundsFromRange(sLONG start, sLONG end, std::vector<VRect>& outRects) {
  const VDocNode* area = GetFocusedDIVLayout(true);
  if (!area) return VStyledTextEditView::_GetRunBoundsFromRange(start, end, outRects);
  EnsureLayout();
  outRects.clear();
  for (const VPageRect& rect : GetDocTextLayout()->GetAreaRunBounds(area, fFocusedPageIndex, start, end))
    outRects.push_back(PageRectToFrame(rect));
}

bool VTeskView::_GetCaretMetricsFromCharIndex(sLONG position, VRect& outCaret) {
  const VDocNode* area = GetFocusedDIVLayout(true);
  if (!area) return VStyledTextEditView::_GetCaretMetricsFromCharIndex(position, outCaret);
  EnsureLayout();
  const VPageCaret caret = GetDocTextLayout()->GetAreaCaret(area, fFocusedPageIndex, position);
  if (caret.page < 0) return false;
  outCaret = PageRectToFrame({caret.page, caret.rect});
  return true;
}

sLONG VTeskView::_GetCharIndexFromPos(const VPoint& framePoint) {
  const VDocNode* area = GetFocusedDIVLayout(true);
  if (!area) return VStyledTextEditView::_GetCharIndexFromPos(framePoint);
  EnsureLayout();
  const sLONG page = FocusedAreaPageAt(framePoint);
  const VDocTextLayout::AreaOnPage shown = GetDocTextLayout()->FindAreaOnPage(area, page);
  if (!shown.layout) return 0;
  VPoint onPage = framePoint;
  sLONG pointPage = 0;
  FrameToPageUserSpace(onPage, pointPage, kPointsPerInch);
  if (pointPage != shown.page) {
    // A point off the area's page: measured from that page's origin all the same.
    onPage = FrameToVirtual(framePoint) - GetPageOrigin(shown.page);
    onPage = VPoint(onPage.GetX() / GetPointScale(), onPage.GetY() / GetPointScale());
  }
  return GetDocTextLayout()->GetAreaCharIndexFromPoint(area, shown.page, onPage);
}

sLONG VTeskView::_MoveCharIndexUp(sLONG position) {
  const VDocNode* area = GetFocusedDIVLayout(true);
  if (!area) return VStyledTextEditView::_MoveCharIndexUp(position);
  EnsureLayout();
  return GetDocTextLayout()->MoveAreaCharIndexUp(area, fFocusedPageIndex, position);
}

sLONG VTeskView::_MoveCharIndexDown(sLONG position) {
  const VDocNode* area = GetFocusedDIVLayout(true);
  if (!area) return VStyledTextEditView::_MoveCharIndexDown(position);
  EnsureLayout();
  return GetDocTextLayout()->MoveAreaCharIndexDown(area, fFocusedPageIndex, position);
}

bool VTeskView::_GetCaretRect(VRect& outRect) {
  VRect caret;
  if (!_GetCaretMetricsFromCharIndex(GetCaretPosition(), caret)) return false;
  outRect = VRect(caret.GetLeft() - kCaretRectLead, caret.GetTop(), kCaretRectWidth, caret.GetHeight());
  return true;
}

void VTeskView::GetCharRangeBounds(sLONG start, sLONG end, VRect& outBounds) {
  outBounds = VRect();
  EnsureLayout();
  const VDocTextLayout& layout = *GetDocTextLayout();
  const VDocNode* area = GetFocusedDIVLayout(true);
  const std::vector<VPageRect> rects =
      area ? layout.GetAreaRunBounds(area, fFocusedPageIndex, start, end) : layout.GetLayoutBoundsFromRange(start, end);
  bool any = false;
  for (const VPageRect& rect : rects) {
    const VRect shown = PageRectToFrame(rect);
    outBounds = any ? VRect::FromEdges(std::min(outBounds.GetLeft(), shown.GetLeft()),
                                       std::min(outBounds.GetTop(), shown.GetTop()),
                                       std::max(outBounds.GetRight(), shown.GetRight()),
                                       std::max(outBounds.GetBottom(), shown.GetBottom()))
                    : shown;
    any = true;
  }
  if (any) outBounds.Inset(-kRangeBoundsMargin, -kRangeBoundsMargin);
}

// ---- Drawing ----

void VTeskView::_DrawSelection(VGraphicContext& gc) {
  VStyledTextEditView::_DrawSelection(gc);
  const VDocNode* area = fFocusedDIVLayout.Get();
  if (!area) return;
  const VDocTextLayout& layout = *GetDocTextLayout();
  const VRect frame = GetLocalBounds();
  gc.SetLineColor(VColor(kFocusedAreaColor));
  gc.SetLineWidth(kFocusedAreaLineWidth);
  gc.SetLineDashPattern({kFocusedAreaDash, kFocusedAreaDash});
  for (sLONG page = 0; page < layout.GetPageCount(); ++page) {
    if (fFocusedPageIndex >= 0 && page != fFocusedPageIndex) continue;
    const VDocTextLayout::AreaOnPage shown = layout.FindAreaOnPage(area, page);
    if (!shown.layout) continue;
    VRect outline = PageRectToFrame(
        {page, VRect(shown.at.GetX(), shown.at.GetY(), shown.layout->GetWidth(), shown.layout->GetHeight())});
    if (!outline.Overlaps(frame)) continue;
    outline.Inset(-kFocusedAreaLineWidth, -kFocusedAreaLineWidth);
    gc.FrameRect(outline);
  }
  gc.SetLineDashPattern({});
}

}  // namespace nubo
