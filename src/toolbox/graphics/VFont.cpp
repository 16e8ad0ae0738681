// Fonts through fontconfig (finding, aliases, fallback), FreeType (metrics) and HarfBuzz
// (shaping). Every fontconfig and FreeType call runs under the store's lock; the HarfBuzz
// and cairo objects that a font file keeps are safe to share once made.
#include "toolbox/graphics/VFont.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

#include "toolbox/core/VErrorBase.h"
#include "toolbox/graphics/FontInternals.h"

namespace nubo {
namespace fontimpl {

FontFile::~FontFile() {
  // Loading can give up halfway and drop a partly filled object, so each handle is released only
  // if it was made.
  if (cairoFace) cairo_font_face_destroy(cairoFace);
  if (hbFont) hb_font_destroy(hbFont);
  if (hbFace) hb_face_destroy(hbFace);
}

}  // namespace fontimpl

namespace {

using fontimpl::FontFile;

// Makes the system's font configuration and fonts current, for our matching and for cairo's font
// faces alike. FcInit would also parse every configuration file the system merely offers, for
// their descriptions alone: a third of its time, and nothing that matching reads.
void LoadFontConfiguration() {
  FcConfig* config = FcConfigCreate();
  // The order matters: the parsed files name the directories that the fonts are built from, and
  // the configuration becomes current only once both steps succeeded. The first failure ends the
  // chain and leads to the fallback below.
  const bool loaded = config && FcConfigParseAndLoad(config, nullptr, FcTrue) && FcConfigBuildFonts(config) &&
                      FcConfigSetCurrent(config);
  if (loaded) return;  // the configuration lives as long as the process, as FcInit's would
  if (config) FcConfigDestroy(config);
  FcInit();  // fontconfig's own fallback when the system's configuration cannot be read
}

// Beyond this many fonts the store forgets the ones that nobody else holds.
constexpr size_t kMaxStoredFonts = 512;

// Style words that may end a full name, longest first, and the face bits they stand for.
struct StyleSuffix {
  const char* words;
  uLONG face;
};
// Order counts. " Bold Italic" must be tried before " Italic", or "Foo Bold Italic" would be cut
// to a family "Foo Bold". DeriveFullName also takes the first entry for a face, so it writes
// "Italic" rather than "Oblique". The leading space keeps a name such as "Semibold" whole.
constexpr StyleSuffix kStyleSuffixes[] = {
    {" Bold Italic", kFontFaceBoldItalic},
    {" Bold Oblique", kFontFaceBoldItalic},
    {" Italic", kFontFaceItalic},
    {" Oblique", kFontFaceItalic},
    {" Bold", kFontFaceBold},
    {" Regular", kFontFacePlain},
    {" Normal", kFontFacePlain},
};

std::string ToUTF8(const VString& text) { return text.ToUTF8(); }
// The result points into `text`, so the string must live until the fontconfig call returns; a
// temporary in the same expression does. Fontconfig copies the strings added to a pattern.
const FcChar8* FcText(const std::string& text) { return reinterpret_cast<const FcChar8*>(text.c_str()); }

struct FcPatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;
struct FcFontSetDeleter {
  void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using FontSetPtr = std::unique_ptr<FcFontSet, FcFontSetDeleter>;

// Semi-bold faces count as bold and medium ones do not. Likewise, below, an oblique slant counts
// as italic.
bool IsBoldWeight(int fcWeight) { return fcWeight >= FC_WEIGHT_DEMIBOLD; }
bool IsItalicSlant(int fcSlant) { return fcSlant != FC_SLANT_ROMAN; }

std::vector<std::string> GetStrings(FcPattern* pattern, const char* object) {
  // The strings that fontconfig hands out belong to the pattern; they are copied so that the list
  // can outlive it.
  std::vector<std::string> values;
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i)
    values.emplace_back(reinterpret_cast<const char*>(value));
  return values;
}

bool SameFamily(const std::string& a, const std::string& b) { return FcStrCmpIgnoreCase(FcText(a), FcText(b)) == 0; }

// The one store of fonts and of fontconfig's answers for the process. Its public queries take the
// mutex and the private helpers expect it to be held already. The mutex is not recursive, so a
// query must not call another query, nor may a helper.
class FontStore {
 public:
  static FontStore& Get() {
    static FontStore* store = new FontStore();  // lives as long as the process
    return *store;
  }

