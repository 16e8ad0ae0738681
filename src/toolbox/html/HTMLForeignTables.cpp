// Tables of other HTML: an aligned grid of cells, whose columns without a declared width are
// sized from the content measured while the cells are read, as a browser's automatic table
// layout sizes them.
#include <algorithm>

#include "toolbox/core/VErrorBase.h"
#include "toolbox/document/DocCharacterStyles.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/html/HTMLForeignReader.h"

namespace nubo::html::foreign {

// Browsers cap spans as HTML says: colspan at 1000, rowspan at 65534.
constexpr sLONG kHTMLMaxColSpan = 1000;
// Table cuts each rowspan further, to the rows there are.
constexpr sLONG kHTMLMaxRowSpan = 65534;
// Bounds the grid: Table drops the cells of a row beyond this column and shortens a colspan that
// would pass it.
constexpr sLONG kHTMLMaxTableColumns = 1000;
// Empty cells added to keep a table's grid aligned, at most this many per table.
constexpr sLONG kHTMLMaxPaddingCells = 200000;
// Serves as the padding of cells when the table has no cellpadding, and also as the width of the
// lines that a border attribute draws.
constexpr sLONG kCellPaddingTWIPS = 15;  // 1 px
constexpr sLONG kMaxTableBorderPixels = 100;

namespace {

// A missing attribute or one without a leading digit counts as 1, and "3px" as 3. Zero is passed
// on, because for a rowspan it has a meaning of its own; callers that cannot use it must raise it
// themselves.
sLONG ReadSpan(const std::string_view* text, sLONG max) {
  if (!text) return 1;
  sLONG8 value = 0;
  VString digits = FromUTF8(*text);
  digits.TrimSpaces();
  if (!digits.GetLong(value)) {
    // Browsers read the leading digits.
    VIndex n = 0;
    while (n < digits.GetLength() && digits[n] >= u'0' && digits[n] <= u'9' && n < 10) ++n;
    if (n == 0 || !digits.SubString(0, n).GetLong(value)) return 1;
  }
  return static_cast<sLONG>(std::clamp<sLONG8>(value, 0, max));
}

}  // namespace

// Finds or makes the measuring font for a name and face. Neighbouring runs of text mostly share a
// font, so the last one is remembered and found without a search. Its address is kept in
// fLastMeasured, so fMeasuredFonts must be a container whose elements stay in place when others
// are added.
ForeignReader::MeasuredFont& ForeignReader::FontToMeasure(const Computed& computed) {
  const VTextStyle& chars = computed.chars;
  const uLONG face =
      (chars.GetBold() == 1 ? uLONG(kFontFaceBold) : 0u) | (chars.GetItalic() == 1 ? uLONG(kFontFaceItalic) : 0u);
  static const VString kDefault(kDefaultFontName);
  const VString& name = chars.HasFontName() ? chars.GetFontName() : kDefault;
  if (fLastMeasured && fLastMeasuredFace == face && fLastMeasuredName == name) return *fLastMeasured;
  auto key = std::make_pair(name, face);
  auto found = fMeasuredFonts.find(key);
  if (found == fMeasuredFonts.end() && fMeasuredFonts.size() >= kMaxMeasuredFonts) {
    // A page naming more fonts than any page needs has the rest measured with the default one.
    key.first = kDefault;
    // The default font is looked up under the same face. It may still be added when the limit is
    // reached, once for each mix of bold and italic.
    found = fMeasuredFonts.find(key);
  }
  if (found == fMeasuredFonts.end()) {
    MeasuredFont measured;
    {
      StErrorContextInstaller quiet(false);  // a font not installed is drawn with the default one
      measured.font = VFont::RetainFontFromFullName(key.first, kMeasuredFontSize, kFontDefaultDpi, face);
      if (!measured.font)
        measured.font = VFont::RetainFontFromFullName(kDefault, kMeasuredFontSize, kFontDefaultDpi, face);
    }
    found = fMeasuredFonts.emplace(std::move(key), std::move(measured)).first;
  }
  fLastMeasured = &found->second;
  // The name asked for is remembered, not the one in the key, so that text in a font past the
  // limit also finds its way back here quickly.
  fLastMeasuredName = name;
  fLastMeasuredFace = face;
  return found->second;
}

Real ForeignReader::MeasuredFont::Width(std::u16string_view word) {
  // Without even the default font, text counts as having no width, and columns are sized from
  // their pictures and declared widths.
  if (!font) return 0;
  constexpr float kUnmeasured = -1;
  Real width = 0;
  for (UniChar unit : word) {
    // Widths are kept in blocks of 256 characters, made when first needed: U+0416 is slot 0x16 of
    // block 4. A page in one script therefore fills few blocks.
    std::unique_ptr<std::array<float, 256>>& block = advances[unit >> 8];
    if (!block) {
      block = std::make_unique<std::array<float, 256>>();
      block->fill(kUnmeasured);
    }
    float& advance = (*block)[unit & 0xFF];
    // The font is asked once per character, and the width of a word is the sum of its characters.
    // -1 can mark a gap because a real advance, even of zero width, would not be that.
    if (advance == kUnmeasured) advance = static_cast<float>(font->GetTextWidth(VString::FromUniChar(unit)));
    width += advance;
  }
  return width;
}

// Adds a run of text to the widths of a cell, in points. `least` becomes the widest piece that
// cannot be broken, while `line` goes on from earlier runs, since bold and plain text can share a
// line.
void ForeignReader::MeasureText(const VString& text, const Computed& computed, ContentWidths& widths) {
  MeasuredFont& font = FontToMeasure(computed);
  // Widths scale with the size: words are measured once at one size.
  const Real scale = ICSSUtil::TWIPSToPoint(computed.fontTWIPS) / kMeasuredFontSize;
  const std::u16string_view units = text.view();
  size_t start = 0;
  while (start < units.size()) {
    // Collapsed text breaks at its spaces; pre text only where its lines end.
    size_t end = start;
    while (end < units.size() && units[end] != kParagraphEnd && (computed.pre || units[end] != u' ')) ++end;
    if (end > start) {
      const Real width = font.Width(units.substr(start, end - start)) * scale;
      // For the collapsed text "to be", `line` grows by both words and the space between them,
      // while `least` only has to hold the wider word.
      widths.line += width;
      if (!computed.pre) widths.least = std::max(widths.least, width);
    }
    if (end < units.size()) {
      if (units[end] == kParagraphEnd) {
        // Preformatted text does not wrap, so its whole line is what the column needs at least. It
        // must be compared before EndLine closes the line.
        if (computed.pre) widths.least = std::max(widths.least, widths.line);
        widths.EndLine();
      } else {
        widths.line += font.Width(u" ") * scale;
      }
    } else if (computed.pre) {
      // The text may end without a line end. What stands on the line so far still has to fit.
      widths.least = std::max(widths.least, widths.line);
    }
    start = end + 1;
  }
}

// The widths are set only for the flow of a table cell; elsewhere nothing is sized from its
// content, and no picture has to be opened for it.
void ForeignReader::MeasurePicture(const VDocImage& image, Flow& flow) {
  if (!flow.widths) return;
  // Only an absolute length is of use. A percentage depends on the column width that is still
  // being worked out, so it counts as not declared.
  auto length = [&image](eDocProperty id) -> std::optional<Real> {
    const VDocProperty& value = image.GetProperty(id);
    if (value.IsInherited() || !value.IsDimension() || value.GetDimension().IsEmpty() ||
        value.GetDimension().IsPercent())
      return std::nullopt;
    return ICSSUtil::TWIPSToPoint(value.GetDimension().GetNumberTWIPS());
  };
  std::optional<Real> points = length(kDOC_PROP_WIDTH);
  if (!points) {
    // A picture without a declared width is as wide as it is: the one file read while reading
    // a page, once, for the picture store that its layout reads it from anyway.
    VRefPtr<VPictureData> data = VDocImagePictureDataManager::Get()->Retain(image.GetSource(), fOptions.baseFolder);
    if (!data || data->GetWidth() <= 0 || data->GetHeight() <= 0) return;
    constexpr Real kPointsPerPixel = 72.0 / kCSSDefaultDPI;
    const std::optional<Real> height = length(kDOC_PROP_HEIGHT);
    // With only a height declared, the width follows the proportions: a picture of 200 by 100
    // pixels that is 50 points high is 100 points wide.
    points = height ? *height * data->GetWidth() / data->GetHeight() : data->GetWidth() * kPointsPerPixel;
  }
  // The picture stands on the line with the text around it, and it cannot be broken, so it counts
  // for both widths.
  flow.widths->line += *points;
  flow.widths->least = std::max(flow.widths->least, *points);
}

namespace {

// All lengths here are in twips, unlike the measured ones, which are in points. `widths` has one
// entry for each column.
struct TableColumns {
  std::vector<sLONG> widths;
  sLONG least = 0, greatest = 0;  // what the whole table asks for
};

// A browser's automatic table layout: each column without a declared width has the least and
// the greatest width of its cells' content (a cell spanning columns spreads what they lack over
// them), and the columns share what the declared ones leave of the table: all of it when the
// table's width is declared, else no more than their content asks for. Below the least widths
// they shrink alike, so that the table stays on the page.
template <typename Measured>
TableColumns SizeColumns(const std::vector<std::optional<sLONG>>& declared, const std::vector<Measured>& cells,
                         sLONG tableWidth, bool tableWidthDeclared) {
  const size_t count = declared.size();
  std::vector<Real> least(count, 0), greatest(count, 0);
  // Cells of a single column go first, because a spanning cell only adds what its columns still
  // lack after them.
  for (const Measured& cell : cells)
    if (cell.colspan == 1 && static_cast<size_t>(cell.column) < count) {
      least[static_cast<size_t>(cell.column)] = std::max(least[static_cast<size_t>(cell.column)], cell.widths.least);
      greatest[static_cast<size_t>(cell.column)] =
          std::max(greatest[static_cast<size_t>(cell.column)], cell.widths.greatest);
    }
  for (const Measured& cell : cells) {
    if (cell.colspan == 1) continue;
    const size_t first = static_cast<size_t>(cell.column);
    // The span is cut to the columns the table has, so the indexes below stay inside the vectors.
    const size_t last = std::min(count, first + static_cast<size_t>(cell.colspan));
    if (first >= last) continue;
    // The sums are taken before any column is changed. If two columns need 30 and 50 and the cell
    // across them 100, the missing 20 is halved, and they need 40 and 60.
    Real haveLeast = 0, haveGreatest = 0;
    for (size_t c = first; c < last; ++c) haveLeast += least[c], haveGreatest += greatest[c];
    const Real span = static_cast<Real>(last - first);
    for (size_t c = first; c < last; ++c) {
      if (cell.widths.least > haveLeast) least[c] += (cell.widths.least - haveLeast) / span;
      if (cell.widths.greatest > haveGreatest) greatest[c] += (cell.widths.greatest - haveGreatest) / span;
    }
  }
  TableColumns sized;
  sized.widths.assign(count, 0);
  Real fixed = 0, sumLeast = 0, sumGreatest = 0;
  size_t open = 0;
  for (size_t c = 0; c < count; ++c) {
    // `least` is still in points on this line, so it has to be turned into twips after this one,
    // not before. Raising `greatest` to at least `least` keeps the shares below from being
    // negative.
    greatest[c] = std::max(greatest[c], least[c]) * kTWIPSPerPoint;
    least[c] *= kTWIPSPerPoint;
    if (declared[c]) {
      fixed += *declared[c];
    } else {
      sumLeast += least[c];
      sumGreatest += greatest[c];
      ++open;
    }
  }
  // Declared columns are served first and may use up the whole table; the others then have no room
  // and end at the smallest width. In a table of 6000 twips with 1000 declared, 5000 are left.
  Real room = std::max<Real>(0, tableWidth - fixed);
  if (!tableWidthDeclared) room = std::min(room, sumGreatest);
  // Greatest widths of 1000 and 3000 with 5000 of room leave 1000 over, shared as 250 and 750,
  // which makes 1250 and 3750. Dividing by `open` cannot be dividing by zero, as it happens only
  // for a column without a declared width.
  for (size_t c = 0; c < count; ++c) {
    Real width;
    if (declared[c]) {
      width = *declared[c];
    } else if (room >= sumGreatest) {
      // The room beyond the content goes to the columns as their content is wide.
      width = sumGreatest > 0 ? greatest[c] + (room - sumGreatest) * greatest[c] / sumGreatest
                              : room / static_cast<Real>(open);
    } else if (room >= sumLeast) {
      // Every column goes the same part of the way from its least to its greatest width. With
      // least widths 400 and 600, greatest 800 and 2200 and a room of 2000, that is half way: 600
      // and 1400.
      width = least[c] + (greatest[c] - least[c]) * (room - sumLeast) / std::max<Real>(1, sumGreatest - sumLeast);
    } else {
      // With least widths of 2000 and 4000 and a room of 3000, the columns get 1000 and 2000.
      width = sumLeast > 0 ? least[c] * room / sumLeast : room / static_cast<Real>(open);
    }
    // No column falls below one point, even when nothing is left for it, so the columns together
    // can be wider than the table.
    sized.widths[c] = std::max<sLONG>(kTWIPSPerPoint, ClampToLong(width));
  }
  // Both sums include the declared columns. Table hands them to the enclosing cell when this table
  // is nested.
  sized.least = ClampToLong(fixed + sumLeast);
  sized.greatest = ClampToLong(fixed + sumGreatest);
  return sized;
}

}  // namespace

// Reads the rows into a grid, measuring each cell while its content is walked. Widths can only be
// set after the last row, because any cell may widen its column. The table joins the flow at the
// very end.
void ForeignReader::Table(const HTMLNode& element, const Computed& computed, const ElementStyle& style, Flow& flow) {
  // Content waiting in the flow has to be written out first, so that it stands before the table.
  Flush(flow);
  auto table = VRefPtr<VDocTable>::Adopt(new VDocTable());
  VString tableID = TakeID(element);
  if (tableID.IsEmpty()) tableID = NodeID(flow);
  if (!tableID.IsEmpty()) table->SetID(tableID);
  flow.pendingID.Clear();
  // Rows in the order browsers show them: head, bodies and loose rows, foot.
  std::vector<const HTMLNode*> heads, bodies, feet;
  // Only direct children are looked at, so the rows of a table nested in a cell are left to that
  // table.
  for (const HTMLNode* child : element.Children()) {
    if (child->IsElement("tr")) bodies.push_back(child);
    auto& group = child->IsElement("thead") ? heads : child->IsElement("tfoot") ? feet : bodies;
    if (child->IsElement("thead") || child->IsElement("tbody") || child->IsElement("tfoot"))
      for (const HTMLNode* row : child->Children())
        if (row->IsElement("tr")) group.push_back(row);
  }
  // The index into `rows` is also the row of the grid, so a rowspan is counted in the order shown
  // and can reach from the head into the body.
  std::vector<const HTMLNode*> rows = heads;
  rows.insert(rows.end(), bodies.begin(), bodies.end());
  rows.insert(rows.end(), feet.begin(), feet.end());

  std::optional<sLONG> declaredWidth =
      ReadPixelsOrPercent(Attribute(element, "width"), fOptions.dpi, computed.widthTWIPS);
  if (!declaredWidth && style.box.count(kDOC_PROP_WIDTH) && !style.box.at(kDOC_PROP_WIDTH).GetDimension().IsEmpty())
    declaredWidth = style.box.at(kDOC_PROP_WIDTH).GetDimension().GetNumberTWIPS();
  // A table without a width may take what its surroundings leave after their inset. SizeColumns
  // treats this as an upper limit only, which is why it is also told whether the width was
  // declared.
  const sLONG tableWidth =
      declaredWidth.value_or(std::max<sLONG>(kTWIPSPerPoint, computed.widthTWIPS - computed.insetTWIPS));
  sLONG border = 0;
  if (const std::string_view* value = Attribute(element, "border"))
    border = value->empty() ? 1 : std::clamp<sLONG>(ReadSpan(value, kMaxTableBorderPixels), 0, kMaxTableBorderPixels);
  sLONG cellPadding = kCellPaddingTWIPS;
  if (auto padding = ReadPixelsOrPercent(Attribute(element, "cellpadding"), fOptions.dpi, 0)) cellPadding = *padding;

  // Keeps a bare pointer, which stays good because the cell is held by its row and the row by the
  // table until the widths are set.
  struct PlacedCell {
    VDocNode* cell;
    sLONG column;
  };
  std::vector<PlacedCell> placed;
  struct MeasuredCell {
    sLONG column, colspan;
    ContentWidths widths;
  };
  std::vector<MeasuredCell> measured;
  // Tells for each row which columns are taken, including those covered by a rowspan from above.
  // The rows of the grid grow as columns are marked.
  std::vector<std::vector<bool>> occupied(rows.size());
  std::vector<std::optional<sLONG>> columnWidths;
  sLONG padding = 0, columns = 0;
  auto mark = [&occupied](size_t row, sLONG column) {
    if (occupied[row].size() <= static_cast<size_t>(column)) occupied[row].resize(static_cast<size_t>(column) + 1);
    occupied[row][static_cast<size_t>(column)] = true;
  };
  auto isOccupied = [&occupied](size_t row, sLONG column) {
    return static_cast<size_t>(column) < occupied[row].size() && occupied[row][static_cast<size_t>(column)];
  };
  for (size_t r = 0; r < rows.size(); ++r) {
    auto row = VRefPtr<VDocTableRow>::Adopt(new VDocTableRow());
    if (VString id = TakeID(*rows[r]); !id.IsEmpty()) row->SetID(id);
    sLONG column = 0;
    // Fills a covered place with an empty cell, so that the n-th cell of a row is always in the
    // n-th column. It does not move `column`; the callers do, also when the limit is reached and
    // no cell is added. Empty cells are not measured and ask for no width.
    auto pad = [&]() {
      if (padding >= kHTMLMaxPaddingCells) return;
      ++padding;
      auto empty = VRefPtr<VDocTableCell>::Adopt(new VDocTableCell());
      empty->AddChild(VRefPtr<VDocParagraph>::Adopt(new VDocParagraph()).Get());
      placed.push_back({empty.Get(), column});
      row->AddChild(empty.Get());
    };
    for (const HTMLNode* cellElement : rows[r]->Children()) {
      if (!cellElement->IsElement("td") && !cellElement->IsElement("th")) continue;
      // After a first row with A over two rows and B, the second row's only cell C finds column 0
      // taken. An empty cell goes there and C lands in column 1, under B.
      while (isOccupied(r, column) && column < kHTMLMaxTableColumns) {
        pad();
        ++column;
      }
      if (column >= kHTMLMaxTableColumns) break;
      sLONG colspan = std::max<sLONG>(1, ReadSpan(Attribute(*cellElement, "colspan"), kHTMLMaxColSpan));
      // At column 998 a colspan of 5 is cut to 2, the columns that are left.
      colspan = std::min(colspan, kHTMLMaxTableColumns - column);
      sLONG rowspan = ReadSpan(Attribute(*cellElement, "rowspan"), kHTMLMaxRowSpan);
      if (rowspan == 0) rowspan = static_cast<sLONG>(rows.size() - r);  // to the end of the table
      // Cutting the span to the remaining rows also keeps `mark` inside `occupied`.
      rowspan = std::min<sLONG>(std::max<sLONG>(rowspan, 1), static_cast<sLONG>(rows.size() - r));

      Computed cellComputed = computed;
      // A cell starts at its own edge. Indents and list state of the surroundings would otherwise
      // move its content in, for instance when the table stands in a list. This comes before
      // Cascade, so that the cell's own style can still set them.
      cellComputed.indentLeft = cellComputed.indentRight = cellComputed.insetTWIPS = 0;
      cellComputed.listLevel = 0;
      cellComputed.listType = kListStyleNone;
      ElementStyle cellStyle = Cascade(*cellElement, cellComputed);
      auto cell = VRefPtr<VDocTableCell>::Adopt(new VDocTableCell());
      if (VString id = TakeID(*cellElement); !id.IsEmpty()) cell->SetID(id);
      // The width is held back here, because each cell gets the width of its column in the end.
      for (const auto& [id, value] : cellStyle.box)
        if (id != kDOC_PROP_WIDTH) cell->SetProperty(id, value);
      if (const std::string_view* valign = Attribute(*cellElement, "valign"))
        if (auto align = PropertyFromCSS(kDOC_PROP_VERTICAL_ALIGN, FromUTF8(*valign)))
          cell->SetProperty(kDOC_PROP_VERTICAL_ALIGN, *align);
      sRectDimensionCSS cellPaddings = sRectDimensionCSS::All(VDimensionCSS(cellPadding));
      // The table's cellpadding holds for all four sides, and a side set by the cell's own style
      // replaces it.
      for (eCSSSide side : {kCSSSideLeft, kCSSSideTop, kCSSSideRight, kCSSSideBottom})
        if (cellStyle.padding[side]) cellPaddings[side] = VDimensionCSS(*cellStyle.padding[side]);
      cell->SetPadding(cellPaddings);
      // The number in the border attribute only decides whether there are lines; their width is
      // the same for 1 and 10. A cell whose style sets a border style keeps that.
      if (border > 0 && !cellStyle.box.count(kDOC_PROP_BORDER_STYLE)) {
        cell->SetBorderStyle(sRectCSS::All(kBorderStyleSolid));
        cell->SetBorderWidth(sRectDimensionCSS::All(VDimensionCSS(kCellPaddingTWIPS)));
      }
      // A width on a cell across several columns does not say how to divide it, so it is not taken
      // as declared for any of them.
      if (colspan == 1) {
        std::optional<sLONG> width = ReadPixelsOrPercent(Attribute(*cellElement, "width"), fOptions.dpi, tableWidth);
        if (!width && cellStyle.box.count(kDOC_PROP_WIDTH))
          width = cellStyle.box[kDOC_PROP_WIDTH].GetDimension().GetNumberTWIPS();
        if (width) {
          if (columnWidths.size() <= static_cast<size_t>(column)) columnWidths.resize(static_cast<size_t>(column) + 1);
          // When cells of one column declare different widths, the greatest holds.
          columnWidths[static_cast<size_t>(column)] =
              std::max(columnWidths[static_cast<size_t>(column)].value_or(0), *width);
        }
      }
      cellComputed.widthTWIPS = std::max<sLONG>(kTWIPSPerPoint, tableWidth / std::max<sLONG>(1, columns + colspan));
      Flow cellFlow;
      cellFlow.container = cell.Get();
      ContentWidths contentWidths;
      // This pointer is what turns measuring on for the content walked below, and it refers to a
      // local variable, so the flow must be finished before this round of the loop ends.
      cellFlow.widths = &contentWidths;
      Walk(*cellElement, cellComputed, cellFlow);
      EndFlow(cellFlow);
      // The last line is still open after the content, and has to be closed before the widths are
      // stored for SizeColumns.
      contentWidths.EndLine();
      measured.push_back({column, colspan, contentWidths});
      if (cell->GetChildCount() == 0) cell->AddChild(VRefPtr<VDocParagraph>::Adopt(new VDocParagraph()).Get());
      placed.push_back({cell.Get(), column});
      row->AddChild(cell.Get());
      for (sLONG k = 0; k < rowspan; ++k)
        for (sLONG c = 0; c < colspan; ++c) mark(r + static_cast<size_t>(k), column + c);
      ++column;
      // The other columns of a colspan get empty cells too, so a cell across three columns is
      // followed by two empty ones.
      for (sLONG c = 1; c < colspan; ++c, ++column) pad();
    }
    // A rowspan from above can also cover places behind the row's last cell.
    while (isOccupied(r, column) && column < kHTMLMaxTableColumns) {
      pad();
      ++column;
    }
    // Each placed cell has a column below this count, which is what lets its width be looked up by
    // column after sizing.
    columns = std::max(columns, column);
    table->AddChild(row.Get());
  }
  // Every cell gets an absolute width: its column's declared one, or what its content asks for.
  columnWidths.resize(static_cast<size_t>(columns));
  const TableColumns sized = SizeColumns(columnWidths, measured, tableWidth, declaredWidth.has_value());
  for (const PlacedCell& cell : placed)
    cell.cell->SetWidth(VDimensionCSS(sized.widths[static_cast<size_t>(cell.column)]));
  if (flow.widths) {
    // A table inside a cell asks for what its columns ask for together.
    flow.widths->least = std::max(flow.widths->least, ICSSUtil::TWIPSToPoint(sized.least));
    flow.widths->line += ICSSUtil::TWIPSToPoint(sized.greatest);
    // A table stands on a line by itself, so what follows it in the enclosing cell is measured
    // from a new line.
    flow.widths->EndLine();
  }
  for (const auto& [id, value] : style.box)
    if (id != kDOC_PROP_WIDTH) table->SetProperty(id, value);
  if (const std::string_view* align = Attribute(element, "align"))
    if (auto value = PropertyFromCSS(kDOC_PROP_TEXT_ALIGN, FromUTF8(*align))) table->SetAlign(value->GetSLONG());
  // The margins between the table and what precedes it are merged, not added: 200 waiting and 240
  // below the last block give 240. The first child of a container gets none, so this has to be
  // read before the table is added.
  sLONG top = flow.container->GetChildCount() > 0 ? std::max(flow.pendingTop, flow.lastBottom) : 0;
  if (top > 0) table->SetMargin({VDimensionCSS(0), VDimensionCSS(top), VDimensionCSS(0), VDimensionCSS(0)});
  // Both margins are used up by the table, and without this the next block would apply them a
  // second time.
  flow.pendingTop = flow.lastBottom = 0;
  flow.lastParagraph = nullptr;
  flow.container->AddChild(table.Get());
}

}  // namespace nubo::html::foreign
