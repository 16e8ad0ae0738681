// Drawing: the background, the pages that show, the selection over them and the caret. Only
// the pages inside the frame are drawn. The caret blinks at idle time.
#include <algorithm>
#include <cmath>

#include "toolbox/core/VSystem.h"
#include "toolbox/gui/ILayoutEditDelegate.h"
#include "toolbox/gui/edit/VStyledTextEditView.h"

namespace nubo {

namespace {

constexpr uLONG kDeskColor = 0xFFD8D8D8;       // around the pages
constexpr uLONG kDraftBackColor = 0xFFFFFFFF;  // one endless page
constexpr uLONG kSelectionColor = 0x553875D7;  // over the text, which shows through
constexpr uLONG kInactiveSelectionColor = 0x55A0A0A0;
constexpr uLONG kCaretColor = 0xFF000000;
constexpr GReal kCaretWidth = 1;
constexpr GReal kDropCaretWidth = 2;  // the caret at a drop's position, while a drag is over
constexpr uLONG8 kCaretBlinkTicks = 500;

}  // namespace

// A printing context takes the PrintPages path whole, so the view's visibility, clip, scroll
// position, caret and rulers play no part in it. On screen the order of the calls is the stacking
// order.
void VStyledTextEditView::DoDraw(VGraphicContext& gc) {
  if (gc.IsPrintingContext()) {
    PrintPages(gc, 0, -1);
    return;
  }
  if (!IsDrawEnabled() || !IsVisible()) return;
  // The pages are about to be read, so a deferral still open ends here. EnsureVisibleLayout then
  // does the work if the layout is still stale, and refreshes the page origins used below.
  _UpdateLayoutDeferred();
  EnsureVisibleLayout();
  const VRect frame = GetLocalBounds();
  gc.SaveClip();
  gc.ClipRect(frame);
  if (!IsTransparent()) _DrawBackground(gc, frame);
  const GReal scale = GetPointScale();
  const VRect visible = GetVisibleVirtualRect();
  // Starts at the last page whose top is at or above the visible top. With origins at 0, 1000 and
  // 2000 and 1200 to 1900 visible, page 1 is drawn and the loop stops at page 2.
  for (sLONG page = PageAtVirtualY(visible.GetTop()); page < fDocLayout->GetPageCount(); ++page) {
    const VPoint origin = GetPageOrigin(page);
    if (origin.GetY() > visible.GetBottom()) break;
    fDocLayout->DrawPage(gc, page, VirtualToFrame(origin), scale);
  }
  if (ShouldShowSelection()) _DrawSelection(gc);
  if (HasFocus() && IsEnabled() && IsSelectionEmpty()) _DrawCaret(gc);
  if (fDropCaret) _DrawDropCaret(gc);
  VDocRuler& ruler = fDocLayout->GetRuler();
  if (ruler.ShowsHorizontal() || ruler.ShowsVertical()) {
    // Set anew at each draw, because the ruler's page, origin and scale follow scrolling, zoom and
    // the caret.
    ruler.SetView(GetRulerView());
    ruler.Draw(gc);
  }
  if (fLayoutEditDelegate) fLayoutEditDelegate->Draw(gc);
  gc.RestoreClip();
  Validate();
}

// Page numbers count from 0 and last is included; a negative last means the final page. With five
// pages, -2 to 9 prints 0 to 4, while a first of 5 prints nothing and returns false, as does an
// empty layout.
bool VStyledTextEditView::PrintPages(VGraphicContext& printer, sLONG first, sLONG last) {
  if (!printer.IsPrintingContext()) return false;
  _UpdateLayoutDeferred();
  // The view may have laid out just enough pages to fill the frame, so the whole document is laid
  // out before the pages are counted.
  fDocLayout->Layout();
  const sLONG count = fDocLayout->GetPageCount();
  if (last < 0 || last >= count) last = count - 1;
  first = std::max<sLONG>(first, 0);
  if (first > last) return false;
  for (sLONG page = first; page <= last; ++page) {
    const VRect paper = fDocLayout->GetPage(page).paper;
    printer.StartPrintedPage(paper.GetWidth(), paper.GetHeight());
    _DrawBackground(printer, VRect(0, 0, paper.GetWidth(), paper.GetHeight()));
    // Zoom and scrolling stay out of print: scale 1 with the page at the paper's corner.
    fDocLayout->DrawPage(printer, page, VPoint(), 1);
  }
  return true;
}

void VStyledTextEditView::_DrawBackground(VGraphicContext& gc, const VRect& frameRect) {
  gc.SetFillColor(VColor(fLayoutPageMode == kLayoutPageModeDraft ? kDraftBackColor : kDeskColor));
  gc.FillRect(frameRect);
}

bool VStyledTextEditView::ShouldShowSelection() const {
  return (HasFocus() && IsEnabled()) || HasProperty(kPropertySelectionWithoutFocus);
}

void VStyledTextEditView::_DrawSelection(VGraphicContext& gc) {
  if (IsSelectionEmpty()) return;
  std::vector<VRect> rects;
  _GetSelectionBounds(rects);
  gc.SetFillColor(VColor(HasFocus() ? kSelectionColor : kInactiveSelectionColor));
  for (const VRect& rect : rects) gc.FillRect(rect);
}

VColor VStyledTextEditView::ComputeCaretColor(const VRect&) const { return VColor(kCaretColor); }

void VStyledTextEditView::_DrawCaret(VGraphicContext& gc) {
  VRect caret;
  if (!fCaretShown || IsReadOnly() || !_GetCaretRect(caret)) return;
  gc.SetFillColor(ComputeCaretColor(caret));
  // On whole pixels, so that the caret is sharp.
  gc.FillRect(
      VRect(std::floor(caret.GetLeft()), std::round(caret.GetTop()), kCaretWidth, std::round(caret.GetHeight())));
}

// Unlike the blinking caret, this one ignores the blink phase and the read-only state. A negative
// fDropPosition draws nothing.
void VStyledTextEditView::_DrawDropCaret(VGraphicContext& gc) {
  VRect caret;
  if (fDropPosition < 0 || !_GetCaretMetricsFromCharIndex(fDropPosition, caret)) return;
  gc.SetFillColor(ComputeCaretColor(caret));
  gc.FillRect(
      VRect(std::floor(caret.GetLeft()), std::round(caret.GetTop()), kDropCaretWidth, std::round(caret.GetHeight())));
}

void VStyledTextEditView::DoIdle() {
  // A deferred update that nobody ended is done when there is time.
  _UpdateLayoutDeferred();
  const uLONG8 now = VSystem::GetCurrentTicks();
  if (HasFocus() && IsSelectionEmpty() && now - fLastBlinkTick >= kCaretBlinkTicks) {
    // Taken from now, not advanced by the interval, so a long wait between idle calls gives one
    // toggle and no burst to catch up.
    fLastBlinkTick = now;
    fCaretShown = !fCaretShown;
    VRect caret;
    // The area is one unit wider on each side because drawing rounds the left edge down: a caret
    // at 10.6 is painted from 10 to 11, and 9.6 to 12.6 is invalidated.
    if (_GetCaretRect(caret))
      InvalidateRect(VRect(caret.GetLeft() - 1, caret.GetTop(), kCaretWidth + 2, caret.GetHeight()));
  }
  DoIdleTasks();
}

}  // namespace nubo
