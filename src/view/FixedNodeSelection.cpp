// Selecting a floating picture or text box: the layout-edit delegate takes it as its target on
// a page that shows it, and the view scrolls there.
#include <cmath>

#include "toolbox/gui/ILayoutEditDelegate.h"
#include "view/VLayoutEditDelegate.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

// Room kept around a node scrolled into view, in frame units.
constexpr GReal kFixedNodeScrollMargin = 32;

// The node's bounds on a page, in page coordinates; false when the page does not show it.
bool FindFixedNode(const VDocTextLayout& layout, const VString& id, sLONG page, VRect& outBounds) {
  if (page < 0 || page >= layout.GetPageCount()) return false;
  for (const VPageFloat& node : layout.GetPage(page).floats)
    if (node.node->GetID() == id) {
      outBounds = node.bounds;
      return true;
    }
  return false;
}

}  // namespace

void VTeskView::SelectFixedNode(const VString& id) {
  ILayoutEditDelegate* delegate = GetLayoutEditDelegate();
  if (GetLayoutPageMode() == kLayoutPageModeDraft || !delegate) return;
  EnsureLayout();
  const VDocTextLayout& layout = *GetDocTextLayout();
  // The current page when it shows the node, else the first that does.
  sLONG page = -1;
  GetCurrentPageNumber(&page);
  VRect bounds;
  if (!FindFixedNode(layout, id, page, bounds)) {
    page = -1;
    for (sLONG p = 0; p < layout.GetPageCount() && page < 0; ++p)
      if (FindFixedNode(layout, id, p, bounds)) page = p;
  }
  if (page < 0) return;
  VNoAutoScrollStyledTextEdit noScroll(this);
  FocusBody();
  sLONG start = 0, end = 0;
  GetSelection(start, end);
  VStyledTextEditView::SelectRange(start, start);
  const VDocNode* node = nullptr;
  for (const VPageFloat& shown : layout.GetPage(page).floats)
    if (shown.node->GetID() == id) node = shown.node.Get();
  const eDocNodeType type = node ? node->GetType() : kDOC_NODE_TYPE_IMAGE;
  if (auto* own = dynamic_cast<VLayoutEditDelegate*>(delegate)) {
    ePageSection kind = kPAGE_SECTION_ALL;
    const bool paged = GetLayoutPageMode() == kLayoutPageModePage;
    const sLONG section = paged ? layout.GetSectionIndexFromPageIndex(page, &kind) : GetSectionIndexFromCharPos(start);
    if (!paged) kind = GetSubSectionFromCharPos(start);
    own->SetFixedNodeTarget(type, id, VPoint(), page, section, kind, GetPageNumberFromPageIndex(page));
  } else {
    delegate->SetTarget(type, id, start, start);
  }
  delegate->SetActive(true);
  ScrollToFixedNode(id, page);
}

void VTeskView::ScrollToFixedNode(const VString& id, sLONG pageIndex) {
  EnsureLayout();
  VRect bounds;
  if (!FindFixedNode(*GetDocTextLayout(), id, pageIndex, bounds)) return;
  VRect shown = PageRectToFrame({pageIndex, bounds});
  shown = VRect::FromEdges(std::floor(shown.GetLeft()), std::floor(shown.GetTop()), std::ceil(shown.GetRight()),
                           std::ceil(shown.GetBottom()));
  shown.Inset(-kFixedNodeScrollMargin, -kFixedNodeScrollMargin);
  const VRect visible = GetTextAreaBounds();
  GReal dx = 0, dy = 0;
  if (shown.GetTop() < visible.GetTop()) {
    dy = shown.GetTop() - visible.GetTop();
  } else if (shown.GetBottom() > visible.GetBottom()) {
    dy = shown.GetBottom() - visible.GetBottom();
  }
  if (shown.GetLeft() < visible.GetLeft()) {
    dx = shown.GetLeft() - visible.GetLeft();
  } else if (shown.GetRight() > visible.GetRight()) {
    dx = shown.GetRight() - visible.GetRight();
  }
  if (dx == 0 && dy == 0) return;
  SetVirtualOrigin(GetVirtualOrigin() + VPoint(dx, dy));
  Redraw();
}

}  // namespace nubo
