// Filling pages: sections, breaks, columns, headers and footers, floating nodes.
#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

#include "toolbox/document/DocEnums.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/layout/ListNumbering.h"
#include "toolbox/layout/ParallelWork.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {

namespace {

constexpr sLONG kOrientationLandscape = 1;
constexpr sLONG kAnchorEverySection = -1;
constexpr sLONG kAnchorDocument = -2;  // anchored to an embedded layout's one page
constexpr sLONG kAnchorEveryPage = -1;
constexpr sLONG kAnchorFirstPage = -2;
constexpr sLONG kAnchorLeftPages = -3;
constexpr sLONG kAnchorRightPages = -4;
constexpr sLONG kAnchorOriginHeader = 0;
constexpr sLONG kAnchorOriginFooter = 1;
// Offsets closer than this are the same: sums of line heights differ in their last bits.
constexpr GReal kEpsilon = 1e-6;
// Page numbers and counts settle after this many more rounds of pagination at most: a page
// number that takes another digit may move text to another page, which may change it again.
constexpr int kPagingRounds = 3;
// A thread takes blocks to lay out only when there are at least this many for each: fewer
// cost less than starting it.
constexpr size_t kBlocksPerThread = 16;
// A column too short for anything still takes this much of a block.
constexpr GReal kMinimumSlice = 1;
// Margins never take more than this share of a page's width or height.
constexpr GReal kMaxMarginShare = 0.5;
// A draft page has no bottom.
constexpr GReal kEndlessHeight = std::numeric_limits<GReal>::max() / 4;

}  // namespace

namespace {

// Margins wider or taller than their page would leave the body no room, or less than none:
// they shrink, keeping their proportions, to leave it half the page.
void ScaleEdges(GReal& a, GReal& b, GReal size) {
  const GReal sum = a + b;
  const GReal most = std::max<GReal>(0, size) * kMaxMarginShare;
  if (sum <= most || sum <= 0) return;
  a *= most / sum;
  b *= most / sum;
}

// The first break set inside a block that falls in (from, to] of its height; null when none
// does. The breaks are in increasing offsets.
const VForcedBreak* FirstForcedBreak(const std::vector<VForcedBreak>& breaks, GReal from, GReal to) {
  const auto first = std::partition_point(breaks.begin(), breaks.end(),
                                          [&](const VForcedBreak& forced) { return forced.offset <= from + kEpsilon; });
  return first != breaks.end() && first->offset <= to + kEpsilon ? &*first : nullptr;
}

// The last of a block's break offsets (increasing) that lies past `offset` and within `room`
// of it; `offset` itself when none does. A block of many rows is looked up in, not walked.
GReal LastBreakWithin(const std::vector<GReal>& breaks, GReal offset, GReal room) {
  const auto after = std::partition_point(breaks.begin(), breaks.end(),
                                          [&](GReal candidate) { return candidate - offset <= room + kEpsilon; });
  if (after == breaks.begin() || *(after - 1) <= offset + kEpsilon) return offset;
  return *(after - 1);
}

}  // namespace

struct VDocTextLayout::Geometry {
  void FitMargins() {
    ScaleEdges(margin.left, margin.right, width);
    ScaleEdges(margin.top, margin.bottom, height);
  }
  GReal width = 0;
  GReal height = 0;
  VBoxEdges margin;
  sLONG columns = 1;
  GReal gap = 0;
  GReal BodyWidth() const { return std::max<GReal>(0, width - margin.Horizontal()); }
  GReal ColumnWidth() const {
    return std::max<GReal>(0, (BodyWidth() - gap * static_cast<GReal>(columns - 1)) / static_cast<GReal>(columns));
  }
};

namespace {

// However tall its header and footer grow, a page keeps this much room for the body, as its
// margins leave it: they push the body's edges only so far, and stand over it beyond. Else a
// header taller than the page would leave each page a sliver of the body, and a few lines
// would take pages by the hundred.
constexpr GReal kLeastBodyHeight = 36;

// `top` and `bottom`: the body's edges as the margins set them. True when the header and
// footer had to give way.
bool KeepRoomForTheBody(GReal top, GReal bottom, GReal& ioTop, GReal& ioBottom) {
  const GReal least = std::min(kLeastBodyHeight, bottom - top);
  if (ioBottom - ioTop >= least) return false;
  // What the header and footer may take of the margins' body, the header first.
  const GReal pushes = std::max<GReal>(0, bottom - top - least);
  const GReal header = std::min(std::max<GReal>(0, ioTop - top), pushes);
  const GReal footer = std::min(std::max<GReal>(0, bottom - ioBottom), pushes - header);
  ioTop = top + header;
  ioBottom = bottom - footer;
  return true;
}

}  // namespace

