// Pushing, creating and restoring edit states.
#include "view/VTeskView.h"

namespace nubo {

bool VTeskView::_PushEditState(bool) { return false; }
void VTeskView::_CreateEditState() {}
bool VTeskView::_RestoreEditStates(sLONG&) { return false; }
void VTeskView::_RestoreEditState(sLONG) {}
VRefPtr<VDocText> VTeskView::CreateUndoDocument(sLONG start, sLONG end) {
  return GetTextLayout()->CreateDocument(start, end);
}
void VTeskView::RemoveViewOnlyProperties(VDocNode*) const {}
void VTeskView::StampDateModified() {}

}  // namespace nubo
