// Page, column and section breaks in the view. They cut the body only: while a header, footer
// or text box is edited a break is not inserted.
#include <algorithm>

#include "view/VTeskView.h"

namespace nubo {

bool VTeskView::InsertBreak(eDocBreak kind, sLONG start, sLONG end) {
  if (IsReadOnly() || IsEditingArea()) return false;
  IDocText* body = GetBodyText();
  const sLONG lengthBefore = body->GetTextLength();
  start = std::clamp<sLONG>(start, 0, lengthBefore);
  end = end < 0 ? lengthBefore : std::clamp<sLONG>(end, 0, lengthBefore);
  if (start > end) std::swap(start, end);

  BeginUndoGroup(false);
  if (kind == eDocBreak::kSection) SetNextTextRecordSpansSections();
  // A break is a property of the paragraph before it, which the record keeps too.
  _BeginTextChange(std::max<sLONG>(start - 1, 0), end, false, false);
  switch (kind) {
    case eDocBreak::kPage:
      body->InsertPageBreak(start, end);
      break;
    case eDocBreak::kSection:
      body->InsertSectionBreak(start, end);
      break;
    case eDocBreak::kColumn:
      body->InsertColumnBreak(start, end);
      break;
  }
  _EndTextChange(true);
  EndUndoGroup(false);

  // The caret goes after the break, as after typed text.
  const sLONG after = end + (body->GetTextLength() - lengthBefore);
  VStyledTextEditView::SelectRange(after, after);
  NoteContentChanged(true);
  _ScrollToSelection();
  return true;
}

void VTeskView::InsertPageBreak(sLONG start, sLONG end) { InsertBreak(eDocBreak::kPage, start, end); }

void VTeskView::InsertSectionBreak(sLONG start, sLONG end) { InsertBreak(eDocBreak::kSection, start, end); }

void VTeskView::InsertColumnBreak(sLONG start, sLONG end) { InsertBreak(eDocBreak::kColumn, start, end); }

}  // namespace nubo
