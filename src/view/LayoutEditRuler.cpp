// The delegate's side of the document's rulers: the mouse goes to a ruler before the element.
// A drag of a table's column border resizes the columns while it goes on (one undo step for
// the whole drag); any other finished drag becomes an edit of margins, indents, tab stops or
// column gaps; a click adds a tab stop or opens the tab-stop menu.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "component/CTesk.h"
#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/gui/VCursor.h"
#include "toolbox/gui/VEvent.h"
#include "toolbox/gui/VMenu.h"
#include "view/VLayoutEditDelegate.h"
#include "view/VTeskView.h"

namespace nubo {

// Carries ruler drags from the mouse to the document through the layout's own ruler object, which
// holds the drag between events. A press starts it, and each move updates it and, for a table's
// column border, edits the table at once. The release applies the other kinds through
// ApplyRulerDrag, or treats a drag that changed nothing as a click. Distances arrive in points and
// are converted to twips before they are tested or stored. fColumnSteps counts the column steps of
// one drag, so it must be back at zero before the next one begins.
static_assert(static_cast<sLONG>(kRulerCursorArrow) == kCursorArrow &&
                  static_cast<sLONG>(kRulerCursorNotAllowed) == kCursorNotAllowed &&
                  static_cast<sLONG>(kRulerCursorHorizontal) == kCursorResizeHorizontal &&
                  static_cast<sLONG>(kRulerCursorVertical) == kCursorResizeVertical,
              "the rulers ask for the window system's cursors");

namespace {

// A column never becomes narrower than this, in twips.
constexpr sLONG kMinColumnTWIPS = 160;
// A column gap changes by at least this much, and stays within the limits, in twips.
constexpr sLONG kMinGapChangeTWIPS = 20;
// At 20 twips to a point this is 10000 points; ApplyColumnGapDrag clamps to it, with 0 as the
// lower end.
constexpr sLONG kMaxColumnGapTWIPS = 200000;
constexpr const char* kTabMenuName = "TeskRulerPopup";
constexpr const char* kLeadingPromptKey = "TE_MsgInputLeadingChar";

// The tab-stop menu: its command, the title (a localization key, or the text itself), and
// what it sets.
struct TabMenuItem {
  sLONG command;
  const char* title;
  // When false, Title shows the text as it stands, as for the samples of leading characters.
  bool localized;
  // For kTabMenuLeadingOther the 0 only fills the place: ApplyTabMenuCommand puts the character
  // the user enters there instead.
  sLONG value;  // the tab type, or the leading character
};
using Delegate = VLayoutEditDelegate;
// The order here is the order in the menu. ApplyTabMenuCommand searches the same table by command,
// so a new row needs a command of its own.
constexpr TabMenuItem kTabTypeItems[] = {
    {Delegate::kTabMenuLeft, "TE_TokenLeft", true, kTabLeft},
    {Delegate::kTabMenuRight, "TE_TokenRight", true, kTabRight},
    {Delegate::kTabMenuCenter, "TE_TokenCenter", true, kTabCenter},
    {Delegate::kTabMenuBar, "TE_TokenBar", true, kTabBar},
    {Delegate::kTabMenuDecimal, "TE_TokenDecimal", true, kTabDecimal},
};
// The entries for no character and for another one both hold 0, so they can be told apart only by
// their command.
constexpr TabMenuItem kLeadingItems[] = {
    {Delegate::kTabMenuLeadingNone, "TE_TokenNone", true, 0}, {Delegate::kTabMenuLeadingDot, "...", false, '.'},
    {Delegate::kTabMenuLeadingDash, "---", false, '-'},       {Delegate::kTabMenuLeadingUnderline, "___", false, '_'},
    {Delegate::kTabMenuLeadingStar, "***", false, '*'},       {Delegate::kTabMenuLeadingOther, "TE_Other", true, 0},
};
constexpr const char* kRemoveTitle = "TE_TokenRemoveTab";
constexpr const char* kLeadingTitle = "TE_LeadingChar";

// Releases the component at the end of a scope.
struct StComponent {
  // Null when the component could not be retained; users test it before they use it.
  CTesk_10* tesk = nullptr;
  StComponent()
      : tesk(static_cast<CTesk_10*>(VComponentManager::RetainComponent(kTeskComponentType, kComponentGroupBasic))) {}
  ~StComponent() {
    if (tesk) tesk->Release();
  }
  // A copy would release the same reference a second time.
  StComponent(const StComponent&) = delete;
  StComponent& operator=(const StComponent&) = delete;
};

VString Title(CTesk_10& tesk, const TabMenuItem& item) {
  VString text(item.title);
  if (item.localized) tesk.LocalizeString(text);
  return text;
}

// Drags are tested for movement on this whole number, so one that converts to 0 counts as not
// moved.
sLONG Twips(GReal points) { return ICSSUtil::PointToTWIPS(points); }

// The first code point of a text (a surrogate pair read whole); 0 for none, or for a lone
// surrogate.
sLONG FirstCodePoint(const VString& text) {
  if (text.GetLength() == 0) return 0;
  const UniChar first = text[0];
  if (first < 0xD800 || first > 0xDFFF) return first;
  // A low surrogate in first place, or a high one with nothing after it, is no character.
  if (first > 0xDBFF || text.GetLength() < 2) return 0;
  const UniChar second = text[1];
  if (second < 0xDC00 || second > 0xDFFF) return 0;
  // Each half gives ten bits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
  return 0x10000 + ((static_cast<sLONG>(first) - 0xD800) << 10) + (static_cast<sLONG>(second) - 0xDC00);
}

// The largest width of a column's cells (their width or their minimum width), in twips.
sLONG ColumnWidthTWIPS(const VDocNode& table, sLONG column) {
  // Rows may differ in length: one with no cell in this column is passed over, and the result
  // stays 0 when no row has one.
  sLONG widest = 0;
  for (sLONG r = 0; r < table.GetChildCount(); ++r) {
    const VDocNode* row = table.GetChild(r);
    const VDocNode* cell = row && column < row->GetChildCount() ? row->GetChild(column) : nullptr;
    if (!cell) continue;
    // With one cell 1400 wide and another 1200 wide with a minimum of 1500, the column counts as
    // 1500.
    widest = std::max({widest, cell->GetWidth().GetNumberTWIPS(), cell->GetMinWidth().GetNumberTWIPS()});
  }
  return widest;
}

// Whether a cell holds a table, and whether any cell of a table does.
bool HoldsTable(const VDocNode& cell) {
  // Only the cell's direct children are looked at.
  for (sLONG i = 0; i < cell.GetChildCount(); ++i)
    if (const VDocNode* child = cell.GetChild(i); child && child->GetType() == kDOC_NODE_TYPE_TABLE) return true;
  return false;
}

bool HoldsNestedTable(const VDocNode& table) {
  for (sLONG r = 0; r < table.GetChildCount(); ++r) {
    const VDocNode* row = table.GetChild(r);
    for (sLONG c = 0; row && c < row->GetChildCount(); ++c)
      if (const VDocNode* cell = row->GetChild(c); cell && HoldsTable(*cell)) return true;
  }
  return false;
}

}  // namespace

// ---- The ruler and its view ----

VDocRuler& VLayoutEditDelegate::Ruler() const {
  // The marks are measured on the layout as it is now.
  fView.EnsureLayout();
  // The ruler belongs to the layout, so it is fetched after EnsureLayout and given its view each
  // time. EndRulerDrag, IsRulerDragging and DrawRulerDragFeedback take it straight from the layout
  // instead, and so do not ask for a layout.
  VDocRuler& ruler = fView.GetDocTextLayout()->GetRuler();
  ruler.SetView(fView.GetRulerView());
  return ruler;
}

// Worked out anew at each call and handed to the ruler along with the mouse's point, so that both
// are in window coordinates.
VPoint VLayoutEditDelegate::RulerOrigin() const { return fView.FrameToHwnd(VPoint()); }

bool VLayoutEditDelegate::IsRulerDragging() const { return fView.GetDocTextLayout()->GetRuler().IsDragging(); }

bool VLayoutEditDelegate::RulerHitTest(const VPoint& point) const { return Ruler().HitTest(RulerOrigin(), point); }

sLONG VLayoutEditDelegate::GetRulerCursor(const VPoint& point) const { return Ruler().GetCursor(RulerOrigin(), point); }

// Drops the drag without applying it. The need to redraw is returned, not acted on, so that
// EndTracking can join it with its own and redraw once.
bool VLayoutEditDelegate::EndRulerDrag() {
  bool redraw = false;
  fView.GetDocTextLayout()->GetRuler().EndDrag(redraw);
  fColumnSteps = 0;
  return redraw;
}

// Draw calls this only while no element is active, which holds during a ruler drag because
// RulerMouseDown deselects the element first.
void VLayoutEditDelegate::DrawRulerDragFeedback(VGraphicContext& gc) {
  VDocRuler& ruler = fView.GetDocTextLayout()->GetRuler();
  if (ruler.IsDragging()) ruler.DrawDragFeedback(gc, RulerOrigin());
}

// ---- The mouse ----

bool VLayoutEditDelegate::RulerMouseDown(bool left, bool right, bool /*singleClick*/, const VPoint& point) {
  VDocRuler& ruler = Ruler();
  if (!ruler.HitTest(RulerOrigin(), point)) return false;
  // Deselecting ends a drag under way, so the element goes before the ruler's drag begins.
  SetActive(false);
  bool redraw = false;
  ruler.MouseDown(RulerOrigin(), left, right, point, redraw);
  // The first column step of the new drag must open an undo step of its own and not join an
  // earlier one.
  fColumnSteps = 0;
  if (redraw) fView.Redraw();
  // A press on the ruler that starts no drag returns false, and MouseDown goes on with it as with
  // any other click; the element is deselected by then.
  return ruler.IsDragging();
}

bool VLayoutEditDelegate::RulerMouseMoved(const VPoint& point) {
  VDocRuler& ruler = Ruler();
  if (!ruler.IsDragging()) return false;
  // The button was let go without a mouse-up reaching this code. The drag is dropped, but column
  // steps already made stay in the document.
  if (!VEventMgr::IsLeftButtonDown()) {
    EndTracking();
    return true;
  }
  bool redraw = false;
  VRulerDrag* drag = nullptr;
  ruler.MouseMoved(RulerOrigin(), point, redraw, drag);
  // Only a column border edits the document during the drag; for the other kinds the move just
  // updates the ruler and what it draws.
  if (drag && !drag->blocked && drag->started && drag->type == kRulerTableColumn) {
    ResizeTableColumns(*drag);
  }
  if (redraw) fView.Redraw();
  return true;
}

bool VLayoutEditDelegate::RulerMouseUp(bool left, bool right, bool singleClick, const VPoint& point) {
  VDocRuler& ruler = Ruler();
  if (!ruler.IsDragging()) return false;
  // A multiple click or a read-only document abandons the drag, yet the event still counts as
  // handled.
  if (!singleClick || fView.IsReadOnly()) {
    EndTracking();
    return true;
  }
  // Layout still put off is done first, so that the last position is measured against up-to-date
  // marks.
  if (fView.IsUpdateLayoutPending()) fView._UpdateLayoutDeferred();
  bool redraw = false;
  VRulerDrag* drag = nullptr;
  // The release may be at a point no move has reported, so the drag is brought up to it before its
  // distance is read.
  ruler.MouseMoved(RulerOrigin(), point, redraw, drag);
  bool applied = false;
  // A column border has resized its columns step by step already.
  if (drag && left && drag->active && !drag->blocked && drag->started && drag->type != kRulerNone &&
      drag->type != kRulerTableColumn) {
    // A tab stop marked for removal counts as moved even at a distance of 0; anything else must
    // have moved by at least one twip.
    const bool moved = Twips(drag->distance) != 0 || (IsRulerTab(drag->type) && drag->remove);
    if (moved) {
      ApplyRulerDrag(*drag);
      applied = true;
    }
  }
  bool upRedraw = false;
  ruler.MouseUp(RulerOrigin(), left, right, point, upRedraw, drag);
  redraw = redraw || upRedraw || applied || (drag && drag->type == kRulerTableColumn && drag->started);
  if (!applied && drag) {
    // The edit or the menu below may lead to a new layout, so the code works on its own copy and
    // does not rely on the ruler's drag lasting that long.
    const VRulerDrag click = *drag;
    if (click.addOnClick) {
      VTeskView::sRulerEdit edit;
      edit.fTabAction = VTeskView::kRulerTabAdd;
      // A plain click adds a left tab stop where it fell; the other types are chosen in the menu.
      edit.fTabPosition = click.point.GetX();
      edit.fTabType = kTabLeft;
      fView.ShouldDeferUpdateLayout();
      fView.ApplyRulerEdit(VTeskView::kRulerTargetParagraphs, VString(), edit, &click);
      fView._UpdateLayoutDeferred();
      redraw = true;
    } else if (click.menuOnClick) {
      ShowTabStopMenu(point, click);
      redraw = true;
    }
  }
  if (redraw) fView.Redraw();
  // No drag may outlast the button, whichever branch ran above.
  if (ruler.IsDragging() || ruler.GetDrag()) EndTracking();
  return true;
}

// ---- A table's columns ----

void VLayoutEditDelegate::ResizeTableColumns(VRulerDrag& drag) {
  // The shift is what is still to be applied since the last step and is cleared at the end, while
  // a finished drag is judged by its distance.
  const sLONG shift = Twips(drag.shift);
  const VDocNode* table = drag.table.Get();

  // The table may have gone or belong to another document by now. Returning here leaves the shift
  // as it is.
  if (shift == 0 || !table || table->GetDocumentNode() != fView.GetDocTextLayout()->GetDocument() ||
      table->GetChildCount() == 0)
    return;
  const bool shiftKey = VEventMgr::IsShiftKeyDown();
  const sLONG border = drag.border;
  // Border 0 is the table's left edge and border n the right side of column n - 1. In a table of
  // three columns, border 2 resizes column 1 with column 2 as its neighbour, and border 3 has no
  // neighbour.
  const bool leftEdge = border <= 0;
  const bool nested = table->GetParent() && table->GetParent()->GetType() == kDOC_NODE_TYPE_TABLECELL;
  const sLONG column = leftEdge ? 0 : border - 1;
  const sLONG columns = table->GetChild(0) ? table->GetChild(0)->GetChildCount() : 0;
  // With Shift held the neighbour keeps its width, so the whole table grows or shrinks instead.
  const sLONG neighbour = !leftEdge && !shiftKey && border < columns ? border : -1;
  const sLONG width = ColumnWidthTWIPS(*table, column);

  // The edits below can lay the document out again, so the drag is copied first and put back after
  // them.
  SaveRulerState(fView, true);
  // The first step opens the drag's undo step; the others join it.
  fView.SetMergeUndoGroups(fColumnSteps > 0);
  fView.BeginUndoGroup(false);
  sLONG change = shift;
  if (leftEdge) {
    sRectDimensionCSS margins = table->GetMargin();
    const sLONG was = margins.left.GetNumberTWIPS();
    // The margin stops at 0 and the column follows only what the margin really moved. From 100
    // with a shift of -250, the margin becomes 0 and the change is -100, so the right side of the
    // column stays in place.
    const sLONG now = std::max<sLONG>(0, was + shift);
    change = now - was;
    if (change != 0) {
      auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_TABLE);
      // The style sets all four margins, so the other three go in with the values the table has.
      margins.left = VDimensionCSS(now);
      style->SetMargin(margins);
      // A style over the table's range would reach the tables in its cells, and the table
      // around a nested one, too.
      if (nested || HoldsNestedTable(*table)) {
        fView.ApplyClassStyleToLayout(*style, table->GetID(), false, false);
      } else {
        const sLONG start = table->GetTextStart();
        fView.ApplyClassStyle(*style, false, false, start, start + table->GetTextLength(), kDOC_NODE_TYPE_TABLE);
      }
    }
  }
  // Gives the width to the cell at this index in every row; rows too short to have one are
  // skipped.
  auto setWidth = [&](sLONG index, sLONG newWidth) {
    auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_TABLECELL);
    style->SetWidth(VDimensionCSS(newWidth));
    for (sLONG r = 0; r < table->GetChildCount(); ++r) {
      const VDocNode* row = table->GetChild(r);
      const VDocNode* cell = row && index < row->GetChildCount() ? row->GetChild(index) : nullptr;
      if (!cell) continue;
      // A style over a cell's range reaches every cell the range meets: those of a table in
      // it, and the cell around a nested table. Such a cell takes it by id (slower: a search
      // for the id).
      if (nested || HoldsTable(*cell)) {
        fView.ApplyClassStyleToLayout(*style, cell->GetID(), false, false);
      } else {
        // The range ends one short of the cell's length, which keeps it off the cell that follows.
        const sLONG start = cell->GetTextStart();
        fView.ApplyClassStyle(*style, false, false, start, start + cell->GetTextLength() - 1, kDOC_NODE_TYPE_TABLECELL);
      }
    }
  };
  // Shift on the left edge moves the table by its margin alone and leaves the widths as they are.
  if (change != 0 && !(leftEdge && shiftKey)) {
    // Moving the left edge to the right makes the column narrower, hence the opposite sign. A
    // width of 200 with a change of -100 on another border stops at 160.
    const sLONG newWidth = std::max(kMinColumnTWIPS, leftEdge ? width - change : width + change);
    if (newWidth != width) {
      setWidth(column, newWidth);
      // The neighbour gives up what the column really gained.
      if (neighbour >= 0) {
        // If the column goes from 1000 to 1300, a neighbour of 400 would be left with 100 and
        // stops at 160, so the table grows by 60. If the column could shrink by only 40, the
        // neighbour gains just 40.
        const sLONG other = ColumnWidthTWIPS(*table, neighbour);
        const sLONG gained = newWidth - width;
        const sLONG otherWidth = std::max(other - gained, kMinColumnTWIPS);
        if (otherWidth != other) setWidth(neighbour, otherWidth);
      }
    }
  }
  fView.EndUndoGroup(false);
  // Merging is switched off again, or the next unrelated edit would join this drag's undo step.
  fView.SetMergeUndoGroups(false);
  ++fColumnSteps;
  // The saved copy still carries the shift just used, so the shift may be cleared only after this.
  RestoreRulerState(fView, true);
  // The drag goes on from here.
  drag.shift = 0;
}

