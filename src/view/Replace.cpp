// Replacing text and documents in the view. Every insertion, deletion and replacement ends in
// ReplaceSelectedText (text), ReplaceDocumentEx (a fragment) or _SetDocument (a whole new
// document); the first two are one undo step each, the last clears the history.
#include <algorithm>
#include <cmath>

#include "toolbox/document/editing/VDocEditor.h"
#include "toolbox/gui/ILayoutEditDelegate.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

// Recording is off for the life of the guard: a whole new document is no undo step.
class StNoUndoRecording {
 public:
  explicit StNoUndoRecording(VTeskView& view) : fView(view), fDepth(view.GetUndoGroupDepth()) {
    view.SetUndoGroupDepth(-1);
  }
  ~StNoUndoRecording() { fView.SetUndoGroupDepth(fDepth); }
  StNoUndoRecording(const StNoUndoRecording&) = delete;
  StNoUndoRecording& operator=(const StNoUndoRecording&) = delete;

 private:
  VTeskView& fView;
  sLONG fDepth;
};

// The default styles that a new document takes from the host: the document's own and the
// default paragraph style.
constexpr eDocNodeType kDefaultStyleTypes[] = {kDOC_NODE_TYPE_DOCUMENT, kDOC_NODE_TYPE_PARAGRAPH};

void TakeDefaultStyles(VDocClassStyleManager* from, VDocClassStyleManager& to) {
  if (!from) return;
  for (eDocNodeType type : kDefaultStyleTypes)
    if (VRefPtr<VDocClassStyle> style = std::as_const(*from).RetainClassStyle(type, VString()))
      to.AddOrReplaceClassStyle(type, VString(), style->CloneStyle().Get());
}

// The page count the host reads while it evaluates expressions, from the view's layout.
class LayoutPageCount : public IDocLayoutVariables {
 public:
  explicit LayoutPageCount(const VDocTextLayout& layout) : fLayout(layout) {}
  sLONG GetPageCount() const override { return fLayout.GetPageCount(); }

 private:
  const VDocTextLayout& fLayout;
};

}  // namespace

void VTeskView::SyncExpressionVariables() {
  if (!fExpressionCache) return;
  auto* variables = dynamic_cast<VCacheOstrelVariables*>(fExpressionCache->GetUserData());
  if (!variables) {
    auto made = MakeRef<VCacheOstrelVariables>();
    fExpressionCache->SetAndRetainUserData(made.Get());
    variables = made.Get();
  }
  variables->SyncFromDocLayout(LayoutPageCount(*GetDocTextLayout()));
}

// ---- Text ----

VRefPtr<VTreeTextStyle> VTeskView::ShowInsertedReferences(VString& ioText, const VTreeTextStyle& styles) {
  VDBLanguageContext* context = GetDBLanguageContext();
  auto shown = MakeRef<VTreeTextStyle>(styles, true);
  shown->ShowSpanRefs(GetShowRefs());
  if (shown->HasExpressions() && fExpressionCache) {
    SyncExpressionVariables();
    shown->EvalExpressions(context, 0, -1, ExpressionCacheForEvaluation());
  }
  VTreeTextStyle::UpdateSpanRefs(ioText, *shown, 0, -1, nullptr, nullptr, nullptr, context);
  return shown;
}

bool VTeskView::SetText(const VString& text, const VTreeTextStyle* styles, sLONG start, sLONG end, bool splitReturns,
                        bool select) {
  const sLONG length = GetTextLength();
  start = std::clamp<sLONG>(start, 0, length);
  end = end < 0 ? length : std::clamp<sLONG>(end, 0, length);
  if (start > end) std::swap(start, end);
  VStyledTextEditView::SelectRange(start, end);
  const bool split = fReplacement.splitReturns;
  fReplacement.splitReturns = splitReturns;
  const bool done = ReplaceSelectedText(text, styles, true, true, true, select);
  fReplacement.splitReturns = split;
  return done;
}

