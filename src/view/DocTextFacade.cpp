// The editing view as a document interface: reads from the text space the view edits, changes
// through the view's own operations so that each is one undo step the user sees.
#include "view/DocTextFacade.h"

#include "objects/TeskGuards.h"
#include "toolbox/document/editing/VDocEditor.h"
#include "toolbox/layout/VDocTextLayout.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

// Sets the view's one-call replacement options for the life of the guard, and puts back the
// ones it found at its end, also when the replacement fails.
class StReplacementOptions {
 public:
  // Binds a reference to the view's live options and copies their values beside it. The
  // constructor changes nothing: the options keep their current values until they are written
  // through operator*.
  explicit StReplacementOptions(VTeskView& view)
      : fOptions(view.GetReplacementOptions()), fSaved(view.GetReplacementOptions()) {}
  // Runs on each way out of the scope, a thrown exception included, so options meant for one
  // replacement don't leak into the user's next edit. Nested guards unwind in reverse order, each
  // putting back what it found.
  ~StReplacementOptions() { fOptions = fSaved; }
  // Not copyable: a second guard with the same saved values would write them back a second time,
  // at the end of its own scope.
  StReplacementOptions(const StReplacementOptions&) = delete;
  StReplacementOptions& operator=(const StReplacementOptions&) = delete;

  VTeskView::ReplacementOptions& operator*() { return fOptions; }

 private:
  // The view's own options, not a copy: what is written here is what the view's next replacement
  // reads.
  VTeskView::ReplacementOptions& fOptions;
  // Held by value, so that writes through fOptions can't change what will be put back.
  const VTeskView::ReplacementOptions fSaved;
};

// The option the view's document replacement adds to a facade's: the fragment's style sheets
// join the document's.
constexpr sLONG kReplaceWithClassStyles = 0x2;

}  // namespace

// Made on first request and kept by the view: later calls return the same object. The caller gets
// a plain pointer, must not delete it, and can use it only as long as the view lives.
IDocText* VTeskView::GetDocumentInterface() {
  if (!fDocTextFacade) fDocTextFacade = std::make_unique<VTeskDocTextFacade>(*this);
  return fDocTextFacade.get();
}

// Asked of the view at each call and never kept, because the edited text space changes with the
// focus. The result is dereferenced unchecked, so the view must have a text layout by the time the
// facade is used.
IDocText& VTeskDocTextFacade::Edited() const { return *fView.GetTextLayout(); }

// Called ahead of the view's operation, since the operation may update the layout itself and has
// to find the deferral already in place.
void VTeskDocTextFacade::Defer() const { fView.ShouldDeferUpdateLayout(); }

// ---- Content ----

VRefPtr<VDocText> VTeskDocTextFacade::CreateDocument(sLONG start, sLONG end) {
  // The stamp comes before the copy, so the copy is taken from a document already stamped.
  fView.StampDateModified();
  // The view reads a negative end as the end of the text, and strips its view-only properties from
  // the copy.
  return fView.CreateDocument(start, end);
}

// Passed on as given: unlike CreateDocument, neither the facade nor the view stamps the date,
// resolves a negative end or strips properties here.
VRefPtr<VDocParagraph> VTeskDocTextFacade::CreateParagraph(sLONG start, sLONG end) {
  return fView.CreateParagraph(start, end);
}

// A null document leaves the view as it is. The style manager is not used, and the view is given
// none.
void VTeskDocTextFacade::SetDocument(const VDocText* document, VDocClassStyleManager*, bool keepSettings) {
  if (!document) return;
  VDocTextLayout& layout = *fView.GetDocTextLayout();
  // Taken before the content is replaced, since the layout answers for the new document
  // afterwards. The counted reference keeps the old settings alive until they are put back below.
  VRefPtr<VDocClassStyle> settings = keepSettings ? layout.GetDocSettings() : nullptr;
  // The view takes the content it is given: it gets a copy, and the caller keeps its own.
  VRefPtr<VDocNode> copy = document->Clone();
  fView.SetDocument(static_cast<VDocText*>(copy.Get()), nullptr);
  if (settings) layout.SetAndRetainDocSettings(settings.Get());
}

// The inserted fragment is not selected. The extra bit is added to the caller's options without
// disturbing the others: 0x1 becomes 0x3, and 0x2 stays 0x2.
void VTeskDocTextFacade::ReplaceDocument(const VDocText* fragment, sLONG start, sLONG end, sLONG options) {
  Defer();
  fView.ReplaceDocument(fragment, start, end, false, static_cast<uLONG>(options | kReplaceWithClassStyles));
}

