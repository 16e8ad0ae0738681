#include "toolbox/html/HTMLTree.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <unordered_map>
#include <unordered_set>

namespace nubo::html {

const std::string_view* HTMLNode::FindAttribute(std::string_view attribute) const {
  for (size_t i = 0; i < attributeCount; ++i)
    if (attributes[i].name == attribute) return &attributes[i].value;
  return nullptr;
}

std::string HTMLNode::GetTextContent() const {
  std::string text;
  for (const HTMLNode* node = this; node; node = NextInTree(node, this))
    if (node->IsText()) text += node->text;
  return text;
}

const HTMLNode* NextInTree(const HTMLNode* node, const HTMLNode* root, bool skipChildren) {
  if (!skipChildren && node->firstChild) return node->firstChild;
  for (; node && node != root; node = node->parent)
    if (node->nextSibling) return node->nextSibling;
  return nullptr;
}

HTMLTree::HTMLTree() : fRoot(NewNode()) { fRoot->name = "#root"; }

void* HTMLTree::Allocate(size_t size, size_t alignment) {
  if (size > kBlockSize / 4) {
    // A large piece gets a block of its own; the small block in use stays in use.
    fBlocks.push_back(std::make_unique<char[]>(size));
    return fBlocks.back().get();
  }
  size_t skip = (alignment - reinterpret_cast<uintptr_t>(fFree) % alignment) % alignment;
  if (!fFree || skip + size > fFreeSize) {
    fBlocks.push_back(std::make_unique<char[]>(kBlockSize));
    fFree = fBlocks.back().get();
    fFreeSize = kBlockSize;
    skip = 0;  // new[] aligns for every fundamental type
  }
  char* piece = fFree + skip;
  fFree = piece + size;
  fFreeSize -= skip + size;
  return piece;
}

HTMLNode* HTMLTree::NewNode() { return new (Allocate(sizeof(HTMLNode), alignof(HTMLNode))) HTMLNode(); }

std::string_view HTMLTree::Keep(std::string_view text) {
  if (text.empty()) return {};
  char* copy = static_cast<char*>(Allocate(text.size(), 1));
  std::memcpy(copy, text.data(), text.size());
  return {copy, text.size()};
}

HTMLAttribute* HTMLTree::NewAttributes(size_t count) {
  auto* attributes = static_cast<HTMLAttribute*>(Allocate(count * sizeof(HTMLAttribute), alignof(HTMLAttribute)));
  for (size_t i = 0; i < count; ++i) new (attributes + i) HTMLAttribute();
  return attributes;
}

namespace {

constexpr char32_t kReplacementChar = 0xFFFD;

// Writes the code point at `out` and answers the end of what was written.
char* WriteUTF8(char* out, char32_t c) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

bool IsTagSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsASCIILetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Builds the tree from the parser's events. Text comes in pieces; the pieces between two
// changes of the tree make one text node.
class TreeBuilder {
 public:
  explicit TreeBuilder(HTMLTree& tree) : fTree(tree), fCurrent(const_cast<HTMLNode*>(&tree.GetRoot())) {}

  void Start(const xmlChar* name, const xmlChar** attributes) {
    if (fDepth >= kHTMLMaxDepth || fElements >= kHTMLMaxElements) {
      ++fFlattened;  // its end event is counted off in End
      return;
    }
    FlushText();
    HTMLNode* node = fTree.NewNode();
    node->name = KeepName(name);
    size_t count = 0;
    while (attributes && attributes[2 * count]) ++count;
    if (count > 0) {
      HTMLAttribute* kept = fTree.NewAttributes(count);
      for (size_t i = 0; i < count; ++i) {
        kept[i].name = KeepName(attributes[2 * i]);
        const xmlChar* value = attributes[2 * i + 1];
        if (value) kept[i].value = fTree.Keep(reinterpret_cast<const char*>(value));
      }
      node->attributes = kept;
      node->attributeCount = count;
    }
    Append(node);
    fCurrent = node;
    ++fDepth;
    ++fElements;
  }

  void End() {
    if (fFlattened > 0) {
      --fFlattened;
      return;
    }
    if (fCurrent->parent) {
      FlushText();
      fCurrent = fCurrent->parent;
      --fDepth;
    }
  }

  void Text(const xmlChar* chars, int length) {
    if (length > 0) fText.append(reinterpret_cast<const char*>(chars), static_cast<size_t>(length));
  }