  VRefPtr<VFont> RetainFont(const VString& fullName, GReal size, GReal dpi, uLONG face) {
    std::lock_guard lock(fMutex);
    // The key is the whole request, decorations included, so equal requests share one VFont while
    // a change of size or face makes another. Fonts that differ only in size still share one
    // FontFile.
    auto key = std::make_tuple(fullName.u16(), size, dpi, face);
    if (auto found = fFonts.find(key); found != fFonts.end()) return found->second;
    const std::optional<Resolution>& resolution = KeptResolution(fullName, face);
    if (!resolution) return nullptr;
    std::shared_ptr<const FontFile> file = FileForMatch(resolution->match.get());
    if (!file) return nullptr;
    auto font = MakeRef<VFont>(fullName, resolution->family, size, dpi, face, std::move(file));
    Remember(std::move(key), font);
    return font;
  }

  bool Exists(const VString& fullName) {
    std::lock_guard lock(fMutex);
    return KeptResolution(fullName, kFontFacePlain).has_value();
  }

  bool IsFaceSupported(const VString& family, uLONG face, bool acceptMetricAliases) {
    std::lock_guard lock(fMutex);
    std::vector<std::string> families{ToUTF8(family)};
    if (acceptMetricAliases) families = AcceptedFamilies(families.front());
    for (const std::string& name : families) {
      PatternPtr pattern(FcPatternCreate());
      // Installed faces are listed here instead of matched, because a match settles for the
      // nearest face and would make every style look supported. Both bits have to agree: a family
      // with only a bold italic face supports neither plain nor bold alone.
      FcPatternAddString(pattern.get(), FC_FAMILY, FcText(name));
      FcObjectSet* objects = FcObjectSetBuild(FC_WEIGHT, FC_SLANT, nullptr);
      FontSetPtr set(FcFontList(nullptr, pattern.get(), objects));
      FcObjectSetDestroy(objects);
      if (!set) continue;
      for (int i = 0; i < set->nfont; ++i) {
        // A failed read leaves the variable as it is, so a face that declares no weight or slant
        // counts as regular and upright.
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(set->fonts[i], FC_SLANT, 0, &slant);
        if (IsBoldWeight(weight) == ((face & kFontFaceBold) != 0) &&
            IsItalicSlant(slant) == ((face & kFontFaceItalic) != 0))
          return true;
      }
    }
    return false;
  }

  VString GenericFamily(const std::string& generic) {
    std::lock_guard lock(fMutex);
    if (auto found = fGenerics.find(generic); found != fGenerics.end()) return found->second;
    PatternPtr pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, FcText(generic));
    // Fontconfig expects both substitutions before a match: the first applies the configuration's
    // rules, which turn a generic name into real families, and the second fills in the properties
    // still unset.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    std::vector<std::string> families = match ? GetStrings(match.get(), FC_FAMILY) : std::vector<std::string>();
    VString family = families.empty() ? VString() : VString(families.front());
    // An empty answer is kept too, so a generic without a font is not looked up again.
    fGenerics.emplace(generic, family);
    return family;
  }

  VString UnLocalize(const VString& name) {
    std::lock_guard lock(fMutex);
    std::string wanted = ToUTF8(name);
    PatternPtr pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, FcText(wanted));
    // A font can declare its family in several languages. The two lists run in parallel, the
    // language at an index belonging to the name at the same index, so a font found by its
    // localized name also gives its English one. Only the first font listed is read, and without
    // an English entry the name comes back unchanged.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, nullptr);
    FontSetPtr set(FcFontList(nullptr, pattern.get(), objects));
    FcObjectSetDestroy(objects);
    if (!set || set->nfont == 0) return name;
    std::vector<std::string> families = GetStrings(set->fonts[0], FC_FAMILY);
    std::vector<std::string> languages = GetStrings(set->fonts[0], FC_FAMILYLANG);
    for (size_t i = 0; i < families.size() && i < languages.size(); ++i)
      if (languages[i] == "en") return VString(families[i]);
    return name;
  }

