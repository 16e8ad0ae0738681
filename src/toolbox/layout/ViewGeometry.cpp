// What a view asks of the document layout: carets and their moves, the rectangles of runs and
// nodes, the selection, pages and sections of positions, the view's arrangement of pages,
// and idle work.
#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "toolbox/document/VDocParagraph.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {

namespace {

// Offsets closer than this are the same.
constexpr GReal kEpsilon = 1e-6;

// A slice's place among its page's blocks, or the place itself: what slices are searched by.
size_t OnPage(const VPageSlice& slice) { return slice.onPage; }
size_t OnPage(size_t onPage) { return onPage; }
// A vertical move looks this far further each step for the next line, and gives up after
// this many steps (a line taller than that is passed over as a whole).
constexpr GReal kLineSearchStep = 1;
constexpr int kLineSearchSteps = 2000;
// Positions a horizontal move may pass over to reach a caret stop: the marks that end rows.
constexpr int kMaxMarksPassed = 64;
// Body blocks laid out at each step of idle work.
constexpr size_t kIdleBlocksPerStep = 64;

}  // namespace

size_t VDocTextLayout::FirstPageOfBlock(size_t block) const {
  const auto after = std::partition_point(fPages.begin(), fPages.end(), [&](const VPageLayout& page) {
    return page.startBlock < block || (page.startBlock == block && page.startOffset <= kEpsilon);
  });
  return static_cast<size_t>(std::max<std::ptrdiff_t>(0, after - fPages.begin() - 1));
}

std::span<const VPageSlice> VDocTextLayout::SlicesOfBlock(size_t page, size_t block) const {
  const VPageLayout& shown = fPages[page];
  if (block < shown.startBlock) return {};
  const auto [from, to] = std::equal_range(shown.slices.begin(), shown.slices.end(), block - shown.startBlock,
                                           [](const auto& a, const auto& b) { return OnPage(a) < OnPage(b); });
  return {from, to};
}

VPageRect VDocTextLayout::BlockToPage(size_t block, const VRect& local) const {
  VPageRect result;
  if (block >= fBlocks.size()) return result;
  const VDocBlockLayout* layout = fBlocks[block].layout.get();
  for (size_t p = FirstPageOfBlock(block); p < fPages.size() && fPages[p].startBlock <= block; ++p)
    for (const VPageSlice& slice : SlicesOfBlock(p, block)) {
      if (slice.block.get() != layout) continue;
      const bool last = slice.to >= layout->GetHeight() - kEpsilon;
      if (local.GetTop() >= slice.from - kEpsilon && (local.GetTop() < slice.to || last)) {
        result.page = static_cast<sLONG>(p);
        result.rect = local;
        result.rect.SetPosBy(slice.at.GetX(), slice.at.GetY() - slice.from);
        return result;
      }
    }
  return result;
}

// ---- Carets ----

namespace {

// The paragraph block that holds a position and its stops, with its place in its body block.
struct ParagraphAt {
  const VDocParagraphBlock* block = nullptr;
  VPoint offset;  // the paragraph block's top left in the body block
  sLONG start = 0;
};

ParagraphAt FindParagraph(const VDocBlockLayout& body, sLONG position) {
  ParagraphAt at;
  at.block = body.FindParagraphBlock(position, at.offset);
  if (at.block) at.start = at.block->GetNode()->GetTextStart();
  return at;
}

bool IsStopOf(const ParagraphAt& at, sLONG position) {
  if (!at.block) return false;
  const std::vector<sLONG> stops = at.block->GetParagraphLayout().GetCaretStops();
  return std::binary_search(stops.begin(), stops.end(), position - at.start);
}

}  // namespace

sLONG VDocTextLayout::MoveCharIndexLeft(sLONG position) const {
  const sLONG block = FindBlock(position);
  if (block < 0) return position;
  const ParagraphAt at = FindParagraph(*fBlocks[static_cast<size_t>(block)].layout, position);
  if (!at.block) return position;
  const VDocParagraphLayout& paragraph = at.block->GetParagraphLayout();
  const sLONG moved = paragraph.MoveCharIndexVisually(position - at.start, false);
  if (moved != VDocParagraphLayout::kLeavesParagraph) return at.start + moved;
  // Out of the paragraph, in reading order: the first caret stop found that way.
  const bool forward = paragraph.IsRightToLeft();
  const sLONG length = fDocument->GetTextLength();
  sLONG candidate = forward ? at.start + at.block->GetNode()->GetTextLength() : at.start - 1;
  for (int i = 0; i < kMaxMarksPassed && candidate >= 0 && candidate <= length; ++i) {
    const sLONG b = FindBlock(candidate);
    if (b >= 0 && IsStopOf(FindParagraph(*fBlocks[static_cast<size_t>(b)].layout, candidate), candidate))
      return candidate;
    candidate += forward ? 1 : -1;
  }
  return position;
}

