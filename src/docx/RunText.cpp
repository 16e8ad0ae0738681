// The characters of one run: text elements and line breaks, split where bookmarks fall.
#include "docx/WriteDocx.h"
#include "toolbox/document/DocEnums.h"

namespace nubo {

namespace {

// The carriage return marks a line break inside a paragraph's text and is written as w:br, not as
// a character.
constexpr UniChar kLineBreak = 13;

void WriteText(stXMLWriter& writer, const VString& text) {
  if (!text.IsEmpty()) writer.WriteTextElement("w:t", text, nullptr, nullptr, true);
}

}  // namespace

// Appends the changed part of the text to out. A negative or too large end means the end of the
// text; transforms other than lowercase and capitalize append nothing.
void stWriteDocx::ApplyTextTransform(const VString& text, VString& out, sLONG transform, sLONG from, sLONG to) {
  if (to < 0 || to > text.GetLength()) to = text.GetLength();
  if (text.IsEmpty() || from >= to || from < 0) return;
  if (transform == kTextTransformLowercase) {
    out.AppendString(text.SubString(from, to - from).Lowered());
    return;
  }
  if (transform != kTextTransformCapitalize) return;
  // Looks at the character before the part, so a run that starts in the middle of a word does not
  // get a capital there.
  bool afterSpace = from == 0 || VString::IsSpaceChar(text[from - 1]);
  for (sLONG i = from; i < to && text[i] != 0; ++i) {
    const UniChar c = text[i];
    const bool space = VString::IsSpaceChar(c);
    if (!space && afterSpace) {
      VString upper = VString::FromUniChar(c).Uppered();
      // One character is appended for each one read, even if its uppercase form is longer, so
      // bookmark positions still match.
      out.AppendUniChar(upper.IsEmpty() ? c : upper[0]);
    } else {
      out.AppendUniChar(c);
    }
    afterSpace = space;
  }
}

void stWriteDocx::WriteRunText(stXMLWriter& writer, const VString& text, const VString& runProperties,
                               BookmarkMarks& starts, BookmarkMarks& ends, sLONG basePosition, sLONG from, sLONG to,
                               sLONG transform) {
  if (transform == kTextTransformCapitalize || transform == kTextTransformLowercase) {
    VString transformed;
    ApplyTextTransform(text, transformed, transform, from, to);
    // The changed text starts at 0, so the base moves: with base 100 and from 5, its first
    // character is still at position 105.
    WriteRunText(writer, transformed, runProperties, starts, ends, basePosition + from, 0, -1, kTextTransformNone);
    return;
  }
  if (to < 0 || to > text.GetLength()) to = text.GetLength();
  if (from < 0) from = 0;
  if (from >= to) return;
  if (from == 0 && to == text.GetLength() && text.FindUniChar(kLineBreak) < 0 && starts.empty() && ends.empty()) {
    WriteText(writer, text);
    return;
  }
  // Runs are split only after their first character, so a single character never needs the
  // bookmark loop.
  if (to - from < 2 || (starts.empty() && ends.empty())) {
    while (from < to) {
      VIndex lineBreak = text.FindUniChar(kLineBreak, from);
      const sLONG segmentEnd = lineBreak >= 0 && lineBreak < to ? lineBreak : to;
      WriteText(writer, text.SubString(from, segmentEnd - from));
      if (segmentEnd < to) writer.WriteEmptyElement("w:br");
      // Steps over the break, or past the end after the last segment.
      from = segmentEnd + 1;
    }
    return;
  }
  VString pending;
  for (sLONG i = from; i < to && text[i] != 0; ++i) {
    const sLONG position = basePosition + i;
    if (i > from && (HasBookmarkAt(starts, position) || HasBookmarkAt(ends, position))) {
      WriteText(writer, pending);
      pending.Clear();
      // Bookmarks stand between runs, so the run is closed and a new one opened with the same
      // properties.
      writer.CloseElement("w:r");
      WriteBookmarks(writer, starts, position, true);
      WriteBookmarks(writer, ends, position, false);
      writer.OpenElement("w:r");
      writer.CloseStartTag();
      writer.Output().AppendString(runProperties);
    }
    if (text[i] == kLineBreak) {
      WriteText(writer, pending);
      pending.Clear();
      writer.WriteEmptyElement("w:br");
    } else {
      pending.AppendUniChar(text[i]);
    }
  }
  WriteText(writer, pending);
}

}  // namespace nubo
