// What the view shows, as content: copies of a range as a document or a paragraph, fragments
// and references put in, paragraphs merged or reset, expressions evaluated, the range as HTML
// or rich text, and the size a text would take.
#include <algorithm>
#include <cmath>

#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/document/VSpanTextRef.h"
#include "toolbox/graphics/VFont.h"
#include "toolbox/gui/VStyledTextBox.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"
#include "toolbox/layout/DocTextInterface.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

// References show their values; this bit of the display mode is the view's own.
constexpr uLONG kShowRefsViewOnly = 0x100;
// Where a copy is laid out as rich text: a box large enough for any text.
constexpr GReal kRichTextBoxSize = 1000000;
constexpr GReal kRichTextDpi = 72;
// The width a text is measured at: wide enough that it breaks only at its own returns.
constexpr GReal kMeasureWidth = 1000000;
// The version of a document copy made the base view's way, without what a document holds
// besides its text.
constexpr uLONG kHTMLTextVersionPlain = 1;
// What rich text falls back to where the runs leave the font or colour unset.
constexpr const char* kRichTextDefaultFont = "Times New Roman";
constexpr uLONG kRichTextDefaultColor = 0xFF000000;

// Calls `visit` for every picture of a text space: the space itself when it is one, and those
// that references in its text show.
template <class Visit>
void ForEachPicture(VDocNode& root, const Visit& visit) {
  if (root.GetType() == kDOC_NODE_TYPE_IMAGE) visit(static_cast<VDocImage&>(root));
  ForEachParagraph(root, [&](VDocParagraph& paragraph) {
    const VTreeTextStyle* runs = paragraph.GetStyles();
    if (!runs || !runs->HasSpanRefs()) return;
    for (sLONG i = 0; i < runs->GetChildCount(); ++i) {
      const VSpanTextRef* reference = runs->GetNthChild(i).GetSpanRef();
      if (reference && reference->HasImage() && reference->GetImage()->GetType() == kDOC_NODE_TYPE_IMAGE)
        visit(static_cast<VDocImage&>(*reference->GetImage()));
    }
  });
}

}  // namespace

// ---- Copies ----

VRefPtr<VDocText> VTeskView::CreateDocument(sLONG start, sLONG end) {
  if (end < 0) end = GetTextLength();
  VRefPtr<VDocText> document = GetTextLayout()->CreateDocument(start, end);
  if (document) RemoveViewOnlyProperties(document.Get());
  return document;
}

VRefPtr<VDocParagraph> VTeskView::CreateParagraph(sLONG start, sLONG end) {
  return GetTextLayout()->CreateParagraph(start, end);
}

// ---- Putting content in ----

void VTeskView::ReplaceDocument(const VDocText* fragment, sLONG start, sLONG end, bool select, uLONG mode) {
  ReplaceDocumentEx(fragment, start, end, select, false, true, mode);
}

void VTeskView::ReplaceSelectionWithDocument(const VDocText* fragment, bool inSelection, bool select) {
  _ReplaceSelectionWithDocument(fragment, inSelection, select, false, true);
}

bool VTeskView::ReplaceAndOwnSpanRef(VSpanTextRef* reference, sLONG start, sLONG end, sLONG options) {
  std::unique_ptr<VSpanTextRef> owned(reference);
  if (!owned || IsReadOnly()) return false;
  IDocText* text = GetTextLayout();
  const sLONG length = text->GetTextLength();
  start = std::clamp<sLONG>(start, 0, length);
  end = end < 0 ? length : std::clamp<sLONG>(end, 0, length);
  if (start > end) std::swap(start, end);
  // The reference is one character more, which a full text has no room for.
  if (GetTextLimit() > 0 && length - (end - start) + 1 > GetTextLimit()) return false;
  sLONG selStart = 0;
  sLONG selEnd = 0;
  GetSelection(selStart, selEnd);
  const bool replacesSelection = start == selStart && end == selEnd;
  // An expression is evaluated with the page variables of the document as it is now.
  const bool expression = owned->GetType() == kSpanTextRefExpression;
  if (expression && fExpressionCache) SyncExpressionVariables();

  // Inserted right after typing, the reference undoes with what was typed.
  BeginUndoGroup(true);
  _BeginTextChange(start, end, true, false);
  const bool done = text->ReplaceAndOwnSpanRef(owned.release(), start, end, options);
  _EndTextChange(done);
  // An expression shows its value at once.
  if (done && GetDBLanguageContext())
    text->EvalExpressions(GetDBLanguageContext(), start, start + 1, ExpressionCacheForEvaluation());
  EndUndoGroup(false);
  if (!done) return false;

  // The reference is one character: the caret goes after it.
  if (replacesSelection) VStyledTextEditView::SelectRange(start + 1, start + 1);
  NoteContentChanged(true);
  _ScrollToSelection();
  return true;
}

