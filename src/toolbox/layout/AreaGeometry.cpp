// Geometry of the areas edited apart from the body: a page's header and footer and its
// floating text boxes. Each is laid out as a container on the pages that show it; positions
// are the area's own, points are page coordinates.
#include <algorithm>

#include "toolbox/document/VDocParagraph.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {

namespace {

// A vertical move looks this far further each step for the next line, and gives up after
// this many steps.
constexpr GReal kLineSearchStep = 1;
constexpr int kLineSearchSteps = 2000;

struct AreaParagraph {
  const VDocParagraphBlock* block = nullptr;
  VPoint offset;  // the paragraph block's top left relative to the area's
  sLONG start = 0;
  sLONG end = 0;  // after its 13
};

AreaParagraph FindAreaParagraph(const VDocContainerLayout& area, sLONG position) {
  AreaParagraph at;
  at.block = area.FindParagraphBlock(position, at.offset);
  if (!at.block) return at;
  at.start = at.block->GetNode()->GetTextStart();
  at.end = at.start + at.block->GetNode()->GetTextLength();
  return at;
}

}  // namespace

IDocText* VDocDIVLayout::GetDocumentInterface() const {
  return fLayout->IsLayoutInDocument(fNode.Get()) ? fLayout->GetDocumentInterface(fNode.Get()) : nullptr;
}

VRefPtr<VDocDIVLayout> VDocTextLayout::RetainDIVLayout(VDocNode* container) {
  if (!container || container == fDocument.Get() || !IsLayoutInDocument(container)) return nullptr;
  // Areas that left the document and that nobody holds any more are forgotten.
  std::erase_if(fDIVLayouts, [&](const auto& entry) {
    return entry.second->GetRefCount() == 1 && !IsLayoutInDocument(entry.first);
  });
  VRefPtr<VDocDIVLayout>& slot = fDIVLayouts[container];
  if (!slot) slot = MakeRef<VDocDIVLayout>(*this, *container);
  return slot;
}

bool VDocTextLayout::IsLayoutInDocument(const VDocNode* area) const {
  if (!area) return false;
  if (area == fDocument.Get()) return true;
  return area->GetType() == kDOC_NODE_TYPE_DIV && area->GetDocumentNode() == fDocument.Get();
}

VDocTextLayout::AreaOnPage VDocTextLayout::FindAreaOnPage(const VDocNode* area, sLONG page) const {
  auto onPage = [&](sLONG index) {
    AreaOnPage found;
    const VPageLayout& shown = fPages[static_cast<size_t>(index)];
    if (shown.header && shown.header->GetNode() == area) found = {shown.header, shown.headerAt, index};
    if (shown.footer && shown.footer->GetNode() == area) found = {shown.footer, shown.footerAt, index};
    for (const VPageFloat& node : shown.floats)
      if (node.textBox && node.node.Get() == area) found = {node.textBox, node.bounds.GetTopLeft(), index};
    return found;
  };
  if (!area) return {};
  if (page >= 0) return page < GetPageCount() ? onPage(page) : AreaOnPage{};
  for (sLONG index = 0; index < GetPageCount(); ++index) {
    const AreaOnPage found = onPage(index);
    if (found.layout) return found;
  }
  return {};
}

VPageCaret VDocTextLayout::GetAreaCaret(const VDocNode* area, sLONG page, sLONG position) const {
  VPageCaret caret;
  const AreaOnPage found = FindAreaOnPage(area, page);
  if (!found.layout) return caret;
  caret.page = found.page;
  caret.rect = found.layout->GetCaretRect(std::clamp<sLONG>(position, 0, area->GetTextLength()));
  caret.rect.SetPosBy(found.at.GetX(), found.at.GetY());
  return caret;
}

sLONG VDocTextLayout::GetAreaCharIndexFromPoint(const VDocNode* area, sLONG page, const VPoint& point) const {
  const AreaOnPage found = FindAreaOnPage(area, page);
  if (!found.layout) return 0;
  return found.layout->GetCharIndexFromPos(point - found.at);
}

