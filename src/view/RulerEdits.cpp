// Ruler edits: what a finished ruler drag, a click on the ruler or the tab-stop menu changes,
// written as class styles of the document, of a page section, header or footer, or of each
// selected paragraph, as one undo step.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/gui/VEvent.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

constexpr sLONG kDirectionRightToLeft = 1;
// Two tab stops closer than this are one.
constexpr sLONG kTabSpacingTWIPS = 20;

// The paragraph that holds a position of a text space (the document, a header ...).
VDocNode* ParagraphAt(VDocNode* root, sLONG position) {
  // Walks down from the root, turning the position into an offset within each node on the way: for
  // position 120 and a table that starts at 100, the table is asked for its child at 20. The
  // result is null when no child holds the position or the root is null.
  VDocNode* node = root;
  while (node && node->GetType() != kDOC_NODE_TYPE_PARAGRAPH) {
    const sLONG child = node->FindChildAt(position - node->GetTextStart());
    if (child < 0) return nullptr;
    node = node->GetChild(child);
  }
  return node;
}

// The nearest table around a node, and the column of the cell that holds it there.
struct TablePlace {
  // The default values stand for a paragraph outside any table, so two such paragraphs compare as
  // equal.
  const VDocNode* table = nullptr;
  sLONG column = -1;
  // Rows are not compared: cells of one table in the same column count as the same place,
  // whichever rows they are in.
  bool operator==(const TablePlace&) const = default;
};

TablePlace PlaceInTable(const VDocNode& node) {
  TablePlace place;
  // The walk goes upwards and stops at the first cell, so in nested tables the innermost one
  // counts.
  for (const VDocNode* cell = &node; cell; cell = cell->GetParent()) {
    if (cell->GetType() != kDOC_NODE_TYPE_TABLECELL) continue;
    place.column = cell->GetChildIndex();
    const VDocNode* row = cell->GetParent();
    place.table = row ? row->GetParent() : nullptr;
    break;
  }
  return place;
}

bool IsRightToLeft(const VDocNode& paragraph) { return paragraph.GetDirection() == kDirectionRightToLeft; }

// A length of `twips` in the unit `like` has, else in `unit`.
VDimensionCSS LengthLike(sLONG twips, const VDimensionCSS& like, eCSSUnit unit) {
  VDimensionCSS length(twips);
  // A percentage cannot be kept, since a length in twips says nothing of what it would be a share
  // of. For a former value of 10% the result is therefore in `unit`, while one in centimetres
  // stays in centimetres.
  const eCSSUnit target = !like.IsEmpty() && !like.IsPercent() ? like.GetUnit() : unit;
  if (target != kCSSUnitPoint) length.SetUnit(target);
  return length;
}

// The tab stops of a style as values, the default one last.
std::vector<VTeskView::sRulerTab> ReadTabs(const VDocNode& style) {
  const std::vector<VDimensionCSS> offsets = style.GetTabStopOffsets();
  const std::vector<sLONG> types = style.GetTabStopTypes();
  const std::vector<sLONG> leadings = style.GetTabStopLeadings();
  std::vector<VTeskView::sRulerTab> tabs;
  // The offsets decide how many stops there are. Where the lists of types or leadings are shorter,
  // the remaining stops count as left-aligned with leading 0.
  for (size_t i = 0; i < offsets.size(); ++i)
    tabs.push_back({offsets[i], i < types.size() ? types[i] : kTabLeft, i < leadings.size() ? leadings[i] : 0});
  return tabs;
}

void WriteTabs(VDocNode& style, const std::vector<VTeskView::sRulerTab>& tabs) {
  // The three lists are matched by index when they are read, so they are always filled and written
  // together.
  std::vector<VDimensionCSS> offsets;
  std::vector<sLONG> types;
  std::vector<sLONG> leadings;
  for (const VTeskView::sRulerTab& tab : tabs) {
    offsets.push_back(tab.offset);
    types.push_back(tab.type);
    leadings.push_back(tab.leading);
  }
  style.SetTabStopOffsets(offsets);
  style.SetTabStopTypes(types);
  style.SetTabStopLeadings(leadings);
}

void RemoveTabs(VDocNode& style) {
  // Taking the three properties out of the style means that applying it leaves the paragraph's own
  // tab stops alone.
  style.RemovePropA(kDOC_PROP_TAB_STOP_OFFSETS);
  style.RemovePropA(kDOC_PROP_TAB_STOP_TYPES);
  style.RemovePropA(kDOC_PROP_TAB_STOP_LEADINGS);
}

