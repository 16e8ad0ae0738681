// VString: a text value over UTF-16. Positions and lengths count UTF-16 units, from 0.
#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolbox/core/Types.h"

namespace nubo {

class VString {
 public:
  VString() = default;
  VString(const char* utf8) : VString(std::string_view(utf8 ? utf8 : "")) {}
  explicit VString(std::string_view utf8);
  VString(const char16_t* text) : fText(text ? text : u"") {}
  VString(const char16_t* text, VIndex length) : fText(text, static_cast<size_t>(length)) {}
  VString(std::u16string text) : fText(std::move(text)) {}
  VString(std::u16string_view text) : fText(text) {}

  static VString FromUTF8(std::string_view utf8) { return VString(utf8); }
  // Latin-1 bytes, one character each.
  static VString FromLatin1(std::string_view bytes);
  // UTF-16 code units in big-endian or little-endian byte order.
  static VString FromUTF16Bytes(const void* bytes, size_t byteCount, bool bigEndian);
  static VString FromLong(sLONG8 value);
  static VString FromReal(double value);
  // The value in upper-case hexadecimal, at least minDigits long.
  static VString FromHexLong(uLONG8 value, int minDigits = 0);
  static VString FromUniChar(UniChar c) { return VString(std::u16string(1, c)); }
  // Whether the character is white space as Unicode defines it (spaces of every width, tabs,
  // line and paragraph ends).
  static bool IsSpaceChar(UniChar c);

  std::string ToUTF8() const;
  const std::u16string& u16() const { return fText; }
  std::u16string_view view() const { return fText; }
  const UniChar* GetCPointer() const { return fText.c_str(); }

  VIndex GetLength() const { return static_cast<VIndex>(fText.size()); }
  bool IsEmpty() const { return fText.empty(); }
  void Clear() { fText.clear(); }
  UniChar operator[](VIndex index) const { return fText[static_cast<size_t>(index)]; }
  UniChar GetUniChar(VIndex index) const;  // 0 outside the text

  VString& AppendString(const VString& other);
  VString& AppendUniChar(UniChar c) {
    fText.push_back(c);
    return *this;
  }
  void Reserve(VIndex capacity) { fText.reserve(static_cast<size_t>(capacity > 0 ? capacity : 0)); }
  VString& AppendUniChars(const UniChar* chars, VIndex count);
  VString& AppendCString(const char* utf8);
  VString& AppendLong(sLONG8 value);
  VString& operator+=(const VString& other) { return AppendString(other); }
  VString& operator+=(UniChar c) { return AppendUniChar(c); }
  friend VString operator+(VString left, const VString& right) { return left.AppendString(right); }

  // Number parsing: leading and trailing white space is allowed; anything else fails.
  bool GetLong(sLONG8& value) const;
  bool GetReal(double& value) const;
  bool GetHexLong(uLONG8& value) const;

  // Comparison. Exact comparison is by code units; the other forms fold case with
  // ICU's default rules.
  bool operator==(const VString& other) const = default;
  std::strong_ordering operator<=>(const VString& other) const { return fText <=> other.fText; }
  bool EqualToString(const VString& other, bool caseSensitive = false) const;
  bool EqualToUSASCIICString(const char* ascii, bool caseSensitive = false) const;
  int CompareToString(const VString& other, bool caseSensitive = false) const;
  bool BeginsWith(const VString& prefix, bool caseSensitive = false) const;
  bool EndsWith(const VString& suffix, bool caseSensitive = false) const;

  // Search: the position of the first match at or after start, or -1.
  VIndex Find(const VString& pattern, VIndex start = 0, bool caseSensitive = false) const;
  VIndex FindUniChar(UniChar c, VIndex start = 0) const;
  VIndex FindLastUniChar(UniChar c) const;

  VString SubString(VIndex start, VIndex count = -1) const;
  void Truncate(VIndex length);
  void Remove(VIndex start, VIndex count);
  void Insert(const VString& text, VIndex position);
  void Replace(const VString& text, VIndex start, VIndex count);
  // Replaces every occurrence of `from` by `to`; returns how many were replaced.
  VIndex Exchange(const VString& from, const VString& to, bool caseSensitive = true);
  void ExchangeUniChar(UniChar from, UniChar to);
  // Removes white space at both ends.
  void TrimSpaces();
  // Line ends (CR LF, LF, CR) become `lineEnd`.
  void ConvertCarriageReturns(const VString& lineEnd);

  void ToLowerCase();
  VString Lowered() const;
  VString Uppered() const;

  std::vector<VString> Split(UniChar separator, bool keepEmpty = true) const;
  size_t GetHashValue() const { return std::hash<std::u16string>{}(fText); }

  // The text encoded as UTF-16 bytes.
  std::string ToUTF16Bytes(bool bigEndian) const;

 private:
  std::u16string fText;
};

// True for a UTF-16 unit that begins a surrogate pair, and one that ends it.
constexpr bool IsHighSurrogate(UniChar c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(UniChar c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace nubo

template <>
struct std::hash<nubo::VString> {
  size_t operator()(const nubo::VString& text) const { return text.GetHashValue(); }
};
