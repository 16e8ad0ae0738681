#include "toolbox/html/HTMLTree.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace nubo::html {

const std::string* HTMLNode::FindAttribute(std::string_view attribute) const {
  for (const auto& [key, value] : attributes)
    if (key == attribute) return &value;
  return nullptr;
}

std::string HTMLNode::GetTextContent() const {
  std::string text;
  std::vector<const HTMLNode*> pending{this};
  while (!pending.empty()) {
    const HTMLNode* node = pending.back();
    pending.pop_back();
    if (node->IsText()) text += node->text;
    for (auto child = node->children.rbegin(); child != node->children.rend(); ++child) pending.push_back(child->get());
  }
  return text;
}

namespace {

constexpr char32_t kReplacementChar = 0xFFFD;

void AppendUTF8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsTagSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsASCIILetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Builds the tree from the parser's events.
class TreeBuilder {
 public:
  TreeBuilder() : fRoot(std::make_unique<HTMLNode>()), fCurrent(fRoot.get()) { fRoot->name = "#root"; }

  std::unique_ptr<HTMLNode> TakeRoot() { return std::move(fRoot); }

  void Start(const xmlChar* name, const xmlChar** attributes) {
    if (fDepth >= kHTMLMaxDepth || fElements >= kHTMLMaxElements) {
      ++fFlattened;  // its end event is counted off in End
      return;
    }
    auto node = std::make_unique<HTMLNode>();
    node->name = reinterpret_cast<const char*>(name);
    for (size_t i = 0; attributes && attributes[i]; i += 2) {
      const char* value = attributes[i + 1] ? reinterpret_cast<const char*>(attributes[i + 1]) : "";
      node->attributes.emplace_back(reinterpret_cast<const char*>(attributes[i]), value);
    }
    node->parent = fCurrent;
    HTMLNode* added = node.get();
    fCurrent->children.push_back(std::move(node));
    fCurrent = added;
    ++fDepth;
    ++fElements;
  }

  void End() {
    if (fFlattened > 0) {
      --fFlattened;
      return;
    }
    if (fCurrent->parent) {
      fCurrent = fCurrent->parent;
      --fDepth;
    }
  }

  void Text(const xmlChar* chars, int length) {
    if (length <= 0) return;
    auto& children = fCurrent->children;
    if (children.empty() || !children.back()->IsText()) {
      auto node = std::make_unique<HTMLNode>();
      node->parent = fCurrent;
      children.push_back(std::move(node));
    }
    children.back()->text.append(reinterpret_cast<const char*>(chars), static_cast<size_t>(length));
  }

 private:
  std::unique_ptr<HTMLNode> fRoot;
  HTMLNode* fCurrent;
  size_t fDepth = 0;
  size_t fElements = 0;
  size_t fFlattened = 0;
};

TreeBuilder* Builder(void* context) { return static_cast<TreeBuilder*>(context); }

void OnStart(void* context, const xmlChar* name, const xmlChar** attributes) { Builder(context)->Start(name, attributes); }
void OnEnd(void* context, const xmlChar*) { Builder(context)->End(); }
void OnText(void* context, const xmlChar* chars, int length) { Builder(context)->Text(chars, length); }
void OnSilent(void*, const char*, ...) {}

}  // namespace

std::string ToParserUTF8(const VString& text) {
  std::string out;
  out.reserve(static_cast<size_t>(text.GetLength()) + 16);
  const std::u16string& units = text.u16();
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (IsHighSurrogate(static_cast<UniChar>(c)) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (IsHighSurrogate(static_cast<UniChar>(c)) || IsLowSurrogate(static_cast<UniChar>(c)) || c == 0) {
      c = kReplacementChar;
    }
    AppendUTF8(out, c);
  }
  return out;
}

namespace {

bool IsVoidElement(std::string_view name) {
  static constexpr std::string_view kVoid[] = {"area", "base", "br", "col", "embed", "hr", "img", "input",
                                               "link", "meta", "param", "source", "track", "wbr"};
  return std::find(std::begin(kVoid), std::end(kVoid), name) != std::end(kVoid);
}

std::string LowerName(std::string_view in, size_t start) {
  std::string name;
  for (size_t i = start; i < in.size() && (IsASCIILetter(in[i]) || (in[i] >= '0' && in[i] <= '9') || in[i] == '-' || in[i] == ':');
       ++i)
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(in[i])));
  return name;
}

}  // namespace

std::string PrefilterTags(std::string_view in, size_t maxAttributes) {
  std::string out;
  out.reserve(in.size());
  std::unordered_map<std::string, size_t> open;  // start tags not yet ended, by name
  size_t i = 0;
  while (i < in.size()) {
    char c = in[i];
    if (c == '<' && i + 2 < in.size() && in[i + 1] == '/' && IsASCIILetter(in[i + 2])) {
      // An end tag that no start tag opened: libxml2 searches its whole stack for it.
      std::string name = LowerName(in, i + 2);
      auto known = open.find(name);
      if (known == open.end() || known->second == 0) {
        size_t end = in.find('>', i);
        i = end == std::string_view::npos ? in.size() : end + 1;
        continue;
      }
      --known->second;
    }
    if (c != '<' || i + 1 >= in.size() || !IsASCIILetter(in[i + 1])) {
      out += c;
      ++i;
      continue;
    }
    std::string name = LowerName(in, i + 1);
    if (!IsVoidElement(name)) ++open[name];
    // A start tag: copy its name, then its attributes up to the limit.
    size_t attributes = 0;
    char quote = 0;
    bool inName = true, afterSpace = false, dropping = false;
    char previous = 0;  // the last character of the tag outside blanks
    out += c;
    ++i;
    for (; i < in.size(); ++i) {
      c = in[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '>') {
        out += c;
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
        if (previous != '=') {
          ++attributes;
          if (attributes > maxAttributes) dropping = true;
        }
        afterSpace = false;
      }
      if (!IsTagSpace(c)) previous = c;
      // Past the limit only a self-closing mark is kept.
      bool selfClosing = c == '/' && i + 1 < in.size() && in[i + 1] == '>';
      if (!dropping || selfClosing) out += c;
    }
  }
  return out;
}

VError ReadHTMLTree(const VString& html, std::unique_ptr<HTMLNode>& outRoot) {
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
  TreeBuilder builder;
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
  outRoot = builder.TakeRoot();
  return VE_OK;
}

}  // namespace nubo::html