// Any earlier copy is cleared first, so a restore with nothing newly saved does nothing. Only a
// drag of a table's column border is kept.
void VLayoutEditDelegate::SaveRulerState(VStyledTextEditView& view, bool save) {
  fSavedRulerDrag = SavedRulerDrag();
  if (!save) return;
  const VRulerDrag* drag = view.GetDocTextLayout()->GetRuler().GetDrag();
  if (!drag || drag->type != kRulerTableColumn) return;
  fSavedRulerDrag.saved = true;
  fSavedRulerDrag.drag = *drag;
}

void VLayoutEditDelegate::RestoreRulerState(VStyledTextEditView& view, bool restore) {
  VDocRuler& ruler = view.GetDocTextLayout()->GetRuler();
  // A drag that ended in the meantime is not brought back to life.
  if (fSavedRulerDrag.saved && restore && ruler.IsDragging()) ruler.SetDrag(fSavedRulerDrag.drag);
  fSavedRulerDrag = SavedRulerDrag();
}

// ---- A finished drag ----

VString VLayoutEditDelegate::SectionClassForEdit() const {
  // The start of the selection decides, so with a selection over several sections only the first
  // one's class is returned.
  sLONG start = 0;
  sLONG end = 0;
  fView.GetSelection(start, end);
  const sLONG section = fView.GetSectionIndexFromCharPos(start);
  const ePageSection kind = fView.GetSubSectionFromCharPos(start);
  // A kind of page the section does not style apart takes the section's own class.
  VString own = VDocNode::GetClassPageSection(kind, section);
  if (kind != kPAGE_SECTION_ALL && fView.RetainClassStyle(own, kDOC_NODE_TYPE_DIV)) return own;
  return VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, section);
}