// A deletion is a replacement by empty text, so it takes the same path through the view as
// SetText. The guard limits the three options to this one call.
void VTeskDocTextFacade::DeleteContent(sLONG start, sLONG end, bool option) {
  Defer();
  StReplacementOptions options(fView);
  (*options).deleteFirst = true;
  (*options).measuredEnd = false;
  (*options).deleteOption = option;
  fView.SetText(VString(), nullptr, start, end, true, false);
}

// Read from the document itself and not from the edited area, so the answer is the same while a
// header or text box has the focus.
sLONG VTeskDocTextFacade::GetUserUnit() const { return fView.GetDocTextLayout()->GetDocument()->GetUserUnit(); }

sLONG VTeskDocTextFacade::GetDPI() const { return fView.GetDocTextLayout()->GetDocumentInterface()->GetDPI(); }

// The layout of the whole document, whichever area is being edited. The returned pointer holds a
// reference of its own.
VRefPtr<VDocTextLayout> VTeskDocTextFacade::RetainDocTextLayout() {
  return VRefPtr<VDocTextLayout>(fView.GetDocTextLayout());
}

void VTeskDocTextFacade::ResetParagraphStyle(bool, sLONG start, sLONG end) {
  Defer();
  fView.ResetParagraphStyle(false, start, end);
}

// The view orders the range and limits it to the text, with a negative end meaning the text's end.
// Where the range meets fewer than two paragraphs it records no undo step. Its answer whether any
// were joined is dropped, as this interface returns nothing.
void VTeskDocTextFacade::MergeParagraphs(sLONG start, sLONG end) {
  Defer();
  fView.MergeParagraphs(start, end);
}

void VTeskDocTextFacade::UnMergeParagraphs(sLONG start, sLONG end) {
  Defer();
  fView.UnMergeParagraphs(start, end);
}

sLONG VTeskDocTextFacade::GetTextLength() const { return fView.GetTextLength(); }

bool VTeskDocTextFacade::SetText(const VString& text, const VTreeTextStyle* styles, sLONG start, sLONG end,
                                 bool splitReturns, bool insertOnly, bool measuredEnd) {
  // Must stay in scope until the view's SetText has returned: the view takes part of the request
  // from these options and part from the arguments.
  StReplacementOptions options(fView);
  (*options).splitReturns = splitReturns;
  Defer();
  (*options).deleteFirst = !insertOnly;
  (*options).measuredEnd = measuredEnd;
  // With insertOnly true, deleteFirst is false and the range's text is not deleted first; with it
  // false, the range is replaced. The result is already computed when the guard puts the options
  // back.
  return fView.SetText(text, styles, start, end, splitReturns, false);
}

void VTeskDocTextFacade::GetText(VString& outText, sLONG start, sLONG end) const { fView.GetText(outText, start, end); }

UniChar VTeskDocTextFacade::GetUniChar(sLONG position) const { return Edited().GetUniChar(position); }

// ---- Character styles ----

bool VTeskDocTextFacade::ApplyStyle(const VTextStyle& style, bool select) {
  Defer();
  return fView.ApplyStyle(style, select);
}

VRefPtr<VTreeTextStyle> VTeskDocTextFacade::RetainStylesEx(sLONG start, sLONG end,
                                                           bool withCharacterStyleSheets) const {
  return fView.RetainStylesEx(start, end, withCharacterStyleSheets);
}

bool VTeskDocTextFacade::ApplyFontFamily(const VString& family, sLONG start, sLONG end) {
  Defer();
  return fView.ApplyFontFamily(family, start, end);
}

// A plain pointer that holds no reference, unlike the result of RetainStylesEx: it keeps nothing
// alive, so read it before the next change to the text.
const VTextStyle* VTeskDocTextFacade::GetStyleRefAtPos(sLONG position, sLONG* outRunIndex) const {
  return fView.GetStyleRefAtPos(position, outRunIndex);
}

const VTextStyle* VTeskDocTextFacade::GetStyleRefAtRange(sLONG start, sLONG end, sLONG* outRunIndex) const {
  return fView.GetStyleRefAtRange(start, end, outRunIndex);
}

// ---- References and expressions ----

bool VTeskDocTextFacade::HasSpanRefs() const { return fView.HasSpanRefs(); }

bool VTeskDocTextFacade::HasPagingExpressions(sLONG start, sLONG end) const {
  return Edited().HasPagingExpressions(start, end);
}

bool VTeskDocTextFacade::IsDocumentLayout() const { return Edited().IsDocumentLayout(); }

