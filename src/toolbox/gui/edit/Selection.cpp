// The selection: its two ends, the anchor that stays while it is extended, and the words and
// paragraphs a click selects. No end ever lies inside a grapheme.
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "toolbox/document/VSpanTextRef.h"
#include "toolbox/gui/edit/VStyledTextEditView.h"

namespace nubo {

sLONG VStyledTextEditView::ClampPosition(sLONG position) const {
  return std::clamp<sLONG>(position, 0, GetTextLength());
}

void VStyledTextEditView::SetSelectionInternal(sLONG anchor, sLONG caret, bool keepColumn) {
  if (!keepColumn) fCaretColumn = -1;
  const sLONG start = std::min(anchor, caret);
  const sLONG end = std::max(anchor, caret);
  if (start == fSelStart && end == fSelEnd && anchor == fAnchor) return;
  // A style waiting at the caret belongs to that place.
  if (start != fSelStart || end != start) fTypingStyle.reset();
  fSelStart = start;
  fSelEnd = end;
  fAnchor = anchor;
  fSelectionDirty = true;
  fCaretShown = true;
  _NotifySelectionChanged();
  Redraw();
}

void VStyledTextEditView::SelectRange(sLONG start, sLONG end) {
  start = ClampPosition(start);
  end = end < 0 ? GetTextLength() : ClampPosition(end);
  fTextLayout->AdjustPos(start, start > end);
  fTextLayout->AdjustPos(end, end > start);
  SetSelectionInternal(start, end, false);
}

void VStyledTextEditView::ExtendSelection(sLONG position) {
  position = ClampPosition(position);
  fTextLayout->AdjustPos(position, position > fAnchor);
  SetSelectionInternal(fAnchor, position, false);
}

void VStyledTextEditView::MoveCaret(sLONG position, bool extend, bool keepColumn) {
  position = ClampPosition(position);
  if (extend) {
    SetSelectionInternal(fAnchor, position, keepColumn);
  } else {
    SetSelectionInternal(position, position, keepColumn);
  }
  _ScrollToSelection();
}

VString VStyledTextEditView::GetSelectedText() const {
  VString text;
  GetText(text, fSelStart, fSelEnd);
  if (text.IsEmpty() || !fTextLayout->HasSpanRefs()) return text;
  // A reference is one character of the text; other programs get what it shows.
  VRefPtr<VTreeTextStyle> runs = fTextLayout->RetainStylesEx(fSelStart, fSelEnd, false);
  if (!runs) return text;
  for (sLONG i = runs->GetChildCount() - 1; i >= 0; --i) {
    const VTextStyle& run = runs->GetNthChild(i);
    const VSpanTextRef* reference = run.GetSpanRef();
    if (!reference || run.GetStart() < 0 || run.GetEnd() > text.GetLength() || run.GetStart() >= run.GetEnd()) continue;
    text.Replace(reference->GetDisplayValue(false), run.GetStart(), run.GetEnd() - run.GetStart());
  }
  return text;
}

void VStyledTextEditView::GetParagraphRange(sLONG position, sLONG& outStart, sLONG& outEnd) const {
  const sLONG length = GetTextLength();
  position = std::clamp<sLONG>(position, 0, length);
  outStart = position;
  while (outStart > 0 && fTextLayout->GetUniChar(outStart - 1) != kParagraphEnd) --outStart;
  outEnd = position;
  while (outEnd < length && fTextLayout->GetUniChar(outEnd) != kParagraphEnd) ++outEnd;
}

namespace {

// The segments of a paragraph's text between word boundaries, by the Unicode rules: words,
// and the runs of spaces and punctuation between them.
class WordSegments {
 public:
  explicit WordSegments(const VString& text) : fLength(text.GetLength()) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !iterator) return;
    const icu::UnicodeString unicode(false, reinterpret_cast<const UChar*>(text.GetCPointer()), text.GetLength());
    iterator->setText(unicode);
    sLONG start = iterator->first();
    for (sLONG end = iterator->next(); end != icu::BreakIterator::DONE; start = end, end = iterator->next()) {
      fSegments.push_back({start, end, iterator->getRuleStatus() != UBRK_WORD_NONE});
    }
  }

  // The segment holding an offset (the last one at the text's end).
  void Around(sLONG offset, sLONG& outStart, sLONG& outEnd) const {
    outStart = outEnd = offset;
    for (const Segment& segment : fSegments) {
      if (offset < segment.end || &segment == &fSegments.back()) {
        outStart = segment.start;
        outEnd = segment.end;
        if (offset < segment.end) return;
      }
    }
  }

  // The end of the first word ending after an offset, or the text's end.
  sLONG NextWordEnd(sLONG offset) const {
    for (const Segment& segment : fSegments) {
      if (segment.word && segment.end > offset) return segment.end;
    }
    return fLength;
  }

  // The start of the last word starting before an offset, or 0.
  sLONG PreviousWordStart(sLONG offset) const {
    for (auto segment = fSegments.rbegin(); segment != fSegments.rend(); ++segment) {
      if (segment->word && segment->start < offset) return segment->start;
    }
    return 0;
  }

 private:
  struct Segment {
    sLONG start;
    sLONG end;
    bool word;
  };
  sLONG fLength;
  std::vector<Segment> fSegments;
};

}  // namespace

void VStyledTextEditView::GetWordRange(sLONG position, sLONG& outStart, sLONG& outEnd) const {
  sLONG paragraphStart = 0;
  sLONG paragraphEnd = 0;
  GetParagraphRange(position, paragraphStart, paragraphEnd);
  VString text;
  GetText(text, paragraphStart, paragraphEnd);
  WordSegments words(text);
  words.Around(position - paragraphStart, outStart, outEnd);
  outStart += paragraphStart;
  outEnd += paragraphStart;
}

sLONG VStyledTextEditView::_MoveCharIndexLeft(sLONG position, bool byWord) {
  if (position <= 0) return 0;
  if (byWord) {
    sLONG paragraphStart = 0;
    sLONG paragraphEnd = 0;
    GetParagraphRange(position, paragraphStart, paragraphEnd);
    // At a paragraph's start a word move goes over the paragraph end before it.
    if (position == paragraphStart) return position - 1;
    VString text;
    GetText(text, paragraphStart, paragraphEnd);
    return paragraphStart + WordSegments(text).PreviousWordStart(position - paragraphStart);
  }
  sLONG previous = position - 1;
  fTextLayout->AdjustPos(previous, false);
  return previous;
}

sLONG VStyledTextEditView::_MoveCharIndexRight(sLONG position, bool byWord) {
  const sLONG length = GetTextLength();
  if (position >= length) return length;
  if (byWord) {
    sLONG paragraphStart = 0;
    sLONG paragraphEnd = 0;
    GetParagraphRange(position, paragraphStart, paragraphEnd);
    if (position == paragraphEnd) return position + 1;
    VString text;
    GetText(text, paragraphStart, paragraphEnd);
    return paragraphStart + WordSegments(text).NextWordEnd(position - paragraphStart);
  }
  sLONG next = position + 1;
  fTextLayout->AdjustPos(next, true);
  return next;
}

}  // namespace nubo
