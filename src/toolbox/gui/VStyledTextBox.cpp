/*
 * Turns a text and its style runs into one RTF string. The constructor copies the text and styles
 * and takes only family and size from the default font. GetRTFText flattens the styles into
 * consecutive runs and writes the body first, because fonts and colours get their numbers as runs
 * first use them. Only then can it write the header with the finished tables and append the body.
 * All text, font names included, goes through AppendEscaped, which keeps the output 7-bit.
 */
#include "toolbox/gui/VStyledTextBox.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "toolbox/document/TextStyleTypes.h"
#include "toolbox/graphics/VFont.h"

namespace nubo {

namespace {

constexpr const char* kFallbackFontName = "Times New Roman";
constexpr GReal kFallbackFontSize = 12;
constexpr UniChar kTab = 9;
constexpr UniChar kFirstNonASCII = 0x80;
constexpr UniChar kFirstPrintable = 0x20;

// A table of distinct entries written in the order first met; RTF names them by index.
template <class T>
struct IndexTable {
  std::vector<T> entries;
  // Entries are only appended, so an index already written into the body stays valid: asking for
  // A, B, A gives 0, 1, 0.
  size_t IndexOf(const T& entry) {
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i] == entry) return i;
    }
    entries.push_back(entry);
    return entries.size() - 1;
  }
};

// RTF names the family; runs name a face by its full name.
VString FamilyOf(const VString& fullName) {
  if (VRefPtr<VFont> font = VFont::RetainFontFromFullName(fullName); font) return font->GetName(kFontNameFamily);
  return fullName;
}

// Works by UTF-16 unit, so a character outside the basic plane becomes two escapes, one per
// surrogate. Units from 0x8000 up come out negative: 0xF020 is 61472, written as -4064.
void AppendEscaped(std::string& out, const VString& text) {
  for (VIndex i = 0; i < text.GetLength(); ++i) {
    UniChar c = text[i];
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == kParagraphEnd) {
      // The line feed here, like the blank after the tab word, ends the control word and is not
      // text to a reader. Without it a following letter would join the word.
      out += "\\par\n";
    } else if (c == kTab) {
      out += "\\tab ";
    } else if (c == kObjectReplacementChar || c < kFirstPrintable) {
      // A picture's stand-in and control characters have no text to give.
    } else if (c < kFirstNonASCII) {
      out += static_cast<char>(c);
    } else {
      // \uN takes a signed 16-bit number; one replacement character follows for old readers.
      out += "\\u" + std::to_string(static_cast<int16_t>(c)) + "?";
    }
  }
}

const char* AlignmentWord(sLONG justification) {
  switch (justification) {
    case kStyleJustRight:
      return "\\qr";
    case kStyleJustCenter:
      return "\\qc";
    case kStyleJustJustify:
      return "\\qj";
    // Left alignment also stands in for any value not listed above.
    default:
      return "\\ql";
  }
}

// Alpha is forced to full because RTF colours have none; 0x80FF0000 and 0xFFFF0000 thus share one
// table entry.
uLONG OpaqueRGB(uLONG argb) { return argb | 0xFF000000u; }

std::string ColorEntry(uLONG argb) {
  VColor color(argb);
  return "\\red" + std::to_string(color.GetRed()) + "\\green" + std::to_string(color.GetGreen()) + "\\blue" +
         std::to_string(color.GetBlue()) + ";";
}

}  // namespace

VRefPtr<VStyledTextBox> VStyledTextBox::CreateImpl(const VString& text, const VTreeTextStyle* styles,
                                                   const VRect& bounds, const VFont* defaultFont,
                                                   const VColor& defaultColor, GReal dpi) {
  return VRefPtr<VStyledTextBox>::Adopt(new VStyledTextBox(text, styles, bounds, defaultFont, defaultColor, dpi));
}

