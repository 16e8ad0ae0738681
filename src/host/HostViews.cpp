#include "host/HostViews.h"

#include "toolbox/layout/VDocTextLayout.h"

namespace nubo::host {

HostView ShowInNewView(CTesk& tesk, ITeskIntf& document, VFrame* parent, const VRect& bounds, uLONG properties) {
  HostView shown;
  shown.view.reset(tesk.CreateView(parent, properties, bounds, VPoint()));
  if (!shown.view) return shown;
  // Pages at their own width, not fitted to the window's.
  shown.view->SetProperty(VStyledTextEditView::kPropertyFitWidth, false);
  shown.view->SetLayoutPageMode(kLayoutPageModePage);
  if (document.AttachToView(nullptr, shown.view.get())) {
    shown.content = eViewContent::kAttached;
    return shown;
  }
  // A component whose documents do not attach yet: the view shows a copy of the content.
  auto copy = VRefPtr<VDocTextLayout>::Adopt(document.CopyAsLayout());
  if (!copy) return {};
  shown.view->SetDocument(copy->GetDocument(), nullptr);
  shown.view->_UpdateLayout(false);
  return shown;
}

}  // namespace nubo::host