VDocTextLayout::VDocTextLayout(VDocText* document, eLayoutPageMode mode) : fDocument(document), fMode(mode) {}
VDocTextLayout::~VDocTextLayout() {
  // The blocks of a long document hold millions of small pieces: they are given back on
  // several threads, once the pages no longer share them.
  fPages.clear();
  layoutimpl::ForEachInParallel(fBlocks.size(), kBlocksPerThread, [this](size_t i) { fBlocks[i].layout.reset(); });
}

void VDocTextLayout::SetPageMode(eLayoutPageMode mode) {
  if (mode == fMode) return;
  fMode = mode;
  InvalidateAll();
}

void VDocTextLayout::SetMaxWidth(GReal width) {
  width = std::max<GReal>(0, width);
  if (width == fMaxWidth) return;
  fMaxWidth = width;
  if (fMode == kLayoutPageModeEmbedded) InvalidateAll();
}

bool VDocTextLayout::HeaderFooterKeyLess::operator()(const HeaderFooterKey& a, const HeaderFooterKey& b) const {
  const auto& [nodeA, widthA, pagingA] = a;
  const auto& [nodeB, widthB, pagingB] = b;
  return std::tie(nodeA, widthA, pagingA.pageNumber, pagingA.pageCount) <
         std::tie(nodeB, widthB, pagingB.pageNumber, pagingB.pageCount);
}

bool VDocTextLayout::HasPagingExpressions(sLONG start, sLONG end) const {
  return nubo::HasPagingExpressions(*fDocument, start, end);
}

sLONG VDocTextLayout::GetPageNumberFromPageIndex(sLONG index) const {
  if (fMode != kLayoutPageModePage || index < 0 || index >= GetPageCount()) return 1;
  return fPages[static_cast<size_t>(index)].number;
}

sLONG VDocTextLayout::NextPageNumber(sLONG section, bool firstOfSection, sLONG previous) const {
  auto firstNumber = [&] {
    return std::max<sLONG>(
        1, fDocument->GetPageSectionProperty(kDOC_PROP_PAGE_FIRST_NUMBER, section, kPAGE_SECTION_ALL).GetSLONG());
  };
  if (previous <= 0) return firstNumber();
  if (!firstOfSection) return previous + 1;
  // A later section goes on counting unless its own page settings give a first number.
  VRefPtr<VDocClassStyle> own = fDocument->GetClassStyleManager()->RetainClassStyle(
      kDOC_NODE_TYPE_DIV, VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, section));
  if (own && !own->GetProperty(kDOC_PROP_PAGE_FIRST_NUMBER).IsInherited()) return firstNumber();
  return previous + 1;
}

void VDocTextLayout::InvalidateAll() {
  fAllStale = true;
  // The pages keep no header or footer that is gone until they are made again.
  for (VPageLayout& page : fPages) page.header = page.footer = nullptr;
  fHeadersFooters.clear();
  fHeaderFooterPaging.clear();
  fStaleAreas.clear();
  fHeadersShowPaging = false;
  for (BlockInfo& block : fBlocks) block.layout->Invalidate();
}

void VDocTextLayout::InvalidateArea(const VDocNode& area) { fStaleAreas.insert(&area); }

bool VDocTextLayout::RelayoutStaleAreas() {
  if (fStaleAreas.empty()) return false;
  bool moved = false;
  for (const VDocNode* area : fStaleAreas) {
    // An area that starts or stops showing the page number is laid out for each page, or
    // once: every page is made again.
    const auto paging = fHeaderFooterPaging.find(area);
    if (paging != fHeaderFooterPaging.end() && paging->second != nubo::HasPagingExpressions(*area)) {
      InvalidateAll();
      return true;
    }
  }
  for (auto& [key, layout] : fHeadersFooters) {
    if (!fStaleAreas.count(std::get<0>(key))) continue;
    const GReal height = layout->GetHeight();
    VBlockLayoutOptions options;
    options.width = std::get<1>(key);
    options.paging = std::get<2>(key);
    layout->Invalidate();
    layout->Layout(options);
    moved |= std::abs(layout->GetHeight() - height) > kEpsilon;
  }
  fStaleAreas.clear();
  return moved;
}

void VDocTextLayout::NoteStale(size_t index) {
  fStaleFirst = std::min(fStaleFirst, index);
  fStaleLast = std::max(fStaleLast, index);
}

void VDocTextLayout::InvalidateParagraph(const VDocNode* node) {
  // The body's child that holds the node.
  while (node && node->GetParent() && node->GetParent() != fDocument.Get()) node = node->GetParent();
  if (!node || node == fDocument.Get()) return;
  if (node->GetParent() != fDocument.Get()) {
    // A header, footer or text box: its height may move every page's body.
    InvalidateAll();
    return;
  }
  const auto index = static_cast<size_t>(node->GetChildIndex());
  NoteStale(index);
  if (index < fBlocks.size() && fBlocks[index].layout->GetNode() == node) {
    fBlocks[index].layout->Invalidate();
    return;
  }
  // Children before it came or went since the last Layout: its block, if it has one yet, lies
  // off its index. The next sync meets it where the node then stands; a search now would walk
  // every block for each new paragraph of a paste.
  fStaleNodes.try_emplace(node, node);
}

