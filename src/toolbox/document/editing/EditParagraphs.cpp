// Breaks, and merging paragraphs into one and splitting them again.
#include "toolbox/document/editing/VDocEditor.h"

namespace nubo {

using namespace doc_editing;

namespace {
eDocProperty BreakProperty(eDocBreak kind) {
  switch (kind) {
    case eDocBreak::kPage:
      return kDOC_PROP_PAGE_BREAK_AFTER;
    case eDocBreak::kColumn:
      return kDOC_PROP_COLUMN_BREAK_AFTER;
    case eDocBreak::kSection:
      break;
  }
  return kDOC_PROP_SECTION_BREAK_AFTER;
}
constexpr sLONG kBreakSet = 1;
}  // namespace

// A position inside a table puts the break on its row, splits nothing and comes back unchanged.
// Elsewhere the paragraph is split and the result lies past the inserted length.
sLONG VDocEditor::InsertBreak(eDocBreak kind, sLONG start, sLONG end) {
  VString none;
  ReplaceText(start, end, none);
  sLONG position = start;
  if (VDocNode* row = LocateTable(position).row) {
    row->SetProperty(BreakProperty(kind), kBreakSet);
    return position;
  }
  sDocTextLocation location = LocateForInsertion(position);
  if (!location.paragraph) return position;
  const sLONG oldLength = GetTextLength();
  // The split paragraph keeps the text before the offset, so it is the one that carries the "break
  // after" property.
  SplitParagraph(*location.paragraph, location.offset);
  location.paragraph->SetProperty(BreakProperty(kind), kBreakSet);
  AdjustBookmarks(position, position, GetTextLength() - oldLength);
  return position + (GetTextLength() - oldLength);
}

bool VDocEditor::MergeParagraphs(sLONG start, sLONG end) {
  std::vector<VDocParagraph*> paragraphs = GetParagraphs(start, end);
  bool merged = false;
  // Pairs are joined from the last one back: of A, B and C, C goes into B first, then B with C's
  // text into A, so the pointers still to be used stay valid.
  for (size_t i = paragraphs.size(); i-- > 1;) {
    VDocParagraph* paragraph = paragraphs[i - 1];
    if (paragraph->GetNextSibling() != paragraphs[i]) continue;  // a table lies between
    sLONG length = paragraph->GetText().GetLength();
    VString lineBreak;
    lineBreak.AppendUniChar(kLineBreak);
    paragraph->ReplaceText(length, length, lineBreak);
    JoinWithNext(*paragraph);
    merged = true;
  }
  return merged;
}

bool VDocEditor::UnmergeParagraphs(sLONG start, sLONG end) {
  ClampRange(start, end);
  bool split = false;
  for (VDocParagraph* paragraph : GetParagraphs(start, end)) {
    const sLONG paragraphStart = paragraph->GetTextStart();
    const VString text = paragraph->GetText();
    // Going backwards keeps the offsets below k valid, since a split leaves the text before k in
    // this paragraph.
    for (sLONG k = text.GetLength() - 1; k >= 0; --k) {
      sLONG position = paragraphStart + k;
      if (position < start || position >= end || !IsLineBreak(text[k])) continue;
      // One end mark comes in and one line break goes out, so the total length, and with it the
      // start of each later paragraph, does not move.
      VDocParagraph* tail = SplitParagraph(*paragraph, k);
      tail->ReplaceText(0, 1, VString());  // the end mark stands where the line break was
      split = true;
    }
  }
  return split;
}

}  // namespace nubo
