// Links and references: the link runs of the visible text with their rectangles, the link
// under the mouse, clicks on links (offered to the host, which decides: a document never runs
// anything itself), the text a reference stands for, the reference changes that are one undo
// step each, and the page numbers of the visible pages evaluated once the view is idle.
#include <algorithm>

#include "toolbox/core/VSystem.h"
#include "toolbox/document/ISpanTextRefDelegate.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VSpanTextRef.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

// Evaluations of paging expressions under way, in every view: only the outermost evaluates.
sLONG sPagingEvalNesting = 0;

// Every mode the view gives carries this bit.
constexpr uLONG kShowRefsViewBit = 0x1000;

}  // namespace

void VTeskView::BuildURLDisplayRuns(sLONG start, sLONG end) {
  fURLRuns.clear();
  const sLONG length = GetTextLength();
  if (end < 0 || end > length) end = length;
  start = std::clamp<sLONG>(start, 0, end);
  if (start >= end) return;
  // The runs of [start, end), relative to start.
  VRefPtr<VTreeTextStyle> runs = GetTextLayout()->RetainStylesEx(start, end, false);
  if (!runs) return;
  sLONG from = 0;
  const sLONG to = end - start;
  while (from < to) {
    VString url;
    sLONG linkStart = 0;
    sLONG linkEnd = 0;
    if (!runs->GetURLLink(url, from, to, false, &linkStart, &linkEnd)) break;
    if (linkEnd <= from) linkEnd = from + 1;  // never loop on an empty link
    if (!url.IsEmpty()) {
      sURLLinkRun run;
      run.fURL = url;
      run.fStart = start + std::max<sLONG>(linkStart, 0);
      run.fEnd = start + std::min(linkEnd, to);
      _GetRunBoundsFromRange(run.fStart, run.fEnd, run.fRects);
      fURLRuns.push_back(std::move(run));
    }
    from = linkEnd;
  }
}

void VTeskView::EnsureURLDisplayRuns() {
  if (fURLRunsCounter == GetChangeCounter() && fURLRunsOrigin == GetVirtualOrigin() && fURLRunsZoom == GetZoom() &&
      fURLRunsLayout == GetTextLayout()) {
    return;
  }
  fURLRunsCounter = GetChangeCounter();
  fURLRunsOrigin = GetVirtualOrigin();
  fURLRunsZoom = GetZoom();
  fURLRunsLayout = GetTextLayout();
  sLONG first = 0;
  sLONG last = -1;
  if (GetTextLayout()->IsDocumentLayout() && GetVisibleBodyRange(first, last)) {
    BuildURLDisplayRuns(first, last + 1);
  } else {
    BuildURLDisplayRuns(0, -1);
  }
}

bool VTeskView::GetURLDisplayRunAtPoint(const VPoint& framePoint, sLONG* outStart, sLONG* outEnd, VString* outURL) {
  EnsureURLDisplayRuns();
  for (const sURLLinkRun& run : fURLRuns) {
    for (const VRect& rect : run.fRects) {
      if (!rect.HitTest(framePoint)) continue;
      if (outStart) *outStart = run.fStart;
      if (outEnd) *outEnd = run.fEnd;
      if (outURL) *outURL = run.fURL;
      return true;
    }
  }
  return false;
}

bool VTeskView::GetURLDisplayRunInRange(sLONG start, sLONG end, sLONG* outStart, sLONG* outEnd, VString* outURL) {
  EnsureURLDisplayRuns();
  for (const sURLLinkRun& run : fURLRuns) {
    if (run.fStart >= end) return false;
    if (run.fEnd <= start) continue;
    if (outStart) *outStart = run.fStart;
    if (outEnd) *outEnd = run.fEnd;
    if (outURL) *outURL = run.fURL;
    return true;
  }
  return false;
}

void VTeskView::EnterURLLink(sLONG start, sLONG end, const VString& url) {
  LeaveURLLink();
  fHoveredURL = url;
  fHoveredStart = start;
  fHoveredEnd = end;
  Redraw();
}

void VTeskView::LeaveURLLink() {
  if (fHoveredURL.IsEmpty()) return;
  fHoveredURL = VString();
  Redraw();
}

void VTeskView::_DoClickSpanRef(const VString& text) {
  if (fLinkClickListener && fLinkClickListener(*this, text)) return;
  // The host decides what a link does; without a delegate a click does nothing.
  if (ISpanTextRefDelegate* delegate = VSpanTextRef::GetDelegate())
    delegate->FollowLink(true, text, GetDBLanguageContext(), nullptr);
}

VString VTeskView::_GetSpanRefText(const VSpanTextRef& reference) const {
  if (reference.GetType() != kSpanTextRefURL && !reference.HasImage()) return VString();
  const VString& text = reference.GetRef();
  // A picture held inside the document shows its description rather than its bytes.
  if (reference.GetType() == kSpanTextRefImage &&
      (text.BeginsWith(VString("#")) || text.BeginsWith(VString("data:")))) {
    if (const auto* image = dynamic_cast<const VDocImage*>(reference.GetImage())) return image->GetAltText();
  }
  return text;
}

