// The element tree that both HTML readers work from: what libxml2's HTML parser reports as
// SAX events, kept inside our own limits. Internal to the HTML layer.
#pragma once

#include <iterator>
#include <memory>
#include <span>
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

struct HTMLAttribute {
  std::string_view name;  // lower-case
  std::string_view value;
};

// An element or a text node. Nodes and every text they show belong to their HTMLTree.
struct HTMLNode {
  std::string_view name;  // lower-case element name; empty for a text node
  std::string_view text;  // UTF-8 text of a text node
  const HTMLAttribute* attributes = nullptr;
  size_t attributeCount = 0;
  HTMLNode* parent = nullptr;
  HTMLNode* firstChild = nullptr;
  HTMLNode* lastChild = nullptr;
  HTMLNode* nextSibling = nullptr;

  // The children in order, as pointers: `for (const HTMLNode* child : node.Children())`.
  class ChildRange {
   public:
    class Iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = const HTMLNode*;
      using difference_type = std::ptrdiff_t;
      using pointer = const HTMLNode* const*;
      using reference = const HTMLNode*;
      Iterator() = default;
      explicit Iterator(const HTMLNode* node) : fNode(node) {}
      const HTMLNode* operator*() const { return fNode; }
      Iterator& operator++() {
        fNode = fNode->nextSibling;
        return *this;
      }
      Iterator operator++(int) {
        Iterator before = *this;
        ++*this;
        return before;
      }
      bool operator==(const Iterator& other) const { return fNode == other.fNode; }

     private:
      const HTMLNode* fNode = nullptr;
    };
    explicit ChildRange(const HTMLNode* first) : fFirst(first) {}
    Iterator begin() const { return Iterator(fFirst); }
    Iterator end() const { return Iterator(nullptr); }
    bool empty() const { return fFirst == nullptr; }

   private:
    const HTMLNode* fFirst;
  };
  ChildRange Children() const { return ChildRange(firstChild); }

  std::span<const HTMLAttribute> Attributes() const { return {attributes, attributeCount}; }
  bool IsText() const { return name.empty(); }
  bool IsElement(std::string_view element) const { return name == element; }
  // The value of an attribute (names are lower-case), or null.
  const std::string_view* FindAttribute(std::string_view attribute) const;
  // Every character of the node's text nodes, in order.
  std::string GetTextContent() const;
};

// The node after `node` in document order within `root`'s subtree, or null; with
// `skipChildren` the walk passes over `node`'s own children.
const HTMLNode* NextInTree(const HTMLNode* node, const HTMLNode* root, bool skipChildren = false);

// A read document: its root and the store that its nodes, attributes and texts are kept in.
// Nodes hold only views and pointers, so the store is freed in blocks, never node by node.
class HTMLTree {
 public:
  HTMLTree();
  HTMLTree(const HTMLTree&) = delete;
  HTMLTree& operator=(const HTMLTree&) = delete;

  // The "#root" element above everything read.
  const HTMLNode& GetRoot() const { return *fRoot; }

  // For the builder: a new node (not yet in the tree), a kept copy of a text, and room for
  // the attributes of one element.
  HTMLNode* NewNode();
  std::string_view Keep(std::string_view text);
  HTMLAttribute* NewAttributes(size_t count);

 private:
  static constexpr size_t kBlockSize = size_t{64} * 1024;
  void* Allocate(size_t size, size_t alignment);

  std::vector<std::unique_ptr<char[]>> fBlocks;
  char* fFree = nullptr;  // the unused end of the last small block
  size_t fFreeSize = 0;
  HTMLNode* fRoot;
};

// Reads HTML text into a tree under an "html" root. Scripts keep their element (their text is
// for the readers to drop); comments and processing instructions are left out. Nothing is
// fetched. kToolboxErrorLimit for text beyond kHTMLMaxInputLength, kToolboxErrorMemory when
// the parser cannot be made.
VError ReadHTMLTree(const VString& html, HTMLTree& outTree);

// What libxml2 would spend quadratic time on, taken out before it sees the text: attributes of
// a tag past `maxAttributes`, and end tags that no start tag opened (it searches its whole
// stack of open elements for each). Everything else is kept byte for byte. Exposed for tests.
std::string PrefilterTags(std::string_view utf8, size_t maxAttributes);

// UTF-8 of the text for libxml2: lone surrogates and U+0000 become U+FFFD.
std::string ToParserUTF8(const VString& text);

}  // namespace nubo::html
