// Fonts: a family at a size and face, found through the system's font configuration.
//
// A font is made from a full name ("Times New Roman", "Liberation Serif Bold Italic"), a size
// in points, a resolution and face bits. It exists when the system has its family or a family
// configured as metric-compatible with it (Liberation Serif for Times New Roman): any other
// fallback does not count. The font keeps the name that was asked for; the family that draws
// it is GetActualFamilyName.
//
// Metrics are in points and come from the font's design units, never hinted, so they do not
// depend on the resolution: layout in points stays the same at every zoom and dpi.
//
// Fonts are immutable and shared: one store, safe for every thread, keeps them.
#pragma once

#include <memory>
#include <vector>

#include "toolbox/core/VObject.h"
#include "toolbox/core/VString.h"
#include "toolbox/graphics/FontWeights.h"
#include "toolbox/graphics/VGeometry.h"

namespace nubo {

// Face bits. Italic and bold choose the face; underline and strikeout are decorations the
// font carries for whoever draws with it.
enum VFontFace : uLONG {
  kFontFacePlain = 0,
  kFontFaceItalic = 0x1,
  kFontFaceBold = 0x2,
  kFontFaceBoldItalic = kFontFaceItalic | kFontFaceBold,
  kFontFaceUnderline = 0x4,
  kFontFaceStrikeout = 0x80,
};
constexpr uLONG kFontFaceStyleMask = kFontFaceItalic | kFontFaceBold;
constexpr uLONG kFontFaceDecorationMask = kFontFaceUnderline | kFontFaceStrikeout;

enum VFontNameKind : sLONG {
  kFontNameFamily = 2,  // the family, as asked for
  kFontNameFull = 3,    // the full name, as asked for
};

constexpr GReal kFontDefaultSize = 12.0;
constexpr GReal kFontDefaultDpi = 72.0;
constexpr GReal kPointsPerInch = 72.0;
// Sizes outside this range are refused.
constexpr GReal kFontMinSize = 0.01;
constexpr GReal kFontMaxSize = 10000.0;

// Vertical metrics in points: ascent and descent are positive distances from the baseline;
// positions are offsets below the baseline when positive.
struct VFontMetrics {
  GReal ascent = 0;
  GReal descent = 0;
  GReal lineGap = 0;
  GReal xHeight = 0;
  GReal capHeight = 0;
  GReal underlinePosition = 0;
  GReal underlineThickness = 0;
  GReal strikeoutPosition = 0;  // above the baseline, as a positive distance
  GReal strikeoutThickness = 0;
  GReal GetLineHeight() const { return ascent + descent + lineGap; }
};

namespace fontimpl {
struct FontFile;
}

class VFont : public VObject, public IRefCountable {
 public:
  // The font of that full name, or null (with kToolboxErrorFileNotFound on the error stack
  // when no such font exists, kToolboxErrorBadData for a size outside the limits).
  static VRefPtr<VFont> RetainFontFromFullName(const VString& fullName, GReal size = kFontDefaultSize,
                                               GReal dpi = kFontDefaultDpi, uLONG face = kFontFacePlain);
  // True when RetainFontFromFullName would give a font; pushes no error.
  static bool FontExists(const VString& fullName, uLONG face = kFontFacePlain, GReal size = kFontDefaultSize,
                         GReal dpi = kFontDefaultDpi);
  // True when the family (or, with acceptMetricAliases, a family metric-compatible with it)
  // has a face of its own with the italic and bold bits of `face`, not a slanted or emboldened
  // stand-in.
  static bool IsFontFaceSupported(const VString& family, uLONG face, bool acceptMetricAliases);
  // The installed family that the system's configuration draws a CSS generic family with
  // ("serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui"; any case); empty
  // for any other name.
  static VString GetGenericFamilyName(const VString& generic);
  // The family's name as the system knows it in English, when `name` is one of its names in
  // another language; otherwise the name unchanged.
  static VString UnLocalizeFontName(const VString& name, VFontNameKind kind = kFontNameFamily);

  // The full name of a face of the family that `fullName` names, with the bold and italic
  // that `fullName` gives changed by `bold` and `italic` (1 on, 0 off, -1 as it is): a plain
  // face is named by its family ("Liberation Sans"), another by the face's own full name
  // ("DejaVu Sans Bold Oblique"). The family keeps the name it was asked by, also when a
  // metric-compatible family draws it ("Times New Roman Bold Italic"), and a family that is
  // not installed, or has no face of its own for the style, gets the style's words ("Bold",
  // "Italic", "Bold Italic"). RetainFontFromFullName reads every such name back.
  static VString DeriveFullName(const VString& fullName, sLONG bold, sLONG italic);

  VString GetName(VFontNameKind kind = kFontNameFamily) const;
  // The family of the file that draws the font.
  VString GetActualFamilyName() const;
  GReal GetSize() const { return fSize; }
  GReal GetDpi() const { return fDpi; }
  // The size in pixels at the font's resolution.
  GReal GetPixelSize() const { return fSize * fDpi / kPointsPerInch; }
  // The face asked for.
  uLONG GetFace() const { return fFace; }
  // The face bits of the face that draws: italic and bold as the file has them, and the
  // decorations asked for.
  uLONG GetFaceActual() const;
  // The CSS weight of the file that draws (400 plain, 700 bold).
  sLONG GetWeightActual() const;

  const VFontMetrics& GetMetrics() const { return fMetrics; }
  GReal GetAscent() const { return fMetrics.ascent; }
  GReal GetDescent() const { return fMetrics.descent; }

  // The advance of the text shaped with this font alone, in points.
  GReal GetTextWidth(const VString& text) const;

  // True when the font's file has a glyph for the code point.
  bool HasGlyph(char32_t codePoint) const;
  // A font of the same size and face that has a glyph for the code point: this one when it
  // has, else the system's best covering family. Null when nothing installed covers it.
  VRefPtr<VFont> RetainFallbackFont(char32_t codePoint) const;

  // For the toolbox's own adapters (see FontInternals.h).
  const fontimpl::FontFile& GetFile() const { return *fFile; }

  VFont(const VString& fullName, const VString& family, GReal size, GReal dpi, uLONG face,
        std::shared_ptr<const fontimpl::FontFile> file);
  ~VFont() override;

 private:
  VString fFullName;
  VString fFamily;
  GReal fSize;
  GReal fDpi;
  uLONG fFace;
  std::shared_ptr<const fontimpl::FontFile> fFile;
  VFontMetrics fMetrics;
};

// One shaped glyph: its id in the font and its pen position relative to the run's origin,
// in points.
// A glyph's place in its run, in single precision: a run is at most a line wide, where that
// keeps a ten-thousandth of a point, and a laid-out document holds millions of glyphs.
using VGlyphPoint = VPointOf<float>;
inline VGlyphPoint MakeGlyphPoint(GReal x, GReal y) { return {static_cast<float>(x), static_cast<float>(y)}; }

struct VGlyph {
  uLONG glyphID = 0;
  VGlyphPoint position;
};

// Glyphs of one font, shaped, ready to draw; `advance` is the run's total width in points.
struct VGlyphRun {
  VRefPtr<VFont> font;
  std::vector<VGlyph> glyphs;
  GReal advance = 0;
};

}  // namespace nubo
