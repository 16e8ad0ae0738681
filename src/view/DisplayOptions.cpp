// Display options and page modes of the view.
#include "view/VTeskView.h"

namespace nubo {

void VTeskView::InitEmbeddedMode() {
  SetProperty(kPropertyFitWidth, true);
  SetLayoutPageMode(kLayoutPageModeEmbedded);
}

}  // namespace nubo