bool VTeskView::RemoveBreakAtEndMark(sLONG start, sLONG end) {
  if (end != start + 1 || fFocusedDIVLayout) return false;
  IDocText* body = GetTextLayout();
  VString mark;
  body->GetText(mark, start, end);
  if (mark.GetLength() != 1 || mark[0] != kParagraphEnd) return false;
  // The row or table first (a row's break lies after its own end mark), then the paragraph.
  for (eDocNodeType type : {kDOC_NODE_TYPE_TABLEROW, kDOC_NODE_TYPE_TABLE, kDOC_NODE_TYPE_PARAGRAPH}) {
    VRefPtr<VDocNode> node = body->RetainLayoutFromCharPos(start, type);
    if (!node || (node->GetPageBreakAfter() == 0 && node->GetColumnBreakAfter() == 0)) continue;
    sLONG nodeStart = 0;
    sLONG nodeEnd = 0;
    doc_editing::GetNodeRange(*node, nodeStart, nodeEnd);
    if (nodeEnd != end) continue;
    // The deleted character is the node's end mark: the break goes, the boundary stays.
    VDocClassStyle noBreaks(type);
    for (eDocProperty id : doc_editing::kBreakProperties) noBreaks.SetProperty(id, VDocProperty(sLONG{0}));
    BeginUndoGroup(false);
    _BeginTextChange(start, end, false, true);
    const bool done = body->ApplyClassStyle(noBreaks, false, false, start, end, type);
    _EndTextChange(done);
    EndUndoGroup(false);
    VStyledTextEditView::SelectRange(start, start);
    MarkChanged();
    _UpdateLayout(false);
    return done;
  }
  return false;
}

bool VTeskView::ReplaceSelectedText(const VString& givenText, const VTreeTextStyle* styles, bool inSelection,
                                    bool consolidateEndOfLines, bool caretAfter, bool selectInserted) {
  if (IsReadOnly()) return false;
  if (ILayoutEditDelegate* delegate = GetLayoutEditDelegate()) delegate->SetActive(false);
  sLONG start = 0;
  sLONG end = GetTextLength();
  if (inSelection) GetSelection(start, end);
  const bool whole = start <= 0 && end >= GetTextLength();
  if (IsHandlingKeyEvent() && inSelection && givenText.IsEmpty() && RemoveBreakAtEndMark(start, end)) return true;
  // The link under the mouse may move or go: its highlight would stand over other text.
  LeaveURLLink();
  // A view without typing styles takes runs only with a whole new text: into part of it, text
  // goes in plain.
  if (!HasProperty(kPropertyTypingStyle) && !whole) styles = nullptr;
  VString text = givenText;
  // References arrive shown as the view shows them, with the values of their expressions.
  VRefPtr<VTreeTextStyle> ownStyles;  // a private copy of `styles` once one is changed
  if (styles && GetDBLanguageContext() && styles->HasSpanRefs()) {
    ownStyles = ShowInsertedReferences(text, *styles);
    styles = ownStyles.Get();
  }
  // Lines from elsewhere end as paragraphs do here, unless the view takes them as they come.
  if (consolidateEndOfLines && !HasProperty(kPropertyNoEndOfLineConsolidation) && text.FindUniChar(u'\n') >= 0) {
    if (styles && !ownStyles) {
      ownStyles = MakeRef<VTreeTextStyle>(*styles, true);
      styles = ownStyles.Get();
    }
    VString consolidated;
    if (VTreeTextStyle::ConsolidateEndOfLines(text, consolidated, ownStyles.Get())) text = std::move(consolidated);
  }
  if (whole && !styles) {
    VString current;
    GetText(current);
    if (current == text) return true;  // nothing changes
  }

  // Text typed at a collapsed caret takes the style waiting there; any other replacement drops it.
  VRefPtr<VTreeTextStyle> typed;
  const VTextStyle* typing = GetTypingStyle();
  if (typing && !styles && IsHandlingKeyEvent() && inSelection && start == end && !text.IsEmpty() &&
      HasProperty(kPropertyTypingStyle) && !(typing->GetStylesExt() && typing->GetStylesExt()->HasStyleSheet())) {
    VTextStyle root(*typing);
    root.SetRange(0, text.GetLength());
    typed = VRefPtr<VTreeTextStyle>::Adopt(new VTreeTextStyle(root));
    styles = typed.Get();
  } else if (!styles && IsHandlingKeyEvent() && inSelection && start < end && !text.IsEmpty()) {
    // Text typed over a selection takes the formatting of the first character it replaces.
    typed = FormatOfCharacter(start, text.GetLength());
    if (typed) styles = typed.Get();
  }

  BeginUndoGroup(IsHandlingKeyEvent());
  const ReplacementOptions options = fReplacement;
  bool done = false;
  if (options.deleteFirst && start < end) {
    done = ReplaceText(VString(), nullptr, start, end, options.splitReturns);
    if (!text.IsEmpty()) done = ReplaceText(text, styles, start, start, options.splitReturns) || done;
  } else {
    done = ReplaceText(text, styles, start, end, options.splitReturns);
  }
  if (done) {
    ClearTypingStyle();
    const sLONG insertedEnd = GetCaretPosition();
    if (selectInserted) {
      VStyledTextEditView::SelectRange(start, insertedEnd);
    } else if (whole && !IsHandlingKeyEvent()) {
      // A new text shows its start, and its end when that shows too.
      const sLONG caret = CaretForNewText();
      VStyledTextEditView::SelectRange(caret, caret);
    } else if (!caretAfter) {
      VStyledTextEditView::SelectRange(start, start);
    }
  }
  EndUndoGroup(false);
  return done;
}

