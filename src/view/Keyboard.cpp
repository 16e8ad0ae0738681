// Keys: what a paginated word processor adds to the base view's typing and moving: a selected
// floating node deleted whole, arrows that repaint only the band they touch, typing that
// repaints only its paragraphs, and the rules of tables (TableKeys.cpp). The view's own
// shortcuts (page breaks, zoom, page modes) need the host's option; undo and redo are always
// there.
#include <algorithm>
#include <cmath>

#include "component/CTesk.h"
#include "component/VTesk.h"
#include "toolbox/core/VSystem.h"
#include "toolbox/document/VDocClassStyle.h"
#include "toolbox/document/VDocParagraph.h"
#include "toolbox/document/editing/VDocEditor.h"
#include "toolbox/gui/ILayoutEditDelegate.h"
#include "view/KeyRules.h"
#include "view/VTeskView.h"

namespace nubo {

using namespace view_keys;

namespace {

// Zoom shortcuts step in quarters between these factors.
constexpr sLONG kZoomStepPercent = 25;
constexpr GReal kZoomMin = 0.25;
constexpr GReal kZoomMax = 4.0;
constexpr sLONG kPercent = 100;
// An arrow repaints the band of the old and the new selection, this far around them and
// across the whole view.
constexpr GReal kRepaintMargin = 2;
constexpr GReal kRepaintBandWidth = 10000;

// The letter of a shortcut, in upper case.
UniChar ShortcutLetter(const VKeyEvent& event) {
  sLONG code = event.GetKeyCode();
  if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
  return static_cast<UniChar>(code);
}

// A percentage raised to the next multiple of the step (unchanged when it is one).
sLONG RoundUpToStep(sLONG percent) {
  return ((percent % kPercent + kZoomStepPercent - 1) / kZoomStepPercent + 4 * (percent / kPercent)) * kZoomStepPercent;
}

// The zoom one step up or down from `zoom`, within the shortcuts' range.
GReal ZoomStep(GReal zoom, bool up) {
  const sLONG current = static_cast<sLONG>(std::floor(zoom * kPercent + 0.5));
  if (up) {
    const sLONG percent = RoundUpToStep(current + kZoomStepPercent);
    return percent > static_cast<sLONG>(kZoomMax * kPercent) ? kZoomMax : GReal(percent) / kPercent;
  }
  const sLONG percent = current - kZoomStepPercent;
  if (percent < static_cast<sLONG>(kZoomMin * kPercent)) return kZoomMin;
  return GReal(RoundUpToStep(percent)) / kPercent;
}

}  // namespace

void VTeskView::PauseRenderOptimization() {
  // Never 0, which stands for "no pause pending".
  fRenderPauseTick = std::max<uLONG>(1, VSystem::GetTickCount());
}

bool VTeskView::_DoKeyDown(const VKeyEvent& event) {
  fKeyTick = VSystem::GetTickCount();
  PauseRenderOptimization();
  const sLONG code = event.GetKeyCode();
  bool consumed = false;
  bool handled = false;
  bool deletedNode = false;

  // A selected floating picture or text box goes with Delete or Backspace, and nothing else.
  ILayoutEditDelegate* delegate = GetLayoutEditDelegate();
  if (delegate && delegate->IsFixedNodeSelected() && IsDeleting(code) && delegate->GetTargetID()) {
    const VString id = *delegate->GetTargetID();
    delegate->SetActive(false);
    BeginUndoGroup(false);
    _BeginFixedNodeChange(&id);
    const bool removed = GetTextLayout()->RemoveFixedNode(id);
    _EndFixedNodeChange(removed ? nullptr : &id);
    EndUndoGroup(false);
    if (removed) _UpdateLayout(false);
    consumed = deletedNode = true;
  }
  // Text typed while a text box is selected goes into the box, not into the body under it.
  if (!consumed && event.IsCharacter() && !event.IsControlKeyDown() && !IsReadOnly()) EnterSelectedTextBox();
  if (!consumed && !IsReadOnly()) consumed = RemoveBreakBesideCaret(event);
  if (!consumed && !IsReadOnly()) consumed = LeaveTableAtEnd(event);
  if (!consumed && !event.IsControlKeyDown() && !IsReadOnly()) {
    if (code == kKeyTab) {
      consumed = MoveToCell(event.IsShiftKeyDown());
    } else {
      consumed = DoTableKey(event);
    }
  }
  if (consumed) {
    handled = true;
    Redraw();
  } else if (IsArrow(code)) {
    handled = DoArrowKey(event);
  } else if (code == kKeyReturn && !event.IsShortcutKeyDown()) {
    // Return splits the paragraph unless the view asked otherwise for this key; Shift inverts.
    const bool split = ShouldSplitParagraphOnReturn() != event.IsShiftKeyDown();
    const sTypingRepaint repaint = BeginTypingRepaint();
    handled = !IsReadOnly() && ReplaceSelectedText(VString::FromUniChar(kParagraphEnd), split);
    EndTypingRepaint(repaint);
  } else {
    const sTypingRepaint repaint = BeginTypingRepaint();
    handled = VStyledTextEditView::_DoKeyDown(event);
    EndTypingRepaint(repaint);
  }

  // Backspace ends the typing style's bold, italic and link, as it ends the word it typed.
  if (handled && code == kKeyBackspace && GetTypingStyle()) {
    VTextStyle typing = *GetTypingStyle();
    typing.SetBold(kStyleUnset);
    typing.SetItalic(kStyleUnset);
    if (VTextStyleExt* ext = typing.GetStylesExtAndCreate(); ext->HasURLLink()) ext->RemoveURLLink();
    if (typing.GetStylesExt() && typing.GetStylesExt()->IsUndefined(false)) typing.SetStylesExt(nullptr);
    ClearTypingStyle();
    if (!typing.IsUndefined(false, false)) ApplyStyle(typing, false);
  }
  if (!deletedNode) SelectObjectAtCaret();
  SetMergeUndoGroups(false);
  ShouldSplitParagraphOnReturn(true);
  return handled;
}

// Backspace after, or Delete before, the end mark of a paragraph that carries a page or
// column break takes the break away and leaves the paragraphs apart; rows are the table
// rules' own.
bool VTeskView::RemoveBreakBesideCaret(const VKeyEvent& event) {
  sLONG start = 0;
  sLONG end = 0;
  GetSelection(start, end);
  if (start != end || event.IsShortcutKeyDown() || event.IsShiftKeyDown() || event.IsAlternateKeyDown()) return false;
  if (event.GetKeyCode() == kKeyBackspace && start > 0) return RemoveBreakAtEndMark(start - 1, start);
  if (event.GetKeyCode() == kKeyDelete) return RemoveBreakAtEndMark(start, start + 1);
  return false;
}

// An arrow moves the caret (Shift: across cells, cell by cell) and repaints only the band of
// the old and the new selection, across the view.
bool VTeskView::DoArrowKey(const VKeyEvent& event) {
  sLONG start = 0;
  sLONG end = 0;
  GetSelection(start, end);
  VRect before;
  GetCharRangeRunBounds(start, end, before, true);
  const bool handled = (event.IsShiftKeyDown() && ExtendCellSelection(event)) || VStyledTextEditView::_DoKeyDown(event);
  if (!handled) return false;
  GetSelection(start, end);
  VRect after;
  GetCharRangeRunBounds(start, end, after, true);
  VRect band = before.IsEmpty() ? after : (after.IsEmpty() ? before : before.Union(after));
  band.Inset(-kRepaintBandWidth, 0);
  InvalidateRect(band.Intersection(GetLocalBounds()));
  return true;
}

VRect VTeskView::GetParagraphsBounds(sLONG start, sLONG end) {
  IDocText* body = GetTextLayout();
  VRefPtr<VDocNode> first = body->RetainLayoutFromCharPos(start, kDOC_NODE_TYPE_PARAGRAPH);
  VRefPtr<VDocNode> last = body->RetainLayoutFromCharPos(end, kDOC_NODE_TYPE_PARAGRAPH);
  if (!first || !last) return VRect();
  sLONG from = 0;
  sLONG unused = 0;
  sLONG to = 0;
  doc_editing::GetNodeRange(*first, from, unused);
  doc_editing::GetNodeRange(*last, unused, to);
  VRect bounds;
  GetCharRangeBounds(from, std::min(to, GetTextLength()), bounds);
  return bounds;
}

VTeskView::sTypingRepaint VTeskView::BeginTypingRepaint() {
  sTypingRepaint repaint;
  // A header or footer shows on many pages, which all change with it.
  if (!IsFinalized() || !IsDrawEnabled() || IsEditingArea() || IsReadOnly()) return repaint;
  sLONG start = 0;
  sLONG end = 0;
  GetSelection(start, end);
  // The paragraph before too: Backspace at a paragraph's start joins it.
  repaint.start = std::max<sLONG>(start - 1, 0);
  repaint.bounds = GetParagraphsBounds(repaint.start, end);
  repaint.active = !repaint.bounds.IsEmpty();
  repaint.invalidBefore = GetInvalidRect();
  repaint.changeCounter = GetChangeCounter();
  repaint.origin = GetVirtualOrigin();
  return repaint;
}

void VTeskView::EndTypingRepaint(const sTypingRepaint& before) {
  // Nothing changed (a move), the view scrolled, or another area took the edit: the key's own
  // repaint stands.
  if (!before.active || GetChangeCounter() == before.changeCounter || GetVirtualOrigin() != before.origin ||
      IsEditingArea()) {
    return;
  }
  const sLONG caret = GetCaretPosition();
  const VRect after = GetParagraphsBounds(std::min(before.start, std::max<sLONG>(caret - 1, 0)), caret);
  if (after != before.bounds) return;
  const VRect local = GetLocalBounds();
  const VRect band =
      VRect::FromEdges(local.GetLeft(), before.bounds.GetTop(), local.GetRight(), before.bounds.GetBottom());
  Validate();
  if (!before.invalidBefore.IsEmpty()) InvalidateRect(before.invalidBefore);
  InvalidateRect(band.Intersection(local));
}

void VTeskView::GetCharRangeRunBounds(sLONG start, sLONG end, VRect& outRect, bool clamp) {
  outRect = VRect();
  const sLONG length = GetTextLength();
  if (clamp) {
    if (start == end) ++end;
    if (end > length) {
      end = length;
      if (start > 0) start = std::min(start, length - 1);
    }
  }
  std::vector<VRect> rects;
  _GetRunBoundsFromRange(start, end, rects);
  VRect caret;
  if (_GetCaretMetricsFromCharIndex(start, caret))
    rects.emplace_back(caret.GetLeft(), caret.GetTop(), 1, caret.GetHeight());
  // The cells at either end show whole: a cell selection repaints their boxes.
  IDocText* layout = GetTextLayout();
  for (sLONG at : {start, std::max(start, end - 1)}) {
    VRefPtr<VDocNode> cell = layout->RetainLayoutFromCharPos(at, kDOC_NODE_TYPE_TABLECELL);
    if (cell && layout->IsDocumentLayout()) AppendCellFrameRects(*cell, rects);
  }
  for (const VRect& rect : rects) outRect = outRect.IsEmpty() ? rect : outRect.Union(rect);
  outRect.Inset(-kRepaintMargin, -kRepaintMargin);
}

bool VTeskView::_DoShortcutKey(const VKeyEvent& event) {
  if (DoViewShortcut(event)) return true;
  if (event.GetKeyCode() < kKeyFirstSpecial) {
    switch (ShortcutLetter(event)) {
      case 'Z':
        return event.IsShiftKeyDown() ? DoRedo() : DoUndo();
      case 'Y':
        return DoRedo();
      default:
        break;
    }
  }
  return VStyledTextEditView::_DoShortcutKey(event);
}

bool VTeskView::DoViewShortcut(const VKeyEvent& event) {
  if ((GetTeskOptionFlags() & TESK_OPTION_VIEW_SHORTCUTS) == 0) return false;
  if (!event.IsShortcutKeyDown() || !event.IsAlternateKeyDown()) return false;
  switch (event.GetKeyCode()) {
    case kKeyReturn: {
      // The view's own insertion: the body only, recorded with the paragraph the break ends.
      sLONG start = 0;
      sLONG end = 0;
      GetSelection(start, end);
      InsertPageBreak(start, end);
      return true;
    }
    case kKeyLeft:
    case kKeyRight:
      SetZoom(1.0);
      return true;
    case kKeyUp:
    case kKeyDown:
      SetZoom(ZoomStep(GetZoom(), event.GetKeyCode() == kKeyUp));
      return true;
    case kKeyF3:
      SetLayoutPageMode(kLayoutPageModeEmbedded);
      return true;
    case kKeyF4:
      SetLayoutPageMode(kLayoutPageModePage);
      return true;
    case kKeyF5:
      SetLayoutPageMode(kLayoutPageModeDraft);
      return true;
    default:
      return false;
  }
}

}  // namespace nubo
