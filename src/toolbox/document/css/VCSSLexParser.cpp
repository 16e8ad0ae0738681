/*
 * Splits CSS text into tokens, one for each call of Next, after Start has set the text and mode.
 * ReadToken looks at the first characters and hands over to a Consume method, which moves fPos
 * past the token and leaves its decoded text or number in the shared fields. The getters read
 * those fields, so they describe the current token until the next call. Malformed input does not
 * stop the reading: it yields bad-string, bad-URL or delimiter tokens, and unclosed constructs end
 * with the text.
 */
#include "toolbox/document/css/VCSSLexParser.h"

#include "toolbox/document/css/VCSSUtil.h"

namespace nubo {

namespace {

constexpr UniChar kReplacementCharacter = 0xFFFD;

bool IsNewline(UniChar c) { return c == u'\n' || c == u'\r' || c == u'\f'; }

// Code points that end an unquoted URL as malformed.
bool IsNonPrintable(UniChar c) { return c <= 0x08 || c == 0x0B || (c >= 0x0E && c <= 0x1F) || c == 0x7F; }

}  // namespace

void VCSSLexParser::Start(const VString& text, uLONG mode) {
  fText = text.u16();
  fMode = mode;
  fPos = fStart = 0;
  fToken = kCSSTokenEnd;
  fValue.clear();
  fNumber = 0.0;
  fInteger = fHashID = false;
  fDelim = 0;
}

eCSSToken VCSSLexParser::Next(bool skipWhitespace) {
  for (;;) {
    // Everything about the previous token is reset on each pass, so a skipped comment or blank
    // leaves nothing behind in the token returned.
    fStart = fPos;
    fValue.clear();
    fNumber = 0.0;
    fInteger = fHashID = false;
    fDelim = 0;
    fToken = ReadToken();
    if (fToken == kCSSTokenComment && (fMode & kCSSLexDropComments)) continue;
    if (skipWhitespace && (fToken == kCSSTokenWhitespace || fToken == kCSSTokenComment)) continue;
    return fToken;
  }
}

VString VCSSLexParser::GetCurTokenDumpValue() const {
  // The slice is the source as written, with quotes and escapes intact, unlike the decoded fValue.
  return VString(std::u16string_view(fText).substr(fStart, fPos - fStart));
}

VString VCSSLexParser::GetCurTokenValueIdent() const {
  switch (fToken) {
    case kCSSTokenIdent:
    case kCSSTokenFunction:
    case kCSSTokenAtKeyword:
    case kCSSTokenHash:
    // For a dimension this is the unit: 12px gives px, and the number is kept in fNumber.
    case kCSSTokenDimension:
      return VString(fValue);
    default:
      return VString();
  }
}

VString VCSSLexParser::GetCurTokenValueString() const {
  return fToken == kCSSTokenString || fToken == kCSSTokenURL ? VString(fValue) : VString();
}

bool VCSSLexParser::IsValidEscape(size_t offset) const {
  // A backslash before a line end or at the end of the text escapes nothing.
  return At(offset) == u'\\' && !AtEnd(offset + 1) && !IsNewline(At(offset + 1));
}

bool VCSSLexParser::StartsIdentifier(size_t offset) const {
  UniChar c = At(offset);
  if (c == u'-') {
    UniChar d = At(offset + 1);
    // After a hyphen a name needs a start character, a second hyphen or an escape: -x and --x
    // qualify, -5 does not.
    return (!AtEnd(offset + 1) && VCSSUtil::isIdentifierStart(d)) || d == u'-' || IsValidEscape(offset + 1);
  }
  // A NUL in the text counts as a name start because it is read as the replacement character; the
  // end of the text must not.
  if (!AtEnd(offset) && (VCSSUtil::isIdentifierStart(c) || c == 0)) return true;
  return IsValidEscape(offset);
}

bool VCSSLexParser::StartsNumber(size_t offset) const {
  UniChar c = At(offset);
  if (c == u'+' || c == u'-') {
    ++offset;
    c = At(offset);
  }
  if (VCSSUtil::isDigit(c)) return true;
  // A point needs a digit after it, so +.5 starts a number and +. does not.
  return c == u'.' && VCSSUtil::isDigit(At(offset + 1));
}

void VCSSLexParser::AppendCodePoint(std::u16string& out) {
  UniChar c = fText[fPos++];
  // Both halves of a surrogate pair are taken together, so fPos moves by two and the pair is not
  // split.
  if (IsHighSurrogate(c) && !AtEnd() && IsLowSurrogate(At(0))) {
    out.push_back(c);
    out.push_back(fText[fPos++]);
  } else if (c == 0 || IsHighSurrogate(c) || IsLowSurrogate(c)) {
    out.push_back(kReplacementCharacter);  // a NUL or a surrogate without its partner
  } else {
    out.push_back(c);
  }
}

void VCSSLexParser::AppendEscape(std::u16string& out) { VCSSUtil::ReadEscape(fText, fPos, out); }

void VCSSLexParser::ConsumeName(std::u16string& out) {
  for (;;) {
    if (!AtEnd() && (VCSSUtil::isName(At(0)) || At(0) == 0)) {
      AppendCodePoint(out);  // a NUL reads as the replacement character, a name code point
    } else if (IsValidEscape(0)) {
      // AppendEscape expects fPos just past the backslash; the other callers step over it too.
      ++fPos;
      AppendEscape(out);
    } else {
      return;
    }
  }
}

void VCSSLexParser::ConsumeComment() {
  fPos += 2;
  while (!AtEnd() && !(At(0) == u'*' && At(1) == u'/')) ++fPos;
  if (!AtEnd()) fPos += 2;  // an unclosed comment runs to the end of the text
}

eCSSToken VCSSLexParser::ConsumeString(UniChar quote) {
  ++fPos;
  for (;;) {
    if (AtEnd()) return kCSSTokenString;  // unclosed at the end: still a string
    UniChar c = At(0);
    if (c == quote) {
      ++fPos;
      return kCSSTokenString;
    }
    if (IsNewline(c)) {
      fValue.clear();
      // fPos stays on the line end, so the next token is whitespace and reading resumes on the
      // following line.
      return kCSSTokenBadString;  // the line end is not part of it
    }
    if (c == u'\\') {
      if (AtEnd(1)) {
        // A backslash that is the last character is consumed and adds nothing to the value.
        ++fPos;
      } else if (IsNewline(At(1))) {
        fPos += At(1) == u'\r' && At(2) == u'\n' ? 3 : 2;  // an escaped line end continues the string
      } else {
        ++fPos;
        AppendEscape(fValue);
      }
      continue;
    }
    AppendCodePoint(fValue);
  }
}

eCSSToken VCSSLexParser::ConsumeNumeric() {
  // Callers come here only after seeing the start of a number, so the scan's answer is not
  // checked.
  VCSSUtil::ScanNumber(fText, fPos, fNumber, &fInteger);
  // A name directly after the digits is the unit, which makes 12px one token, whereas 12 px is
  // three.
  if (StartsIdentifier(0)) {
    ConsumeName(fValue);
    return kCSSTokenDimension;
  }
  if (At(0) == u'%') {
    ++fPos;
    return kCSSTokenPercentage;
  }
  return kCSSTokenNumber;
}

eCSSToken VCSSLexParser::ConsumeIdentLike() {
  ConsumeName(fValue);
  // The parenthesis must touch the name: in "rgb (" the name is a plain identifier.
  if (At(0) != u'(') return kCSSTokenIdent;
  ++fPos;
  if (!VCSSUtil::EqualsASCIIIgnoringCase(fValue, "url")) return kCSSTokenFunction;
  // url( followed by a quoted string is an ordinary function whose argument is the string.
  size_t blanks = 0;
  while (!AtEnd(blanks) && VCSSUtil::isWhitespace(At(blanks))) ++blanks;
  // fPos has not moved past the blanks yet, so they come out as a whitespace token before the
  // string.
  if (At(blanks) == u'"' || At(blanks) == u'\'') return kCSSTokenFunction;
  fPos += blanks;
  // Drops the name url, so that fValue collects only the address.
  fValue.clear();
  return ConsumeURL();
}

eCSSToken VCSSLexParser::ConsumeURL() {
  for (;;) {
    if (AtEnd()) return kCSSTokenURL;  // unclosed at the end: still a URL
    UniChar c = At(0);
    if (c == u')') {
      ++fPos;
      return kCSSTokenURL;
    }
    if (VCSSUtil::isWhitespace(c)) {
      while (!AtEnd() && VCSSUtil::isWhitespace(At(0))) ++fPos;
      if (AtEnd()) return kCSSTokenURL;
      if (At(0) == u')') {
        ++fPos;
        return kCSSTokenURL;
      }
      // Blanks may only surround an unquoted address; in url(a b) the b makes the whole token bad.
      ConsumeBadURLRest();
      return kCSSTokenBadURL;
    }
    if (c == u'"' || c == u'\'' || c == u'(' || IsNonPrintable(c)) {
      ConsumeBadURLRest();
      return kCSSTokenBadURL;
    }
    if (c == u'\\') {
      if (!IsValidEscape(0)) {
        ConsumeBadURLRest();
        return kCSSTokenBadURL;
      }
      ++fPos;
      AppendEscape(fValue);
      continue;
    }
    AppendCodePoint(fValue);
  }
}

void VCSSLexParser::ConsumeBadURLRest() {
  // The skip below takes an escape as two characters, so an escaped closing parenthesis does not
  // end the bad URL.
  fValue.clear();
  while (!AtEnd() && At(0) != u')') fPos += IsValidEscape(0) ? 2 : 1;
  if (!AtEnd()) ++fPos;
}

eCSSToken VCSSLexParser::Delim() {
  fDelim = fText[fPos++];
  return kCSSTokenDelim;
}

eCSSToken VCSSLexParser::ReadToken() {
  if (AtEnd()) return kCSSTokenEnd;
  const UniChar c = At(0);
  // Tested ahead of the switch, where a slash would end up as a delimiter.
  if (c == u'/' && At(1) == u'*') {
    ConsumeComment();
    return kCSSTokenComment;
  }
  if (VCSSUtil::isWhitespace(c)) {
    while (!AtEnd() && VCSSUtil::isWhitespace(At(0))) ++fPos;
    return kCSSTokenWhitespace;
  }
  switch (c) {
    case u'"':
    case u'\'':
      return ConsumeString(c);
    case u'#':
      if ((!AtEnd(1) && VCSSUtil::isName(At(1))) || IsValidEscape(1)) {
        // Must be computed while fPos is still on the hash sign, since offset 1 means the
        // character after it. #fff could be an identifier, #1a could not, yet both are hash
        // tokens.
        fHashID = StartsIdentifier(1);
        ++fPos;
        ConsumeName(fValue);
        return kCSSTokenHash;
      }
      return Delim();
    case u'(':
      ++fPos;
      return kCSSTokenOpenParen;
    case u')':
      ++fPos;
      return kCSSTokenCloseParen;
    case u'[':
      ++fPos;
      return kCSSTokenOpenSquare;
    case u']':
      ++fPos;
      return kCSSTokenCloseSquare;
    case u'{':
      ++fPos;
      return kCSSTokenOpenCurly;
    case u'}':
      ++fPos;
      return kCSSTokenCloseCurly;
    case u',':
      ++fPos;
      return kCSSTokenComma;
    case u':':
      ++fPos;
      return kCSSTokenColon;
    case u';':
      ++fPos;
      return kCSSTokenSemicolon;
    case u'+':
    case u'.':
      return StartsNumber(0) ? ConsumeNumeric() : Delim();
    case u'-':
      // The order matters: -5 must be a number, and --> has to be recognised before the identifier
      // test, which would accept its two hyphens.
      if (StartsNumber(0)) return ConsumeNumeric();
      if (At(1) == u'-' && At(2) == u'>') {
        fPos += 3;
        return kCSSTokenCDC;
      }
      return StartsIdentifier(0) ? ConsumeIdentLike() : Delim();
    case u'<':
      if (At(1) == u'!' && At(2) == u'-' && At(3) == u'-') {
        fPos += 4;
        return kCSSTokenCDO;
      }
      return Delim();
    case u'@':
      if (StartsIdentifier(1)) {
        ++fPos;
        ConsumeName(fValue);
        return kCSSTokenAtKeyword;
      }
      return Delim();
    case u'\\':
      if (IsValidEscape(0)) return ConsumeIdentLike();
      return Delim();
    default:
      break;
  }
  if (VCSSUtil::isDigit(c)) return ConsumeNumeric();
  if (VCSSUtil::isIdentifierStart(c) || c == 0) return ConsumeIdentLike();
  // Any other character is consumed alone, so each call makes progress on input that fits no
  // token.
  return Delim();
}

}  // namespace nubo
