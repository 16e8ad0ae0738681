// Replacing text and documents in the view.
#include "view/VTeskView.h"

namespace nubo {

bool VTeskView::SetText(const VString& text, const VTreeTextStyle* styles, sLONG start, sLONG end, bool, bool) {
  return ReplacePlainText(text, start, end) || styles;
}
bool VTeskView::ReplaceSelectedText(const VString& text, const VTreeTextStyle*, bool, bool, bool, bool) {
  return VStyledTextEditView::ReplaceSelectedText(text);
}
void VTeskView::SetHTMLText(const VString&, bool, sLONG, VDocClassStyleManager*, bool, bool) {}
void VTeskView::SetDocument(VDocText* document, VDocClassStyleManager* defaultStyles) {
  _SetDocument(document, defaultStyles);
}
void VTeskView::_SetDocument(VDocText* document, VDocClassStyleManager* defaultStyles) {
  if (document) GetDocTextLayout()->GetDocumentInterface()->SetDocument(document, defaultStyles, false);
}
void VTeskView::ReplaceDocumentEx(const VDocText*, sLONG, sLONG, bool, bool, bool, uLONG) {}
void VTeskView::_ReplaceSelectionWithDocument(const VDocText*, bool, bool, bool, bool) {}

}  // namespace nubo
