/*
 * Holds a URL as encoded text and converts between it, plain text and local file paths. Encode and
 * Decode do the percent escapes through UTF-8; the members build on them and on GetSchemeLength,
 * which finds the scheme afresh from the text at each call. FromString and FromFilePath fill the
 * URL, and GetFilePath and GetAbsoluteURL read it back.
 */
#include "toolbox/core/VURL.h"

#include <string>
#include <string_view>

namespace nubo {

namespace {

// Escaped by Encode whatever the options say. As "%" is among them, encoding text twice changes
// it: "%20" becomes "%2520".
constexpr std::u16string_view kNeverValid = u" \"%<>\\^`{|}";
constexpr std::u16string_view kDelimiters = u":?#[]@!$&'()*+,;=";
constexpr char kHexDigits[] = "0123456789ABCDEF";
// A scheme of one letter is a drive letter of a path ("C:/..."), not a scheme.
constexpr VIndex kMinSchemeLength = 2;

bool Contains(std::u16string_view set, UniChar c) { return set.find(c) != std::u16string_view::npos; }

bool IsASCIIAlpha(UniChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsASCIIDigit(UniChar c) { return c >= u'0' && c <= u'9'; }

// Gives -1 for anything but a hex digit, including the 0 that GetUniChar returns past the end; the
// callers rely on this to spot an escape cut short.
int HexValue(UniChar c) {
  if (IsASCIIDigit(c)) return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool NeedsEncoding(UniChar c, const VURLEncoding& encoding) {
  if (c < 0x20 || c == 0x7F || Contains(kNeverValid, c)) return true;
  // The slash has an option of its own and is not in kDelimiters, so it is settled before them.
  if (c == u'/') return encoding.slashes;
  if (c < 0x80) return encoding.delimiters && Contains(kDelimiters, c);
  return encoding.nonASCII;
}

void AppendEscapes(VString& out, std::string_view bytes) {
  // The bytes are read as unsigned so that the shift gives an index from 0 to 15.
  for (unsigned char byte : bytes) {
    out.AppendUniChar(u'%');
    out.AppendUniChar(static_cast<UniChar>(kHexDigits[byte >> 4]));
    out.AppendUniChar(static_cast<UniChar>(kHexDigits[byte & 0xF]));
  }
}

// Strict UTF-8: no overlong forms, surrogates or values beyond U+10FFFF.
bool IsValidUTF8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    size_t extra = 0;
    uint32_t value = 0;
    if (byte < 0x80) {
      ++i;
      continue;
    } else if (byte >= 0xC2 && byte <= 0xDF) {
      extra = 1;
      value = byte & 0x1F;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      extra = 2;
      value = byte & 0x0F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      extra = 3;
      value = byte & 0x07;
    } else {
      return false;
    }
    // i is below the size here, so the subtraction cannot wrap.
    if (bytes.size() - i - 1 < extra) return false;
    for (size_t k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3F);
    }
    // Refuses values written longer than needed and surrogates: E0 80 80 gives 0, and ED A0 80
    // gives D800.
    if ((extra == 2 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) ||
        (extra == 3 && (value < 0x10000 || value > 0x10FFFF)))
      return false;
    i += extra + 1;
  }
  return true;
}

// The end of the part of a URL before its query or fragment.
VIndex PathEnd(const VString& url, VIndex start) {
  VIndex end = start;
  while (end < url.GetLength() && url[end] != u'?' && url[end] != u'#') ++end;
  return end;
}

}  // namespace

VString VURL::Encode(const VString& text, const VURLEncoding& encoding) {
  VString out;
  VIndex length = text.GetLength();
  for (VIndex i = 0; i < length; ++i) {
    UniChar c = text[i];
    if (!NeedsEncoding(c, encoding)) {
      out.AppendUniChar(c);
      continue;
    }
    // Both halves of a surrogate pair are converted together, as UTF-8 encodes them as one
    // character: U+1F600 gives "%F0%9F%98%80".
    VIndex count = IsHighSurrogate(c) && IsLowSurrogate(text.GetUniChar(i + 1)) ? 2 : 1;
    AppendEscapes(out, text.SubString(i, count).ToUTF8());
    i += count - 1;
  }
  return out;
}