sLONG VTeskView::CaretForNewText() {
  const sLONG length = GetTextLength();
  if (length == 0 || !IsFinalized()) return 0;
  // Seen from its start: text left for idle time lies past the frame's bottom.
  _ResetVirtualAlign();
  EnsureVisibleLayout();
  if (!GetDocTextLayout()->IsPositionLaidOut(length)) return 0;
  VRect end;
  if (!_GetCaretMetricsFromCharIndex(length, end)) return 0;
  return std::ceil(end.GetBottom()) <= GetLocalBounds().GetBottom() ? length : 0;
}

void VTeskView::SetHTMLText(const VString& html, bool inSelection, sLONG /*unused*/,
                            VDocClassStyleManager* defaultStyles, bool suspendDrawing, bool plainText) {
  const IDocHTMLParserSerializer* parser = GetDocHTMLParserSerializer();
  if (!parser) return;
  const bool wasNoDraw = HasProperty(kPropertyNoDraw);
  if (suspendDrawing) SetProperty(kPropertyNoDraw, true);
  {
    // A whole new text is no undo step: the history starts again.
    std::unique_ptr<StNoUndoRecording> noRecording;
    if (!inSelection) noRecording = std::make_unique<StNoUndoRecording>(*this);
    VRefPtr<VDocText> document;
    if (!(inSelection && plainText))
      document = parser->Parse(html, kHTMLInputFragment, 72, GetShowRefs(), true, nullptr, kHTMLParseDocument);
    if (document) {
      document->GetClassStyleManager()->NormalizeNormalAsDefaultParagraphStyle();
      if (inSelection) {
        _ReplaceSelectionWithDocument(document.Get(), true, false, false, true);
      } else {
        _SetDocument(document.Get(), defaultStyles);
        fStampedChangeCount = GetChangeCounter();
      }
    } else {
      _SetPlainText(html, inSelection, defaultStyles);
    }
  }
  if (!inSelection) ClearUndoHistory();
  if (suspendDrawing && !wasNoDraw) SetProperty(kPropertyNoDraw, false);
  _UpdateLayout(false);
  _ScrollToSelection();
}

void VTeskView::_SetPlainText(const VString& text, bool inSelection, VDocClassStyleManager* defaultStyles) {
  // A whole new text takes the host's default paragraph style before it goes in, so that
  // each of its paragraphs has it, and the host's default document style after.
  VRefPtr<VDocClassStyle> paragraphStyle;
  VRefPtr<VDocClassStyle> documentStyle;
  if (defaultStyles && !inSelection) {
    const VDocClassStyleManager& defaults = *defaultStyles;
    paragraphStyle = defaults.RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString());
    if (VRefPtr<VDocClassStyle> style = defaults.RetainClassStyle(kDOC_NODE_TYPE_DOCUMENT, VString())) {
      // The view's width and height are its own, not the document's.
      documentStyle = style->CloneStyle();
      documentStyle->RemovePropA(kDOC_PROP_WIDTH);
      documentStyle->RemovePropA(kDOC_PROP_HEIGHT);
    }
  }
  IDocText* layout = GetTextLayout();
  if (paragraphStyle) layout->ApplyClassStyle(*paragraphStyle, true, false, 0, -1, kDOC_NODE_TYPE_PARAGRAPH);
  ReplaceSelectedText(text, nullptr, inSelection, true, true, false);
  if (documentStyle) layout->ApplyClassStyle(*documentStyle, true, false, 0, -1, kDOC_NODE_TYPE_DOCUMENT);
  if (paragraphStyle || documentStyle) MarkChanged();
}

// ---- Documents ----

void VTeskView::SetDocument(VDocText* document, VDocClassStyleManager* defaultStyles) {
  if (!document) return;
  {
    StNoUndoRecording noRecording(*this);
    _SetDocument(document, defaultStyles);
  }
  ClearUndoHistory();
  fStampedChangeCount = GetChangeCounter();
}