  VString DeriveFullName(const VString& fullName, sLONG bold, sLONG italic) {
    std::lock_guard lock(fMutex);
    const std::optional<Resolution>& resolution = KeptResolution(fullName, kFontFacePlain);
    VString family = resolution ? resolution->family : fullName;
    uLONG style = resolution ? resolution->style : StyleOfWords(ToUTF8(fullName), family);
    // A negative argument keeps what the name says, 0 removes the style and a positive value adds
    // it. "Arial Bold" with bold -1 and italic 1 becomes bold italic; with bold 0 and italic -1 it
    // becomes plain, and the family name alone is returned.
    if (bold >= 0) style = bold ? (style | kFontFaceBold) : (style & ~uLONG(kFontFaceBold));
    if (italic >= 0) style = italic ? (style | kFontFaceItalic) : (style & ~uLONG(kFontFaceItalic));
    if (style == kFontFacePlain) return family;
    if (resolution) {
      // The face's own full name, with the family named as it was asked for (a metric alias
      // keeps the name of the family it stands in for).
      std::string asked = ToUTF8(family);
      for (const std::string& candidate : AcceptedFamilies(asked)) {
        PatternPtr match = MatchFamily(candidate, style);
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        if (!match || FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight) != FcResultMatch) continue;
        FcPatternGetInteger(match.get(), FC_SLANT, 0, &slant);
        if (IsBoldWeight(weight) != ((style & kFontFaceBold) != 0) ||
            IsItalicSlant(slant) != ((style & kFontFaceItalic) != 0))
          continue;  // no face of its own: a stand-in drawn slanted or emboldened
        for (const std::string& faceName : GetStrings(match.get(), FC_FULLNAME)) {
          for (const std::string& matched : GetStrings(match.get(), FC_FAMILY)) {
            // Only a full name made of the family, a space and more words can be used, since its
            // tail is what gets moved to the asked family. With "Arial" served by Liberation Sans,
            // "Liberation Sans Bold" has its space at index 15, and the tail " Bold" gives "Arial
            // Bold". The length test comes first to keep the index and the tail in range.
            if (faceName.size() <= matched.size() + 1 || faceName[matched.size()] != ' ' ||
                !SameFamily(faceName.substr(0, matched.size()), matched))
              continue;
            return VString(asked + faceName.substr(matched.size()));
          }
        }
      }
    }
    // No installed face gave a usable name, so the style is spelled with the table's words. Plain
    // has already returned above.
    for (const StyleSuffix& suffix : kStyleSuffixes)
      if (suffix.face == style) return family + VString(suffix.words);
    return family;
  }

  VRefPtr<VFont> RetainFallback(const VFont& font, char32_t codePoint) {
    std::lock_guard lock(fMutex);
    // Coverage depends on the file and not on the size, so one search serves all sizes of a font.
    // A null file is kept as well, meaning that no font was found for this character.
    auto key = std::make_pair(&font.GetFile(), codePoint);
    std::shared_ptr<const FontFile> file;
    if (auto found = fFallbacks.find(key); found != fFallbacks.end()) {
      file = found->second;
    } else {
      file = FindCoveringFile(font, codePoint);
      fFallbacks.emplace(key, file);
    }
    if (!file) return nullptr;
    // The fallback goes by its file's own family name but keeps the size, dpi and requested face
    // of the font it helps out. It is made anew for each call and not entered in fFonts.
    return MakeRef<VFont>(file->family, file->family, font.GetSize(), font.GetDpi(), font.GetFace(), file);
  }

 private:
  struct Resolution {
    VString family;  // as asked for
    PatternPtr match;
    uLONG style = kFontFacePlain;  // the italic and bold that the name itself gives
  };

  FontStore() {
    LoadFontConfiguration();
    // If FreeType fails to start, questions about names still work, but LoadFile refuses every
    // file and no font can be made.
    fFreeTypeReady = FT_Init_FreeType(&fFreeType) == 0;
  }

  // The request's family and the families that the configuration binds strongly to it: its
  // metric-compatible aliases. Generic defaults ("serif", and what they prefer) are weak.
  static std::vector<std::string> AcceptedFamilies(const std::string& family) {
    PatternPtr pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, FcText(family));
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    // The family itself comes first, so DeriveFullName and IsFaceSupported try it before its
    // aliases. The substituted pattern lists it again, which does no harm, as callers only search
    // the list.
    std::vector<std::string> accepted{family};
    FcPatternIter iter;
    FcPatternIterStart(pattern.get(), &iter);
    do {
      const char* object = FcPatternIterGetObject(pattern.get(), &iter);
      if (!object || std::string_view(object) != FC_FAMILY) continue;
      int count = FcPatternIterValueCount(pattern.get(), &iter);
      for (int i = 0; i < count; ++i) {
        FcValue value;
        FcValueBinding binding;
        if (FcPatternIterGetValue(pattern.get(), &iter, i, &value, &binding) != FcResultMatch) continue;
        if (value.type == FcTypeString && binding != FcValueBindingWeak)
          accepted.emplace_back(reinterpret_cast<const char*>(value.u.s));
      }
    } while (FcPatternIterNext(pattern.get(), &iter));
    return accepted;
  }

  // The style that the words ending an unknown font's name give, with `outFamily` the name
  // without them.
  static uLONG StyleOfWords(const std::string& name, VString& outFamily) {
    for (const StyleSuffix& suffix : kStyleSuffixes) {
      std::string_view words(suffix.words);
      // The name must be longer than the words, so that at least one character is left for the
      // family. When no words match, `outFamily` is left untouched, and DeriveFullName relies on
      // that to keep the full name.
      if (name.size() <= words.size()) continue;
      std::string tail = name.substr(name.size() - words.size());
      if (FcStrCmpIgnoreCase(FcText(tail), FcText(std::string(words))) != 0) continue;
      outFamily = VString(name.substr(0, name.size() - words.size()));
      return suffix.face;
    }
    return kFontFacePlain;
  }

  static PatternPtr MatchFamily(const std::string& family, uLONG face) {
    if (family.empty()) return nullptr;
    PatternPtr pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, FcText(family));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, (face & kFontFaceBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, (face & kFontFaceItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match) return nullptr;
    // Fontconfig nearly always answers with some font, even for a name it has never heard of. The
    // match therefore counts only when one of its families is the requested one or a strongly
    // bound alias; otherwise an unknown name would quietly resolve to the default font. Weight and
    // slant are not checked, so the face may be only the nearest in that family.
    std::vector<std::string> accepted = AcceptedFamilies(family);
    for (const std::string& matched : GetStrings(match.get(), FC_FAMILY))
      for (const std::string& name : accepted)
        if (SameFamily(matched, name)) return match;
    return nullptr;
  }

  // A full name is a family, an installed font's full name, or a family followed by style words.
  static std::optional<Resolution> Resolve(const VString& fullName, uLONG face) {
    std::string name = ToUTF8(fullName);
    // The whole name is tried as a family first, so that a family whose own name ends in a style
    // word is not taken apart.
    if (PatternPtr match = MatchFamily(name, face)) return Resolution{fullName, std::move(match), kFontFacePlain};

    PatternPtr pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FULLNAME, FcText(name));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, nullptr);
    FontSetPtr set(FcFontList(nullptr, pattern.get(), objects));
    FcObjectSetDestroy(objects);
    if (set && set->nfont > 0) {
      std::vector<std::string> families = GetStrings(set->fonts[0], FC_FAMILY);
      int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
      FcPatternGetInteger(set->fonts[0], FC_WEIGHT, 0, &weight);
      FcPatternGetInteger(set->fonts[0], FC_SLANT, 0, &slant);
      uLONG style =
          (IsBoldWeight(weight) ? uLONG(kFontFaceBold) : 0u) | (IsItalicSlant(slant) ? uLONG(kFontFaceItalic) : 0u);
      if (!families.empty())
        if (PatternPtr match = MatchFamily(families.front(), face | style))
          return Resolution{VString(families.front()), std::move(match), style};
    }

    // This step serves names that no installed font declares, such as "Arial Bold" where Arial is
    // only an alias: the last 5 characters are cut off and "Arial" is matched in bold. If that
    // family is unknown too, shorter endings are tried.
    for (const StyleSuffix& suffix : kStyleSuffixes) {
      std::string_view words(suffix.words);
      if (name.size() <= words.size()) continue;
      std::string_view tail(name.data() + name.size() - words.size(), words.size());
      if (FcStrCmpIgnoreCase(FcText(std::string(tail)), FcText(std::string(words))) != 0) continue;
      std::string family = name.substr(0, name.size() - words.size());
      if (PatternPtr match = MatchFamily(family, face | suffix.face))
        return Resolution{VString(family), std::move(match), suffix.face};
    }
    return std::nullopt;
  }

  // Asking fontconfig costs tens of microseconds, and every paragraph asks whether its font
  // exists before it asks for the font: answers are kept, since the fonts installed do not
  // change under a running process. The answer stays valid until the next call under the lock.
  const std::optional<Resolution>& KeptResolution(const VString& fullName, uLONG face) {
    auto key = std::make_pair(fullName.u16(), face);
    if (auto found = fResolutions.find(key); found != fResolutions.end()) return found->second;
    // Clearing ends the life of the references handed out before, so a caller must be done with
    // one resolution before asking for the next. Fonts and files already made are held elsewhere
    // and survive. Names that resolve to nothing are kept like the others.
    if (fResolutions.size() >= kMaxStoredFonts) fResolutions.clear();
    return fResolutions.emplace(std::move(key), Resolve(fullName, face)).first->second;
  }

  std::shared_ptr<const FontFile> FileForMatch(FcPattern* match) {
    FcChar8* path = nullptr;
    int index = 0;
    FcBool embolden = FcFalse;
    FcMatrix* matrix = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) != FcResultMatch) return nullptr;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
    bool slanted = FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) == FcResultMatch;
    // Artificial emboldening and slanting are part of the key because the cairo face is made from
    // the match and carries them. A family with only a regular face, asked for in plain and in
    // bold, can thus give two entries with the same path and index.
    auto key = std::make_tuple(std::string(reinterpret_cast<const char*>(path)), index, embolden != FcFalse, slanted);
    if (auto found = fFiles.find(key); found != fFiles.end()) return found->second;
    std::shared_ptr<FontFile> file = LoadFile(match, std::get<0>(key), index);
    // A file that fails to load is not remembered, so the next request tries it again.
    if (file) fFiles.emplace(std::move(key), file);
    return file;
  }

  std::shared_ptr<FontFile> LoadFile(FcPattern* match, const std::string& path, int index) {
    if (!fFreeTypeReady) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(fFreeType, path.c_str(), index, &face) != 0) return nullptr;
    auto file = std::make_shared<FontFile>();
    file->path = path;
    file->index = index;
    file->unitsPerEM = face->units_per_EM;
    // Bitmap-only fonts are refused. The units per em are also a divisor wherever design units
    // become points, so zero must not get past here.
    if (file->unitsPerEM == 0 || !FT_IS_SCALABLE(face)) {
      FT_Done_Face(face);
      return nullptr;
    }
    // The metrics have to be read before the face is closed, since they may load glyphs from it.
    // FreeType is needed for nothing else here: HarfBuzz and cairo open the font themselves.
    ReadUnitMetrics(face, file->unitMetrics);
    FT_Done_Face(face);

    std::vector<std::string> families = GetStrings(match, FC_FAMILY);
    file->family = families.empty() ? VString() : VString(families.front());
    FcPatternGetInteger(match, FC_WEIGHT, 0, &file->fcWeight);
    FcPatternGetInteger(match, FC_SLANT, 0, &file->fcSlant);

    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob) return nullptr;
    file->hbFace = hb_face_create(blob, static_cast<unsigned>(index));
    // The HarfBuzz face holds its own reference to the blob, so ours can go at once.
    hb_blob_destroy(blob);
    file->hbFont = hb_font_create(file->hbFace);
    // With the scale equal to the units per em, HarfBuzz answers in design units, and one font
    // object serves all sizes. An advance of 1024 in a font of 2048 units is 6 points at size 12.
    hb_font_set_scale(file->hbFont, static_cast<int>(file->unitsPerEM), static_cast<int>(file->unitsPerEM));
    hb_font_make_immutable(file->hbFont);
    file->cairoFace = cairo_ft_font_face_create_for_pattern(match);
    if (cairo_font_face_status(file->cairoFace) != CAIRO_STATUS_SUCCESS) return nullptr;
    return file;
  }

  // Unhinted metrics in design units.
  static void ReadUnitMetrics(FT_Face face, VFontMetrics& metrics) {
    metrics.ascent = face->ascender;
    // FreeType measures upwards from the baseline, so the descender and underline position are
    // normally negative; the sign is turned to make them distances below it. With ascender 1900,
    // descender -500 and height 2750, the line gap is 2750 - 2400 = 350, and a smaller height
    // gives 0 instead of a negative gap.
    metrics.descent = -face->descender;
    metrics.lineGap = std::max<GReal>(0, face->height - (face->ascender - face->descender));
    metrics.underlinePosition = -face->underline_position;
    metrics.underlineThickness = face->underline_thickness;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF. The x-height and cap height exist
    // only from version 2 on.
    if (os2 && os2->version != 0xFFFF) {
      metrics.strikeoutPosition = os2->yStrikeoutPosition;
      metrics.strikeoutThickness = os2->yStrikeoutSize;
      if (os2->version >= 2) {
        metrics.xHeight = os2->sxHeight;
        metrics.capHeight = os2->sCapHeight;
      }
    }
    // Heights that the table did not give are measured on the letters themselves, unscaled and so
    // in design units. The strikeout position must come last, because its default is half the
    // x-height settled here.
    if (metrics.xHeight <= 0 && FT_Load_Char(face, 'x', FT_LOAD_NO_SCALE) == 0)
      metrics.xHeight = static_cast<GReal>(face->glyph->metrics.height);
    if (metrics.capHeight <= 0 && FT_Load_Char(face, 'H', FT_LOAD_NO_SCALE) == 0)
      metrics.capHeight = static_cast<GReal>(face->glyph->metrics.height);
    if (metrics.strikeoutThickness <= 0) metrics.strikeoutThickness = metrics.underlineThickness;
    if (metrics.strikeoutPosition <= 0) metrics.strikeoutPosition = metrics.xHeight / 2;
  }

  std::shared_ptr<const FontFile> FindCoveringFile(const VFont& font, char32_t codePoint) {
    PatternPtr pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, FcText(ToUTF8(font.GetActualFamilyName())));
    uLONG face = font.GetFaceActual();
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, (face & kFontFaceBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, (face & kFontFaceItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, codePoint);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted);
    FcCharSetDestroy(wanted);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result;
    // The sort puts the closest fonts first, and FcFalse keeps even those that add no new
    // characters to the ones before them. The loop takes the first that really has the character,
    // as a good place in the order does not promise that.
    FontSetPtr sorted(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
    if (!sorted) return nullptr;
    for (int i = 0; i < sorted->nfont; ++i) {
      FcCharSet* charset = nullptr;
      if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch) continue;
      if (!FcCharSetHasChar(charset, codePoint)) continue;
      // A sorted entry describes only the installed font. Preparing it merges in the request and
      // the configuration's rules for that font, giving the kind of pattern that FileForMatch and
      // cairo read.
      PatternPtr match(FcFontRenderPrepare(nullptr, pattern.get(), sorted->fonts[i]));
      if (match) return FileForMatch(match.get());
    }
    return nullptr;
  }

  void Remember(std::tuple<std::u16string, GReal, GReal, uLONG> key, const VRefPtr<VFont>& font) {
    if (fFonts.size() >= kMaxStoredFonts) {
      // A count of 1 means that only this map holds the font. Nobody can take a new reference
      // meanwhile, since that would need the lock held here. The limit is soft: when all fonts are
      // in use, the map grows past it.
      std::erase_if(fFonts, [](const auto& entry) { return entry.second->GetRefCount() == 1; });
    }
    fFonts.emplace(std::move(key), font);
  }

  std::mutex fMutex;
  FT_Library fFreeType = nullptr;
  bool fFreeTypeReady = false;
  std::map<std::tuple<std::u16string, GReal, GReal, uLONG>, VRefPtr<VFont>> fFonts;
  // Entries are never removed, so the raw file pointers used as keys in fFallbacks stay valid and
  // their addresses are not reused.
  std::map<std::tuple<std::string, int, bool, bool>, std::shared_ptr<FontFile>> fFiles;
  std::map<std::pair<const FontFile*, char32_t>, std::shared_ptr<const FontFile>> fFallbacks;
  std::map<std::pair<std::u16string, uLONG>, std::optional<Resolution>> fResolutions;
  std::map<std::string, VString> fGenerics;  // by CSS generic family
};

