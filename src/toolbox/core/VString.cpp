/*
 * Converts text between UTF-16 and UTF-8, Latin-1, raw UTF-16 bytes and numbers, and compares,
 * searches and edits it. The text is held in fText as UTF-16 units, so lengths and positions count
 * units, and a character beyond U+FFFF takes two. Parsing trims the text and narrows it to ASCII
 * before reading a number. Case-insensitive work relies on ICU's folding, while upper and lower
 * case use the root locale, so results do not vary with the user's language.
 */
#include "toolbox/core/VString.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

namespace nubo {

namespace {

// ICU's case folding of the whole text, for case-insensitive comparison and search.
std::u16string Folded(std::u16string_view text) {
  // This constructor wraps the caller's units without copying them; false says that they need not
  // end in a zero. The folding is done on the copy.
  icu::UnicodeString s(false, text.data(), static_cast<int32_t>(text.size()));
  icu::UnicodeString copy(s);
  copy.foldCase(U_FOLD_CASE_DEFAULT);
  return std::u16string(copy.getBuffer(), static_cast<size_t>(copy.length()));
}

bool IsSpace(UniChar c) { return u_isUWhiteSpace(c) || c == 0xA0; }

// The result points into the caller's text and must not outlive it. Text that is all spaces gives
// an empty view.
std::u16string_view Trimmed(std::u16string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// Numbers are written and read in ASCII; anything beyond ASCII makes a parse fail.
bool ToAscii(std::u16string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (UniChar c : text) {
    if (c > 0x7F) return false;
    out.push_back(static_cast<char>(c));
  }
  return true;
}

}  // namespace

// UTF-8 decoding: ASCII is copied as it is; every ill-formed sequence (its maximal valid
// prefix) becomes one U+FFFD, as ICU and browsers decode.
VString::VString(std::string_view utf8) {
  constexpr UniChar kReplacement = 0xFFFD;
  // No sequence gives more units than it has bytes: the text is written in place, then cut.
  fText.resize(utf8.size());
  UniChar* out = fText.data();
  const auto* p = reinterpret_cast<const uint8_t*>(utf8.data());
  const uint8_t* end = p + utf8.size();
  while (p < end) {
    uint8_t lead = *p;
    if (lead < 0x80) {
      *out++ = lead;
      ++p;
      continue;
    }
    // The length, the first code point of that length, and the valid range of the second byte.
    int length = 0;
    uint32_t code = 0;
    uint8_t low = 0x80, high = 0xBF;
    // C0 and C1 could only begin overlong forms, and 80 to BF are continuation bytes. Like F5 and
    // above, they reach the last branch and are replaced one byte at a time.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
      // A smaller second byte would be an overlong form of a code point below U+0800; the F0 case
      // does the same for those below U+10000.
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
      *out++ = kReplacement;
      ++p;
      continue;
    }
    const uint8_t* q = p + 1;
    bool valid = true;
    for (int k = 1; k < length; ++k, ++q) {
      uint8_t lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xBF;
      if (q >= end || *q < lo || *q > hi) {
        valid = false;
        break;
      }
      code = (code << 6) | (*q & 0x3F);
    }
    if (!valid) {
      *out++ = kReplacement;
      // For the bytes E2 82 41, 82 is accepted and 41 is not, so q stops at 41: one U+FFFD is
      // written and 41 is then decoded as "A".
      p = q;  // the maximal valid prefix is one replacement
      continue;
    }
    if (code >= 0x10000) {
      // For U+1F600 this leaves 0xF600: the upper ten bits, 0x3D, give D83D, and the lower ten,
      // 0x200, give DE00.
      code -= 0x10000;
      *out++ = static_cast<UniChar>(0xD800 + (code >> 10));
      *out++ = static_cast<UniChar>(0xDC00 + (code & 0x3FF));
    } else {
      *out++ = static_cast<UniChar>(code);
    }
    p = q;
  }
  fText.resize(static_cast<size_t>(out - fText.data()));
}

VString VString::FromLatin1(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  // The step through uint8_t prevents sign extension where char is signed: E9 must become 00E9,
  // not FFE9.
  for (char c : bytes) text.push_back(static_cast<UniChar>(static_cast<uint8_t>(c)));
  return VString(std::move(text));
}

VString VString::FromUTF16Bytes(const void* bytes, size_t byteCount, bool bigEndian) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  // An odd last byte is dropped. The units are taken as they come, without checking surrogate
  // pairs or removing a byte order mark.
  std::u16string text(byteCount / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t a = p[2 * i], b = p[2 * i + 1];
    text[i] = bigEndian ? static_cast<UniChar>((a << 8) | b) : static_cast<UniChar>((b << 8) | a);
  }
  return VString(std::move(text));
}

