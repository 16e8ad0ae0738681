// Changing the text and its styles. Every change goes through the current text layout, between
// the hooks a derived view records undo states in; a change that cannot be made leaves the
// text, the selection and the counter as they were.
#include <algorithm>

#include "toolbox/gui/edit/VStyledTextEditView.h"

namespace nubo {

sLONG VStyledTextEditView::GetTextLength() const { return fTextLayout->GetTextLength(); }

void VStyledTextEditView::GetText(VString& outText, sLONG start, sLONG end) const {
  fTextLayout->GetText(outText, start, end);
}

VString VStyledTextEditView::FitToTextLimit(const VString& text, sLONG start, sLONG end) const {
  if (fTextLimit <= 0) return text;
  const sLONG room = fTextLimit - (GetTextLength() - (end - start));
  if (room >= text.GetLength()) return text;
  if (room <= 0) return VString();
  // No cut between the halves of a surrogate pair.
  sLONG keep = room;
  if (IsHighSurrogate(text[keep - 1])) --keep;
  return text.SubString(0, keep);
}

void VStyledTextEditView::MarkChanged() {
  ++fChangeCounter;
  fLayoutStale = true;
}

bool VStyledTextEditView::ReplaceText(const VString& text, const VTreeTextStyle* styles, sLONG start, sLONG end,
                                      bool splitReturns) {
  if (IsReadOnly()) return false;
  start = ClampPosition(start);
  end = end < 0 ? GetTextLength() : ClampPosition(end);
  if (start > end) std::swap(start, end);
  fTextLayout->AdjustRange(start, end);
  const VString fitted = FitToTextLimit(text, start, end);
  if (fitted.IsEmpty() && (start == end || !text.IsEmpty())) return false;  // nothing to do, or no room

  // Text cut by the limit keeps the runs of what is left.
  VRefPtr<VTreeTextStyle> cutStyles;
  if (styles && fitted.GetLength() < text.GetLength()) {
    cutStyles = styles->Extract(0, fitted.GetLength());
    styles = cutStyles.Get();
  }
  _BeforeReplace(start, end);
  _BeginTextChange(start, end);
  const sLONG lengthBefore = GetTextLength();
  bool done = true;
  if (fitted.IsEmpty()) {
    fTextLayout->DeleteContent(start, end, false);
  } else {
    done = fTextLayout->SetText(fitted, styles, start, end, splitReturns, start == end, false);
  }
  const sLONG newEnd = end + (GetTextLength() - lengthBefore);
  _EndTextChange(done);
  if (!done) return false;
  FinishReplace(start, newEnd);
  return true;
}

void VStyledTextEditView::FinishReplace(sLONG start, sLONG newEnd) {
  _AfterReplace(start, newEnd);
  _NotifyReplaceText();
  MarkChanged();
  SetSelectionInternal(newEnd, newEnd, false);
  _UpdateLayout(false);
  _ScrollToSelection();
}

bool VStyledTextEditView::SetText(const VString& text, const VTreeTextStyle* styles) {
  {
    VNoAutoScrollStyledTextEdit noScroll(this);
    if (!ReplaceText(text, styles, 0, -1, true)) return false;
  }
  // A new text shows its start, unless the caret goes after it.
  if (!HasProperty(kPropertyCaretAfterNewDocument)) SelectRange(0, 0);
  _ScrollToSelection();
  return true;
}

bool VStyledTextEditView::ReplacePlainText(const VString& text, sLONG start, sLONG end) {
  return ReplaceText(text, nullptr, start, end, true);
}

VRefPtr<VTreeTextStyle> VStyledTextEditView::FormatOfCharacter(sLONG position, sLONG length) const {
  if (position < 0 || position >= GetTextLength() || fTextLayout->GetUniChar(position) == kParagraphEnd) return nullptr;
  VTextStyle format;
  if (VRefPtr<VTreeTextStyle> runs = fTextLayout->RetainStylesEx(position, position + 1, true))
    format.AppendStyle(runs->GetStyleAt(0), false, false);
  format.SetRange(0, length);
  return MakeRef<VTreeTextStyle>(format);
}

bool VStyledTextEditView::ReplaceSelectedText(const VString& text, bool splitReturns) {
  // Text typed at a collapsed caret takes the typing style waiting there; over a selection,
  // the formatting of the first character it replaces.
  VRefPtr<VTreeTextStyle> typed;
  if (fTypingStyle && IsSelectionEmpty() && !text.IsEmpty()) {
    VTextStyle root(*fTypingStyle);
    root.SetRange(0, text.GetLength());
    typed = VRefPtr<VTreeTextStyle>::Adopt(new VTreeTextStyle(root));
  } else if (!IsSelectionEmpty() && !text.IsEmpty()) {
    typed = FormatOfCharacter(fSelStart, text.GetLength());
  }
  if (!ReplaceText(text, typed.Get(), fSelStart, fSelEnd, splitReturns)) return false;
  fTypingStyle.reset();
  return true;
}

bool VStyledTextEditView::DeleteRange(sLONG start, sLONG end) {
  return ReplaceText(VString(), nullptr, start, end, true);
}

bool VStyledTextEditView::ApplyStyle(const VTextStyle& style, bool useSelection) {
  if (IsReadOnly()) return false;
  VTextStyle ranged(style);
  if (useSelection && style.GetStart() == style.GetEnd()) ranged.SetRange(fSelStart, fSelEnd);
  sLONG start = ClampPosition(ranged.GetStart());
  sLONG end = ranged.GetEnd() < 0 ? GetTextLength() : ClampPosition(ranged.GetEnd());
  if (start > end) std::swap(start, end);
  if (start == end) {
    if (!HasProperty(kPropertyTypingStyle) || start != fSelStart || !IsSelectionEmpty()) return false;
    // At a collapsed caret the style waits for what is typed next.
    if (!fTypingStyle) fTypingStyle = std::make_unique<VTextStyle>();
    fTypingStyle->MergeWithStyle(style);
    return true;
  }
  ranged.SetRange(start, end);
  _BeginStyleChange(start, end);
  const bool done = fTextLayout->ApplyStyle(ranged, false);
  _EndStyleChange(done);
  if (!done) return false;
  MarkChanged();
  _UpdateLayout(false);
  return true;
}

bool VStyledTextEditView::ApplyStyles(const VTreeTextStyle& styles) {
  if (IsReadOnly()) return false;
  bool any = false;
  {
    VNoDrawStyledTextEdit noDraw(this);
    ShouldDeferUpdateLayout();
    for (sLONG i = 0; i < styles.GetChildCount(); ++i) any = ApplyStyle(styles.GetNthChild(i), false) || any;
  }
  _UpdateLayoutDeferred();
  return any;
}

VRefPtr<VDocText> VStyledTextEditView::CreateDocument(sLONG start, sLONG end) {
  return fTextLayout->CreateDocument(start, end < 0 ? GetTextLength() : end);
}

}  // namespace nubo
