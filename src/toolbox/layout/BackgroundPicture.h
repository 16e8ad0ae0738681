// Background pictures as CSS lays them: tiled from a position in an origin box, sized, and
// clipped to a clip box.
#pragma once

#include <functional>
#include <vector>

#include "toolbox/core/VFile.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/document/VDocNode.h"
#include "toolbox/graphics/VGeometry.h"
#include "toolbox/graphics/VPictureData.h"

namespace nubo {

class VDocText;
class VGraphicContext;

// A background picture and how it lies over its box, as CSS lays one: tiled from its position
// in the origin box, sized, and clipped to the clip box. Position and boxes are eStyleJust and
// eBackgroundBox values; an empty size length is auto.
struct VBackgroundPicture {
  VRefPtr<VPictureData> picture;  // null: none, or one that cannot be had, which draws nothing
  sLONG repeat = kBackgroundRepeat;
  sLONG hAlign = kStyleJustLeft;
  sLONG vAlign = kStyleJustTop;
  std::vector<VDimensionCSS> size;
  sLONG origin = kBackgroundBoxPadding;
  sLONG clip = kBackgroundBoxBorder;

  // The node's background picture, its URL read under the base folder of `document`, else
  // of the node's own document.
  static VBackgroundPicture FromNode(const VDocNode& node, const VDocText* document = nullptr);
  // The same from a property reader, for pages whose properties come from their section.
  static VBackgroundPicture FromProperties(const std::function<VDocProperty(eDocProperty)>& property,
                                           const VDocText* document);
};

// The boxes a background may be positioned in or clipped to. Blocks have no paper: theirs is
// their border box.
struct VBackgroundBoxes {
  VRect border;
  VRect padding;
  VRect content;
  VRect paper;
  const VRect& Get(sLONG box) const;
  // One rectangle for every box: a picture node's, which has no box model of its own.
  static VBackgroundBoxes Uniform(const VRect& box) { return {box, box, box, box}; }
};

// Draws a background picture over its boxes, clipped to its clip box; a picture that is
// missing or has no pixels draws nothing.
void DrawBackgroundPicture(VGraphicContext& gc, const VBackgroundPicture& background, const VBackgroundBoxes& boxes);

}  // namespace nubo
