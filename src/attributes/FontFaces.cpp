/*
 * Tells whether bold or italic can be had for a target, judging by the fonts it names. The
 * attribute id picks the face; a style sheet that is no section is then judged by its own font,
 * and anything else by the fonts of the character runs in the range, or the paragraph's where no
 * run names one. The lock on the document is taken before the target is examined.
 */
#include "attributes/FontFaces.h"

#include "attributes/ValueParsers.h"
#include "objects/TeskErrors.h"
#include "objects/TeskGuards.h"
#include "objects/VTeskStyleSheet.h"
#include "toolbox/graphics/VFont.h"
#include "toolbox/layout/IDocText.h"

namespace nubo {

namespace {

bool FontHasFace(const VString& fullName, uLONG face) {
  if (fullName.IsEmpty()) return false;
  // A font that does not exist here, or cannot be retained below, counts as having the face; just
  // an empty name or an existing font can give false.
  if (!VFont::FontExists(fullName, kFontFacePlain, kFontProbeSize, kFontProbeDPI)) return true;
  VRefPtr<VFont> font = VFont::RetainFontFromFullName(fullName, kFontProbeSize, kFontProbeDPI, kFontFacePlain);
  if (!font) return true;
  VString family = font->GetName();
  // A family with bold italic passes for bold or italic alone.
  return VFont::IsFontFaceSupported(family, face, true) ||
         VFont::IsFontFaceSupported(family, kFontFaceBoldItalic, true);
}

// The fonts of the runs over the range; where no run names one, the paragraph's.
bool RangeHasFace(IDocText& text, sLONG start, sLONG end, uLONG face) {
  sLONG length = text.GetTextLength();
  text.CharPosToUniform(length);
  // An end of -1 means the end of the text, and an end before the start gives an empty range: 5 to
  // 3 becomes 5 to 5.
  if (end == -1) end = length;
  end = std::max(end, start);
  text.RangeFromUniform(start, end);
  if (start == end) {
    // An empty range asks about the character the caret follows, or the one after it at the
    // start of a paragraph.
    if (start > 0 && text.GetUniChar(start - 1) != kParagraphEnd)
      --start;
    else if (start < text.GetTextLength())
      end = start + 1;
  }
  bool named = false;
  if (VRefPtr<VTreeTextStyle> styles = text.RetainStylesEx(start, end, true)) {
    if (VDocClassStyleManager* sheets = styles->GetClassStyleManager())
      styles->ConvertCharacterStyleSheetsToPlainStyles(*sheets);
    std::vector<VTextStyle> runs;
    styles->BuildSequentialStylesFromCascadingStyles(runs, nullptr);
    for (const VTextStyle& run : runs) {
      if (run.GetFontName().IsEmpty()) continue;
      named = true;
      // One run with the face is enough, so a mixed range gives true.
      if (FontHasFace(run.GetFontName(), face)) return true;
    }
  }
  if (named) return false;
  VRefPtr<VDocClassStyle> paragraph = text.CreateClassStyleFromCharPos(start, kDOC_NODE_TYPE_PARAGRAPH);
  return paragraph && FontHasFace(paragraph->GetFontFullName(), face);
}

}  // namespace

bool IsFontFaceAvailable(VTeskObject* document, uLONG id, sLONG start, sLONG end, ITeskIntf* target) {
  uLONG face = kFontFacePlain;
  switch (AttributeNumber(id)) {
    case kAttrFontItalic:
      face = kFontFaceItalic;
      break;
    case kAttrFontBold:
      face = kFontFaceBold;
      break;
    // Line styles depend on no font face.
    case kAttrTextUnderlineStyle:
    case kAttrTextLinethroughStyle:
      return true;
    default:
      document->PushAttributeIDError(kErrorAttributeNotApplicable, id);
      return false;
  }
  StLocker lock(document->GetLock());
  document->CheckTask();
  if (target && target->IsStyleSheet() && !target->IsSection()) {
    VDocClassStyle* style = static_cast<VTeskStyleSheet*>(target)->GetClassStyle();
    return style && FontHasFace(style->GetFontFullName(), face);
  }
  IDocText* text = nullptr;
  stTeskGetDocumentInterface access(target ? target : document, text, true, false, false);
  return text && RangeHasFace(*text, start, end, face);
}

}  // namespace nubo