std::vector<VPageRect> VDocTextLayout::GetAreaRunBounds(const VDocNode* area, sLONG page, sLONG start,
                                                        sLONG end) const {
  std::vector<VPageRect> bounds;
  const AreaOnPage found = FindAreaOnPage(area, page);
  if (!found.layout) return bounds;
  const sLONG length = area->GetTextLength();
  if (end < 0 || end > length) end = length;
  start = std::clamp<sLONG>(start, 0, end);
  for (sLONG at = start; at < end;) {
    const AreaParagraph paragraph = FindAreaParagraph(*found.layout, at);
    if (!paragraph.block || paragraph.start > at || paragraph.end <= at) {
      ++at;  // a mark between paragraphs: the end of a row
      continue;
    }
    std::vector<VRect> rects;
    paragraph.block->GetParagraphLayout().GetRangeRects(at - paragraph.start,
                                                        std::min(end, paragraph.end) - paragraph.start, rects);
    const VPoint text = paragraph.block->GetTextOrigin();
    for (VRect rect : rects) {
      rect.SetPosBy(found.at.GetX() + paragraph.offset.GetX() + text.GetX(),
                    found.at.GetY() + paragraph.offset.GetY() + text.GetY());
      bounds.push_back({found.page, rect});
    }
    at = paragraph.end;
  }
  return bounds;
}

// Looks a step at a time above or below the caret, at its place, for a position on another
// line of the area; past the area's edge the move stays where it is.
static sLONG MoveAreaVertically(const VDocTextLayout& layout, const VDocNode* area, sLONG page, sLONG position,
                                int direction) {
  const VDocTextLayout::AreaOnPage found = layout.FindAreaOnPage(area, page);
  if (!found.layout) return position;
  const VRect caret = found.layout->GetCaretRect(position);
  const GReal x = caret.GetLeft();
  GReal y = direction < 0 ? caret.GetTop() : caret.GetBottom();
  for (int step = 0; step < kLineSearchSteps; ++step) {
    y += direction * kLineSearchStep;
    if (y < 0 || y > found.layout->GetHeight()) return position;
    const sLONG candidate = found.layout->GetCharIndexFromPos(VPoint(x, y));
    if (candidate != position && std::abs(found.layout->GetCaretRect(candidate).GetTop() - caret.GetTop()) > 1e-3)
      return candidate;
  }
  return position;
}

sLONG VDocTextLayout::MoveAreaCharIndexUp(const VDocNode* area, sLONG page, sLONG position) const {
  return MoveAreaVertically(*this, area, page, position, -1);
}

sLONG VDocTextLayout::MoveAreaCharIndexDown(const VDocNode* area, sLONG page, sLONG position) const {
  return MoveAreaVertically(*this, area, page, position, 1);
}

// ---- Sections of the body ----

void VDocTextLayout::GetSectionRangeFromCharRange(sLONG start, sLONG end, sLONG& outFirst, sLONG& outLast) const {
  const sLONG length = fDocument->GetTextLength();
  if (end < 0 || end > length) end = length;
  start = std::clamp<sLONG>(start, 0, end);
  outFirst = GetSectionIndexFromCharPos(start);
  outLast = std::max(outFirst, GetSectionIndexFromCharPos(end > start ? end - 1 : start));
}

bool VDocTextLayout::GetSectionCharRange(sLONG section, sLONG& outStart, sLONG& outEnd) const {
  // Sections never go down from one block to the next.
  const auto first = std::partition_point(fBlocks.begin(), fBlocks.end(),
                                          [&](const BlockInfo& block) { return block.section < section; });
  const auto last =
      std::partition_point(first, fBlocks.end(), [&](const BlockInfo& block) { return block.section <= section; });
  if (first == last) {
    outStart = outEnd = fDocument->GetTextLength();
    return false;
  }
  outStart = first->layout->GetNode()->GetTextStart();
  const VDocNode* lastNode = (last - 1)->layout->GetNode();
  outEnd = lastNode->GetTextStart() + lastNode->GetTextLength();
  return true;
}

}  // namespace nubo