bool IsValidSize(GReal size, GReal dpi) {
  // A NaN fails the comparisons and is refused along with sizes out of range; an infinite dpi
  // needs the extra test.
  return size >= kFontMinSize && size <= kFontMaxSize && dpi > 0 && std::isfinite(dpi);
}

}  // namespace

VFont::VFont(const VString& fullName, const VString& family, GReal size, GReal dpi, uLONG face,
             std::shared_ptr<const fontimpl::FontFile> file)
    : fFullName(fullName), fFamily(family), fSize(size), fDpi(dpi), fFace(face), fFile(std::move(file)) {
  // `file` must not be null; the store checks this before it makes a font. An ascent of 1900 units
  // in a font of 2048 per em is about 11.13 at size 12. The dpi does not enter into the metrics.
  GReal scale = size / static_cast<GReal>(fFile->unitsPerEM);
  const VFontMetrics& units = fFile->unitMetrics;
  fMetrics = {units.ascent * scale,
              units.descent * scale,
              units.lineGap * scale,
              units.xHeight * scale,
              units.capHeight * scale,
              units.underlinePosition * scale,
              units.underlineThickness * scale,
              units.strikeoutPosition * scale,
              units.strikeoutThickness * scale};
}

VFont::~VFont() = default;

VRefPtr<VFont> VFont::RetainFontFromFullName(const VString& fullName, GReal size, GReal dpi, uLONG face) {
  // Checked before the store is asked, because a NaN in a key would upset the ordering of its map.
  // A bad size and an unknown name raise different errors, and both return null.
  if (!IsValidSize(size, dpi)) {
    _ThrowError(kToolboxErrorBadData, fullName);
    return nullptr;
  }
  VRefPtr<VFont> font = FontStore::Get().RetainFont(fullName, size, dpi, face);
  if (!font) _ThrowError(kToolboxErrorFileNotFound, fullName);
  return font;
}

