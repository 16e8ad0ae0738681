// Documents in the component's editing views, as the editor and the benchmarks show them.
#pragma once

#include <memory>

#include "component/CTesk.h"
#include "objects/ITeskIntf.h"
#include "view/VTeskView.h"

namespace nubo::host {

// A new view of the component's in `parent`, in page mode, with the document attached: the
// document object edits what the view shows, and gets it back when the view goes. The view
// evaluates expressions, and asks the user for values, in the host's context (none: null).
// Null when the component makes no view or the document does not attach.
std::unique_ptr<VTeskView> ShowInNewView(CTesk& tesk, ITeskIntf& document, VFrame* parent, const VRect& bounds,
                                         uLONG properties, void* hostContext = nullptr);

}  // namespace nubo::host