void VDocTextLayout::NoteStaleNodes(size_t count) {
  // A node kept for the sync may have left the body since; one past the blocks laid out so far
  // has no block yet. Either is laid out afresh when the walk reaches it, if ever.
  const VDocNode* body = fDocument.Get();
  std::erase_if(fStaleNodes, [&](const auto& entry) {
    const VDocNode& node = *entry.second;
    if (node.GetParent() != body || static_cast<size_t>(node.GetChildIndex()) >= count) return true;
    NoteStale(static_cast<size_t>(node.GetChildIndex()));
    return false;
  });
}

void VDocTextLayout::InvalidateRange(sLONG start, sLONG end) {
  const VDocNode& body = *fDocument;
  if (body.GetChildCount() == 0) return;
  const sLONG first = std::max<sLONG>(0, body.FindChildAt(start));
  const sLONG last = std::max<sLONG>(first, body.FindChildAt(end));
  for (sLONG i = first; i <= last && i < body.GetChildCount(); ++i) InvalidateParagraph(body.GetChild(i));
}

VDocTextLayout::Geometry VDocTextLayout::GetGeometry(sLONG section, ePageSection kind) const {
  const VDocText& doc = *fDocument;
  Geometry g;
  g.width = LengthToPoints(doc.GetPageSectionProperty(kDOC_PROP_PAGE_WIDTH, section, kind).GetDimension());
  g.height = LengthToPoints(doc.GetPageSectionProperty(kDOC_PROP_PAGE_HEIGHT, section, kind).GetDimension());
  const bool landscape =
      doc.GetPageSectionProperty(kDOC_PROP_PAGE_ORIENTATION, section, kind).GetSLONG() == kOrientationLandscape;
  // A landscape section whose sizes are a portrait page's turns them; sizes that are set for
  // a landscape page stand as they are.
  if (landscape && g.width < g.height) std::swap(g.width, g.height);
  const sRectDimensionCSS margin = doc.GetPageSectionProperty(kDOC_PROP_PAGE_MARGIN, section, kind).GetRectDimension();
  g.margin = {LengthToPoints(margin.left, g.width), LengthToPoints(margin.top, g.width),
              LengthToPoints(margin.right, g.width), LengthToPoints(margin.bottom, g.width)};
  g.FitMargins();
  g.columns = std::max<sLONG>(1, doc.GetPageSectionProperty(kDOC_PROP_COLUMN_COUNT, section, kind).GetSLONG());
  g.gap = LengthToPoints(doc.GetPageSectionProperty(kDOC_PROP_COLUMN_SPACING, section, kind).GetDimension(), g.width);
  if (fMode != kLayoutPageModePage) g.columns = 1;
  if (fMode == kLayoutPageModeEmbedded) {
    // The view gives the width; the document's own margins stand for the page's.
    if (fMaxWidth > 0) g.width = fMaxWidth;
    const sRectDimensionCSS own = doc.GetMargin();
    g.margin = {LengthToPoints(own.left, g.width), LengthToPoints(own.top, g.width), LengthToPoints(own.right, g.width),
                LengthToPoints(own.bottom, g.width)};
    g.FitMargins();
  }
  return g;
}

namespace {

// Every so many blocks keep the list count before them, so that a walk may start near an edit.
constexpr size_t kListCountEvery = 64;

bool IsListItem(const VDocNode& node) {
  return node.GetType() == kDOC_NODE_TYPE_PARAGRAPH && node.GetListStyleType() != kListStyleNone;
}

}  // namespace

void VDocTextLayout::LayOutBlocks(std::vector<BlockInfo>& blocks, const std::vector<StaleBlock>& stale) {
  // Each block lays out on its own, reading the document alone. Text lengths are the one
  // thing reading it writes, for the next read: they are all worked out first.
  fDocument->GetTextLength();
  layoutimpl::ForEachInParallel(stale.size(), kBlocksPerThread, [&](size_t i) {
    const StaleBlock& block = stale[i];
    BlockInfo& info = blocks[block.index];
    if (!info.layout) {
      info.layout = VDocBlockLayout::Create(*block.node);
      info.paging = ShowsPaging(*block.node);
    }
    info.layout->Layout(block.options);
    info.breaks.clear();
    info.layout->CollectBreakOffsets(info.breaks);
    info.forced.clear();
    info.layout->CollectForcedBreaks(info.forced);
  });
  for (const StaleBlock& block : stale)
    if (blocks[block.index].paging) fPagingNodes.insert(block.node);
}