sLONG VDocTextLayout::MoveCharIndexRight(sLONG position) const {
  const sLONG block = FindBlock(position);
  if (block < 0) return position;
  const ParagraphAt at = FindParagraph(*fBlocks[static_cast<size_t>(block)].layout, position);
  if (!at.block) return position;
  const VDocParagraphLayout& paragraph = at.block->GetParagraphLayout();
  const sLONG moved = paragraph.MoveCharIndexVisually(position - at.start, true);
  if (moved != VDocParagraphLayout::kLeavesParagraph) return at.start + moved;
  const bool forward = !paragraph.IsRightToLeft();
  const sLONG length = fDocument->GetTextLength();
  sLONG candidate = forward ? at.start + at.block->GetNode()->GetTextLength() : at.start - 1;
  for (int i = 0; i < kMaxMarksPassed && candidate >= 0 && candidate <= length; ++i) {
    const sLONG b = FindBlock(candidate);
    if (b >= 0 && IsStopOf(FindParagraph(*fBlocks[static_cast<size_t>(b)].layout, candidate), candidate))
      return candidate;
    candidate += forward ? 1 : -1;
  }
  return position;
}

namespace {

// A column of a page, and the band of it that the page's slices fill.
struct ColumnAt {
  sLONG page = -1;
  size_t column = 0;
  VRect rect;
  GReal top = 0;
  GReal bottom = 0;
};

ColumnAt GetColumn(const VDocTextLayout& layout, sLONG page, size_t column) {
  ColumnAt at;
  at.page = page;
  at.column = column;
  const VPageLayout& p = layout.GetPage(page);
  at.rect = p.columns.empty() ? p.body : p.columns[std::min(column, p.columns.size() - 1)];
  at.top = at.rect.GetBottom();
  at.bottom = at.rect.GetTop();
  for (const VPageSlice& slice : p.slices) {
    if (slice.at.GetX() < at.rect.GetLeft() - kEpsilon || slice.at.GetX() > at.rect.GetRight()) continue;
    at.top = std::min(at.top, slice.at.GetY());
    at.bottom = std::max(at.bottom, slice.at.GetY() + slice.to - slice.from);
  }
  return at;
}

// The column that holds x on a page, or the nearest one.
size_t ColumnIndexOf(const VPageLayout& page, GReal x) {
  size_t best = 0;
  GReal bestDistance = 0;
  for (size_t c = 0; c < page.columns.size(); ++c) {
    const VRect& column = page.columns[c];
    const GReal distance = x < column.GetLeft() ? column.GetLeft() - x : std::max<GReal>(0, x - column.GetRight());
    if (c == 0 || distance < bestDistance) {
      best = c;
      bestDistance = distance;
    }
  }
  return best;
}

// The column after (or before) one in reading order: the page's next column, else the next
// page's first (or the previous page's last); page -1 past the document's ends.
ColumnAt NextColumn(const VDocTextLayout& layout, const ColumnAt& from, int direction) {
  const size_t count = std::max<size_t>(1, layout.GetPage(from.page).columns.size());
  if (direction > 0 && from.column + 1 < count) return GetColumn(layout, from.page, from.column + 1);
  if (direction < 0 && from.column > 0) return GetColumn(layout, from.page, from.column - 1);
  const sLONG page = from.page + direction;
  if (page < 0 || page >= layout.GetPageCount()) return {};
  const size_t columns = std::max<size_t>(1, layout.GetPage(page).columns.size());
  return GetColumn(layout, page, direction > 0 ? 0 : columns - 1);
}

// Whether two carets stand on one line: on one page, at one height and in one column.
bool SameLine(const VDocTextLayout& layout, const VPageCaret& a, const VPageCaret& b) {
  if (a.page != b.page || std::abs(a.rect.GetTop() - b.rect.GetTop()) >= 1e-3) return false;
  const VPageLayout& page = layout.GetPage(a.page);
  return ColumnIndexOf(page, a.rect.GetLeft()) == ColumnIndexOf(page, b.rect.GetLeft());
}

}  // namespace

