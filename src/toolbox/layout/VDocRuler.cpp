// The rulers: their marks from the layout's geometry, hit tests, cursors, the drag record and
// the drawing of the bands, the marks and the feedback of a drag.
#include "toolbox/layout/VDocRuler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/graphics/VFont.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {

namespace {

// Half the width of the spot that grabs an edge, and of an indent triangle; frame units.
constexpr GReal kEdgeGrab = 3;
constexpr GReal kMarkHalf = 5;
// The strip along the horizontal band's top that grabs the page margins.
constexpr GReal kMarginStrip = 4;
// The mouse must move this far (frame units) before a press becomes a drag.
constexpr GReal kDragThreshold = 2;
// What a drag leaves at the least, in points: the body between its margins, a column.
constexpr GReal kMinBody = 36;
constexpr GReal kMinColumn = 8;

constexpr uLONG kBandColor = 0xFFD4D4D4;
constexpr uLONG kPaperColor = 0xFFFFFFFF;
constexpr uLONG kMarginColor = 0xFFBDBDBD;
constexpr uLONG kInkColor = 0xFF3A3A3A;
constexpr uLONG kMarkFillColor = 0xFFF2F2F2;
constexpr uLONG kColumnMarkColor = 0xFF8C8C8C;
constexpr uLONG kFeedbackColor = 0x99000000;
constexpr const char* kLabelFontName = "Liberation Sans";
constexpr GReal kLabelSize = 8;
// The horizontal band's numbers stand on this line from its top.
constexpr GReal kLabelBaseline = 13;
// Room kept between two numbers, and the fewest pixels between two ticks drawn.
constexpr GReal kLabelGap = 4;
constexpr GReal kMinTickSpacing = 3;
constexpr GReal kTickClearance = 2.5;
// A number every so many steps, the fewest that keep them apart.
constexpr sLONG kLabelIntervals[] = {1, 2, 5, 10, 20, 50, 100};
constexpr GReal kMajorTick = 8;
constexpr GReal kHalfTick = 5;
constexpr GReal kMinorTick = 3;
// The advance of a digit of the label font, in ems.
constexpr GReal kDigitAdvance = 0.556;

// An estimate from the digit count, so labels can be laid out without a font or a graphic context:
// "504" takes 3 * 8 * 0.556 = 13.344 units.
GReal LabelWidth(const std::string& digits) { return static_cast<GReal>(digits.size()) * kLabelSize * kDigitAdvance; }

// A graduation: the length of one numbered step in points, how many ticks divide it, and
// what one step counts in the unit shown.
struct Graduation {
  // Points of one step, whatever unit is shown. An inch is 72 points in 8 ticks of 9 points;
  // millimeters use the centimeter's step, about 28.35 points, with a count of 10, so the numbers
  // read 10, 20, 30.
  GReal step;
  sLONG ticks;
  sLONG count;
};

constexpr GReal kPointsPerInch = 72;
constexpr GReal kPointsPerCentimeter = kPointsPerInch / 2.54;

// Points and pixels share the inch's step but count 72 for each, giving 72, 144, 216. A unit
// without a case of its own is graduated in centimeters, so callers get a nonzero step and tick
// count to divide by.
constexpr Graduation GraduationFor(sLONG unit) {
  switch (unit) {
    case kCSSUnitInch:
      return {kPointsPerInch, 8, 1};
    case kCSSUnitPoint:
    case kCSSUnitPixel:
      return {kPointsPerInch, 4, 72};
    case kCSSUnitMillimeter:
      return {kPointsPerCentimeter, 4, 10};
    default:
      return {kPointsPerCentimeter, 4, 1};
  }
}

void FillTriangle(VGraphicContext& gc, const VPoint& a, const VPoint& b, const VPoint& c) {
  VGraphicPath path;
  path.BeginSubPathAt(a);
  path.AddLineTo(b);
  path.AddLineTo(c);
  path.CloseSubPath();
  gc.FillPath(path);
  gc.FramePath(path);
}

}  // namespace

bool VDocRuler::ShowsHorizontal() const { return (fLayout.GetRulerStatus() & kDocRulerHorizontal) != 0; }
bool VDocRuler::ShowsVertical() const { return (fLayout.GetRulerStatus() & kDocRulerVertical) != 0; }

// The right and bottom edges stay put: what the left and top give up comes off the width and the
// height.
VRect VDocRuler::AdjustFrameBounds(const VRect& bounds) const {
  const GReal left = ShowsVertical() ? kThickness : 0;
  const GReal top = ShowsHorizontal() ? kThickness : 0;
  return VRect(bounds.GetLeft() + left, bounds.GetTop() + top, bounds.GetWidth() - left, bounds.GetHeight() - top);
}

