// Font names: the document names a font by its full name, which may carry the face; Word
// wants the family and separate bold and italic switches.
#include "docx/WriteDocx.h"
#include "toolbox/graphics/VFont.h"

namespace nubo {

namespace {

constexpr GReal kProbeSize = 12;
// Only this exact weight turns the bold switch on; an installed font of weight 600 or 800 gets
// none.
constexpr sLONG kExactBoldWeight = 700;
// Words before "bold" that make it part of the family's name (Demi Bold is a face of its own).
constexpr const char* kBoldQualifiers[] = {"extra", "ext", "ultra", "ult", "demi", "semi"};

bool IsWord(const VString& word, const char* text) { return word.EqualToString(VString(text), false); }

}  // namespace

// Leaves outItalic untouched when the word is not a slant word, so the caller's value survives a
// false return.
bool stWriteDocx::ParseItalicWord(const VString& word, sLONG& outItalic) {
  if (IsWord(word, "italic") || IsWord(word, "oblique")) {
    outItalic = kFaceItalic;
    return true;
  }
  if (IsWord(word, "normal")) {
    outItalic = 0;
    return true;
  }
  return false;
}

bool stWriteDocx::ParseWeightWord(const VString& word, sLONG& outWeight) {
  if (IsWord(word, "regular") || IsWord(word, "plain")) {
    outWeight = 0;
    return true;
  }
  if (IsWord(word, "bold")) {
    outWeight = kFaceBold;
    return true;
  }
  return false;
}

// Strips style words from the end until one is not recognised: "Foo-Bold Italic" becomes "Foo Bold
// Italic", loses "Italic", then "Bold", and leaves "Foo" with both switches set. The two io values
// change only when such a word is found, so the caller must initialise them.
void stWriteDocx::ParseFontFaceName(const VString& fullName, VString& outFamily, sLONG& ioItalic, sLONG& ioWeight) {
  VString family = fullName;
  family.ExchangeUniChar(u'-', u' ');
  family.TrimSpaces();
  bool itc = false;
  for (;;) {
    const VIndex space = family.FindLastUniChar(u' ');
    // The last remaining word is never tested, so a font named just "Bold" keeps its name.
    if (space < 0) break;
    const VString word = family.SubString(space + 1);
    sLONG value = 0;
    if (IsWord(word, "ITC")) {
      // Dropped here so that style words before it can be read, and put back after the loop.
      itc = true;
    } else if (ParseWeightWord(word, value)) {
      if (value == kFaceBold) {
        const VString head = family.SubString(0, space);
        const VIndex before = head.FindLastUniChar(u' ');
        // With no space in head, before is -1 and the whole of head is taken.
        const VString previous = head.SubString(before + 1);
        bool qualified = false;
        for (const char* qualifier : kBoldQualifiers) qualified = qualified || IsWord(previous, qualifier);
        // "Foo Demi Bold Italic" ends as family "Foo Demi Bold", with italic set and the weight
        // unchanged.
        if (qualified) break;
      }
      ioWeight = value;
    } else if (!ParseItalicWord(word, ioItalic)) {
      break;
    }
    family.Truncate(space);
    family.TrimSpaces();
  }
  if (itc) family.AppendCString(" ITC");
  outFamily = family;
}

const stWriteDocx::ResolvedFont& stWriteDocx::ResolveFontName(const VString& fullName) {
  auto found = fFontCache.find(fullName);
  if (found != fFontCache.end()) return found->second;
  ResolvedFont resolved;
  VRefPtr<VFont> font = VFont::FontExists(fullName, kFontFacePlain, kProbeSize)
                            ? VFont::RetainFontFromFullName(fullName, kProbeSize)
                            : nullptr;
  if (font) {
    resolved.family = font->GetName(kFontNameFamily);
    // The font's own bold bit is dropped, because the weight decides it on the next line.
    resolved.face = static_cast<sLONG>(font->GetFaceActual()) & ~kFaceBold;
    if (font->GetWeightActual() == kExactBoldWeight) resolved.face |= kFaceBold;
  } else {
    sLONG italic = 0, weight = 0;
    ParseFontFaceName(fullName, resolved.family, italic, weight);
    resolved.face = weight | italic;
  }
  // Names found and names parsed are both cached, so each is resolved once.
  return fFontCache.emplace(fullName, std::move(resolved)).first->second;
}

}  // namespace nubo
