// Tables: a pre-pass chooses one table style that the cells share, then the rows and cells
// are written with what differs from it.
#include <algorithm>
#include <map>

#include "docx/StyleKinds.h"
#include "docx/WriteDocx.h"

namespace nubo {

using namespace docx;

namespace {

// Word's schema wants the sides as top, left, bottom, right inside w:tcBorders, so the sides are
// walked in this order whenever they are written.
constexpr eCSSSide kBorderSidesInOrder[] = {kCSSSideTop, kCSSSideLeft, kCSSSideBottom, kCSSSideRight};
// Indexed by the value of an eCSSSide, so the names have to follow that enumeration and not the
// writing order above.
constexpr const char* kSideNames[] = {"w:left", "w:top", "w:right", "w:bottom"};

sLONG TWIPS(const VDimensionCSS& length) { return length.GetNumberTWIPS(); }

// Widths are compared as twips, so two lengths given in different units are equal when they
// convert to the same number. Style and colour have to match exactly, even on sides that would not
// be visible.
bool SameSide(const VDocNode& a, eCSSSide sideA, const VDocNode& b, eCSSSide sideB) {
  return a.GetBorderStyle()[sideA] == b.GetBorderStyle()[sideB] &&
         TWIPS(a.GetBorderWidth()[sideA]) == TWIPS(b.GetBorderWidth()[sideB]) &&
         a.GetBorderColor()[sideA] == b.GetBorderColor()[sideB];
}

// The type "dxa" tells Word that the number is in twentieths of a point, which is what a twip is.
void WriteWidthElement(stXMLWriter& writer, const char* name, sLONG twips) {
  writer.OpenElement(name);
  writer.AddIntAttribute("w:w", twips);
  writer.AddAttribute("w:type", "dxa");
  writer.CloseEmptyElement();
}

// Serves both the table's default margins and a single cell's. The four sides are all written,
// zeros too, in the order the schema asks for.
void WriteCellMargins(stXMLWriter& writer, const char* name, const sRectDimensionCSS& padding) {
  writer.OpenElement(name);
  writer.CloseStartTag();
  WriteWidthElement(writer, "w:top", TWIPS(padding.top));
  WriteWidthElement(writer, "w:left", TWIPS(padding.left));
  WriteWidthElement(writer, "w:bottom", TWIPS(padding.bottom));
  WriteWidthElement(writer, "w:right", TWIPS(padding.right));
  writer.CloseElement(name);
}

}  // namespace

bool stWriteDocx::HasEqualTopBottomBorders(const VDocNode& style) {
  return SameSide(style, kCSSSideTop, style, kCSSSideBottom);
}

bool stWriteDocx::HasEqualLeftRightBorders(const VDocNode& style) {
  return SameSide(style, kCSSSideLeft, style, kCSSSideRight);
}

// The result ranks styles from 0 to 3: equal top and bottom add 1, equal left and right add 2. A
// style with only its left and right alike (2) therefore ranks above one with only top and bottom
// alike (1).
sLONG stWriteDocx::GetBorderSymmetry(const VDocNode& style) {
  return (HasEqualTopBottomBorders(style) ? 1 : 0) + (HasEqualLeftRightBorders(style) ? 2 : 0);
}

// What the pre-pass of a table finds.
struct TableAnalysis {
  // One entry for each child of the table, whatever its type, so that the index of a child finds
  // its height when the rows are written.
  std::vector<sLONG> rowHeights;
  std::vector<sLONG> columnWidths;  // with padding, twips; 0 where no cell gives one
  // Cells for which no exported style was found have no entry here. The map holds a reference to
  // each style while the table is being written.
  std::map<const VDocNode*, VRefPtr<VDocClassStyle>> cellStyles;
  VRefPtr<VDocClassStyle> tableStyle;
};

namespace {

// Columns no cell gives a width share what is left of the table's width, as our layout
// shares it.
void ResolveColumnWidths(std::vector<sLONG>& widths, const VDocNode& table, sLONG availableWidth) {
  // A width of 0 marks a column still to be sized. With widths of 3000, 0 and 0 in a table of 9000
  // twips, 3000 is taken and two columns are open, so each of them gets 3000.
  sLONG sized = 0, unsized = 0;
  for (sLONG width : widths) {
    sized += width;
    if (width == 0) ++unsized;
  }
  // Also covers a table without columns, and keeps the division below from dividing by zero.
  if (unsized == 0) return;
  const sRectDimensionCSS margin = table.GetMargin();
  sLONG tableWidth = table.GetWidth().GetNumberTWIPS(availableWidth);
  // A table that gives no width of its own fills the available width between its side margins.
  if (tableWidth <= 0) tableWidth = availableWidth - TWIPS(margin.left) - TWIPS(margin.right);
  // When the sized columns already take more than the table's width the rest is negative. The
  // floor of 1 still gives the open columns a width above 0.
  const sLONG share = std::max<sLONG>(1, (tableWidth - sized) / unsized);
  for (sLONG& width : widths)
    if (width == 0) width = share;
}

}  // namespace

// Writes the properties and the grid that have to come before the first row. WriteTable keeps this
// output and repeats it whenever a break splits the table, so it must be complete in itself and
// leave no element open. The style may be null.
void stWriteDocx::WriteTableHead(stXMLWriter& writer, VDocNode* table, VDocClassStyle* tableStyle,
                                 const std::vector<sLONG>& columnWidths) {
  const VString styleName = tableStyle && !tableStyle->GetClass().IsEmpty() ? tableStyle->GetClass() : VString();
  writer.OpenElement("w:tblPr");
  writer.CloseStartTag();
  if (!styleName.IsEmpty()) writer.WriteValueElement("w:tblStyle", "w:val", styleName);
  // The table's width is the sum of its columns, so w:tblW and the grid below agree.
  sLONG total = 0;
  for (sLONG width : columnWidths) total += width;
  WriteWidthElement(writer, "w:tblW", total);
  const sLONG align = table->GetAlign();
  // Whatever is neither right nor centred is written as left.
  writer.WriteValueElement("w:jc", "w:val",
                           align == kStyleJustRight    ? "right"
                           : align == kStyleJustCenter ? "center"
                                                       : "left");
  WriteWidthElement(writer, "w:tblInd", TWIPS(table->GetMargin().left));
  // Shading is written here only when no style name was written. A temporary cell style carries
  // the colour, because WriteProperty takes its value from a style.
  if (styleName.IsEmpty() && table->GetBackgroundColor() != 0) {
    auto shading = MakeRef<VDocClassStyle>(kKindCell);
    shading->SetBackgroundColor(table->GetBackgroundColor());
    WriteProperty(writer, *shading, kDOC_PROP_BACKGROUND_COLOR, kPropsModeParagraph, 0);
  }
  // With a fixed layout Word keeps the widths of the grid instead of fitting the columns to their
  // content.
  writer.WriteValueElement("w:tblLayout", "w:type", "fixed");
  // Readers do not all take cell margins from the table style: every table has its own.
  WriteCellMargins(writer, "w:tblCellMar",
                   tableStyle ? tableStyle->GetPadding() : sRectDimensionCSS::All(VDimensionCSS(0)));
  writer.CloseElement("w:tblPr");
  writer.OpenElement("w:tblGrid");
  writer.CloseStartTag();
  for (sLONG width : columnWidths) writer.WriteIntValueElement("w:gridCol", "w:w", width);
  writer.CloseElement("w:tblGrid");
}

// Works in two passes. The first measures all rows and cells and collects their styles, since the
// grid and the table style must be known before the first row is written. The second writes the
// rows, giving a cell borders and margins of its own only where they differ from the table style.
void stWriteDocx::WriteTable(stXMLWriter& writer, VDocNode* table, stXMLWriter& partRels, sLONG* relCounter,
                             void* hostContext, bool topLevelBody, SectionState& sections) {
  // Pre-pass: row heights, column widths, the cells' styles and the most common one.
  TableAnalysis analysis;
  // Percentages are of the width the table lies in, as our layout takes them: its section's.
  const VRefPtr<VDocClassStyle> section = RetainSectionClassStyle(fCurrentSection, kPAGE_SECTION_ALL);
  const sRectDimensionCSS pageMargin = section->GetPageMargin();
  // For example, a page 11906 twips wide with side margins of 1440 leaves 9026, and a cell width
  // of 50% is then 4513.
  const sLONG available = GetPrintedPage(*section).width - TWIPS(pageMargin.left) - TWIPS(pageMargin.right);
  // Each flag stays true only while every cell seen so far has a visible border on that side. One
  // cell without it is enough to keep that border out of the table style.
  bool allTop = true, allRight = true, allBottom = true, allLeft = true;
  std::map<VString, sLONG> counts;
  // The map is sorted by id, so the order in which the styles were met has to be kept separately
  // for breaking ties.
  std::vector<VString> firstSeen;
  for (sLONG r = 0; r < table->GetChildCount(); ++r) {
    VDocNode* row = table->GetChild(r);
    // A row is as high as the largest height or minimum height given by the row itself or by any
    // of its cells.
    sLONG height = std::max(TWIPS(row->GetHeight()), TWIPS(row->GetMinHeight()));
    for (sLONG c = 0; c < row->GetChildCount(); ++c) {
      VDocNode* cell = row->GetChild(c);
      const sRectCSS styles = cell->GetBorderStyle();
      const sRectDimensionCSS widths = cell->GetBorderWidth();
      allLeft = allLeft && IsVisibleBorder(styles.left, widths.left);
      allTop = allTop && IsVisibleBorder(styles.top, widths.top);
      allRight = allRight && IsVisibleBorder(styles.right, widths.right);
      allBottom = allBottom && IsVisibleBorder(styles.bottom, widths.bottom);
      height = std::max({height, TWIPS(cell->GetHeight()), TWIPS(cell->GetMinHeight())});
      VString id;
      StyleRequest request;
      request.useClassStyle = false;
      sLONG width = std::max(cell->GetWidth().GetNumberTWIPS(available), cell->GetMinWidth().GetNumberTWIPS(available));
      VRefPtr<VDocClassStyle> exported;
      if (GetStyleIDForNode(cell, &id, request) && !id.IsEmpty()) {
        // A cell counts towards the choice of the table style only if its id leads to an exported
        // style. Otherwise it is later compared and written as an empty style.
        exported = VRefPtr<VDocClassStyle>(FindAutomaticStyle(kKindCell, id));
        if (exported) {
          analysis.cellStyles[cell] = exported;
          if (++counts[id] == 1) firstSeen.push_back(id);
        }
      }
      // A column is the cell's width and its own padding, as our layout makes it: the margins
      // written for the cell take in half its borders as well, inside the same column.
      const sRectDimensionCSS padding = cell->GetPadding();
      // Padding is not added to a missing width: the 0 has to survive, as ResolveColumnWidths
      // takes it for a column that is still open.
      if (width > 0) width += TWIPS(padding.left) + TWIPS(padding.right);
      // The widest cell decides the column. As c rises by one, a row longer than those before it
      // adds its extra columns one at a time.
      if (static_cast<size_t>(c) < analysis.columnWidths.size())
        analysis.columnWidths[c] = std::max(analysis.columnWidths[c], width);
      else
        analysis.columnWidths.push_back(std::max<sLONG>(width, 0));
    }
    analysis.rowHeights.push_back(height);
  }
  ResolveColumnWidths(analysis.columnWidths, *table, available);

  // The table style: the most common cell style, the most symmetric among equals, the one met
  // first last.
  VString chosen;
  sLONG chosenCount = 0, chosenSymmetry = -1;
  // Walks backwards, and a later candidate must be strictly better to win. If two styles are both
  // used three times with symmetry 3, the one met last is taken first and the other does not
  // replace it.
  for (auto id = firstSeen.rbegin(); id != firstSeen.rend(); ++id) {
    VRefPtr<VDocClassStyle> style = VRefPtr<VDocClassStyle>(FindAutomaticStyle(kKindCell, *id));
    const sLONG count = counts[*id];
    const sLONG symmetry = style ? GetBorderSymmetry(*style) : 0;
    if (chosen.IsEmpty() || count > chosenCount || (count == chosenCount && symmetry > chosenSymmetry)) {
      chosen = *id;
      chosenCount = count;
      chosenSymmetry = symmetry;
    }
  }
  VRefPtr<VDocClassStyle> tableStyle =
      chosen.IsEmpty() ? nullptr : VRefPtr<VDocClassStyle>(FindAutomaticStyle(kKindCell, chosen));
  if (tableStyle) {
    const bool topBottomUniform = allTop && allBottom;
    const bool leftRightUniform = allLeft && allRight;
    const sRectCSS styles = tableStyle->GetBorderStyle();
    const sRectDimensionCSS widths = tableStyle->GetBorderWidth();
    // A table style applies to all cells, so it can keep a visible border only if every cell has
    // one on that side and on the opposite side. The code also wants opposite sides to be equal,
    // otherwise the style is adapted below.
    const bool needsAdapting =
        (!topBottomUniform &&
         (IsVisibleBorder(styles.top, widths.top) || IsVisibleBorder(styles.bottom, widths.bottom))) ||
        (!leftRightUniform &&
         (IsVisibleBorder(styles.left, widths.left) || IsVisibleBorder(styles.right, widths.right))) ||
        !HasEqualTopBottomBorders(*tableStyle) || !HasEqualLeftRightBorders(*tableStyle);
    if (needsAdapting) {
      // The adapted borders go into a clone, because the chosen style still belongs to the cells
      // that use it and they are compared with the result later.
      VRefPtr<VDocClassStyle> copy = tableStyle->CloneStyle();
      copy->SetClass(VString());
      sRectCSS borderStyles = copy->GetBorderStyle();
      sRectDimensionCSS borderWidths = copy->GetBorderWidth();
      sRectCSS borderColors = copy->GetBorderColor();
      // Top wins over bottom, and left over right below. Cells whose bottom or right border
      // differs from that get their own in w:tcBorders.
      if (!HasEqualTopBottomBorders(*copy)) {
        borderStyles.bottom = borderStyles.top;
        borderWidths.bottom = borderWidths.top;
        borderColors.bottom = borderColors.top;
      }
      if (!HasEqualLeftRightBorders(*copy)) {
        borderStyles.right = borderStyles.left;
        borderWidths.right = borderWidths.left;
        borderColors.right = borderColors.left;
      }
      // One side missing in any cell removes both sides of the pair from the table style. Cells
      // that do have these borders then write them themselves.
      if (!leftRightUniform) borderStyles.left = borderStyles.right = kBorderStyleNone;
      if (!topBottomUniform) borderStyles.top = borderStyles.bottom = kBorderStyleNone;
      copy->SetBorderStyle(borderStyles);
      copy->SetBorderWidth(borderWidths);
      copy->SetBorderColor(borderColors);
      StyleRequest request;
      request.useClassStyle = false;
      request.classStyleKind = kKindCell;
      chosen.Clear();
      // The altered copy needs an id of its own. If it gets none, the table goes without a style
      // and the cells are compared with an empty one.
      if (!GetStyleIDForNode(copy.Get(), &chosen, request)) chosen.Clear();
      tableStyle = chosen.IsEmpty() ? nullptr : VRefPtr<VDocClassStyle>(FindAutomaticStyle(kKindCell, chosen));
    }
    // Done after the adapting, so that the id recorded is that of the style the table really uses.
    if (tableStyle) fUsedTableStyles.insert(chosen);
  }
  const VDocClassStyle emptyStyle(kKindCell);
  // Both the cells' borders and their padding are compared with this. It is a reference, so the
  // style or emptyStyle behind it has to live until the last row is written.
  const VDocNode& compared = tableStyle ? static_cast<const VDocNode&>(*tableStyle) : emptyStyle;

  // A table right after a table needs a paragraph between them, or Word joins the two.
  // So does a picture anchored to the page the table begins.
  VDocNode* previous = table->GetPrevSibling();
  const VDocImageList* images = topLevelBody ? FindAnchoredImages(table->GetTextStart()) : nullptr;
  if (images || (previous && previous->GetType() == kDOC_NODE_TYPE_TABLE)) {
    // After a break there is no gap to keep, and the spacer gets a height of 0. Otherwise it
    // stands for both margins: 120 below the previous node and 240 above the table make 360 twips.
    // A null previous counts as broken, which also keeps it from being dereferenced.
    const bool broken = !previous || previous->GetPageBreakAfter() || previous->GetColumnBreakAfter();
    WriteSpacerParagraphStart(writer, broken ? 0 : TWIPS(previous->GetMargin().bottom) + TWIPS(table->GetMargin().top));
    if (images) WriteAnchoredPictureRun(writer, *images, partRels, relCounter);
    writer.CloseElement("w:p");
  }

  writer.OpenElement("w:tbl");
  writer.CloseStartTag();
  // Taken after the start tag is closed, so that the saved text holds just what WriteTableHead
  // writes.
  const VIndex headStart = writer.Output().GetLength();
  WriteTableHead(writer, table, tableStyle.Get(), analysis.columnWidths);
  const VString head = writer.Output().SubString(headStart);
  // Starts a further w:tbl with the same properties and grid, so that the parts of a split table
  // look alike and their columns line up.
  auto reopenTable = [&] {
    writer.OpenElement("w:tbl");
    writer.CloseStartTag();
    writer.Output().AppendString(head);
  };

  const uLONG tableColor = table->GetBackgroundColor();
  for (sLONG r = 0; r < table->GetChildCount(); ++r) {
    VDocNode* row = table->GetChild(r);
    if (row->GetType() == kDOC_NODE_TYPE_TABLEROW) {
      // Colours are inherited from table to row to cell, where 0 means that none is set. The
      // result is written on the cell.
      const uLONG rowColor = row->GetBackgroundColor() != 0 ? row->GetBackgroundColor() : tableColor;
      writer.OpenElement("w:tr");
      writer.CloseStartTag();
      writer.OpenElement("w:trPr");
      writer.CloseStartTag();
      // Keeps Word from dividing a row between two pages.
      writer.WriteEmptyElement("w:cantSplit");
      if (analysis.rowHeights[r] > 0) {
        writer.OpenElement("w:trHeight");
        writer.AddIntAttribute("w:val", analysis.rowHeights[r]);
        // The height is a minimum: a row with more content still grows.
        writer.AddAttribute("w:hRule", "atLeast");
        writer.CloseEmptyElement();
      }
      writer.CloseElement("w:trPr");
      for (sLONG c = 0; c < row->GetChildCount(); ++c) {
        VDocNode* cell = row->GetChild(c);
        if (cell->GetType() != kDOC_NODE_TYPE_TABLECELL) continue;
        auto found = analysis.cellStyles.find(cell);
        VDocClassStyle* cellStyle = found != analysis.cellStyles.end() ? found->second.Get() : nullptr;
        const uLONG color = cell->GetBackgroundColor() != 0 ? cell->GetBackgroundColor() : rowColor;
        writer.OpenElement("w:tc");
        writer.CloseStartTag();
        writer.OpenElement("w:tcPr");
        writer.CloseStartTag();
        WriteWidthElement(writer, "w:tcW",
                          static_cast<size_t>(c) < analysis.columnWidths.size() ? analysis.columnWidths[c] : 0);
        const VDocNode& own = cellStyle ? static_cast<const VDocNode&>(*cellStyle) : emptyStyle;
        // A cell that uses the very style of the table has nothing to override. If the table style
        // was adapted it is another object, and the cells are compared with it side by side.
        if (cellStyle != tableStyle.Get()) {
          // Whether any side differs is known only after the loop, but the element has to be
          // opened before it. Length and depth are noted so that it can be taken back when no side
          // was written.
          const VIndex mark = writer.Output().GetLength();
          const sLONG depth = writer.GetDepth();
          writer.OpenElement("w:tcBorders");
          writer.CloseStartTag();
          bool differs = false;
          for (eCSSSide side : kBorderSidesInOrder) {
            if (SameSide(own, side, compared, side)) continue;
            differs = true;
            const char* name = kSideNames[side];
            const sLONG style = own.GetBorderStyle()[side];
            // A side that is not visible in the cell is written as "none", since leaving it out
            // would let the table style's border show.
            if (IsVisibleBorder(style, own.GetBorderWidth()[side])) {
              writer.OpenElement(name);
              // For the raised and sunken look an inset border is darkened at the top and left, an
              // outset one at the bottom and right.
              const bool darken = (side == kCSSSideTop || side == kCSSSideLeft) ? style == kBorderStyleInset
                                                                                : style == kBorderStyleOutset;
              WriteBorderAttributes(writer, style, static_cast<uLONG>(own.GetBorderColor()[side]),
                                    own.GetBorderWidth()[side], VDimensionCSS(0), darken);
              writer.CloseEmptyElement();
            } else {
              writer.WriteValueElement(name, "w:val", "none");
            }
          }
          if (differs)
            writer.CloseElement("w:tcBorders");
          else
            writer.Rewind(mark, depth);
        }
        if (color != 0) {
          auto shading = MakeRef<VDocClassStyle>(kKindCell);
          shading->SetBackgroundColor(color);
          WriteProperty(writer, *shading, kDOC_PROP_BACKGROUND_COLOR, kPropsModeParagraph, 0);
        }
        const sRectDimensionCSS ownPadding = own.GetPadding(), tablePadding = compared.GetPadding();
        bool paddingDiffers = false;
        for (eCSSSide side : kBorderSidesInOrder)
          paddingDiffers = paddingDiffers || TWIPS(ownPadding[side]) != TWIPS(tablePadding[side]);
        // One differing side is enough to write all four of the cell's own margins.
        if (paddingDiffers) WriteCellMargins(writer, "w:tcMar", ownPadding);
        // Any other alignment writes nothing, which Word takes as top.
        const sLONG valign = cell->GetVerticalAlign();
        if (valign == kStyleJustBottom) writer.WriteValueElement("w:vAlign", "w:val", "bottom");
        if (valign == kStyleJustMiddle) writer.WriteValueElement("w:vAlign", "w:val", "center");
        writer.CloseElement("w:tcPr");
        // The flag is set while the cell's content is written and then put back. Inside a cell of
        // a styled table it stays set, even if a table nested there has no style.
        const bool inStyledTable = fInStyledTable;
        fInStyledTable = inStyledTable || (tableStyle && !tableStyle->GetClass().IsEmpty());
        WriteContent(writer, cell, partRels, relCounter, hostContext);
        fInStyledTable = inStyledTable;
        writer.CloseElement("w:tc");
      }
      writer.CloseElement("w:tr");
    }
    // A page or column break after a row splits the table there.
    if (topLevelBody && !row->IsLastChild() && (row->GetPageBreakAfter() || row->GetColumnBreakAfter())) {
      writer.CloseElement("w:tbl");
      WriteBreakParagraph(writer, row->GetPageBreakAfter() ? "page" : "column");
      reopenTable();
    }
  }
  writer.CloseElement("w:tbl");
  (void)sections;
}

}  // namespace nubo