// Looks a step at a time above or below the caret, at its place in its column, for a position
// on another line; past the text of a column it goes on in the next column, then the next page.
static sLONG MoveVertically(const VDocTextLayout& layout, sLONG position, int direction) {
  const VPageCaret caret = layout.GetCaret(position);
  if (caret.page < 0) return position;
  ColumnAt column = GetColumn(layout, caret.page, ColumnIndexOf(layout.GetPage(caret.page), caret.rect.GetLeft()));
  const GReal inColumn = caret.rect.GetLeft() - column.rect.GetLeft();
  GReal y = direction < 0 ? caret.rect.GetTop() : caret.rect.GetBottom();
  for (int step = 0; step < kLineSearchSteps; ++step) {
    y += direction * kLineSearchStep;
    while (y < column.top || y > column.bottom) {
      column = NextColumn(layout, column, direction);
      if (column.page < 0) return position;
      y = direction < 0 ? column.bottom - kLineSearchStep : column.top + kLineSearchStep;
    }
    const sLONG found = layout.GetCharIndexFromPoint(column.page, VPoint(column.rect.GetLeft() + inColumn, y));
    if (found != position && !SameLine(layout, layout.GetCaret(found), caret)) return found;
  }
  return position;
}

sLONG VDocTextLayout::MoveCharIndexUp(sLONG position) const { return MoveVertically(*this, position, -1); }
sLONG VDocTextLayout::MoveCharIndexDown(sLONG position) const { return MoveVertically(*this, position, 1); }

// ---- Runs, nodes and the selection ----

std::vector<VPageRect> VDocTextLayout::GetRunBoundsFromRange(sLONG start, sLONG end) const {
  std::vector<VPageRect> bounds;
  const sLONG length = fDocument->GetTextLength();
  if (end < 0 || end > length) end = length;
  start = std::clamp<sLONG>(start, 0, end);
  // Paragraph by paragraph, through cells and containers.
  for (sLONG at = start; at < end;) {
    const sLONG block = FindBlock(at);
    if (block < 0) break;
    const ParagraphAt paragraph = FindParagraph(*fBlocks[static_cast<size_t>(block)].layout, at);
    const sLONG paragraphEnd = paragraph.block ? paragraph.start + paragraph.block->GetNode()->GetTextLength() : at + 1;
    if (paragraph.block && paragraphEnd > at && paragraph.start <= at) {
      std::vector<VRect> rects;
      paragraph.block->GetParagraphLayout().GetRangeRects(at - paragraph.start,
                                                          std::min(end, paragraphEnd) - paragraph.start, rects);
      const VPoint text = paragraph.block->GetTextOrigin();
      for (VRect rect : rects) {
        rect.SetPosBy(paragraph.offset.GetX() + text.GetX(), paragraph.offset.GetY() + text.GetY());
        const VPageRect placed = BlockToPage(static_cast<size_t>(block), rect);
        if (placed.page >= 0) bounds.push_back(placed);
      }
      at = paragraphEnd;
    } else {
      ++at;  // a mark between paragraphs: the end of a row
    }
  }
  return bounds;
}

