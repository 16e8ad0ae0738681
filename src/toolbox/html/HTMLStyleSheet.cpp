/*
 * Turns style sheet text into rules and decides which elements their selectors match, with media
 * judged as for a printed page. ParseStyleSheet strips comments, then ParseRules cuts the text
 * into rules, calling itself for the inside of matching @media blocks. A style rule keeps its
 * selectors as text; ParseSelectorGroup breaks such text into compounds with a specificity, and
 * Matches tests one result against an element and its ancestors. No state is kept between calls.
 */
#include "toolbox/html/HTMLStyleSheet.h"

#include "toolbox/document/css/VCSSUtil.h"
#include "toolbox/document/css/VDimensionCSS.h"

namespace nubo::html {

namespace {

// The steps are ten bits apart, so the sums compare as (ids, classes, elements): "ul.a #b" is
// 1048576 + 1024 + 1 = 1049601.
constexpr uLONG kSpecificityId = 1 << 20;
constexpr uLONG kSpecificityClass = 1 << 10;
constexpr uLONG kSpecificityElement = 1;

// The end of the block that opens at `open` ("{"), past strings and nested blocks; the text's
// length when it never closes.
size_t BlockEnd(std::u16string_view text, size_t open) {
  // The brace at `open` is counted too, which is why depth returns to 0 exactly at its partner. In
  // "{a{b}c}" depth goes 1, 2, 1, 0 and the result is 6.
  int depth = 0;
  UniChar quote = 0;
  for (size_t i = open; i < text.size(); ++i) {
    UniChar c = text[i];
    if (quote) {
      // An escaped quote does not end the string, and braces inside a string are not counted, so
      // content: "}" leaves the block open.
      if (c == u'\\')
        ++i;
      else if (c == quote)
        quote = 0;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'{') {
      ++depth;
    } else if (c == u'}' && --depth == 0) {
      return i;
    }
  }
  return text.size();
}

std::u16string StripComments(std::u16string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'/' && i + 1 < text.size() && text[i + 1] == u'*') {
      size_t end = text.find(u"*/", i + 2);
      // A comment that never closes swallows the rest of the sheet.
      if (end == std::u16string_view::npos) break;
      i = end + 1;
      // The blank keeps the words on both sides of a comment from running together.
      out += u' ';
      continue;
    }
    out += text[i];
  }
  return out;
}

std::string Lower(const VString& text) {
  std::string out = text.ToUTF8();
  // Only ASCII letters change; the bytes of other UTF-8 characters lie outside this range.
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// One media query ("print", "screen and (max-width: 600px)", "not screen") for a printed page.
bool MediaQueryMatchesPrint(const std::string& query) {
  std::string rest = query;
  auto trim = [](std::string& text) {
    size_t start = text.find_first_not_of(" \t\n\r\f");
    size_t end = text.find_last_not_of(" \t\n\r\f");
    text = start == std::string::npos ? std::string() : text.substr(start, end - start + 1);
  };
  trim(rest);
  if (rest.empty()) return true;
  bool negated = false;
  if (rest.rfind("only ", 0) == 0) rest.erase(0, 5);
  if (rest.rfind("not ", 0) == 0) {
    negated = true;
    rest.erase(0, 4);
  }
  trim(rest);
  bool matches = true;
  // A query that starts with a condition names no type and counts as one for all media.
  if (!rest.empty() && rest[0] != '(') {
    size_t end = rest.find_first_of(" \t\n\r\f(");
    std::string type = rest.substr(0, end);
    matches = type == "all" || type == "print";
    rest = end == std::string::npos ? std::string() : rest.substr(end);
  }
  // Conditions: "and (feature: value)", every one of them.
  size_t at = 0;
  while (matches && (at = rest.find('(', at)) != std::string::npos) {
    size_t close = rest.find(')', at);
    // Returns past the negation on purpose of the result: a query that cannot be read does not
    // match, even with "not" before it. The same goes for an unreadable or percent length below.
    if (close == std::string::npos) return false;
    std::string feature = rest.substr(at + 1, close - at - 1);
    at = close + 1;
    size_t colon = feature.find(':');
    std::string name = feature.substr(0, colon), value = colon == std::string::npos ? "" : feature.substr(colon + 1);
    trim(name);
    trim(value);
    if (name == "orientation") {
      matches = value == "portrait";
    } else if (name == "width" || name == "min-width" || name == "max-width") {
      VDimensionCSS length;
      if (!length.FromStringCSS(VString(value), kCSSDefaultDPI, true) || length.IsPercent()) return false;
      const Real pixels = length.GetNumber(kCSSUnitPixel, kCSSDefaultDPI);
      // The page width is fixed, so "min-width: 600px" holds (604.7 >= 600) and "max-width: 600px"
      // does not.
      matches = name == "min-width"   ? kPrintMediaWidthPixels >= pixels
                : name == "max-width" ? kPrintMediaWidthPixels <= pixels
                                      : kPrintMediaWidthPixels == pixels;
    } else if (name == "prefers-color-scheme") {
      matches = value == "light";
    } else if (name == "color" || name == "monochrome" || name == "grid" || name == "hover" || name == "any-hover" ||
               name == "pointer" || name == "any-pointer") {
      // A page has colour but nothing that points at it: hover and pointer features hold only for
      // "none", while monochrome and grid do not hold.
      matches = name == "color" || ((name == "hover" || name == "any-hover") && value == "none") ||
                ((name == "pointer" || name == "any-pointer") && value == "none");
    } else {
      matches = false;  // what we cannot tell of a page does not hold
    }
  }
  return negated ? !matches : matches;
}

}  // namespace

