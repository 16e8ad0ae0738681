// Character sets of HTML bytes: the byte order mark, else the declared set, else UTF-8.
#include <unicode/ucnv.h>

#include <algorithm>
#include <cctype>

#include "toolbox/html/VDocHTMLParserSerializer.h"

namespace nubo {

namespace {

// A declaration counts only in the first bytes, as browsers look for it.
constexpr size_t kCharsetScanLength = 4096;
constexpr size_t kMaxCharsetNameLength = 40;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The charset named by a meta tag in the first bytes ("charset=" inside a tag), or empty.
std::string DeclaredCharset(std::string_view bytes) {
  const std::string head = Lower(bytes.substr(0, kCharsetScanLength));
  size_t at = 0;
  while ((at = head.find("<meta", at)) != std::string::npos) {
    size_t end = head.find('>', at);
    if (end == std::string::npos) break;
    std::string_view tag(head.data() + at, end - at);
    size_t charset = tag.find("charset");
    if (charset != std::string::npos) {
      size_t i = charset + 7;
      while (i < tag.size() && (tag[i] == ' ' || tag[i] == '=' || tag[i] == '"' || tag[i] == '\'')) ++i;
      size_t start = i;
      while (i < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[i])) || tag[i] == '-' || tag[i] == '_' ||
                                tag[i] == ':' || tag[i] == '.'))
        ++i;
      if (i > start && i - start <= kMaxCharsetNameLength) return std::string(tag.substr(start, i - start));
    }
    at = end;
  }
  return {};
}

VString Convert(std::string_view bytes, const char* charset) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(charset, &status);
  if (U_FAILURE(status) || !converter) return VString();
  // Bytes that are no text of the set become U+FFFD (the converter's default substitution).
  std::u16string out(bytes.size() * 2 + 4, u'\0');
  status = U_ZERO_ERROR;
  int32_t length = ucnv_toUChars(converter, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                 static_cast<int32_t>(bytes.size()), &status);
  ucnv_close(converter);
  if (U_FAILURE(status)) return VString();
  out.resize(static_cast<size_t>(length));
  return VString(std::move(out));
}

}  // namespace

VString VDocHTMLParserSerializer::DecodeHTMLBytes(std::string_view bytes) {
  if (bytes.size() > static_cast<size_t>(INT32_MAX / 2 - 4)) return VString();
  if (bytes.starts_with("\xEF\xBB\xBF")) return Convert(bytes.substr(3), "UTF-8");
  if (bytes.starts_with("\xFF\xFE")) return Convert(bytes.substr(2), "UTF-16LE");
  if (bytes.starts_with("\xFE\xFF")) return Convert(bytes.substr(2), "UTF-16BE");
  std::string charset = DeclaredCharset(bytes);
  // A page cannot declare a set its declaration is not written in; browsers read these so.
  if (charset.empty() || charset.starts_with("utf-16") || charset == "utf-32") charset = "utf-8";
  if (charset == "iso-8859-1" || charset == "latin1" || charset == "us-ascii" || charset == "ascii")
    charset = "windows-1252";
  VString text = Convert(bytes, charset.c_str());
  if (text.IsEmpty() && !bytes.empty()) text = Convert(bytes, "UTF-8");  // an unknown set
  return text;
}

}  // namespace nubo
