// Rich text from other programs, read as far as a paste needs: the characters, paragraph and
// line ends, tabs, bold, italic and underline, and the fonts (from the font table) and sizes.
// Tables of colours and style sheets, pictures and other destinations are skipped.
#pragma once

#include <string_view>

#include "toolbox/core/VString.h"
#include "toolbox/document/VTreeTextStyle.h"

namespace nubo {

// Groups nest at most this deep; deeper rich text is damaged.
constexpr int kMaxRTFGroupDepth = 256;

struct RTFText {
  VString text;                    // paragraph ends are 13
  VRefPtr<VTreeTextStyle> styles;  // runs over the text
};

// False, with `out` left empty, when the bytes are no rich text: no "{\rtf" header, braces
// that do not balance, or groups nested too deep.
bool ReadRTF(std::string_view rtf, RTFText& out);

}  // namespace nubo