// The list is an "or": the first matching query decides, so "screen, print" matches through its
// second part.
bool MediaMatchesPrint(const VString& mediaList) {
  std::string list = Lower(mediaList);
  if (list.find_first_not_of(" \t\n\r\f") == std::string::npos) return true;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    if (MediaQueryMatchesPrint(list.substr(start, comma - start))) return true;
    start = comma + 1;
  }
  return false;
}

namespace {

// Reads the rules of `text` into `rules`; the rules of a block of print media join them
// where the block stands.
void ParseRules(std::u16string_view text, sLONG depth, std::vector<CSSRule>& rules) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && VCSSUtil::isWhitespace(text[i])) ++i;
    if (i >= text.size()) break;
    size_t open = text.find(u'{', i);
    size_t semicolon = text.find(u';', i);
    // A statement at-rule (@import, @charset) ends at its semicolon; @import is kept.
    if (text[i] == u'@' && (open == std::u16string::npos || (semicolon != std::u16string::npos && semicolon < open))) {
      const size_t end = semicolon == std::u16string::npos ? text.size() : semicolon;
      VString statement(text.substr(i + 1, end - i - 1));
      statement.TrimSpaces();
      // The character after "import" must not continue a name, so a longer word that begins the
      // same way is not taken for an import.
      if (statement.BeginsWith(VString("import"), false) && statement.GetLength() > 6 &&
          !VCSSUtil::isName(statement[6])) {
        CSSRule rule;
        rule.atRule = VString("import");
        // The URL and media stay together as text: "@import url(a.css) print" leaves "url(a.css)
        // print".
        rule.selector = statement.SubString(6);
        rule.selector.TrimSpaces();
        rules.push_back(std::move(rule));
      }
      i = end + 1;
      continue;
    }
    // Text left over without any block is no rule and is dropped.
    if (open == std::u16string::npos) break;
    // For a block that never closes this is the text's length, so the body runs to the end, and
    // `i` then lands past it and ends the loop.
    size_t close = BlockEnd(text, open);
    VString prelude(text.substr(i, open - i));
    prelude.TrimSpaces();
    const std::u16string_view inside = text.substr(open + 1, close > open ? close - open - 1 : 0);
    VString body(inside);
    CSSRule rule;
    if (prelude.BeginsWith(VString("@"))) {
      VIndex blank = 1;
      while (blank < prelude.GetLength() && VCSSUtil::isName(prelude[blank])) ++blank;
      // Lowered so that "@MEDIA" is recognised too. "@page :first" splits into "page" and
      // ":first".
      rule.atRule = prelude.SubString(1, blank - 1).Lowered();
      rule.selector = prelude.SubString(blank);
      rule.selector.TrimSpaces();
      if (rule.atRule == VString("page")) {
        ParseCSSDeclarations(body, rule.declarations);
        rules.push_back(std::move(rule));
      } else if (rule.atRule == VString("media") && depth < kCSSMaxNestingDepth && MediaMatchesPrint(rule.selector)) {
        // The view still points into the caller's text, so nothing is copied on the way down. The
        // depth test bounds the recursion; blocks nested deeper are skipped, like those for other
        // media.
        ParseRules(inside, depth + 1, rules);
      }
    } else {
      rule.selector = prelude;
      ParseCSSDeclarations(body, rule.declarations);
      rules.push_back(std::move(rule));
    }
    i = close + 1;
  }
}

}  // namespace

std::vector<CSSRule> ParseStyleSheet(const VString& sheet) {
  std::vector<CSSRule> rules;
  // Must outlive ParseRules, which works on views into it.
  const std::u16string text = StripComments(sheet.view());
  ParseRules(text, 0, rules);
  return rules;
}

VString UnescapeCSSIdentifier(const VString& text) {
  std::u16string out;
  std::u16string_view units = text.view();
  for (size_t i = 0; i < units.size();) {
    // A backslash that ends the text escapes nothing and is kept as it stands.
    if (units[i] == u'\\' && i + 1 < units.size()) {
      ++i;
      VCSSUtil::ReadEscape(units, i, out);
    } else {
      out.push_back(units[i++]);
    }
  }
  return VString(std::move(out));
}