sLONG Twips(GReal points) { return ICSSUtil::PointToTWIPS(points); }

}  // namespace

// ---- The edit of one style ----

bool VTeskView::ApplyTabEdit(VDocNode& style, const sRulerEdit& edit, bool rightToLeft) const {
  // Changes the stops held by `style` and returns true only if something was written. On false the
  // style is as it came, and SetRulerProps then drops the tab properties from it.
  std::vector<sRulerTab> tabs = ReadTabs(style);
  if (tabs.empty()) return false;
  // The default stop is set aside so that it is neither matched, measured for spacing nor sorted
  // in among the others; it goes back to the end before writing, where ReadTabs callers expect it.
  const sRulerTab defaultTab = tabs.back();
  tabs.pop_back();
  // The stop is found by its exact offset in twips, not by its place in the list, because each
  // selected paragraph can have a different set of stops. It stays -1 for a paragraph without such
  // a stop.
  sLONG index = -1;
  if (edit.fTabAction != kRulerTabAdd)
    for (size_t i = 0; i < tabs.size(); ++i)
      if (tabs[i].offset.GetNumberTWIPS() == edit.fTabOffset) index = static_cast<sLONG>(i);

  switch (edit.fTabAction) {
    case kRulerTabSetType:
    case kRulerTabSetLeading: {
      if (index < 0) return false;
      sLONG& value = edit.fTabAction == kRulerTabSetType ? tabs[static_cast<size_t>(index)].type
                                                         : tabs[static_cast<size_t>(index)].leading;
      const sLONG wanted = edit.fTabAction == kRulerTabSetType ? edit.fTabType : edit.fTabLeading;
      // Setting the value that the stop already has counts as no change, so no style is applied
      // for it.
      if (value == wanted) return false;
      value = wanted;
      break;
    }
    case kRulerTabRemove:
      if (index < 0) return false;
      tabs.erase(tabs.begin() + index);
      break;
    case kRulerTabMove:
    case kRulerTabAdd: {
      // A stop lies on the text's side of its edge, at least kTabSpacingTWIPS from the others.
      const GReal side = edit.fTabPosition - edit.fTabOrigin;
      // A position on the edge or outside it is refused. With the edge at 100 and the stop at 136
      // in left-to-right text, the side is 36 points, or 720 twips; in right-to-left text an edge
      // at 400 and a stop at 364 give -36 and the same 720.
      if (rightToLeft ? side >= 0 : side <= 0) return false;
      const sLONG offset = Twips(std::fabs(side));
      // A moved stop is compared with its own old offset as well, so a move of less than
      // kTabSpacingTWIPS changes nothing.
      for (size_t i = 0; i < tabs.size(); ++i)
        if (std::abs(tabs[i].offset.GetNumberTWIPS() - offset) < kTabSpacingTWIPS) return false;
      const VDimensionCSS length = LengthLike(offset, defaultTab.offset, GetUserUnit());
      // A paragraph that lacks the moved stop gets a new one at the target, with the type and
      // leading carried by the edit.
      if (edit.fTabAction == kRulerTabMove && index >= 0)
        tabs[static_cast<size_t>(index)].offset = length;
      else
        tabs.push_back({length, edit.fTabType, edit.fTabLeading});
      std::stable_sort(tabs.begin(), tabs.end(), [](const sRulerTab& a, const sRulerTab& b) {
        return a.offset.GetNumberTWIPS() < b.offset.GetNumberTWIPS();
      });
      break;
    }
    default:
      return false;
  }
  tabs.push_back(defaultTab);
  WriteTabs(style, tabs);
  return true;
}