// Ownership passes with the call, whatever the result: the view deletes the reference also when it
// refuses, as for a read-only view or a text at its limit. The caller must not touch the pointer
// afterwards, even on false.
bool VTeskDocTextFacade::ReplaceAndOwnSpanRef(VSpanTextRef* reference, sLONG start, sLONG end, sLONG options) {
  Defer();
  return fView.ReplaceAndOwnSpanRef(reference, start, end, options);
}

void VTeskDocTextFacade::FreezeExpressions(VDBLanguageContext*, sLONG start, sLONG end) {
  Defer();
  // Evaluation comes first, so that what is frozen is the current values and not those of an
  // earlier evaluation.
  fView.EvalExpressions(start, end);
  fView.FreezeExpressions(start, end);
}

uLONG VTeskDocTextFacade::GetShowRefs() const { return fView.GetShowRefs(); }

void VTeskDocTextFacade::SetShowRefs(uLONG mode) {
  Defer();
  fView.SetShowRefs(mode);
}

void VTeskDocTextFacade::ForwardToActiveLayout(sLONG selector, sLONG value, void* data) {
  Edited().ForwardToActiveLayout(selector, value, data);
}

void VTeskDocTextFacade::EvalExpressions(VDBLanguageContext*, sLONG start, sLONG end, VDocCacheOstrelExp* cache) {
  // The caller's values join the view's; the view's own context evaluates the rest.
  VDocCacheOstrelExp* own = fView.GetExpressionCache();
  // Skipped when the caller passes the view's own cache, which would otherwise be appended to
  // itself while being read. The values must be in before the evaluation below, or it would run
  // without them.
  if (own && cache && cache != own) own->AppendFromCache(*cache);
  Defer();
  fView.EvalExpressions(start, end);
}

// ---- Positions ----

void VTeskDocTextFacade::CharPosFromUniform(sLONG& ioPosition) const { fView.CharPosFromUniform(ioPosition); }

void VTeskDocTextFacade::CharPosToUniform(sLONG& ioPosition) const { fView.CharPosToUniform(ioPosition); }

// Both bounds are converted in place: a caller that still needs the original range keeps a copy.
void VTeskDocTextFacade::RangeFromUniform(sLONG& ioStart, sLONG& ioEnd) const {
  fView.RangeFromUniform(ioStart, ioEnd);
}

void VTeskDocTextFacade::RangeToUniform(sLONG& ioStart, sLONG& ioEnd) const { fView.RangeToUniform(ioStart, ioEnd); }

void VTeskDocTextFacade::AdjustRange(sLONG& ioStart, sLONG& ioEnd) const { Edited().AdjustRange(ioStart, ioEnd); }

void VTeskDocTextFacade::AdjustPos(sLONG& ioPosition, bool toEnd) const { Edited().AdjustPos(ioPosition, toEnd); }

// ---- Class styles ----

bool VTeskDocTextFacade::ApplyClassStyleByID(const VDocClassStyle& style, const VString& id, bool resetOthers,
                                             bool select) {
  Defer();
  return fView.ApplyClassStyleToLayout(style, id, resetOthers, select);
}

bool VTeskDocTextFacade::ApplyClassStyle(const VDocClassStyle& style, bool resetOthers, bool select, sLONG start,
                                         sLONG end, eDocNodeType type) {
  Defer();
  return fView.ApplyClassStyle(style, resetOthers, select, start, end, type);
}

bool VTeskDocTextFacade::ResetClass(sLONG start, sLONG end, eDocNodeType type) {
  Defer();
  // The nodes lose their class (paragraphs show "Normal") and keep their own properties, as
  // a document on its own resets them: the same script gives the same document either way.
  return fView.ApplyClass(VString(kClearClassName), false, start, end, type);
}

sLONG VTeskDocTextFacade::GetClassStyleCount(eDocNodeType type, bool withDefault) const {
  return fView.GetClassStyleCount(type, withDefault);
}

void VTeskDocTextFacade::GetClassStyleName(sLONG index, VString& outName, eDocNodeType type, bool withDefault) const {
  fView.GetClassStyleName(index, outName, type, withDefault);
}

bool VTeskDocTextFacade::ApplyClass(const VString& name, bool applyStyle, sLONG start, sLONG end, eDocNodeType type) {
  Defer();
  return fView.ApplyClass(name, applyStyle, start, end, type);
}

VRefPtr<VDocClassStyle> VTeskDocTextFacade::RetainClassStyle(const VString& name, eDocNodeType type,
                                                             bool createIfAbsent) {
  // The view is asked first, without creating. A style that is found is returned as it is; a
  // missing one gives null unless createIfAbsent is set, and only then does the call below run.
  VRefPtr<VDocClassStyle> style = fView.RetainClassStyle(name, type);
  // Only the document makes one that is missing.
  return style || !createIfAbsent ? style : Edited().RetainClassStyle(name, type, true);
}

