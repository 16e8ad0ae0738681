// The rulers of a document's layout: a horizontal band along the top of the view and a
// vertical band down its left side, graduated in the document's unit. They show the page
// margins and columns of the page that holds the caret, and the indents, tab stops and table
// column borders of the paragraph at the caret (in the header, footer or text box edited
// there, when one is), and turn clicks and drags on those marks into a drag record. The ruler
// only tracks: what a finished drag changes in the document is the view's to decide (through
// its layout-edit delegate).
//
// Points handed to the ruler are in the host window's coordinates together with the view's
// origin there; marks are drawn in the view's frame coordinates. Lengths of the record are in
// page user space, points from the paper's top left.
#pragma once

#include <vector>

#include "toolbox/document/VDocNode.h"
#include "toolbox/graphics/VGeometry.h"
#include "toolbox/layout/VDocViewSettings.h"

namespace nubo {

class VDocTextLayout;
class VGraphicContext;

// What a ruler mark stands for.
enum eRulerElement : sLONG {
  kRulerFirstLineIndent = 3,
  kRulerStartIndent = 4,
  kRulerEndIndent = 5,
  kRulerTabFirst = 6,  // kRulerTabFirst + the tab type (eTabType): left, right, center, decimal, bar
  kRulerTabLast = 10,
  kRulerStartMargin = 11,  // the left margin on the horizontal ruler, the top one on the vertical
  kRulerEndMargin = 12,    // the right margin, or the bottom one
  kRulerTableColumn = 13,  // a column border of the innermost table at the caret
  // The edges of the gaps between a section's columns: kRulerColumnGapStart + i is the left
  // edge of gap i (a negative shift widens it), kRulerColumnGapEnd + i its right edge.
  kRulerColumnGapStart = 14,
  kRulerColumnGapEnd = 33,
  kRulerColumnGapLast = 51,
  kRulerNone = 52,
};
constexpr sLONG kRulerMaxColumnGaps = kRulerColumnGapEnd - kRulerColumnGapStart;

// The cursors the rulers ask for; the window system's cursor ids (VCursor) have the same values.
enum eRulerCursor : sLONG {
  kRulerCursorNone = 0,
  kRulerCursorArrow = 1,
  kRulerCursorNotAllowed = 7,
  kRulerCursorHorizontal = 8,
  kRulerCursorVertical = 9,
};

// The mark of a tab stop of a type (eTabType).
constexpr sLONG RulerTabElement(sLONG tabType) { return kRulerTabFirst + tabType; }
constexpr bool IsRulerTab(sLONG type) { return type >= kRulerTabFirst && type <= kRulerTabLast; }
constexpr bool IsRulerColumnGap(sLONG type) { return type >= kRulerColumnGapStart && type <= kRulerColumnGapLast; }

// The drag (or click) under way on a ruler.
struct VRulerDrag {
  bool active = false;  // a record is in force
  sLONG page = -1;      // the page the ruler measures
  sLONG type = kRulerNone;
  bool started = false;           // the mouse has moved since it went down on a mark
  VPoint point;                   // where the mark now stands (points); the click's point before a drag
  VRefPtr<const VDocNode> table;  // the table of a column-border drag
  sLONG border = 0;               // that border: 0 the table's left edge, i the right edge of column i - 1
  GReal shift = 0;                // the shift not yet taken up, in points
  GReal distance = 0;             // how far the mark has moved since the mouse went down, in points
  bool horizontal = true;
  sLONG tabIndex = -1;             // the tab stop under the click, in the paragraph's list
  bool remove = false;             // the tab stop was dragged off the ruler
  bool addOnClick = false;         // a click here adds a tab stop
  bool menuOnClick = false;        // a click here asks for the tab-stop menu
  bool blocked = false;            // the mark cannot be moved here
  const VDocNode* area = nullptr;  // the header, footer or text box the ruler belongs to; null: the body
};

// What the view shows under the rulers, refreshed by the view before the rulers are used.
struct VRulerView {
  VRect frame;         // the view's bounds in its own coordinates
  GReal scale = 1;     // frame units per point
  sLONG page = -1;     // the page the rulers measure; -1: none
  VPoint pageOrigin;   // its top left, frame coordinates
  sLONG position = 0;  // the position whose paragraph the marks follow
  // The header, footer or text box edited on the page (position is then its own); null: the body.
  const VDocNode* area = nullptr;
  sLONG unit = 0;  // eCSSUnit of the graduation
};

// A tab stop of the paragraph at the caret: points from its text edge, and its eTabType.
struct VRulerTab {
  GReal offset = 0;
  sLONG type = 0;
};

// What the rulers measure at a body position, in page coordinates: the page that shows it,
// with its paper, body and columns, the paragraph there and the table that holds it.
struct VRulerGeometry {
  sLONG page = -1;
  VRect paper;
  VRect body;
  std::vector<VRect> columns;
  bool hasParagraph = false;
  VRect paragraph;        // its margin box
  VRect content;          // where its text goes: tab stops count from the content's left edge
  GReal marginStart = 0;  // its own left and right margins, points
  GReal marginEnd = 0;
  GReal textIndent = 0;
  bool rightToLeft = false;
  std::vector<VRulerTab> tabs;     // the paragraph's own stops; the default interval is not one
  VRefPtr<const VDocNode> table;   // the innermost table that holds the position
  std::vector<GReal> columnEdges;  // its left edge, then the right edge of each column
};

// One mark of a ruler, with the spot that grabs it (frame coordinates).
struct VRulerMark {
  sLONG type = kRulerNone;
  bool horizontal = true;
  GReal at = 0;      // its place along the ruler, points of the page
  VRect grab;        // frame coordinates
  sLONG index = -1;  // the tab stop's index, the border's, the gap's
};

// A number of a ruler's graduation, where it is drawn (frame coordinates).
struct VRulerLabel {
  VString text;
  VRect bounds;
};

class VDocRuler {
 public:
  // Band thickness, in frame units.
  static constexpr GReal kThickness = 20;
  // How far (frame units) a tab stop must be dragged off its band to be removed.
  static constexpr GReal kRemoveDistance = 16;