bool VDocTextLayout::ShowsPaging(const VDocNode& block) const {
  return fMode == kLayoutPageModePage && nubo::HasPagingExpressions(block);
}

// Walks the body's children from the first stale one and matches them to the blocks: kept
// ones are laid out again only when stale, new ones are made, and blocks whose node left are
// dropped. The walk stops at the first block past the stale ones after which the blocks are
// those of before, in the same section and with the same list numbering.
VDocTextLayout::SyncResult VDocTextLayout::SyncBlocks(bool fresh) {
  const VDocNode& body = *fDocument;
  // While idle work is pending the body ends, for now, at the limit.
  const auto count = std::min(static_cast<size_t>(body.GetChildCount()), fBlockLimit);
  SyncResult result;
  // The walk reaches every invalidated node whose block lay off its index.
  NoteStaleNodes(count);
  size_t first = 0;
  size_t last = count;
  if (!fresh) {
    if (fStaleFirst == kNoStale && count == fBlocks.size()) return result;
    if (fStaleFirst != kNoStale) {
      first = std::min({fStaleFirst, count, fBlocks.size()});
      last = fStaleLast;
    }
  }
  fStaleFirst = kNoStale;
  fStaleLast = 0;

  // Start at a block that keeps the list count before it.
  size_t begin = first;
  while (begin > 0 && (begin >= fBlocks.size() || !fBlocks[begin].lists)) --begin;
  VListCounter lists = begin > 0 ? *fBlocks[begin].lists : VListCounter();
  sLONG section = begin > 0 ? fBlocks[begin].section : 1;
  const bool oneSection = fMode != kLayoutPageModePage;
  std::map<sLONG, GReal> widths;  // column width by section
  auto widthOf = [&](sLONG s) {
    auto found = widths.find(s);
    if (found == widths.end()) found = widths.emplace(s, GetGeometry(s, kPAGE_SECTION_ALL).ColumnWidth()).first;
    return found->second;
  };

  std::vector<BlockInfo> made;
  std::vector<StaleBlock> stale;  // the blocks of `made` to lay out
  size_t old = begin;
  size_t i = begin;
  bool listsChanged = false;
  auto dropOld = [&] {
    result.firstChanged = std::min(result.firstChanged, old);
    listsChanged |= fBlocks[old].listItem;
    if (fBlocks[old].paging) fPagingNodes.erase(fBlocks[old].layout->GetNode());
    ++old;
  };
  for (; i < count; ++i) {
    const VDocNode* node = body.GetChild(i);
    while (old < fBlocks.size() && (fBlocks[old].layout->GetNode()->GetParent() != &body ||
                                    fBlocks[old].layout->GetNode()->GetChildIndex() < static_cast<sLONG>(i)))
      dropOld();
    const bool kept = old < fBlocks.size() && fBlocks[old].layout->GetNode() == node;
    const bool invalidated = !fStaleNodes.empty() && fStaleNodes.erase(node) != 0 && kept;
    if (invalidated) fBlocks[old].layout->Invalidate();
    const sLONG blockSection = oneSection ? 1 : section;
    if (kept && !invalidated && i >= first && i > last && !listsChanged && count - i == fBlocks.size() - old &&
        fBlocks[old].section == blockSection)
      break;
    // A new block is made, and read for paging expressions, as it is laid out.
    BlockInfo info;
    if (kept) {
      info = std::move(fBlocks[old]);
      ++old;
      if (info.paging) fPagingNodes.erase(node);
      info.paging = ShowsPaging(*node);
      if (info.paging) fPagingNodes.insert(node);
    }
    info.lists = i % kListCountEvery == 0 ? std::make_shared<const VListCounter>(lists) : nullptr;
    info.section = blockSection;
    if (node->GetSectionBreakAfter() != 0) ++section;
    VBlockLayoutOptions options;
    options.width = widthOf(info.section);
    options.dropTopMargin = i == 0;
    options.listNumber = lists.Next(*node);
    if (info.paging) options.paging = info.pagingValues;
    const bool listItem = IsListItem(*node);
    const bool dirty = !kept || info.layout->NeedsLayout(options);
    if (dirty) {
      stale.push_back({made.size(), node, options});
      result.firstChanged = std::min(result.firstChanged, kept ? old - 1 : old);
      result.lastDirty = i;
      result.changed = true;
      // A list item that changed may renumber the items after it.
      listsChanged |= listItem || info.listItem;
    }
    info.listItem = listItem;
    made.push_back(std::move(info));
  }
  if (i == count)
    while (old < fBlocks.size()) dropOld();
  LayOutBlocks(made, stale);
  if (result.firstChanged != kNoStale) result.changed = true;
  result.tailOld = old;
  result.shift = static_cast<std::ptrdiff_t>(i) - static_cast<std::ptrdiff_t>(old);

  // The blocks [begin, old) give way to those made.
  const auto at = fBlocks.begin() + static_cast<std::ptrdiff_t>(begin);
  if (made.size() == old - begin) {
    std::move(made.begin(), made.end(), at);
  } else {
    fBlocks.erase(at, fBlocks.begin() + static_cast<std::ptrdiff_t>(old));
    fBlocks.insert(fBlocks.begin() + static_cast<std::ptrdiff_t>(begin), std::make_move_iterator(made.begin()),
                   std::make_move_iterator(made.end()));
  }
  // The walk met every invalidated node that has a block.
  fStaleNodes.clear();
  return result;
}