// ---- Paragraphs ----

void VTeskView::SetParagraph() {}

bool VTeskView::MergeParagraphs(sLONG start, sLONG end) {
  if (IsReadOnly()) return false;
  IDocText* text = GetTextLayout();
  const sLONG length = text->GetTextLength();
  start = std::clamp<sLONG>(start, 0, length);
  end = end < 0 ? length : std::clamp<sLONG>(end, 0, length);
  if (start > end) std::swap(start, end);
  // One paragraph has nothing to join: no step is recorded for it.
  auto paragraphCount = [&] {
    std::vector<VString> ids;
    text->GetNodesIDs(ids, kDOC_NODE_TYPE_PARAGRAPH, start, end, kDOC_RANGE_SCOPE_INTERSECT);
    return ids.size();
  };
  const size_t before = paragraphCount();
  if (before < 2) return false;

  BeginUndoGroup(false);
  _BeginTextChange(start, end, true, false);
  text->MergeParagraphs(start, end);
  // Fewer paragraphs over the range: some were joined.
  const bool merged = paragraphCount() < before;
  _EndTextChange(merged);
  EndUndoGroup(false);
  if (!merged) return false;
  NoteContentChanged(false);
  _ScrollToSelection();
  return true;
}

void VTeskView::ResetParagraphStyle(bool keepClass, sLONG start, sLONG end) {
  if (IsReadOnly()) return;
  BeginUndoGroup(false);
  SetNextTextRecordCoversParagraphs();
  _BeginTextChange(start, end, true, false);
  GetTextLayout()->ResetParagraphStyle(keepClass, start, end < 0 ? GetTextLength() : end);
  _EndTextChange(true);
  EndUndoGroup(false);
  NoteContentChanged(false);
}

bool VTeskView::ResetChildrenUserIDs(sLONG start, sLONG end) {
  if (IsReadOnly()) return false;
  IDocText* text = GetTextLayout();
  const sLONG length = text->GetTextLength();
  start = std::clamp<sLONG>(start, 0, length);
  end = end < 0 ? length : std::clamp<sLONG>(end, 0, length);
  if (start >= end) return false;
  std::vector<VString> ids;
  for (eDocNodeType type :
       {kDOC_NODE_TYPE_PARAGRAPH, kDOC_NODE_TYPE_TABLE, kDOC_NODE_TYPE_TABLEROW, kDOC_NODE_TYPE_TABLECELL}) {
    std::vector<VString> ofType;
    text->GetNodesIDs(ofType, type, start, end, kDOC_RANGE_SCOPE_INTERSECT);
    ids.insert(ids.end(), ofType.begin(), ofType.end());
  }
  // Generated ids are already unique; only those a user gave can repeat in a copy.
  std::erase_if(ids, [](const VString& id) { return VDocNode::IsGeneratedID(id); });
  if (ids.empty()) return false;

  BeginUndoGroup(false);
  _BeginTextChange(start, end, false, false);
  VDocText* document = GetDocTextLayout()->GetDocument();
  for (const VString& id : ids)
    if (VRefPtr<VDocNode> node = document->RetainNode(id)) node->SetID(VDocNode::GenerateID());
  _EndTextChange(true);
  EndUndoGroup(false);
  MarkChanged();
  return true;
}

void VTeskView::DeleteRange(sLONG start, sLONG end) {
  if (IsReadOnly()) return;
  // A move by drag and drop deletes where the drag began.
  EditSavedArea([&] {
    if (start < 0 || end < 0) GetSelection(start, end);
    if (start >= end) return;
    BeginUndoGroup(false);
    ResetChildrenUserIDs(start, end);
    SetText(VString(), nullptr, start, end, false, true);
    EndUndoGroup(false);
  });
}

void VTeskView::EditSavedArea(const std::function<void()>& edit) {
  VRefPtr<VDocNode> saved = fSavedDIVLayout;
  const sLONG savedPage = fSavedPageIndex;
  const bool already = saved == fFocusedDIVLayout && (!saved || savedPage == -1 || savedPage == fFocusedPageIndex);
  if (already) {
    edit();
    return;
  }
  VRefPtr<VDocNode> previous = fFocusedDIVLayout;
  const sLONG previousPage = previous ? fFocusedPageIndex : -1;
  const bool updating = IsUpdating();
  SetUpdating(true);
  auto switchTo = [this](VDocNode* area, sLONG page) {
    const sLONG depth = GetUndoGroupDepth();
    SetUndoGroupDepth(-1);
    SetFocusedDIVLayout(area, false, page);
    SetUndoGroupDepth(depth);
  };
  switchTo(saved.Get(), savedPage);
  edit();
  switchTo(previous.Get(), previousPage);
  SetUpdating(updating);
  _UpdateLayout(false);
  _UpdateVirtualBounds();
  Redraw();
}

