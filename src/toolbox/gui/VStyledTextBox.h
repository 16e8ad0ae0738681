// A box of styled text: a text, its character runs and a default font and colour. It writes
// the text as rich text (RTF) for other programs: fonts, sizes, bold, italic, underline,
// strike-out, colours and paragraph alignment. What the runs leave unset is the default's.
#pragma once

#include <string>

#include "toolbox/core/VObject.h"
#include "toolbox/core/VString.h"
#include "toolbox/document/VTreeTextStyle.h"
#include "toolbox/graphics/VColor.h"
#include "toolbox/graphics/VGeometry.h"

namespace nubo {

class VFont;

class VStyledTextBox : public VObject, public IRefCountable {
 public:
  // A box over a copy of the text and runs (null runs: all in the default font). `bounds`
  // and `dpi` are where and at what resolution it would show; the text's rich form does not
  // depend on them. Paragraphs end in 13.
  static VRefPtr<VStyledTextBox> CreateImpl(const VString& text, const VTreeTextStyle* styles, const VRect& bounds,
                                            const VFont* defaultFont, const VColor& defaultColor, GReal dpi);

  const VString& GetText() const { return fText; }
  const VRect& GetBounds() const { return fBounds; }
  GReal GetDPI() const { return fDpi; }

  // The text as RTF: 7-bit bytes, characters outside ASCII as Unicode escapes.
  std::string GetRTFText() const;

 private:
  VStyledTextBox(const VString& text, const VTreeTextStyle* styles, const VRect& bounds, const VFont* defaultFont,
                 const VColor& defaultColor, GReal dpi);

  VString fText;
  VRefPtr<VTreeTextStyle> fStyles;
  VRect fBounds;
  VString fDefaultFontName;
  GReal fDefaultFontSize;
  VColor fDefaultColor;
  GReal fDpi;
};

}  // namespace nubo