// Writes the units alone, with no byte order mark, so the reader has to know the order.
std::string VString::ToUTF16Bytes(bool bigEndian) const {
  std::string bytes(fText.size() * 2, '\0');
  for (size_t i = 0; i < fText.size(); ++i) {
    auto hi = static_cast<char>(fText[i] >> 8), lo = static_cast<char>(fText[i] & 0xFF);
    bytes[2 * i] = bigEndian ? hi : lo;
    bytes[2 * i + 1] = bigEndian ? lo : hi;
  }
  return bytes;
}

VString VString::FromLong(sLONG8 value) { return VString(std::to_string(value)); }

VString VString::FromReal(double value) {
  // Handled first because to_chars would write "nan" and "inf" instead. For finite values the 32
  // characters below are enough: the shortest form of a double takes at most 24.
  if (std::isnan(value)) return VString("NaN");
  if (std::isinf(value)) return VString(value > 0 ? "Infinity" : "-Infinity");
  // The shortest text that reads back as the same number.
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return VString(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

VString VString::FromHexLong(uLONG8 value, int minDigits) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
  std::string digits(buffer, end);
  for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Pads but never cuts: 255 with minDigits 4 gives "00FF", and with minDigits 1 it gives "FF".
  if (static_cast<int>(digits.size()) < minDigits)
    digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
  return VString(digits);
}

// UTF-8 encoding; a lone half of a surrogate pair becomes U+FFFD.
std::string VString::ToUTF8() const {
  // At most three bytes a unit (a surrogate pair takes four for two): written in place, then cut.
  std::string text(fText.size() * 3, '\0');
  char* out = text.data();
  for (size_t i = 0; i < fText.size(); ++i) {
    uint32_t c = fText[i];
    if (c < 0x80) {
      *out++ = static_cast<char>(c);
      continue;
    }
    if (IsHighSurrogate(static_cast<UniChar>(c)) && i + 1 < fText.size() && IsLowSurrogate(fText[i + 1])) {
      // Joins the halves: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is U+1F600. The
      // ++i consumes the low half, which would otherwise be met again as a lone surrogate.
      c = 0x10000 + ((c - 0xD800) << 10) + (fText[++i] - 0xDC00);
    } else if (IsHighSurrogate(static_cast<UniChar>(c)) || IsLowSurrogate(static_cast<UniChar>(c))) {
      c = 0xFFFD;
    }
    // Each branch writes all bytes but the last, which the shared line after them adds. U+20AC
    // takes the middle branch: E2, 82, then AC.
    if (c < 0x800) {
      *out++ = static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      *out++ = static_cast<char>(0xE0 | (c >> 12));
      *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
      *out++ = static_cast<char>(0xF0 | (c >> 18));
      *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  text.resize(static_cast<size_t>(out - text.data()));
  return text;
}

// An index out of range gives 0, which cannot be told from a zero unit stored in the text.
UniChar VString::GetUniChar(VIndex index) const {
  return index >= 0 && index < GetLength() ? fText[static_cast<size_t>(index)] : 0;
}

VString& VString::AppendString(const VString& other) {
  fText += other.fText;
  return *this;
}
VString& VString::AppendUniChars(const UniChar* chars, VIndex count) {
  if (chars && count > 0) fText.append(chars, static_cast<size_t>(count));
  return *this;
}
VString& VString::AppendCString(const char* utf8) { return AppendString(VString(utf8)); }
VString& VString::AppendLong(sLONG8 value) { return AppendString(FromLong(value)); }

namespace {
// Reads the whole trimmed text as one number; a leading '+' is allowed.
template <class Number>
bool ParseNumber(std::u16string_view text, Number& value) {
  std::string ascii;
  if (!ToAscii(Trimmed(text), ascii) || ascii.empty()) return false;
  const char* begin = ascii.data();
  // from_chars accepts a leading minus sign but no plus sign, so the plus is skipped here.
  if (*begin == '+') ++begin;
  auto [end, ec] = std::from_chars(begin, ascii.data() + ascii.size(), value);
  // The end check refuses trailing text. For "12abc", 12 has already been stored in value when
  // false is returned, so value counts only on true.
  return ec == std::errc() && end == ascii.data() + ascii.size();
}
}  // namespace

bool VString::GetLong(sLONG8& value) const { return ParseNumber(fText, value); }

// from_chars also reads infinities and NaN, ignoring case, so the words FromReal writes for them
// are accepted here.
bool VString::GetReal(double& value) const { return ParseNumber(fText, value); }

bool VString::GetHexLong(uLONG8& value) const {
  std::string ascii;
  if (!ToAscii(Trimmed(fText), ascii) || ascii.empty()) return false;
  // A bare "0x" keeps its prefix; parsing then stops at the x and fails. No sign is accepted, and
  // a number too large for 64 bits fails too.
  size_t start = (ascii.size() > 2 && ascii[0] == '0' && (ascii[1] == 'x' || ascii[1] == 'X')) ? 2 : 0;
  auto [end, ec] = std::from_chars(ascii.data() + start, ascii.data() + ascii.size(), value, 16);
  return ec == std::errc() && end == ascii.data() + ascii.size();
}

bool VString::EqualToString(const VString& other, bool caseSensitive) const {
  return CompareToString(other, caseSensitive) == 0;
}

bool VString::EqualToUSASCIICString(const char* ascii, bool caseSensitive) const {
  // Compared in place: only a text beyond ASCII needs Unicode's case folding.
  std::string_view other(ascii ? ascii : "");
  // Different lengths settle the matter only when case counts, since folding can make them equal:
  // "ß" matches "ss". Such texts go on to the full comparison at the end.
  if (static_cast<size_t>(GetLength()) == other.size()) {
    bool plain = true;
    for (size_t i = 0; i < other.size() && plain; ++i) {
      UniChar a = fText[i];
      auto b = static_cast<unsigned char>(other[i]);
      if (a > 0x7F || b > 0x7F) {
        plain = false;
      } else if (a != b) {
        if (caseSensitive) return false;
        auto lower = [](unsigned c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
        if (lower(a) != lower(b)) return false;
      }
    }
    // Still plain means that every unit was ASCII and matched; a mismatch has already returned
    // false.
    if (plain) return true;
  } else if (caseSensitive) {
    return false;
  }
  return EqualToString(VString(other), caseSensitive);
}

int VString::CompareToString(const VString& other, bool caseSensitive) const {
  // Orders by UTF-16 unit, not by code point: U+1F600, stored as D83D DE00, sorts before U+FF21.
  if (caseSensitive) return fText.compare(other.fText) < 0 ? -1 : (fText == other.fText ? 0 : 1);
  UErrorCode status = U_ZERO_ERROR;
  int result =
      u_strCaseCompare(fText.data(), GetLength(), other.fText.data(), other.GetLength(), U_FOLD_CASE_DEFAULT, &status);
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

bool VString::BeginsWith(const VString& prefix, bool caseSensitive) const {
  if (caseSensitive) return std::u16string_view(fText).starts_with(prefix.fText);
  // Both folded strings are temporaries that last until the end of this expression, so the view
  // stays valid during the test.
  return std::u16string_view(Folded(fText)).starts_with(Folded(prefix.fText));
}

bool VString::EndsWith(const VString& suffix, bool caseSensitive) const {
  if (caseSensitive) return std::u16string_view(fText).ends_with(suffix.fText);
  return std::u16string_view(Folded(fText)).ends_with(Folded(suffix.fText));
}

// Returns a unit index, or -1. An empty pattern is found at start itself, even when start equals
// the length.
VIndex VString::Find(const VString& pattern, VIndex start, bool caseSensitive) const {
  if (start < 0) start = 0;
  if (start > GetLength()) return -1;
  if (caseSensitive) {
    size_t at = fText.find(pattern.fText, static_cast<size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<VIndex>(at);
  }
  // Folding can change lengths (ß becomes ss), so compare unit by unit from each start.
  std::u16string folded = Folded(pattern.fText);
  // The window has as many units as the pattern, so a match covers exactly that many. Exchange
  // relies on this when it steps past a match.
  for (VIndex i = start; i + pattern.GetLength() <= GetLength(); ++i) {
    if (Folded(std::u16string_view(fText).substr(static_cast<size_t>(i), pattern.fText.size())) == folded) return i;
  }
  return -1;
}

VIndex VString::FindUniChar(UniChar c, VIndex start) const {
  if (start < 0) start = 0;
  size_t at = fText.find(c, static_cast<size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<VIndex>(at);
}

VIndex VString::FindLastUniChar(UniChar c) const {
  size_t at = fText.rfind(c);
  return at == std::u16string::npos ? -1 : static_cast<VIndex>(at);
}

// A negative count means the rest of the text, and a count past the end is cut to what is there.
VString VString::SubString(VIndex start, VIndex count) const {
  if (start < 0) start = 0;
  if (start >= GetLength()) return VString();
  size_t n = count < 0 ? std::u16string::npos : static_cast<size_t>(count);
  return VString(fText.substr(static_cast<size_t>(start), n));
}

void VString::Truncate(VIndex length) {
  if (length >= 0 && length < GetLength()) fText.resize(static_cast<size_t>(length));
}

void VString::Remove(VIndex start, VIndex count) {
  // A negative start does nothing here, whereas SubString and Replace move it to 0. A count past
  // the end removes up to the end.
  if (start < 0 || start >= GetLength() || count <= 0) return;
  fText.erase(static_cast<size_t>(start), static_cast<size_t>(count));
}

void VString::Insert(const VString& text, VIndex position) {
  position = std::clamp(position, 0, GetLength());
  fText.insert(static_cast<size_t>(position), text.fText);
}

void VString::Replace(const VString& text, VIndex start, VIndex count) {
  start = std::clamp(start, 0, GetLength());
  // Depends on start being clamped already. In "hello", start 3 and count 10 become a count of 2.
  count = std::clamp(count, 0, GetLength() - start);
  fText.replace(static_cast<size_t>(start), static_cast<size_t>(count), text.fText);
}

VIndex VString::Exchange(const VString& from, const VString& to, bool caseSensitive) {
  // An empty pattern is found wherever the search starts, so the loop below would never advance.
  if (from.IsEmpty()) return 0;
  VIndex replaced = 0;
  VString result;
  VIndex at = 0;
  // Searching resumes after the match in the old text, so inserted text is not searched again:
  // replacing "aa" with "b" in "aaa" gives "ba" and returns 1. fText stays unchanged until the
  // loop is over, so from or to may be this very string.
  for (VIndex found; (found = Find(from, at, caseSensitive)) >= 0; at = found + from.GetLength()) {
    result.fText.append(fText, static_cast<size_t>(at), static_cast<size_t>(found - at));
    result.fText += to.fText;
    ++replaced;
  }
  if (replaced == 0) return 0;
  result.fText.append(fText, static_cast<size_t>(at), std::u16string::npos);
  fText = std::move(result.fText);
  return replaced;
}

void VString::ExchangeUniChar(UniChar from, UniChar to) {
  for (UniChar& c : fText)
    if (c == from) c = to;
}

void VString::TrimSpaces() { fText = std::u16string(Trimmed(fText)); }

void VString::ConvertCarriageReturns(const VString& lineEnd) {
  std::u16string out;
  out.reserve(fText.size());
  for (size_t i = 0; i < fText.size(); ++i) {
    UniChar c = fText[i];
    if (c == u'\r' || c == u'\n') {
      // Skips the second half of a CR LF pair so that it counts as one line end. With "\n" as
      // lineEnd, "a\r\n\rb" becomes "a\n\nb".
      if (c == u'\r' && i + 1 < fText.size() && fText[i + 1] == u'\n') ++i;
      out += lineEnd.fText;
    } else {
      out.push_back(c);
    }
  }
  fText = std::move(out);
}

void VString::ToLowerCase() { *this = Lowered(); }

VString VString::Lowered() const {
  icu::UnicodeString s(fText.data(), GetLength());
  // The root locale keeps "I" lowering to "i" even where the system language is Turkish.
  s.toLower(icu::Locale::getRoot());
  return VString(std::u16string(s.getBuffer(), static_cast<size_t>(s.length())));
}

bool VString::IsSpaceChar(UniChar c) { return u_isUWhiteSpace(c) != 0; }

// The result can be longer than the text, as "ß" becomes "SS", so positions in one need not fit
// the other.
VString VString::Uppered() const {
  icu::UnicodeString s(fText.data(), GetLength());
  s.toUpper(icu::Locale::getRoot());
  return VString(std::u16string(s.getBuffer(), static_cast<size_t>(s.length())));
}

// With keepEmpty, "a,,b" gives three parts, a trailing separator adds an empty last part, and an
// empty text gives one empty part. Without it, empty parts are left out, and an empty text gives
// no parts.
std::vector<VString> VString::Split(UniChar separator, bool keepEmpty) const {
  std::vector<VString> parts;
  size_t begin = 0;
  for (;;) {
    size_t at = fText.find(separator, begin);
    std::u16string part = fText.substr(begin, at == std::u16string::npos ? std::u16string::npos : at - begin);
    if (keepEmpty || !part.empty()) parts.emplace_back(std::move(part));
    // Tested after the part is stored, so the piece behind the last separator is not lost.
    if (at == std::u16string::npos) break;
    begin = at + 1;
  }
  return parts;
}

}  // namespace nubo
