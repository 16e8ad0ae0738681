// The layout of one picture on its own, apart from any text: the picture of an image node at
// a size of its own, with the node's padding and border round it, laid out at a resolution and
// drawn anywhere. A view shows a picture being resized with one, over a copy of its node.
#pragma once

#include "toolbox/core/VObject.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/css/CSSRect.h"
#include "toolbox/graphics/VGeometry.h"
#include "toolbox/graphics/VPictureData.h"

namespace nubo {

class VDocText;
class VGraphicContext;

class VDocImageLayout : public IRefCountable {
 public:
  // The layout of `image`, which it holds; its picture file is read under the document's folder.
  explicit VDocImageLayout(VRefPtr<VDocImage> image, const VDocText* document = nullptr);
  ~VDocImageLayout() override;
  VDocImageLayout(const VDocImageLayout&) = delete;
  VDocImageLayout& operator=(const VDocImageLayout&) = delete;

  const VDocImage& GetImage() const { return *fImage; }

  // The picture's own size, without padding and border, in TWIPS: the node's CSS width and
  // height, else the picture's natural size.
  sLONG GetWidthTWIPS() const;
  sLONG GetHeightTWIPS() const;
  // A new size for the node (at least 1 TWIPS either way); the next Layout takes it.
  void SetSizeTWIPS(sLONG width, sLONG height);
  // What lies round the picture on each side (its border and padding; a picture's margins
  // take no room), in TWIPS.
  sRectCSS GetAllMarginTWIPS() const;
  sLONG GetAllMarginHorizontalTWIPS() const;
  sLONG GetAllMarginVerticalTWIPS() const;

  // Device units per inch the layout is measured in (72: points).
  GReal GetDPI() const { return fDPI; }
  void SetDPI(GReal dpi);
  // Measures the box at the resolution; the bounds, from (0, 0), follow.
  void Layout();
  const VRect& GetLayoutBounds() const { return fBounds; }
  // Draws the laid-out box, its top left at `topLeft`, with an opacity from 0 to 1.
  void Draw(VGraphicContext& gc, const VPoint& topLeft, GReal opacity = 1) const;
  // Whether an editor should outline the box itself: the picture draws no border of its own.
  bool ShouldPaintEditFrameRect() const;

 private:
  VRefPtr<VDocImage> fImage;
  VRefPtr<VPictureData> fPicture;
  GReal fDPI = 72;
  VRect fBounds;
};

}  // namespace nubo