std::vector<VPageRect> VDocTextLayout::GetLayoutBoundsFromRange(sLONG start, sLONG end) const {
  std::vector<VPageRect> bounds;
  std::unordered_map<sLONG, size_t> boundsOfPage;  // a range may cover thousands of pages
  auto add = [&](const VPageRect& rect) {
    if (rect.page < 0) return;
    const auto [where, added] = boundsOfPage.try_emplace(rect.page, bounds.size());
    if (added) {
      bounds.push_back(rect);
      return;
    }
    VPageRect* found = &bounds[where->second];
    found->rect = VRect::FromEdges(std::min(found->rect.GetLeft(), rect.rect.GetLeft()),
                                   std::min(found->rect.GetTop(), rect.rect.GetTop()),
                                   std::max(found->rect.GetRight(), rect.rect.GetRight()),
                                   std::max(found->rect.GetBottom(), rect.rect.GetBottom()));
  };
  for (const VPageRect& rect : GetRunBoundsFromRange(start, end)) add(rect);
  // Body blocks the range covers whole add their border boxes, slice by slice.
  const sLONG length = fDocument->GetTextLength();
  if (end < 0 || end > length) end = length;
  for (sLONG b = std::max<sLONG>(0, FindBlock(start)); b >= 0 && b < static_cast<sLONG>(fBlocks.size()); ++b) {
    const VDocBlockLayout& layout = *fBlocks[static_cast<size_t>(b)].layout;
    const sLONG blockStart = layout.GetNode()->GetTextStart();
    if (blockStart >= end) break;
    if (blockStart < start || blockStart + layout.GetNode()->GetTextLength() > end) continue;
    const VRect box = layout.GetBorderBox();
    for (size_t p = FirstPageOfBlock(static_cast<size_t>(b));
         p < fPages.size() && fPages[p].startBlock <= static_cast<size_t>(b); ++p)
      for (const VPageSlice& slice : SlicesOfBlock(p, static_cast<size_t>(b))) {
        if (slice.block.get() != &layout) continue;
        const GReal top = std::max(box.GetTop(), slice.from), bottom = std::min(box.GetBottom(), slice.to);
        if (bottom <= top) continue;
        add({static_cast<sLONG>(p),
             VRect(slice.at.GetX() + box.GetLeft(), slice.at.GetY() + top - slice.from, box.GetWidth(), bottom - top)});
      }
  }
  return bounds;
}

// ---- Pages and sections ----

bool VDocTextLayout::GetPageRangeFromCharRange(sLONG start, sLONG end, sLONG& outFirst, sLONG& outLast) const {
  if (fPages.empty()) return false;
  const sLONG length = fDocument->GetTextLength();
  if (end < 0 || end > length) end = length;
  start = std::clamp<sLONG>(start, 0, end);
  outFirst = std::max<sLONG>(0, GetPageOfPosition(start));
  outLast = std::max(outFirst, GetPageOfPosition(std::max(start, end > start ? end - 1 : end)));
  return true;
}

sLONG VDocTextLayout::GetSectionIndexFromCharPos(sLONG position) const {
  const sLONG block = FindBlock(position);
  return block < 0 ? 1 : fBlocks[static_cast<size_t>(block)].section;
}

ePageSection VDocTextLayout::GetSubSectionFromCharPos(sLONG position) const {
  const sLONG page = GetPageOfPosition(position);
  return page < 0 ? kPAGE_SECTION_FIRST : fPages[static_cast<size_t>(page)].kind;
}

ePageSection VDocTextLayout::GetHeaderFooterKindFromPageIndex(sLONG page) const {
  if (page < 0 || page >= GetPageCount()) return kPAGE_SECTION_FIRST;
  // From the document as it is now: a header made since the page was filled counts.
  const VPageLayout& shown = fPages[static_cast<size_t>(page)];
  return HeaderFooterKind(shown.section, shown.kind == kPAGE_SECTION_FIRST, page);
}

sLONG VDocTextLayout::GetSectionIndexFromPageIndex(sLONG page, ePageSection* outKind) const {
  if (page < 0 || page >= GetPageCount()) {
    if (outKind) *outKind = kPAGE_SECTION_FIRST;
    return 1;
  }
  if (outKind) *outKind = fPages[static_cast<size_t>(page)].kind;
  return fPages[static_cast<size_t>(page)].section;
}

// ---- The view's arrangement of pages ----

GReal VDocTextLayout::PageTop(sLONG page, GReal gap) const {
  GReal top = 0;
  for (sLONG p = 0; p < page && p < GetPageCount(); ++p) top += fPages[static_cast<size_t>(p)].paper.GetHeight() + gap;
  return top;
}

void VDocTextLayout::GCToPageUserSpace(const VPageViewport& viewport, const VPoint& point, VPoint& outPoint,
                                       sLONG& outPage) const {
  const GReal scale = viewport.Scale() > 0 ? viewport.Scale() : 1;
  const GReal x = (point.GetX() - viewport.origin.GetX()) / scale;
  GReal y = (point.GetY() - viewport.origin.GetY()) / scale;
  outPage = 0;
  // The page whose band (with half the gaps beside it) holds the point.
  for (sLONG p = 0; p < GetPageCount(); ++p) {
    const GReal height = fPages[static_cast<size_t>(p)].paper.GetHeight();
    outPage = p;
    if (y < height + viewport.gap / 2 || p + 1 == GetPageCount()) break;
    y -= height + viewport.gap;
  }
  outPoint = VPoint(x, y);
}