void VTeskView::_SetDocument(VDocText* document, VDocClassStyleManager* defaultStyles) {
  if (!document) return;
  LeaveURLLink();
  if (ILayoutEditDelegate* delegate = GetLayoutEditDelegate()) delegate->SetActive(false);
  // The body is edited in the new document.
  fFocusedDIVLayout = nullptr;
  fFocusedPageIndex = -1;
  SetTextLayout(nullptr);
  {
    VNoDrawStyledTextEdit noDraw(this);
    IDocText* body = GetDocTextLayout()->GetDocumentInterface();
    _BeforeReplace(0, body->GetTextLength());
    body->SetDocument(document, nullptr, false);
    VDocText& shown = *GetDocTextLayout()->GetDocument();
    // The view's width and height are its own, not the document's.
    shown.RemovePropA(kDOC_PROP_WIDTH);
    shown.RemovePropA(kDOC_PROP_HEIGHT);
    TakeDefaultStyles(defaultStyles, *shown.GetClassStyleManager());
    _AfterReplace(0, body->GetTextLength());
    if (GetDBLanguageContext() && body->HasSpanRefs()) body->EvalExpressions(GetDBLanguageContext(), 0, -1, nullptr);
    if (GetDBLanguageContext() && fExpressionCache)
      GetDocTextLayout()->ComputeImageExpressions(GetDBLanguageContext(), ExpressionCacheForEvaluation());
    MarkChanged();
    const sLONG caret = CaretForNewText();
    VStyledTextEditView::SelectRange(caret, caret);
  }
  _UpdateLayout(false);
  _ScrollToSelection();
  NotifyDocumentChanged();
}

void VTeskView::ReplaceDocumentEx(const VDocText* fragment, sLONG start, sLONG end, bool select, bool takeClassStyles,
                                  bool /*layoutOption*/, uLONG mode) {
  if (!fragment || IsReadOnly()) return;
  LeaveURLLink();
  if (ILayoutEditDelegate* delegate = GetLayoutEditDelegate()) delegate->SetActive(false);
  if (fFocusedDIVLayout) takeClassStyles = false;
  IDocText* text = GetTextLayout();
  const sLONG length = text->GetTextLength();
  start = std::clamp<sLONG>(start, 0, length);
  end = end < 0 ? length : std::clamp<sLONG>(end, 0, length);
  if (start > end) std::swap(start, end);
  // A table goes into one cell or in the place of whole rows, never through a table.
  if (fragment->GetVersion() >= kFragmentVersionFull)
    text->NormalizeRangeForReplacingWithTableContainer(start, end, *fragment);
  VDocText& document = *GetDocTextLayout()->GetDocument();

  BeginUndoGroup(false);
  // Sheets that replace the document's are a change of the whole document; those a fragment
  // brings beside them, its text record undoes.
  const bool wholeDocument = takeClassStyles;
  if (wholeDocument) {
    RecordDocumentSnapshot();
  } else {
    _BeginTextChange(start, end, false, false);
  }
  _BeforeReplace(start, end);
  if (takeClassStyles) {
    for (const auto& style : fragment->GetClassStyleManager()->GetClassStyles())
      document.GetClassStyleManager()->AddOrReplaceClassStyle(style->GetElementType(), style->GetClass(),
                                                              style->CloneStyle().Get());
  }
  text->ReplaceDocument(fragment, start, end, static_cast<sLONG>(mode));
  const sLONG newEnd = std::max(start, end + text->GetTextLength() - length);
  // Expressions that came in show their values; a value never changes the text's length.
  if (GetDBLanguageContext() && newEnd > start && text->HasSpanRefs())
    text->EvalExpressions(GetDBLanguageContext(), start, newEnd, ExpressionCacheForEvaluation());
  _AfterReplace(start, newEnd);
  if (!wholeDocument) _EndTextChange(true);
  MarkChanged();
  if (takeClassStyles) GetDocTextLayout()->InvalidateAll();
  if (select) {
    VStyledTextEditView::SelectRange(start, newEnd);
  } else {
    VStyledTextEditView::SelectRange(newEnd, newEnd);
  }
  EndUndoGroup(false);
  _UpdateLayout(false);
  _ScrollToSelection();
  NotifyDocumentChanged();
}

void VTeskView::_ReplaceSelectionWithDocument(const VDocText* fragment, bool inSelection, bool select,
                                              bool takeClassStyles, bool layoutOption) {
  sLONG start = 0;
  sLONG end = -1;
  if (inSelection) GetSelection(start, end);
  ReplaceDocumentEx(fragment, start, end, select, takeClassStyles, layoutOption, kReplaceModeDefault);
}

}  // namespace nubo