  explicit VDocRuler(const VDocTextLayout& layout) : fLayout(layout) {}

  // Which bands show: the layout's ruler status.
  bool ShowsHorizontal() const;
  bool ShowsVertical() const;
  // The bounds less the bands the rulers take.
  VRect AdjustFrameBounds(const VRect& bounds) const;

  // Takes what the view shows and works out the marks; a drag under way keeps its own.
  void SetView(const VRulerView& view);
  const VRulerView& GetView() const { return fView; }
  const std::vector<VRulerMark>& GetMarks() const { return fMarks; }
  // The numbers a band shows along its graduation, in order; as many as fit apart at the
  // zoom, so that none touches the next.
  std::vector<VRulerLabel> GetLabels(bool horizontal) const;

  // Draws both bands and their marks, over the view's frame.
  void Draw(VGraphicContext& gc) const;

  // ---- Tracking; `origin` is the view's top left in window coordinates ----
  // A press on a band starts a record; on a mark, a drag.
  void MouseDown(const VPoint& origin, bool left, bool right, const VPoint& point, bool& outRedraw);
  // Ends the press: the record stays for the caller to read until EndDrag.
  void MouseUp(const VPoint& origin, bool left, bool right, const VPoint& point, bool& outRedraw, VRulerDrag*& outDrag);
  // The cursor over a point; kRulerCursorNone off the rulers.
  sLONG GetCursor(const VPoint& origin, const VPoint& point) const;
  // Follows the mouse; the record comes back (null when none is in force).
  void MouseMoved(const VPoint& origin, const VPoint& point, bool& outRedraw, VRulerDrag*& outDrag);
  bool HitTest(const VPoint& origin, const VPoint& point) const;
  bool IsDragging() const { return fDragging; }
  void EndDrag(bool& outRedraw);
  // A line across the view where the dragged mark now stands, and the mark itself there.
  void DrawDragFeedback(VGraphicContext& gc, const VPoint& origin) const;

  // The record: null when none is in force.
  VRulerDrag* GetDrag() { return fDrag.active ? &fDrag : nullptr; }
  // Puts back a record kept across a relayout (a column-border drag).
  void SetDrag(const VRulerDrag& drag) { fDrag = drag; }

 private:
  struct Extent {
    GReal paperStart = 0, paperEnd = 0;  // points along the ruler
    GReal bodyStart = 0, bodyEnd = 0;
    GReal textStart = 0, textEnd = 0;  // the paragraph's content (horizontal only)
    bool hasText = false;
  };
  VRect HorizontalBand() const;
  VRect VerticalBand() const;
  // Points of the page along a ruler, from frame coordinates, and back.
  GReal ToPage(bool horizontal, GReal frame) const;
  GReal ToFrame(bool horizontal, GReal page) const;
  const VRulerMark* FindMark(const VPoint& framePoint) const;
  void BuildMarks();
  void AddMark(sLONG type, bool horizontal, GReal at, sLONG index = -1);
  // Where a dragged mark may go, in points along its ruler.
  void GetDragLimits(GReal& outLow, GReal& outHigh) const;
  void DrawBand(VGraphicContext& gc, bool horizontal) const;
  void DrawGraduation(VGraphicContext& gc, bool horizontal) const;
  // How many numbered steps of the graduation one label spans at the zoom: 1, 2, 5, 10, …
  sLONG GetLabelInterval(bool horizontal) const;
  void DrawMark(VGraphicContext& gc, const VRulerMark& mark, GReal frameAt) const;

  const VDocTextLayout& fLayout;
  VRulerView fView;
  std::vector<VRulerMark> fMarks;
  Extent fHorizontal;
  Extent fVertical;
  VRulerGeometry fGeometry;
  VRulerDrag fDrag;
  VRulerMark fDragged;  // the mark the drag holds, as it was when the mouse went down
  GReal fStartAt = 0;   // where the mark stood then, points
  VPoint fPressPoint;   // frame coordinates
  bool fDragging = false;
};

}  // namespace nubo