bool VFont::FontExists(const VString& fullName, uLONG face, GReal size, GReal dpi) {
  return IsValidSize(size, dpi) && !fullName.IsEmpty() && FontStore::Get().Exists(fullName);
}

bool VFont::IsFontFaceSupported(const VString& family, uLONG face, bool acceptMetricAliases) {
  return !family.IsEmpty() && FontStore::Get().IsFaceSupported(family, face & kFontFaceStyleMask, acceptMetricAliases);
}

VString VFont::GetGenericFamilyName(const VString& generic) {
  static constexpr const char* kGenerics[] = {"serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui"};
  // Only these six names reach the store; anything else gives an empty string.
  for (const char* known : kGenerics)
    if (generic.EqualToUSASCIICString(known)) return FontStore::Get().GenericFamily(known);
  return VString();
}

VString VFont::UnLocalizeFontName(const VString& name, VFontNameKind kind) {
  if (name.IsEmpty()) return name;
  return FontStore::Get().UnLocalize(name);
}

VString VFont::DeriveFullName(const VString& fullName, sLONG bold, sLONG italic) {
  if (fullName.IsEmpty()) return fullName;
  return FontStore::Get().DeriveFullName(fullName, bold, italic);
}

VString VFont::GetName(VFontNameKind kind) const { return kind == kFontNameFull ? fFullName : fFamily; }