VRect VDocRuler::HorizontalBand() const {
  // Hit tests call this without first asking whether the band shows, so a hidden band answers with
  // a default rectangle.
  if (!ShowsHorizontal()) return VRect();
  return VRect(fView.frame.GetLeft(), fView.frame.GetTop(), fView.frame.GetWidth(), kThickness);
}

VRect VDocRuler::VerticalBand() const {
  if (!ShowsVertical()) return VRect();
  // The vertical band starts below the horizontal one. The corner where they meet therefore
  // belongs to the horizontal band, and a point is never in both.
  const GReal top = ShowsHorizontal() ? kThickness : 0;
  return VRect(fView.frame.GetLeft(), fView.frame.GetTop() + top, kThickness, fView.frame.GetHeight() - top);
}

// Marks and limits are kept in page points and converted only to draw or to grab. With the page
// origin at 40 and a scale of 1.5, page 72 lands at 40 + 72 * 1.5 = 148.
GReal VDocRuler::ToFrame(bool horizontal, GReal page) const {
  return (horizontal ? fView.pageOrigin.GetX() : fView.pageOrigin.GetY()) + page * fView.scale;
}

GReal VDocRuler::ToPage(bool horizontal, GReal frame) const {
  // The inverse of ToFrame: (148 - 40) / 1.5 is 72 again. A scale of zero or less counts as 1,
  // which avoids a division by zero.
  const GReal scale = fView.scale > 0 ? fView.scale : 1;
  return (frame - (horizontal ? fView.pageOrigin.GetX() : fView.pageOrigin.GetY())) / scale;
}

// ---- Marks ----

void VDocRuler::SetView(const VRulerView& view) {
  // Stored before the drag check, so a scroll or zoom in the middle of a drag still reaches
  // ToFrame and ToPage, while the geometry and the grab spots wait for the drag to end.
  fView = view;
  // A drag holds on to the marks it started with.
  if (fDragging) return;
  fGeometry = fLayout.GetRulerGeometry(fView.page, fView.position, fView.area);
  BuildMarks();
}

void VDocRuler::AddMark(sLONG type, bool horizontal, GReal at, sLONG index) {
  // The place along the ruler in frame units: an x on the horizontal band, a y on the vertical
  // one. The mark itself keeps `at` in points; only its grab spot depends on the scroll and zoom
  // of this moment.
  const GReal x = ToFrame(horizontal, at);
  const VRect band = horizontal ? HorizontalBand() : VerticalBand();
  VRect grab;
  if (!horizontal) {
    grab = VRect(band.GetLeft(), x - kEdgeGrab, band.GetWidth(), 2 * kEdgeGrab + 1);
  } else if (type == kRulerFirstLineIndent) {
    // Covers the band from 4 to 10, and the start and end indents from 10 to 20. The two can stand
    // at the same place along the ruler and still be picked up apart.
    grab = VRect(x - kMarkHalf, band.GetTop() + kMarginStrip, 2 * kMarkHalf + 1, 10 - kMarginStrip);
  } else if (type == kRulerStartIndent || type == kRulerEndIndent) {
    grab = VRect(x - kMarkHalf, band.GetTop() + 10, 2 * kMarkHalf + 1, 10);
  } else if (IsRulerTab(type)) {
    // Reaches from 7 to 20 and so overlaps both rows of indents; BuildMarks adds tab stops before
    // the indents, which lets the tab stop win there.
    grab = VRect(x - kMarkHalf, band.GetTop() + 7, 2 * kMarkHalf + 1, 13);
  } else if (type == kRulerTableColumn) {
    grab = VRect(x - kEdgeGrab, band.GetTop(), 2 * kEdgeGrab + 1, band.GetHeight() / 2);
  } else if (type == kRulerStartMargin || type == kRulerEndMargin) {
    // The indents of a paragraph at the margin lie over it: the margin keeps the band's top.
    grab = VRect(x - kEdgeGrab, band.GetTop(), 2 * kEdgeGrab + 1, kMarginStrip);
  } else {
    grab = VRect(x - kEdgeGrab, band.GetTop(), 2 * kEdgeGrab + 1, band.GetHeight());
  }
  fMarks.push_back({type, horizontal, at, grab, index});
}

