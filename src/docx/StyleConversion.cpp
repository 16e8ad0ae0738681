// Turns the properties of a node, or of a paragraph class style, into the style the export
// writes for it: only what differs from the base is kept, some properties move to the
// element's direct formatting, list levels get their numbering, and padding and borders are
// folded into margins and border spacing, as Word draws them.
#include <algorithm>

#include "docx/StyleKinds.h"
#include "docx/WriteDocx.h"

namespace nubo {

using namespace docx;

namespace {

constexpr sLONG kMaxBorderSpacingTWIPS = 620;
constexpr sLONG kMaxBorderWidthTWIPS = 240;
constexpr sLONG kMinBorderWidthTWIPS = 5;
// A list marker lies this far before the text: our layout puts it there.
constexpr sLONG kListMarkerGapTWIPS = 80;
constexpr sLONG kDefaultListFontPoints = 12;
// A bordered list leaves room for its marker inside the border: a marker's width per point of
// the font (wider for the syllabaries and ideographs).
constexpr sLONG kMarkerTWIPSPerPoint = 20;
constexpr sLONG kWideMarkerTWIPSPerPoint = 30;
// The border drawn for a padded box with a background: Word shades only inside borders.
constexpr sLONG kBackgroundBorderTWIPS = 5;
constexpr sLONG kPointTWIPS = 20;

constexpr eCSSSide kSides[] = {kCSSSideLeft, kCSSSideTop, kCSSSideRight, kCSSSideBottom};

sLONG TWIPS(const VDimensionCSS& length) { return length.GetNumberTWIPS(); }

bool IsWideMarkerList(sLONG type) {
  return type == kListStyleHiragana || type == kListStyleKatakana || type == kListStyleCJKIdeographic;
}

sLONG ListTextIndent(sLONG type, bool bordered, sLONG fontPoints) {
  if (!bordered) return -kListMarkerGapTWIPS;
  const sLONG perPoint = IsWideMarkerList(type) ? kWideMarkerTWIPSPerPoint : kMarkerTWIPSPerPoint;
  return -(fontPoints * perPoint) - kListMarkerGapTWIPS;
}

sLONG ParagraphFontPoints(const VDocNode& node) {
  const auto* paragraph = dynamic_cast<const VDocParagraph*>(&node);
  const VTreeTextStyle* styles = paragraph ? paragraph->GetStyles() : nullptr;
  if (!styles || styles->GetData()->GetFontSize() <= 0) return kDefaultListFontPoints;
  return static_cast<sLONG>(styles->GetData()->GetFontSize());
}

bool SetsAnyOf(const VDocNode& node, std::initializer_list<eDocProperty> ids, const VDocNode* base) {
  for (eDocProperty id : ids)
    if (DiffersFromBase(node, id, base)) return true;
  return false;
}

bool OverridesAnyOf(const VDocNode* node, std::initializer_list<eDocProperty> ids) {
  if (!node) return false;
  for (eDocProperty id : ids)
    if (node->IsOverriden(id)) return true;
  return false;
}

void CopyMissing(VDocNode& target, const VDocNode& source, std::initializer_list<eDocProperty> ids) {
  for (eDocProperty id : ids)
    if (!target.IsOverriden(id)) target.SetProperty(id, source.GetPropertyValue(id));
}

// Completes the groups of properties Word reads together, so that a style that sets one of
// them does not take the others from its own base.
void CompleteGroups(VDocNode& target, const VDocNode& source) {
  if (!target.HasProps()) return;
  if (OverridesAnyOf(&target, {kDOC_PROP_LINE_HEIGHT, kDOC_PROP_MARGIN}))
    CopyMissing(target, source, {kDOC_PROP_LINE_HEIGHT, kDOC_PROP_MARGIN});
  if (OverridesAnyOf(&target, {kDOC_PROP_TEXT_INDENT, kDOC_PROP_MARGIN, kDOC_PROP_DIRECTION}))
    CopyMissing(target, source, {kDOC_PROP_TEXT_INDENT, kDOC_PROP_MARGIN, kDOC_PROP_DIRECTION});
  if (OverridesAnyOf(&target,
                     {kDOC_PROP_TEXT_DECORATION, kDOC_PROP_TEXT_UNDERLINE_STYLE, kDOC_PROP_TEXT_UNDERLINE_COLOR}))
    CopyMissing(target, source,
                {kDOC_PROP_TEXT_DECORATION, kDOC_PROP_TEXT_UNDERLINE_STYLE, kDOC_PROP_TEXT_UNDERLINE_COLOR});
  if (OverridesAnyOf(&target, {kDOC_PROP_TEXT_DECORATION, kDOC_PROP_TEXT_LINETHROUGH_STYLE}))
    CopyMissing(target, source, {kDOC_PROP_TEXT_DECORATION, kDOC_PROP_TEXT_LINETHROUGH_STYLE});
  if (OverridesAnyOf(&target, {kDOC_PROP_DIRECTION, kDOC_PROP_TEXT_ALIGN}))
    CopyMissing(target, source, {kDOC_PROP_DIRECTION, kDOC_PROP_TEXT_ALIGN});
}

// The border of a cell in the collapsed model: on each side the wider of its own, its
// neighbour's facing side and, at the table's edge, the table's.
struct CollapsedSide {
  sLONG style = kBorderStyleNone;
  sLONG width = 0;  // twips; 0 when the side shows nothing
  sLONG color = 0;
};

CollapsedSide SideOf(const VDocNode& node, eCSSSide side) {
  const sRectCSS styles = node.GetBorderStyle();
  const sRectDimensionCSS widths = node.GetBorderWidth();
  const sRectCSS colors = node.GetBorderColor();
  if (!IsVisibleBorder(styles[side], widths[side])) return {};
  return {styles[side], TWIPS(widths[side]), colors[side]};
}

const CollapsedSide& Wider(const CollapsedSide& a, const CollapsedSide& b) { return b.width > a.width ? b : a; }

void ComputeCollapsedBorders(const VDocNode& cell, VDocNode& out) {
  const VDocNode* row = cell.GetParent();
  const VDocNode* table = row ? row->GetParent() : nullptr;
  const sLONG c = cell.GetChildIndex();
  const sLONG r = row ? row->GetChildIndex() : 0;
  auto cellAt = [&](sLONG rowIndex, sLONG cellIndex) -> const VDocNode* {
    if (!table || rowIndex < 0 || rowIndex >= table->GetChildCount()) return nullptr;
    const VDocNode* otherRow = table->GetChild(rowIndex);
    if (cellIndex < 0 || cellIndex >= otherRow->GetChildCount()) return nullptr;
    return otherRow->GetChild(cellIndex);
  };
  struct Facing {
    eCSSSide side, opposite;
    const VDocNode* other;
    bool outer;
  };
  const bool lastCell = row && c + 1 == row->GetChildCount();
  const bool lastRow = table && r + 1 == table->GetChildCount();
  const Facing facings[] = {{kCSSSideLeft, kCSSSideRight, cellAt(r, c - 1), c == 0},
                            {kCSSSideTop, kCSSSideBottom, cellAt(r - 1, c), r == 0},
                            {kCSSSideRight, kCSSSideLeft, cellAt(r, c + 1), lastCell},
                            {kCSSSideBottom, kCSSSideTop, cellAt(r + 1, c), lastRow}};
  sRectCSS styles = sRectCSS::All(kBorderStyleNone), colors = sRectCSS::All(0);
  sRectDimensionCSS widths = sRectDimensionCSS::All(VDimensionCSS(0));
  for (const Facing& facing : facings) {
    CollapsedSide side = SideOf(cell, facing.side);
    if (facing.other) side = Wider(side, SideOf(*facing.other, facing.opposite));
    if (facing.outer && table) side = Wider(side, SideOf(*table, facing.side));
    styles[facing.side] = side.style;
    widths[facing.side] = VDimensionCSS(side.width);
    colors[facing.side] = side.color;
  }
  out.SetBorderStyle(styles);
  out.SetBorderWidth(widths);
  out.SetBorderColor(colors);
}

// One less in each colour channel (a 0 becomes 1), alpha kept: a neighbour's identical border
// would make Word draw the two paragraphs as one box.
sLONG NudgedColor(sLONG color) {
  constexpr uLONG kOpaqueWhite = 0xFFFFFFFFu;
  constexpr uLONG kChannelShifts[] = {16, 8, 0};  // red, green, blue
  constexpr uLONG kChannelMask = 0xFF;
  uLONG value = color == 0 ? kOpaqueWhite : static_cast<uLONG>(color);
  uLONG result = value & (kOpaqueAlpha << kAlphaShift);
  for (uLONG shift : kChannelShifts) {
    uLONG channel = (value >> shift) & kChannelMask;
    channel = channel == 0 ? 1 : channel - 1;
    result |= channel << shift;
  }
  return static_cast<sLONG>(result);
}

// Folds padding and borders: what Word cannot draw inside a paragraph's box moves into its
// margins and its border spacing.
struct BorderFolding {
  sRectCSS styles, colors;
  sRectDimensionCSS widths, padding, margins;
  bool shown = false;
  bool grew = false;
};

BorderFolding FoldBorders(const VDocNode& node, const sRectDimensionCSS& margins, bool equalizePadding) {
  BorderFolding fold;
  fold.styles = node.GetBorderStyle();
  fold.colors = node.GetBorderColor();
  fold.widths = node.GetBorderWidth();
  fold.padding = node.GetPadding();
  fold.margins = margins;
  stWriteDocx::ClampBorderSpacing(fold.padding);
  stWriteDocx::ClampBorderWidths(fold.widths);
  const sRectDimensionCSS ownPadding = node.GetPadding();
  const uLONG background = node.GetBackgroundColor();
  const bool paddingOverridden = node.IsOverriden(kDOC_PROP_PADDING);
  auto paddingSet = [&](eCSSSide side) { return paddingOverridden && TWIPS(fold.padding[side]) >= 1; };
  auto equalize = [&] {
    if (!equalizePadding) return;
    const VDimensionCSS smaller =
        TWIPS(fold.padding.left) <= TWIPS(fold.padding.right) ? fold.padding.left : fold.padding.right;
    fold.padding.left = fold.padding.right = smaller;
  };
  auto grow = [&](eCSSSide side, sLONG by) {
    fold.margins[side] = VDimensionCSS(TWIPS(fold.margins[side]) + by);
    fold.grew = true;
  };
  auto backgroundBorder = [&](eCSSSide side) {
    fold.styles[side] = kBorderStyleSolid;
    fold.colors[side] = static_cast<sLONG>(background);
    fold.widths[side] = VDimensionCSS(kBackgroundBorderTWIPS);
    fold.shown = true;
  };
  for (eCSSSide side : {kCSSSideLeft, kCSSSideRight}) {
    if (IsVisibleBorder(fold.styles[side], fold.widths[side])) {
      fold.shown = true;
      if (background) equalize();
      grow(side, TWIPS(fold.padding[side]) + TWIPS(fold.widths[side]));
    } else if (paddingSet(side)) {
      if (!background) {
        grow(side, TWIPS(ownPadding[side]));
      } else {
        backgroundBorder(side);
        equalize();
        grow(side, TWIPS(fold.padding[side]));
      }
    }
  }
  for (eCSSSide side : {kCSSSideTop, kCSSSideBottom}) {
    if (IsVisibleBorder(fold.styles[side], fold.widths[side])) {
      fold.shown = true;
    } else if (paddingSet(side)) {
      if (!background) {
        grow(side, TWIPS(ownPadding[side]));
      } else {
        // The border of the background's colour and its spacing make the padding together:
        // the spacing is in whole points, the border takes the rest.
        backgroundBorder(side);
        const sLONG padding = TWIPS(fold.padding[side]);
        const sLONG spacing = std::max<sLONG>(0, (padding - kBackgroundBorderTWIPS) / kPointTWIPS * kPointTWIPS);
        fold.padding[side] = VDimensionCSS(spacing);
        fold.widths[side] = VDimensionCSS(std::max(kBackgroundBorderTWIPS, padding - spacing));
      }
    }
  }
  return fold;
}

void ApplyFoldedBorders(VDocNode& style, const BorderFolding& fold) {
  style.SetBorderStyle(fold.styles);
  style.SetBorderWidth(fold.widths);
  style.SetBorderColor(fold.colors);
  style.SetPadding(fold.padding);
}

}  // namespace

void stWriteDocx::ClampBorderSpacing(sRectDimensionCSS& ioSpacing) {
  for (eCSSSide side : kSides)
    if (TWIPS(ioSpacing[side]) > kMaxBorderSpacingTWIPS) ioSpacing[side] = VDimensionCSS(kMaxBorderSpacingTWIPS);
}

void stWriteDocx::ClampBorderWidths(sRectDimensionCSS& ioWidths) {
  for (eCSSSide side : kSides) {
    const sLONG width = TWIPS(ioWidths[side]);
    if (width > kMaxBorderWidthTWIPS)
      ioWidths[side] = VDimensionCSS(kMaxBorderWidthTWIPS);
    else if (width > 0 && width < kMinBorderWidthTWIPS)
      ioWidths[side] = VDimensionCSS(kMinBorderWidthTWIPS);
  }
}

VRefPtr<VDocClassStyle> stWriteDocx::CreateNodeClassStyle(VDocNode& node, VDocClassStyle* base,
                                                          VRefPtr<VDocClassStyle>* directFormatting, sLONG* numberingID,
                                                          bool* listSwitchedOff, eDocNodeType classStyleKind,
                                                          bool explicitBasedOn) {
  const bool isClassStyle = node.GetType() == kDOC_NODE_TYPE_CLASS_STYLE;
  const eDocNodeType kind = isClassStyle ? classStyleKind : node.GetType();
  auto style = MakeRef<VDocClassStyle>(kind);
  auto direct = [&]() -> VDocClassStyle& {
    if (!*directFormatting) *directFormatting = MakeRef<VDocClassStyle>(kind);
    return **directFormatting;
  };

  // Table cells: their collapsed borders and padding, nothing else.
  if (kind == kKindCell && !numberingID) {
    if (!isClassStyle) {
      ComputeCollapsedBorders(node, *style);
      sRectDimensionCSS widths = style->GetBorderWidth();
      ClampBorderWidths(widths);
      style->SetBorderWidth(widths);
      sRectDimensionCSS padding = node.GetPadding();
      const sRectCSS styles = style->GetBorderStyle();
      for (eCSSSide side : {kCSSSideLeft, kCSSSideRight})
        if (styles[side] >= kBorderStyleDotted)
          padding[side] = VDimensionCSS(TWIPS(padding[side]) + TWIPS(widths[side]) / 2);
      style->SetPadding(padding);
    } else {
      style->SetBorderStyle(node.GetBorderStyle());
      style->SetBorderWidth(node.GetBorderWidth());
      style->SetBorderColor(node.GetBorderColor());
      style->SetPadding(node.GetPadding());
    }
    return style;
  }

  bool indentSettled = false, marginsSettled = false;
  // The class style's borders and padding stay the paragraph's when it sets none of its own.
  bool ownBorders = false, foldBaseBorders = false;
  if (numberingID) {
    // 1. The class of the paragraph that follows.
    if (node.IsOverriden(kDOC_PROP_NEW_PARA_CLASS) && !node.GetNewParaClass().IsEmpty())
      style->SetNewParaClass(node.GetNewParaClass());
    // 2. Lists.
    const sLONG type = node.GetListStyleType();
    if (type != kListStyleNone) {
      *numberingID = RegisterListLevel(node, false);
      style->SetListStyleType(kListStyleDisc);
      style->SetTextIndent(VDimensionCSS(ListTextIndent(type, HasVisibleBorder(node), ParagraphFontPoints(node))));
      indentSettled = true;
    } else if (base && base->GetListStyleType() != kListStyleNone) {
      style->SetListStyleType(kListStyleNone);
      style->SetTextIndent(node.GetTextIndent());
      if (listSwitchedOff) *listSwitchedOff = true;
      indentSettled = true;
    }
    // 3. Tabs go with the paragraph itself.
    if (directFormatting &&
        SetsAnyOf(node, {kDOC_PROP_TAB_STOP_OFFSETS, kDOC_PROP_TAB_STOP_TYPES, kDOC_PROP_TAB_STOP_LEADINGS}, nullptr)) {
      VDocClassStyle& tabs = direct();
      for (eDocProperty id : kTabPropertyIDs) tabs.SetProperty(id, node.GetPropertyValue(id));
      tabs.SetDirection(node.GetDirection());
      tabs.SetPadding(node.GetPadding());
    }
    // 4. Vertical margins: the first block of a container has no top margin, and the space
    // of the neighbours is carried over as our layout adds it.
    const sRectDimensionCSS own = node.GetMargin();
    sRectDimensionCSS margins = own;
    sLONG previousBottom = 0;
    const VDocNode* previous = node.GetPrevSibling();
    if (node.GetChildIndex() == 0 && TWIPS(own.top) >= 1) {
      margins.top = VDimensionCSS(0);
      marginsSettled = true;
    } else if (!fAfterSectionBreak && previous && TWIPS(previous->GetMargin().bottom) >= 1) {
      previousBottom = TWIPS(previous->GetMargin().bottom);
      margins.top = VDimensionCSS(TWIPS(own.top) + previousBottom);
      marginsSettled = true;
    }
    const VDocNode* next = node.GetNextSibling();
    if (!node.GetPageBreakAfter() && !node.GetColumnBreakAfter() && !node.GetSectionBreakAfter() && next &&
        next->GetType() == kDOC_NODE_TYPE_TABLE && TWIPS(next->GetMargin().top) >= 1) {
      margins.bottom = VDimensionCSS(TWIPS(margins.bottom) + TWIPS(next->GetMargin().top));
      marginsSettled = true;
    }
    if (marginsSettled) style->SetMargin(margins);
    // 5. Borders and padding.
    const bool baseHasBorders =
        OverridesAnyOf(base, {kDOC_PROP_BORDER_STYLE, kDOC_PROP_BORDER_WIDTH, kDOC_PROP_PADDING});
    auto resetFromBase = [&] {
      style->SetProperty(kDOC_PROP_BORDER_STYLE, GetDefaultPropValue(kDOC_PROP_BORDER_STYLE));
      if (!marginsSettled) {
        style->SetMargin(own);
        marginsSettled = true;
      }
    };
    ownBorders = SetsAnyOf(node, {kDOC_PROP_BORDER_STYLE, kDOC_PROP_BORDER_WIDTH, kDOC_PROP_PADDING}, nullptr);
    foldBaseBorders = !ownBorders && baseHasBorders;
    if (ownBorders) {
      BorderFolding fold = FoldBorders(node, marginsSettled ? style->GetMargin() : own, true);
      if (fold.grew) {
        style->SetMargin(fold.margins);
        marginsSettled = true;
      }
      if (fold.shown) {
        if ((previousBottom >= 1 || TWIPS(fold.margins.top) >= 1) && node.GetChildIndex() % 2 == 1)
          fold.colors.top = NudgedColor(fold.colors.top);
        ApplyFoldedBorders(*style, fold);
      } else if (baseHasBorders) {
        resetFromBase();
      }
    }
  }

  // C. The node's own properties over its base. A paragraph's character properties are what
  // its text takes where its runs set nothing: they go into its style's run properties.
  std::vector<std::pair<eDocProperty, eDocProperty>> ranges;
  if (kind == kKindRun) ranges.emplace_back(kFirstCharacterProperty, kLastCharacterProperty);
  if (kind == kKindParagraph) {
    ranges.emplace_back(kFirstParagraphProperty, kLastParagraphProperty);
    ranges.emplace_back(kFirstCharacterProperty, kLastCharacterProperty);
  }
  for (const auto& [first, last] : ranges)
    for (sLONG n = first; n <= last; ++n) {
      const auto id = static_cast<eDocProperty>(n);
      if (!FindDocPropertyInfo(id) || Contains(kUnexportedCharPropertyIDs, id) || Contains(kListPropertyIDs, id) ||
          Contains(kTabPropertyIDs, id) || Contains(kBorderPropertyIDs, id))
        continue;
      if ((id == kDOC_PROP_TEXT_INDENT && indentSettled) || (id == kDOC_PROP_MARGIN && marginsSettled)) continue;
      if (!DiffersFromBase(node, id, base)) continue;
      if (directFormatting && kind == kKindRun && (id == kDOC_PROP_FONT_WEIGHT || id == kDOC_PROP_FONT_STYLE)) {
        // Bold and italic toggle along the styles: a run style's "off" leaves a bold heading
        // bold. A run that turns off what its paragraph's style turns on says so directly.
        const bool on = id == kDOC_PROP_FONT_WEIGHT ? node.GetFontWeight() >= kFontWeightBold
                                                    : node.GetFontStyle() != kFontStyleNormal;
        const bool baseOn = base && (id == kDOC_PROP_FONT_WEIGHT ? base->GetFontWeight() >= kFontWeightBold
                                                                 : base->GetFontStyle() != kFontStyleNormal);
        (baseOn && !on ? direct() : *style).SetProperty(id, node.GetProperty(id));
        continue;
      }
      if (!directFormatting || kind != kKindRun || !Contains(kRunStylePropertyIDs, id)) {
        style->SetProperty(id, node.GetProperty(id));
        continue;
      }
      if (id == kDOC_PROP_FONT_FULL_NAME) {
        const VString baseFont =
            base ? base->GetFontFullName() : GetDefaultPropValue(kDOC_PROP_FONT_FULL_NAME).GetString();
        const VString font = node.GetFontFullName();
        if (font == baseFont) continue;
        const ResolvedFont ownFont = ResolveFontName(font);
        const ResolvedFont& baseResolved = ResolveFontName(baseFont);
        if (ownFont.family != baseResolved.family) style->SetFontFullName(font);
        if (explicitBasedOn || ownFont.face != baseResolved.face) direct().SetFontFullName(font);
      } else if (id == kDOC_PROP_TEXT_DECORATION || id == kDOC_PROP_TEXT_LINETHROUGH_STYLE) {
        const sLONG decoration = base ? base->GetTextDecoration() : 0;
        const sLONG lineThrough = base ? base->GetTextLineThroughStyle() : 0;
        const bool toDirect = explicitBasedOn ||
                              ((node.GetTextDecoration() ^ decoration) & kTextDecorationLineThrough) != 0 ||
                              node.GetTextLineThroughStyle() != lineThrough;
        (toDirect ? direct() : *style).SetProperty(id, node.GetProperty(id));
      } else {
        direct().SetProperty(id, node.GetProperty(id));
      }
    }

  // D. Groups of properties Word reads together.
  if (base) {
    CompleteGroups(*style, *base);
    if (directFormatting && *directFormatting) CompleteGroups(**directFormatting, node);
  }
  // The class style's borders and padding are folded into its margins: margins of the
  // paragraph's own (settled, copied as they stand or completed from the class) fold them the
  // same way, or the text and its box would leave the class's indents.
  if (foldBaseBorders && style->IsOverriden(kDOC_PROP_MARGIN)) {
    const BorderFolding fold = FoldBorders(*base, style->GetMargin(), false);
    sRectDimensionCSS margins = style->GetMargin();
    margins.left = fold.margins.left;
    margins.right = fold.margins.right;
    style->SetMargin(margins);
  }

  return style;
}

VRefPtr<VDocClassStyle> stWriteDocx::CreateAdaptedClassStyle(VDocClassStyle& classStyle, eDocNodeType kind) {
  if (kind != kKindParagraph) return nullptr;
  VRefPtr<VDocClassStyle> adapted;
  auto result = [&]() -> VDocClassStyle& {
    if (!adapted) adapted = classStyle.CloneStyle();
    return *adapted;
  };
  const sLONG type = classStyle.GetListStyleType();
  if (type != kListStyleNone) {
    const sLONG id = RegisterListLevel(classStyle, true);
    VDocClassStyle& style = result();
    style.SetListStyleType(kListStyleDisc);
    const sLONG points = static_cast<sLONG>(classStyle.GetFontSize().GetNumber(kCSSUnitPoint));
    style.SetTextIndent(VDimensionCSS(ListTextIndent(type, HasVisibleBorder(classStyle), points)));
    style.SetProperty(kDOC_PROP_NUMBERING_ID, id);
  }
  if (SetsAnyOf(classStyle, {kDOC_PROP_BORDER_STYLE, kDOC_PROP_BORDER_WIDTH, kDOC_PROP_PADDING}, nullptr)) {
    const BorderFolding fold = FoldBorders(classStyle, classStyle.GetMargin(), false);
    if (fold.grew) result().SetMargin(fold.margins);
    if (fold.shown) ApplyFoldedBorders(result(), fold);
  }
  return adapted;
}

}  // namespace nubo
