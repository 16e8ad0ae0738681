/*
 * Creates a view, sets it to unfitted page layout and attaches the document; the caller owns the
 * view, or gets null.
 */
#include "host/HostViews.h"

namespace nubo::host {

std::unique_ptr<VTeskView> ShowInNewView(CTesk& tesk, ITeskIntf& document, VFrame* parent, const VRect& bounds,
                                         uLONG properties, void* hostContext) {
  std::unique_ptr<VTeskView> view(tesk.CreateView(parent, properties, bounds, VPoint()));
  if (!view) return nullptr;
  view->SetDBLanguageContext(static_cast<VDBLanguageContext*>(hostContext));
  // Pages at their own width, not fitted to the window's.
  view->SetProperty(VStyledTextEditView::kPropertyFitWidth, false);
  view->SetLayoutPageMode(kLayoutPageModePage);
  // `view` still owns the new view here, so returning null after a failed attachment also destroys
  // it.
  if (!document.AttachToView(nullptr, view.get())) return nullptr;
  return view;
}

}  // namespace nubo::host