void VLayoutEditDelegate::ApplyMarginDrag(const VRulerDrag& drag, VTeskView::sRulerEdit& edit) {
  // In this mode the margins are changed on the document as a whole, not on a section.
  if (fView.GetLayoutPageMode() == kLayoutPageModeEmbedded) {
    fView.ApplyRulerEdit(VTeskView::kRulerTargetDocument, VString(), edit, &drag);
    return;
  }
  // The rulers of a header or footer being edited move its own margins.
  const VString areaClass = drag.area ? drag.area->GetClass() : VString();
  if (VDocNode::IsClassPageHeader(areaClass) || VDocNode::IsClassPageFooter(areaClass)) {
    fView.ApplyRulerEdit(VTeskView::kRulerTargetSection, areaClass, edit, &drag);
    if (!drag.horizontal && drag.type == kRulerEndMargin) fView._UpdateLayout(false);
    return;
  }
  const VString sectionClass = SectionClassForEdit();
  // The page's margin and the header or footer that follows it are undone together.
  fView.BeginUndoGroup(false);
  fView.ApplyRulerEdit(VTeskView::kRulerTargetSection, sectionClass, edit, &drag);
  if (!drag.horizontal) {
    // The new bottom margin is laid out before the footer is looked up below.
    if (drag.type == kRulerEndMargin) fView._UpdateLayout(false);
    // The header's bottom (the footer's top) follows the page's top (bottom) margin.
    ePageSection kind = kPAGE_SECTION_ALL;
    // The kind is read back from the class, since SectionClassForEdit may have fallen back to the
    // one for all pages.
    VDocNode::IsClassPageSection(sectionClass, &kind);
    const sLONG section = VDocNode::GetPageSectionIndexFromClass(sectionClass);
    const bool top = drag.type == kRulerStartMargin;
    // Goes in as the kind wanted and may come back as another; the fallback name below is built
    // from the kind that came back.
    ePageSection found = kind;
    VDocTextLayout& layout = *fView.GetDocTextLayout();
    VRefPtr<VDocNode> area =
        top ? layout.RetainHeaderLayout(section, found) : layout.RetainFooterLayout(section, found);
    if (area) {
      VTeskView::sRulerEdit follow;
      // A top margin 200 twips larger makes the header's bottom larger by 200 as well; the
      // footer's top does the same with the bottom margin.
      if (top)
        follow.fBottomDelta = edit.fTopDelta;
      else
        follow.fTopDelta = edit.fBottomDelta;
      // The header found may be one that every section shares: its own class names it.
      VString areaName = area->GetClass();
      if (areaName.IsEmpty())
        areaName = top ? VDocNode::GetClassPageHeader(found, section) : VDocNode::GetClassPageFooter(found, section);
      fView.ApplyRulerEdit(VTeskView::kRulerTargetSection, areaName, follow, &drag);
    }
  }
  fView.EndUndoGroup(false);
}