bool VTeskDocTextFacade::AddOrReplaceClassStyle(const VString& name, VDocClassStyle* style, eDocNodeType type) {
  Defer();
  return fView.AddOrReplaceClassStyle(name, style, type);
}

bool VTeskDocTextFacade::RemoveClassStyle(const VString& name, eDocNodeType type) {
  Defer();
  return fView.RemoveClassStyle(name, type);
}

bool VTeskDocTextFacade::RenameClassStyle(const VString& oldName, const VString& newName) {
  Defer();
  return fView.RenameClassStyle(oldName, newName);
}

bool VTeskDocTextFacade::ClearClassStyles(bool keepDefault) {
  Defer();
  return fView.ClearClassStyles(keepDefault);
}

VRefPtr<VDocClassStyle> VTeskDocTextFacade::CreateClassStyleFromCharPos(sLONG position, eDocNodeType type) const {
  // Allowed in a const method because fView is a reference: const covers the facade, not the view
  // it changes.
  fView.StampDateModified();
  return fView.CreateClassStyleFromCharPos(position, type);
}

VRefPtr<VDocClassStyle> VTeskDocTextFacade::CreateClassStyleFromCharRange(sLONG start, sLONG end, eDocNodeType type,
                                                                          uLONG options) const {
  fView.StampDateModified();
  return fView.CreateClassStyleFromCharRange(start, end, type, options);
}

VRefPtr<VDocClassStyle> VTeskDocTextFacade::CreateClassStyleFromCharRanges(
    const std::vector<std::pair<sLONG, sLONG>>& ranges, eDocNodeType type, uLONG options) const {
  fView.StampDateModified();
  return fView.CreateClassStyleFromCharRanges(ranges, type, options);
}

void VTeskDocTextFacade::GetClassFromCharPos(VString& outName, sLONG position, eDocNodeType type) const {
  fView.GetClassFromCharPos(outName, position, type);
}

// ---- Bookmarks and breaks ----

bool VTeskDocTextFacade::AddOrReplaceBookmark(const VString& name, sLONG start, sLONG end) {
  Defer();
  return fView.AddOrReplaceBookmark(name, start, end);
}

bool VTeskDocTextFacade::GetBookmarkRange(const VString& name, sLONG& outStart, sLONG& outEnd) const {
  return fView.GetBookmarkRange(name, outStart, outEnd);
}

bool VTeskDocTextFacade::HasBookmark(const VString& name) const { return fView.HasBookmark(name); }

void VTeskDocTextFacade::GetBookmarkNames(std::vector<VString>& outNames) const { fView.GetBookmarkNames(outNames); }

bool VTeskDocTextFacade::RemoveBookmark(const VString& name) {
  Defer();
  return fView.RemoveBookmark(name);
}

void VTeskDocTextFacade::InsertPageBreak(sLONG start, sLONG end) {
  Defer();
  fView.InsertPageBreak(start, end);
}

void VTeskDocTextFacade::InsertSectionBreak(sLONG start, sLONG end) {
  Defer();
  fView.InsertSectionBreak(start, end);
}

void VTeskDocTextFacade::InsertColumnBreak(sLONG start, sLONG end) {
  Defer();
  fView.InsertColumnBreak(start, end);
}

// ---- Nodes ----

VRefPtr<VDocNode> VTeskDocTextFacade::RetainLayoutFromCharPos(sLONG position, eDocNodeType type) const {
  return Edited().RetainLayoutFromCharPos(position, type);
}

bool VTeskDocTextFacade::AddFixedNode(VString& ioID, eDocNodeType type, const VDocClassStyle* style) {
  Defer();
  return fView.AddFixedNode(ioID, type, style, -1);
}

bool VTeskDocTextFacade::RemoveFixedNode(const VString& id) {
  Defer();
  return fView.RemoveFixedNode(id);
}

bool VTeskDocTextFacade::MoveFixedNodeToFront(const VString& id) {
  // The view moves a node it has; the answer tells whether there was one.
  if (!CreateClassStyle(id)) return false;
  // Reached only for a node that exists, so an unknown id defers nothing. The style made for the
  // test above is dropped at once; only its being null or not matters.
  Defer();
  fView.MoveFixedNodeToFront(id);
  return true;
}

bool VTeskDocTextFacade::MoveFixedNodeToBehind(const VString& id) {
  // The view moves a node it has; the answer tells whether there was one.
  if (!CreateClassStyle(id)) return false;
  Defer();
  fView.MoveFixedNodeToBehind(id);
  return true;
}