// ---- Expressions and pictures ----

bool VTeskView::EvalExpressions(sLONG start, sLONG end) {
  if (end < 0) end = GetTextLength();
  VDBLanguageContext* context = GetDBLanguageContext();
  if (end < start || !context) return false;
  StampDateModified();
  GetTextLayout()->EvalExpressions(context, start, end, ExpressionCacheForEvaluation());
  if (GetShowRefs() & kSpanRefShowValue) {
    _UpdateLayoutNoDirty(false);
    if (GetLayoutPageMode() != kLayoutPageModeEmbedded && !IsEditingArea()) NotifyDocumentChanged();
  }
  return true;
}

void VTeskView::ClearPictureCache() {
  // Only what can be read again is forgotten: pictures held in memory by other documents stay.
  VDocImagePictureDataManager::Get()->ForgetReadPictures();
  ForEachTextSpace(*GetDocTextLayout()->GetDocument(), [](VDocNode& root) {
    ForEachPicture(root, [](VDocImage& picture) { picture.ClearCachedImage(); });
  });
  // The pages show the pictures read again once laid out anew.
  GetDocTextLayout()->InvalidateAll();
  _UpdateLayoutNoDirty(false);
}

// ---- The range as HTML and as rich text ----

void VTeskView::GetHTMLText(VString& outHTML, bool inSelection, sLONG serializerArgument, bool optionA, uLONG version,
                            bool optionB) {
  outHTML.Clear();
  VDocHTMLParserSerializer* serializer = GetDocHTMLParserSerializer();
  if (!serializer) return;
  sLONG start = 0;
  sLONG end = -1;
  if (inSelection) GetSelection(start, end);
  VRefPtr<VDocText> document;
  if (version == kHTMLTextVersionPlain) {
    document = VStyledTextEditView::CreateDocument(start, end);
    if (document) RemoveViewOnlyProperties(document.Get());
  } else {
    document = CreateDocument(start, end);
  }
  if (!document) return;
  const uLONG options = (optionB ? 2u : 0u) + (optionA ? 1u : 0u);
  serializer->Serialize(*document, outHTML, serializerArgument, options, 0, nullptr, nullptr, nullptr);
}

void VTeskView::GetRTFText(VString& outRTF, bool inSelection) {
  outRTF.Clear();
  sLONG start = 0;
  sLONG end = -1;
  if (inSelection) {
    GetSelection(start, end);
    if (start == end) return;
  }
  VRefPtr<VDocText> document = CreateDocument(start, end);
  if (!document) return;
  // The copy's references show what the view shows.
  VDocTextLayout copyLayout(document.Get(), kLayoutPageModeEmbedded);
  IDocText* copy = copyLayout.GetDocumentInterface();
  copy->SetShowRefs(GetShowRefs() & ~kShowRefsViewOnly);
  VString text;
  copy->GetText(text, 0, -1);
  VRefPtr<VTreeTextStyle> styles = copy->RetainStylesEx(0, -1, false);
  VRefPtr<VFont> font = VFont::RetainFontFromFullName(VString(kRichTextDefaultFont), kFontDefaultSize);
  VRefPtr<VStyledTextBox> box =
      VStyledTextBox::CreateImpl(text, styles.Get(), VRect(0, 0, kRichTextBoxSize, kRichTextBoxSize), font.Get(),
                                 VColor(kRichTextDefaultColor), kRichTextDpi);
  if (!box) {
    outRTF = text;
    return;
  }
  outRTF = VString(box->GetRTFText());
}

// ---- Measuring ----

void VTeskView::MeasureText(sLONG& outWidth, sLONG& outHeight, const VString& text) {
  // The text laid out on its own, in the formatting the edited text starts with, on a page as
  // wide as needed: the shown document, its selection and its history stay untouched.
  VRefPtr<VDocText> measured = GetTextLayout()->CreateDocument(0, 0);
  if (!measured) return;
  VDocTextLayout layout(measured.Get(), kLayoutPageModeEmbedded);
  layout.SetMaxWidth(kMeasureWidth);
  IDocText* body = layout.GetDocumentInterface();
  body->SetText(text, nullptr, 0, -1, true, false, false);
  layout.Layout();
  GReal width = 0;
  for (const VPageRect& run : layout.GetRunBoundsFromRange(0, body->GetTextLength()))
    width = std::max(width, run.rect.GetWidth());
  GReal height = 0;
  for (const VPageRect& box : layout.GetLayoutBoundsFromRange(0, body->GetTextLength()))
    height = std::max(height, box.rect.GetHeight());
  const GReal scale = GetDPI() / kRichTextDpi;
  outWidth = static_cast<sLONG>(std::ceil(width * scale));
  outHeight = static_cast<sLONG>(std::ceil(height * scale));
}

}  // namespace nubo
