// The view as a document interface: attached documents read and change the shown document
// through it.
#include "view/VTeskView.h"

namespace nubo {

IDocText* VTeskView::GetDocumentInterface() { return GetDocTextLayout()->GetDocumentInterface(); }

}  // namespace nubo