VRefPtr<VDocClassStyle> VTeskDocTextFacade::CreateClassStyle(const VString& id) const {
  return fView.CreateClassStyle(id);
}

void VTeskDocTextFacade::GetNodesIDs(std::vector<VString>& outIDs, eDocNodeType type, sLONG start, sLONG end,
                                     eDocRangeScope scope) const {
  // An area that left the document is left first, so that the ids are those of a live text.
  fView.GetFocusedDIVLayout(true);
  // Edited() is asked only after the check above, because leaving a dead area changes which text
  // space it returns.
  Edited().GetNodesIDs(outIDs, type, start, end, scope);
}

// ---- Headers and footers ----

void VTeskDocTextFacade::RecordSnapshotOutsideAreas() {
  // Needs its name: an unnamed temporary would end on this very line. As a local it lasts until
  // after EndUndoGroup, so the whole group is recorded outside the areas.
  stNoFocusTextArea outside(&fView, true);
  fView.BeginUndoGroup(false);
  fView.RecordDocumentSnapshot();
  fView.EndUndoGroup(false);
}

bool VTeskDocTextFacade::NewHeaderFooter(eHeaderFooter which, sLONG section, ePageSection pageKind) {
  VDocTextLayout& layout = *fView.GetDocTextLayout();
  // Tested before anything is deferred or recorded, so a refused call leaves no empty step in the
  // undo history.
  if (layout.GetDocument()->GetHeaderFooter(which, section, pageKind)) return false;
  Defer();
  // Recorded before the layout is changed, so that undo returns to the document without the new
  // header or footer.
  RecordSnapshotOutsideAreas();
  const bool made =
      which == eHeaderFooter::kHeader ? layout.NewHeader(section, pageKind) : layout.NewFooter(section, pageKind);
  // A view that is not finalized yet is not laid out here.
  if (made && fView.IsFinalized()) fView._UpdateLayout(false);
  return made;
}

bool VTeskDocTextFacade::DeleteHeaderFooter(eHeaderFooter which, sLONG section, ePageSection pageKind) {
  VDocTextLayout& layout = *fView.GetDocTextLayout();
  if (!layout.GetDocument()->GetHeaderFooter(which, section, pageKind)) return false;
  Defer();
  RecordSnapshotOutsideAreas();
  // Editing the section's own header (footer) comes back to it once it is gone.
  const VDocNode* focused = fView.GetFocusedDIVLayout(false);
  // Copied as a string before the deletion, because the focused node may be destroyed by it. With
  // no focused area the class is empty.
  const VString focusedClass = focused ? focused->GetClass() : VString();
  // Compares header or footer and the section, not the page kind: while section 2's header is
  // edited, deleting a header of section 2 for another page kind also ends in FocusSectionHeader.
  const bool editedHere = (which == eHeaderFooter::kHeader ? VDocNode::IsClassPageHeader(focusedClass)
                                                           : VDocNode::IsClassPageFooter(focusedClass)) &&
                          VDocNode::GetPageSectionIndexFromClass(focusedClass) == section;
  const bool deleted =
      which == eHeaderFooter::kHeader ? layout.DeleteHeader(section, pageKind) : layout.DeleteFooter(section, pageKind);
  // The area being edited may have gone with it: the view is back in the body then.
  fView.GetFocusedDIVLayout(true);
  if (!deleted) return false;
  // Laid out before the focus moves, so that the header or footer is entered on pages that already
  // reflect the deletion.
  if (fView.IsFinalized()) fView._UpdateLayout(false);
  if (editedHere) {
    if (which == eHeaderFooter::kHeader) {
      fView.FocusSectionHeader(false);
    } else {
      fView.FocusSectionFooter(false);
    }
  }
  return true;
}

bool VTeskDocTextFacade::NewHeader(sLONG section, ePageSection pageKind) {
  return NewHeaderFooter(eHeaderFooter::kHeader, section, pageKind);
}

bool VTeskDocTextFacade::NewFooter(sLONG section, ePageSection pageKind) {
  return NewHeaderFooter(eHeaderFooter::kFooter, section, pageKind);
}

bool VTeskDocTextFacade::DeleteHeader(sLONG section, ePageSection pageKind) {
  return DeleteHeaderFooter(eHeaderFooter::kHeader, section, pageKind);
}

bool VTeskDocTextFacade::DeleteFooter(sLONG section, ePageSection pageKind) {
  return DeleteHeaderFooter(eHeaderFooter::kFooter, section, pageKind);
}

}  // namespace nubo
