// A tokenizer of CSS text, after the tokens of CSS Syntax Level 3. It never fails: any text is a
// sequence of tokens, and malformed parts come out as bad strings, bad URLs or delimiters.
#pragma once

#include <string>

#include "toolbox/core/VString.h"

namespace nubo {

// Token kinds. Callers store and compare these numbers, so they never change.
enum eCSSToken : sLONG {
  kCSSTokenIdent = 1,
  kCSSTokenFunction = 2,  // a name directly followed by "("; the "(" belongs to the token
  kCSSTokenAtKeyword = 3,
  kCSSTokenHash = 4,
  kCSSTokenString = 5,
  kCSSTokenBadString = 6,  // a string cut by a line end
  kCSSTokenNumber = 7,
  kCSSTokenDimension = 8,  // a number followed by a unit
  kCSSTokenPercentage = 9,
  kCSSTokenURL = 10,  // url(...) without quotes
  kCSSTokenBadURL = 11,
  kCSSTokenDelim = 12,  // any other single code point
  kCSSTokenWhitespace = 13,
  kCSSTokenCDO = 14,  // "<!--"
  kCSSTokenCDC = 15,  // "-->"
  kCSSTokenColon = 16,
  kCSSTokenSemicolon = 17,
  kCSSTokenComma = 18,
  kCSSTokenOpenSquare = 19,
  kCSSTokenCloseSquare = 20,
  kCSSTokenOpenParen = 21,
  kCSSTokenCloseParen = 22,
  kCSSTokenOpenCurly = 23,
  kCSSTokenCloseCurly = 24,
  kCSSTokenComment = 25,  // only without kCSSLexDropComments
  kCSSTokenEnd = 35,      // the end of the text; Next keeps answering it
};

// Modes of Start, combined with |.
constexpr uLONG kCSSLexDropComments = 4;  // comments separate tokens but are not tokens

class VCSSLexParser {
 public:
  VCSSLexParser() = default;
  VCSSLexParser(const VCSSLexParser&) = delete;
  VCSSLexParser& operator=(const VCSSLexParser&) = delete;

  // Reads `text` from its start; the lexer keeps its own copy.
  void Start(const VString& text, uLONG mode = 0);
  // The next token; with `skipWhitespace`, white space (and comments) are passed over.
  eCSSToken Next(bool skipWhitespace = false);

  eCSSToken GetCurToken() const { return fToken; }
  // The token's text as it stands in the source.
  VString GetCurTokenDumpValue() const;
  // The name of an ident, function, at-keyword or hash, or the unit of a dimension, with escapes
  // resolved; empty for other tokens.
  VString GetCurTokenValueIdent() const;
  // The contents of a string or URL, with escapes resolved; empty for other tokens.
  VString GetCurTokenValueString() const;
  // The number of a number, percentage or dimension; 0 for other tokens.
  Real GetCurTokenValueNumber() const { return fNumber; }
  bool IsCurTokenInteger() const { return fInteger; }
  // The code point of a delimiter (a UTF-16 unit: a pair of surrogates is never a delimiter).
  UniChar GetCurTokenDelim() const { return fDelim; }
  // A hash whose name could be an identifier (an id selector rather than a colour such as #123).
  bool IsCurTokenHashID() const { return fHashID; }
  VIndex GetCurTokenStart() const { return static_cast<VIndex>(fStart); }
  VIndex GetCurTokenEnd() const { return static_cast<VIndex>(fPos); }

 private:
  UniChar At(size_t offset) const { return fPos + offset < fText.size() ? fText[fPos + offset] : 0; }
  bool AtEnd(size_t offset = 0) const { return fPos + offset >= fText.size(); }
  bool IsValidEscape(size_t offset) const;
  bool StartsIdentifier(size_t offset) const;
  bool StartsNumber(size_t offset) const;

  void AppendCodePoint(std::u16string& out);  // one source code point, made safe
  void AppendEscape(std::u16string& out);     // after the backslash
  void ConsumeName(std::u16string& out);
  void ConsumeComment();
  eCSSToken ConsumeString(UniChar quote);
  eCSSToken ConsumeNumeric();
  eCSSToken ConsumeIdentLike();
  eCSSToken ConsumeURL();
  void ConsumeBadURLRest();
  eCSSToken Delim();
  eCSSToken ReadToken();

  std::u16string fText;
  uLONG fMode = 0;
  size_t fPos = 0;
  size_t fStart = 0;
  eCSSToken fToken = kCSSTokenEnd;
  std::u16string fValue;
  Real fNumber = 0.0;
  bool fInteger = false;
  bool fHashID = false;
  UniChar fDelim = 0;
};

}  // namespace nubo