void VLayoutEditDelegate::ApplyColumnGapDrag(const VRulerDrag& drag) {
  // The gap changes by twice the mark's way: a mark moved by 5 points, 100 twips, changes it by
  // 200.
  sLONG delta = 2 * Twips(drag.distance);
  // Relies on the order of the enum: the gap types before kRulerColumnGapEnd widen the gap when
  // they move the other way.
  if (drag.type < kRulerColumnGapEnd) delta = -delta;
  if (std::abs(delta) < kMinGapChangeTWIPS || !fView.IsBodyFocused()) return;
  const VString sectionClass = SectionClassForEdit();
  ePageSection kind = kPAGE_SECTION_ALL;
  VDocNode::IsClassPageSection(sectionClass, &kind);
  const sLONG section = VDocNode::GetPageSectionIndexFromClass(sectionClass);
  const VDocText& document = *fView.GetDocTextLayout()->GetDocument();
  const VDimensionCSS current = document.GetPageSectionProperty(kDOC_PROP_COLUMN_SPACING, section, kind).GetDimension();
  // A gap of 300 with a change of -400 ends at 0.
  const sLONG gap = std::clamp<sLONG>(current.GetNumberTWIPS() + delta, 0, kMaxColumnGapTWIPS);
  auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DIV, sectionClass);
  style->SetClass(sectionClass);
  VDimensionCSS spacing(gap);
  // The gap keeps the unit it was given in; an empty value or a percentage has none to keep here,
  // so it stays in twips.
  if (!current.IsEmpty() && !current.IsPercent()) spacing.SetUnit(current.GetUnit());
  style->SetColumnSpacing(spacing);
  fView.BeginUndoGroup(false);
  fView.ApplyClassStyle(*style, false, false, 0, -1, kDOC_NODE_TYPE_DIV);
  fView.EndUndoGroup(false);
}