  void Finish() { FlushText(); }

 private:
  void Append(HTMLNode* node) {
    node->parent = fCurrent;
    if (fCurrent->lastChild)
      fCurrent->lastChild->nextSibling = node;
    else
      fCurrent->firstChild = node;
    fCurrent->lastChild = node;
  }

  void FlushText() {
    if (fText.empty()) return;
    HTMLNode* node = fTree.NewNode();
    node->text = fTree.Keep(fText);
    Append(node);
    fText.clear();
  }

  // Element and attribute names repeat: each is kept once.
  std::string_view KeepName(const xmlChar* name) {
    std::string_view text(reinterpret_cast<const char*>(name));
    auto known = fNames.find(text);
    if (known != fNames.end()) return *known;
    std::string_view kept = fTree.Keep(text);
    fNames.insert(kept);
    return kept;
  }

  HTMLTree& fTree;
  HTMLNode* fCurrent;
  std::string fText;
  std::unordered_set<std::string_view> fNames;
  size_t fDepth = 0;
  size_t fElements = 0;
  size_t fFlattened = 0;
};

TreeBuilder* Builder(void* context) { return static_cast<TreeBuilder*>(context); }

void OnStart(void* context, const xmlChar* name, const xmlChar** attributes) {
  Builder(context)->Start(name, attributes);
}
void OnEnd(void* context, const xmlChar*) { Builder(context)->End(); }
void OnText(void* context, const xmlChar* chars, int length) { Builder(context)->Text(chars, length); }
void OnSilent(void*, const char*, ...) {}

}  // namespace

namespace {

// Copies the run of ASCII units (but U+0000) that begins at `i`, four at a time, and answers
// where it stopped.
size_t CopyASCIIRun(const std::u16string& units, size_t i, char*& out) {
  constexpr uint64_t kHighBits = 0xFF80FF80FF80FF80ull;  // set in a unit of U+0080 or above
  constexpr uint64_t kOnes = 0x0001000100010001ull, kSigns = 0x8000800080008000ull;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 4 <= units.size(); i += 4, out += 4) {
      uint64_t four;
      std::memcpy(&four, units.data() + i, sizeof four);
      if ((four & kHighBits) != 0 || ((four - kOnes) & ~four & kSigns) != 0) break;  // a unit is wide or 0
      out[0] = static_cast<char>(four);
      out[1] = static_cast<char>(four >> 16);
      out[2] = static_cast<char>(four >> 32);
      out[3] = static_cast<char>(four >> 48);
    }
  }
  for (; i < units.size() && units[i] < 0x80 && units[i] != 0; ++i) *out++ = static_cast<char>(units[i]);
  return i;
}

}  // namespace

std::string ToParserUTF8(const VString& text) {
  const std::u16string& units = text.u16();
  // At most three bytes a unit (a surrogate pair takes four of its six): written in place,
  // then cut.
  std::string utf8(units.size() * 3, '\0');
  char* out = utf8.data();
  for (size_t i = CopyASCIIRun(units, 0, out); i < units.size(); i = CopyASCIIRun(units, i + 1, out)) {
    char32_t c = units[i];
    if (IsHighSurrogate(static_cast<UniChar>(c)) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (IsHighSurrogate(static_cast<UniChar>(c)) || IsLowSurrogate(static_cast<UniChar>(c)) || c == 0) {
      c = kReplacementChar;
    }
    out = WriteUTF8(out, c);
  }
  utf8.resize(static_cast<size_t>(out - utf8.data()));
  return utf8;
}

namespace {

bool IsVoidElement(std::string_view name) {
  static constexpr std::string_view kVoid[] = {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                               "input", "link", "meta", "param", "source", "track", "wbr"};
  return std::find(std::begin(kVoid), std::end(kVoid), name) != std::end(kVoid);
}

// The lower-case tag name that begins at `start`, into `name`.
void LowerName(std::string_view in, size_t start, std::string& name) {
  name.clear();
  for (size_t i = start;
       i < in.size() && (IsASCIILetter(in[i]) || (in[i] >= '0' && in[i] <= '9') || in[i] == '-' || in[i] == ':'); ++i)
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(in[i])));
}

}  // namespace