// Each selector of the group is judged alone: "a:hover, p" still yields "p". Parts are stored left
// to right, and specificity adds up while they are read.
std::vector<CSSSelector> ParseSelectorGroup(const VString& group) {
  std::vector<CSSSelector> selectors;
  for (const VString& part : group.Split(u',', false)) {
    CSSSelector selector;
    bool valid = true, child = false;
    std::u16string_view text = part.view();
    size_t i = 0;
    while (i < text.size() && valid) {
      while (i < text.size() && VCSSUtil::isWhitespace(text[i])) ++i;
      if (i >= text.size()) break;
      if (text[i] == u'>') {
        child = true;
        ++i;
        continue;
      }
      CSSSelector::Compound compound;
      // The combinator is stored on its right-hand part: in "ul > li" the flag is on "li".
      compound.childOfPrevious = child && !selector.parts.empty();
      child = false;
      while (i < text.size() && !VCSSUtil::isWhitespace(text[i]) && text[i] != u'>') {
        UniChar kind = text[i];
        if (kind == u':' && i + 1 < text.size() && text[i + 1] != u':') {
          // Links on paper are unvisited, and nothing is hovered or focused there.
          size_t start = ++i;
          while (i < text.size() && VCSSUtil::isName(text[i])) ++i;
          const std::string pseudo = Lower(VString(text.substr(start, i - start)));
          // Any other pseudo-class makes the whole selector invalid, not just this compound.
          if (pseudo != "link" && pseudo != "any-link") {
            valid = false;
            break;
          }
          compound.link = true;
          // Counts like a class, so "a:link" has 1024 + 1 = 1025.
          selector.specificity += kSpecificityClass;
          continue;
        }
        if (kind == u'.' || kind == u'#') ++i;
        size_t start = i;
        while (i < text.size() && (VCSSUtil::isName(text[i]) || text[i] == u'\\' || text[i] == u'*')) {
          // Steps over the escaped character, whatever it is, so ".a\:b" is read as one class
          // name.
          if (text[i] == u'\\') ++i;
          ++i;
        }
        if (i == start) {
          valid = false;  // attributes, pseudo-classes, sibling combinators
          break;
        }
        std::string name = Lower(UnescapeCSSIdentifier(VString(text.substr(start, i - start))));
        if (kind == u'.') {
          // Classes and ids keep their case; only element names are lowered.
          compound.classes.push_back(UnescapeCSSIdentifier(VString(text.substr(start, i - start))).ToUTF8());
          selector.specificity += kSpecificityClass;
        } else if (kind == u'#') {
          compound.id = UnescapeCSSIdentifier(VString(text.substr(start, i - start))).ToUTF8();
          selector.specificity += kSpecificityId;
        } else {
          compound.element = name;
          // "*" matches any element and adds no weight.
          if (name != "*") selector.specificity += kSpecificityElement;
        }
      }
      selector.parts.push_back(std::move(compound));
    }
    if (valid && !selector.parts.empty()) selectors.push_back(std::move(selector));
  }
  return selectors;
}

namespace {

// Every condition the compound states must hold; those left empty are not tested.
bool MatchesCompound(const CSSSelector::Compound& compound, const HTMLNode& element) {
  if (element.IsText()) return false;
  if (!compound.element.empty() && compound.element != "*" && compound.element != element.name) return false;
  if (compound.link && !((element.IsElement("a") || element.IsElement("area")) && element.FindAttribute("href")))
    return false;
  if (!compound.id.empty()) {
    const std::string_view* id = element.FindAttribute("id");
    if (!id || *id != compound.id) return false;
  }
  if (!compound.classes.empty()) {
    const std::string_view* classes = element.FindAttribute("class");
    if (!classes) return false;
    for (const std::string& wanted : compound.classes) {
      bool found = false;
      size_t start = 0;
      while (start <= classes->size() && !found) {
        size_t end = classes->find_first_of(" \t\n\r\f", start);
        if (end == std::string::npos) end = classes->size();
        // Compares whole words of the attribute, so "note" is not found in "notes". For class="big
        // note" the words tried are 0 to 3 and 4 to 8.
        found = classes->compare(start, end - start, wanted) == 0 && end - start == wanted.size();
        start = end + 1;
      }
      if (!found) return false;
    }
  }
  return true;
}

// Right to left, each part on the nearest ancestor that matches it. Nearest is always right
// for descendant combinators and keeps the cost linear in the depth; it may miss a match that
// only a farther ancestor gives a child combinator.
bool MatchesGreedy(const CSSSelector& selector, const HTMLNode& element) {
  // Needs at least one part, since the subtraction would wrap on an empty list; Matches checks
  // this first.
  size_t index = selector.parts.size() - 1;
  if (!MatchesCompound(selector.parts[index], element)) return false;
  const HTMLNode* at = &element;
  while (index > 0) {
    // Read before the index moves, because the flag belongs to the part just matched and says how
    // it joins the one to its left.
    const bool child = selector.parts[index].childOfPrevious;
    --index;
    const HTMLNode* ancestor = at->parent;
    while (ancestor && !MatchesCompound(selector.parts[index], *ancestor)) {
      // After ">" only the direct parent may match. For "div > p em" the nearest "p" above the
      // "em" is taken, and its parent must then be a "div".
      if (child) return false;
      ancestor = ancestor->parent;
    }
    if (!ancestor) return false;
    at = ancestor;
  }
  return true;
}

}  // namespace

bool Matches(const CSSSelector& selector, const HTMLNode& element) {
  return !selector.parts.empty() && MatchesGreedy(selector, element);
}

}  // namespace nubo::html
