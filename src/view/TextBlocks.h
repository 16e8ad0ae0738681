// The blocks of a text space (the children of its root: paragraphs and tables) that text
// records keep: a change is recorded by copying the blocks it may touch, and undone by
// putting the copies back in the place of the blocks that stand there now. Copies share
// their text and runs with the originals until one side writes, so a record costs the
// blocks it covers, never the document.
#pragma once

#include <vector>

#include "toolbox/document/VDocNode.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo::view_blocks {

// The blocks [first, first + count) of a root.
struct sBlockRange {
  sLONG first = 0;
  sLONG count = 0;
};

// The blocks that a change of [start, end) may touch: from the one holding start to the one
// holding end (a deletion that ends at a block's start joins it to the one before).
sBlockRange BlocksOfRange(const VDocNode& root, sLONG start, sLONG end);

// The text range the blocks cover, their end marks included, in the root's text space (a
// table cell's blocks lie where the cell lies).
void TextRangeOfBlocks(const VDocNode& root, const sBlockRange& blocks, sLONG& outStart, sLONG& outEnd);

// The innermost table cell under `root` whose text holds [start, end) short of its end mark,
// with the child indices that lead to it from the root; null when the range lies in no cell.
VDocNode* CellHoldingRange(VDocNode& root, sLONG start, sLONG end, std::vector<sLONG>& outPath);
// The node the child indices lead to from the root (null when one is out of range).
VDocNode* NodeAtPath(VDocNode& root, const std::vector<sLONG>& path);

std::vector<VRefPtr<VDocNode>> CopyBlocks(const VDocNode& root, const sBlockRange& blocks);

// Puts copies of `blocks` in the place of the range, and tells the layout what went stale.
void ReplaceBlocks(VDocNode& root, const sBlockRange& range, const std::vector<VRefPtr<VDocNode>>& blocks,
                   VDocTextLayout& layout);

}  // namespace nubo::view_blocks
