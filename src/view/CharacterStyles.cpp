// Character styles in the view: applying styles and font families to the text being edited,
// the typing style waiting at a collapsed caret, and what a range's characters look like.
#include <algorithm>
#include <cmath>

#include "toolbox/document/VDocProperty.h"
#include "toolbox/graphics/VFont.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

// Turns requests to style text, and questions about its look, into a character range, then works
// on the pending typing style or on the text's runs. IsTypingStyleRange draws the line between the
// two: a range that is just the caret belongs to the typing style. Edits clamp their range and
// reach the base view or the text layout, while queries try GetStyleOverride first and then read
// runs over the range GetProbeRange leaves. Offsets passed to retained runs count from the start
// of the retained range, not of the text. The last part mixes background colours from the document
// down to a single character.
constexpr uLONG kOpaqueBlack = 0xFF000000;
constexpr uLONG kOpaqueWhite = 0xFFFFFFFF;
// Typed uLONG because BlendColor passes it to std::min with another uLONG, and std::min needs both
// arguments of one type.
constexpr uLONG kAlphaOpaque = 255;

// The face a font of that full name draws with: what a run that names only its font shows.
bool FaceOfFullName(const VString& fullName, VTextStyle& outFace) {
  // An empty or unknown name leaves outFace untouched, so the caller must have its own answer
  // ready for false.
  if (fullName.IsEmpty() || !VFont::FontExists(fullName)) return false;
  VRefPtr<VFont> font = VFont::RetainFontFromFullName(fullName);
  if (!font) return false;
  const uLONG face = font->GetFaceActual();
  outFace.SetBold((face & kFontFaceBold) != 0);
  outFace.SetItalic((face & kFontFaceItalic) != 0);
  return true;
}

// What text whose runs and paragraphs name no font is shown in.
VString DefaultFontName() { return GetDefaultPropValue(kDOC_PROP_FONT_FULL_NAME).GetString(); }

}  // namespace

// ---- Ranges ----

bool VTeskView::IsTypingStyleRange(sLONG start, sLONG end) const {
  // The range has to be the caret itself: with the caret at 4 and nothing selected, 4 to 4
  // qualifies, while 3 to 3 or 3 to 4 does not.
  sLONG selStart = 0;
  sLONG selEnd = 0;
  GetSelection(selStart, selEnd);
  const sLONG caret = GetCaretPosition();
  // The two caret comparisons together rule out an empty text: caret 0 with length 0 fails both,
  // caret 0 of 5 passes the second, caret 5 of 5 the first.
  return !IsReadOnly() && selStart == selEnd && caret == selStart && (caret > 0 || caret < GetTextLength()) &&
         start == caret && end == caret;
}

// Gives the end to use so that styling a paragraph's characters styles its end mark as well. For a
// paragraph at 10 to 14 whose mark is at 13, the range 10 to 13 becomes 10 to 14, but 11 to 13
// starts inside it and stays. Collapsed ranges and ranges ending at the text's end come back
// unchanged.
sLONG VTeskView::ExtendOverParagraphEnd(sLONG start, sLONG end) const {
  IDocText* text = GetTextLayout();
  if (end <= start || end >= text->GetTextLength() || text->GetUniChar(end) != kParagraphEnd) return end;
  // Only a paragraph covered up to its end takes its end too; a 13 that breaks a line does not.
  VRefPtr<VDocNode> paragraph = text->RetainLayoutFromCharPos(end, kDOC_NODE_TYPE_PARAGRAPH);
  if (!paragraph) return end;
  const sLONG paragraphStart = paragraph->GetTextStart();
  const sLONG paragraphEnd = paragraphStart + paragraph->GetTextLength();
  // The test paragraphStart < end keeps out an empty paragraph whose lone mark sits right at end:
  // the range stops before it and covers nothing of it.
  return paragraphStart >= start && paragraphStart < end && paragraphEnd == end + 1 ? end + 1 : end;
}