std::string PrefilterTags(std::string_view in, size_t maxAttributes) {
  std::string out;
  out.reserve(in.size());
  std::unordered_map<std::string, size_t> open;  // start tags not yet ended, by name
  std::string name;
  size_t i = 0;
  while (i < in.size()) {
    char c = in[i];
    if (c != '<') {
      // Text up to the next tag goes as it is.
      const void* tag = std::memchr(in.data() + i, '<', in.size() - i);
      size_t end = tag ? static_cast<size_t>(static_cast<const char*>(tag) - in.data()) : in.size();
      out.append(in.data() + i, end - i);
      i = end;
      continue;
    }
    if (i + 2 < in.size() && in[i + 1] == '/' && IsASCIILetter(in[i + 2])) {
      // An end tag that no start tag opened: libxml2 searches its whole stack for it.
      LowerName(in, i + 2, name);
      auto known = open.find(name);
      if (known == open.end() || known->second == 0) {
        size_t end = in.find('>', i);
        i = end == std::string_view::npos ? in.size() : end + 1;
        continue;
      }
      --known->second;
    }
    if (i + 1 >= in.size() || !IsASCIILetter(in[i + 1])) {
      out += c;
      ++i;
      continue;
    }
    LowerName(in, i + 1, name);
    if (!IsVoidElement(name)) ++open[name];
    // A start tag: its name, then its attributes up to the limit, go as they are.
    const size_t tagStart = i;
    size_t attributes = 0;
    char quote = 0;
    bool inName = true, afterSpace = false, dropping = false, closed = false;
    char previous = 0;  // the last character of the tag outside blanks
    for (++i; i < in.size(); ++i) {
      c = in[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '>') {
        closed = true;
        ++i;
        break;
      } else if (IsTagSpace(c) || c == '/') {
        inName = false;
        afterSpace = true;
      } else if (c == '"' || c == '\'') {
        if (!inName) quote = c;
      } else if (c == '=') {
        afterSpace = false;
      } else if (afterSpace && !inName) {
        // A blank followed by a name begins an attribute, unless it follows "name =".
        if (previous != '=' && ++attributes > maxAttributes && !dropping) {
          dropping = true;
          out.append(in.data() + tagStart, i - tagStart);
        }
        afterSpace = false;
      }
      if (!IsTagSpace(c)) previous = c;
      // Past the limit only a self-closing mark is kept.
      if (dropping && c == '/' && i + 1 < in.size() && in[i + 1] == '>') out += c;
    }
    if (!dropping)
      out.append(in.data() + tagStart, i - tagStart);
    else if (closed)
      out += '>';
  }
  return out;
}

VError ReadHTMLTree(const VString& html, HTMLTree& outTree) {
  if (html.GetLength() > kHTMLMaxInputLength) return kToolboxErrorLimit;
  const std::string utf8 = PrefilterTags(ToParserUTF8(html), kHTMLMaxAttributes);

  htmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  sax.startElement = OnStart;
  sax.endElement = OnEnd;
  sax.characters = OnText;
  sax.ignorableWhitespace = OnText;  // the readers decide which blanks matter
  sax.cdataBlock = OnText;           // script and style contents
  sax.warning = OnSilent;
  sax.error = OnSilent;
  sax.fatalError = OnSilent;

  if (utf8.size() > static_cast<size_t>(INT32_MAX)) return kToolboxErrorLimit;
  // Empty text is an empty page (libxml2 makes no parser for it).
  if (utf8.empty()) return VE_OK;
  TreeBuilder builder(outTree);
  htmlParserCtxtPtr parser = htmlCreateMemoryParserCtxt(utf8.data(), static_cast<int>(utf8.size()));
  if (!parser) return kToolboxErrorMemory;
  // Our handlers replace the tree builder of libxml2: it reports, we build.
  *parser->sax = sax;
  parser->userData = &builder;
  xmlSwitchEncoding(parser, XML_CHAR_ENCODING_UTF8);
  // No network, no entity loading, no encoding switch on a meta tag (the text is already
  // decoded), and no depth cut-off: our own limits apply instead.
  htmlCtxtUseOptions(parser, HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_IGNORE_ENC |
                                 HTML_PARSE_NOIMPLIED | XML_PARSE_HUGE);
  parser->loadsubset = 0;
  parser->replaceEntities = 0;
  htmlParseDocument(parser);
  htmlFreeParserCtxt(parser);
  builder.Finish();
  return VE_OK;
}

}  // namespace nubo::html