VString VURL::Decode(const VString& text) {
  VString out;
  VIndex length = text.GetLength();
  VIndex i = 0;
  while (i < length) {
    // A "%" without two hex digits after it is kept as it stands, so "100%" survives.
    if (text[i] != u'%' || HexValue(text.GetUniChar(i + 1)) < 0 || HexValue(text.GetUniChar(i + 2)) < 0) {
      out.AppendUniChar(text[i++]);
      continue;
    }
    VIndex runStart = i;
    std::string bytes;
    // Gathers a whole run of escapes, because one character may need several: "%C3%A9" is a single
    // "é". The length test comes first, since operator[] does not check its index.
    while (i + 2 < length && text[i] == u'%' && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      bytes.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 3;
    }
    if (IsValidUTF8(bytes)) {
      out.AppendString(VString::FromUTF8(bytes));
    } else {
      // One bad byte leaves the whole run escaped: "%41%FF" stays as it is, "%41" included.
      out.AppendString(text.SubString(runStart, i - runStart));
    }
  }
  return out;
}

bool VURL::IsEncodedURL(const VString& text) {
  VIndex length = text.GetLength();
  for (VIndex i = 0; i < length; ++i) {
    UniChar c = text[i];
    // Must come before the kNeverValid test, as that set holds "%" too. Characters beyond ASCII
    // are let through.
    if (c == u'%') {
      if (HexValue(text.GetUniChar(i + 1)) < 0 || HexValue(text.GetUniChar(i + 2)) < 0) return false;
      i += 2;
    } else if (c < 0x20 || c == 0x7F || Contains(kNeverValid, c)) {
      return false;
    }
  }
  return true;
}

void VURL::FromString(const VString& text, bool isEncoded) {
  fURL = isEncoded ? text : Encode(text, VURLEncoding{});
  VIndex schemeLength = GetSchemeLength();
  // GetFilePath compares the scheme exactly with "file", so "FILE:" has to be lowered here.
  if (schemeLength > 0) fURL.Replace(fURL.SubString(0, schemeLength).Lowered(), 0, schemeLength);
}

void VURL::FromFilePath(const VFilePath& path) {
  const VString& posix = path.GetPosixPath();
  VString encoded = Encode(posix, VURLEncoding{.slashes = false, .delimiters = true, .nonASCII = true});
  fURL = posix.BeginsWith("/", true) ? VString("file://") + encoded : encoded;
}

VIndex VURL::GetSchemeLength() const {
  VIndex length = fURL.GetLength();
  if (length == 0 || !IsASCIIAlpha(fURL[0])) return 0;
  VIndex i = 1;
  while (i < length &&
         (IsASCIIAlpha(fURL[i]) || IsASCIIDigit(fURL[i]) || fURL[i] == u'+' || fURL[i] == u'-' || fURL[i] == u'.'))
    ++i;
  return i < length && fURL[i] == u':' && i >= kMinSchemeLength ? i : 0;
}

VString VURL::GetScheme() const { return fURL.SubString(0, GetSchemeLength()); }

VFilePath VURL::GetFilePath() const {
  VIndex schemeLength = GetSchemeLength();
  VIndex pathStart = 0;
  if (schemeLength > 0) {
    if (GetScheme() != VString("file")) return VFilePath();
    pathStart = schemeLength + 1;
    if (fURL.SubString(pathStart, 2) == VString("//")) {
      VIndex hostStart = pathStart + 2;
      VIndex slash = fURL.FindUniChar(u'/', hostStart);
      if (slash < 0) return VFilePath();
      VString host = fURL.SubString(hostStart, slash - hostStart);
      if (!host.IsEmpty() && !host.EqualToUSASCIICString("localhost", false)) return VFilePath();  // another machine's
      pathStart = slash;
    }
  } else if (fURL.BeginsWith("//", true)) {
    return VFilePath();  // a host without scheme: not a local path
  }
  // The query and fragment are cut off before decoding, so an escaped "%3F" in a name is not
  // mistaken for the start of a query.
  VString path = Decode(fURL.SubString(pathStart, PathEnd(fURL, pathStart) - pathStart));
  return VFilePath(path);
}

void VURL::GetAbsoluteURL(VString& outURL, bool encoded) const {
  outURL = GetSchemeLength() == 0 && fURL.BeginsWith("/", true) && !fURL.BeginsWith("//", true)
               ? VString("file://") + fURL
               : fURL;
  if (!encoded) outURL = Decode(outURL);
}

}  // namespace nubo