// Turns fGeometry into the extents the drawing uses and the marks that hit tests search. The order
// of the AddMark calls matters: FindMark takes the first spot that contains the point, so moving a
// block changes which mark a click grabs.
void VDocRuler::BuildMarks() {
  fMarks.clear();
  fHorizontal = Extent();
  fVertical = Extent();
  // Everything was cleared above, so without a page there are no marks and no text to click on.
  if (fGeometry.page < 0) return;
  const VRulerGeometry& g = fGeometry;
  fHorizontal = {g.paper.GetLeft(), g.paper.GetRight(), g.body.GetLeft(), g.body.GetRight(), 0, 0, false};
  fVertical = {g.paper.GetTop(), g.paper.GetBottom(), g.body.GetTop(), g.body.GetBottom(), 0, 0, false};

  if (ShowsHorizontal()) {
    // A cell's indents lie next to its borders: the borders keep the band's upper half.
    for (size_t i = 0; i < g.columnEdges.size(); ++i)
      AddMark(kRulerTableColumn, true, g.columnEdges[i], static_cast<sLONG>(i));
    if (g.hasParagraph) {
      fHorizontal.hasText = true;
      fHorizontal.textStart = g.content.GetLeft();
      fHorizontal.textEnd = g.content.GetRight();
      // Tab stops count from the text's leading edge.
      for (size_t i = 0; i < g.tabs.size(); ++i) {
        const GReal at =
            g.rightToLeft ? g.content.GetRight() - g.tabs[i].offset : g.content.GetLeft() + g.tabs[i].offset;
        // A stop outside the text gets no mark. The index handed over is still the stop's place in
        // g.tabs, so it stays right when earlier stops were skipped. From right to left, an offset
        // of 36 in content that ends at 523 stands at 487.
        if (at >= g.content.GetLeft() && at <= g.content.GetRight())
          AddMark(kRulerTabFirst + g.tabs[i].type, true, at, static_cast<sLONG>(i));
      }
      // Both are page positions of the paragraph's margins: the box edge moved inward by the
      // margin on that side.
      const GReal left = g.paragraph.GetLeft() + g.marginStart;
      const GReal right = g.paragraph.GetRight() - g.marginEnd;
      const GReal indent = g.textIndent;
      if (g.rightToLeft) {
        // From right to left the first line starts at the right, so the right-hand indent takes
        // the part that the start indent takes below: with `right` at 500 and an indent of -18,
        // the first-line mark is at 500 and the end indent at 482.
        AddMark(kRulerFirstLineIndent, true, right - std::max<GReal>(indent, 0));
        AddMark(kRulerEndIndent, true, right + std::min<GReal>(indent, 0));
        AddMark(kRulerStartIndent, true, left);
      } else {
        // The sign of the indent decides which mark moves off the margin. With `left` at 90, an
        // indent of 18 puts the first-line mark at 108 and the start indent at 90; an indent of
        // -18 puts the first-line mark at 90 and the start indent at 108.
        AddMark(kRulerFirstLineIndent, true, left + std::max<GReal>(indent, 0));
        AddMark(kRulerStartIndent, true, left - std::min<GReal>(indent, 0));
        AddMark(kRulerEndIndent, true, right);
      }
    }
    // Writing i + 1 < size() keeps an empty column list from wrapping around. The cap of 19 gaps
    // keeps the two ranges of types apart: the last gap, 18, has types 14 + 18 = 32 and 33 + 18 =
    // 51.
    for (size_t i = 0; i + 1 < g.columns.size() && static_cast<sLONG>(i) < kRulerMaxColumnGaps; ++i) {
      AddMark(kRulerColumnGapStart + static_cast<sLONG>(i), true, g.columns[i].GetRight(), static_cast<sLONG>(i));
      AddMark(kRulerColumnGapEnd + static_cast<sLONG>(i), true, g.columns[i + 1].GetLeft(), static_cast<sLONG>(i));
    }
    // Added last, so a margin is grabbed only where no other mark's spot covers the point.
    AddMark(kRulerStartMargin, true, g.body.GetLeft());
    AddMark(kRulerEndMargin, true, g.body.GetRight());
  }
  if (ShowsVertical()) {
    AddMark(kRulerStartMargin, false, g.body.GetTop());
    AddMark(kRulerEndMargin, false, g.body.GetBottom());
  }
}

// The result points into fMarks and dies with the next BuildMarks; copy the mark to keep it. Null
// means that no spot holds the point.
const VRulerMark* VDocRuler::FindMark(const VPoint& framePoint) const {
  // The marks were added in the order they win in.
  for (const VRulerMark& mark : fMarks)
    if (mark.grab.HitTest(framePoint)) return &mark;
  return nullptr;
}

