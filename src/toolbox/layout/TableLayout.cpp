// Tables: fixed layout and collapsed borders.
//
// A column is as wide as its widest cell width plus that cell's padding; columns that no cell
// sizes share what is left of the table's width evenly. Borders lie on the grid lines, half
// on either side; on an edge two cells share (or a cell and the table) the wider side wins.
// A row is as tall as its tallest cell, and at least its own minimum height.
#include <algorithm>
#include <optional>
#include <vector>

#include "toolbox/document/DocEnums.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/layout/VDocBlockLayout.h"

namespace nubo {

namespace {

struct BorderSide {
  GReal width = 0;
  sLONG style = kBorderStyleNone;
  sLONG color = 0;
};

BorderSide SideOf(const VBoxModel& box, eCSSSide side) {
  const GReal widths[] = {box.border.left, box.border.top, box.border.right, box.border.bottom};
  return {widths[side], box.borderStyle[side], box.borderColor[side]};
}

const BorderSide& Wider(const BorderSide& a, const BorderSide& b) { return b.width > a.width ? b : a; }

}  // namespace

void VDocTableLayout::Invalidate() {
  VDocBlockLayout::Invalidate();
  for (Row& row : fRows)
    for (Cell& cell : row.cells)
      if (cell.content) cell.content->Invalidate();
}

void VDocTableLayout::ResolveColumns(GReal availableWidth) {
  size_t columns = 0;
  for (const Row& row : fRows) columns = std::max(columns, row.cells.size());
  fColumnWidths.assign(columns, 0);
  for (const Row& row : fRows)
    for (size_t c = 0; c < row.cells.size(); ++c) {
      const Cell& cell = row.cells[c];
      if (!cell.content) continue;
      const GReal width = LengthToPoints(cell.content->GetNode()->GetWidth(), availableWidth);
      if (width > 0) fColumnWidths[c] = std::max(fColumnWidths[c], width + cell.padding.Horizontal());
    }
  GReal sized = 0;
  size_t unsized = 0;
  for (GReal width : fColumnWidths) {
    sized += width;
    if (width == 0) ++unsized;
  }
  GReal tableWidth = LengthToPoints(fNode->GetWidth(), availableWidth);
  if (tableWidth <= 0) tableWidth = availableWidth - fBox.margin.Horizontal();
  if (unsized > 0) {
    const GReal share = std::max<GReal>(0, tableWidth - sized) / static_cast<GReal>(unsized);
    for (GReal& width : fColumnWidths)
      if (width == 0) width = share;
  }
}

void VDocTableLayout::CollapseBorders() {
  const VBoxModel& table = fBox;
  // Every cell's box is read once, against its own column's width; a neighbour in another
  // column is read again only where that column is of another width, which a percentage
  // would resolve against differently.
  std::vector<size_t> rowStarts(fRows.size() + 1, 0);
  for (size_t r = 0; r < fRows.size(); ++r) rowStarts[r + 1] = rowStarts[r] + fRows[r].cells.size();
  std::vector<VBoxModel> boxes(rowStarts.back());
  for (size_t r = 0; r < fRows.size(); ++r)
    for (size_t c = 0; c < fRows[r].cells.size(); ++c)
      if (const Cell& cell = fRows[r].cells[c]; cell.content)
        boxes[rowStarts[r] + c] = VBoxModel::FromNode(*cell.content->GetNode(), fColumnWidths[c]);

  for (size_t r = 0; r < fRows.size(); ++r) {
    for (size_t c = 0; c < fRows[r].cells.size(); ++c) {
      Cell& cell = fRows[r].cells[c];
      if (!cell.content) continue;
      const VBoxModel& own = boxes[rowStarts[r] + c];
      struct Neighbour {
        size_t row;
        size_t column;
      };
      auto neighbour = [&](size_t nr, size_t nc) -> std::optional<Neighbour> {
        if (nr >= fRows.size() || nc >= fRows[nr].cells.size() || !fRows[nr].cells[nc].content) return std::nullopt;
        return Neighbour{nr, nc};
      };
      // The neighbour's box read against this cell's column width.
      auto boxOf = [&](const Neighbour& other) {
        if (fColumnWidths[other.column] == fColumnWidths[c]) return boxes[rowStarts[other.row] + other.column];
        return VBoxModel::FromNode(*fRows[other.row].cells[other.column].content->GetNode(), fColumnWidths[c]);
      };
      struct Facing {
        eCSSSide side;
        eCSSSide opposite;
        std::optional<Neighbour> other;
        bool outer;
      };
      const Facing facings[] = {
          {kCSSSideLeft, kCSSSideRight, c > 0 ? neighbour(r, c - 1) : std::nullopt, c == 0},
          {kCSSSideTop, kCSSSideBottom, r > 0 ? neighbour(r - 1, c) : std::nullopt, r == 0},
          {kCSSSideRight, kCSSSideLeft, neighbour(r, c + 1), c + 1 == fColumnWidths.size()},
          {kCSSSideBottom, kCSSSideTop, neighbour(r + 1, c), r + 1 == fRows.size()},
      };
      GReal widths[kCSSSideCount] = {};
      for (const Facing& facing : facings) {
        BorderSide side = SideOf(own, facing.side);
        if (facing.other) side = Wider(side, SideOf(boxOf(*facing.other), facing.opposite));
        if (facing.outer) side = Wider(side, SideOf(table, facing.side));
        widths[facing.side] = side.width;
        cell.styles[facing.side] = side.style;
        cell.colors[facing.side] = side.color;
      }
      cell.border = {widths[kCSSSideLeft], widths[kCSSSideTop], widths[kCSSSideRight], widths[kCSSSideBottom]};
      cell.background = own.background;
      cell.backgroundPicture = VBackgroundPicture::FromNode(*cell.content->GetNode(), fDocument);
    }
  }
}

void VDocTableLayout::DoLayout(const VBlockLayoutOptions& options) {
  // The table's own border joins the cells' in the collapsed model: it takes no room of its own.
  const VBoxEdges tableBorder = fBox.border;
  fBox.border = {};
  fBox.padding = {};

  // Rows and cells keep their layouts through edits. Rows keep their order, so one pass over
  // the old ones matches them (see VDocContainerLayout::SyncChildren).
  std::vector<Row> rows;
  rows.reserve(static_cast<size_t>(fNode->GetChildCount()));
  size_t oldRow = 0;
  for (sLONG r = 0; r < fNode->GetChildCount(); ++r) {
    const VDocNode* rowNode = fNode->GetChild(r);
    while (oldRow < fRows.size() &&
           (fRows[oldRow].node->GetParent() != fNode.Get() || fRows[oldRow].node->GetChildIndex() < r))
      ++oldRow;
    Row* previous = oldRow < fRows.size() && fRows[oldRow].node.Get() == rowNode ? &fRows[oldRow++] : nullptr;
    Row row;
    row.node = VRefPtr<const VDocNode>(rowNode);
    row.background = rowNode->GetBackgroundColor();
    row.backgroundPicture = VBackgroundPicture::FromNode(*rowNode, fDocument);
    for (sLONG c = 0; c < rowNode->GetChildCount(); ++c) {
      const VDocNode* cellNode = rowNode->GetChild(c);
      Cell cell;
      if (cellNode) {
        // A row is short: its old cells are searched.
        if (previous)
          for (Cell& old : previous->cells)
            if (old.content && old.content->GetNode() == cellNode) cell.content = std::move(old.content);
        if (!cell.content) cell.content = std::make_unique<VDocContainerLayout>(*cellNode);
      }
      row.cells.push_back(std::move(cell));
    }
    rows.push_back(std::move(row));
  }
  fRows = std::move(rows);
  for (Row& row : fRows)
    for (Cell& cell : row.cells)
      if (cell.content) cell.padding = VBoxModel::PaddingFrom(*cell.content->GetNode(), options.width);

  // The table box keeps its border widths for collapsing, then drops them.
  fBox.border = tableBorder;
  ResolveColumns(options.width);
  CollapseBorders();
  fBox.border = {};

  GReal tableWidth = 0;
  for (GReal width : fColumnWidths) tableWidth += width;
  // A table narrower than its room stands where its horizontal alignment puts it.
  const GReal room = std::max<GReal>(0, options.width - fBox.margin.Horizontal() - tableWidth);
  fTableLeft = fBox.margin.left;
  switch (fNode->GetAlign()) {
    case kStyleJustCenter:
      fTableLeft += room / 2;
      break;
    case kStyleJustRight:
      fTableLeft += room;
      break;
    default:
      break;
  }
  fWidth = fTableLeft + tableWidth + fBox.margin.right;

  // Half of the first row's top border and of the last row's bottom border lie outside the
  // rows; the table's height makes room for them.
  GReal topOverhang = 0;
  GReal bottomOverhang = 0;
  if (!fRows.empty()) {
    for (const Cell& cell : fRows.front().cells) topOverhang = std::max(topOverhang, cell.border.top / 2);
    for (const Cell& cell : fRows.back().cells) bottomOverhang = std::max(bottomOverhang, cell.border.bottom / 2);
  }

  GReal y = fBox.margin.top + topOverhang;
  for (Row& row : fRows) {
    GReal height = std::max(LengthToPoints(row.node->GetMinHeight()), LengthToPoints(row.node->GetHeight()));
    GReal x = fTableLeft;
    for (size_t c = 0; c < row.cells.size(); ++c) {
      Cell& cell = row.cells[c];
      const GReal columnWidth = fColumnWidths[c];
      if (cell.content) {
        const GReal insetLeft = cell.border.left / 2 + cell.padding.left;
        const GReal insetRight = cell.border.right / 2 + cell.padding.right;
        cell.content->LayoutContent(std::max<GReal>(0, columnWidth - insetLeft - insetRight), options.paging);
        // A cell's height and minimum height are the least its row may have, as a row's own are.
        const VDocNode& node = *cell.content->GetNode();
        const GReal cellMin = std::max(LengthToPoints(node.GetMinHeight()), LengthToPoints(node.GetHeight()));
        const GReal needed =
            cell.content->GetContentHeight() + cell.border.top / 2 + cell.padding.Vertical() + cell.border.bottom / 2;
        height = std::max({height, needed, cellMin});
      }
      cell.box = VRect(x, 0, columnWidth, 0);
      x += columnWidth;
    }
    row.top = y;
    row.height = height;
    for (Cell& cell : row.cells) {
      cell.box = VRect(cell.box.GetLeft(), y, cell.box.GetWidth(), height);
      if (!cell.content) continue;
      const GReal top = cell.border.top / 2 + cell.padding.top;
      const GReal room = height - top - cell.padding.bottom - cell.border.bottom / 2 - cell.content->GetContentHeight();
      switch (cell.content->GetNode()->GetVerticalAlign()) {
        case kStyleJustMiddle:
          cell.contentTop = top + std::max<GReal>(0, room) / 2;
          break;
        case kStyleJustBottom:
          cell.contentTop = top + std::max<GReal>(0, room);
          break;
        default:
          cell.contentTop = top;
          break;
      }
    }
    y += height;
  }
  fHeight = y + bottomOverhang + fBox.margin.bottom;
}

void VDocTableLayout::CollectBreakOffsets(std::vector<GReal>& offsets) const {
  // A page ends only between rows.
  for (size_t r = 0; r + 1 < fRows.size(); ++r) offsets.push_back(fRows[r].top + fRows[r].height);
  offsets.push_back(fHeight);
}

void VDocTableLayout::CollectForcedBreaks(std::vector<VForcedBreak>& breaks) const {
  // A break set on a row ends the page or column after it; on the last row it ends them
  // after the table, as a break of the table's own would. A section break is the body's.
  for (size_t r = 0; r < fRows.size(); ++r) {
    const VDocNode& row = *fRows[r].node;
    const bool page = row.GetPageBreakAfter() != 0;
    if (!page && row.GetColumnBreakAfter() == 0) continue;
    breaks.push_back({r + 1 < fRows.size() ? fRows[r].top + fRows[r].height : fHeight, page});
  }
}

void VDocTableLayout::Draw(VGraphicContext& gc, const VPoint& origin, const VDrawOptions& options) const {
  // Backgrounds from the bottom up: the table's, each row's, each cell's.
  VRect grid = GetBorderBox();
  grid = VRect::FromEdges(grid.GetLeft() + fTableLeft - fBox.margin.left, grid.GetTop(), grid.GetRight(),
                          grid.GetBottom());
  grid.SetPosBy(origin.GetX(), origin.GetY());
  DrawBoxBackgrounds(gc, fBox, grid);
  for (const Row& row : fRows) {
    if (row.cells.empty()) continue;
    const VRect band(origin.GetX() + fTableLeft, origin.GetY() + row.top, grid.GetWidth(), row.height);
    DrawBoxBackground(gc, band, row.background, 0);
    DrawBackgroundPicture(gc, row.backgroundPicture, {band, band, band, band});
  }
  for (const Row& row : fRows)
    for (const Cell& cell : row.cells) {
      if (!cell.content) continue;
      VRect box = cell.box;
      box.SetPosBy(origin.GetX(), origin.GetY());
      DrawBoxBackground(gc, box, cell.background, 0);
      VBackgroundBoxes boxes{box, box, box, box};
      boxes.padding =
          VRect::FromEdges(box.GetLeft() + cell.border.left / 2, box.GetTop() + cell.border.top / 2,
                           box.GetRight() - cell.border.right / 2, box.GetBottom() - cell.border.bottom / 2);
      boxes.content = VRect::FromEdges(
          boxes.padding.GetLeft() + cell.padding.left, boxes.padding.GetTop() + cell.padding.top,
          boxes.padding.GetRight() - cell.padding.right, boxes.padding.GetBottom() - cell.padding.bottom);
      DrawBackgroundPicture(gc, cell.backgroundPicture, boxes);
      const GReal left = box.GetLeft() + cell.border.left / 2 + cell.padding.left;
      cell.content->DrawContent(gc, VPoint(left, box.GetTop() + cell.contentTop), options);
      if (options.frames) DrawBoxFrame(gc, box);
    }
  // Borders last, so that a neighbour's background never covers a shared edge. Each lies
  // centred on its grid line: the box is grown by half the side's width.
  for (const Row& row : fRows)
    for (const Cell& cell : row.cells) {
      if (!cell.content) continue;
      const VRect box = VRect::FromEdges(origin.GetX() + cell.box.GetLeft() - cell.border.left / 2,
                                         origin.GetY() + cell.box.GetTop() - cell.border.top / 2,
                                         origin.GetX() + cell.box.GetRight() + cell.border.right / 2,
                                         origin.GetY() + cell.box.GetBottom() + cell.border.bottom / 2);
      DrawBoxBorders(gc, box, cell.border, cell.styles, cell.colors, 0);
    }
}

const VDocTableLayout::Cell* VDocTableLayout::FindCell(sLONG position) const {
  const Cell* last = nullptr;
  for (const Row& row : fRows)
    for (const Cell& cell : row.cells) {
      if (!cell.content) continue;
      if (cell.content->GetNode()->GetTextStart() > position) return last ? last : &cell;
      last = &cell;
    }
  return last;
}

sLONG VDocTableLayout::GetCharIndexFromPos(const VPoint& point) const {
  for (const Row& row : fRows) {
    if (point.GetY() >= row.top + row.height && &row != &fRows.back()) continue;
    const Cell* best = nullptr;
    for (const Cell& cell : row.cells) {
      if (!cell.content) continue;
      if (!best || point.GetX() >= cell.box.GetLeft()) best = &cell;
    }
    if (!best) continue;
    const GReal left = best->box.GetLeft() + best->border.left / 2 + best->padding.left;
    return best->content->GetContentCharIndexFromPos(
        VPoint(point.GetX() - left, point.GetY() - best->box.GetTop() - best->contentTop));
  }
  return fNode->GetTextStart();
}

VRect VDocTableLayout::GetCaretRect(sLONG position) const {
  const Cell* cell = FindCell(position);
  if (!cell) return VRect(fTableLeft, fBox.margin.top, 0, 0);
  VRect caret = cell->content->GetContentCaretRect(position);
  caret.SetPosBy(cell->box.GetLeft() + cell->border.left / 2 + cell->padding.left,
                 cell->box.GetTop() + cell->contentTop);
  return caret;
}

const VDocParagraphBlock* VDocTableLayout::FindParagraphBlock(sLONG position, VPoint& ioOffset) const {
  const Cell* cell = FindCell(position);
  if (!cell) return nullptr;
  ioOffset.SetPosBy(cell->box.GetLeft() + cell->border.left / 2 + cell->padding.left,
                    cell->box.GetTop() + cell->contentTop);
  return cell->content->FindParagraphInContent(position, ioOffset);
}

const VDocTableLayout* VDocTableLayout::FindTableBlock(sLONG position, VPoint& ioOffset) const {
  // A table in one of this table's cells is nearer to the position than this one.
  if (const Cell* cell = FindCell(position)) {
    VPoint offset = ioOffset + VPoint(cell->box.GetLeft() + cell->border.left / 2 + cell->padding.left,
                                      cell->box.GetTop() + cell->contentTop);
    if (const VDocTableLayout* inner = cell->content->FindTableInContent(position, offset)) {
      ioOffset = offset;
      return inner;
    }
  }
  return this;
}

void VDocTableLayout::Dump(std::string& out, int depth) const {
  DumpHeader(out, depth, "table");
  out += " columns";
  for (GReal width : fColumnWidths) out += " " + FormatLength(width);
  out += "\n";
  for (size_t r = 0; r < fRows.size(); ++r) {
    const Row& row = fRows[r];
    out.append(static_cast<size_t>(depth + 1) * 2, ' ');
    out += "row " + std::to_string(r) + " y=" + FormatLength(row.top) + " h=" + FormatLength(row.height) + "\n";
    for (size_t c = 0; c < row.cells.size(); ++c) {
      const Cell& cell = row.cells[c];
      out.append(static_cast<size_t>(depth + 2) * 2, ' ');
      if (!cell.content) {
        out += "cell " + std::to_string(c) + " missing\n";
        continue;
      }
      out += "cell " + std::to_string(c) + " [" + FormatLength(cell.box.GetLeft()) + "," +
             FormatLength(cell.box.GetTop()) + " " + FormatLength(cell.box.GetWidth()) + "x" +
             FormatLength(cell.box.GetHeight()) + "] border " + FormatLength(cell.border.left) + "," +
             FormatLength(cell.border.top) + "," + FormatLength(cell.border.right) + "," +
             FormatLength(cell.border.bottom) + " content@" + FormatLength(cell.contentTop) + "\n";
      cell.content->DumpContent(out, depth + 3);
    }
  }
}

}  // namespace nubo
