// Drag and drop in the view. The base view runs the drag; the view adds what a word processor
// needs: the picture under the mouse, headers and footers that take the drop over the page
// margins, one undo step per drop with our own kind read first, and bookmarks that travel with
// a range moved inside the view. Dropped data comes from outside: what does not read drops
// nothing and changes nothing, and a dropped file is read only as a picture (Clipboard.cpp).
#include <algorithm>
#include <cmath>

#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/gui/ILayoutEditDelegate.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

// The drag image: its white shows the text over anything, nearly opaque.
constexpr uLONG kDragImageBackColor = 0xF0FFFFFF;
// Room around the fragment, in points, and the indent that keeps a list's markers in it.
constexpr GReal kDragImageMarginPoints = 2;
constexpr GReal kDragImageListIndentPoints = 28.35;  // 1 cm
// Larger selections are drawn smaller, down to a quarter of the size, and never below 8 dpi.
constexpr GReal kDragImageMinScale = 0.25;
constexpr GReal kDragImageMinDpi = 8;
// Pixels at 96 dpi that a table of the fragment may take before it is drawn smaller.
constexpr GReal kDragImageMaxTableWidth = 1024;

// A rectangle grown to hold another.
void Unite(VRect& ioRect, const VRect& rect, bool& ioEmpty) {
  if (ioEmpty) {
    ioRect = rect;
    ioEmpty = false;
    return;
  }
  const GReal left = std::min(ioRect.GetLeft(), rect.GetLeft());
  const GReal top = std::min(ioRect.GetTop(), rect.GetTop());
  const GReal right = std::max(ioRect.GetRight(), rect.GetRight());
  const GReal bottom = std::max(ioRect.GetBottom(), rect.GetBottom());
  ioRect = VRect(left, top, right - left, bottom - top);
}

// Where the fragment's lines lie on its one page, in points: the boxes of its blocks, or with
// `tight` the ink of its lines (what left-aligned text needs).
VRect FragmentBounds(const VDocTextLayout& layout, sLONG length, bool tight) {
  VRect bounds;
  bool empty = true;
  const std::vector<VPageRect> rects =
      tight ? layout.GetRunBoundsFromRange(0, length) : layout.GetLayoutBoundsFromRange(0, length);
  for (const VPageRect& rect : rects)
    if (rect.page == 0) Unite(bounds, rect.rect, empty);
  return bounds;
}

// The fragment shown on its own: no page settings, no floating nodes, a lone block without
// its alignment and margins, list items indented so that their markers show.
struct FragmentPresentation {
  bool leftAligned = true;  // every block starts at the left: the ink's width is enough
  bool tables = false;      // a table keeps its own width, which may pass the image's
};

FragmentPresentation PresentFragment(VDocText& fragment, bool plain) {
  fragment.ClearAllProps();
  fragment.ClearFixedNodes();
  fragment.SetVersion(plain ? VTeskView::kFragmentVersionTextOnly : VTeskView::kFragmentVersionFull);
  FragmentPresentation out;
  const sLONG count = fragment.GetChildCount();
  for (sLONG i = 0; i < count; ++i) {
    VDocNode* child = fragment.GetChild(i);
    if (!child) continue;
    if (child->GetType() == kDOC_NODE_TYPE_TABLE) out.tables = true;
    if (count == 1) {
      child->RemovePropA(kDOC_PROP_TEXT_ALIGN);
      child->RemovePropA(kDOC_PROP_MARGIN);
    } else {
      const sLONG align = child->GetPropSLONG(kDOC_PROP_TEXT_ALIGN);
      if (align != kStyleJustNone && align != kStyleJustLeft) out.leftAligned = false;
    }
    // A list's markers stand in the margin before the text: the margin must hold them.
    if (child->GetType() == kDOC_NODE_TYPE_PARAGRAPH && child->GetListStyleType() != kListStyleNone) {
      sRectDimensionCSS margin = child->GetMargin();
      margin.left = VDimensionCSS(kDragImageListIndentPoints, kCSSUnitPoint);
      child->SetMargin(margin);
    }
  }
  return out;
}

}  // namespace

VTeskView::DragBookmarks VTeskView::sDragBookmarks;
VTeskView* VTeskView::sDragSourceView = nullptr;

void VTeskView::ClearDragBookmarks() {
  sDragBookmarks.clear();
  sDragSourceView = nullptr;
}