// Widens a collapsed range to the one character whose look stands for the caret: the one before
// it, or the one after it at a paragraph's start. With a paragraph end at index 2, caret 2 reads 1
// to 2 and caret 3 reads 3 to 4. An empty text stays collapsed at 0, so callers must still cope
// with length 0.
void VTeskView::GetProbeRange(sLONG& ioStart, sLONG& ioEnd) const {
  if (ioStart != ioEnd) return;
  IDocText* text = GetTextLayout();
  const sLONG length = text->GetTextLength();
  // The test for 0 comes first so that no character is read at index -1.
  const bool atParagraphStart = ioStart == 0 || text->GetUniChar(ioStart - 1) == kParagraphEnd;
  if (atParagraphStart && ioStart < length)
    ++ioEnd;
  else if (ioStart > 0)
    --ioStart;
}

void VTeskView::GetQueryRange(bool inSelection, sLONG& outStart, sLONG& outEnd) const {
  if (inSelection) {
    GetSelection(outStart, outEnd);
  } else {
    outStart = 0;
    outEnd = GetTextLength();
  }
}

// Null means the runs of the text decide. A returned style may still leave single attributes
// unset, so callers check each one before using it.
const VTextStyle* VTeskView::GetStyleOverride(sLONG start, sLONG end) const {
  // The typing style is what the next character at the caret gets.
  const VTextStyle* typing = GetTypingStyle();
  return typing && start == end && IsTypingStyleRange(start, end) ? typing : nullptr;
}

// ---- Applying ----

bool VTeskView::ApplyStyle(const VTextStyle& style, bool useSelection) {
  if (IsReadOnly()) return false;
  // A copy, since the range is rewritten below and the caller's style is const.
  VTextStyle ranged(style);
  // Equal start and end count as no range given, so the selection takes their place; a style with
  // a real range keeps it even when useSelection is true.
  if (useSelection && style.GetStart() == style.GetEnd()) {
    sLONG selStart = 0;
    sLONG selEnd = 0;
    GetSelection(selStart, selEnd);
    ranged.SetRange(selStart, selEnd);
  }
  sLONG start = std::clamp<sLONG>(ranged.GetStart(), 0, GetTextLength());
  // A negative end stands for the text's end: 2 to -1 in 10 characters becomes 2 to 10. This must
  // be settled before the swap, which would otherwise take -1 for the lower bound.
  sLONG end = ranged.GetEnd() < 0 ? GetTextLength() : std::clamp<sLONG>(ranged.GetEnd(), 0, GetTextLength());
  if (start > end) std::swap(start, end);

  // At the caret no characters change, so the pending style is not cleared first, the range is not
  // extended and no document change is announced.
  if (HasProperty(kPropertyTypingStyle) && IsTypingStyleRange(start, end)) {
    ranged.SetRange(start, end);
    return VStyledTextEditView::ApplyStyle(ranged, false);
  }
  // From here on the text itself is the target, and a style still waiting at the caret must not
  // outlive that.
  ClearTypingStyle();
  // An empty text has no range to style: the style waits for what is typed first.
  if (start == end && GetTextLength() > 0) return false;
  ranged.SetRange(start, ExtendOverParagraphEnd(start, end));
  const bool ok = VStyledTextEditView::ApplyStyle(ranged, false);
  if (ok) NotifyDocumentChanged();
  return ok;
}

bool VTeskView::ApplyFontFamily(const VString& family, sLONG start, sLONG end) {
  if (IsReadOnly() || family.IsEmpty()) return false;
  const sLONG length = GetTextLength();
  start = std::clamp<sLONG>(start, 0, length);
  end = end < 0 ? length : std::clamp<sLONG>(end, 0, length);
  if (start > end) std::swap(start, end);
  // A collapsed range passes through unchanged, so the caret test below still sees the caret.
  end = ExtendOverParagraphEnd(start, end);

  if (IsTypingStyleRange(start, end)) {
    // The face at the caret stays; only its family changes.
    sLONG probeStart = start;
    // The probe works on copies because the typed style below needs the caret's own range.
    sLONG probeEnd = end;
    GetProbeRange(probeStart, probeEnd);
    VString fullName;
    // A font already waiting at the caret comes before the font of the neighbouring character, so
    // choosing two families in a row builds on the first choice.
    if (const VTextStyle* typing = GetTypingStyle(); typing && typing->HasFontName()) fullName = typing->GetFontName();
    if (fullName.IsEmpty()) {
      // Set before the runs are asked, so a name is there even when no runs come back.
      fullName = DefaultFontName();
      VRefPtr<VTreeTextStyle> runs = RetainStylesEx(probeStart, probeEnd, false);
      if (runs) runs->GetFontName(0, probeEnd - probeStart, fullName);
    }
    VTextStyle typed;
    // Carries the face over to the new family: with a bold upright font at the caret, the name is
    // derived from the family with bold 1 and italic 0.
    typed.SetFontName(VFont::DeriveFullName(family, IsBoldFace(fullName), IsItalicFace(fullName)));
    typed.SetRange(start, end);
    return VStyledTextEditView::ApplyStyle(typed, false);
  }
  ClearTypingStyle();
  if (start >= end) return false;
  // _EndStyleChange has to follow on failure too, which is why ok is handed to it before the early
  // return.
  _BeginStyleChange(start, end, kDOC_NODE_TYPE_PARAGRAPH);
  const bool ok = GetTextLayout()->ApplyFontFamily(family, start, end);
  _EndStyleChange(ok, kDOC_NODE_TYPE_PARAGRAPH);
  if (!ok) return false;
  // Marks the change and, once the view is finalized, updates the layout before it notifies.
  NoteContentChanged(true);
  return true;
}