// `style` must arrive with the present margins, and with the indent and tab stops if those are
// edited, because the deltas are added to what it holds. On return it keeps only the properties
// that changed, so callers test HasProps before applying it.
void VTeskView::SetRulerProps(VDocNode& style, sRulerEdit& edit, bool pageMargins, bool rightToLeft) {
  const sRectDimensionCSS old = pageMargins ? style.GetPageMargin() : style.GetMargin();
  sLONG left = old.left.GetNumberTWIPS();
  sLONG top = old.top.GetNumberTWIPS();
  sLONG right = old.right.GetNumberTWIPS();
  sLONG bottom = old.bottom.GetNumberTWIPS();
  // The values from before the deltas, kept to decide below whether the margin property is needed
  // at all.
  const sLONG was[4] = {left, top, right, bottom};
  // Each margin stops at 0, however far the marker was dragged outwards.
  left = std::max<sLONG>(0, left + edit.fStartDelta);
  top = std::max<sLONG>(0, top + edit.fTopDelta);
  right = std::max<sLONG>(0, right + edit.fEndDelta);
  bottom = std::max<sLONG>(0, bottom + edit.fBottomDelta);

  // The first line's place and the other lines' are one margin and one indent.
  if (edit.fFirstLineDelta == 0) {
    style.RemovePropA(kDOC_PROP_TEXT_INDENT);
  } else {
    // Bound by reference to the side where lines begin, so the new value also reaches the margins
    // written further down.
    sLONG& margin = rightToLeft ? right : left;
    const VDimensionCSS oldIndent = style.GetTextIndent();
    const sLONG indent = oldIndent.GetNumberTWIPS();
    // The margin is the nearer of the two line starts. With margin 400 and indent -200 the first
    // line is at 400 and the others at 600; a first-line delta of 300 puts the first line at 700,
    // so the margin becomes 600 and the indent 100.
    const sLONG others = margin + std::max<sLONG>(-indent, 0);
    const sLONG first = std::max<sLONG>(0, margin + std::max<sLONG>(indent, 0) + edit.fFirstLineDelta);
    margin = std::min(first, others);
    const sLONG newIndent = first - others;
    if (newIndent == indent)
      style.RemovePropA(kDOC_PROP_TEXT_INDENT);
    else
      style.SetTextIndent(LengthLike(newIndent, oldIndent, GetUserUnit()));
  }

  const eDocProperty marginProperty = pageMargins ? kDOC_PROP_PAGE_MARGIN : kDOC_PROP_MARGIN;
  if (left == was[0] && top == was[1] && right == was[2] && bottom == was[3]) {
    style.RemovePropA(marginProperty);
  } else {
    // The margin is one property with four sides, so a change of one side writes them all. Each
    // side keeps the unit it had where it can, and empty or percentage sides take the user unit.
    const eCSSUnit unit = GetUserUnit();
    const sRectDimensionCSS margins{LengthLike(left, old.left, unit), LengthLike(top, old.top, unit),
                                    LengthLike(right, old.right, unit), LengthLike(bottom, old.bottom, unit)};
    if (pageMargins)
      style.SetPageMargin(margins);
    else
      style.SetMargin(margins);
  }

  if (edit.fTabAction != kRulerTabNone && !ApplyTabEdit(style, edit, rightToLeft)) RemoveTabs(style);
}

eCSSUnit VTeskView::GetUserUnit() const {
  return static_cast<eCSSUnit>(GetDocTextLayout()->GetDocument()->GetUserUnit());
}

// ---- Targets ----

void VTeskView::ApplyRulerEdit(sLONG target, const VString& className, sRulerEdit& edit, const VRulerDrag* drag) {
  if (IsReadOnly()) return;
  BeginUndoGroup(false);
  switch (target) {
    case kRulerTargetDocument:
      ApplyRulerEditToDocument(edit);
      break;
    case kRulerTargetSection:
      ApplyRulerEditToSection(className, edit);
      break;
    case kRulerTargetParagraphs:
      ApplyRulerEditToParagraphs(edit, drag);
      break;
    default:
      break;
  }
  EndUndoGroup(false);
}

void VTeskView::ApplyRulerEditToDocument(sRulerEdit& edit) {
  VDocText* document = GetDocTextLayout()->GetDocument();
  auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DOCUMENT);
  // The style is filled with the document's present margins first; without them SetRulerProps
  // would count the deltas from an empty style.
  style->SetMargin(document->GetMargin());
  SetRulerProps(*style, edit, false, false);
  if (style->HasProps()) ApplyClassStyle(*style, false, false, 0, -1, kDOC_NODE_TYPE_DOCUMENT);
}

