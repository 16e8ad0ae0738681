// Declarations of other HTML as the cascade applies them: the font shorthand becomes its
// longhands, rem lengths become points of the root's font size, and the global keywords
// (inherit, initial, unset) become what they stand for, so that no keyword is ever read as
// a value ("inherit" as a font's name).
#include <cstdio>

#include "toolbox/document/css/VCSSUtil.h"
#include "toolbox/document/css/VDimensionCSS.h"
#include "toolbox/html/HTMLForeignReader.h"

namespace nubo::html::foreign {

namespace {

// One row of the lookup that ResolveGlobalKeyword searches by property name. A property without a
// row loses any declaration whose value is a global keyword, so a property the reader newly
// applies needs a row here too.
struct InitialValue {
  std::string_view property;
  const char* value;
  // Decides "unset" alone: true makes it act as "inherit", false as "initial". So "color: unset"
  // is dropped, while "width: unset" becomes "width: auto".
  bool inherited;
};

// What "initial" stands for, for the properties the reader applies; a property that inherits
// ignores "inherit" and "unset", which keep the parent's value it already has.
constexpr InitialValue kInitialValues[] = {
    {"font-family", "initial", true},  // the default font
    {"font-size", "medium", true},
    {"font-weight", "normal", true},
    {"font-style", "normal", true},
    {"line-height", "normal", true},
    {"color", "black", true},
    {"text-align", "left", true},
    {"text-indent", "0", true},
    {"white-space", "normal", true},
    {"list-style-type", "disc", true},
    {"display", "inline", false},
    {"margin", "0", false},
    {"margin-top", "0", false},
    {"margin-right", "0", false},
    {"margin-bottom", "0", false},
    {"margin-left", "0", false},
    {"padding", "0", false},
    {"padding-top", "0", false},
    {"padding-right", "0", false},
    {"padding-bottom", "0", false},
    {"padding-left", "0", false},
    {"border", "none", false},
    {"border-top", "none", false},
    {"border-right", "none", false},
    {"border-bottom", "none", false},
    {"border-left", "none", false},
    {"background", "transparent", false},
    {"background-color", "transparent", false},
    {"text-decoration", "none", false},
    {"text-decoration-line", "none", false},
    {"vertical-align", "baseline", false},
    {"width", "auto", false},
    {"height", "auto", false},
};

enum class eGlobalKeyword { kNone, kInherit, kInitial, kUnset };

// The keyword must be the whole value. The length test is a cheap way out for most values: "unset"
// has 5 characters, "inherit" and "initial" have 7.
eGlobalKeyword GlobalKeyword(const VString& value) {
  if (value.GetLength() < 5 || value.GetLength() > 7) return eGlobalKeyword::kNone;
  if (value.EqualToUSASCIICString("inherit")) return eGlobalKeyword::kInherit;
  if (value.EqualToUSASCIICString("initial")) return eGlobalKeyword::kInitial;
  if (value.EqualToUSASCIICString("unset")) return eGlobalKeyword::kUnset;
  return eGlobalKeyword::kNone;
}

// The declaration a global keyword leaves, if any.
std::optional<sCSSDeclaration> ResolveGlobalKeyword(const sCSSDeclaration& declaration, eGlobalKeyword keyword) {
  const std::string property = declaration.fProperty.ToUTF8();
  for (const InitialValue& initial : kInitialValues) {
    if (initial.property != property) continue;
    if (keyword == eGlobalKeyword::kInherit || (keyword == eGlobalKeyword::kUnset && initial.inherited))
      return std::nullopt;  // the parent's value, which the element has until it sets another
    // Reached for "initial", and for "unset" on a property that does not inherit. The importance
    // carries over, so the replacement competes in the cascade as the original would.
    return sCSSDeclaration{declaration.fProperty, VString(initial.value), declaration.fImportant};
  }
  return std::nullopt;  // a property whose initial value the reader does not know: not applied
}

bool IsASCIIDigit(UniChar c) { return c >= u'0' && c <= u'9'; }
// Tells whether a digit belongs to a word, as in "h1", or starts a number. The hyphen is left out,
// so in "-2rem" the number starts at the 2 and the sign is copied before it.
bool IsNameLetter(UniChar c) {
  return IsASCIIDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c >= 0x80;
}

// Writes at most four decimals and no needless zeros: 9.625 is printed as "9.6250" and becomes
// "9.625pt", 18 becomes "18pt".
std::string FormatPoints(double points) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.4f", points);
  std::string text(buffer);
  while (!text.empty() && text.back() == '0') text.pop_back();
  // The zeros are stripped first and stop at the point, so "100.0000" shrinks to "100." and keeps
  // the zeros of its whole part; only then can the point go.
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text + "pt";
}

// The value with every "<number>rem" written in points of the root's font size; nullopt
// when it holds none.
std::optional<VString> ReplaceRootEms(const VString& value, sLONG rootTWIPS) {
  const std::u16string_view text = value.view();
  // The shortest match, "1rem", has four characters.
  if (text.size() < 4) return std::nullopt;
  std::u16string out;
  bool replaced = false;
  size_t i = 0;
  while (i < text.size()) {
    const UniChar c = text[i];
    // A number may start with a point if a digit follows, as in ".5rem".
    const bool numberStart = (IsASCIIDigit(c) || (c == u'.' && i + 1 < text.size() && IsASCIIDigit(text[i + 1]))) &&
                             (i == 0 || !IsNameLetter(text[i - 1]));
    if (!numberStart) {
      out.push_back(c);
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && (IsASCIIDigit(text[end]) || text[end] == u'.')) ++end;
    // Setting bit 0x20 folds ASCII capitals, so "REM" matches as well. The character after the
    // unit must not continue a word: "2remx" stays as it is.
    const bool rem = end + 3 <= text.size() && (text[end] | 0x20) == u'r' && (text[end + 1] | 0x20) == u'e' &&
                     (text[end + 2] | 0x20) == u'm' && (end + 3 == text.size() || !IsNameLetter(text[end + 3]));
    if (!rem) {
      out.append(text.substr(i, end - i));
      i = end;
      continue;
    }
    const std::string digits = VString(text.substr(i, end - i)).ToUTF8();
    char* stop = nullptr;
    const double number = std::strtod(digits.c_str(), &stop);
    // With a root of 240 twips, which is 12 points, "1.5rem" gives 18 and is written as "18pt".
    const std::string points = FormatPoints(number * ICSSUtil::TWIPSToPoint(rootTWIPS));
    out.append(points.begin(), points.end());
    replaced = true;
    i = end + 3;
  }
  // Lets Expand tell an untouched value from a rewritten one without comparing texts.
  if (!replaced) return std::nullopt;
  return VString(std::move(out));
}

// Expects a word already in lower case. Of the numbers only 100, 200 and so on to 900 count as
// weights, so a size such as "12px" ends the prefix.
bool IsFontPrefixWord(std::string_view word) {
  static constexpr std::string_view kWords[] = {
      "normal",         "italic",        "oblique",         "small-caps",      "bold",
      "bolder",         "lighter",       "ultra-condensed", "extra-condensed", "condensed",
      "semi-condensed", "semi-expanded", "expanded",        "extra-expanded",  "ultra-expanded"};
  for (std::string_view known : kWords)
    if (word == known) return true;
  return word.size() == 3 && word[0] >= '1' && word[0] <= '9' && word[1] == '0' && word[2] == '0';
}

// The longhands of "font: [style] [variant] [weight] [stretch] size[/line-height] family";
// empty when the value is none (system fonts are not ours to know).
std::vector<sCSSDeclaration> ExpandFontShorthand(const sCSSDeclaration& declaration) {
  const std::string value = declaration.fValue.ToUTF8();
  auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
  auto lower = [](std::string word) {
    for (char& c : word)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return word;
  };
  size_t i = 0;
  // Stops before a slash without consuming it, so that "12px/1.5" splits into size and line
  // height.
  auto nextWord = [&]() {
    while (i < value.size() && isBlank(value[i])) ++i;
    size_t start = i;
    while (i < value.size() && !isBlank(value[i]) && value[i] != '/') ++i;
    return value.substr(start, i - start);
  };
  std::string style = "normal", weight = "normal", size;
  while (i < value.size()) {
    std::string word = lower(nextWord());
    // An empty word means the end or a slash. At a slash nextWord does not advance, so the loop
    // would never end without this break.
    if (word.empty()) break;
    if (!IsFontPrefixWord(word)) {
      size = word;
      break;
    }
    // Variant and stretch words, and "normal", match neither branch: they are skipped and leave no
    // longhand. Only prefix words get here, so three characters with a 0 in the middle can only be
    // a numeric weight.
    if (word == "italic" || word == "oblique")
      style = word;
    else if (word == "bold" || word == "bolder" || word == "lighter" || (word.size() == 3 && word[1] == '0'))
      weight = word;
  }
  if (size.empty()) return {};
  std::string lineHeight = "normal";
  while (i < value.size() && isBlank(value[i])) ++i;
  if (i < value.size() && value[i] == '/') {
    ++i;
    lineHeight = nextWord();
    if (lineHeight.empty()) return {};
  }
  std::string family = value.substr(std::min(i, value.size()));
  while (!family.empty() && isBlank(family.front())) family.erase(family.begin());
  // System fonts end here: "caption" is taken as the size, and no family follows it.
  if (family.empty()) return {};
  const bool important = declaration.fImportant;
  return {{VString("font-style"), VString(style), important},
          {VString("font-weight"), VString(weight), important},
          {VString("font-size"), VString(size), important},
          {VString("line-height"), VString(lineHeight), important},
          {VString("font-family"), VString(family), important}};
}

// What the declaration becomes, or nullopt when it stays as it is (an empty list: dropped).
std::optional<std::vector<sCSSDeclaration>> Expand(const sCSSDeclaration& declaration, sLONG rootTWIPS) {
  const eGlobalKeyword keyword = GlobalKeyword(declaration.fValue);
  // "font" is handled before the general keyword path because it has no row in kInitialValues and
  // would be dropped there.
  if (declaration.fProperty.EqualToUSASCIICString("font")) {
    if (keyword != eGlobalKeyword::kNone) {
      std::vector<sCSSDeclaration> longhands;
      // The keyword is resolved for each longhand. "initial" yields all five; "inherit" and
      // "unset" yield none, as all five inherit, and the empty list drops the declaration.
      for (const char* property : {"font-style", "font-weight", "font-size", "line-height", "font-family"})
        if (auto kept = ResolveGlobalKeyword({VString(property), declaration.fValue, declaration.fImportant}, keyword))
          longhands.push_back(std::move(*kept));
      return longhands;
    }
    std::vector<sCSSDeclaration> longhands = ExpandFontShorthand(declaration);
    if (rootTWIPS > 0)
      for (sCSSDeclaration& longhand : longhands)
        if (auto points = ReplaceRootEms(longhand.fValue, rootTWIPS)) longhand.fValue = std::move(*points);
    return longhands;
  }
  if (keyword != eGlobalKeyword::kNone) {
    // Custom properties have no row either; returning here keeps them with their keyword instead
    // of dropping them.
    if (declaration.fProperty.BeginsWith(VString("--"))) return std::nullopt;
    std::optional<sCSSDeclaration> kept = ResolveGlobalKeyword(declaration, keyword);
    if (!kept) return std::vector<sCSSDeclaration>();
    return std::vector<sCSSDeclaration>{std::move(*kept)};
  }
  // A root size of zero or less turns the conversion off, and rem lengths pass through as written.
  if (rootTWIPS > 0)
    if (auto points = ReplaceRootEms(declaration.fValue, rootTWIPS))
      return std::vector<sCSSDeclaration>{{declaration.fProperty, std::move(*points), declaration.fImportant}};
  return std::nullopt;
}

}  // namespace