bool VTeskView::ApplyStyles(const VTreeTextStyle& styles) {
  if (IsReadOnly()) return false;
  // Every run is one change; together they undo as one step.
  BeginUndoGroup(false);
  const bool ok = VStyledTextEditView::ApplyStyles(styles);
  // Closes the group whether or not the styles were applied; the notice goes out only after that.
  EndUndoGroup(false);
  if (ok) NotifyDocumentChanged();
  return ok;
}

VRefPtr<VTreeTextStyle> VTeskView::RetainStylesEx(sLONG start, sLONG end, bool withCharacterStyleSheets) const {
  return GetTextLayout()->RetainStylesEx(start, end, withCharacterStyleSheets);
}

// ---- Queries ----

sLONG VTeskView::IsBoldFace(const VString& fullName) {
  VTextStyle face;
  // An unknown font counts as not bold, so the result is 0 or the face's own flag and can go
  // straight into DeriveFullName.
  return FaceOfFullName(fullName, face) ? face.GetBold() : 0;
}

sLONG VTeskView::IsItalicFace(const VString& fullName) {
  VTextStyle face;
  return FaceOfFullName(fullName, face) ? face.GetItalic() : 0;
}

// The return value says whether the range is mixed, not whether the call succeeded: false covers a
// uniform range, a pending value and missing runs alike. The answer itself is in outValue.
bool VTeskView::GetFaceFlag(bool& outValue, bool inSelection, eFaceFlag flag) const {
  sLONG start = 0;
  sLONG end = 0;
  GetQueryRange(inSelection, start, end);
  if (const VTextStyle* override = GetStyleOverride(start, end)) {
    const sLONG value = flag == eFaceFlag::kBold ? override->GetBold() : override->GetItalic();
    // A negative value means the pending style says nothing about this flag, as when only a size
    // was chosen, and the text is asked instead.
    if (value >= 0) {
      outValue = value == 1;
      return false;
    }
  }
  GetProbeRange(start, end);
  outValue = false;
  VRefPtr<VTreeTextStyle> runs = RetainStylesEx(start, end, false);
  if (!runs) return false;
  sLONG value = 0;
  // FaceOfFullName is passed along so that a run naming only a bold font can count as bold without
  // a bold flag of its own.
  const bool uniform = flag == eFaceFlag::kBold ? runs->GetBold(0, end - start, value, FaceOfFullName)
                                                : runs->GetItalic(0, end - start, value, FaceOfFullName);
  if (uniform) {
    outValue = value == 1;
    return false;
  }
  // Mixed: the value the range starts with.
  sLONG first = 0;
  // With two bold characters followed by two plain ones, this reads offsets 0 to 1, so outValue is
  // true and the function returns true for mixed.
  if (flag == eFaceFlag::kBold)
    runs->GetBold(0, std::min<sLONG>(1, end - start), first, FaceOfFullName);
  else
    runs->GetItalic(0, std::min<sLONG>(1, end - start), first, FaceOfFullName);
  outValue = first == 1;
  return true;
}

bool VTeskView::GetBold(bool& outBold, bool inSelection) const {
  return GetFaceFlag(outBold, inSelection, eFaceFlag::kBold);
}

