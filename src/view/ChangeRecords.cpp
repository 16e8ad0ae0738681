// The change records: begin and end pairs around each kind of change, filling edit states.
#include "view/VTeskView.h"

namespace nubo {

void VTeskView::_BeginTextChange(sLONG, sLONG, bool, bool) {}
void VTeskView::_EndTextChange(bool) {}
void VTeskView::_BeginStyleChange(sLONG, sLONG, eDocNodeType) {}
void VTeskView::_EndStyleChange(bool, eDocNodeType) {}
void VTeskView::_BeginClassStyleChange(const VString&, eDocNodeType, bool) {}
void VTeskView::_EndClassStyleChange(bool) {}
void VTeskView::_BeginClassStyleCreation() {}
void VTeskView::_EndClassStyleCreation(bool, const VString&, eDocNodeType) {}
void VTeskView::_BeginViewStateChange() {}
void VTeskView::_EndViewStateChange(bool) {}
void VTeskView::_BeginFixedNodeChange(const VString*) {}
void VTeskView::_EndFixedNodeChange(const VString*) {}
void VTeskView::BeginBookmarksChange() {}
void VTeskView::EndBookmarksChange(bool) {}
void VTeskView::RecordDocumentSnapshot() {}

}  // namespace nubo
