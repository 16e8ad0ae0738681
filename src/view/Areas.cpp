// Where things are: pages and page numbers, sections and page kinds of positions, which area
// is edited, points between the view and a page, and the view settings given out as a whole.
#include <algorithm>
#include <cmath>

#include "toolbox/gui/ILayoutEditDelegate.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

// Answers questions about the layout for the rest of the view, mostly by laying out first with
// EnsureLayout and then asking GetDocTextLayout. The answers depend on what is edited: a focused
// header, footer or text box (fFocusedDIVLayout) takes precedence over a body position, and a
// selected floating node over both when the current page is sought. Points travel from the frame
// through the virtual space of the stacked pages to one page, and back by the same steps reversed.
constexpr GReal kPercent = 100;

}  // namespace

eLayoutPageMode VTeskView::GetLayoutPageMode() const {
  return static_cast<eLayoutPageMode>(VStyledTextEditView::GetLayoutPageMode());
}

// In embedded mode the answer is 1 whatever the index, and no layout is forced.
sLONG VTeskView::GetPageNumberFromPageIndex(sLONG pageIndex) {
  if (GetLayoutPageMode() == kLayoutPageModeEmbedded) return 1;
  EnsureLayout();
  return GetDocTextLayout()->GetPageNumberFromPageIndex(pageIndex);
}

// The page of the floating node that the layout-edit delegate holds, -1 for none.
sLONG VTeskView::GetSelectedFixedNodePage() const {
  const ILayoutEditDelegate* delegate = GetLayoutEditDelegate();
  if (!delegate || !delegate->IsFixedNodeSelected() || !delegate->GetTargetID()) return -1;
  const VDocTextLayout& layout = *GetDocTextLayout();
  // The layout is read as it stands, so a caller that needs current pages runs EnsureLayout first,
  // as GetCurrentPageNumber does.
  for (sLONG page = 0; page < layout.GetPageCount(); ++page)
    for (const VPageFloat& node : layout.GetPage(page).floats)
      if (node.node->GetID() == *delegate->GetTargetID()) return page;
  return -1;
}

// In embedded mode the index is 0 and the number 1. Otherwise the selected floating node decides,
// then the page of the focused area, then the selection. outPageIndex may be null.
sLONG VTeskView::GetCurrentPageNumber(sLONG* outPageIndex) {
  sLONG number = 1;
  sLONG index = 0;
  if (GetLayoutPageMode() != kLayoutPageModeEmbedded) {
    EnsureLayout();
    const VDocTextLayout& layout = *GetDocTextLayout();
    const sLONG fixedNodePage = GetSelectedFixedNodePage();
    if (fixedNodePage >= 0) {
      index = fixedNodePage;
    } else if (GetFocusedDIVLayout(true) && fFocusedPageIndex >= 0) {
      index = fFocusedPageIndex;
    } else {
      sLONG start = 0, end = 0;
      // With an area focused but its page unknown, the kept body selection is used, because the
      // layout's page lookup takes body positions.
      if (fFocusedDIVLayout) {
        start = fBodySelStart;
        end = fBodySelEnd;
      } else {
        GetSelection(start, end);
      }
      sLONG last = 0;
      // Only the first page of the range counts. If no page is found the index becomes -1 and the
      // number stays 1.
      if (!layout.GetPageRangeFromCharRange(start, end, index, last)) index = -1;
    }
    if (index >= 0) number = layout.GetPageNumberFromPageIndex(index);
  }
  if (outPageIndex) *outPageIndex = index;
  return number;
}

void VTeskView::GetSectionRangeFromCharRange(sLONG start, sLONG end, sLONG& outFirst, sLONG& outLast) {
  EnsureLayout();
  GetDocTextLayout()->GetSectionRangeFromCharRange(start, end, outFirst, outLast);
}

void VTeskView::GetSectionCharRange(sLONG section, sLONG& outStart, sLONG& outEnd) {
  EnsureLayout();
  GetDocTextLayout()->GetSectionCharRange(section, outStart, outEnd);
}

// While an area whose class names a section is focused, that section is returned and position is
// ignored.
sLONG VTeskView::GetSectionIndexFromCharPos(sLONG position) {
  if (const VDocNode* area = GetFocusedDIVLayout(true)) {
    const sLONG section = VDocNode::GetPageSectionIndexFromClass(area->GetClass());
    if (section >= 0) return section;
    position = 0;  // a text box: the section the body starts with
  }
  EnsureLayout();
  return GetDocTextLayout()->GetSectionIndexFromCharPos(position);
}

ePageSection VTeskView::GetSubSectionFromCharPos(sLONG position) {
  if (const VDocNode* area = GetFocusedDIVLayout(true)) {
    ePageSection kind = kPAGE_SECTION_ALL;
    if (VDocNode::IsClassPageSection(area->GetClass(), &kind)) return kind;
    position = 0;
  }
  EnsureLayout();
  return GetDocTextLayout()->GetSubSectionFromCharPos(position);
}

// ---- Points between the view and a page ----

sLONG VTeskView::GetPageAtFramePoint(const VPoint& framePoint) {
  EnsureLayout();
  const VPoint content = FrameToVirtual(framePoint);
  const sLONG pages = GetDocTextLayout()->GetPageCount();
  // Only the height matters. With pages starting at 0, 1000 and 2000, a point at 1500 gives page
  // 1; one above the first page gives 0, and one below the last gives the last.
  sLONG page = 0;
  // The last page that starts above the point: a page owns the gap below it.
  while (page + 1 < pages && GetPageOrigin(page + 1).GetY() <= content.GetY()) ++page;
  return page;
}