bool VTeskView::GetItalic(bool& outItalic, bool inSelection) const {
  return GetFaceFlag(outItalic, inSelection, eFaceFlag::kItalic);
}

// Reads only the text's runs: at a caret this is the neighbouring character's font, without the
// pending typing style. Null means no runs, a mixed range or no such font.
VRefPtr<VFont> VTeskView::RetainFont(bool inSelection) const {
  sLONG start = 0;
  sLONG end = 0;
  GetQueryRange(inSelection, start, end);
  GetProbeRange(start, end);
  VRefPtr<VTreeTextStyle> runs = RetainStylesEx(start, end, false);
  if (!runs) return nullptr;
  const sLONG length = end - start;
  VString name = DefaultFontName();
  double size = kFontDefaultSize;
  sLONG italic = 0;
  sLONG bold = 0;
  sLONG underline = 0;
  sLONG strikeout = 0;
  // A font has one of each: a range that mixes any of them has none.
  if (!runs->GetFontName(0, length, name) || name.IsEmpty() || !runs->GetFontSize(0, length, size) || size < 0 ||
      !runs->GetItalic(0, length, italic, FaceOfFullName) || !runs->GetBold(0, length, bold, FaceOfFullName) ||
      !runs->GetUnderline(0, length, underline) || !runs->GetStrikeout(0, length, strikeout))
    return nullptr;
  uLONG face = kFontFacePlain;
  // Only 1 sets a bit, so an unset value counts as off. Bold 1 and underline 1 with the rest 0
  // give kFontFaceBold | kFontFaceUnderline.
  if (italic == 1) face |= kFontFaceItalic;
  if (bold == 1) face |= kFontFaceBold;
  if (underline == 1) face |= kFontFaceUnderline;
  if (strikeout == 1) face |= kFontFaceStrikeout;
  if (!VFont::FontExists(name, face, size)) return nullptr;
  return VFont::RetainFontFromFullName(name, size, kFontDefaultDpi, face);
}

// Returns the bits of mask whose attribute is not uniform over the range; 0 means everything asked
// for is uniform or pending. Outputs whose bit is missing from mask are not written, and an empty
// mask or a reversed range writes none at all.
uLONG VTeskView::GetCharacterFormat(VString& outFontName, double& outSize, bool& outBold, bool& outItalic,
                                    bool& outUnderline, bool& outStrikeout, uLONG& outColor, uLONG& outBackColor,
                                    sLONG& outJustification, uLONG mask, sLONG start, sLONG end) const {
  if (end < 0) end = GetTextLength();
  if (mask == 0 || end < start) return 0;
  start = std::clamp<sLONG>(start, 0, GetTextLength());
  // Using start as the lower bound keeps the range in order: 12 to 15 in a text of 10 becomes 10
  // to 10.
  end = std::clamp<sLONG>(end, start, GetTextLength());
  // Must come before GetProbeRange, which widens the caret to a character; a widened range is no
  // longer collapsed and would find no pending style.
  const VTextStyle* override = GetStyleOverride(start, end);
  GetProbeRange(start, end);
  VRefPtr<VTreeTextStyle> runs = RetainStylesEx(start, end, false);
  const sLONG length = end - start;
  uLONG mixed = 0;
  auto note = [&mixed](uLONG bit, bool uniform) {
    if (!uniform) mixed |= bit;
  };

  if (mask & kFormatFontName) {
    if (override && override->HasFontName()) {
      outFontName = VFont::DeriveFullName(override->GetFontName(), override->GetBold(), override->GetItalic());
    } else {
      outFontName = DefaultFontName();
      // Without runs, or with an empty name, the bit is reported as mixed. The default is written
      // first, so it is what remains when there are no runs.
      note(kFormatFontName, runs && runs->GetFontName(0, length, outFontName) && !outFontName.IsEmpty());
    }
  }
  if (mask & kFormatSize) {
    outSize = kFontDefaultSize;
    if (override && override->GetFontSize() > 0)
      outSize = override->GetFontSize();
    else
      note(kFormatSize, runs && runs->GetFontSize(0, length, outSize) && outSize >= 0);
  }
  // Face flags and decorations: a pending value at the caret wins over the text's; a mixed
  // range reads as its first character.
  auto flag = [&](uLONG bit, bool& out, sLONG overrideValue, auto query) {
    if (!(mask & bit)) return;
    if (override && overrideValue >= 0) {
      out = overrideValue == 1;
      return;
    }
    sLONG value = 0;
    const bool uniform = runs && query(value, length);
    // The query over the whole range may have left something in value, so it is reset before the
    // first character is asked. An empty text has no first character and skips this.
    if (!uniform && runs && length > 0) {
      value = 0;
      query(value, 1);
    }
    out = value == 1;
    note(bit, uniform);
  };
  // The pending value is worked out here because override may be null; -1 tells flag to ask the
  // text.
  flag(kFormatItalic, outItalic, override ? override->GetItalic() : -1,
       [&](sLONG& v, sLONG n) { return runs->GetItalic(0, n, v, FaceOfFullName); });
  flag(kFormatBold, outBold, override ? override->GetBold() : -1,
       [&](sLONG& v, sLONG n) { return runs->GetBold(0, n, v, FaceOfFullName); });
  flag(kFormatUnderline, outUnderline, override ? override->GetUnderline() : -1,
       [&](sLONG& v, sLONG n) { return runs->GetUnderline(0, n, v); });
  flag(kFormatStrikeout, outStrikeout, override ? override->GetStrikeout() : -1,
       [&](sLONG& v, sLONG n) { return runs->GetStrikeout(0, n, v); });
  if (mask & kFormatColor) {
    outColor = kOpaqueBlack;
    if (override && override->GetHasForeColor())
      outColor = override->GetColor();
    else
      note(kFormatColor, runs && runs->GetTextForeColor(0, length, outColor));
  }
  if (mask & kFormatBackColor) {
    outBackColor = kOpaqueWhite;
    if (override && override->GetHasBackColor())
      outBackColor = override->GetBackGroundColor();
    else
      note(kFormatBackColor, runs && runs->GetTextBackColor(0, length, outBackColor));
  }
  // Comes from the view's own GetJustification, not from start and end, and its bit is never among
  // the mixed ones.
  if (mask & kFormatJustification) outJustification = GetJustification();
  return mixed;
}

