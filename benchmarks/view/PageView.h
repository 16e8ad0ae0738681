// The editing view as the view's benchmarks drive it: off-screen, one A4 page high at 96 dpi,
// in page mode, as a host shows a document.
#pragma once

#include "toolbox/graphics/VGraphicContext.h"
#include "view/VTeskView.h"

namespace nubo::bench {

inline constexpr GReal kViewWidth = 800;
inline constexpr GReal kViewHeight = 1130;  // one A4 page at 96 dpi

// A new view in page mode, then the document (held by the view from then on).
struct PageView {
  explicit PageView(VDocText* document)
      : window(nullptr, VRect(0, 0, kViewWidth, kViewHeight)),
        view(&window, 0, VRect(0, 0, kViewWidth, kViewHeight), VPoint()) {
    view.SetLayoutPageMode(kLayoutPageModePage);
    view.SetDocument(document, nullptr);
  }
  VFrame window;
  VTeskView view;
};

// A bitmap the size of the view, to draw it into.
inline VRefPtr<VGraphicContext> ViewBitmap() {
  return VGraphicContext::CreateBitmapGraphicContext(static_cast<sLONG>(kViewWidth), static_cast<sLONG>(kViewHeight));
}

}  // namespace nubo::bench
