// URLs as text: parsing, percent-encoding and the file paths of file URLs. A URL here is
// only a string model; nothing in it touches the network.
#pragma once

#include "toolbox/core/VFile.h"
#include "toolbox/core/VString.h"

namespace nubo {

// What percent-encoding escapes beyond the characters that are never valid in a URL
// (controls, space, '"', '%', '<', '>', '\', '^', '`', '{', '|', '}').
struct VURLEncoding {
  bool slashes = false;     // '/'
  bool delimiters = false;  // ':' '?' '#' '[' ']' '@' '!' '$' '&' ''' '(' ')' '*' '+' ',' ';' '='
  bool nonASCII = false;    // every other character, as its UTF-8 bytes; else left as it is
};

class VURL {
 public:
  VURL() = default;
  VURL(const VString& text, bool isEncoded) { FromString(text, isEncoded); }
  explicit VURL(const VFilePath& path) { FromFilePath(path); }

  // Text that is not encoded yet is encoded, keeping its slashes and delimiters, so that
  // its structure stays what it reads as. The scheme is made lower-case.
  void FromString(const VString& text, bool isEncoded);
  // A file URL for an absolute path; a relative path gives a relative reference.
  void FromFilePath(const VFilePath& path);

  bool IsEmpty() const { return fURL.IsEmpty(); }
  // Lower-case, without its colon; empty for a reference without scheme.
  VString GetScheme() const;
  // The local path that the URL names: a file URL on this machine, or a reference without
  // scheme read as a relative or absolute path (its query and fragment left out). Empty
  // for any other URL.
  VFilePath GetFilePath() const;
  // The whole URL; an absolute path without scheme is given as a file URL. There is no
  // base to resolve a relative reference against, so it stays relative. `encoded` false
  // gives it decoded, for showing.
  void GetAbsoluteURL(VString& outURL, bool encoded) const;

  static VString Encode(const VString& text, const VURLEncoding& encoding);
  static VString Encode(const VString& text, bool encodeSlashes, bool encodeDelimiters, bool encodeNonASCII) {
    return Encode(text, VURLEncoding{encodeSlashes, encodeDelimiters, encodeNonASCII});
  }
  // Percent-escapes become the characters whose UTF-8 bytes they spell; a run of escapes
  // that is no valid UTF-8 stays as it is.
  static VString Decode(const VString& text);
  // True when the text needs no encoding: none of the characters that are never valid,
  // and every '%' followed by two hex digits. Characters beyond ASCII are accepted.
  static bool IsEncodedURL(const VString& text);

  bool operator==(const VURL& other) const = default;

 private:
  VIndex GetSchemeLength() const;

  VString fURL;  // encoded
};

}  // namespace nubo
