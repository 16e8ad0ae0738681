#include "view/TextBlocks.h"

#include <algorithm>

namespace nubo::view_blocks {

sBlockRange BlocksOfRange(const VDocNode& root, sLONG start, sLONG end) {
  const sLONG first = std::max<sLONG>(0, root.FindChildAt(start));
  const sLONG last = std::max<sLONG>(first, root.FindChildAt(end));
  return {first, root.GetChildCount() == 0 ? 0 : last - first + 1};
}

void TextRangeOfBlocks(const VDocNode& root, const sBlockRange& blocks, sLONG& outStart, sLONG& outEnd) {
  outStart = root.GetChildStart(blocks.first);
  outEnd = blocks.first + blocks.count >= root.GetChildCount() ? root.GetTextLength()
                                                               : root.GetChildStart(blocks.first + blocks.count);
}

std::vector<VRefPtr<VDocNode>> CopyBlocks(const VDocNode& root, const sBlockRange& blocks) {
  std::vector<VRefPtr<VDocNode>> copies;
  const sLONG end = std::min(blocks.first + blocks.count, root.GetChildCount());
  copies.reserve(static_cast<size_t>(std::max<sLONG>(0, end - blocks.first)));
  for (sLONG i = blocks.first; i < end; ++i) copies.push_back(root.GetChild(i)->Clone());
  return copies;
}

void ReplaceBlocks(VDocNode& root, const sBlockRange& range, const std::vector<VRefPtr<VDocNode>>& blocks,
                   VDocTextLayout& layout) {
  const sLONG first = std::min(range.first, root.GetChildCount());
  const sLONG end = std::min(first + range.count, root.GetChildCount());
  for (sLONG i = end - 1; i >= first; --i) root.RemoveChild(i);
  sLONG at = first;
  for (const VRefPtr<VDocNode>& block : blocks) root.InsertChild(block->Clone().Get(), at++);
  if (&root != layout.GetDocument()) {
    // A header, footer or text box may show on every page and move every page's body.
    layout.InvalidateAll();
    return;
  }
  // The new blocks, and the one before them: it may have become, or stopped being, the last.
  for (sLONG i = std::max<sLONG>(0, first - 1); i < std::min(at + 1, root.GetChildCount()); ++i)
    layout.InvalidateParagraph(root.GetChild(i));
}

}  // namespace nubo::view_blocks