void VDocTextLayout::Layout() {
  if (fBlockLimit != kNoStale) {
    NoteStale(fBlocks.size());
    fBlockLimit = kNoStale;
  }
  SyncAndPaginate(fAllStale || fPages.empty());
}

void VDocTextLayout::SyncAndPaginate(bool fresh) {
  // An area that changed height moves every page's body: all pages are filled again, from
  // the blocks as they are.
  const bool areasMoved = !fresh && RelayoutStaleAreas();
  fresh |= fAllStale;
  fAllStale = false;
  const SyncResult sync = SyncBlocks(fresh);
  if (fresh || sync.changed) {
    Paginate(fresh ? 0 : RestartPage(sync.firstChanged), sync);
  } else {
    fLastPaginated = 0;
  }
  if (areasMoved && !fresh) {
    SyncResult all;
    all.tailOld = fBlocks.size();
    Paginate(0, all);
  }
  if (fFixedNodesStale) ReplaceFixedNodes();
  // Page numbers and counts are known once every page is, which idle work may have just made.
  if (fBlockLimit != kNoStale) return;
  for (int round = 0; round < kPagingRounds && SettlePaging(); ++round) {
    if (fHeadersShowPaging && fPagingCount != GetPageCount()) {
      // Every page's header may show the count: all pages are made again.
      fPagingCount = GetPageCount();
      std::erase_if(fHeadersFooters, [&](const auto& entry) {
        const VPagingValues& paging = std::get<2>(entry.first);
        return paging.IsKnown() && paging.pageCount != fPagingCount;
      });
      SyncBlocks(false);
      SyncResult all;
      all.tailOld = fBlocks.size();
      Paginate(0, all);
      continue;
    }
    const SyncResult again = SyncBlocks(false);
    if (again.changed) Paginate(RestartPage(again.firstChanged), again);
  }
}

bool VDocTextLayout::SettlePaging() {
  if (fMode != kLayoutPageModePage) return false;
  bool unsettled = fHeadersShowPaging && fPagingCount != GetPageCount();
  for (const VDocNode* node : fPagingNodes) {
    const auto index = static_cast<size_t>(node->GetChildIndex());
    if (index >= fBlocks.size() || fBlocks[index].layout->GetNode() != node) continue;
    // The page that shows the block's start.
    const auto after = std::partition_point(fPages.begin(), fPages.end(), [&](const VPageLayout& page) {
      return page.startBlock < index || (page.startBlock == index && page.startOffset <= kEpsilon);
    });
    const sLONG page = static_cast<sLONG>(std::max<std::ptrdiff_t>(0, after - fPages.begin() - 1));
    const VPagingValues values{GetPageNumberFromPageIndex(page), GetPageCount()};
    BlockInfo& info = fBlocks[index];
    if (info.pagingValues == values) continue;
    info.pagingValues = values;
    info.layout->Invalidate();
    NoteStale(index);
    unsettled = true;
  }
  return unsettled;
}

size_t VDocTextLayout::RestartPage(size_t changedBlock) const {
  // The page that shows the start of the changed block; a change may pull text back onto the
  // page before it, so pagination restarts there.
  const auto after = std::partition_point(fPages.begin(), fPages.end(), [&](const VPageLayout& page) {
    return page.startBlock < changedBlock || (page.startBlock == changedBlock && page.startOffset <= kEpsilon);
  });
  const auto showing = static_cast<size_t>(std::max<std::ptrdiff_t>(0, after - fPages.begin() - 1));
  return showing > 0 ? showing - 1 : 0;
}

ePageSection VDocTextLayout::PageKind(sLONG section, bool firstOfSection, sLONG pageIndex) const {
  if (firstOfSection) return kPAGE_SECTION_FIRST;
  const bool firstRight =
      fDocument->GetPageSectionProperty(kDOC_PROP_PAGE_FIRST_RIGHT, section, kPAGE_SECTION_ALL).GetSLONG() != 0;
  return (pageIndex % 2 == 0) == firstRight ? kPAGE_SECTION_RIGHT : kPAGE_SECTION_LEFT;
}

