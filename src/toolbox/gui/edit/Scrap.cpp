// Copy, cut and paste. A copy leaves the selection as plain text (references as what they
// show), as rich text, and as our own markup, which a paste reads back with everything it
// holds. A paste takes the richest kind it reads.
#include "toolbox/core/VString.h"
#include "toolbox/document/VDocText.h"
#include "toolbox/graphics/VFont.h"
#include "toolbox/gui/ILayoutEditDelegate.h"
#include "toolbox/gui/VScrap.h"
#include "toolbox/gui/VStyledTextBox.h"
#include "toolbox/gui/edit/VStyledTextEditView.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"

namespace nubo {

namespace {

// The box rich text is written from is as large as any text.
constexpr GReal kRichTextBoxSize = 1e6;

}  // namespace

bool VStyledTextEditView::DoCopy(VScrap& scrap) {
  // An element the layout-edit delegate has selected is copied whatever the text selection.
  const bool elementSelected = fLayoutEditDelegate && fLayoutEditDelegate->IsFixedNodeSelected();
  if (IsSelectionEmpty() && !elementSelected) return false;
  return _DoCopy(scrap);
}

bool VStyledTextEditView::_DoCopy(VScrap& scrap) {
  scrap.Clear();
  const VString text = GetSelectedText();
  scrap.PutText(text, eCRM_CRLF);

  // Runs count the text's characters: when references grew into longer text, the rich form
  // is written without them.
  VRefPtr<VTreeTextStyle> runs;
  if (text.GetLength() == fSelEnd - fSelStart) runs = fTextLayout->RetainStylesEx(fSelStart, fSelEnd, false);
  VRefPtr<VStyledTextBox> box = VStyledTextBox::CreateImpl(
      text, runs.Get(), VRect(0, 0, kRichTextBoxSize, kRichTextBoxSize), nullptr, VColor(VColor::kBlackRGBA), GetDPI());
  scrap.PutRTFText(box->GetRTFText());

  if (VRefPtr<VDocText> fragment = CreateDocument(fSelStart, fSelEnd)) {
    VString html;
    if (GetDocHTMLParserSerializer()->Serialize(*fragment, html, 0, 0, 0, nullptr, nullptr, nullptr) == VE_OK) {
      scrap.PutHtmlFragment(html, eCRM_CRLF);
    }
  }
  return true;
}

bool VStyledTextEditView::DoCut(VScrap& scrap) {
  if (IsReadOnly() || HasProperty(kPropertyNoCut) || IsSelectionEmpty()) return false;
  if (!DoCopy(scrap)) return false;
  return DeleteRange(fSelStart, fSelEnd);
}

bool VStyledTextEditView::DoClear() {
  if (IsReadOnly() || IsSelectionEmpty()) return false;
  return DeleteRange(fSelStart, fSelEnd);
}

bool VStyledTextEditView::DoCanAcceptDrag(const VScrap& scrap) const {
  return !IsReadOnly() && (scrap.IsTextAvailable() || scrap.IsStyledTextAvailable());
}

bool VStyledTextEditView::_DoPaste(const VScrap& scrap, bool plainText) {
  if (IsReadOnly()) return false;
  sLONG start = fSelStart;
  sLONG end = fSelEnd;
  // Plain text brings no structure: only the range's graphemes matter.
  if (plainText) {
    fTextLayout->AdjustRange(start, end);
  } else {
    NormalizeRangeForPaste(scrap, start, end);
  }
  if (start != fSelStart || end != fSelEnd) SetSelectionInternal(start, end, false);
  return _DoPasteScrap(scrap, plainText);
}

bool VStyledTextEditView::_DoPasteScrap(const VScrap& scrap, bool plainText) {
  if (!plainText && scrap.IsStyledTextAvailable()) {
    // Styled text that does not read is damaged: nothing is pasted, not even its plain text.
    if (VRefPtr<VDocText> fragment = scrap.GetDocument(fTextLayout->GetShowRefs())) {
      const sLONG start = fSelStart;
      const sLONG end = fSelEnd;
      const sLONG lengthBefore = GetTextLength();
      const sLONG pasted = fragment->GetTextLength();
      // A fragment that the limit has no room for is not cut: it goes in whole or not at all.
      if (fTextLimit > 0 && lengthBefore - (end - start) + pasted > fTextLimit) return false;
      _BeforeReplace(start, end);
      _BeginTextChange(start, end);
      fTextLayout->ReplaceDocument(fragment.Get(), start, end, 0);
      const sLONG newEnd = end + (GetTextLength() - lengthBefore);
      _EndTextChange(true);
      FinishReplace(start, newEnd);
      return true;
    }
    return false;
  }
  VString text;
  if (!scrap.GetText(text) || text.IsEmpty()) return false;
  return ReplaceSelectedText(text);
}

}  // namespace nubo