// ---- Background behind the text ----

void VTeskView::BlendColor(VColor& ioBase, const VColor& over) {
  // Lays one colour over another by the upper one's alpha. For alpha 128, a channel of 200 over
  // 100 gives 200 * 0.502 + 100 * 0.498 = 150.2, cut to 150.
  const uBYTE alpha = over.GetAlpha();
  if (alpha == 0) return;
  // A fully transparent base has no colour to mix with, so the upper colour replaces it, alpha
  // included. In a real mix the base keeps its own alpha.
  if (ioBase.GetAlpha() == 0 || alpha == kAlphaOpaque) {
    ioBase = over;
    return;
  }
  const double t = alpha / static_cast<double>(kAlphaOpaque);
  auto mix = [t](uBYTE top, uBYTE bottom) {
    return static_cast<uBYTE>(std::min(kAlphaOpaque, static_cast<uLONG>(top * t + bottom * (1 - t))));
  };
  ioBase = VColor(mix(over.GetRed(), ioBase.GetRed()), mix(over.GetGreen(), ioBase.GetGreen()),
                  mix(over.GetBlue(), ioBase.GetBlue()), ioBase.GetAlpha());
}

void VTeskView::GetRangeFromSelection(eSelectionKind kind, sLONG& outStart, sLONG& outEnd) const {
  if (kind == kSelectionKindSelection) {
    GetSelection(outStart, outEnd);
    return;
  }
  outStart = 0;
  outEnd = GetTextLength();
}

sLONG VTeskView::SetFontName(const VString& name, eSelectionKind kind) {
  sLONG start = 0;
  sLONG end = 0;
  GetRangeFromSelection(kind, start, end);
  if (end < start || name.IsEmpty()) return 0;
  VTextStyle style;
  // Runs carry the name in its unlocalized form, so a name as shown to the user is converted
  // first.
  style.SetFontName(VFont::UnLocalizeFontName(name, kFontNameFamily));
  style.SetRange(start, end);
  ApplyStyle(style, true);
  return 0;
}