VStyledTextBox::VStyledTextBox(const VString& text, const VTreeTextStyle* styles, const VRect& bounds,
                               const VFont* defaultFont, const VColor& defaultColor, GReal dpi)
    : fText(text),
      fBounds(bounds),
      fDefaultFontName(defaultFont ? defaultFont->GetName(kFontNameFamily) : VString(kFallbackFontName)),
      fDefaultFontSize(defaultFont ? defaultFont->GetSize() : kFallbackFontSize),
      fDefaultColor(defaultColor),
      fDpi(dpi) {
  if (styles) fStyles = VRefPtr<VTreeTextStyle>::Adopt(new VTreeTextStyle(*styles));
}

std::string VStyledTextBox::GetRTFText() const {
  VTextStyle base;
  base.SetFontName(fDefaultFontName);
  base.SetFontSize(fDefaultFontSize);
  base.SetHasForeColor(true);
  base.SetColor(fDefaultColor.GetRGBAColor());
  base.SetRange(0, fText.GetLength());

  std::vector<VTextStyle> runs;
  if (fStyles) fStyles->BuildSequentialStylesFromCascadingStyles(runs, &base);
  // Without runs the whole text becomes a single run in the defaults; otherwise the loop below
  // would write nothing.
  if (runs.empty()) runs.push_back(base);

  IndexTable<VString> fonts;
  IndexTable<uLONG> colors;  // RTF's colour 0 is "auto": entries count from 1
  // Registered before any run so that the default font is number 0, the one \deff0 names in the
  // header, and the default colour is number 1.
  fonts.IndexOf(fDefaultFontName);
  colors.IndexOf(OpaqueRGB(base.GetColor()));

  std::string body;
  sLONG alignment = kStyleUnset;
  for (const VTextStyle& run : runs) {
    sLONG start = std::max<sLONG>(run.GetStart(), 0);
    sLONG end = std::min<sLONG>(run.GetEnd(), fText.GetLength());
    // Skipped before any table lookup, so a run outside the text adds no font or colour.
    if (start >= end) continue;
    sLONG justification = run.GetJustification() == kStyleUnset ? kStyleJustLeft : run.GetJustification();
    if (justification != alignment) {
      // Written outside the run's braces, since a closing brace would undo it and later runs with
      // the same alignment do not repeat it.
      body += AlignmentWord(justification);
      alignment = justification;
    }
    VString family = run.HasFontName() ? FamilyOf(run.GetFontName()) : fDefaultFontName;
    body += "{\\f" + std::to_string(fonts.IndexOf(family));
    GReal size = run.GetFontSize() > 0 ? run.GetFontSize() : fDefaultFontSize;
    // RTF counts font sizes in half points: 10.5 points is written as 21.
    body += "\\fs" + std::to_string(std::lround(size * 2));
    if (run.GetBold() == 1) body += "\\b";
    if (run.GetItalic() == 1) body += "\\i";
    if (run.GetUnderline() == 1) body += "\\ul";
    if (run.GetStrikeout() == 1) body += "\\strike";
    uLONG foreColor = run.GetHasForeColor() ? run.GetColor() : base.GetColor();
    body += "\\cf" + std::to_string(colors.IndexOf(OpaqueRGB(foreColor)) + 1);
    if (run.GetHasBackColor()) {
      // Readers know the background by one word or the other.
      const std::string index = std::to_string(colors.IndexOf(OpaqueRGB(run.GetBackGroundColor())) + 1);
      body.append("\\cb").append(index).append("\\chcbpat").append(index);
    }
    // This blank ends the last control word and is not shown. A left-aligned 12-point run "Hi" in
    // the first font and colour gives \ql{\f0\fs24\cf1 Hi}.
    body += ' ';
    AppendEscaped(body, fText.SubString(start, end - start));
    body += '}';
  }

  std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
  for (size_t i = 0; i < fonts.entries.size(); ++i) {
    rtf += "{\\f" + std::to_string(i) + "\\fnil ";
    AppendEscaped(rtf, fonts.entries[i]);
    rtf += ";}";
  }
  // The lone semicolon is the empty entry 0, the automatic colour, which is why the body adds 1 to
  // each index.
  rtf += "}\n{\\colortbl;";
  for (uLONG color : colors.entries) rtf += ColorEntry(color);
  rtf += "}\n\\pard" + body + "}";
  return rtf;
}

}  // namespace nubo