// Works from fDragged and fGeometry, both of which stay as they were at the press while the drag
// lasts, so the limits don't wander as the mark moves.
void VDocRuler::GetDragLimits(GReal& outLow, GReal& outHigh) const {
  const VRulerGeometry& g = fGeometry;
  const sLONG type = fDragged.type;
  if (!fDragged.horizontal) {
    outLow = type == kRulerStartMargin ? g.paper.GetTop() : g.body.GetTop() + kMinBody;
    outHigh = type == kRulerStartMargin ? g.body.GetBottom() - kMinBody : g.paper.GetBottom();
  } else if (type == kRulerStartMargin || type == kRulerEndMargin) {
    // On paper from 0 to 612 with a body from 72 to 540, the start margin may go from 0 to 504 and
    // the end margin from 108 to 612.
    outLow = type == kRulerStartMargin ? g.paper.GetLeft() : g.body.GetLeft() + kMinBody;
    outHigh = type == kRulerStartMargin ? g.body.GetRight() - kMinBody : g.paper.GetRight();
  } else if (IsRulerTab(type)) {
    outLow = g.content.GetLeft();
    outHigh = g.content.GetRight();
  } else if (type == kRulerTableColumn) {
    const size_t border = static_cast<size_t>(std::max<sLONG>(0, fDragged.index));
    // The table's left edge may go from the paper's edge to just short of the first column's right
    // edge. Any other border keeps a minimal column to its left and is bounded on the right by the
    // paper, not by the next border.
    outLow = border == 0 ? g.paper.GetLeft() : g.columnEdges[border - 1] + kMinColumn;
    outHigh = border == 0 && g.columnEdges.size() > 1 ? g.columnEdges[1] - kMinColumn : g.paper.GetRight();
  } else if (IsRulerColumnGap(type)) {
    const size_t gap = static_cast<size_t>(std::max<sLONG>(0, fDragged.index));
    // Both edges of a gap share these limits, which leave a minimal width to the column on either
    // side.
    outLow = g.columns[gap].GetLeft() + kMinColumn;
    outHigh = g.columns[gap + 1].GetRight() - kMinColumn;
  } else {
    outLow = g.paragraph.GetLeft();
    outHigh = g.paragraph.GetRight();
  }
  // std::clamp in MouseMoved needs low <= high. A body that starts at 600 on paper 612 wide gives
  // its end margin a low of 636, above the high of 612; the range then shrinks to the single value
  // 636.
  if (outHigh < outLow) outHigh = outLow;
}

// ---- Tracking ----

void VDocRuler::MouseDown(const VPoint& origin, bool left, bool right, const VPoint& point, bool& outRedraw) {
  outRedraw = false;
  // Subtracting VPoint() makes a vector of the origin, which takes the point from window to frame
  // coordinates: with the origin at (200, 100), the window point (260, 110) is (60, 10) in the
  // frame.
  const VPoint frame = point - (origin - VPoint());
  const bool horizontal = HorizontalBand().HitTest(frame);
  // A press off both bands leaves whatever record is in force untouched.
  if (!horizontal && !VerticalBand().HitTest(frame)) return;
  // Has to come before FindMark: it rebuilds fMarks, and a mark looked up earlier would point into
  // the old list. It also drops the record of an earlier press.
  EndDrag(outRedraw);
  fDrag = VRulerDrag();
  fDrag.active = true;
  fDrag.page = fGeometry.page;
  fDrag.area = fView.area;
  fDrag.horizontal = horizontal;
  fDrag.point = VPoint(ToPage(true, frame.GetX()), ToPage(false, frame.GetY()));
  fPressPoint = frame;
  // Set for a press anywhere on a band, even off the marks: until MouseUp, HitTest claims every
  // point and SetView leaves the marks alone.
  fDragging = true;
  const VRulerMark* mark = FindMark(frame);
  const bool onText = horizontal && fHorizontal.hasText && fDrag.point.GetX() >= fHorizontal.textStart &&
                      fDrag.point.GetX() <= fHorizontal.textEnd;
  if (right || !left) {
    // A contextual click asks for the tab-stop menu over the paragraph's text or a tab stop.
    const bool onTab = mark && IsRulerTab(mark->type);
    fDrag.menuOnClick = onTab || onText;
    // The type stays kRulerNone for a contextual click, so MouseMoved doesn't turn it into a drag.
    fDrag.tabIndex = onTab ? mark->index : -1;
    return;
  }
  if (!mark) {
    fDrag.addOnClick = onText;
    return;
  }
  // Copied, because BuildMarks replaces the list the pointer leads into. Limits, drawing and
  // feedback read this copy.
  fDragged = *mark;
  fStartAt = mark->at;
  fDrag.type = mark->type;
  // The record starts from the mark's own place, not the pointer's, which may be a few units off
  // within the grab spot. MouseMoved measures its first shift from here, so the mark doesn't jump.
  if (horizontal)
    fDrag.point.SetX(mark->at);
  else
    fDrag.point.SetY(mark->at);
  if (IsRulerTab(mark->type)) fDrag.tabIndex = mark->index;
  if (mark->type == kRulerTableColumn) {
    fDrag.table = fGeometry.table;
    fDrag.border = mark->index;
  }
  // Margins mean nothing on an endless page.
  fDrag.blocked = fLayout.GetPageMode() == kLayoutPageModeDraft &&
                  (mark->type == kRulerStartMargin || mark->type == kRulerEndMargin);
  outRedraw = true;
}