bool VTeskView::_FreezeExpressions(sLONG start, sLONG end) {
  LeaveURLLink();
  BeginUndoGroup(false);
  const bool frozen = VStyledTextEditView::_FreezeExpressions(start, end);
  EndUndoGroup(false);
  return frozen;
}

void VTeskView::_UpdateSpanRefs(sLONG start, sLONG end) {
  LeaveURLLink();
  BeginUndoGroup(false);
  GetTextLayout()->EvalExpressions(GetDBLanguageContext(), start, end, nullptr);
  EndUndoGroup(false);
  _UpdateLayoutNoDirty(false);
}

void VTeskView::_ShowRefs(uLONG mode) {
  const uLONG shown = mode | kShowRefsViewBit;
  if (GetDocTextLayout()->GetShowRefs() == shown) return;
  LeaveURLLink();
  BeginUndoGroup(false);
  VStyledTextEditView::_ShowRefs(shown);
  EndUndoGroup(false);
  _UpdateLayoutNoDirty(false);
  NotifyDocumentChanged(true);
}

void VTeskView::NotifyDocumentChanged(bool now) {
  if ((GetDocTextLayout()->GetShowRefs() & kSpanRefShowValue) == 0) return;
  fVisibleFirst = -1;
  fVisibleFirstPage = -1;
  IDocText* area = GetTextLayout();
  const bool areaHasPaging = !area->IsDocumentLayout() && area->HasPagingExpressions(0, -1);
  if (!now && !areaHasPaging) {
    fPagingTick = std::max<uLONG>(1, VSystem::GetTickCount());
    return;
  }
  fPagingTick = 0;
  _EvalVisiblePagingExpressions(true);
}

bool VTeskView::GetVisibleBodyRange(sLONG& outFirst, sLONG& outLast) {
  VDocTextLayout* layout = GetDocTextLayout();
  if (layout->GetPageCount() == 0) return false;
  const VRect visible = GetVisibleVirtualRect();
  const GReal scale = GetPointScale();
  // The body's position at a content point, whatever area the view edits.
  auto at = [&](const VPoint& content) {
    sLONG page = 0;
    while (page + 1 < layout->GetPageCount() && GetPageOrigin(page + 1).GetY() <= content.GetY()) ++page;
    const VPoint onPage = content - GetPageOrigin(page);
    return layout->GetCharIndexFromPoint(page, VPoint(onPage.GetX() / scale, onPage.GetY() / scale));
  };
  outFirst = at(visible.GetTopLeft());
  outLast = at(visible.GetBotRight());
  if (outFirst > outLast) std::swap(outFirst, outLast);
  return true;
}

void VTeskView::_EvalVisiblePagingExpressions(bool /*scrolled*/) {
  if (!IsFinalized() || IsUpdateLayoutDeferred()) return;
  fKeyTick = VSystem::GetTickCount();
  PauseRenderOptimization();
  fPagingTick = 0;
  if (++sPagingEvalNesting != 1) {
    --sPagingEvalNesting;
    return;
  }
  sLONG first = 0;
  sLONG last = 0;
  if (GetVisibleBodyRange(first, last)) {
    IDocText* body = GetDocTextLayout()->GetDocumentInterface();
    const sLONG length = body->GetTextLength();
    first = std::clamp<sLONG>(first, 0, length);
    last = std::clamp<sLONG>(last + 1, 0, length);
    body->AdjustPos(first, false);
    body->AdjustPos(last, true);
    const bool sameRange = fVisibleFirst >= 0 && first == fVisibleFirst && last == fVisibleLast;
    if (!sameRange) {
      fVisibleFirst = first;
      fVisibleLast = last;
      sLONG firstPage = -1;
      sLONG lastPage = -1;
      const bool pages = GetLayoutPageMode() != kLayoutPageModeEmbedded &&
                         GetDocTextLayout()->GetPageRangeFromCharRange(first, last, firstPage, lastPage);
      const bool samePages = fVisibleFirstPage >= 0 && firstPage == fVisibleFirstPage && lastPage == fVisibleLastPage;
      if (pages && !samePages) {
        fVisibleFirstPage = firstPage;
        fVisibleLastPage = lastPage;
        // Each page shows its own number: the visible expressions take their values anew.
        if (body->HasPagingExpressions(first, last)) {
          body->EvalExpressions(GetDBLanguageContext(), first, last, nullptr);
          ++fPagingEvaluations;
          Redraw();
        }
      }
    }
  }
  --sPagingEvalNesting;
}

bool VTeskView::DoInputIdleTasks() {
  const uLONG now = VSystem::GetTickCount();
  if (fRenderPauseTick != 0 && now - fRenderPauseTick >= kIdleDelayMs) fRenderPauseTick = 0;
  if (fPagingTick != 0 && now - fPagingTick >= kIdleDelayMs) _EvalVisiblePagingExpressions(false);
  // The rest of a long document is laid out while nobody types or drags.
  return fRenderPauseTick == 0;
}

}  // namespace nubo
