// How the view shows its document: resolution and zoom, the page mode, what shows besides the
// text, the property word's side effects, the width an embedded page takes from the view, and
// the layout work left for idle time. A change of a display option is one undo step.
#include <algorithm>
#include <cmath>

#include "toolbox/gui/ILayoutEditDelegate.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

// Layout work done at each idle call, at most.
constexpr sLONG kIdleBudgetMs = 500;
// A text rectangle never becomes narrower than this, in points, so that an embedded page
// always has a width to break lines in.
constexpr GReal kMinEmbeddedWidth = 0.0001;
constexpr GReal kPercent = 100;

// Where the view is scrolled to, as fractions of the content's size, in the directions where
// the content is larger than the view.
struct RelativeScroll {
  bool wide = false;
  bool tall = false;
  GReal x = 0;
  GReal y = 0;
};

}  // namespace

void VTeskView::InitEmbeddedMode() {
  SetProperty(kPropertyFitWidth, true);
  // A new view shows the document embedded without writing that into the document's settings.
  VStyledTextEditView::SetLayoutPageMode(kLayoutPageModeEmbedded);
}

// ---- Resolution, zoom and page mode, keeping the scroll position ----

template <typename Change>
static void KeepingRelativeScroll(VTeskView& view, Change change) {
  RelativeScroll before;
  const VRect visible = view.GetLocalBounds();
  if (view.IsFinalized()) {
    const VRect content = view.GetVirtualBounds();
    before.wide = content.GetWidth() > visible.GetWidth();
    before.tall = content.GetHeight() > visible.GetHeight();
    if (before.wide) before.x = view.GetVirtualOrigin().GetX() / content.GetWidth();
    if (before.tall) before.y = view.GetVirtualOrigin().GetY() / content.GetHeight();
  }
  change();
  if (!view.IsFinalized()) return;
  view.EnsureLayout();
  const VRect content = view.GetVirtualBounds();
  VPoint origin = view.GetVirtualOrigin();
  if (before.wide && content.GetWidth() > visible.GetWidth())
    origin.SetX(std::floor(content.GetWidth() * before.x + 0.5));
  if (before.tall && content.GetHeight() > visible.GetHeight())
    origin.SetY(std::floor(content.GetHeight() * before.y + 0.5));
  if (origin != view.GetVirtualOrigin()) view.SetVirtualOrigin(origin);
}

void VTeskView::SetDPI(GReal dpi) {
  if (dpi <= 0 || dpi == GetDPI()) return;
  KeepingRelativeScroll(*this, [&] { VStyledTextEditView::SetDPI(dpi); });
  _UpdateLayoutNoDirty(false);
}

void VTeskView::SetZoom(GReal zoom) {
  KeepingRelativeScroll(*this, [&] { VStyledTextEditView::SetZoom(zoom); });
  _UpdateLayoutNoDirty(false);
}

void VTeskView::SetLayoutPageMode(sLONG mode) {
  if (mode == VStyledTextEditView::GetLayoutPageMode()) return;
  LeaveFocusedDIVLayout(true);
  KeepingRelativeScroll(*this, [&] {
    ApplyLayoutPageMode(static_cast<eLayoutPageMode>(mode));
    _UpdateMaxWidth();
    _UpdateLayoutNoDirty(false);
  });
  // Every page number may have moved: the visible ones take their values now.
  NotifyDocumentChanged(true);
}

void VTeskView::ApplyLayoutPageMode(eLayoutPageMode mode) {
  VStyledTextEditView::SetLayoutPageMode(mode);
  VDocTextLayout& layout = *GetDocTextLayout();
  VRefPtr<VDocViewSettings> settings = layout.GetViewSettings();
  if (!settings || settings->GetLayoutPageMode() == mode) return;
  LeaveFocusedDIVLayout(true);
  if (ILayoutEditDelegate* delegate = GetLayoutEditDelegate()) delegate->SetActive(false);
  settings->SetLayoutPageMode(mode);
  layout.SetAndRetainViewSettings(settings.Get());
  // Without pages, expressions are never evaluated per page: they all take their values once.
  if (mode == kLayoutPageModeEmbedded) EvalExpressions(0, -1);
  _ResetVirtualAlign();
}

void VTeskView::_UpdateMaxWidth() {
  VDocTextLayout& layout = *GetDocTextLayout();
  GReal width = 0;
  if (GetLayoutPageMode() == kLayoutPageModeEmbedded && HasProperty(kPropertyFitWidth))
    width = std::max(kMinEmbeddedWidth, GetBounds().GetWidth() / GetPointScale());
  if (width == layout.GetMaxWidth()) return;
  layout.SetMaxWidth(width);
  _UpdateLayoutNoDirty(false);
}

void VTeskView::SetBounds(const VRect& bounds) {
  VStyledTextEditView::SetBounds(bounds);
  _UpdateMaxWidth();
}

// ---- What shows besides the text ----

// Changes one option as one undo step; nothing when it already has that value.
template <typename Get, typename Set>
static bool ChangeDisplayOption(VTeskView& view, bool show, Get get, Set set) {
  if (get() == show) return false;
  view.BeginUndoGroup(false);
  view._BeginViewStateChange();
  set();
  view._EndViewStateChange(true);
  view.EndUndoGroup(false);
  return true;
}

void VTeskView::ShouldShowHiddenCharacters(bool show) {
  ChangeDisplayOption(
      *this, show, [&] { return ShouldShowHiddenCharacters(); },
      [&] { VStyledTextEditView::ShouldShowHiddenCharacters(show); });
}

void VTeskView::ShouldShowFrames(bool show) {
  ChangeDisplayOption(
      *this, show, [&] { return ShouldShowFrames(); }, [&] { VStyledTextEditView::ShouldShowFrames(show); });
}