void VDocRuler::MouseMoved(const VPoint& origin, const VPoint& point, bool& outRedraw, VRulerDrag*& outDrag) {
  outRedraw = false;
  outDrag = GetDrag();
  // The record is already handed back, but nothing moves for a press off the marks, a contextual
  // click or a record whose press has ended.
  if (!fDragging || !fDrag.active || fDrag.type == kRulerNone) return;
  const VPoint frame = point - (origin - VPoint());
  const GReal dx = frame.GetX() - fPressPoint.GetX();
  const GReal dy = frame.GetY() - fPressPoint.GetY();
  // The larger of the two movements counts, so a tab stop pulled straight down starts a drag too.
  // Once started, the drag is no longer held to the threshold and the mark can return to where it
  // was.
  if (!fDrag.started && std::max(std::fabs(dx), std::fabs(dy)) < kDragThreshold) return;
  fDrag.started = true;
  GReal low = 0;
  GReal high = 0;
  GetDragLimits(low, high);
  const GReal scale = fView.scale > 0 ? fView.scale : 1;
  // Measured from the press, not from the last move, so rounding doesn't pile up and a mark held
  // at its limit waits for the pointer to come back. From 72, a move of 30 frame units at scale
  // 1.5 gives 72 + 20 = 92.
  const GReal at = std::clamp(fStartAt + (fDrag.horizontal ? dx : dy) / scale, low, high);
  const GReal before = fDrag.horizontal ? fDrag.point.GetX() : fDrag.point.GetY();
  // The shift adds up move by move, so a caller that resets it receives just what came since; the
  // distance is the whole way. Moving from 72 to 82 and then 92 gives a distance of 20, and a
  // shift of 10 if the first 10 were taken up.
  fDrag.shift += at - before;
  fDrag.distance = at - fStartAt;
  if (fDrag.horizontal) {
    fDrag.point = VPoint(at, ToPage(false, frame.GetY()));
  } else {
    fDrag.point = VPoint(ToPage(true, frame.GetX()), at);
  }
  if (IsRulerTab(fDrag.type)) {
    const VRect band = HorizontalBand();
    // How far the pointer is above or below the band, negative inside it. With a band from 0 to
    // 20, y = 37 gives 17 and marks the stop for removal; moving back to 36 clears that, since the
    // flag is worked out anew at each move.
    const GReal off = std::max(band.GetTop() - frame.GetY(), frame.GetY() - band.GetBottom());
    fDrag.remove = off > kRemoveDistance;
  }
  outRedraw = true;
}

void VDocRuler::MouseUp(const VPoint& /*origin*/, bool /*left*/, bool /*right*/, const VPoint& /*point*/,
                        bool& outRedraw, VRulerDrag*& outDrag) {
  // Only the tracking ends here. The record stays active for the caller to act on, and since
  // fDragging is off, the next SetView measures the layout again.
  outRedraw = fDragging && fDrag.started;
  fDragging = false;
  outDrag = GetDrag();
}

void VDocRuler::EndDrag(bool& outRedraw) {
  // Read before the record is reset below, or the feedback of a drag just ended would not be
  // cleared from the view.
  outRedraw = fDragging || (fDrag.active && fDrag.started);
  fDragging = false;
  fDrag = VRulerDrag();
  // SetView skipped this during the drag, so the grab spots may belong to an older scroll or zoom.
  // The geometry is not measured again here; the next SetView does that.
  BuildMarks();
}

bool VDocRuler::HitTest(const VPoint& origin, const VPoint& point) const {
  const VPoint frame = point - (origin - VPoint());
  // A press under way owns every point, so the pointer can leave the band without losing the drag.
  return fDragging || HorizontalBand().HitTest(frame) || VerticalBand().HitTest(frame);
}

sLONG VDocRuler::GetCursor(const VPoint& origin, const VPoint& point) const {
  // While a mark is dragged the cursor follows the record and not what lies under the pointer,
  // which may be far from the band.
  if (fDragging && fDrag.type != kRulerNone) {
    if (fDrag.remove) return kRulerCursorNotAllowed;
    return fDrag.horizontal ? kRulerCursorHorizontal : kRulerCursorVertical;
  }
  const VPoint frame = point - (origin - VPoint());
  const bool horizontal = HorizontalBand().HitTest(frame);
  if (!horizontal && !VerticalBand().HitTest(frame)) return kRulerCursorNone;
  if (const VRulerMark* mark = FindMark(frame)) return mark->horizontal ? kRulerCursorHorizontal : kRulerCursorVertical;
  return kRulerCursorArrow;
}

// ---- Drawing ----

