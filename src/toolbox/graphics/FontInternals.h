// The font machinery behind VFont, for the toolbox's own source files only: shaping and
// drawing reach the HarfBuzz and cairo objects of a font through here. No public header
// includes this one.
#pragma once

#include <cairo.h>
#include <hb.h>

#include <string>

#include "toolbox/graphics/VFont.h"

namespace nubo::fontimpl {

// One face of one font file, shared by every VFont drawn with it. Immutable once made;
// HarfBuzz fonts and cairo font faces are safe to use from several threads.
struct FontFile {
  std::string path;
  int index = 0;
  VString family;  // the family the file declares
  int fcWeight = 0;
  int fcSlant = 0;
  unsigned unitsPerEM = 0;
  VFontMetrics unitMetrics;  // in design units
  hb_face_t* hbFace = nullptr;
  hb_font_t* hbFont = nullptr;  // scaled to design units
  cairo_font_face_t* cairoFace = nullptr;

  FontFile() = default;
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;
  ~FontFile();
};

inline hb_font_t* GetHBFont(const VFont& font) { return font.GetFile().hbFont; }
inline cairo_font_face_t* GetCairoFontFace(const VFont& font) { return font.GetFile().cairoFace; }
// Points per design unit at the font's size.
inline GReal GetPointsPerUnit(const VFont& font) {
  return font.GetSize() / static_cast<GReal>(font.GetFile().unitsPerEM);
}

// Shapes the text with the font alone (no fallback), left to right unless the text's own
// direction says otherwise.
VGlyphRun ShapeText(const VRefPtr<VFont>& font, const VString& text);

}  // namespace nubo::fontimpl