// Rewrites the list in place and keeps its order. Longhands take the place of their shorthand, so
// a later "font-size" still follows, and can override, the one that came out of "font".
void ExpandDeclarations(std::vector<sCSSDeclaration>& declarations, sLONG rootTWIPS) {
  size_t first = 0;
  // Declared outside the search loop because it carries the result for the first changed
  // declaration into the rebuilding loop.
  std::optional<std::vector<sCSSDeclaration>> expanded;
  while (first < declarations.size() && !(expanded = Expand(declarations[first], rootTWIPS))) ++first;
  if (first == declarations.size()) return;  // the common case: nothing to change, nothing copied
  // The unchanged declarations before the first are moved, not copied; their old slots must not be
  // read after this.
  std::vector<sCSSDeclaration> out(std::make_move_iterator(declarations.begin()),
                                   std::make_move_iterator(declarations.begin() + static_cast<ptrdiff_t>(first)));
  for (size_t i = first; i < declarations.size(); ++i) {
    // The result for the first is already at hand from the search, so no declaration is expanded
    // twice.
    if (i > first) expanded = Expand(declarations[i], rootTWIPS);
    if (!expanded) {
      out.push_back(std::move(declarations[i]));
      continue;
    }
    // An empty list adds nothing, which is how a declaration is dropped.
    for (sCSSDeclaration& longhand : *expanded) out.push_back(std::move(longhand));
  }
  declarations = std::move(out);
}

}  // namespace nubo::html::foreign