void VDocRuler::Draw(VGraphicContext& gc) const {
  if (ShowsHorizontal()) DrawBand(gc, true);
  if (ShowsVertical()) DrawBand(gc, false);
  // Painted after both bands, so that marks and numbers of the horizontal band scrolled into the
  // corner are covered.
  if (ShowsHorizontal() && ShowsVertical()) {
    gc.SetFillColor(VColor(kBandColor));
    gc.FillRect(VRect(fView.frame.GetLeft(), fView.frame.GetTop(), kThickness, kThickness));
  }
}

void VDocRuler::DrawBand(VGraphicContext& gc, bool horizontal) const {
  const VRect band = horizontal ? HorizontalBand() : VerticalBand();
  const Extent& extent = horizontal ? fHorizontal : fVertical;
  gc.SaveClip();
  // Paper, marks and numbers are placed by the scroll position and can reach past the band; the
  // clip keeps them off the document.
  gc.ClipRect(band);
  gc.SetFillColor(VColor(kBandColor));
  gc.FillRect(band);
  // Turns a stretch of page points into a frame rectangle across the band, with `inset` left free
  // on both sides.
  auto span = [&](GReal from, GReal to, GReal inset) {
    const GReal a = ToFrame(horizontal, from);
    const GReal b = ToFrame(horizontal, to);
    return horizontal ? VRect::FromEdges(a, band.GetTop() + inset, b, band.GetBottom() - inset)
                      : VRect::FromEdges(band.GetLeft() + inset, a, band.GetRight() - inset, b);
  };
  if (fGeometry.page >= 0) {
    gc.SetFillColor(VColor(kMarginColor));
    // Layers go from the whole paper to the body to the column gaps, each painted over the one
    // before. Painting the body last would hide the gaps.
    gc.FillRect(span(extent.paperStart, extent.paperEnd, 3));
    gc.SetFillColor(VColor(kPaperColor));
    gc.FillRect(span(extent.bodyStart, extent.bodyEnd, 3));
    // The gaps between columns show as margins do.
    if (horizontal) {
      gc.SetFillColor(VColor(kMarginColor));
      for (size_t i = 0; i + 1 < fGeometry.columns.size(); ++i)
        gc.FillRect(span(fGeometry.columns[i].GetRight(), fGeometry.columns[i + 1].GetLeft(), 3));
    }

    // Ticks and numbers go on before the marks, so the marks cover them.
    DrawGraduation(gc, horizontal);
    for (const VRulerMark& mark : fMarks) {
      if (mark.horizontal != horizontal) continue;
      // The dragged mark shows where it goes, with the feedback.
      if (fDragging && fDrag.started && mark.type == fDragged.type && mark.index == fDragged.index &&
          mark.horizontal == fDragged.horizontal)
        continue;
      DrawMark(gc, mark, ToFrame(horizontal, mark.at));
    }
  }
  gc.SetLineColor(VColor(kMarginColor));
  if (horizontal)
    gc.DrawLine(VPoint(band.GetLeft(), band.GetBottom() - 0.5), VPoint(band.GetRight(), band.GetBottom() - 0.5));
  else
    gc.DrawLine(VPoint(band.GetRight() - 0.5, band.GetTop()), VPoint(band.GetRight() - 0.5, band.GetBottom()));
  gc.RestoreClip();
}

// The graduation counts from the body's leading edge, both ways. Its numbers keep apart, and
// ticks closer than a few pixels are left out, so that a page zoomed out keeps a readable ruler.
sLONG VDocRuler::GetLabelInterval(bool horizontal) const {
  const Extent& extent = horizontal ? fHorizontal : fVertical;
  const Graduation graduation = GraduationFor(fView.unit);
  // The difference of two conversions cancels the page origin and leaves the step's length in
  // frame units.
  const GReal step = std::abs(ToFrame(horizontal, graduation.step) - ToFrame(horizontal, 0));
  const GReal reach =
      std::max(std::abs(extent.paperStart - extent.bodyStart), std::abs(extent.paperEnd - extent.bodyStart));
  // The largest number that can appear, which sets the room for all. In points, with paper from 0
  // to 612 and the body at 72, the reach is 540, or 7 whole steps: 504. It needs 13.344 + 4 =
  // 17.344 units; at scale 0.2 a step is 14.4, so every second one is numbered.
  const sLONG widest = static_cast<sLONG>(reach / graduation.step) * graduation.count;
  const GReal room = (horizontal ? LabelWidth(std::to_string(widest)) : kLabelSize) + kLabelGap;
  for (sLONG interval : kLabelIntervals)
    if (step * static_cast<GReal>(interval) >= room) return interval;
  // When even the widest interval is too tight, it is used all the same, so callers never divide
  // by zero.
  return kLabelIntervals[std::size(kLabelIntervals) - 1];
}

