// What the view offers its layout-edit delegate and asks of it: making it, the selected
// floating node, hit tests against its handles, pictures under a point, and moving a floating
// node with undo.
#include <algorithm>

#include "toolbox/document/VDocClassStyle.h"
#include "view/VLayoutEditDelegate.h"
#include "view/VTeskView.h"

namespace nubo {

// The result is owned by the view and isn't installed here: the caller passes it to
// SetLayoutEditDelegate. A second call destroys the delegate made by the first, so pointers to
// that one must not be kept.
VLayoutEditDelegate* VTeskView::CreateLayoutEditDelegate() {
  // The view lets go of its own old delegate before the next line destroys it; a delegate set from
  // elsewhere stays in place.
  if (GetLayoutEditDelegate() == fOwnLayoutEditDelegate.get()) SetLayoutEditDelegate(nullptr);
  fOwnLayoutEditDelegate = std::make_unique<VLayoutEditDelegate>(*this);
  return fOwnLayoutEditDelegate.get();
}

bool VTeskView::GetSelectedFixedNode(VString& outID, eDocNodeType* outType, sLONG* outSection,
                                     ePageSection* outSubSection, sLONG* outPageNumber) const {
  outID.Clear();
  const ILayoutEditDelegate* delegate = GetLayoutEditDelegate();
  // On this return outID is empty and the other outputs keep the caller's values.
  if (!delegate || !delegate->IsFixedNodeSelected() || !delegate->GetTargetID()) return false;
  outID = *delegate->GetTargetID();
  if (outType) {
    VRefPtr<VDocNode> node = GetDocTextLayout()->GetDocument()->RetainNode(outID);
    *outType = node ? node->GetType() : kDOC_NODE_TYPE_UNKNOWN;
  }
  // The interface has no section or page to ask for, so a delegate of another class yields section
  // 0, all page kinds and page 1.
  const auto* own = dynamic_cast<const VLayoutEditDelegate*>(delegate);
  if (outSection) *outSection = own ? own->GetSectionIndex() : 0;
  if (outSubSection) *outSubSection = own ? own->GetSubSection() : kPAGE_SECTION_ALL;
  if (outPageNumber) *outPageNumber = own ? own->GetPageNumber() : 1;
  return !outID.IsEmpty();
}

bool VTeskView::IsFixedNodeSelected() const {
  const ILayoutEditDelegate* delegate = GetLayoutEditDelegate();
  return delegate && delegate->IsFixedNodeSelected();
}

bool VTeskView::IsPointOutsideEditHandles(const VPoint& framePoint) const {
  const ILayoutEditDelegate* delegate = GetLayoutEditDelegate();
  // Without a delegate there are no handles, so every point counts as outside.
  return !delegate || !delegate->HitTest(FrameToHwnd(framePoint));
}

bool VTeskView::SetFixedNodePos(const VString& id, const VPoint& windowTopLeft, sLONG pageIndex, bool joinPrevious) {
  if (IsReadOnly() || !IsFixedNode(id)) return false;
  // Page count and page origins are read from the layout, so it has to be current first.
  EnsureLayout();
  VDocTextLayout& layout = *GetDocTextLayout();
  if (pageIndex < 0 || pageIndex >= layout.GetPageCount()) return false;
  const GReal scale = GetPointScale();
  // Both points are in scaled, scrolled content coordinates; dividing by the scale gives points on
  // the page. At scale 2, an offset of 144 becomes 72.
  const VPoint offset = FrameToVirtual(HwndToFrame(windowTopLeft)) - GetPageOrigin(pageIndex);
  const VPoint onPage(offset.GetX() / scale, offset.GetY() / scale);
  VRefPtr<VDocClassStyle> style = layout.CreateFixedNodePosStyle(id, pageIndex, onPage);
  if (!style) return false;
  // The merge setting is changed for this group only and put back below; no return lies between.
  const bool merge = GetMergeUndoGroups();
  SetMergeUndoGroups(joinPrevious);
  BeginUndoGroup(false);
  _BeginFixedNodeChange(&id);
  const bool ok = GetBodyText()->ApplyClassStyleByID(*style, id, false, false);
  _EndFixedNodeChange(&id);
  EndUndoGroup(false);
  SetMergeUndoGroups(merge);
  if (ok) NoteContentChanged(false);
  return ok;
}

const VTextStyle* VTeskView::GetPictureStyleAtPoint(const VPoint& framePoint, sLONG& outOffset) {
  outOffset = 0;
  const sLONG position = _GetCharIndexFromPos(framePoint);
  // The picture before the nearest position, or the one after it.
  for (const sLONG start : {position, position - 1}) {
    // For position 5 this tries characters 5 and 4; for position 0 the second start is -1 and is
    // skipped.
    const VSpanTextRef* reference = start >= 0 ? GetReferenceAtRange(start, start + 1) : nullptr;
    if (!reference || !reference->HasImage()) continue;
    std::vector<VRect> runs;
    _GetRunBoundsFromRange(start, start + 1, runs);
    // The nearest character may lie away from the point, so the picture's own bounds must contain
    // it.
    if (std::none_of(runs.begin(), runs.end(), [&](const VRect& run) { return run.HitTest(framePoint); })) continue;
    const VTextStyle* style = GetStyleRefAtRange(start, start + 1);
    if (!style) continue;
    // A style run starting at 10 with the picture at 12 gives 2.
    outOffset = start - style->GetStart();
    return style;
  }
  return nullptr;
}

}  // namespace nubo
