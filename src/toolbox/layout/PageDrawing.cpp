// What a page draws besides its blocks: its background, the rules between its columns, its
// floating pictures and text boxes; and the display options that change what pages show.
#include <algorithm>

#include "toolbox/document/VDocImage.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {

void VDocTextLayout::ShouldShowHeader(bool show) {
  if (show == fShowHeader) return;
  fShowHeader = show;
  InvalidateAll();
}

void VDocTextLayout::ShouldShowFooter(bool show) {
  if (show == fShowFooter) return;
  fShowFooter = show;
  InvalidateAll();
}

void VDocTextLayout::DrawPageBackground(VGraphicContext& gc, const VPageLayout& page) const {
  const VDocText& document = *fDocument;
  auto property = [&](eDocProperty id) { return document.GetPageSectionProperty(id, page.section, page.kind); };
  // A page has no border or padding of its own: those boxes are the paper, and its content
  // is the body inside the margins.
  const VBackgroundBoxes boxes{page.paper, page.paper, page.body, page.paper};
  const uLONG color = PropertyAs<uLONG>(property(kDOC_PROP_BACKGROUND_COLOR));
  if (!VColor(color).IsTransparent()) {
    gc.SetFillColor(VColor(color));
    gc.FillRect(boxes.Get(PropertyAs<sLONG>(property(kDOC_PROP_BACKGROUND_CLIP))));
  }
  DrawBackgroundPicture(gc, VBackgroundPicture::FromProperties(property, &document), boxes);
}

void VDocTextLayout::DrawColumnRules(VGraphicContext& gc, const VPageLayout& page) const {
  if (page.columns.size() < 2) return;
  const VDocText& document = *fDocument;
  auto property = [&](eDocProperty id) { return document.GetPageSectionProperty(id, page.section, page.kind); };
  const sLONG style = PropertyAs<sLONG>(property(kDOC_PROP_COLUMN_RULE_STYLE));
  const GReal width = LengthToPoints(PropertyAs<VDimensionCSS>(property(kDOC_PROP_COLUMN_RULE_WIDTH)));
  if (style <= kBorderStyleHidden || width <= 0) return;
  const uLONG color = PropertyAs<uLONG>(property(kDOC_PROP_COLUMN_RULE_COLOR));
  // A rule is as tall as the text the columns hold, and stands between two columns that
  // both hold some.
  const GReal top = page.columns.front().GetTop();
  std::vector<GReal> bottoms(page.columns.size(), top);
  for (const VPageSlice& slice : page.slices)
    for (size_t c = 0; c < page.columns.size(); ++c)
      if (std::abs(slice.at.GetX() - page.columns[c].GetLeft()) < 0.5)
        bottoms[c] = std::max(bottoms[c], slice.at.GetY() + slice.to - slice.from);
  const GReal bottom = *std::max_element(bottoms.begin(), bottoms.end());
  sRectCSS styles = sRectCSS::All(kBorderStyleNone);
  styles[kCSSSideLeft] = style;
  sRectCSS colors = sRectCSS::All(0);
  colors[kCSSSideLeft] = static_cast<sLONG>(color);
  for (size_t c = 0; c + 1 < page.columns.size(); ++c) {
    if (bottoms[c + 1] <= top) break;
    const GReal x = (page.columns[c].GetRight() + page.columns[c + 1].GetLeft()) / 2;
    DrawBoxBorders(gc, VRect(x - width / 2, top, width, bottom - top), {width, 0, 0, 0}, styles, colors, 0);
  }
}

void VDocTextLayout::LayoutTextBox(VPageFloat& node, GReal autoWidth) {
  if (node.node->GetType() != kDOC_NODE_TYPE_DIV) return;
  const GReal width = node.bounds.GetWidth() > 0 ? node.bounds.GetWidth() : autoWidth;
  auto& layout = fHeadersFooters[{node.node.Get(), width, VPagingValues{}}];
  if (!layout) layout = std::make_unique<VDocContainerLayout>(*node.node);
  VBlockLayoutOptions options;
  options.width = width;
  layout->Layout(options);
  node.textBox = layout.get();
  // The box was placed by the size its properties give; its border and padding, and an auto
  // height, make it larger. It grows away from the side it is aligned to.
  const GReal height = node.bounds.GetHeight() > 0 ? node.bounds.GetHeight() : layout->GetHeight();
  auto grow = [](sLONG align, GReal delta) {
    return align == kStyleJustRight ? delta : (align == kStyleJustCenter ? delta / 2 : 0);
  };
  const GReal dx = grow(node.node->GetAnchorHAlign(), layout->GetWidth() - node.bounds.GetWidth());
  const GReal dy = grow(node.node->GetAnchorVAlign(), height - node.bounds.GetHeight());
  node.bounds = VRect(node.bounds.GetLeft() - dx, node.bounds.GetTop() - dy, layout->GetWidth(), height);
}

void VDocTextLayout::DrawFloat(VGraphicContext& gc, const VPageFloat& node) const {
  if (node.textBox) {
    gc.SaveClip();
    gc.ClipRect(node.bounds);
    node.textBox->Draw(gc, node.bounds.GetTopLeft(), fShow);
    gc.RestoreClip();
  } else if (node.node->GetType() == kDOC_NODE_TYPE_IMAGE) {
    const VBackgroundPicture background = VBackgroundPicture::FromNode(*node.node, fDocument.Get());
    if (background.picture) DrawBackgroundPicture(gc, background, VBackgroundBoxes::Uniform(node.bounds));
    const auto picture = RetainImagePicture(static_cast<const VDocImage&>(*node.node), fDocument.Get());
    if (picture) gc.DrawPictureData(*picture, node.bounds);
  }
  if (fShow.frames) DrawBoxFrame(gc, node.bounds);
}

}  // namespace nubo