void VTeskView::ShouldShowBackground(bool show) {
  ChangeDisplayOption(
      *this, show, [&] { return ShouldShowBackground(); }, [&] { VStyledTextEditView::ShouldShowBackground(show); });
}

void VTeskView::ShouldShowHeader(bool show) {
  const bool changed = ChangeDisplayOption(
      *this, show, [&] { return ShouldShowHeader(); }, [&] { VStyledTextEditView::ShouldShowHeader(show); });
  if (changed && !show && IsHeaderFocused()) LeaveFocusedDIVLayout(true);
}

void VTeskView::ShouldShowFooter(bool show) {
  const bool changed = ChangeDisplayOption(
      *this, show, [&] { return ShouldShowFooter(); }, [&] { VStyledTextEditView::ShouldShowFooter(show); });
  if (changed && !show && IsFooterFocused()) LeaveFocusedDIVLayout(true);
}

void VTeskView::SetRulerStatus(eDocRulerStatus status) {
  VDocTextLayout& layout = *GetDocTextLayout();
  if (layout.GetRulerStatus() == status) return;
  BeginUndoGroup(false);
  _BeginViewStateChange();
  layout.SetRulerStatus(status);
  _EndViewStateChange(true);
  _UpdateLayoutNoDirty(false);
  EndUndoGroup(false);
}

uLONG VTeskView::GetShowRefs() const { return fRefsMode; }

void VTeskView::SetShowRefs(uLONG mode) {
  mode |= kSpanRefModeFromView;
  if (mode == fRefsMode) return;
  fRefsMode = mode;
  _ShowRefs(mode);
  _UpdateLayoutNoDirty(false);
}

void VTeskView::ApplyViewSettings(const VDocViewSettings* settings) {
  if (!settings) return;
  {
    const bool updating = fUpdating;
    fUpdating = true;
    BeginUndoGroup(false);
    if (settings->GetDPI() > 0) SetDPI(settings->GetDPI());
    if (settings->GetZoom() > 0) SetZoom(settings->GetZoom() / kPercent);
    SetLayoutPageMode(settings->GetLayoutPageMode());
    ShouldShowFrames(settings->ShouldShowFrames());
    ShouldShowHeader(settings->ShouldShowHeader());
    ShouldShowFooter(settings->ShouldShowFooter());
    ShouldShowHiddenCharacters(settings->ShouldShowHiddenCharacters());
    ShouldShowBackground(settings->ShouldShowBackground());
    EnableWYSIWYGInHTML(settings->ShouldShowHTMLWysiwyg());
    SetRulerStatus(settings->GetRulerStatus());
    const uLONG kept = GetShowRefs() & ~(kSpanRefShowValue | kSpanRefShowSource | kSpanRefShowSourceAll);
    SetShowRefs(kept |
                (settings->ShouldShowReferences() ? kSpanRefShowSource | kSpanRefShowSourceAll : kSpanRefShowValue));
    EndUndoGroup(false);
    fUpdating = updating;
  }
  _UpdateLayoutNoDirty(false);
  _ScrollToSelection();
  Redraw();
}

// ---- The property word ----

void VTeskView::SetProperty(uLONG bit, bool on) {
  const uLONG before = GetProperties();
  // The two layout directions exclude each other.
  if (on && (bit & kPropertyExclusiveFirst)) VStyledTextEditView::SetProperty(kPropertyExclusiveSecond, false);
  if (on && (bit & kPropertyExclusiveSecond)) VStyledTextEditView::SetProperty(kPropertyExclusiveFirst, false);
  VStyledTextEditView::SetProperty(bit, on);
  const uLONG changed = before ^ GetProperties();
  if (!changed) return;
  if (changed & kPropertyReadOnly) {
    if (IsReadOnly()) ClearUndoHistory();
    Redraw();
  }
  if (changed & kPropertyTransparent) Redraw();
  if (changed & kPropertyFitWidth) _UpdateMaxWidth();
  if (changed & (kPropertyExclusiveFirst | kPropertyExclusiveSecond)) _UpdateLayoutNoDirty(false);
}

// ---- Laying out again ----

void VTeskView::Relayout(bool /*linksUnchanged*/) {
  if (fUpdating || !IsFinalized()) return;
  {
    const bool updating = fUpdating;
    fUpdating = true;
    GetFocusedDIVLayout(true);
    fUpdating = updating;
  }
  sLONG start = 0, end = 0;
  GetSelection(start, end);
  const sLONG length = GetTextLength();
  if (end > length || start > length) VStyledTextEditView::SelectRange(std::min(start, length), std::min(end, length));
  SetSelectionDirty(true);
  _UpdateMaxWidth();
  _UpdateLayoutNoDirty(false);
}

VDocCacheOstrelExp* VTeskView::ExpressionCacheForEvaluation() const {
  if (fExpressionCache) fExpressionCache->SetEvalAlways(!ShouldUseCachedExpressions());
  return fExpressionCache.Get();
}

void VTeskView::SetDBLanguageContext(VDBLanguageContext* context) {
  if (context != GetDBLanguageContext())
    fExpressionCache = context ? MakeRef<VDocCacheOstrelExp>(context) : VRefPtr<VDocCacheOstrelExp>();
  VStyledTextEditView::SetDBLanguageContext(context);
  NotifyDocumentChanged();
}

// ---- Idle work ----

void VTeskView::DoIdleTasks() {
  if (!DoInputIdleTasks()) return;
  VDocTextLayout* layout = GetDocTextLayout();
  if (!layout || !layout->HasPendingIdle()) return;
  if (layout->DoIdle(kIdleBudgetMs)) {
    _UpdateVirtualBounds();
    Redraw();
  }
}

}  // namespace nubo
