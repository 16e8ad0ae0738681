/*
 * Fetches and paints the background image of a document node. RetainBackgroundPicture resolves the
 * node's image URL to a picture, or to null when there is nothing to draw. DrawBackgroundPicture
 * takes that picture, scales it, aligns it in the box, and then tiles it along whichever axes
 * repeat. Position is settled before repetition, so the aligned copy fixes where the whole grid of
 * tiles falls.
 */
#include "toolbox/layout/ImageBackground.h"

#include <algorithm>
#include <cmath>

#include "toolbox/document/DocEnums.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/document/VDocText.h"
#include "toolbox/graphics/VGraphicContext.h"

namespace nubo {

namespace {

constexpr GReal kPointsPerPixel = 0.75;
// Tiles drawn for one background at most: a tiny picture repeated over a large box stops there.
constexpr int kMaxTiles = 4096;

// Serves both axes: for y, the right value means the bottom edge. A size larger than the room
// gives a start before the box.
GReal Place(sLONG align, GReal start, GReal room, GReal size) {
  switch (align) {
    case kStyleJustCenter:
      return start + (room - size) / 2;
    case kStyleJustRight:
      return start + room - size;
    default:
      return start;
  }
}

}  // namespace

VRefPtr<VPictureData> RetainBackgroundPicture(const VDocNode& node) {
  if (!node.IsOverriden(kDOC_PROP_BACKGROUND_IMAGE)) return nullptr;
  const VString url = node.GetBackgroundImage();
  if (url.IsEmpty()) return nullptr;
  const VDocText* document = node.GetDocumentNode();
  // Without a document or a base folder the URL is retained with no folder to resolve against.
  const VFilePath* folder = document && !document->GetBaseFolder().IsEmpty() ? &document->GetBaseFolder() : nullptr;
  return VDocImagePictureDataManager::Get()->Retain(url, folder);
}

void DrawBackgroundPicture(VGraphicContext& gc, const VDocNode& node, const VPictureData& picture, const VRect& box) {
  GReal width = picture.GetWidth() * kPointsPerPixel, height = picture.GetHeight() * kPointsPerPixel;
  if (width <= 0 || height <= 0 || box.GetWidth() <= 0 || box.GetHeight() <= 0) return;
  const std::vector<VDimensionCSS> size = node.GetBackgroundImageSize();
  if (!size.empty() && (size[0].IsContain() || size[0].IsCover())) {
    // For a 200 by 100 box and a 100 by 100 picture the factors are 2 and 1: contain takes 1,
    // cover takes 2 and overflows the height.
    const GReal fx = box.GetWidth() / width, fy = box.GetHeight() / height;
    const GReal factor = size[0].IsContain() ? std::min(fx, fy) : std::max(fx, fy);
    width *= factor;
    height *= factor;
  }
  const std::vector<sLONG> position = node.GetBackgroundImagePosition();
  const sLONG hAlign = position.size() > 0 ? position[0] : kStyleJustLeft;
  const sLONG vAlign = position.size() > 1 ? position[1] : kStyleJustTop;
  const GReal x0 = Place(hAlign, box.GetX(), box.GetWidth(), width);
  const GReal y0 = Place(vAlign, box.GetY(), box.GetHeight(), height);
  const sLONG repeat = node.GetBackgroundImageRepeat();
  const bool repeatX = repeat == kBackgroundRepeat || repeat == kBackgroundRepeatX;
  const bool repeatY = repeat == kBackgroundRepeat || repeat == kBackgroundRepeatY;
  // The first tile at or before the box's start, so that tiles cover it from its edge.
  const GReal startX = repeatX ? x0 - std::ceil((x0 - box.GetX()) / width) * width : x0;
  // With the box at 0, y0 at 25 and tiles 10 high, three steps back give -5.
  const GReal startY = repeatY ? y0 - std::ceil((y0 - box.GetY()) / height) * height : y0;
  // Without repetition the end lies half a tile past the start, so the loop runs exactly once.
  const GReal endX = repeatX ? box.GetX() + box.GetWidth() : startX + width / 2;
  const GReal endY = repeatY ? box.GetY() + box.GetHeight() : startY + height / 2;
  gc.SaveClip();
  // Outer tiles and a covering picture reach past the box; the clip cuts them off.
  gc.ClipRect(box);
  int tiles = 0;
  for (GReal y = startY; y < endY && tiles < kMaxTiles; y += height) {
    for (GReal x = startX; x < endX && tiles < kMaxTiles; x += width, ++tiles)
      gc.DrawPictureData(picture, VRect(x, y, width, height));
  }
  gc.RestoreClip();
}

}  // namespace nubo
