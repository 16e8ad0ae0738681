// Character classes, numbers and colours of CSS text.
#pragma once

#include <string>
#include <string_view>

#include "toolbox/core/VString.h"

namespace nubo {

// A colour word 0xAARRGGBB: alpha in the top byte, 0xFF opaque.
using RGBAColor = uLONG;

constexpr RGBAColor kRGBATransparent = 0x00000000;
constexpr RGBAColor kRGBAOpaqueAlpha = 0xFF000000;

// What a CSS colour text turned out to be.
enum class eCSSColor {
  kInvalid,       // not a colour; the colour out is untouched
  kColor,         // a colour, in the colour out
  kCurrentColor,  // "currentcolor": the colour of the text, which only the caller knows
};

class VCSSUtil {
 public:
  // Code points that may begin a CSS identifier (after an optional "-") and follow inside one:
  // ASCII letters, "_" and every non-ASCII code point; names add digits and "-".
  static bool isIdentifierStart(UniChar c);
  static bool isName(UniChar c);
  static bool isDigit(UniChar c) { return c >= u'0' && c <= u'9'; }
  static bool isWhitespace(UniChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }
  // Reads the escape that follows a backslash at `position` (hex digits with one blank after
  // them, or one code point), appends what it stands for and moves past it. At the end of the
  // text, and for NUL, surrogates and what lies past Unicode, it appends U+FFFD.
  static void ReadEscape(std::u16string_view text, size_t& position, std::u16string& out);
  // The text in lower-case ASCII; false when it holds anything beyond ASCII.
  static bool LowerASCII(std::u16string_view text, std::string& out);
  // True when the text is the ASCII word, ASCII letters compared without case (as CSS
  // compares keywords and function names).
  static bool EqualsASCIIIgnoringCase(std::u16string_view text, std::string_view ascii);

  // Reads a CSS number ([+-] digits [. digits] [e [+-] digits]) at `position` and moves past it;
  // false, with `position` unchanged, when none starts there. A number too large for a double
  // reads as an infinity, which callers refuse.
  static bool ScanNumber(std::u16string_view text, size_t& position, Real& outNumber, bool* outInteger = nullptr);
  // The shortest decimal text that reads back as `number`, without exponent for the numbers that
  // lengths and colours use; -0 is written "0". Not finite numbers are written "0".
  static VString NumberToCSS(Real number);

  // Reads any CSS colour: #rgb, #rgba, #rrggbb, #rrggbbaa, rgb() and rgba() with numbers or
  // percentages in the comma and the space syntax, hsl() and hsla(), the named colours,
  // "transparent" and "currentcolor", in any case and between blanks.
  static eCSSColor ValueCSSToColor(const VString& text, RGBAColor& outColor);
  // The shortest CSS text of the colour that loses nothing: "#rrggbb" when opaque, "transparent"
  // for the transparent word 0, rgba() otherwise.
  static VString ColorToValueCSS(RGBAColor color);

  // The named colour of `name` (lower-case ASCII, as CSS matches it case-insensitively).
  static bool NamedColor(std::string_view name, RGBAColor& outColor);
};

}  // namespace nubo
