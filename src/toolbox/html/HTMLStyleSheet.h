// Style elements: their rules, and for other HTML the selectors that match elements. Internal
// to the HTML layer.
#pragma once

#include <vector>

#include "toolbox/document/css/VCSSDeclarations.h"
#include "toolbox/html/HTMLTree.h"

namespace nubo::html {

// Rules read from one style sheet, in order, at-rules included with their name ("page").
struct CSSRule {
  VString atRule;    // empty for a style rule
  VString selector;  // the prelude: selectors, or the at-rule's condition
  std::vector<sCSSDeclaration> declarations;
};

// Reads the rules of a style sheet as CSS recovers from errors. @page and @import rules are
// kept (an import's prelude is its URL and media); the rules inside @media for print join the
// others where the block stands; other at-rules are passed over whole.
std::vector<CSSRule> ParseStyleSheet(const VString& text);

// The width in CSS pixels that media queries see on a printed page: an A4 page within margins.
constexpr Real kPrintMediaWidthPixels = 604.7;

// True when a browser printing a page applies rules for the media list ("print",
// "screen, print", "all and (min-width: 400px)"); an empty list is all media.
bool MediaMatchesPrint(const VString& mediaList);

// Reads CSS escapes out of an identifier.
VString UnescapeCSSIdentifier(const VString& text);

// One selector of a group: compound selectors joined by descendant or child combinators.
struct CSSSelector {
  struct Compound {
    std::string element;  // empty or "*" for any
    std::string id;
    std::vector<std::string> classes;
    bool childOfPrevious = false;  // ">" before it
    bool link = false;             // ":link", ":any-link"
  };
  std::vector<Compound> parts;
  // Specificity as (ids, classes, elements) packed so that a greater number wins.
  uLONG specificity = 0;
};

// The selectors of a group; selectors we cannot match (attributes, pseudo-classes but :link,
// sibling combinators) are left out.
std::vector<CSSSelector> ParseSelectorGroup(const VString& text);
bool Matches(const CSSSelector& selector, const HTMLNode& element);

}  // namespace nubo::html
