// What the rulers measure: the page that shows a position of the body (or of a header, footer or
// text box on a page), the paragraph there with its margins, indent and tab stops, and the column
// borders of the innermost table that holds it.
#include <algorithm>

#include "toolbox/document/VDocParagraph.h"
#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {

namespace {

constexpr sLONG kDirectionRightToLeft = 1;

void ReadParagraph(const VDocParagraphBlock& block, const VRect& marginBox, VRulerGeometry& outGeometry) {
  const VBoxModel& box = block.GetBox();
  const VDocNode& paragraph = *block.GetNode();
  outGeometry.hasParagraph = true;
  outGeometry.paragraph = marginBox;
  outGeometry.content =
      VRect(marginBox.GetLeft() + box.ContentLeft(), marginBox.GetTop() + box.ContentTop(),
            marginBox.GetWidth() - box.InsetHorizontal(), marginBox.GetHeight() - box.InsetVertical());
  outGeometry.marginStart = box.margin.left;
  outGeometry.marginEnd = box.margin.right;
  outGeometry.textIndent = LengthToPoints(paragraph.GetTextIndent(), outGeometry.content.GetWidth());
  outGeometry.rightToLeft = paragraph.GetDirection() == kDirectionRightToLeft;
  const std::vector<VDimensionCSS> offsets = paragraph.GetTabStopOffsets();
  const std::vector<sLONG> types = paragraph.GetTabStopTypes();
  // The last entry is the default interval, not a stop of its own.
  for (size_t i = 0; i + 1 < offsets.size(); ++i) {
    const sLONG type = i < types.size() && types[i] >= kTabLeft && types[i] <= kTabBar ? types[i] : kTabLeft;
    outGeometry.tabs.push_back({LengthToPoints(offsets[i]), type});
  }
}

// The column borders of a table whose grid's left edge lies at `gridLeft` on the page.
void ReadTable(const VDocTableLayout& table, GReal gridLeft, VRulerGeometry& outGeometry) {
  outGeometry.table = VRefPtr<const VDocNode>(table.GetNode());
  GReal x = gridLeft;
  outGeometry.columnEdges.push_back(x);
  for (GReal width : table.GetColumnWidths()) outGeometry.columnEdges.push_back(x += width);
}

}  // namespace

VDocRuler& VDocTextLayout::GetRuler() const {
  if (!fRuler) fRuler = std::make_unique<VDocRuler>(*this);
  return *fRuler;
}

void VDocTextLayout::AdjustFrameBoundsWithRulers(VRect& ioBounds) const {
  ioBounds = GetRuler().AdjustFrameBounds(ioBounds);
}

VRulerGeometry VDocTextLayout::GetRulerGeometry(sLONG pageIndex, sLONG position, const VDocNode* area) const {
  VRulerGeometry geometry;
  if (pageIndex < 0 || pageIndex >= GetPageCount()) return geometry;
  geometry.page = pageIndex;
  const VPageLayout& page = GetPage(pageIndex);
  geometry.paper = page.paper;
  geometry.body = page.body;
  geometry.columns = page.columns;
  if (area) {
    ReadAreaMarks(pageIndex, position, *area, geometry);
    return geometry;
  }
  // The paragraph's marks show only on the page that shows the position.
  if (GetCaret(position).page != pageIndex) return geometry;

  const sLONG index = FindBlock(position);
  if (index < 0) return geometry;
  const size_t at = static_cast<size_t>(index);
  const VDocBlockLayout& block = *fBlocks[at].layout;
  VPoint offset;
  if (const VDocParagraphBlock* paragraph = block.FindParagraphBlock(position, offset)) {
    const VPageRect placed =
        BlockToPage(at, VRect(offset.GetX(), offset.GetY(), paragraph->GetWidth(), paragraph->GetHeight()));
    ReadParagraph(*paragraph, placed.rect, geometry);
  }
  VPoint tableOffset;
  if (const VDocTableLayout* table = block.FindTableBlock(position, tableOffset)) {
    const VPageRect placed =
        BlockToPage(at, VRect(tableOffset.GetX() + table->GetGridLeft(), tableOffset.GetY(), 0, 0));
    ReadTable(*table, placed.rect.GetLeft(), geometry);
  }
  return geometry;
}

void VDocTextLayout::ReadAreaMarks(sLONG pageIndex, sLONG position, const VDocNode& area,
                                   VRulerGeometry& ioGeometry) const {
  const AreaOnPage found = FindAreaOnPage(&area, pageIndex);
  if (!found.layout) return;
  const sLONG clamped = std::clamp<sLONG>(position, 0, area.GetTextLength());
  VPoint offset = found.at;
  if (const VDocParagraphBlock* paragraph = found.layout->FindParagraphBlock(clamped, offset))
    ReadParagraph(*paragraph, VRect(offset.GetX(), offset.GetY(), paragraph->GetWidth(), paragraph->GetHeight()),
                  ioGeometry);
  VPoint tableOffset = found.at;
  if (const VDocTableLayout* table = found.layout->FindTableBlock(clamped, tableOffset))
    ReadTable(*table, tableOffset.GetX() + table->GetGridLeft(), ioGeometry);
}

}  // namespace nubo