VString VFont::GetActualFamilyName() const { return fFile->family; }

uLONG VFont::GetFaceActual() const {
  // Decorations come from the request, while bold and italic come from the matched face. A
  // semi-bold face therefore reports bold even when plain was asked for.
  uLONG face = fFace & kFontFaceDecorationMask;
  if (IsBoldWeight(fFile->fcWeight)) face |= kFontFaceBold;
  if (IsItalicSlant(fFile->fcSlant)) face |= kFontFaceItalic;
  return face;
}

// Converts from fontconfig's own scale, where bold is 200, to the CSS one, where it is 700.
sLONG VFont::GetWeightActual() const { return static_cast<sLONG>(FcWeightToOpenType(fFile->fcWeight)); }

GReal VFont::GetTextWidth(const VString& text) const {
  return fontimpl::ShapeText(VRefPtr<VFont>(const_cast<VFont*>(this)), text).advance;
}

bool VFont::HasGlyph(char32_t codePoint) const {
  hb_codepoint_t glyph = 0;
  return hb_font_get_nominal_glyph(fFile->hbFont, codePoint, &glyph) != 0;
}

VRefPtr<VFont> VFont::RetainFallbackFont(char32_t codePoint) const {
  // A font that has the character is its own fallback, so the search runs only for missing ones.
  // The result can be null.
  if (HasGlyph(codePoint)) return VRefPtr<VFont>(const_cast<VFont*>(this));
  return FontStore::Get().RetainFallback(*this, codePoint);
}

