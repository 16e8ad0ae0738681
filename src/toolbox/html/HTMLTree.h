// The element tree that both HTML readers work from: what libxml2's HTML parser reports as
// SAX events, kept inside our own limits. Internal to the HTML layer.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolbox/core/VString.h"

namespace nubo::html {

// Elements nested deeper than this are not made: their text goes to the deepest element that
// was, so deep nesting is flattened, never refused.
constexpr size_t kHTMLMaxDepth = 200;
// Attributes past this many on one tag are dropped before libxml2 sees the tag (libxml2 checks
// duplicates quadratically: 50,000 attributes take seconds).
constexpr size_t kHTMLMaxAttributes = 256;
// Elements past this many in a document are flattened like deep ones.
constexpr size_t kHTMLMaxElements = 1000000;
// The longest HTML text read, in UTF-16 units; longer text is refused with kToolboxErrorLimit.
constexpr VIndex kHTMLMaxInputLength = 256 << 20;

struct HTMLNode {
  std::string name;  // lower-case element name; empty for a text node
  std::string text;  // UTF-8 text of a text node
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<std::unique_ptr<HTMLNode>> children;
  HTMLNode* parent = nullptr;

  bool IsText() const { return name.empty(); }
  bool IsElement(std::string_view element) const { return name == element; }
  // The value of an attribute (names are lower-case), or null.
  const std::string* FindAttribute(std::string_view attribute) const;
  // Every character of the node's text nodes, in order.
  std::string GetTextContent() const;
};

// Reads HTML text into a tree under an "html" root. Scripts keep their element (their text is
// for the readers to drop); comments and processing instructions are left out. Nothing is
// fetched. kToolboxErrorLimit for text beyond kHTMLMaxInputLength, kToolboxErrorMemory when
// the parser cannot be made.
VError ReadHTMLTree(const VString& html, std::unique_ptr<HTMLNode>& outRoot);

// What libxml2 would spend quadratic time on, taken out before it sees the text: attributes of
// a tag past `maxAttributes`, and end tags that no start tag opened (it searches its whole
// stack of open elements for each). Everything else is kept byte for byte. Exposed for tests.
std::string PrefilterTags(std::string_view utf8, size_t maxAttributes);

// UTF-8 of the text for libxml2: lone surrogates and U+0000 become U+FFFD.
std::string ToParserUTF8(const VString& text);

}  // namespace nubo::html