// Without a positive dpi the result is in points. At scale 1.5 and a dpi of twice kPointsPerInch,
// 150 on the page becomes 100 points, then 200.
void VTeskView::FrameToPageUserSpace(VPoint& ioPoint, sLONG& outPageIndex, GReal dpi) {
  // The page must be found before ioPoint is overwritten, since both steps read the frame point.
  outPageIndex = GetPageAtFramePoint(ioPoint);
  const GReal scale = GetPointScale();
  const VPoint onPage = FrameToVirtual(ioPoint) - GetPageOrigin(outPageIndex);
  const GReal toUser = (dpi > 0 ? dpi : kPointsPerInch) / kPointsPerInch;
  ioPoint = VPoint(onPage.GetX() / scale * toUser, onPage.GetY() / scale * toUser);
}

void VTeskView::PageUserSpaceToFrame(VPoint& ioPoint, sLONG pageIndex, GReal dpi) {
  EnsureLayout();
  // The inner max keeps the upper bound at 0 when there are no pages; std::clamp needs bounds in
  // order.
  pageIndex = std::clamp<sLONG>(pageIndex, 0, std::max<sLONG>(0, GetDocTextLayout()->GetPageCount() - 1));
  const GReal scale = GetPointScale();
  const GReal fromUser = dpi > 0 ? kPointsPerInch / dpi : 1;
  const VPoint onPage(ioPoint.GetX() * fromUser * scale, ioPoint.GetY() * fromUser * scale);
  ioPoint = VirtualToFrame(GetPageOrigin(pageIndex) + onPage);
}

// ---- Which area is edited ----

bool VTeskView::IsHeaderFocused() const {
  return fFocusedDIVLayout && VDocNode::IsClassPageHeader(fFocusedDIVLayout->GetClass());
}

bool VTeskView::IsFooterFocused() const {
  return fFocusedDIVLayout && VDocNode::IsClassPageFooter(fFocusedDIVLayout->GetClass());
}

bool VTeskView::IsBodyFocused() const { return !fFocusedDIVLayout; }

// Also true when neither is set, that is, when the body is edited and nothing is saved.
bool VTeskView::IsFocusedDIVLayoutSaved() const { return fSavedDIVLayout == fFocusedDIVLayout; }

// ---- View settings ----

eDocRulerStatus VTeskView::GetRulerStatus() const { return GetDocTextLayout()->GetRulerStatus(); }

VRefPtr<VDocViewSettings> VTeskView::RetainViewSettings() const {
  VRefPtr<VDocViewSettings> settings = GetDocTextLayout()->GetViewSettings();
  if (!settings) return nullptr;
  settings->ShouldShowReferences((GetShowRefs() & kSpanRefShowSource) != 0);
  // Zoom is a factor here and a whole percentage in the settings: 1.25 becomes 125.
  settings->SetZoom(static_cast<sLONG>(std::lround(GetZoom() * kPercent)));
  settings->SetDPI(static_cast<sLONG>(std::lround(GetDPI())));
  return settings;
}

bool VTeskView::IsEnabledWYSIWYGInHTML() const { return fWYSIWYGInHTML; }

void VTeskView::EnableWYSIWYGInHTML(bool on) {
  // Both the view's flag and the layout's must already match, so a layout that differs from the
  // view is still brought in line.
  if (on == fWYSIWYGInHTML && on == GetDocTextLayout()->IsEnabledWYSIWYGInHTML()) return;
  fWYSIWYGInHTML = on;
  if (ILayoutEditDelegate* delegate = GetLayoutEditDelegate()) delegate->SetActive(false);
  BeginUndoGroup(false);
  // The record opens before the layout switches, so it holds the earlier view state. Ending it
  // with true keeps the undo step even if the caret and selection did not move.
  _BeginViewStateChange();
  GetDocTextLayout()->EnableWYSIWYGInHTML(on);
  _EndViewStateChange(true);
  _UpdateLayoutNoDirty(false);
  EndUndoGroup(false);
}

VRect VTeskView::GetTextAreaBounds() const {
  // The rulers' bands lie over the frame's edges.
  VRect text = GetLocalBounds();
  GetDocTextLayout()->AdjustFrameBoundsWithRulers(text);
  return text;
}

bool VTeskView::IsPointInTextArea(const VPoint& framePoint) const { return GetTextAreaBounds().HitTest(framePoint); }

bool VTeskView::HandleContextClick(const VPoint& framePoint) {
  ILayoutEditDelegate* delegate = GetLayoutEditDelegate();
  if (!delegate || IsPointInTextArea(framePoint)) return false;
  // Cleared first so that only a popup shown during the two mouse calls below counts; the result
  // is copied before the flag is cleared again.
  fPopupShown = false;
  delegate->SetActive(false);
  const VPoint windowPoint = FrameToHwnd(framePoint);
  delegate->MouseDown(false, true, true, windowPoint, nullptr, 0);
  delegate->MouseUp(false, true, true, windowPoint);
  const bool shown = fPopupShown;
  fPopupShown = false;
  return shown;
}

}  // namespace nubo