void VTeskView::ApplyRulerEditToSection(const VString& className, sRulerEdit& edit) {
  ePageSection kind = kPAGE_SECTION_ALL;
  // A class name that does not denote a page section ends the edit here. The call also fills in
  // `kind`, which the lookups of the area and the page margin need.
  if (!VDocNode::IsClassPageSection(className, &kind)) return;
  const sLONG section = VDocNode::GetPageSectionIndexFromClass(className);
  VDocTextLayout& layout = *GetDocTextLayout();
  auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DIV, className);
  style->SetClass(className);
  bool pageMargins = false;
  const bool header = VDocNode::IsClassPageHeader(className);
  if (header || VDocNode::IsClassPageFooter(className)) {
    // A header or footer that does not exist gets no edit.
    ePageSection found = kind;
    VRefPtr<VDocNode> area =
        header ? layout.RetainHeaderLayout(section, found) : layout.RetainFooterLayout(section, found);
    if (!area) return;
    // A header or footer is edited through the ordinary margin of its own area, while a section is
    // edited through the page margin. pageMargins tells SetRulerProps which of the two properties
    // to read and write.
    style->SetMargin(area->GetMargin());
  } else {
    style->SetPageMargin(
        layout.GetDocument()->GetPageSectionProperty(kDOC_PROP_PAGE_MARGIN, section, kind).GetRectDimension());
    pageMargins = true;
  }
  SetRulerProps(*style, edit, pageMargins, false);
  if (style->HasProps()) ApplyClassStyle(*style, false, false, 0, -1, kDOC_NODE_TYPE_DIV);
}

// Measures the paragraph at a position in the page where it shows. When the result is false, the
// output boxes have not been written and must not be used.
bool VTeskView::GetParagraphFrame(sLONG position, VRect& outMarginBox, VRect& outContent) {
  VDocTextLayout& layout = *GetDocTextLayout();
  EnsureLayout();
  const VDocNode* area = fFocusedDIVLayout.Get();
  // In a focused area the page is the one where that area is being edited, since a header or
  // footer may show on several; in the body it is the page of the caret at this position.
  const sLONG page = area ? layout.FindAreaOnPage(area, fFocusedPageIndex).page : layout.GetCaret(position).page;
  if (page < 0) return false;
  const VRulerGeometry geometry = layout.GetRulerGeometry(page, position, area);
  if (!geometry.hasParagraph) return false;
  outMarginBox = geometry.paragraph;
  outContent = geometry.content;
  return true;
}

// Works in two passes: the first measures each paragraph and collects a style with a position in
// it, the second applies them. Applying at once would change the layout, and perhaps the nodes,
// while later paragraphs are still being measured.
void VTeskView::ApplyRulerEditToParagraphs(sRulerEdit& edit, const VRulerDrag* drag) {
  VDocNode* root = GetEditedRoot();
  sLONG start = 0;
  sLONG end = 0;
  GetSelection(start, end);
  VDocNode* first = ParagraphAt(root, start);
  if (!first) return;
  // The first selected paragraph sets the terms: those with another direction, or in another table
  // or column, are passed over, because a marker on the ruler has no common meaning for them.
  const TablePlace place = PlaceInTable(*first);
  const bool rightToLeft = IsRightToLeft(*first);
  // With Shift held, every paragraph moves by the same delta. Without it, a drag brings the marker
  // of each paragraph to the point of the drop, so paragraphs with different margins end up
  // aligned.
  const bool shift = VEventMgr::IsShiftKeyDown();
  const sRulerEdit asGiven = edit;
  const sLONG length = GetTextLength();

  std::vector<std::pair<VRefPtr<VDocClassStyle>, sLONG>> styles;
  sLONG p = start;
  for (VDocNode* paragraph = first; paragraph;) {
    // The selection may begin inside the first paragraph, so the larger value keeps the
    // selection's own start there instead of going back to the paragraph's.
    p = std::max(p, paragraph->GetTextStart());
    if (IsRightToLeft(*paragraph) == rightToLeft && PlaceInTable(*paragraph) == place) {
      auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH);
      style->SetMargin(paragraph->GetMargin());
      style->SetTextIndent(paragraph->GetTextIndent());
      VRect box;
      VRect content;
      // Measuring is skipped for a margin edit with Shift, which needs no position on the page; a
      // tab edit measures in either case.
      const bool measured = (edit.fTabAction != kRulerTabNone || !shift) && GetParagraphFrame(p, box, content);
      if (measured) edit.fTabOrigin = rightToLeft ? content.GetRight() : content.GetLeft();
      // A stop placed on the page needs the paragraph's edge to count from.
      const bool placesStop = edit.fTabAction == kRulerTabAdd || edit.fTabAction == kRulerTabMove;
      if (placesStop && !measured) edit.fTabAction = kRulerTabNone;
      if (measured && !shift && drag) AlignDeltasToDrop(*paragraph, box, drag->point.GetX(), rightToLeft, edit);
      if (edit.fTabAction != kRulerTabNone) {
        // The stops are copied only for a tab edit; in a margin edit the style would otherwise
        // write them to the paragraph unchanged.
        style->SetTabStopOffsets(paragraph->GetTabStopOffsets());
        style->SetTabStopTypes(paragraph->GetTabStopTypes());
        style->SetTabStopLeadings(paragraph->GetTabStopLeadings());
      }
      SetRulerProps(*style, edit, false, rightToLeft);
      style->SetClass(VString());
      if (style->HasProps()) styles.emplace_back(style, p);
      // The tab origin, tab action and deltas were fitted to this one paragraph, so the next
      // starts again from the edit as it was given.
      edit = asGiven;
    }
    // The next paragraph, while the selection goes on into it.
    const sLONG next = paragraph->GetTextStart() + paragraph->GetTextLength();
    // A selection that ends just where a paragraph begins does not include it: with paragraphs at
    // 0 to 10 and 10 to 25, selecting 3 to 10 edits only the first. The test against p guarantees
    // that the walk moves forward.
    if (next <= p || next > end || (next == end && end < length) || next >= length) break;
    p = next;
    VDocNode* following = ParagraphAt(root, p);
    // The end mark of a row or table belongs to no paragraph of its own.
    while (following == paragraph && p + 1 < end) following = ParagraphAt(root, ++p);
    // Still in the same paragraph at the end of the selection, so there is nothing more to visit.
    // A null result passes this test and ends the loop through its condition.
    if (following == paragraph) break;
    paragraph = following;
  }
  // The collected positions still hold here, since margins, indents and tab stops do not alter the
  // text. An empty range is enough to name the paragraph around it.
  for (const auto& [style, position] : styles)
    ApplyClassStyle(*style, false, false, position, position, kDOC_NODE_TYPE_PARAGRAPH);
}

