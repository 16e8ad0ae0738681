/*
 * Converts between CSS text and plain values: numbers, escapes, words and packed colour words.
 * ValueCSSToColor drives a VCSSLexParser, and its first token decides between keyword, hex digits
 * and function. A function's arguments are first gathered together with the syntax they were
 * written in, then turned into channels, and the text must end right after them. ColorToValueCSS
 * goes the other way and leaves its alpha to NumberToCSS. Nothing is kept between calls, and the
 * readers of colours and numbers write their results only on success.
 */
#include "toolbox/document/css/VCSSUtil.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "toolbox/document/css/VCSSLexParser.h"

namespace nubo {

namespace {

constexpr Real kMaxChannel = 255.0;
constexpr uLONG kOpaqueAlpha = 255;
constexpr size_t kMaxFixedNumberLength = 24;  // longer fixed texts are written with an exponent

// The negated test also catches NaN, which fails every comparison, so lround gets nothing but
// values between 0 and 255. Halves round up: 50% is 127.5 and becomes 128.
uLONG RoundChannel(Real value) {
  if (!(value > 0.0)) return 0;
  if (value >= kMaxChannel) return kOpaqueAlpha;
  return static_cast<uLONG>(std::lround(value));
}

// Each argument must already be within 0 to 255, as a larger one would spill into the channel
// above it. Opaque red, (255, 0, 0, 255), packs to 0xFFFF0000.
RGBAColor MakeColor(uLONG red, uLONG green, uLONG blue, uLONG alpha) {
  return (alpha << 24) | (red << 16) | (green << 8) | blue;
}

int HexDigit(UniChar c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// #rgb, #rgba, #rrggbb and #rrggbbaa.
bool HexColor(std::u16string_view digits, RGBAColor& out) {
  uLONG nibbles[8];
  const size_t count = digits.size();
  // This test must come before the loop, since it keeps the writes inside the eight nibbles.
  if (count != 3 && count != 4 && count != 6 && count != 8) return false;
  for (size_t i = 0; i < count; ++i) {
    int value = HexDigit(digits[i]);
    if (value < 0) return false;
    nibbles[i] = static_cast<uLONG>(value);
  }
  // Alpha starts opaque, so the forms with three and six digits need no case of their own.
  uLONG channels[4] = {0, 0, 0, 255};
  const bool shortForm = count <= 4;
  // Multiplying by 17 doubles a short digit: 8 becomes 136, which is 0x88, just as "88" gives 8 *
  // 16 + 8.
  for (size_t i = 0; i < (shortForm ? count : count / 2); ++i)
    channels[i] = shortForm ? nibbles[i] * 17 : nibbles[2 * i] * 16 + nibbles[2 * i + 1];
  out = MakeColor(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

// One argument of a colour function.
struct sColorArgument {
  eCSSToken fToken;
  Real fNumber;
  std::string fUnit;  // of a dimension, lower-cased
};

// The arguments of the function at the lexer's current token, up to its ")", with the syntax they
// were written in: comma-separated (all separators commas) or space-separated with an optional
// "/ alpha". False for anything else, nested functions included.
bool ReadColorArguments(VCSSLexParser& lexer, std::vector<sColorArgument>& outArguments, bool& outCommas) {
  // expectValue is true at the start and after each separator, so an empty list and a trailing
  // comma or slash are both caught by the check after the loop.
  bool expectValue = true, sawComma = false, sawSlash = false;
  size_t valuesBeforeSlash = 0;
  for (;;) {
    // A text that ends before ")" yields kCSSTokenEnd, which falls to the last branch and is
    // refused, so the loop cannot run on.
    eCSSToken token = lexer.Next(true);
    if (token == kCSSTokenCloseParen) break;
    if (token == kCSSTokenNumber || token == kCSSTokenPercentage || token == kCSSTokenDimension) {
      // Once a comma has been seen, two values in a row are an error: "1, 2 3" stops at the 3.
      if (!expectValue && sawComma) return false;
      Real number = lexer.GetCurTokenValueNumber();
      // The lexer may deliver an infinity for a huge number; refusing it here keeps the channel
      // arithmetic finite at its input.
      if (!std::isfinite(number) || outArguments.size() >= 4) return false;
      std::string unit;
      if (token == kCSSTokenDimension && !VCSSUtil::LowerASCII(lexer.GetCurTokenValueIdent().view(), unit))
        return false;
      outArguments.push_back({token, number, unit});
      expectValue = false;
    } else if (token == kCSSTokenComma) {
      // The first comma has to follow the first value directly, so "1 2, 3" is refused at its
      // comma. Slash and comma exclude each other in both directions.
      if (expectValue || sawSlash || (!sawComma && outArguments.size() != 1)) return false;
      sawComma = true;
      expectValue = true;
    } else if (token == kCSSTokenDelim && lexer.GetCurTokenDelim() == u'/') {
      if (expectValue || sawComma || sawSlash) return false;
      sawSlash = true;
      valuesBeforeSlash = outArguments.size();
      expectValue = true;
    } else {
      return false;
    }
  }
  if (expectValue || outArguments.size() < 3) return false;
  // With a slash the shape must be three values, then one: "1 2 3 / 0.5" passes, "1 2 / 3 4" does
  // not.
  if (sawSlash && (valuesBeforeSlash != 3 || outArguments.size() != 4)) return false;
  // A fourth value without a slash is left to the comma syntax, where it is the alpha.
  if (!sawComma && !sawSlash && outArguments.size() != 3) return false;
  outCommas = sawComma;
  return true;
}

// A plain number runs from 0 to 1 and a percentage from 0 to 100, so 0.5 and 50% both give 128.
// Values outside are clamped rather than refused; a dimension is refused.
bool AlphaChannel(const sColorArgument& argument, uLONG& out) {
  if (argument.fToken == kCSSTokenNumber)
    out = RoundChannel(argument.fNumber * kMaxChannel);
  else if (argument.fToken == kCSSTokenPercentage)
    out = RoundChannel(argument.fNumber * kMaxChannel / 100.0);
  else
    return false;
  return true;
}

// Relies on ReadColorArguments for at least three arguments. Numbers are channel values as they
// stand, percentages are parts of 255, and the space syntax may mix the two.
bool RGBFunction(const std::vector<sColorArgument>& arguments, bool commas, RGBAColor& out) {
  uLONG channels[3];
  for (size_t i = 0; i < 3; ++i) {
    const sColorArgument& argument = arguments[i];
    // The comma syntax takes all numbers or all percentages.
    if (commas && argument.fToken != arguments[0].fToken) return false;
    if (argument.fToken == kCSSTokenNumber)
      channels[i] = RoundChannel(argument.fNumber);
    else if (argument.fToken == kCSSTokenPercentage)
      channels[i] = RoundChannel(argument.fNumber * kMaxChannel / 100.0);
    else
      return false;
  }
  uLONG alpha = kOpaqueAlpha;
  if (arguments.size() == 4 && !AlphaChannel(arguments[3], alpha)) return false;
  out = MakeColor(channels[0], channels[1], channels[2], alpha);
  return true;
}

// A hue in degrees from a number or an angle.
bool HueDegrees(const sColorArgument& argument, Real& out) {
  // Zero serves as the mark for "no usable unit": it stays for percentages and unknown units, and
  // the test below turns them away.
  constexpr Real kDegreesPerTurn = 360.0, kGradiansPerTurn = 400.0, kPi = 3.14159265358979323846;
  // A bare number is in degrees; a dimension says its unit.
  Real degreesPerUnit = 0;
  if (argument.fToken == kCSSTokenNumber) {
    degreesPerUnit = 1;
  } else if (argument.fToken == kCSSTokenDimension) {
    if (argument.fUnit == "deg") {
      degreesPerUnit = 1;
    } else if (argument.fUnit == "grad") {
      degreesPerUnit = kDegreesPerTurn / kGradiansPerTurn;
    } else if (argument.fUnit == "rad") {
      degreesPerUnit = 180.0 / kPi;
    } else if (argument.fUnit == "turn") {
      degreesPerUnit = kDegreesPerTurn;
    }
  }
  if (degreesPerUnit == 0) return false;
  out = argument.fNumber * degreesPerUnit;
  // fmod keeps the sign of its first operand, so a negative hue needs one more turn: -90deg stays
  // -90 here and ends as 270. If the multiplication overflowed, fmod gives NaN and the final check
  // refuses it.
  out = std::fmod(out, kDegreesPerTurn);
  if (out < 0.0) out += kDegreesPerTurn;
  return std::isfinite(out);
}

bool HSLFunction(const std::vector<sColorArgument>& arguments, bool commas, RGBAColor& out) {
  Real hue = 0.0;
  if (!HueDegrees(arguments[0], hue)) return false;
  Real fractions[2];
  for (size_t i = 1; i < 3; ++i) {
    const sColorArgument& argument = arguments[i];
    // The comma syntax takes percentages; the space syntax also plain numbers of the same scale.
    if (argument.fToken != kCSSTokenPercentage && (commas || argument.fToken != kCSSTokenNumber)) return false;
    // Out-of-range saturation and lightness are clamped, not refused, which keeps the formula
    // below within 0 to 1.
    fractions[i - 1] = std::clamp(argument.fNumber / 100.0, 0.0, 1.0);
  }
  uLONG alpha = kOpaqueAlpha;
  if (arguments.size() == 4 && !AlphaChannel(arguments[3], alpha)) return false;
  const Real saturation = fractions[0], lightness = fractions[1];
  // CSS's conversion: each channel from its own offset around the hue circle.
  auto channel = [&](Real n) {
    // k is the hue in steps of 30 degrees, shifted by the channel's offset and wrapped at 12. For
    // hsl(0, 100%, 50%) a is 0.5: red has k = 0, the clamp gives -1 and the result is 0.5 + 0.5 =
    // 1, or 255; green (k = 8) and blue (k = 4) get +1 and end at 0.
    Real k = std::fmod(n + hue / 30.0, 12.0);
    Real a = saturation * std::min(lightness, 1.0 - lightness);
    return RoundChannel((lightness - a * std::max(-1.0, std::min({k - 3.0, 9.0 - k, 1.0}))) * kMaxChannel);
  };
  out = MakeColor(channel(0.0), channel(8.0), channel(4.0), alpha);
  return true;
}

}  // namespace

// The test works on single UTF-16 units, so both halves of a surrogate pair pass through the last
// condition.
bool VCSSUtil::isIdentifierStart(UniChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c >= 0x80;
}

bool VCSSUtil::isName(UniChar c) { return isIdentifierStart(c) || isDigit(c) || c == u'-'; }

// The accepted characters are copied to an ASCII buffer because from_chars reads neither UTF-16
// nor a leading "+". Position and results are written at the very end, so a failed scan changes
// nothing.
bool VCSSUtil::ScanNumber(std::u16string_view text, size_t& position, Real& outNumber, bool* outInteger) {
  size_t i = position;
  auto at = [&](size_t k) -> UniChar { return k < text.size() ? text[k] : 0; };
  std::string ascii;
  if (at(i) == u'+' || at(i) == u'-') {
    if (at(i) == u'-') ascii.push_back('-');
    ++i;
  }
  bool integer = true, digits = false;
  while (isDigit(at(i))) {
    ascii.push_back(static_cast<char>(text[i++]));
    digits = true;
  }
  // A dot counts only with a digit after it: "1." reads as 1 and leaves the dot to the caller,
  // while ".5" is a number.
  if (at(i) == u'.' && isDigit(at(i + 1))) {
    integer = false;
    ascii.push_back('.');
    ++i;
    while (isDigit(at(i))) {
      ascii.push_back(static_cast<char>(text[i++]));
      digits = true;
    }
  }
  if (!digits) return false;
  if (at(i) == u'e' || at(i) == u'E') {
    size_t k = i + 1;
    if (at(k) == u'+' || at(k) == u'-') ++k;
    // An "e" without digits after it is the start of a unit. In "2em" the scan therefore stops
    // before the "e", but "2e3" is 2000.
    if (isDigit(at(k))) {
      integer = false;
      ascii.push_back('e');
      ascii.append(at(i + 1) == u'-' ? "-" : "");
      while (isDigit(at(k))) ascii.push_back(static_cast<char>(text[k++]));
      i = k;
    }
  }
  Real number = 0.0;
  auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), number);
  // On a range error from_chars leaves its output unmodified, so the value has to be set here.
  if (error == std::errc::result_out_of_range) {
    // Too large for a double, or so small that it is zero.
    const size_t exponent = ascii.find('e');
    const bool tiny = exponent != std::string::npos && ascii[exponent + 1] == '-';
    number = tiny ? 0.0 : HUGE_VAL;
    if (ascii[0] == '-') number = -number;
  }
  outNumber = number;
  // The flag is about spelling, not value: "1.0" and "1e3" are whole but not integers.
  if (outInteger) *outInteger = integer;
  position = i;
  return true;
}

VString VCSSUtil::NumberToCSS(Real number) {
  if (!std::isfinite(number) || number == 0.0) return VString("0");
  // The longest integer part of a double has 309 digits, so the fixed form of large numbers fits
  // as well.
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
  // Without a precision, to_chars writes the shortest digits that read back exactly. 0.1 stays
  // "0.1", but 1e30 takes 31 characters in fixed form and is written as "1e+30".
  if (result.ec != std::errc() || static_cast<size_t>(result.ptr - buffer) > kMaxFixedNumberLength)
    result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general);
  return VString(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

eCSSColor VCSSUtil::ValueCSSToColor(const VString& text, RGBAColor& outColor) {
  VCSSLexParser lexer;
  lexer.Start(text, kCSSLexDropComments);
  // Results are collected here, which keeps outColor untouched on each failing path. "transparent"
  // simply leaves this starting value in place.
  RGBAColor color = kRGBATransparent;
  eCSSColor kind = eCSSColor::kColor;
  std::string name;
  switch (lexer.Next(true)) {
    case kCSSTokenIdent:
      if (!VCSSUtil::LowerASCII(lexer.GetCurTokenValueIdent().view(), name)) return eCSSColor::kInvalid;
      if (name == "currentcolor")
        kind = eCSSColor::kCurrentColor;
      else if (name != "transparent" && !NamedColor(name, color))
        return eCSSColor::kInvalid;
      break;
    case kCSSTokenHash:
      if (!HexColor(lexer.GetCurTokenValueIdent().view(), color)) return eCSSColor::kInvalid;
      break;
    case kCSSTokenFunction: {
      if (!VCSSUtil::LowerASCII(lexer.GetCurTokenValueIdent().view(), name)) return eCSSColor::kInvalid;
      std::vector<sColorArgument> arguments;
      bool commas = false;
      if (!ReadColorArguments(lexer, arguments, commas)) return eCSSColor::kInvalid;
      bool ok = false;
      // The names with and without "a" are handled alike, so the alpha is optional in both.
      if (name == "rgb" || name == "rgba")
        ok = RGBFunction(arguments, commas, color);
      else if (name == "hsl" || name == "hsla")
        ok = HSLFunction(arguments, commas, color);
      if (!ok) return eCSSColor::kInvalid;
      break;
    }
    default:
      return eCSSColor::kInvalid;
  }
  // Anything after the colour other than white space or comments makes the whole text invalid, as
  // in "red blue".
  if (lexer.Next(true) != kCSSTokenEnd) return eCSSColor::kInvalid;
  if (kind == eCSSColor::kColor) outColor = color;
  return kind;
}

VString VCSSUtil::ColorToValueCSS(RGBAColor color) {
  const uLONG alpha = color >> 24;
  if (alpha == kOpaqueAlpha) {
    VString text("#");
    text.AppendString(VString::FromHexLong(color & 0xFFFFFF, 6).Lowered());
    return text;
  }
  // Only the word 0 takes this path. 0x00FF0000 is just as invisible, but it is written as
  // rgba(255,0,0,0) to keep its channels.
  if (color == kRGBATransparent) return VString("transparent");
  // The alpha with the fewest decimals that reads back as the same byte.
  Real opacity = alpha / kMaxChannel;
  // Alpha 128 stops at one decimal, as 0.5 * 255 = 127.5 rounds back to 128. Alpha 127 needs
  // three: 0.5 gives 128 again, 0.498 gives 126.99. Three always suffice, since half a thousandth
  // is about 0.13 of a byte step.
  for (Real scale : {10.0, 100.0, 1000.0}) {
    Real rounded = std::round(alpha / kMaxChannel * scale) / scale;
    if (RoundChannel(rounded * kMaxChannel) == alpha) {
      opacity = rounded;
      break;
    }
  }
  VString text("rgba(");
  text.AppendLong((color >> 16) & 0xFF).AppendUniChar(u',');
  text.AppendLong((color >> 8) & 0xFF).AppendUniChar(u',');
  text.AppendLong(color & 0xFF).AppendUniChar(u',');
  text.AppendString(NumberToCSS(opacity)).AppendUniChar(u')');
  return text;
}

// Only the letters of the text are folded, so the word has to be passed in lower case.
bool VCSSUtil::EqualsASCIIIgnoringCase(std::u16string_view text, std::string_view ascii) {
  if (text.size() != ascii.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    UniChar c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<UniChar>(c - u'A' + u'a');
    if (c != static_cast<UniChar>(ascii[i])) return false;
  }
  return true;
}

void VCSSUtil::ReadEscape(std::u16string_view text, size_t& position, std::u16string& out) {
  constexpr UniChar kReplacement = 0xFFFD;
  constexpr uLONG kMaxCodePoint = 0x10FFFF;
  constexpr int kMaxHexDigits = 6;
  if (position >= text.size()) {
    out.push_back(kReplacement);
    return;
  }
  // An escaped character that is not a hex digit stands for itself. A surrogate pair is taken
  // whole, because moving past one half would leave the other stray.
  if (HexDigit(text[position]) < 0) {
    UniChar c = text[position++];
    if (IsHighSurrogate(c) && position < text.size() && IsLowSurrogate(text[position])) {
      out.push_back(c);
      out.push_back(text[position++]);
    } else {
      out.push_back(c == 0 || IsHighSurrogate(c) || IsLowSurrogate(c) ? kReplacement : c);
    }
    return;
  }
  uLONG code = 0;
  // The limit of six digits ends the escape even when more follow: "0000411" is "A" and then a
  // plain "1". It also keeps the code far from overflowing.
  for (int digits = 0; digits < kMaxHexDigits && position < text.size() && HexDigit(text[position]) >= 0; ++digits)
    code = code * 16 + static_cast<uLONG>(HexDigit(text[position++]));
  // A CR LF pair is one blank and must be tested first, or the LF would stay in the text.
  if (position + 1 < text.size() && text[position] == u'\r' && text[position + 1] == u'\n')
    position += 2;
  else if (position < text.size() && isWhitespace(text[position]))
    ++position;
  if (code == 0 || code > kMaxCodePoint || (code >= 0xD800 && code <= 0xDFFF)) {
    out.push_back(kReplacement);
  } else if (code >= 0x10000) {
    // Code points above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which
    // splits into 0xD83D and 0xDE00.
    code -= 0x10000;
    out.push_back(static_cast<UniChar>(0xD800 + (code >> 10)));
    out.push_back(static_cast<UniChar>(0xDC00 + (code & 0x3FF)));
  } else {
    out.push_back(static_cast<UniChar>(code));
  }
}

// On failure the output holds the part before the first non-ASCII unit, so callers must look at
// the result before using it.
bool VCSSUtil::LowerASCII(std::u16string_view text, std::string& out) {
  out.clear();
  for (UniChar c : text) {
    if (c >= 0x80) return false;
    out.push_back(static_cast<char>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c));
  }
  return true;
}

}  // namespace nubo