// ---- Travelling bookmarks ----

void VTeskView::CollectBookmarksForDrag(DragBookmarks& outBookmarks, sLONG start, sLONG end) const {
  outBookmarks.clear();
  if (IsEditingArea()) return;
  IDocText* body = GetBodyText();
  sLONG uniformStart = start;
  sLONG uniformEnd = end;
  body->RangeToUniform(uniformStart, uniformEnd);
  std::vector<VString> names;
  body->GetBookmarkNames(names);
  for (const VString& name : names) {
    sLONG markStart = 0;
    sLONG markEnd = 0;
    if (!body->GetBookmarkRange(name, markStart, markEnd) || markStart < start || markEnd > end) continue;
    body->RangeToUniform(markStart, markEnd);
    outBookmarks[name] = {markStart - uniformStart, markEnd - uniformStart};
  }
}

void VTeskView::RestoreBookmarksAfterDrop(const DragBookmarks& bookmarks, sLONG dropPosition) {
  if (IsEditingArea()) return;
  IDocText* body = GetBodyText();
  sLONG uniformDrop = dropPosition;
  body->CharPosToUniform(uniformDrop);
  for (const auto& [name, offsets] : bookmarks) {
    sLONG start = uniformDrop + offsets.first;
    sLONG end = uniformDrop + offsets.second;
    body->RangeFromUniform(start, end);
    if (start >= 0 && end <= body->GetTextLength()) AddOrReplaceBookmark(name, start, end);
  }
}

// ---- The drag image ----

VRefPtr<VPictureData> VTeskView::BuildDragImage() {
  sLONG start = 0;
  sLONG end = 0;
  GetSelection(start, end);
  if (start >= end) return nullptr;
  // A selection inside one cell copies without its table.
  VRefPtr<VDocText> fragment = CreateDocument(start, std::min(end, start + kDragImageMaxChars));
  if (!fragment) return nullptr;
  const FragmentPresentation presentation = PresentFragment(*fragment, IsPlainCopy(start, end));

  VDocTextLayout layout(fragment.Get(), kLayoutPageModeEmbedded);
  layout.SetShowRefs(GetShowRefs());
  layout.SetMaxWidth(kDragImageMaxSize * kPointsPerInch / kScreenDpi);
  layout.Layout();
  const sLONG length = std::max<sLONG>(layout.GetDocumentInterface()->GetTextLength(), 1);
  VRect bounds = FragmentBounds(layout, length, false);
  // A table wider than the image is laid out whole (up to a limit) and drawn smaller.
  if (presentation.tables && bounds.GetWidth() > layout.GetMaxWidth()) {
    layout.SetMaxWidth(std::min(bounds.GetWidth(), kDragImageMaxTableWidth * kPointsPerInch / kScreenDpi));
    layout.Layout();
    bounds = FragmentBounds(layout, length, false);
  }
  if (presentation.leftAligned && !presentation.tables) {
    const VRect ink = FragmentBounds(layout, length, true);
    if (ink.GetWidth() > 0 && ink.GetWidth() < bounds.GetWidth())
      bounds = VRect(bounds.GetLeft(), bounds.GetTop(), ink.GetRight() - bounds.GetLeft(), bounds.GetHeight());
  }
  const GReal margin = kDragImageMarginPoints;
  bounds = VRect(bounds.GetLeft() - margin, bounds.GetTop() - margin, bounds.GetWidth() + 2 * margin,
                 bounds.GetHeight() + 2 * margin);

  // Pixels at 96 dpi; what is larger than the image may be shrinks until it fits.
  GReal dpi = kScreenDpi;
  const GReal width = bounds.GetWidth() * dpi / kPointsPerInch;
  const GReal height = bounds.GetHeight() * dpi / kPointsPerInch;
  if (width > kDragImageMaxSize || height > kDragImageMaxSize) {
    GReal scale = height > kDragImageMaxSize ? kDragImageMaxSize / height : 1;
    if (width > kDragImageMaxSize) scale = std::min(scale, kDragImageMaxSize / width);
    dpi = std::max(kDragImageMinDpi, std::floor(std::max(kDragImageMinScale, scale) * kScreenDpi + 0.5));
  }
  const GReal pointScale = dpi / kPointsPerInch;
  const sLONG pixelWidth = static_cast<sLONG>(std::ceil(std::min(bounds.GetWidth() * pointScale, kDragImageMaxSize)));
  const sLONG pixelHeight = static_cast<sLONG>(std::ceil(std::min(bounds.GetHeight() * pointScale, kDragImageMaxSize)));
  if (pixelWidth <= 0 || pixelHeight <= 0) return nullptr;

  VRefPtr<VGraphicContext> gc = VGraphicContext::CreateBitmapGraphicContext(pixelWidth, pixelHeight);
  if (!gc) return nullptr;
  gc->SetFillColor(VColor(kDragImageBackColor));
  gc->FillRect(VRect(0, 0, pixelWidth, pixelHeight));
  gc->SaveClip();
  gc->ClipRect(VRect(0, 0, pixelWidth, pixelHeight));
  layout.DrawPage(*gc, 0, VPoint(-bounds.GetLeft() * pointScale, -bounds.GetTop() * pointScale), pointScale);
  gc->RestoreClip();
  // Encoded, so that a host can hand the bytes to its window system as they are.
  VRefPtr<VPictureData> pixels = gc->CreatePictureData();
  if (!pixels) return nullptr;
  VRefPtr<VPictureData> png = pixels->ConvertToPreferredMIMEType(VString("image/png"));
  return png ? png : pixels;
}