void VTeskView::AlignDeltasToDrop(const VDocNode& paragraph, const VRect& marginBox, GReal drop, bool rightToLeft,
                                  sRulerEdit& ioEdit) const {
  const sRectDimensionCSS margins = paragraph.GetMargin();
  // Percentages in the margins and the indent are resolved against the width of the margin box: a
  // margin of 10% in a box 400 wide is 40.
  const GReal reference = marginBox.GetWidth();
  const GReal left = marginBox.GetLeft() + LengthToPoints(margins.left, reference);
  const GReal right = marginBox.GetRight() - LengthToPoints(margins.right, reference);
  const GReal indent = LengthToPoints(paragraph.GetTextIndent(), reference);
  GReal firstX = 0;
  GReal othersX = 0;
  GReal firstLine = 0;
  GReal startDelta = 0;
  GReal endDelta = 0;
  // The start delta belongs to the left margin and the end delta to the right one in both
  // directions, as SetRulerProps adds them. Only the side where the first line and the other lines
  // begin changes over.
  if (rightToLeft) {
    firstX = right - std::max<GReal>(indent, 0);
    othersX = right + std::min<GReal>(indent, 0);
    firstLine = -(drop - firstX);
    startDelta = drop - left;
    endDelta = -(drop - othersX);
  } else {
    // With the box at 50, a left margin of 20 and an indent of -10, the first line is at 70 and
    // the others at 80. A drop at 95 gives a first-line delta of 25 points or a start delta of 15,
    // that is 500 or 300 twips.
    firstX = left + std::max<GReal>(indent, 0);
    othersX = left - std::min<GReal>(indent, 0);
    firstLine = drop - firstX;
    startDelta = drop - othersX;
    endDelta = -(drop - right);
  }
  // The dragged marker is the one whose delta is set.
  if (ioEdit.fFirstLineDelta != 0)
    ioEdit.fFirstLineDelta = Twips(firstLine);
  else if (ioEdit.fStartDelta != 0)
    ioEdit.fStartDelta = Twips(startDelta);
  else if (ioEdit.fEndDelta != 0)
    ioEdit.fEndDelta = Twips(endDelta);
}

// ---- What the rulers follow ----

VRefPtr<VDocNode> VTeskView::RetainRulerParagraph() const {
  return VRefPtr<VDocNode>(ParagraphAt(GetEditedRoot(), _GetRulerPosition()));
}

bool VTeskView::IsRightToLeftParagraph(const VDocNode& paragraph) { return IsRightToLeft(paragraph); }

const VDocNode* VTeskView::_GetRulerArea(sLONG& outPage) const {
  // The page index is written even when the result is null, which means that the body is being
  // edited.
  outPage = fFocusedPageIndex;
  return fFocusedDIVLayout.Get();
}

}  // namespace nubo
