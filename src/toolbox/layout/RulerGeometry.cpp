// What the rulers measure: the page that shows a body position, the paragraph there with its
// margins, indent and tab stops, and the column borders of the table that holds it.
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

}  // namespace

VDocRuler& VDocTextLayout::GetRuler() const {
  if (!fRuler) fRuler = std::make_unique<VDocRuler>(*this);
  return *fRuler;
}

void VDocTextLayout::AdjustFrameBoundsWithRulers(VRect& ioBounds) const {
  ioBounds = GetRuler().AdjustFrameBounds(ioBounds);
}

VRulerGeometry VDocTextLayout::GetRulerGeometry(sLONG pageIndex, sLONG position) const {
  VRulerGeometry geometry;
  if (pageIndex < 0 || pageIndex >= GetPageCount()) return geometry;
  geometry.page = pageIndex;
  const VPageLayout& page = GetPage(pageIndex);
  geometry.paper = page.paper;
  geometry.body = page.body;
  geometry.columns = page.columns;
  // The paragraph's marks show only on the page that shows the position.
  if (GetCaret(position).page != pageIndex) return geometry;

  const sLONG index = FindBlock(position);
  if (index < 0) return geometry;
  const VDocBlockLayout& block = *fBlocks[static_cast<size_t>(index)].layout;
  VPoint offset;
  if (const VDocParagraphBlock* paragraph = block.FindParagraphBlock(position, offset)) {
    const VPageRect placed = BlockToPage(
        static_cast<size_t>(index), VRect(offset.GetX(), offset.GetY(), paragraph->GetWidth(), paragraph->GetHeight()));
    ReadParagraph(*paragraph, placed.rect, geometry);
  }
  if (block.GetKind() == eBlockKind::kTable) {
    const auto& table = static_cast<const VDocTableLayout&>(block);
    const VPageRect placed = BlockToPage(static_cast<size_t>(index), VRect(table.GetGridLeft(), 0, 0, 0));
    GReal x = placed.rect.GetLeft();
    geometry.table = VRefPtr<const VDocNode>(table.GetNode());
    geometry.columnEdges.push_back(x);
    for (GReal width : table.GetColumnWidths()) geometry.columnEdges.push_back(x += width);
  }
  return geometry;
}

}  // namespace nubo