// Turns the distance into the deltas of one edit, by kind of mark. Each return path must reach
// _UpdateLayoutDeferred at the end, which completes the deferral begun on the first line.
void VLayoutEditDelegate::ApplyRulerDrag(const VRulerDrag& drag) {
  fView.ShouldDeferUpdateLayout();
  VTeskView::sRulerEdit edit;
  const sLONG distance = Twips(drag.distance);
  const VRefPtr<VDocNode> paragraph = fView.RetainRulerParagraph();
  // Without a paragraph the direction counts as left to right.
  const bool rightToLeft = paragraph && fView.IsRightToLeftParagraph(*paragraph);
  if (!drag.horizontal) {
    if (drag.type == kRulerStartMargin) edit.fTopDelta = distance;
    // The end margin is measured from the far edge: a mark moved up by 30 points has a distance of
    // -600 twips, and the margin grows by 600.
    if (drag.type == kRulerEndMargin) edit.fBottomDelta = -distance;
    if (edit.fTopDelta != 0 || edit.fBottomDelta != 0) ApplyMarginDrag(drag, edit);
  } else if (drag.type == kRulerFirstLineIndent || drag.type == kRulerStartIndent || drag.type == kRulerEndIndent) {
    if (drag.type == kRulerFirstLineIndent) edit.fFirstLineDelta = rightToLeft ? -distance : distance;
    if (drag.type == kRulerStartIndent) edit.fStartDelta = distance;
    if (drag.type == kRulerEndIndent) edit.fEndDelta = -distance;
    fView.ApplyRulerEdit(VTeskView::kRulerTargetParagraphs, VString(), edit, &drag);
  } else if (IsRulerTab(drag.type)) {
    const std::vector<VDimensionCSS> offsets =
        paragraph ? paragraph->GetTabStopOffsets() : std::vector<VDimensionCSS>();
    const std::vector<sLONG> types = paragraph ? paragraph->GetTabStopTypes() : std::vector<sLONG>();
    // The default interval, last, is no stop to drag.
    if (drag.tabIndex >= 0 && drag.tabIndex + 1 < static_cast<sLONG>(offsets.size())) {
      const size_t index = static_cast<size_t>(drag.tabIndex);
      edit.fTabAction = drag.remove ? VTeskView::kRulerTabRemove : VTeskView::kRulerTabMove;
      edit.fTabIndex = drag.tabIndex;
      // The edit names the stop by both its index and its offset.
      edit.fTabOffset = offsets[index].GetNumberTWIPS();
      // The list of types may be shorter than that of the offsets; a stop without a type is a left
      // one.
      edit.fTabType = index < types.size() ? types[index] : kTabLeft;
      edit.fTabPosition = drag.point.GetX();
      fView.ApplyRulerEdit(VTeskView::kRulerTargetParagraphs, VString(), edit, &drag);
    }
  } else if (drag.type == kRulerStartMargin || drag.type == kRulerEndMargin) {
    if (drag.type == kRulerStartMargin) edit.fStartDelta = distance;
    if (drag.type == kRulerEndMargin) edit.fEndDelta = -distance;
    if (distance != 0) ApplyMarginDrag(drag, edit);
  } else if (IsRulerColumnGap(drag.type)) {
    ApplyColumnGapDrag(drag);
  }
  fView._UpdateLayoutDeferred();
  fView.Redraw();
}

