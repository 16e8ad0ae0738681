// Where pages lie in the view, the body's geometry in frame coordinates, layout updates and
// scrolling. Pages are stacked down the content with a gap between them and centred across it.
#include <algorithm>

#include "toolbox/gui/edit/VStyledTextEditView.h"

namespace nubo {

namespace {

bool IsAfter(AlignStyle align) { return align == AL_RIGHT; }
bool IsMiddle(AlignStyle align) { return align == AL_CENTER; }

// Paragraph margins, borders and cell padding leave bands without lines between two lines of
// a page. A vertical move steps across them half a line at a time, as far as this (in points)
// before it takes the next page's line instead.
constexpr GReal kMaxGapBetweenLines = 144;

}  // namespace

// ---- Layout updates ----

void VStyledTextEditView::EnsureLayout() {
  if (!fLayoutStale && !fDocLayout->HasPendingIdle()) return;
  fLayoutStale = false;
  fDocLayout->Layout();
  _UpdateVirtualBounds();
  if (fHasPendingOrigin) {
    fHasPendingOrigin = false;
    SetVirtualOrigin(fPendingOrigin);
  }
}

void VStyledTextEditView::EnsureVisibleLayout() {
  if (!fLayoutStale) return;
  fLayoutStale = false;
  // An origin asked for before the first layout is where the frame will look.
  const GReal bottom =
      (fHasPendingOrigin ? fPendingOrigin.GetY() : GetVisibleVirtualRect().GetTop()) + GetBounds().GetHeight();
  sLONG page = 0;
  do {
    fDocLayout->LayoutUntilPage(page++);
    _UpdateVirtualBounds();
  } while (fDocLayout->HasPendingIdle() && GetVirtualBounds().GetHeight() < bottom);
  if (fHasPendingOrigin) {
    fHasPendingOrigin = false;
    SetVirtualOrigin(fPendingOrigin);
  }
}

void VStyledTextEditView::SetBounds(const VRect& bounds) {
  VUserFrame::SetBounds(bounds);
  _UpdateVirtualBounds();
}

void VStyledTextEditView::_UpdateLayout(bool selectionOnly) {
  fSelectionDirty = true;
  _UpdateLayoutNoDirty(selectionOnly);
}

void VStyledTextEditView::_UpdateLayoutNoDirty(bool selectionOnly) {
  if (!selectionOnly) fLayoutStale = true;
  if (fDeferUpdate) {
    fUpdatePending = true;
    return;
  }
  if (IsFinalized()) EnsureVisibleLayout();
  Redraw();
}

void VStyledTextEditView::_UpdateLayoutDeferred() {
  fDeferUpdate = false;
  if (!fUpdatePending) return;
  fUpdatePending = false;
  _UpdateLayoutNoDirty(!fLayoutStale);
}

void VStyledTextEditView::_UpdateVirtualBounds() {
  const GReal scale = GetPointScale();
  const sLONG pages = fDocLayout->GetPageCount();
  GReal widest = 0;
  GReal height = 0;
  for (sLONG i = 0; i < pages; ++i) {
    const VRect& paper = fDocLayout->GetPage(i).paper;
    widest = std::max(widest, paper.GetWidth() * scale);
    height += paper.GetHeight() * scale + (i > 0 ? kPageGap : 0);
  }
  // The rulers' bands lie over the frame's top and left edges; the pages start clear of them.
  const VRect free = fDocLayout->GetRuler().AdjustFrameBounds(VRect());
  const GReal left = fMargins.GetX() * scale + free.GetLeft();
  const GReal top = fMargins.GetY() * scale + free.GetTop();
  const GReal right = fMargins.GetWidth() * scale;
  const GReal bottom = fMargins.GetHeight() * scale;
  const GReal width = std::max(widest, GetBounds().GetWidth() - left - right);
  // Content shorter than the frame sits where the vertical alignment says.
  GReal y = top;
  const GReal room = GetBounds().GetHeight() - top - bottom - height;
  if (room > 0 && IsMiddle(fVAlign)) y += room / 2;
  if (room > 0 && IsAfter(fVAlign)) y += room;

  fPageOrigins.clear();
  for (sLONG i = 0; i < pages; ++i) {
    const VRect& paper = fDocLayout->GetPage(i).paper;
    fPageOrigins.emplace_back(left + (width - paper.GetWidth() * scale) / 2, y);
    y += paper.GetHeight() * scale + kPageGap;
  }
  SetVirtualBounds(VRect(0, 0, left + width + right, top + height + bottom));
}

void VStyledTextEditView::SetRulerStatus(eDocRulerStatus status) {
  if (fDocLayout->GetRulerStatus() == status) return;
  fDocLayout->SetRulerStatus(status);
  _UpdateVirtualBounds();
  Redraw();
}

VRulerView VStyledTextEditView::GetRulerView() const {
  VRulerView view;
  view.frame = GetLocalBounds();
  view.scale = GetPointScale();
  view.unit = fDocLayout->GetDocument()->GetUserUnit();
  if (fDocLayout->GetPageCount() == 0) return view;
  view.position = _GetRulerPosition();
  sLONG areaPage = -1;
  view.area = _GetRulerArea(areaPage);
  // The caret's page while it shows, else the page at the top of the view; an area's caret is
  // on the page the area is edited on.
  const VRect visible = GetVisibleVirtualRect();
  const sLONG first = PageAtVirtualY(visible.GetTop());
  const sLONG last = PageAtVirtualY(visible.GetBottom());
  const sLONG caret =
      view.area ? fDocLayout->FindAreaOnPage(view.area, areaPage).page : fDocLayout->GetCaret(view.position).page;
  view.page = caret >= first && caret <= last ? caret : first;
  view.pageOrigin = VirtualToFrame(GetPageOrigin(view.page));
  return view;
}

VPoint VStyledTextEditView::GetPageOrigin(sLONG page) const {
  if (page < 0 || page >= static_cast<sLONG>(fPageOrigins.size())) return VPoint();
  return fPageOrigins[static_cast<size_t>(page)];
}

sLONG VStyledTextEditView::PageAtVirtualY(GReal y) const {
  // The last page starting above the point: a page owns the gap below it.
  auto after = std::upper_bound(fPageOrigins.begin(), fPageOrigins.end(), y,
                                [](GReal value, const VPoint& origin) { return value < origin.GetY(); });
  return after == fPageOrigins.begin() ? 0 : static_cast<sLONG>(after - fPageOrigins.begin()) - 1;
}

void VStyledTextEditView::_ScrollToSelection() {
  if (!IsAutoScrollEnabled() || fDeferUpdate || !IsFinalized()) return;
  VRect caret;
  if (!_GetCaretMetricsFromCharIndex(GetCaretPosition(), caret)) return;
  const VRect frame = GetTextAreaBounds();
  GReal dx = 0;
  GReal dy = 0;
  if (caret.GetLeft() < frame.GetLeft()) dx = caret.GetLeft() - frame.GetLeft();
  if (caret.GetRight() > frame.GetRight()) dx = caret.GetRight() - frame.GetRight();
  if (caret.GetTop() < frame.GetTop()) dy = caret.GetTop() - frame.GetTop();
  if (caret.GetBottom() > frame.GetBottom()) dy = caret.GetBottom() - frame.GetBottom();
  if (dx != 0 || dy != 0) SetVirtualOrigin(GetVirtualOrigin() + VPoint(dx, dy));
}

// ---- The body's geometry ----

bool VStyledTextEditView::_GetCaretMetricsFromCharIndex(sLONG position, VRect& outCaret) {
  // The base view knows the body's pages; a derived view answers for other areas.
  if (!fTextLayout->IsDocumentLayout()) return false;
  position = ClampPosition(position);
  EnsureVisibleLayout();
  // A position past the pages laid out so far: the rest of the document first.
  if (!fDocLayout->IsPositionLaidOut(position)) EnsureLayout();
  const VPageCaret caret = fDocLayout->GetCaret(position);
  if (caret.page < 0) return false;
  const GReal scale = GetPointScale();
  const VPoint top =
      VirtualToFrame(GetPageOrigin(caret.page) + VPoint(caret.rect.GetLeft() * scale, caret.rect.GetTop() * scale));
  outCaret = VRect(top.GetX(), top.GetY(), 0, caret.rect.GetHeight() * scale);
  return true;
}

sLONG VStyledTextEditView::_GetCharIndexFromPos(const VPoint& framePoint) {
  if (!fTextLayout->IsDocumentLayout()) return fSelStart;
  EnsureLayout();
  if (fDocLayout->GetPageCount() == 0) return 0;
  const VPoint content = FrameToVirtual(framePoint);
  const sLONG page = PageAtVirtualY(content.GetY());
  const GReal scale = GetPointScale();
  const VPoint onPage = content - GetPageOrigin(page);
  return fDocLayout->GetCharIndexFromPoint(page, VPoint(onPage.GetX() / scale, onPage.GetY() / scale));
}

void VStyledTextEditView::_GetCharRangeFromRect(const VRect& frameRect, sLONG& outStart, sLONG& outEnd) {
  outStart = _GetCharIndexFromPos(frameRect.GetTopLeft());
  outEnd = _GetCharIndexFromPos(frameRect.GetBotRight());
  if (outStart > outEnd) std::swap(outStart, outEnd);
}

void VStyledTextEditView::_GetRunBoundsFromRange(sLONG start, sLONG end, std::vector<VRect>& outRects) {
  outRects.clear();
  VRect first;
  VRect last;
  if (start >= end || !_GetCaretMetricsFromCharIndex(start, first) || !_GetCaretMetricsFromCharIndex(end, last)) {
    return;
  }
  if (first.GetTop() == last.GetTop()) {
    outRects.push_back(VRect::FromEdges(first.GetLeft(), first.GetTop(), last.GetLeft(), last.GetBottom()));
    return;
  }
  // A band from the start to the body's right edge, the full lines between, and a band from
  // the body's left edge to the end, on each page the range crosses.
  const GReal scale = GetPointScale();
  const sLONG firstPage = fDocLayout->GetCaret(start).page;
  const sLONG lastPage = fDocLayout->GetCaret(end).page;
  for (sLONG page = firstPage; page <= lastPage; ++page) {
    const VRect& body = fDocLayout->GetPage(page).body;
    const VPoint origin = VirtualToFrame(GetPageOrigin(page));
    const GReal left = origin.GetX() + body.GetLeft() * scale;
    const GReal right = origin.GetX() + body.GetRight() * scale;
    GReal top = origin.GetY() + body.GetTop() * scale;
    GReal bottom = origin.GetY() + body.GetBottom() * scale;
    if (page == firstPage) {
      outRects.push_back(VRect::FromEdges(first.GetLeft(), first.GetTop(), right, first.GetBottom()));
      top = first.GetBottom();
    }
    if (page == lastPage) bottom = last.GetTop();
    if (bottom > top) outRects.push_back(VRect::FromEdges(left, top, right, bottom));
    if (page == lastPage) outRects.push_back(VRect::FromEdges(left, last.GetTop(), last.GetLeft(), last.GetBottom()));
  }
}

sLONG VStyledTextEditView::_MoveCharIndexUp(sLONG position) {
  VRect caret;
  if (!_GetCaretMetricsFromCharIndex(position, caret)) return position;
  const GReal x = fCaretColumn >= 0 ? fCaretColumn - GetVirtualOrigin().GetX() : caret.GetLeft();
  const GReal step = std::max<GReal>(1, caret.GetHeight() / 2);
  const GReal limit = caret.GetTop() - kMaxGapBetweenLines * GetPointScale();
  for (GReal y = caret.GetTop() - 1; y > limit; y -= step) {
    const sLONG above = _GetCharIndexFromPos(VPoint(x, y));
    VRect found;
    if (_GetCaretMetricsFromCharIndex(above, found) && found.GetTop() < caret.GetTop()) return above;
  }
  // The first line of a page: the last line of the page before, else the text's start.
  const sLONG page = fDocLayout->GetCaret(position).page;
  if (page <= 0) return 0;
  const GReal scale = GetPointScale();
  const VPoint origin = VirtualToFrame(GetPageOrigin(page - 1));
  const VRect& body = fDocLayout->GetPage(page - 1).body;
  return fDocLayout->GetCharIndexFromPoint(page - 1, VPoint((x - origin.GetX()) / scale, body.GetBottom() - 1));
}

sLONG VStyledTextEditView::_MoveCharIndexDown(sLONG position) {
  VRect caret;
  if (!_GetCaretMetricsFromCharIndex(position, caret)) return position;
  const GReal x = fCaretColumn >= 0 ? fCaretColumn - GetVirtualOrigin().GetX() : caret.GetLeft();
  const GReal step = std::max<GReal>(1, caret.GetHeight() / 2);
  const GReal limit = caret.GetBottom() + kMaxGapBetweenLines * GetPointScale();
  for (GReal y = caret.GetBottom() + 1; y < limit; y += step) {
    const sLONG below = _GetCharIndexFromPos(VPoint(x, y));
    VRect found;
    if (_GetCaretMetricsFromCharIndex(below, found) && found.GetTop() > caret.GetTop()) return below;
  }
  const sLONG page = fDocLayout->GetCaret(position).page;
  if (page + 1 >= fDocLayout->GetPageCount()) return GetTextLength();
  const GReal scale = GetPointScale();
  const VPoint origin = VirtualToFrame(GetPageOrigin(page + 1));
  const VRect& body = fDocLayout->GetPage(page + 1).body;
  return fDocLayout->GetCharIndexFromPoint(page + 1, VPoint((x - origin.GetX()) / scale, body.GetTop() + 1));
}

sLONG VStyledTextEditView::GetCharOffsetFromPos(const VPoint& framePoint) { return _GetCharIndexFromPos(framePoint); }

bool VStyledTextEditView::GetPosFromCharOffset(sLONG position, VPoint& outTop, GReal& outHeight) {
  VRect caret;
  if (!_GetCaretMetricsFromCharIndex(position, caret)) return false;
  outTop = caret.GetTopLeft();
  outHeight = caret.GetHeight();
  return true;
}

sLONG VStyledTextEditView::MoveCharOffsetUp(sLONG position) { return _MoveCharIndexUp(position); }

sLONG VStyledTextEditView::MoveCharOffsetDown(sLONG position) { return _MoveCharIndexDown(position); }

GReal VStyledTextEditView::GetRenderDPI() const { return std::clamp(fZoom * GetEffectiveDPI(), kDPIMin, kDPIMax); }

GReal VStyledTextEditView::GetPointScale() const { return GetRenderDPI() / kPointsPerInch; }

}  // namespace nubo