std::vector<VRulerLabel> VDocRuler::GetLabels(bool horizontal) const {
  std::vector<VRulerLabel> labels;
  if (fGeometry.page < 0 || !(horizontal ? ShowsHorizontal() : ShowsVertical())) return labels;
  const Extent& extent = horizontal ? fHorizontal : fVertical;
  const VRect band = horizontal ? HorizontalBand() : VerticalBand();
  const Graduation graduation = GraduationFor(fView.unit);
  const sLONG interval = GetLabelInterval(horizontal);
  // Steps count from the body's edge and are negative in the leading margin. In inches, with paper
  // from 0 to 612 and the body at 72, k runs from -1 to 7.
  const auto first = static_cast<sLONG>(std::ceil((extent.paperStart - extent.bodyStart) / graduation.step));
  const auto last = static_cast<sLONG>(std::floor((extent.paperEnd - extent.bodyStart) / graduation.step));
  for (sLONG k = first; k <= last; ++k) {
    // The body's edge itself carries no number.
    if (k == 0 || k % interval != 0) continue;
    const std::string text = std::to_string(std::abs(k) * graduation.count);
    const GReal width = LabelWidth(text);
    // Rounded and moved half a unit like the ticks and marks, so all of them line up.
    const GReal at = std::round(ToFrame(horizontal, extent.bodyStart + static_cast<GReal>(k) * graduation.step)) + 0.5;
    const VPoint baseline = horizontal ? VPoint(at - width / 2, band.GetTop() + kLabelBaseline)
                                       : VPoint(band.GetLeft() + band.GetWidth() / 2 - width / 2, at + kLabelSize / 2);
    // The bottom of the bounds is the text's baseline; DrawGraduation relies on that when it draws
    // the number.
    labels.push_back({VString(text), VRect(baseline.GetX(), baseline.GetY() - kLabelSize, width, kLabelSize)});
  }
  return labels;
}

void VDocRuler::DrawGraduation(VGraphicContext& gc, bool horizontal) const {
  const Extent& extent = horizontal ? fHorizontal : fVertical;
  const VRect band = horizontal ? HorizontalBand() : VerticalBand();
  const Graduation graduation = GraduationFor(fView.unit);
  const GReal minor = graduation.step / graduation.ticks;
  const GReal minorInFrame = std::abs(ToFrame(horizontal, minor) - ToFrame(horizontal, 0));
  const sLONG interval = GetLabelInterval(horizontal);
  gc.SetLineColor(VColor(kInkColor));
  gc.SetTextColor(VColor(kInkColor));
  gc.SetLineWidth(1);
  // Eight ticks put a half tick at every fourth and four at every second; an odd number of ticks
  // would have none.
  const sLONG half = graduation.ticks % 2 == 0 ? graduation.ticks / 2 : 0;
  const std::vector<VRulerLabel> labels = GetLabels(horizontal);
  // A tick that would touch a number is left out.
  auto nearLabel = [&](GReal at) {
    return std::any_of(labels.begin(), labels.end(), [&](const VRulerLabel& label) {
      const GReal low = horizontal ? label.bounds.GetLeft() : label.bounds.GetTop();
      const GReal high = horizontal ? label.bounds.GetRight() : label.bounds.GetBottom();
      return at >= low - kTickClearance && at <= high + kTickClearance;
    });
  };
  // Here k counts ticks, not steps as in GetLabels; k / graduation.ticks gives the step.
  const auto first = static_cast<sLONG>(std::ceil((extent.paperStart - extent.bodyStart) / minor));
  const auto last = static_cast<sLONG>(std::floor((extent.paperEnd - extent.bodyStart) / minor));
  for (sLONG k = first; k <= last; ++k) {
    const bool major = k % graduation.ticks == 0;
    // Labels stand where their steps are; the steps between them keep a major tick.
    if (major && k != 0 && (k / graduation.ticks) % interval == 0) continue;
    const bool halfTick = !major && half > 0 && k % half == 0;
    const GReal spacing = minorInFrame * static_cast<GReal>(major ? graduation.ticks * interval : halfTick ? half : 1);
    // In inches at scale 0.25 the smallest ticks are 2.25 units apart and drop out, while the half
    // ticks, 9 units apart, stay.
    if (spacing < kMinTickSpacing) continue;
    const GReal at = std::round(ToFrame(horizontal, extent.bodyStart + static_cast<GReal>(k) * minor)) + 0.5;
    if (nearLabel(at)) continue;
    const GReal length = major ? kMajorTick : (halfTick ? kHalfTick : kMinorTick);
    const GReal middle = horizontal ? band.GetTop() + band.GetHeight() / 2 : band.GetLeft() + band.GetWidth() / 2;
    if (horizontal)
      gc.DrawLine(VPoint(at, middle - length / 2), VPoint(at, middle + length / 2));
    else
      gc.DrawLine(VPoint(middle - length / 2, at), VPoint(middle + length / 2, at));
  }
  const VRefPtr<VFont> font = VFont::RetainFontFromFullName(VString(kLabelFontName), kLabelSize);
  // Without the font the ticks already drawn remain and only the numbers are missing.
  if (!font) return;
  for (const VRulerLabel& label : labels)
    gc.DrawText(label.text, font, VPoint(label.bounds.GetLeft(), label.bounds.GetBottom()));
}