// ---- The tab-stop menu ----

void VLayoutEditDelegate::ShowTabStopMenu(const VPoint& point, const VRulerDrag& drag) {
  StComponent component;
  if (!component.tesk) return;
  VContextualMenu popup{VString(kTabMenuName)};
  VMenu& menu = popup.GetMenu();
  for (const TabMenuItem& item : kTabTypeItems) menu.AddItem(Title(*component.tesk, item), item.command);
  // Off a stop the menu offers only the types, each of which adds a stop; on one it can also
  // remove the stop or set its leading character.
  if (drag.tabIndex >= 0) {
    menu.AddSeparator();
    VString remove(kRemoveTitle);
    component.tesk->LocalizeString(remove);
    menu.AddItem(remove, kTabMenuRemove);
    auto leading = std::make_shared<VMenu>(VString(kTabMenuName));
    for (const TabMenuItem& item : kLeadingItems) leading->AddItem(Title(*component.tesk, item), item.command);
    VString leadingTitle(kLeadingTitle);
    component.tesk->LocalizeString(leadingTitle);
    menu.AddSubmenu(leadingTitle, leading);
  }
  popup.Show(point, fView.GetParentWindow(), -1);
  fView.NotifyPopupShown();
  const sLONG command = popup.GetSelectedCommandID();
  // Nothing is applied when the menu was closed without a choice.
  if (command != kNoCommandID) ApplyTabMenuCommand(command, drag);
}