sLONG VTeskView::SetFont(const VFont* font, eSelectionKind kind) {
  sLONG start = 0;
  sLONG end = 0;
  GetRangeFromSelection(kind, start, end);
  if (!font || end < start) return 0;
  VTextStyle style;
  style.SetFontName(font->GetName(kFontNameFamily));
  style.SetFontSize(font->GetSize());
  const uLONG face = font->GetFace();
  // Both decorations are set even when the font lacks them, so applying a font without underline
  // also takes underline off the text.
  style.SetUnderline((face & kFontFaceUnderline) != 0);
  style.SetStrikeout((face & kFontFaceStrikeout) != 0);
  style.SetRange(start, end);
  ApplyStyle(style, true);
  return 0;
}

// Starts from opaque white and lays each background over the last, from the outermost to the
// innermost. The order matters: an opaque cell colour must hide the table's, not the other way
// round.
void VTeskView::GetEffectiveBackColor(VColor& outColor, sLONG start, sLONG end) const {
  const sLONG length = GetTextLength();
  if (end < 0) end = length;
  start = std::clamp<sLONG>(start, 0, length);
  end = std::clamp<sLONG>(end, 0, length);
  VDocTextLayout* layout = GetDocTextLayout();
  VDocText* document = layout->GetDocument();
  // What the view shows behind the document: the document's background over white paper.
  outColor = VColor(kOpaqueWhite);
  BlendNodeBackground(outColor, *document);
  // Pages show their section's background (which falls back to the document's), also behind
  // a header, footer or text box of the page.
  if (layout->GetPageMode() == kLayoutPageModePage) {
    // A header or footer is its section's; a text box stands on the pages of the body's start.
    const VDocNode* area = fFocusedDIVLayout.Get();
    ePageSection kind = kPAGE_SECTION_ALL;
    sLONG section = 0;
    if (area && VDocNode::IsClassPageSection(area->GetClass(), &kind)) {
      section = VDocNode::GetPageSectionIndexFromClass(area->GetClass());
    } else {
      // Inside a text box, start counts in the box's own text and would name an unrelated place in
      // the body, so the body's position 0 is used.
      const sLONG position = area ? 0 : start;
      section = layout->GetSectionIndexFromCharPos(position);
      kind = layout->GetSubSectionFromCharPos(position);
    }
    const VDocProperty background = document->GetPageSectionProperty(kDOC_PROP_BACKGROUND_COLOR, section, kind);
    if (!background.IsInherited()) BlendColor(outColor, VColor(background.GetULONG()));
  }
  IDocText* text = GetTextLayout();
  if (IsEditingArea()) BlendNodeBackground(outColor, *fFocusedDIVLayout);
  if (VRefPtr<VDocNode> cell = text->RetainLayoutFromCharPos(start, kDOC_NODE_TYPE_TABLECELL)) {
    VDocNode* row = cell->GetParent();
    VDocNode* table = row ? row->GetParent() : nullptr;
    // Table, then row, then cell, each over the one that contains it.
    if (table) BlendNodeBackground(outColor, *table);
    if (row) BlendNodeBackground(outColor, *row);
    BlendNodeBackground(outColor, *cell);
  }
  if (VRefPtr<VDocNode> paragraph = text->RetainLayoutFromCharPos(start, kDOC_NODE_TYPE_PARAGRAPH))
    BlendNodeBackground(outColor, *paragraph);
  // Last the characters' own background: the first one's; a collapsed range has none.
  if (start < end) {
    VRefPtr<VTreeTextStyle> runs = RetainStylesEx(start, start + 1, false);
    // Stays unset unless a run writes a colour, which the test below tells apart from a colour
    // really found.
    uLONG color = kUnsetColor;
    if (runs && runs->GetTextBackColor(0, 1, color) && color != kUnsetColor) BlendColor(outColor, VColor(color));
  }
}

void VTeskView::BlendNodeBackground(VColor& ioColor, const VDocNode& node) {
  // A node without a background of its own adds nothing. Blending a value it merely inherits would
  // lay a translucent colour down twice.
  if (!node.IsOverriden(kDOC_PROP_BACKGROUND_COLOR)) return;
  BlendColor(ioColor, VColor(node.GetProperty(kDOC_PROP_BACKGROUND_COLOR).GetULONG()));
}

}  // namespace nubo
