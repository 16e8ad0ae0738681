// Documents in the component's editing views, as the editor and the benchmarks show them.
#pragma once

#include <memory>

#include "component/CTesk.h"
#include "objects/ITeskIntf.h"
#include "view/VTeskView.h"

namespace nubo::host {

// Which document a view edits: the document object itself once it is attached, or else a
// copy of it that the view took.
enum class eViewContent { kAttached, kCopy };

struct HostView {
  std::unique_ptr<VTeskView> view;
  eViewContent content = eViewContent::kCopy;
  explicit operator bool() const { return view != nullptr; }
};

// A new view of the component's in `parent`, in page mode, showing the document; empty when
// the component makes no view.
HostView ShowInNewView(CTesk& tesk, ITeskIntf& document, VFrame* parent, const VRect& bounds, uLONG properties);

}  // namespace nubo::host
