/*
 * Feeds small CSS texts to the tokenizer and the declaration parser and compares what comes back
 * with literal expectations. A lexer is loaded with Start and then driven by Next until the end
 * token; its getters describe the token read last, so they are called before the following Next.
 * Two helpers flatten results into one string, which lets a table row state a whole outcome. Much
 * of the input is broken on purpose, because recovery from cut strings, bad escapes, unpaired
 * surrogates and deep nesting is part of what callers rely on.
 */
#include "toolbox/document/css/VCSSLexParser.h"

#include <gtest/gtest.h>

#include <string>

#include "toolbox/document/css/VCSSDeclarations.h"
#include "toolbox/document/css/VCSSUtil.h"

namespace nubo {
namespace {

// The tokens of `text` as "kind:value" words, value being the resolved name, string or number.
std::string Dump(const VString& text, uLONG mode = kCSSLexDropComments) {
  VCSSLexParser lexer;
  lexer.Start(text, mode);
  std::string out;
  // Next(true) steps over blanks, so no whitespace token reaches the dump.
  for (eCSSToken token = lexer.Next(true); token != kCSSTokenEnd; token = lexer.Next(true)) {
    if (!out.empty()) out += ' ';
    out += std::to_string(token);
    switch (token) {
      case kCSSTokenIdent:
      case kCSSTokenFunction:
      case kCSSTokenAtKeyword:
      case kCSSTokenHash:
        out += ":" + lexer.GetCurTokenValueIdent().ToUTF8();
        break;
      case kCSSTokenString:
      case kCSSTokenURL:
        out += ":" + lexer.GetCurTokenValueString().ToUTF8();
        break;
      case kCSSTokenNumber:
      case kCSSTokenPercentage:
        out += ":" + VCSSUtil::NumberToCSS(lexer.GetCurTokenValueNumber()).ToUTF8();
        break;
      case kCSSTokenDimension:
        // A dimension carries two values: 1e3em is written as 8:1000em, the resolved number
        // followed by the unit.
        out += ":" + VCSSUtil::NumberToCSS(lexer.GetCurTokenValueNumber()).ToUTF8() +
               lexer.GetCurTokenValueIdent().ToUTF8();
        break;
      case kCSSTokenDelim:
        out += ":" + VString::FromUniChar(lexer.GetCurTokenDelim()).ToUTF8();
        break;
      // Kinds without a value show up as the bare number, such as 18 for a comma.
      default:
        break;
    }
  }
  return out;
}

// Reordering the token enum breaks this test and the expected strings of the next one, which spell
// the kinds as numbers.
TEST(VCSSLexParser, KeepsTheTokenNumbersCallersStore) {
  EXPECT_EQ(kCSSTokenDimension, 8);
  EXPECT_EQ(kCSSTokenEnd, 35);
  VCSSLexParser lexer;
  lexer.Start(" -2.5Cm 50% auto", kCSSLexDropComments);
  ASSERT_EQ(lexer.Next(true), kCSSTokenDimension);
  EXPECT_EQ(lexer.GetCurTokenValueIdent(), VString("Cm"));
  // The dump value is the source spelling, sign included, but without the blank that came before
  // the token.
  EXPECT_EQ(lexer.GetCurTokenDumpValue(), VString("-2.5Cm"));
  EXPECT_FALSE(lexer.IsCurTokenInteger());
  EXPECT_EQ(lexer.Next(true), kCSSTokenPercentage);
  EXPECT_EQ(lexer.GetCurTokenDumpValue(), VString("50%"));
  EXPECT_EQ(lexer.Next(true), kCSSTokenIdent);
  EXPECT_EQ(lexer.Next(true), kCSSTokenEnd);
  EXPECT_EQ(lexer.Next(true), kCSSTokenEnd);  // and it stays there
}

TEST(VCSSLexParser, ReadsTrickyCSS) {
  // In 1e the exponent has no digits, so e is taken as a unit, and 3. yields the number 3 and a
  // separate dot. The escape \31 stands for the character 1 and swallows one blank, which makes
  // \31 0px the identifier 10px and not a dimension. A raw line break ends a string as kind 6; the
  // x after it is read afresh, and the last quote opens an empty string that runs to the end.
  struct Case {
    const char* css;
    const char* tokens;
  } cases[] = {
      {"+.5e-3 1e3em 1e 3.", "7:0.0005 8:1000em 8:1e 7:3 12:."},
      {"-x --y -1px - 5", "1:-x 1:--y 8:-1px 12:- 7:5"},
      {"\\31 0px \\66oo \\\n", "1:10px 1:foo 12:\\"},
      {"'a\\'b' \"c\\\nd\" 'open", "5:a'b 5:cd 5:open"},
      {"'cut\nx'", "6 1:x 5:"},
      {"url( a.png ) url(\"b.png\") URL(c d) url(e(f) x", "10:a.png 2:url 5:b.png 22 11 11 1:x"},
      {"url(\\29 ) url(unclosed", "10:) 10:unclosed"},
      {"/* a */b/* open", "1:b"},
      {"<!-- --> @media #id #123 # ;:,[](){}", "14 15 3:media 4:id 4:123 12:# 17 16 18 19 20 21 22 23 24"},
      {"\\0 \\110000 \\D800", "1:\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"rgb(1,2)", "2:rgb 7:1 18 7:2 22"},
  };
  for (const Case& c : cases) EXPECT_EQ(Dump(c.css), c.tokens) << c.css;
}

TEST(VCSSLexParser, ReportsCommentsAndBlanksWhenAsked) {
  VCSSLexParser lexer;
  // Mode 0 leaves comments in the stream, and Next(false) reports blanks as well.
  lexer.Start("a /*x*/b", 0);
  EXPECT_EQ(lexer.Next(false), kCSSTokenIdent);
  EXPECT_EQ(lexer.Next(false), kCSSTokenWhitespace);
  EXPECT_EQ(lexer.Next(false), kCSSTokenComment);
  EXPECT_EQ(lexer.GetCurTokenDumpValue(), VString("/*x*/"));
  EXPECT_EQ(lexer.Next(false), kCSSTokenIdent);
  // The blank sits at 1 and the comment fills 2 to 6, so b starts at 7.
  EXPECT_EQ(lexer.GetCurTokenStart(), 7);
}

TEST(VCSSLexParser, TurnsBrokenUTF16IntoReplacementCharacters) {
  const char16_t text[] = {u'a', 0xDC00, u'b', u' ', 0xD83D, 0xDE00, u'x', 0};  // lone low, then a real pair
  VCSSLexParser lexer;
  lexer.Start(VString(text));
  ASSERT_EQ(lexer.Next(true), kCSSTokenIdent);
  EXPECT_EQ(lexer.GetCurTokenValueIdent(), VString(u"a\uFFFDb"));
  ASSERT_EQ(lexer.Next(true), kCSSTokenIdent);
  EXPECT_EQ(lexer.GetCurTokenValueIdent(), VString(u"\U0001F600x"));
  const char16_t nul[] = {u'a', 0, u'b'};
  // The explicit length keeps the zero inside the text, where it must read as a replacement
  // character and not as the end.
  lexer.Start(VString(nul, 3));
  ASSERT_EQ(lexer.Next(true), kCSSTokenIdent);
  EXPECT_EQ(lexer.GetCurTokenValueIdent(), VString(u"a\uFFFDb"));
  EXPECT_EQ(lexer.Next(true), kCSSTokenEnd);
}

TEST(VCSSLexParser, EndsOnEveryPrefixOfTrickyText) {
  // Every cut of a text with every token kind ends, and each token moves forward.
  const VString text(u"@a #b 'c\\' url(d\\) e(1.5e+3% -->/*f*/<!-- \\ g\\\n h) ");
  // The bound is inclusive, so both the empty text and the whole text are tried.
  for (VIndex cut = 0; cut <= text.GetLength(); ++cut) {
    VCSSLexParser lexer;
    lexer.Start(text.SubString(0, cut));
    VIndex last = -1;
    for (eCSSToken token = lexer.Next(); token != kCSSTokenEnd; token = lexer.Next()) {
      // An ASSERT leaves the test at the first token that does not advance, so a stuck lexer fails
      // here instead of looping forever.
      ASSERT_GT(lexer.GetCurTokenEnd(), lexer.GetCurTokenStart());
      ASSERT_GT(lexer.GetCurTokenEnd(), last);
      last = lexer.GetCurTokenEnd();
    }
  }
}

// Writes each declaration as "property=value;" with "!" after an important one. The parser's
// result is handed out only when the caller passes a pointer for it.
std::string Declarations(const VString& text, VError* error = nullptr) {
  std::vector<sCSSDeclaration> declarations;
  VError result = ParseCSSDeclarations(text, declarations);
  if (error) *error = result;
  std::string out;
  for (const sCSSDeclaration& d : declarations) {
    out += d.fProperty.ToUTF8() + "=" + d.fValue.ToUTF8() + (d.fImportant ? "!" : "") + ";";
  }
  return out;
}

TEST(ParseCSSDeclarations, RecoversFromErrorsAsCSSDoes) {
  // A bad declaration is dropped up to its semicolon, or up to the closing brace if it contains a
  // block, which is why margin survives after p { ... }. Semicolons inside brackets, strings and
  // url() do not split a value. !important counts only at the very end; with x behind it, it stays
  // part of the value.
  struct Case {
    const char* css;
    const char* declarations;
  } cases[] = {
      {"color: red; Margin-Left:1cm", "color=red;margin-left=1cm;"},
      {"  font : 12pt  /* x */ Arial ! IMPORTANT ;;", "font=12pt Arial!;"},
      {"a:b!important x", "a=b!important x;"},
      {"width; color: blue", "color=blue;"},
      {"12px: x; color: blue", "color=blue;"},
      {"color:; top: 0", "top=0;"},
      {"x: f(a; b); y: [c;d] 1", "x=f(a; b);y=[c;d] 1;"},
      {"p { color: red; } margin: 0", "margin=0;"},
      {"@media print { a: b } left: 1px", "left=1px;"},
      {"--My-Var: { a; b }", "--My-Var={ a; b };"},
      {"background: url(a;b.png) no-repeat", "background=url(a;b.png) no-repeat;"},
      {"content: 'a;b'; color: red", "content='a;b';color=red;"},
      {"color: red }; top: 1px", "color=red };top=1px;"},
  };
  for (const Case& c : cases) EXPECT_EQ(Declarations(c.css), c.declarations) << c.css;
}

TEST(ParseCSSDeclarations, LimitsNestingAndKeepsWhatCameBefore) {
  std::string deep = "a: 1; b: " + std::string(100000, '(') + std::string(100000, ')') + "; c: 2";
  VError error = VE_OK;
  // Parsing stops at the nested value: a is kept, while b and the c after it are lost.
  EXPECT_EQ(Declarations(VString(deep), &error), "a=1;");
  EXPECT_EQ(error, kToolboxErrorLimit);
  std::string fine = "a: " + std::string(kCSSMaxNestingDepth, '[') + std::string(kCSSMaxNestingDepth, ']');
  // The sizes match because "a: " becomes "a=" plus a closing ";", three characters either way, so
  // an equal size means that no bracket was lost. This depth is the largest one accepted.
  EXPECT_EQ(Declarations(VString(fine), &error).size(), fine.size());
  EXPECT_EQ(error, VE_OK);
  std::string unclosed = "a: " + std::string(50, '{') + "; b: 2";
  // Blocks left open are closed by the end of the text, so the later "; b: 2" belongs to the value
  // of a.
  EXPECT_EQ(Declarations(VString(unclosed), &error), "a=" + std::string(50, '{') + "; b: 2;");
}

}  // namespace
}  // namespace nubo
