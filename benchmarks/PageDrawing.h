// Pages drawn as the benchmarks time them: at a screen's resolution, into one bitmap the size
// of the first page, a page far from the last one each round.
#pragma once

#include "toolbox/graphics/VFont.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo::bench {

inline constexpr GReal kScreenScale = kScreenDpi / kPointsPerInch;
// Rounds draw pages this far apart, so that no round draws what the last one did.
inline constexpr sLONG kPageStride = 37;

// A bitmap that holds the laid-out layout's first page at kScreenScale.
inline VRefPtr<VGraphicContext> FirstPageBitmap(const VDocTextLayout& layout) {
  const VRect paper = layout.GetPage(0).paper;
  return VGraphicContext::CreateBitmapGraphicContext(static_cast<sLONG>(paper.GetWidth() * kScreenScale) + 1,
                                                     static_cast<sLONG>(paper.GetHeight() * kScreenScale) + 1);
}

// The page the round after `page` draws.
inline sLONG NextPage(sLONG page, const VDocTextLayout& layout) { return (page + kPageStride) % layout.GetPageCount(); }

}  // namespace nubo::bench
