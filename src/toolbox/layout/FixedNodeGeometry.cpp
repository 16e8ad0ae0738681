// Floating nodes on the pages: which one a point falls on, where one shows, and the anchor
// that places one elsewhere. The anchor is the inverse of placing: an offset from the side of
// the origin (the paper, or the header or footer) that the node is aligned to.

#include "toolbox/document/VDocClassStyle.h"
#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {

namespace {

constexpr sLONG kAnchorOriginHeader = 0;
constexpr sLONG kAnchorOriginFooter = 1;

const VPageFloat* FindFloat(const VPageLayout& page, const VString& id) {
  for (const VPageFloat& node : page.floats)
    if (node.node->HasID(id)) return &node;
  return nullptr;
}

// The rectangle a floating node is placed in on a page.
VRect AnchorOrigin(const VPageLayout& page, const VDocNode& node) {
  if (node.GetAnchorOrigin() == kAnchorOriginHeader && page.header)
    return VRect(page.headerAt.GetX(), page.headerAt.GetY(), page.header->GetWidth(), page.header->GetHeight());
  if (node.GetAnchorOrigin() == kAnchorOriginFooter && page.footer)
    return VRect(page.footerAt.GetX(), page.footerAt.GetY(), page.footer->GetWidth(), page.footer->GetHeight());
  return page.paper;
}

// The offset that puts a node of `size` at `at` in [start, start + room) when aligned so.
GReal OffsetFor(sLONG align, GReal start, GReal room, GReal size, GReal at) {
  switch (align) {
    case kStyleJustRight:
      return start + room - size - at;
    case kStyleJustCenter:
      return at - start - (room - size) / 2;
    default:
      return at - start;
  }
}

}  // namespace

void VDocTextLayout::ReplaceFixedNodes() {
  fFixedNodesStale = false;
  for (sLONG index = 0; index < GetPageCount(); ++index) {
    VPageLayout& page = fPages[static_cast<size_t>(index)];
    page.floats.clear();
    PlaceFloats(page, index);
    for (VPageFloat& node : page.floats) LayoutTextBox(node, page.body.GetWidth());
  }
}

VPageRect VDocTextLayout::GetInlinePictureBounds(sLONG position, const VDocNode* area, sLONG page) const {
  VPoint offset;
  const VDocParagraphBlock* paragraph = nullptr;
  sLONG block = -1;
  AreaOnPage found;
  if (area) {
    found = FindAreaOnPage(area, page);
    if (!found.layout) return {};
    offset = found.at;
    paragraph = found.layout->FindParagraphBlock(position, offset);
  } else {
    block = FindBlock(position);
    if (block < 0) return {};
    paragraph = fBlocks[static_cast<size_t>(block)].layout->FindParagraphBlock(position, offset);
  }
  if (!paragraph) return {};
  const sLONG local = position - paragraph->GetNode()->GetTextStart();
  const VPoint text = paragraph->GetTextOrigin();
  for (const VLayoutLine& line : paragraph->GetParagraphLayout().GetLines()) {
    if (local < line.textStart || local >= line.textEnd) continue;
    for (const VLayoutInlineBox& box : line.boxes) {
      if (box.textPosition != local) continue;
      VRect rect = box.bounds;
      rect.SetPosBy(offset.GetX() + text.GetX(), offset.GetY() + text.GetY());
      // An area's offset is a page's already; a body block's is its own.
      return area ? VPageRect{found.page, rect} : BlockToPage(static_cast<size_t>(block), rect);
    }
  }
  return {};
}

VString VDocTextLayout::GetFixedNodeIDFromPos(sLONG page, const VPoint& point) const {
  if (page < 0 || page >= GetPageCount()) return VString();
  const std::vector<VPageFloat>& floats = GetPage(page).floats;
  // Drawn behind the text first, then in front, each in document order: the top one is the
  // last drawn that holds the point.
  for (const bool inFront : {true, false})
    for (auto node = floats.rbegin(); node != floats.rend(); ++node)
      if (node->inFront == inFront && node->bounds.HitTest(point)) return node->node->GetID();
  return VString();
}

bool VDocTextLayout::GetFixedNodeLayoutBounds(const VString& id, sLONG page, VRect& outBounds) const {
  if (page < 0 || page >= GetPageCount() || id.IsEmpty()) return false;
  const VPageFloat* node = FindFloat(GetPage(page), id);
  if (!node) return false;
  outBounds = node->bounds;
  return true;
}

VRefPtr<VDocClassStyle> VDocTextLayout::CreateFixedNodePosStyle(const VString& id, sLONG page,
                                                                const VRect& bounds) const {
  if (page < 0 || page >= GetPageCount() || id.IsEmpty()) return nullptr;
  const VPageLayout& sheet = GetPage(page);
  // Its size from the page that shows it; a node bound to another page comes over from there.
  const VPageFloat* shown = FindFloat(sheet, id);
  for (sLONG other = 0; other < GetPageCount() && !shown; ++other) shown = FindFloat(GetPage(other), id);
  if (!shown) return nullptr;
  const VDocNode& node = *shown->node;
  const bool sized = !bounds.IsEmpty();
  const GReal width = sized ? bounds.GetWidth() : shown->bounds.GetWidth();
  const GReal height = sized ? bounds.GetHeight() : shown->bounds.GetHeight();
  const VRect origin = AnchorOrigin(sheet, node);
  const GReal h = OffsetFor(node.GetAnchorHAlign(), origin.GetLeft(), origin.GetWidth(), width, bounds.GetLeft());
  const GReal v = OffsetFor(node.GetAnchorVAlign(), origin.GetTop(), origin.GetHeight(), height, bounds.GetTop());
  auto style = MakeRef<VDocClassStyle>(node.GetType());
  style->SetProperty(kDOC_PROP_ANCHOR_HOFFSET, VDocProperty(VDimensionCSS(ICSSUtil::PointToTWIPS(h))));
  style->SetProperty(kDOC_PROP_ANCHOR_VOFFSET, VDocProperty(VDimensionCSS(ICSSUtil::PointToTWIPS(v))));
  if (node.GetAnchorPage() >= 0) style->SetProperty(kDOC_PROP_ANCHOR_PAGE, VDocProperty(page));
  if (sized) {
    style->SetProperty(kDOC_PROP_WIDTH, VDocProperty(VDimensionCSS(ICSSUtil::PointToTWIPS(width))));
    style->SetProperty(kDOC_PROP_HEIGHT, VDocProperty(VDimensionCSS(ICSSUtil::PointToTWIPS(height))));
  }
  return style;
}

}  // namespace nubo