void VDocRuler::DrawMark(VGraphicContext& gc, const VRulerMark& mark, GReal frameAt) const {
  // A line one unit wide centered on a half coordinate fills a single row or column of pixels
  // instead of blurring over two.
  const GReal x = std::round(frameAt) + 0.5;
  const VRect band = mark.horizontal ? HorizontalBand() : VerticalBand();
  const GReal top = band.GetTop();
  gc.SetLineWidth(1);
  gc.SetLineColor(VColor(kInkColor));
  gc.SetFillColor(VColor(kMarkFillColor));
  if (!mark.horizontal) return;  // the vertical ruler's marks are the edges of its shading
  const sLONG type = mark.type;
  if (type == kRulerFirstLineIndent) {
    FillTriangle(gc, VPoint(x - 4, top + 3), VPoint(x + 4, top + 3), VPoint(x, top + 9));
  } else if (type == kRulerStartIndent || type == kRulerEndIndent) {
    // Points up from below the first-line triangle, which points down, matching the two rows of
    // grab spots. The start indent alone gets a box under it, which tells it from the end indent.
    FillTriangle(gc, VPoint(x, top + 11), VPoint(x - 4, top + 17), VPoint(x + 4, top + 17));
    if (type == kRulerStartIndent) {
      gc.FillRect(VRect(x - 4, top + 17, 8, 3));
      gc.FrameRect(VRect(x - 4, top + 17, 8, 3));
    }
  } else if (IsRulerTab(type)) {
    const GReal bottom = top + 16;
    // A bar stop has no foot and falls to the default case below, so its heavier stem is what sets
    // it apart.
    gc.SetLineWidth(type - kRulerTabFirst == kTabBar ? 2 : 1.5);
    gc.DrawLine(VPoint(x, top + 9), VPoint(x, bottom));
    switch (type - kRulerTabFirst) {
      case kTabLeft:
        gc.DrawLine(VPoint(x, bottom), VPoint(x + 5, bottom));
        break;
      case kTabRight:
        gc.DrawLine(VPoint(x - 5, bottom), VPoint(x, bottom));
        break;
      case kTabCenter:
        gc.DrawLine(VPoint(x - 4, bottom), VPoint(x + 4, bottom));
        break;
      case kTabDecimal:
        gc.DrawLine(VPoint(x - 4, bottom), VPoint(x + 4, bottom));
        gc.SetFillColor(VColor(kInkColor));
        gc.FillRect(VRect(x + 2, top + 11, 2, 2));
        break;
      default:
        break;
    }
    gc.SetLineWidth(1);
  } else if (type == kRulerTableColumn) {
    // Margins and column gaps have no branch here: the edges of the shading in DrawBand show them.
    gc.SetFillColor(VColor(kColumnMarkColor));
    gc.FillRect(VRect(x - 3, top + 4, 6, 12));
    gc.FrameRect(VRect(x - 3, top + 4, 6, 12));
  }
}

void VDocRuler::DrawDragFeedback(VGraphicContext& gc, const VPoint& /*origin*/) const {
  if (!fDragging || !fDrag.started || fDrag.type == kRulerNone) return;
  const bool horizontal = fDrag.horizontal;
  const GReal at = horizontal ? fDrag.point.GetX() : fDrag.point.GetY();
  const GReal frameAt = std::round(ToFrame(horizontal, at)) + 0.5;
  gc.SaveClip();
  // Clipped to the whole view and not to a band, because the line runs across the document.
  gc.ClipRect(fView.frame);
  gc.SetLineColor(VColor(kFeedbackColor));
  gc.SetLineWidth(1);
  gc.SetLineDashPattern({3, 3});
  if (horizontal)
    gc.DrawLine(VPoint(frameAt, fView.frame.GetTop() + kThickness), VPoint(frameAt, fView.frame.GetBottom()));
  else
    gc.DrawLine(VPoint(fView.frame.GetLeft() + kThickness, frameAt), VPoint(fView.frame.GetRight(), frameAt));
  // The dashes must be off before DrawMark, which strokes its outlines with the current line
  // pattern.
  gc.SetLineDashPattern({});
  // A tab stop on its way off the ruler is not drawn on it.
  if (!fDrag.remove) {
    // A copy with the new place, so fDragged keeps the place it had at the press.
    VRulerMark moved = fDragged;
    moved.at = at;
    DrawMark(gc, moved, ToFrame(horizontal, at));
  }
  gc.SetLineColor(VColor(kInkColor));
  gc.RestoreClip();
}

}  // namespace nubo