// ---- Over the view and the drop ----

void VTeskView::FocusAreaUnderDrag(const VPoint& framePoint) {
  if (!IsPointInTextArea(framePoint)) return;
  const MarginHit hit = HitPageMargin(framePoint);
  if (!hit.inMargin) {
    if (GetFocusedDIVLayout(false)) LeaveFocusedDIVLayout(true);
    return;
  }
  if (!hit.area) {
    if (GetFocusedDIVLayout(false)) LeaveFocusedDIVLayout(true);
    return;
  }
  if (!IsMarginAreaFocused(hit)) SetFocusedDIVLayout(hit.area.Get(), true, hit.page);
}

void VTeskView::DoDragOver(const VMouseEvent& event, VDragAndDrop& drag, uLONG& ioAction) {
  ioAction = ChooseDropAction(event, drag, ioAction);
  if (ioAction != kDragActionNone && !IsReadOnly() && DoCanAcceptDrag(event, drag))
    FocusAreaUnderDrag(HwndToFrame(event.GetGlobalPos()));
  VStyledTextEditView::DoDragOver(event, drag, ioAction);
}

void VTeskView::DoReceiveDrag(const VMouseEvent& event, VDragAndDrop& drag, uLONG& ioAction) {
  ioAction = ChooseDropAction(event, drag, ioAction);
  // Bookmarks travel only with a range moved inside the view that collected them.
  if (ioAction != kDragActionMove || drag.GetSource() != static_cast<IDragSource*>(sDragSourceView) ||
      sDragSourceView != this)
    ClearDragBookmarks();
  if (ioAction == kDragActionNone || IsReadOnly() || !DoCanAcceptDrag(event, drag)) {
    ioAction = kDragActionNone;
    VStyledTextEditView::DoDragLeave(drag);
    return;
  }
  _MoveDropCaret(event.GetGlobalPos());
  VScrap& scrap = drag.GetScrap();
  scrap.SetIsTeskDragAndDrop(true);
  BeginUndoGroup(false);
  const bool dropped = _PasteDrop(drag, ioAction);
  EndUndoGroup(false);
  scrap.SetIsTeskDragAndDrop(false);
  if (!dropped) ioAction = kDragActionNone;
  VStyledTextEditView::DoDragLeave(drag);
  _ScrollToSelection();
  Redraw();
}

void VTeskView::DoDragDropDone() {
  _SetDropCaret(false);
  fSelecting = false;
  // A drag that ended without a drop of its own leaves no bookmarks behind.
  if (sDragSourceView == this) ClearDragBookmarks();
  fSavedDIVLayout = nullptr;
  fSavedPageIndex = -1;
  Redraw();
}

bool VTeskView::_IsDropInDragText() const {
  return fSavedDIVLayout == fFocusedDIVLayout && (!fSavedDIVLayout || fSavedPageIndex == fFocusedPageIndex);
}

void VTeskView::_PlaceCaretAfterPress(const VPoint& framePoint) { _SelectFromPoint(framePoint, false, false, false); }

}  // namespace nubo