namespace fontimpl {

VGlyphRun ShapeText(const VRefPtr<VFont>& font, const VString& text) {
  VGlyphRun run;
  run.font = font;
  if (!font || text.IsEmpty()) return run;
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.GetCPointer()), text.GetLength(), 0,
                      text.GetLength());
  // Sets direction, script and language from the text. Right-to-left glyphs come back in visual
  // order, so the loop below can lay out both directions from left to right.
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(GetHBFont(*font), buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  GReal scale = GetPointsPerUnit(*font);
  GReal penX = 0, penY = 0;
  run.glyphs.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    // After shaping, `codepoint` holds a glyph index and no longer a character. Offsets move one
    // glyph without moving the pen. HarfBuzz counts y upwards and the run downwards, hence the
    // subtractions. At size 10 with 1000 units per em, two glyphs of advance 600 stand at 0 and 6,
    // and the run's advance is 12.
    run.glyphs.push_back({infos[i].codepoint, MakeGlyphPoint((penX + positions[i].x_offset) * scale,
                                                             (penY - positions[i].y_offset) * scale)});
    penX += positions[i].x_advance;
    penY -= positions[i].y_advance;
  }
  run.advance = penX * scale;
  hb_buffer_destroy(buffer);
  return run;
}

}  // namespace fontimpl
}  // namespace nubo