ePageSection VDocTextLayout::HeaderFooterKind(sLONG section, bool firstOfSection, sLONG pageIndex) const {
  // As the word-processing format has it: a first page without a header or footer of its own
  // shows those of its side.
  if (firstOfSection && !fDocument->HasFirstPageHeaderFooter(section)) return PageKind(section, false, pageIndex);
  return PageKind(section, firstOfSection, pageIndex);
}

bool VDocTextLayout::PageIndexMatters() const {
  if (fHeadersShowPaging || !fPagingNodes.empty()) return true;
  for (const auto& node : fDocument->GetFixedNodes())
    if (node->GetAnchorLayout() != kAnchorLayoutInline && node->GetAnchorPage() >= 0) return true;
  return false;
}

void VDocTextLayout::Paginate(size_t restart, const SyncResult& sync) {
  if (restart >= fPages.size()) restart = 0;
  size_t block = restart < fPages.size() ? fPages[restart].startBlock : 0;
  GReal offset = restart < fPages.size() ? fPages[restart].startOffset : 0;
  const bool indexMatters = PageIndexMatters();
  std::vector<VPageLayout> made;
  size_t old = restart;  // the old pages that may begin where a new one does
  auto sectionBefore = [&]() -> sLONG {
    if (!made.empty()) return made.back().section;
    return restart > 0 ? fPages[restart - 1].section : 0;
  };
  do {
    const sLONG section =
        block < fBlocks.size() ? fBlocks[block].section : (fBlocks.empty() ? 1 : fBlocks.back().section);
    const bool firstOfSection = sectionBefore() != section;
    const auto index = restart + made.size();
    const sLONG previousNumber = !made.empty() ? made.back().number : restart > 0 ? fPages[restart - 1].number : 0;
    const sLONG number = NextPageNumber(section, firstOfSection, previousNumber);
    // A page that begins where an old one began, past the blocks that changed, is that old
    // page, and so is everything after it.
    if (!made.empty() && block < fBlocks.size()) {
      while (old < fPages.size() &&
             (fPages[old].startBlock < sync.tailOld ||
              static_cast<std::ptrdiff_t>(fPages[old].startBlock) + sync.shift < static_cast<std::ptrdiff_t>(block) ||
              (fPages[old].startLayout == fBlocks[block].layout.get() && fPages[old].startOffset < offset - kEpsilon)))
        ++old;
      if (old < fPages.size() && fPages[old].startLayout == fBlocks[block].layout.get() &&
          std::abs(fPages[old].startOffset - offset) < kEpsilon && fPages[old].section == section &&
          fPages[old].number == number &&
          fPages[old].kind == PageKind(section, firstOfSection, static_cast<sLONG>(index)) &&
          fPages[old].headerFooterKind == HeaderFooterKind(section, firstOfSection, static_cast<sLONG>(index)) &&
          (old == index || !indexMatters)) {
        for (size_t p = old; p < fPages.size(); ++p)
          fPages[p].startBlock = static_cast<size_t>(static_cast<std::ptrdiff_t>(fPages[p].startBlock) + sync.shift);
        ReplacePages(restart, old, made);
        return;
      }
    }
    VPageLayout page;
    page.number = number;
    FillPage(page, block, offset, firstOfSection, static_cast<sLONG>(index));
    made.push_back(std::move(page));
  } while (block < fBlocks.size());
  ReplacePages(restart, fPages.size(), made);
}

void VDocTextLayout::ReplacePages(size_t from, size_t to, std::vector<VPageLayout>& made) {
  fLastPaginated = static_cast<sLONG>(made.size());
  const auto at = fPages.begin() + static_cast<std::ptrdiff_t>(from);
  if (made.size() == to - from) {
    std::move(made.begin(), made.end(), at);
    return;
  }
  fPages.erase(at, fPages.begin() + static_cast<std::ptrdiff_t>(to));
  fPages.insert(fPages.begin() + static_cast<std::ptrdiff_t>(from), std::make_move_iterator(made.begin()),
                std::make_move_iterator(made.end()));
}

VDocContainerLayout* VDocTextLayout::LayoutHeaderFooter(eHeaderFooter which, sLONG section, ePageSection kind,
                                                        GReal width, sLONG pageNumber) {
  const VDocText& doc = *fDocument;
  // The section's own for the page kind, for all its pages, then what every section shares.
  VDocNode* node = nullptr;
  for (sLONG s : {section, sLONG(0)})
    for (ePageSection k : {kind, kPAGE_SECTION_ALL})
      if (!node) node = doc.GetHeaderFooter(which, s, k);
  if (!node) return nullptr;
  auto showsPaging = fHeaderFooterPaging.find(node);
  if (showsPaging == fHeaderFooterPaging.end())
    showsPaging = fHeaderFooterPaging.emplace(node, nubo::HasPagingExpressions(*node)).first;
  VPagingValues paging;
  if (showsPaging->second) {
    fHeadersShowPaging = true;
    paging = {pageNumber, fPagingCount > 0 ? fPagingCount : GetPageCount()};
  }
  auto& layout = fHeadersFooters[{node, width, paging}];
  if (!layout) layout = std::make_unique<VDocContainerLayout>(*node);
  VBlockLayoutOptions options;
  options.width = width;
  options.paging = paging;
  layout->Layout(options);
  return layout.get();
}

