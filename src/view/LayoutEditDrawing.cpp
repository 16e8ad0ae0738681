// The delegate's overlay: white handles on the selected element's frame, and while a resize
// goes on, the preview of the picture at its new size with a light outline instead.
#include "toolbox/graphics/VGraphicContext.h"
#include "view/VLayoutEditDelegate.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

// The preview shows the text through it.
constexpr GReal kPreviewOpacity = 0.7;
constexpr GReal kFrameLineWidth = 1;
constexpr uBYTE kTrackedFrameAlpha = 60;
// The handles on the sides are a little smaller than those on the corners.
constexpr GReal kSideHandleInset = 1;

}  // namespace

void VLayoutEditDelegate::Draw(VGraphicContext& gc) {
  if (!fActive) {
    DrawRulerDragFeedback(gc);
    return;
  }
  UpdateTargetBounds();
  VRect rect = fTracking && !fTrackedRect.IsEmpty() ? fTrackedRect : fElementRect;
  if (rect.IsEmpty()) return;
  rect.NormalizeToInt(true);
  // The rulers stay over the element: it is drawn only where the text shows.
  gc.SaveClip();
  gc.ClipRect(fView.GetTextAreaBounds());
  if (fPreview) {
    SizePreview(rect);
    fPreview->Draw(gc, rect.GetTopLeft(), kPreviewOpacity);
  }
  gc.SetLineWidth(kFrameLineWidth);
  gc.SetLineStdPattern(kLinePatternSolid);
  gc.SetLineColor(VColor(0, 0, 0, kTrackedFrameAlpha));
  if (fTracking) {
    // The picture at its new size shows where it goes; a bare box needs its outline.
    if (!fPreview || fPreview->ShouldPaintEditFrameRect()) {
      const bool crisp = gc.EnableShapeCrispEdges(false);
      gc.FrameRect(rect);
      gc.EnableShapeCrispEdges(crisp);
    }
  } else {
    DrawHandles(gc, rect);
  }
  gc.SetLineColor(VColor(0, 0, 0));
  gc.RestoreClip();
}

void VLayoutEditDelegate::DrawHandles(VGraphicContext& gc, const VRect& rect) const {
  gc.SetFillStdPattern(kFillPatternSolid);
  gc.SetFillColor(VColor(0xFF, 0xFF, 0xFF));
  gc.SetLineColor(VColor(0, 0, 0));
  // On whole pixels, so that the squares' outlines are sharp.
  const bool crisp = gc.EnableShapeCrispEdges(true);
  for (sLONG handle = kHandleTop; handle <= kHandleBottomRight; ++handle) {
    VRect square;
    GetHandleRect(rect, handle, square);
    if (handle <= kHandleRight) square.Inset(kSideHandleInset, kSideHandleInset);
    gc.FillRect(square);
    gc.FrameRect(square);
  }
  gc.EnableShapeCrispEdges(crisp);
}

}  // namespace nubo
