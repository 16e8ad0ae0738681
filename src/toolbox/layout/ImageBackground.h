// The background picture of a picture node: drawn inside the node's box as CSS draws a
// background image (repeat, position, size), under the node's own picture.
#pragma once

#include "toolbox/document/VDocNode.h"
#include "toolbox/graphics/VGeometry.h"
#include "toolbox/graphics/VPictureData.h"

namespace nubo {

class VGraphicContext;

// The picture that the node's background image names, or null.
VRefPtr<VPictureData> RetainBackgroundPicture(const VDocNode& node);

// Draws the node's background picture over `box` (points), clipped to it.
void DrawBackgroundPicture(VGraphicContext& gc, const VDocNode& node, const VPictureData& picture, const VRect& box);

}  // namespace nubo