bool VDocTextLayout::BeginsAfterOverflow(size_t block, GReal offset) const {
  if (fMode != kLayoutPageModePage || block == 0 || block >= fBlocks.size() || offset > kEpsilon) return false;
  const BlockInfo& before = fBlocks[block - 1];
  if (before.section != fBlocks[block].section) return false;
  const VDocPropertyReader node(*before.layout->GetNode());
  if (node.GetPageBreakAfter() != 0 || node.GetColumnBreakAfter() != 0 || node.GetSectionBreakAfter() != 0)
    return false;
  // A break set after the last row of a table ends the page there too.
  return before.forced.empty() || before.forced.back().offset < before.layout->GetHeight() - kEpsilon;
}

bool VDocTextLayout::FillPage(VPageLayout& page, size_t& block, GReal& offset, bool firstOfSection, sLONG pageIndex) {
  const VDocText& doc = *fDocument;
  page.section = block < fBlocks.size() ? fBlocks[block].section : (fBlocks.empty() ? 1 : fBlocks.back().section);
  page.startBlock = block;
  page.startLayout = block < fBlocks.size() ? fBlocks[block].layout.get() : nullptr;
  page.startOffset = offset;
  page.kind = PageKind(page.section, firstOfSection, pageIndex);
  page.headerFooterKind = HeaderFooterKind(page.section, firstOfSection, pageIndex);
  const Geometry g = GetGeometry(page.section, page.kind);
  page.paper = VRect(0, 0, g.width, g.height);
  GReal bodyTop = g.margin.top;
  GReal bodyBottom = g.height - g.margin.bottom;
  if (fMode == kLayoutPageModePage) {
    // Headers stand above the body, in the top margin, and footers below it; with auto-fit a
    // taller one pushes the body's edge.
    const bool autoFit = doc.GetHeaderFooterAutoFit() != 0;
    if (fShowHeader)
      page.header =
          LayoutHeaderFooter(eHeaderFooter::kHeader, page.section, page.headerFooterKind, g.BodyWidth(), page.number);
    if (fShowFooter)
      page.footer =
          LayoutHeaderFooter(eHeaderFooter::kFooter, page.section, page.headerFooterKind, g.BodyWidth(), page.number);
    if (page.header) {
      const GReal height = page.header->GetHeight();
      page.headerAt = VPoint(g.margin.left, std::max<GReal>(0, g.margin.top - height));
      if (autoFit) bodyTop = std::max(bodyTop, height);
    }
    if (page.footer) {
      const GReal height = page.footer->GetHeight();
      page.footerAt = VPoint(g.margin.left, std::min(g.height - height, bodyBottom));
      if (autoFit) bodyBottom = std::min(bodyBottom, g.height - height);
    }
    page.areasCut = KeepRoomForTheBody(g.margin.top, g.height - g.margin.bottom, bodyTop, bodyBottom);
  } else {
    bodyBottom = kEndlessHeight;
  }
  page.body = VRect(g.margin.left, bodyTop, g.BodyWidth(), bodyBottom - bodyTop);
  for (sLONG c = 0; c < g.columns; ++c)
    page.columns.push_back(VRect(g.margin.left + static_cast<GReal>(c) * (g.ColumnWidth() + g.gap), bodyTop,
                                 g.ColumnWidth(), bodyBottom - bodyTop));

  bool pageEnded = false;
  // Whether the column begins where the one before ran out of room, rather than at a break
  // or at the start of the document or a section.
  bool naturalTop = !firstOfSection && BeginsAfterOverflow(block, offset);
  for (const VRect& column : page.columns) {
    if (pageEnded || block >= fBlocks.size()) break;
    const GReal room = column.GetHeight();
    GReal used = 0;
    bool columnBroken = false;
    while (block < fBlocks.size()) {
      BlockInfo& info = fBlocks[block];
      if (info.section != page.section) {
        pageEnded = true;
        break;
      }
      const GReal height = info.layout->GetHeight();
      // A block that a page or column begins with after the one before ran out of room
      // leaves its space above on the page before, as word processors do.
      if (used <= 0 && naturalTop && offset <= kEpsilon)
        offset = std::min(info.layout->GetBox().margin.top, std::max<GReal>(0, height - kMinimumSlice));
      // The last place the block may end inside the room left.
      GReal end = LastBreakWithin(info.breaks, offset, room - used);
      if (end <= offset + kEpsilon) {
        if (used > 0) break;  // the next piece goes whole to the next column
        // Taller than a column: cut where it ends, and never less than a sliver, so that
        // every page moves on.
        end = std::min(height, offset + std::max(room, kMinimumSlice));
      }
      const VForcedBreak* forced = fMode == kLayoutPageModePage ? FirstForcedBreak(info.forced, offset, end) : nullptr;
      if (forced) end = std::min(end, forced->offset);
      page.slices.push_back(
          {info.layout, offset, end, VPoint(column.GetLeft(), column.GetTop() + used), block - page.startBlock});
      used += end - offset;
      offset = end;
      if (offset < height - kEpsilon) {
        pageEnded = forced && forced->page;
        columnBroken = forced != nullptr;
        break;
      }
      const VDocNode& blockNode = *info.layout->GetNode();
      ++block;
      offset = 0;
      if (fMode != kLayoutPageModePage) continue;
      const VDocPropertyReader node(blockNode);
      if (node.GetPageBreakAfter() != 0 || node.GetSectionBreakAfter() != 0 || (forced && forced->page)) {
        pageEnded = true;
        break;
      }
      if (node.GetColumnBreakAfter() != 0 || forced) {
        columnBroken = true;
        break;
      }
    }
    naturalTop = !columnBroken;
  }
  if (fMode != kLayoutPageModePage) {
    GReal bottom = bodyTop;
    for (const VPageSlice& slice : page.slices) bottom = std::max(bottom, slice.at.GetY() + slice.to - slice.from);
    page.paper = VRect(0, 0, g.width, bottom + g.margin.bottom);
    page.body = VRect(g.margin.left, bodyTop, g.BodyWidth(), bottom - bodyTop);
    page.columns = {page.body};
  }
  PlaceFloats(page, pageIndex);
  for (VPageFloat& node : page.floats) LayoutTextBox(node, page.body.GetWidth());
  return pageEnded;
}