void VLayoutEditDelegate::ApplyTabMenuCommand(sLONG command, const VRulerDrag& drag) {
  const VRefPtr<VDocNode> paragraph = fView.RetainRulerParagraph();
  if (!paragraph) return;
  const std::vector<VDimensionCSS> offsets = paragraph->GetTabStopOffsets();
  const std::vector<sLONG> types = paragraph->GetTabStopTypes();
  // The default interval, last, is no stop of its own.
  const sLONG stops = static_cast<sLONG>(offsets.size()) - 1;
  // The paragraph is read anew after the menu, so an index that no longer names one of its stops
  // is refused below. A negative index means the click was not on a stop.
  const sLONG index = drag.tabIndex;
  if (index >= stops) return;
  const bool onStop = index >= 0;
  VTeskView::sRulerEdit edit;
  if (onStop) {
    edit.fTabIndex = index;
    edit.fTabOffset = offsets[static_cast<size_t>(index)].GetNumberTWIPS();
    edit.fTabType = static_cast<size_t>(index) < types.size() ? types[static_cast<size_t>(index)] : kTabLeft;
  }
  auto typeItem = std::find_if(std::begin(kTabTypeItems), std::end(kTabTypeItems),
                               [command](const TabMenuItem& item) { return item.command == command; });
  auto leadingItem = std::find_if(std::begin(kLeadingItems), std::end(kLeadingItems),
                                  [command](const TabMenuItem& item) { return item.command == command; });
  if (command == kTabMenuRemove) {
    if (!onStop) return;
    edit.fTabAction = VTeskView::kRulerTabRemove;
  } else if (typeItem != std::end(kTabTypeItems)) {
    // Replaces the stop's present type, which was filled in above for the commands that leave it
    // alone.
    edit.fTabType = typeItem->value;
    if (onStop) {
      edit.fTabAction = VTeskView::kRulerTabSetType;
    } else {
      edit.fTabAction = VTeskView::kRulerTabAdd;
      edit.fTabPosition = drag.point.GetX();
    }
  } else if (leadingItem != std::end(kLeadingItems)) {
    if (!onStop) return;
    edit.fTabAction = VTeskView::kRulerTabSetLeading;
    edit.fTabLeading = leadingItem->value;
    // Cancelling or an unusable answer returns before the layout is deferred, so no deferral is
    // left open. Only the first character of a longer answer counts: "ab" gives "a".
    if (command == kTabMenuLeadingOther) {
      StComponent component;
      if (!component.tesk) return;
      VString prompt(kLeadingPromptKey);
      component.tesk->LocalizeString(prompt);
      VString answer;
      if (!component.tesk->RequestFromUser(prompt, answer, fView.GetDBLanguageContext()) || answer.IsEmpty()) return;
      const sLONG leading = FirstCodePoint(answer);
      if (leading <= 0) return;
      edit.fTabLeading = leading;
    }
  } else {
    return;
  }
  fView.ShouldDeferUpdateLayout();
  fView.ApplyRulerEdit(VTeskView::kRulerTargetParagraphs, VString(), edit, &drag);
  fView._UpdateLayoutDeferred();
  fView.Redraw();
}

}  // namespace nubo
