#include "view/TextBlocks.h"

#include <algorithm>

namespace nubo::view_blocks {

sBlockRange BlocksOfRange(const VDocNode& root, sLONG start, sLONG end) {
  const sLONG first = std::max<sLONG>(0, root.FindChildAt(start));
  const sLONG last = std::max<sLONG>(first, root.FindChildAt(end));
  return {first, root.GetChildCount() == 0 ? 0 : last - first + 1};
}

void TextRangeOfBlocks(const VDocNode& root, const sBlockRange& blocks, sLONG& outStart, sLONG& outEnd) {
  const sLONG origin = root.GetTextStart();
  outStart = origin + root.GetChildStart(blocks.first);
  outEnd =
      origin + (blocks.first + blocks.count >= root.GetChildCount() ? root.GetTextLength()
                                                                    : root.GetChildStart(blocks.first + blocks.count));
}

VDocNode* CellHoldingRange(VDocNode& root, sLONG start, sLONG end, std::vector<sLONG>& outPath) {
  outPath.clear();
  VDocNode* cell = nullptr;
  size_t cellDepth = 0;
  VDocNode* node = &root;
  sLONG local = start;  // start, relative to node
  sLONG localEnd = end;
  while (node->GetChildCount() > 0) {
    const sLONG index = node->FindChildAt(local);
    VDocNode* child = node->GetChild(index);
    const sLONG childStart = node->GetChildStart(index);
    local -= childStart;
    localEnd -= childStart;
    outPath.push_back(index);
    const eDocNodeType type = child->GetType();
    if (type != kDOC_NODE_TYPE_TABLE && type != kDOC_NODE_TYPE_TABLEROW && type != kDOC_NODE_TYPE_TABLECELL) {
      // A paragraph: tables lie only among the blocks of a cell or of the root.
      break;
    }
    // The cell's end mark closes it: a range that reaches it leaves the cell.
    if (type == kDOC_NODE_TYPE_TABLECELL && local >= 0 && localEnd < child->GetTextLength()) {
      cell = child;
      cellDepth = outPath.size();
    }
    node = child;
  }
  outPath.resize(cell ? cellDepth : 0);
  return cell;
}

VDocNode* NodeAtPath(VDocNode& root, const std::vector<sLONG>& path) {
  VDocNode* node = &root;
  for (sLONG index : path) {
    if (index < 0 || index >= node->GetChildCount()) return nullptr;
    node = node->GetChild(index);
  }
  return node;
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
  root.RemoveChildren(first, end - first);
  std::vector<VRefPtr<VDocNode>> copies;
  copies.reserve(blocks.size());
  for (const VRefPtr<VDocNode>& block : blocks) copies.push_back(block->Clone());
  root.InsertChildren(copies, first);
  const sLONG at = first + static_cast<sLONG>(copies.size());
  if (root.GetType() == kDOC_NODE_TYPE_TABLECELL) {
    const VDocNode* space = &root;
    while (space->GetParent() && !space->IsTextRoot()) space = space->GetParent();
    // In the body, the table that holds the cell; in an area, every page.
    if (space == layout.GetDocument()) {
      layout.InvalidateParagraph(&root);
    } else {
      layout.InvalidateAll();
    }
    return;
  }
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
