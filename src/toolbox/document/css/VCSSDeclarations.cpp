#include "toolbox/document/css/VCSSDeclarations.h"

#include <string>

#include "toolbox/document/css/VCSSLexParser.h"

namespace nubo {

namespace {

bool IsBlank(eCSSToken token) { return token == kCSSTokenWhitespace || token == kCSSTokenComment; }

// The token that closes a block opened by `token`, or 0 when it opens none.
eCSSToken Closer(eCSSToken token) {
  switch (token) {
    case kCSSTokenFunction:
    case kCSSTokenOpenParen:
      return kCSSTokenCloseParen;
    case kCSSTokenOpenSquare:
      return kCSSTokenCloseSquare;
    case kCSSTokenOpenCurly:
      return kCSSTokenCloseCurly;
    default:
      return static_cast<eCSSToken>(0);
  }
}

bool IsIdentIgnoringCase(const VCSSLexParser& lexer, std::u16string_view name) {
  return lexer.GetCurToken() == kCSSTokenIdent && lexer.GetCurTokenValueIdent().EqualToString(VString(name));
}

// Reads one declaration list, token by token.
class DeclarationReader {
 public:
  DeclarationReader(const VString& text, std::vector<sCSSDeclaration>& out) : fOut(out) { fLexer.Start(text); }

  VError Read() {
    eCSSToken token = fLexer.Next(true);
    while (token != kCSSTokenEnd && !fTooDeep) {
      if (token == kCSSTokenSemicolon) {
        token = fLexer.Next(true);
      } else if (token == kCSSTokenIdent) {
        token = ReadDeclaration();
      } else {
        token = SkipJunk(token);
      }
    }
    return fTooDeep ? kToolboxErrorLimit : VE_OK;
  }

 private:
  struct sPiece {
    VString fText;
    eCSSToken fToken;
    UniChar fDelim;
    bool fImportantWord;
  };

  // Follows the nesting of `token`; true while it stays at the top level of the declaration
  // list. Sets fTooDeep when the nesting passes the limit.
  bool Track(eCSSToken token) {
    if (!fClosers.empty() && token == fClosers.back()) {
      fClosers.pop_back();
      return false;
    }
    eCSSToken closer = Closer(token);
    if (closer != 0) {
      if (static_cast<sLONG>(fClosers.size()) >= kCSSMaxNestingDepth) {
        fTooDeep = true;
        return false;
      }
      fClosers.push_back(closer);
      return false;
    }
    return fClosers.empty();
  }

  // Passes over a malformed declaration or a rule: up to a top-level ";", or to the end of a
  // top-level {} block. Gives the token after it.
  eCSSToken SkipJunk(eCSSToken token) {
    while (token != kCSSTokenEnd && !fTooDeep) {
      bool closesBlock = token == kCSSTokenCloseCurly && fClosers.size() == 1 && fClosers.back() == kCSSTokenCloseCurly;
      bool topLevel = Track(token);
      if ((topLevel && token == kCSSTokenSemicolon) || closesBlock) return fLexer.Next(true);
      token = fLexer.Next(false);
    }
    fClosers.clear();
    return kCSSTokenEnd;
  }

  eCSSToken ReadDeclaration() {
    VString name = fLexer.GetCurTokenValueIdent();
    eCSSToken token = fLexer.Next(true);
    if (token != kCSSTokenColon) return SkipJunk(token);
    std::vector<sPiece> pieces;
    for (token = fLexer.Next(true); token != kCSSTokenEnd && !fTooDeep; token = fLexer.Next(false)) {
      if (fClosers.empty() && token == kCSSTokenSemicolon) break;
      Track(token);
      pieces.push_back(
          {fLexer.GetCurTokenDumpValue(), token, fLexer.GetCurTokenDelim(), IsIdentIgnoringCase(fLexer, u"important")});
    }
    fClosers.clear();
    if (fTooDeep) return kCSSTokenEnd;

    while (!pieces.empty() && IsBlank(pieces.back().fToken)) pieces.pop_back();
    bool important = false;
    if (pieces.size() >= 2 && pieces.back().fImportantWord) {
      size_t bang = pieces.size() - 2;
      while (bang > 0 && IsBlank(pieces[bang].fToken)) --bang;
      if (pieces[bang].fToken == kCSSTokenDelim && pieces[bang].fDelim == u'!') {
        important = true;
        pieces.resize(bang);
        while (!pieces.empty() && IsBlank(pieces.back().fToken)) pieces.pop_back();
      }
    }
    // Blanks and comments between tokens become one space: they only separate tokens.
    VString value;
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (!IsBlank(pieces[i].fToken))
        value.AppendString(pieces[i].fText);
      else if (i > 0 && !IsBlank(pieces[i - 1].fToken))
        value.AppendUniChar(u' ');
    }
    const bool custom = name.BeginsWith(VString("--"), true);
    if (!custom) name.ToLowerCase();
    if (!value.IsEmpty() || custom) fOut.push_back({name, value, important});
    return token == kCSSTokenEnd ? token : fLexer.Next(true);
  }

  VCSSLexParser fLexer;
  std::vector<sCSSDeclaration>& fOut;
  std::vector<eCSSToken> fClosers;
  bool fTooDeep = false;
};

}  // namespace

VError ParseCSSDeclarations(const VString& text, std::vector<sCSSDeclaration>& outDeclarations) {
  return DeclarationReader(text, outDeclarations).Read();
}

}  // namespace nubo