void VDocTextLayout::PlaceFloats(VPageLayout& page, sLONG pageIndex) const {
  if (fMode == kLayoutPageModeDraft) return;
  const bool embedded = fMode == kLayoutPageModeEmbedded;
  for (const auto& node : fDocument->GetFixedNodes()) {
    const sLONG layout = node->GetAnchorLayout();
    if (layout == kAnchorLayoutInline) continue;
    // Nodes anchored to the document show in an embedded layout only, the others on pages.
    const sLONG section = node->GetAnchorSection();
    if (embedded != (section == kAnchorDocument)) continue;
    if (!embedded && section != kAnchorEverySection && section != page.section) continue;
    const sLONG anchorPage = node->GetAnchorPage();
    const bool onPage = embedded || anchorPage == kAnchorEveryPage ||
                        (anchorPage == kAnchorFirstPage && page.kind == kPAGE_SECTION_FIRST) ||
                        (anchorPage == kAnchorLeftPages && page.kind == kPAGE_SECTION_LEFT) ||
                        (anchorPage == kAnchorRightPages && page.kind == kPAGE_SECTION_RIGHT) ||
                        anchorPage == pageIndex;
    if (!onPage) continue;
    VRect origin = page.paper;
    if (node->GetAnchorOrigin() == kAnchorOriginHeader && page.header)
      origin = VRect(page.headerAt.GetX(), page.headerAt.GetY(), page.header->GetWidth(), page.header->GetHeight());
    if (node->GetAnchorOrigin() == kAnchorOriginFooter && page.footer)
      origin = VRect(page.footerAt.GetX(), page.footerAt.GetY(), page.footer->GetWidth(), page.footer->GetHeight());
    GReal width = LengthToPoints(node->GetWidth(), origin.GetWidth());
    GReal height = LengthToPoints(node->GetHeight(), origin.GetHeight());
    if ((width <= 0 || height <= 0) && node->GetType() == kDOC_NODE_TYPE_IMAGE) {
      const auto picture = RetainImagePicture(static_cast<const VDocImage&>(*node), fDocument.Get());
      if (picture) std::tie(width, height) = PictureShownSize(width, height, picture.Get());
    }
    auto place = [](sLONG align, GReal start, GReal room, GReal size, GReal offset) {
      switch (align) {
        case kStyleJustRight:
          return start + room - size - offset;
        case kStyleJustCenter:
          return start + (room - size) / 2 + offset;
        default:
          return start + offset;
      }
    };
    const GReal x = place(node->GetAnchorHAlign(), origin.GetLeft(), origin.GetWidth(), width,
                          LengthToPoints(node->GetAnchorHOffset(), origin.GetWidth()));
    const GReal y = place(node->GetAnchorVAlign(), origin.GetTop(), origin.GetHeight(), height,
                          LengthToPoints(node->GetAnchorVOffset(), origin.GetHeight()));
    page.floats.push_back(
        {VRefPtr<const VDocNode>(node.Get()), VRect(x, y, width, height), layout == kAnchorLayoutInFrontOfText});
  }
}

}  // namespace nubo
