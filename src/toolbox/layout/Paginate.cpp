// Filling pages: sections, breaks, columns, headers and footers, floating nodes.
#include <algorithm>
#include <limits>

#include "toolbox/document/DocEnums.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/layout/ListNumbering.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {

namespace {

constexpr sLONG kOrientationLandscape = 1;
constexpr sLONG kAnchorEverySection = -1;
constexpr sLONG kAnchorEveryPage = -1;
constexpr sLONG kAnchorFirstPage = -2;
constexpr sLONG kAnchorLeftPages = -3;
constexpr sLONG kAnchorRightPages = -4;
constexpr sLONG kAnchorOriginHeader = 0;
constexpr sLONG kAnchorOriginFooter = 1;
// Offsets closer than this are the same: sums of line heights differ in their last bits.
constexpr GReal kEpsilon = 1e-6;
// A draft page has no bottom.
constexpr GReal kEndlessHeight = std::numeric_limits<GReal>::max() / 4;

}  // namespace

struct VDocTextLayout::Geometry {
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

VDocTextLayout::VDocTextLayout(VDocText* document, eLayoutPageMode mode) : fDocument(document), fMode(mode) {}
VDocTextLayout::~VDocTextLayout() = default;

void VDocTextLayout::SetPageMode(eLayoutPageMode mode) {
  if (mode == fMode) return;
  fMode = mode;
  InvalidateAll();
}

void VDocTextLayout::InvalidateAll() {
  fAllStale = true;
  // Pages point into the header and footer layouts: they go with them, until the next Layout.
  fPages.clear();
  fHeadersFooters.clear();
  for (BlockInfo& block : fBlocks) block.layout->Invalidate();
}

void VDocTextLayout::InvalidateParagraph(const VDocNode* node) {
  // The body's child that holds the node.
  while (node && node->GetParent() && node->GetParent() != fDocument.Get()) node = node->GetParent();
  for (BlockInfo& block : fBlocks)
    if (block.layout->GetNode() == node) block.layout->Invalidate();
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
  g.columns = std::max<sLONG>(1, doc.GetPageSectionProperty(kDOC_PROP_COLUMN_COUNT, section, kind).GetSLONG());
  g.gap = LengthToPoints(doc.GetPageSectionProperty(kDOC_PROP_COLUMN_SPACING, section, kind).GetDimension(), g.width);
  if (fMode == kLayoutPageModeDraft) g.columns = 1;
  return g;
}

void VDocTextLayout::SyncBlocks(std::vector<const VDocBlockLayout*>& gone) {
  const VDocNode& body = *fDocument;
  std::vector<BlockInfo> blocks;
  blocks.reserve(static_cast<size_t>(body.GetChildCount()));
  std::map<const VDocNode*, size_t> previous;
  for (size_t i = 0; i < fBlocks.size(); ++i) previous[fBlocks[i].layout->GetNode()] = i;
  std::vector<bool> kept(fBlocks.size(), false);
  sLONG section = 1;
  VListCounter lists;
  for (sLONG i = 0; i < body.GetChildCount(); ++i) {
    const VDocNode* node = body.GetChild(i);
    BlockInfo info;
    auto found = previous.find(node);
    if (found != previous.end()) {
      info = fBlocks[found->second];
      kept[found->second] = true;
    } else {
      info.layout = VDocBlockLayout::Create(*node);
    }
    info.section = fMode == kLayoutPageModeDraft ? 1 : section;
    if (node->GetSectionBreakAfter() != 0) ++section;
    const Geometry g = GetGeometry(info.section, kPAGE_SECTION_ALL);
    VBlockLayoutOptions options;
    options.width = g.ColumnWidth();
    options.dropTopMargin = i == 0;
    options.listNumber = lists.Next(*node);
    info.dirty = info.layout->Layout(options) || found == previous.end();
    if (info.dirty) {
      info.breaks.clear();
      info.layout->CollectBreakOffsets(info.breaks);
    }
    blocks.push_back(std::move(info));
  }
  for (size_t i = 0; i < fBlocks.size(); ++i)
    if (!kept[i]) gone.push_back(fBlocks[i].layout.get());
  fBlocks = std::move(blocks);
}

void VDocTextLayout::Layout() {
  std::vector<const VDocBlockLayout*> gone;
  const bool fresh = fAllStale;
  fAllStale = false;
  SyncBlocks(gone);
  size_t lastDirty = 0;
  bool anyDirty = false;
  for (size_t i = 0; i < fBlocks.size(); ++i)
    if (fBlocks[i].dirty) {
      lastDirty = i;
      anyDirty = true;
    }
  if (!fresh && !anyDirty && gone.empty() && !fPages.empty()) {
    fLastPaginated = 0;
    return;
  }
  // The first page that shows a changed or removed block; a change may pull text back onto
  // the page before it, so pagination restarts there.
  size_t restart = fPages.size();
  if (fresh) restart = 0;
  for (size_t p = 0; p < fPages.size() && restart == fPages.size(); ++p)
    for (const VPageSlice& slice : fPages[p].slices) {
      const auto* layout = slice.block.get();
      const bool removed = std::find(gone.begin(), gone.end(), layout) != gone.end();
      const bool dirty = std::any_of(fBlocks.begin(), fBlocks.end(),
                                     [layout](const BlockInfo& b) { return b.dirty && b.layout.get() == layout; });
      if (removed || dirty) {
        restart = p;
        break;
      }
    }
  if (restart > 0) --restart;
  if (!gone.empty() || restart >= fPages.size())
    lastDirty = std::max(lastDirty, fBlocks.empty() ? 0 : fBlocks.size() - 1);
  std::vector<VPageLayout> old = std::move(fPages);
  fPages.assign(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(std::min(restart, old.size())));
  Paginate(fPages.size(), lastDirty, std::move(old));
  for (BlockInfo& block : fBlocks) block.dirty = false;
}

void VDocTextLayout::Paginate(size_t fromPage, size_t lastDirty, std::vector<VPageLayout> old) {
  size_t block = 0;
  GReal offset = 0;
  if (fromPage > 0 && fromPage < old.size()) {
    const VPageLayout& start = old[fromPage];
    auto found = std::find_if(fBlocks.begin(), fBlocks.end(),
                              [&](const BlockInfo& b) { return b.layout.get() == start.startLayout; });
    if (found == fBlocks.end()) {
      fromPage = 0;
      fPages.clear();
    } else {
      block = static_cast<size_t>(found - fBlocks.begin());
      offset = start.startOffset;
    }
  } else if (fromPage > 0) {
    fromPage = 0;
    fPages.clear();
  }
  fLastPaginated = 0;
  do {
    const size_t index = fPages.size();
    // A page that begins where it began before, after the last change, and everything
    // after it are as they were.
    if (index > fromPage && index < old.size() && block > lastDirty && block < fBlocks.size() &&
        old[index].startLayout == fBlocks[block].layout.get() && std::abs(old[index].startOffset - offset) < kEpsilon &&
        old[index].section == fBlocks[block].section) {
      for (size_t p = index; p < old.size(); ++p) {
        old[p].startBlock =
            static_cast<size_t>(std::find_if(fBlocks.begin(), fBlocks.end(),
                                             [&](const BlockInfo& b) { return b.layout.get() == old[p].startLayout; }) -
                                fBlocks.begin());
        fPages.push_back(std::move(old[p]));
      }
      return;
    }
    const sLONG section =
        block < fBlocks.size() ? fBlocks[block].section : (fBlocks.empty() ? 1 : fBlocks.back().section);
    const bool firstOfSection = fPages.empty() || fPages.back().section != section;
    VPageLayout page;
    FillPage(page, block, offset, firstOfSection, static_cast<sLONG>(index));
    fPages.push_back(std::move(page));
    ++fLastPaginated;
  } while (block < fBlocks.size());
}

VDocContainerLayout* VDocTextLayout::LayoutHeaderFooter(eHeaderFooter which, sLONG section, ePageSection kind,
                                                        GReal width) {
  const VDocText& doc = *fDocument;
  // The section's own for the page kind, for all its pages, then what every section shares.
  VDocNode* node = nullptr;
  for (sLONG s : {section, sLONG(0)})
    for (ePageSection k : {kind, kPAGE_SECTION_ALL})
      if (!node) node = doc.GetHeaderFooter(which, s, k);
  if (!node) return nullptr;
  auto& layout = fHeadersFooters[{node, width}];
  if (!layout) layout = std::make_unique<VDocContainerLayout>(*node);
  VBlockLayoutOptions options;
  options.width = width;
  layout->Layout(options);
  return layout.get();
}

bool VDocTextLayout::FillPage(VPageLayout& page, size_t& block, GReal& offset, bool firstOfSection, sLONG pageIndex) {
  const VDocText& doc = *fDocument;
  page.section = block < fBlocks.size() ? fBlocks[block].section : (fBlocks.empty() ? 1 : fBlocks.back().section);
  page.startBlock = block;
  page.startLayout = block < fBlocks.size() ? fBlocks[block].layout.get() : nullptr;
  page.startOffset = offset;
  const bool firstRight =
      doc.GetPageSectionProperty(kDOC_PROP_PAGE_FIRST_RIGHT, page.section, kPAGE_SECTION_ALL).GetSLONG() != 0;
  const bool right = (pageIndex % 2 == 0) == firstRight;
  page.kind = firstOfSection ? kPAGE_SECTION_FIRST : (right ? kPAGE_SECTION_RIGHT : kPAGE_SECTION_LEFT);
  const Geometry g = GetGeometry(page.section, page.kind);
  page.paper = VRect(0, 0, g.width, g.height);
  GReal bodyTop = g.margin.top;
  GReal bodyBottom = g.height - g.margin.bottom;
  if (fMode == kLayoutPageModePage) {
    // Headers stand above the body, in the top margin, and footers below it; with auto-fit a
    // taller one pushes the body's edge.
    const bool autoFit = doc.GetHeaderFooterAutoFit() != 0;
    if (fShowHeader) page.header = LayoutHeaderFooter(eHeaderFooter::kHeader, page.section, page.kind, g.BodyWidth());
    if (fShowFooter) page.footer = LayoutHeaderFooter(eHeaderFooter::kFooter, page.section, page.kind, g.BodyWidth());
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
  } else {
    bodyBottom = kEndlessHeight;
  }
  page.body = VRect(g.margin.left, bodyTop, g.BodyWidth(), bodyBottom - bodyTop);
  for (sLONG c = 0; c < g.columns; ++c)
    page.columns.push_back(VRect(g.margin.left + static_cast<GReal>(c) * (g.ColumnWidth() + g.gap), bodyTop,
                                 g.ColumnWidth(), bodyBottom - bodyTop));

  bool pageEnded = false;
  for (const VRect& column : page.columns) {
    if (pageEnded || block >= fBlocks.size()) break;
    const GReal room = column.GetHeight();
    GReal used = 0;
    while (block < fBlocks.size()) {
      BlockInfo& info = fBlocks[block];
      if (info.section != page.section) {
        pageEnded = true;
        break;
      }
      const GReal height = info.layout->GetHeight();
      // The last place the block may end inside the room left.
      GReal end = offset;
      for (GReal candidate : info.breaks)
        if (candidate > offset + kEpsilon && candidate - offset <= room - used + kEpsilon) end = candidate;
      if (end <= offset + kEpsilon) {
        if (used > 0) break;                    // the next piece goes whole to the next column
        end = std::min(height, offset + room);  // taller than a column: cut where it ends
      }
      page.slices.push_back({info.layout, offset, end, VPoint(column.GetLeft(), column.GetTop() + used)});
      used += end - offset;
      offset = end;
      if (offset < height - kEpsilon) break;
      const VDocNode& node = *info.layout->GetNode();
      ++block;
      offset = 0;
      if (fMode == kLayoutPageModeDraft) continue;
      if (node.GetPageBreakAfter() != 0 || node.GetSectionBreakAfter() != 0) {
        pageEnded = true;
        break;
      }
      if (node.GetColumnBreakAfter() != 0) break;
    }
  }
  if (fMode == kLayoutPageModeDraft) {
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
  for (const auto& node : fDocument->GetFixedNodes()) {
    const sLONG layout = node->GetAnchorLayout();
    if (layout == kAnchorLayoutInline) continue;
    const sLONG section = node->GetAnchorSection();
    if (section != kAnchorEverySection && section != page.section) continue;
    const sLONG anchorPage = node->GetAnchorPage();
    const bool onPage =
        anchorPage == kAnchorEveryPage || (anchorPage == kAnchorFirstPage && page.kind == kPAGE_SECTION_FIRST) ||
        (anchorPage == kAnchorLeftPages && page.kind == kPAGE_SECTION_LEFT) ||
        (anchorPage == kAnchorRightPages && page.kind == kPAGE_SECTION_RIGHT) || anchorPage == pageIndex;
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
      if (picture) {
        if (width <= 0) width = static_cast<GReal>(picture->GetWidth()) * kPicturePointsPerPixel;
        if (height <= 0) height = static_cast<GReal>(picture->GetHeight()) * kPicturePointsPerPixel;
      }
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