void VDocTextLayout::PageToGCUserSpace(const VPageViewport& viewport, const VPoint& point, VPoint& outPoint,
                                       sLONG page) const {
  const GReal top = PageTop(std::max<sLONG>(0, page), viewport.gap);
  outPoint = VPoint(viewport.origin.GetX() + point.GetX() * viewport.Scale(),
                    viewport.origin.GetY() + (top + point.GetY()) * viewport.Scale());
}

sLONG VDocTextLayout::GetCharIndexFromPos(const VPageViewport& viewport, const VPoint& point) const {
  VPoint local;
  sLONG page = 0;
  GCToPageUserSpace(viewport, point, local, page);
  return GetCharIndexFromPoint(page, local);
}

void VDocTextLayout::GetCharRangeFromRect(const VPageViewport& viewport, const VRect& rect, sLONG& outFirst,
                                          sLONG& outLast) const {
  outFirst = GetCharIndexFromPos(viewport, VPoint(rect.GetLeft(), rect.GetTop()));
  outLast = std::max(outFirst, GetCharIndexFromPos(viewport, VPoint(rect.GetRight(), rect.GetBottom())));
}

uLONG VDocTextLayout::IsPointInPageMargin(const VPageViewport& viewport, const VPoint& point, sLONG& outPage) const {
  VPoint local;
  GCToPageUserSpace(viewport, point, local, outPage);
  if (outPage < 0 || outPage >= GetPageCount()) return kMarginNone;
  const VPageLayout& page = fPages[static_cast<size_t>(outPage)];
  if (!page.paper.HitTest(local)) return kMarginNone;
  uLONG sides = kMarginNone;
  if (local.GetX() < page.body.GetLeft()) sides |= kMarginLeft;
  if (local.GetX() > page.body.GetRight()) sides |= kMarginRight;
  if (local.GetY() < page.body.GetTop()) sides |= kMarginTop;
  if (local.GetY() > page.body.GetBottom()) sides |= kMarginBottom;
  return sides;
}

// ---- Idle work ----

bool VDocTextLayout::HasPendingIdle() const {
  return fBlockLimit != kNoStale && fBlockLimit < static_cast<size_t>(fDocument->GetChildCount());
}

bool VDocTextLayout::IsPositionLaidOut(sLONG position) const {
  if (!HasPendingIdle()) return true;
  // The last block laid out may go on over pages not yet made.
  return !fBlocks.empty() && fDocument->FindChildAt(position) + 1 < static_cast<sLONG>(fBlocks.size());
}

void VDocTextLayout::LayoutUntilPage(sLONG page) {
  const auto count = static_cast<size_t>(fDocument->GetChildCount());
  const bool fresh = fAllStale || fPages.empty();
  if (fBlockLimit == kNoStale && !fresh) {
    Layout();
    return;
  }
  if (fBlockLimit == kNoStale) fBlockLimit = 0;
  bool first = true;
  // Pages fill in steps until the one asked for is followed by another, or all are made. When
  // it already is, the blocks made so far are only brought up to date: an edit does not pay for
  // the idle work still to come.
  do {
    if (!first || fresh || GetPageCount() <= page + 1) {
      NoteStale(fBlocks.size());
      fBlockLimit = std::min(count, fBlockLimit + kIdleBlocksPerStep);
    }
    SyncAndPaginate(first && fresh);
    first = false;
  } while (fBlockLimit < count && GetPageCount() <= page + 1);
  if (fBlockLimit >= count) Layout();
}

bool VDocTextLayout::DoIdle(sLONG budgetMs) {
  if (!HasPendingIdle()) return false;
  const auto count = static_cast<size_t>(fDocument->GetChildCount());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<sLONG>(0, budgetMs));
  do {
    NoteStale(fBlocks.size());
    fBlockLimit = std::min(count, fBlockLimit + kIdleBlocksPerStep);
    SyncAndPaginate(false);
  } while (fBlockLimit < count && std::chrono::steady_clock::now() < deadline);
  if (fBlockLimit >= count) Layout();  // the last pages, and then page numbers and counts
  return true;
}

}  // namespace nubo
