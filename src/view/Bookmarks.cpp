// Bookmarks in the view: named ranges of the body, changed as one undo step each. A change of
// the bookmarks counts as a change of the document.
#include "view/VTeskView.h"

namespace nubo {

bool VTeskView::ChangeBookmarks(const std::function<bool(IDocText&)>& change) {
  if (IsReadOnly()) return false;
  BeginUndoGroup(false);
  BeginBookmarksChange();
  const bool ok = change(*GetBodyText());
  // The record counts the change.
  EndBookmarksChange(ok);
  if (ok) SetUndoDirty(true);
  EndUndoGroup(false);
  return ok;
}

bool VTeskView::AddOrReplaceBookmark(const VString& name, sLONG start, sLONG end) {
  return ChangeBookmarks([&](IDocText& body) { return body.AddOrReplaceBookmark(name, start, end); });
}

bool VTeskView::RemoveBookmark(const VString& name) {
  // An unknown name changes nothing, so it is no step to undo.
  return ChangeBookmarks([&](IDocText& body) { return body.RemoveBookmark(name); });
}

bool VTeskView::GetBookmarkRange(const VString& name, sLONG& outStart, sLONG& outEnd) const {
  return GetBodyText()->GetBookmarkRange(name, outStart, outEnd);
}

bool VTeskView::HasBookmark(const VString& name) const { return GetBodyText()->HasBookmark(name); }

void VTeskView::GetBookmarkNames(std::vector<VString>& outNames) const { GetBodyText()->GetBookmarkNames(outNames); }

}  // namespace nubo
