// Reads HTML that is not ours as a browser shows it, as far as the model reaches: block boxes
// become paragraphs with their margins collapsed and resolved to absolute lengths, inline
// formatting becomes runs, lists become list paragraphs, tables keep an aligned grid.
#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>

#include "toolbox/document/DocCharacterStyles.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VDocParagraph.h"
#include "toolbox/document/css/CSSKeywords.h"
#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/document/css/VCSSUtil.h"
#include "toolbox/html/HTMLDialect.h"
#include "toolbox/html/HTMLProperties.h"
#include "toolbox/html/HTMLReaderCommon.h"
#include "toolbox/html/HTMLStyleSheet.h"

namespace nubo::html {

namespace {

// Browsers cap spans as HTML says: colspan at 1000, rowspan at 65534.
constexpr sLONG kHTMLMaxColSpan = 1000;
constexpr sLONG kHTMLMaxRowSpan = 65534;
constexpr sLONG kHTMLMaxTableColumns = 1000;
// Empty cells added to keep a table's grid aligned, at most this many per table.
constexpr sLONG kHTMLMaxPaddingCells = 200000;
// The indent of each list level, and of blockquote and dd: 40 px.
constexpr sLONG kListIndentTWIPS = 600;
// The text width that percentages are taken of outside a table: an A4 page within margins.
constexpr sLONG kDefaultTextWidthTWIPS = 9071;
constexpr sLONG kCellPaddingTWIPS = 15;  // 1 px
constexpr sLONG kHorizontalRuleWidthTWIPS = 15;

constexpr const char* kMonospaceFont = "Courier New";

enum class eDisplay { kInline, kBlock, kListItem, kNone, kTable };

// Element kinds a browser knows; unknown elements are inline and keep their text.
bool IsBlockElement(std::string_view name) {
  static constexpr std::string_view kBlocks[] = {
      "address", "article", "aside",    "blockquote", "body",    "center",  "dd",   "details",  "dialog", "dir", "div",
      "dl",      "dt",      "fieldset", "figcaption", "figure",  "footer",  "form", "h1",       "h2",     "h3",  "h4",
      "h5",      "h6",      "header",   "hgroup",     "html",    "legend",  "main", "menu",     "nav",    "ol",  "p",
      "pre",     "section", "summary",  "ul",         "caption", "listing", "xmp",  "plaintext"};
  return std::find(std::begin(kBlocks), std::end(kBlocks), name) != std::end(kBlocks);
}

bool IsSkippedElement(std::string_view name) {
  static constexpr std::string_view kSkipped[] = {
      "script",   "style", "head",   "template", "title", "meta",   "link",     "base",  "select",  "option",
      "datalist", "input", "iframe", "object",   "embed", "applet", "frameset", "frame", "param",   "source",
      "track",    "area",  "map",    "svg",      "math",  "canvas", "audio",    "video", "noembed", "noframes"};
  return std::find(std::begin(kSkipped), std::end(kSkipped), name) != std::end(kSkipped);
}

// What the browser's own style sheet gives an element: declarations before the author's.
const char* UserAgentStyle(std::string_view name) {
  static constexpr std::pair<std::string_view, const char*> kStyles[] = {
      {"p", "margin-top:1em;margin-bottom:1em"},
      {"h1", "font-size:2em;font-weight:bold;margin-top:0.67em;margin-bottom:0.67em"},
      {"h2", "font-size:1.5em;font-weight:bold;margin-top:0.83em;margin-bottom:0.83em"},
      {"h3", "font-size:1.17em;font-weight:bold;margin-top:1em;margin-bottom:1em"},
      {"h4", "font-weight:bold;margin-top:1.33em;margin-bottom:1.33em"},
      {"h5", "font-size:0.83em;font-weight:bold;margin-top:1.67em;margin-bottom:1.67em"},
      {"h6", "font-size:0.67em;font-weight:bold;margin-top:2.33em;margin-bottom:2.33em"},
      {"blockquote", "margin-top:1em;margin-bottom:1em;margin-left:40px;margin-right:40px"},
      {"figure", "margin-top:1em;margin-bottom:1em;margin-left:40px;margin-right:40px"},
      {"ul", "margin-top:1em;margin-bottom:1em"},
      {"ol", "margin-top:1em;margin-bottom:1em"},
      {"dl", "margin-top:1em;margin-bottom:1em"},
      {"dd", "margin-left:40px"},
      {"pre", "margin-top:1em;margin-bottom:1em"},
      {"center", "text-align:center"},
      {"address", "font-style:italic"},
      {"b", "font-weight:bold"},
      {"strong", "font-weight:bold"},
      {"i", "font-style:italic"},
      {"em", "font-style:italic"},
      {"cite", "font-style:italic"},
      {"var", "font-style:italic"},
      {"dfn", "font-style:italic"},
      {"u", "text-decoration:underline"},
      {"ins", "text-decoration:underline"},
      {"s", "text-decoration:line-through"},
      {"strike", "text-decoration:line-through"},
      {"del", "text-decoration:line-through"},
      {"sub", "vertical-align:sub"},
      {"sup", "vertical-align:super"},
      {"small", "font-size:0.83em"},
      {"big", "font-size:1.2em"},
      {"th", "font-weight:bold;text-align:center"},
  };
  for (const auto& [element, style] : kStyles)
    if (element == name) return style;
  return "";
}

// The browser's declarations for an element, read once.
const std::vector<sCSSDeclaration>& UserAgentDeclarations(std::string_view name) {
  using Parsed = std::map<std::string, std::vector<sCSSDeclaration>, std::less<>>;
  static const Parsed parsed = [] {
    Parsed byName;
    for (const char* element :
         {"p",   "h1", "h2",  "h3",     "h4",      "h5",  "h6",     "blockquote", "figure", "ul",   "ol",
          "dl",  "dd", "pre", "center", "address", "b",   "strong", "i",          "em",     "cite", "var",
          "dfn", "u",  "ins", "s",      "strike",  "del", "sub",    "sup",        "small",  "big",  "th"})
      ParseCSSDeclarations(VString(UserAgentStyle(element)), byName[element]);
    return byName;
  }();
  static const std::vector<sCSSDeclaration> kNone;
  auto it = parsed.find(name);
  return it == parsed.end() ? kNone : it->second;
}

bool IsMonospace(std::string_view name) {
  return name == "code" || name == "tt" || name == "kbd" || name == "samp" || name == "pre" || name == "listing" ||
         name == "xmp" || name == "plaintext";
}

// The inherited state of an element.
struct Computed {
  VTextStyle chars;  // character formatting, every field that applies
  sLONG fontTWIPS = kCSSMediumFontSizeTWIPS;
  std::map<eDocProperty, VDocProperty> inherited;  // text-align, line-height, text-indent, direction
  sLONG indentLeft = 0, indentRight = 0;           // from the margins and paddings of blocks around
  sLONG widthTWIPS = kDefaultTextWidthTWIPS;       // what percentages are taken of
  bool pre = false;
  sLONG listLevel = 0;
  sLONG listType = kListStyleNone;
  std::string heading;      // "h1".."h6" inside a heading
  VTextStyle headingChars;  // what the heading's class style gives
};

// The declarations of one element after the cascade, split by what they do.
struct ElementStyle {
  std::map<eDocProperty, VDocProperty> box;             // margins, padding, borders, background ... (resolved)
  std::array<std::optional<sLONG>, 4> margin, padding;  // twips by eCSSSide
  eDisplay display = eDisplay::kInline;
  std::optional<bool> pre;
};

// What a declaration's property asks of the reader, found once for each declaration.
enum class eDeclarationKind : uBYTE {
  kIgnored,
  kProperty,  // a property of the table
  kDisplay,
  kWhiteSpace,
  kMargin,
  kPadding,
  kMarginSide,
  kPaddingSide,
  kFontFamily,
  kFontSize,
  kFontWeight,
  kBackground,
  kTextDecorationLine,
  kBorder,  // "border" and "border-<side>": width, style and colour in any order
};

struct DeclarationKind {
  eDeclarationKind kind = eDeclarationKind::kIgnored;
  eCSSSide side = kCSSSideTop;            // of a margin or padding side
  std::array<bool, 4> borderSides{};      // of a border, by eCSSSide
  const DocPropertyInfo* info = nullptr;  // of a property of the table
};

constexpr std::pair<const char*, eCSSSide> kSideNames[] = {
    {"top", kCSSSideTop}, {"right", kCSSSideRight}, {"bottom", kCSSSideBottom}, {"left", kCSSSideLeft}};

DeclarationKind ClassifyDeclaration(const VString& name) {
  static constexpr std::pair<std::string_view, eDeclarationKind> kKinds[] = {
      {"display", eDeclarationKind::kDisplay},
      {"white-space", eDeclarationKind::kWhiteSpace},
      {"margin", eDeclarationKind::kMargin},
      {"padding", eDeclarationKind::kPadding},
      {"font-family", eDeclarationKind::kFontFamily},
      {"font-size", eDeclarationKind::kFontSize},
      {"font-weight", eDeclarationKind::kFontWeight},
      {"background", eDeclarationKind::kBackground},
      {"background-color", eDeclarationKind::kBackground},
      {"text-decoration-line", eDeclarationKind::kTextDecorationLine},
  };
  const std::string key = name.ToUTF8();
  DeclarationKind kind;
  for (const auto& [text, which] : kKinds)
    if (key == text) {
      kind.kind = which;
      return kind;
    }
  for (const auto& [side, which] : kSideNames) {
    if (key == std::string("margin-") + side || key == std::string("padding-") + side) {
      kind.kind = key[0] == 'm' ? eDeclarationKind::kMarginSide : eDeclarationKind::kPaddingSide;
      kind.side = which;
      return kind;
    }
  }
  if (key == "border" || key.starts_with("border-top") || key.starts_with("border-right") ||
      key.starts_with("border-bottom") || key.starts_with("border-left")) {
    if (key.find('-') != std::string::npos && key.rfind('-') != key.find('-')) return kind;  // border-top-width etc.
    kind.kind = eDeclarationKind::kBorder;
    for (const auto& [side, which] : kSideNames)
      kind.borderSides[which] = key == "border" || key == std::string("border-") + side;
    return kind;
  }
  kind.info = FindPropertyByCSSName(name, false);
  if (kind.info) kind.kind = eDeclarationKind::kProperty;
  return kind;
}

const std::string_view* Attribute(const HTMLNode& element, const char* name) { return element.FindAttribute(name); }

std::optional<sLONG> ReadPixelsOrPercent(const std::string_view* text, Real dpi, sLONG reference) {
  if (!text) return std::nullopt;
  VDimensionCSS length;
  if (!length.FromStringCSS(FromUTF8(*text), dpi, false)) return std::nullopt;
  sLONG twips = length.GetNumberTWIPS(reference);
  if (twips < 0) return std::nullopt;
  return twips;
}

sLONG ReadSpan(const std::string_view* text, sLONG max) {
  if (!text) return 1;
  sLONG8 value = 0;
  VString digits = FromUTF8(*text);
  digits.TrimSpaces();
  if (!digits.GetLong(value)) {
    // Browsers read the leading digits.
    VIndex n = 0;
    while (n < digits.GetLength() && digits[n] >= u'0' && digits[n] <= u'9' && n < 10) ++n;
    if (n == 0 || !digits.SubString(0, n).GetLong(value)) return 1;
  }
  return static_cast<sLONG>(std::clamp<sLONG8>(value, 0, max));
}

VString FirstFontFamily(const VString& list) {
  for (VString family : list.Split(u',', false)) {
    family.TrimSpaces();
    std::optional<VString> name = ReadCSSString(family);
    if (!name || name->IsEmpty()) continue;
    if (name->EqualToUSASCIICString("serif")) return VString("Times New Roman");
    if (name->EqualToUSASCIICString("sans-serif")) return VString("Arial");
    if (name->EqualToUSASCIICString("monospace")) return VString(kMonospaceFont);
    return *name;
  }
  return VString();
}

// Unsets the fields of `run` that `base` gives the same value: they are the paragraph's.
void SubtractBase(VTextStyle& run, const VTextStyle& base) {
  if (run.HasFontName() && base.HasFontName() && run.GetFontName() == base.GetFontName()) run.SetFontName(VString());
  if (run.GetFontSize() == base.GetFontSize()) run.SetFontSize(kFontSizeUnset);
  if (run.GetBold() == base.GetBold()) run.SetBold(kStyleFlagUnset);
  if (run.GetItalic() == base.GetItalic()) run.SetItalic(kStyleFlagUnset);
  if (run.GetUnderline() == base.GetUnderline()) run.SetUnderline(kStyleFlagUnset);
  if (run.GetStrikeout() == base.GetStrikeout()) run.SetStrikeout(kStyleFlagUnset);
  if (run.GetHasForeColor() && base.GetHasForeColor() && run.GetColor() == base.GetColor()) run.SetHasForeColor(false);
}

class ForeignReader {
 public:
  explicit ForeignReader(const ReadOptions& options) : fOptions(options) {}
  VRefPtr<VDocText> Read(const HTMLNode& root);

 private:
  // A text space being filled: the container and its open paragraph.
  struct Flow {
    VDocNode* container = nullptr;
    ParagraphBuilder text;
    bool open = false;
    bool lastSpace = true;
    Computed block;                                     // the state of the block the open paragraph belongs to
    std::map<eDocProperty, VDocProperty> paragraphBox;  // the box of the element that is the paragraph
    VString paragraphClass;
    sLONG pendingTop = 0, lastBottom = 0;
    VDocParagraph* lastParagraph = nullptr;
    bool listItemPending = false;
    bool skipLeadingNewline = false;
    sLONG listStart = 0;
  };

  void ReadHead(const HTMLNode& root);
  void PageRule(const CSSRule& rule);
  ElementStyle Cascade(const HTMLNode& element, Computed& computed);
  // The declarations of an element in cascade order, important ones last.
  void CollectDeclarations(const HTMLNode& element, std::vector<const sCSSDeclaration*>& out);
  void ApplyDeclaration(const sCSSDeclaration& declaration, const DeclarationKind& kind, Computed& computed,
                        ElementStyle& style);
  void ApplyProperty(const sCSSDeclaration& declaration, const DeclarationKind& kind, Computed& computed,
                     ElementStyle& style);
  std::optional<std::array<sLONG, 4>> ReadSides(const VString& value, const Computed& computed, bool negative) const;
  // A declaration made by the reader (from an attribute), kept for the whole reading so that
  // what is read of it is read once.
  const sCSSDeclaration& KeepDeclaration(std::string_view property, std::string_view value);
  const std::vector<sCSSDeclaration>& StyleAttribute(std::string_view text);
  const DeclarationKind& Kind(const sCSSDeclaration& declaration);
  void Walk(const HTMLNode& element, const Computed& computed, Flow& flow);
  void Element(const HTMLNode& element, const Computed& parent, Flow& flow);
  void Block(const HTMLNode& element, Computed& computed, const ElementStyle& style, Flow& flow);
  void Text(std::string_view utf8, const Computed& computed, Flow& flow);
  void OpenParagraph(const Computed& computed, Flow& flow);
  void Flush(Flow& flow);
  void EndFlow(Flow& flow);
  void Picture(const HTMLNode& element, const Computed& computed, Flow& flow);
  void Table(const HTMLNode& element, const Computed& computed, const ElementStyle& style, Flow& flow);
  VTextStyle RunStyle(const Computed& computed) const;
  void HeadingClass(const std::string& heading, const Computed& computed);

  const ReadOptions& fOptions;
  VRefPtr<VDocText> fDocument;
  struct MatchedRule {
    CSSSelector selector;
    size_t order;
    const std::vector<sCSSDeclaration>* declarations;
  };
  std::vector<CSSRule> fRules;
  std::vector<MatchedRule> fSelectors;
  std::map<std::string, VTextStyle, std::less<>> fHeadingChars;

  // Every declaration applied lives as long as the reader (the browser's, the style sheets',
  // and those kept here), so what its property means and what its value reads as in a
  // context are found once.
  std::unordered_map<std::string, sCSSDeclaration> fKeptDeclarations;
  std::unordered_map<std::string, std::vector<sCSSDeclaration>> fStyleAttributes;
  std::string fKeyBuffer;
  std::unordered_map<const sCSSDeclaration*, DeclarationKind> fKinds;
  // A value as read in a context: the font size and width that em and percentages take.
  struct ReadKey {
    const sCSSDeclaration* declaration;
    sLONG fontTWIPS, widthTWIPS;
    bool inlineBox;
    bool operator==(const ReadKey&) const = default;
  };
  struct ReadKeyHash {
    size_t operator()(const ReadKey& key) const {
      size_t hash = std::hash<const void*>()(key.declaration);
      hash = hash * 31 + static_cast<size_t>(key.fontTWIPS);
      hash = hash * 31 + static_cast<size_t>(key.widthTWIPS);
      return hash * 2 + key.inlineBox;
    }
  };
  struct ReadValue {
    std::optional<std::array<sLONG, 4>> sides;  // margin and padding
    std::optional<sLONG> fontTWIPS;             // font-size
    VString family;                             // font-family
    eDocProperty id = kDOC_PROP_VERSION;        // another property, resolved
    std::optional<VDocProperty> property;
  };
  std::unordered_map<ReadKey, ReadValue, ReadKeyHash> fReadValues;
  // Buffers of Cascade, which no element's cascade enters again.
  std::vector<const sCSSDeclaration*> fDeclarations, fImportant;
  std::vector<const DeclarationKind*> fKindsOfDeclarations;
  VRefPtr<VDocNode> fScratch;  // character properties pass through it into run styles
};

VRefPtr<VDocText> ForeignReader::Read(const HTMLNode& root) {
  fDocument = VRefPtr<VDocText>::Adopt(new VDocText());
  if (fOptions.baseFolder) fDocument->SetBaseFolder(*fOptions.baseFolder);
  if (fOptions.readHead) ReadHead(root);
  Flow flow;
  flow.container = fDocument.Get();
  Computed computed;
  const HTMLNode* body = FindElement(root, "body");
  Walk(body ? *body : root, computed, flow);
  EndFlow(flow);
  return fDocument;
}

void ForeignReader::ReadHead(const HTMLNode& root) {
  const HTMLNode* node = &root;
  while (node) {
    bool skipChildren = node->IsText() || node->IsElement("script");
    if (node->IsElement("style")) {
      std::vector<CSSRule> rules = ParseStyleSheet(FromUTF8(node->GetTextContent()));
      for (CSSRule& rule : rules) fRules.push_back(std::move(rule));
      skipChildren = true;
    } else if (node->IsElement("title") && fDocument->GetProperty(kDOC_PROP_TITLE).IsInherited()) {
      VString title = FromUTF8(node->GetTextContent());
      title.TrimSpaces();
      fDocument->SetTitle(title);
      skipChildren = true;
    }
    node = NextInTree(node, &root, skipChildren);
  }
  for (size_t i = 0; i < fRules.size(); ++i) {
    if (fRules[i].atRule == VString("page")) {
      PageRule(fRules[i]);
      continue;
    }
    for (CSSSelector& selector : ParseSelectorGroup(fRules[i].selector))
      fSelectors.push_back({std::move(selector), i, &fRules[i].declarations});
  }
}

void ForeignReader::PageRule(const CSSRule& rule) {
  if (!rule.selector.IsEmpty()) return;  // :first, :left and :right pages are not ours to split
  VRefPtr<VDocClassStyle> section =
      fDocument->GetClassStyleManager()->RetainClassStyle(kDOC_NODE_TYPE_DIV, VString("section0"), true);
  for (const sCSSDeclaration& declaration : rule.declarations) {
    if (declaration.fProperty == VString("margin")) {
      if (auto margins = PropertyFromCSS(kDOC_PROP_MARGIN, declaration.fValue, {fOptions.dpi}))
        section->SetProperty(kDOC_PROP_PAGE_MARGIN, *margins);
    } else if (declaration.fProperty == VString("size")) {
      static constexpr std::pair<const char*, std::pair<Real, Real>> kSizes[] = {{"a4", {210, 297}},
                                                                                 {"a5", {148, 210}},
                                                                                 {"a3", {297, 420}},
                                                                                 {"letter", {215.9, 279.4}},
                                                                                 {"legal", {215.9, 355.6}}};
      std::vector<VString> words = declaration.fValue.Split(u' ', false);
      std::optional<VDimensionCSS> width, height;
      bool landscape = false;
      for (const VString& word : words) {
        for (const auto& [name, size] : kSizes)
          if (word.EqualToUSASCIICString(name)) {
            width = VDimensionCSS(size.first, kCSSUnitMillimeter);
            height = VDimensionCSS(size.second, kCSSUnitMillimeter);
          }
        if (word.EqualToUSASCIICString("landscape")) landscape = true;
        VDimensionCSS length;
        if (length.FromStringCSS(word, fOptions.dpi) && !length.IsPercent()) (width ? height : width) = length;
      }
      if (width && !height) height = width;
      if (!width) continue;
      if (landscape && width->GetNumberTWIPS() < height->GetNumberTWIPS()) std::swap(width, height);
      section->SetPageWidth(*width);
      section->SetPageHeight(*height);
      if (landscape) section->SetPageOrientation(1);
    }
  }
}

std::optional<std::array<sLONG, 4>> ForeignReader::ReadSides(const VString& value, const Computed& computed,
                                                             bool negative) const {
  std::vector<VString> words = value.Split(u' ', false);
  if (words.empty() || words.size() > 4) return std::nullopt;
  std::array<sLONG, 4> read{};  // top right bottom left
  for (size_t i = 0; i < words.size(); ++i) {
    VDimensionCSS length;
    if (words[i].EqualToUSASCIICString("auto")) {
      read[i] = 0;
      continue;
    }
    if (!length.FromStringCSS(words[i], fOptions.dpi, true, computed.fontTWIPS,
                              negative ? kCSSLengthNegativeAllowed : 0))
      return std::nullopt;
    read[i] = length.GetNumberTWIPS(computed.widthTWIPS);
  }
  if (words.size() < 2) read[1] = read[0];
  if (words.size() < 3) read[2] = read[0];
  if (words.size() < 4) read[3] = read[1];
  std::array<sLONG, 4> sides{};
  sides[kCSSSideTop] = read[0];
  sides[kCSSSideRight] = read[1];
  sides[kCSSSideBottom] = read[2];
  sides[kCSSSideLeft] = read[3];
  return sides;
}

const DeclarationKind& ForeignReader::Kind(const sCSSDeclaration& declaration) {
  auto known = fKinds.find(&declaration);
  if (known == fKinds.end()) known = fKinds.emplace(&declaration, ClassifyDeclaration(declaration.fProperty)).first;
  return known->second;
}

const sCSSDeclaration& ForeignReader::KeepDeclaration(std::string_view property, std::string_view value) {
  fKeyBuffer.assign(property).append(1, '\0').append(value);
  auto known = fKeptDeclarations.find(fKeyBuffer);
  if (known == fKeptDeclarations.end())
    known = fKeptDeclarations.emplace(fKeyBuffer, sCSSDeclaration{FromUTF8(property), FromUTF8(value), false}).first;
  return known->second;
}

const std::vector<sCSSDeclaration>& ForeignReader::StyleAttribute(std::string_view text) {
  fKeyBuffer.assign(text);
  auto known = fStyleAttributes.find(fKeyBuffer);
  if (known == fStyleAttributes.end()) {
    std::vector<sCSSDeclaration> declarations;
    ParseCSSDeclarations(FromUTF8(text), declarations);
    known = fStyleAttributes.emplace(fKeyBuffer, std::move(declarations)).first;
  }
  return known->second;
}

void ForeignReader::ApplyDeclaration(const sCSSDeclaration& declaration, const DeclarationKind& kind,
                                     Computed& computed, ElementStyle& style) {
  const VString& value = declaration.fValue;
  // What reads the same in the same context is read once.
  auto readValue = [&](bool contextual) -> std::pair<ReadValue&, bool> {
    ReadKey key{&declaration, contextual ? computed.fontTWIPS : 0, contextual ? computed.widthTWIPS : 0,
                contextual && style.display == eDisplay::kInline};
    auto [at, added] = fReadValues.try_emplace(key);
    return {at->second, added};
  };
  switch (kind.kind) {
    case eDeclarationKind::kIgnored:
      return;
    case eDeclarationKind::kProperty:
      ApplyProperty(declaration, kind, computed, style);
      return;
    case eDeclarationKind::kDisplay:
      if (value.EqualToUSASCIICString("none"))
        style.display = eDisplay::kNone;
      else if (value.EqualToUSASCIICString("block"))
        style.display = eDisplay::kBlock;
      else if (value.EqualToUSASCIICString("list-item"))
        style.display = eDisplay::kListItem;
      else if (value.EqualToUSASCIICString("inline") || value.EqualToUSASCIICString("inline-block"))
        style.display = eDisplay::kInline;
      return;
    case eDeclarationKind::kWhiteSpace:
      style.pre = value.BeginsWith(VString("pre"));
      return;
    case eDeclarationKind::kMargin:
    case eDeclarationKind::kPadding:
    case eDeclarationKind::kMarginSide:
    case eDeclarationKind::kPaddingSide: {
      const bool margin = kind.kind == eDeclarationKind::kMargin || kind.kind == eDeclarationKind::kMarginSide;
      auto [read, added] = readValue(true);
      if (added) read.sides = ReadSides(value, computed, margin);
      if (!read.sides) return;
      auto& sides = margin ? style.margin : style.padding;
      if (kind.kind == eDeclarationKind::kMargin || kind.kind == eDeclarationKind::kPadding) {
        for (size_t side = 0; side < sides.size(); ++side) sides[side] = (*read.sides)[side];
      } else {
        sides[kind.side] = (*read.sides)[kCSSSideTop];
      }
      return;
    }
    case eDeclarationKind::kFontFamily: {
      auto [read, added] = readValue(false);
      if (added) read.family = FirstFontFamily(value);
      if (!read.family.IsEmpty()) computed.chars.SetFontName(read.family);
      return;
    }
    case eDeclarationKind::kFontSize: {
      auto [read, added] = readValue(true);
      if (added) {
        if (auto size = PropertyFromCSS(kDOC_PROP_FONT_SIZE, value, {fOptions.dpi, computed.fontTWIPS, true})) {
          sLONG twips = size->GetDimension().GetNumberTWIPS(computed.fontTWIPS);
          if (twips > 0) read.fontTWIPS = twips;
        }
      }
      if (read.fontTWIPS) {
        computed.fontTWIPS = *read.fontTWIPS;
        computed.chars.SetFontSize(ICSSUtil::TWIPSToPoint(*read.fontTWIPS));
      }
      return;
    }
    case eDeclarationKind::kFontWeight: {
      sLONG parent = computed.chars.GetBold() == 1 ? kFontWeightBold : kFontWeightNormal, weight = 0;
      if (FontWeightFromCSS(value, parent, weight)) computed.chars.SetBold(weight >= kFontWeightBold);
      return;
    }
    case eDeclarationKind::kBackground:
      for (const VString& word : value.Split(u' ', false)) {
        if (auto color = PropertyFromCSS(kDOC_PROP_BACKGROUND_COLOR, word)) {
          style.box[kDOC_PROP_BACKGROUND_COLOR] = *color;
          break;
        }
      }
      return;
    case eDeclarationKind::kTextDecorationLine:
      if (auto decoration = PropertyFromCSS(kDOC_PROP_TEXT_DECORATION, value)) {
        sLONG bits = decoration->GetSLONG();
        if (bits & kTextDecorationUnderline) computed.chars.SetUnderline(1);
        if (bits & kTextDecorationLineThrough) computed.chars.SetStrikeout(1);
        if (bits == 0) computed.chars.SetUnderline(0), computed.chars.SetStrikeout(0);
      }
      return;
    case eDeclarationKind::kBorder: {
      sRectCSS styles =
          style.box.count(kDOC_PROP_BORDER_STYLE) ? style.box[kDOC_PROP_BORDER_STYLE].GetRectCSS() : sRectCSS();
      sRectCSS colors = style.box.count(kDOC_PROP_BORDER_COLOR) ? style.box[kDOC_PROP_BORDER_COLOR].GetRectCSS()
                                                                : sRectCSS::All(static_cast<sLONG>(kRGBAOpaqueAlpha));
      sRectDimensionCSS widths = style.box.count(kDOC_PROP_BORDER_WIDTH)
                                     ? style.box[kDOC_PROP_BORDER_WIDTH].GetRectDimension()
                                     : sRectDimensionCSS();
      auto eachSide = [&kind](auto&& set) {
        for (const auto& [name, side] : kSideNames)
          if (kind.borderSides[side]) set(side);
      };
      for (const VString& word : value.Split(u' ', false)) {
        if (auto border = PropertyFromCSS(kDOC_PROP_BORDER_STYLE, word)) {
          eachSide([&](eCSSSide side) { styles[side] = border->GetRectCSS()[side]; });
        } else if (auto color = PropertyFromCSS(kDOC_PROP_BORDER_COLOR, word)) {
          eachSide([&](eCSSSide side) { colors[side] = color->GetRectCSS()[side]; });
        } else {
          VDimensionCSS width;
          if (width.FromStringCSS(word, fOptions.dpi, true, computed.fontTWIPS))
            eachSide([&](eCSSSide side) { widths[side] = VDimensionCSS(width.GetNumberTWIPS()); });
        }
      }
      style.box[kDOC_PROP_BORDER_STYLE] = VDocProperty(styles);
      style.box[kDOC_PROP_BORDER_COLOR] = VDocProperty(colors);
      style.box[kDOC_PROP_BORDER_WIDTH] = VDocProperty(widths);
      return;
    }
  }
}

void ForeignReader::ApplyProperty(const sCSSDeclaration& declaration, const DeclarationKind& kind, Computed& computed,
                                  ElementStyle& style) {
  const bool inlineBox = style.display == eDisplay::kInline;
  auto [at, added] = fReadValues.try_emplace(ReadKey{&declaration, computed.fontTWIPS, computed.widthTWIPS, inlineBox});
  ReadValue& value = at->second;
  if (added) {
    eDocProperty id = kind.info->id;
    // On inline boxes these are the run's.
    if (id == kDOC_PROP_VERTICAL_ALIGN && inlineBox) id = kDOC_PROP_CHAR_VERTICAL_ALIGN;
    value.id = id;
    value.property = PropertyFromCSS(id, declaration.fValue, {fOptions.dpi, computed.fontTWIPS, true});
    // Lengths are resolved against the width here; character properties keep theirs.
    std::optional<VDocProperty>& read = value.property;
    if (read && !IsCharacterProperty(id)) {
      if (read->IsDimension() && !read->GetDimension().IsEmpty() && id != kDOC_PROP_LINE_HEIGHT) {
        const VDimensionCSS& length = read->GetDimension();
        read = VDocProperty(VDimensionCSS(length.GetNumberTWIPS(computed.widthTWIPS)));
      } else if (read->IsRectDimension()) {
        sRectDimensionCSS rect = read->GetRectDimension();
        for (eCSSSide side : {kCSSSideLeft, kCSSSideTop, kCSSSideRight, kCSSSideBottom})
          if (!rect[side].IsEmpty()) rect[side] = VDimensionCSS(rect[side].GetNumberTWIPS(computed.widthTWIPS));
        read = VDocProperty(rect);
      }
    }
  }
  if (!value.property) return;
  const eDocProperty id = value.id;
  const VDocProperty& read = *value.property;
  if (IsCharacterProperty(id)) {
    if (!fScratch) fScratch = VRefPtr<VDocNode>::Adopt(new VDocNode(kDOC_NODE_TYPE_CLASS_STYLE));
    fScratch->ClearAllProps();
    fScratch->SetProperty(id, read);
    CharPropsToTextStyle(*fScratch, computed.chars);
    return;
  }
  if (kind.info->inheritance == ePropInheritance::kInherited)
    computed.inherited[id] = read;
  else
    style.box[id] = read;
  if (id == kDOC_PROP_LIST_STYLE_TYPE) computed.listType = read.GetSLONG();
}

void ForeignReader::CollectDeclarations(const HTMLNode& element, std::vector<const sCSSDeclaration*>& out) {
  for (const sCSSDeclaration& declaration : UserAgentDeclarations(element.name)) out.push_back(&declaration);
  // Presentational attributes come before the author's style sheets.
  auto presentational = [&](const char* attribute, const char* property) {
    if (const std::string_view* value = Attribute(element, attribute))
      out.push_back(&KeepDeclaration(property, *value));
  };
  presentational("align", "text-align");
  presentational("bgcolor", "background-color");
  if (element.IsElement("font")) {
    presentational("color", "color");
    presentational("face", "font-family");
    if (const std::string_view* size = Attribute(element, "size")) {
      static constexpr const char* kFontSizes[] = {"7.5pt", "10pt", "12pt", "13.5pt", "18pt", "24pt", "36pt"};
      sLONG8 n = 3;
      VString text = FromUTF8(*size);
      bool relative = !text.IsEmpty() && (text[0] == u'+' || text[0] == u'-');
      if (text.GetLong(n)) {
        if (relative) n += 3;
        n = std::clamp<sLONG8>(n, 1, 7);
        out.push_back(&KeepDeclaration("font-size", kFontSizes[n - 1]));
      }
    }
  }
  if (IsMonospace(element.name)) out.push_back(&KeepDeclaration("font-family", kMonospaceFont));
  if (element.IsElement("pre") || element.IsElement("listing") || element.IsElement("xmp") ||
      element.IsElement("plaintext"))
    out.push_back(&KeepDeclaration("white-space", "pre"));

  std::vector<std::pair<uLONG, std::pair<size_t, const std::vector<sCSSDeclaration>*>>> matched;
  for (const MatchedRule& rule : fSelectors)
    if (Matches(rule.selector, element))
      matched.push_back({rule.selector.specificity, {rule.order, rule.declarations}});
  std::stable_sort(matched.begin(), matched.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second.first < b.second.first;
  });
  std::vector<const sCSSDeclaration*>& important = fImportant;
  important.clear();
  for (const auto& rule : matched)
    for (const sCSSDeclaration& declaration : *rule.second.second)
      (declaration.fImportant ? important : out).push_back(&declaration);
  if (const std::string_view* inlineStyle = Attribute(element, "style"))
    for (const sCSSDeclaration& declaration : StyleAttribute(*inlineStyle))
      (declaration.fImportant ? important : out).push_back(&declaration);
  out.insert(out.end(), important.begin(), important.end());
}

ElementStyle ForeignReader::Cascade(const HTMLNode& element, Computed& computed) {
  ElementStyle style;
  style.display = IsBlockElement(element.name) ? eDisplay::kBlock : eDisplay::kInline;
  if (element.IsElement("li")) style.display = eDisplay::kListItem;
  if (element.IsElement("table")) style.display = eDisplay::kTable;
  if (IsSkippedElement(element.name)) style.display = eDisplay::kNone;

  fDeclarations.clear();
  CollectDeclarations(element, fDeclarations);
  fKindsOfDeclarations.clear();
  for (const sCSSDeclaration* declaration : fDeclarations) fKindsOfDeclarations.push_back(&Kind(*declaration));
  // Font size first: em lengths of the same element are taken of it.
  for (size_t i = 0; i < fDeclarations.size(); ++i)
    if (fKindsOfDeclarations[i]->kind == eDeclarationKind::kFontSize)
      ApplyDeclaration(*fDeclarations[i], *fKindsOfDeclarations[i], computed, style);
  for (size_t i = 0; i < fDeclarations.size(); ++i)
    if (fKindsOfDeclarations[i]->kind != eDeclarationKind::kFontSize)
      ApplyDeclaration(*fDeclarations[i], *fKindsOfDeclarations[i], computed, style);
  return style;
}

VTextStyle ForeignReader::RunStyle(const Computed& computed) const {
  VTextStyle run = computed.chars;
  SubtractBase(run, computed.headingChars);
  return run;
}

void ForeignReader::HeadingClass(const std::string& heading, const Computed& computed) {
  VDocClassStyleManager* manager = fDocument->GetClassStyleManager();
  if (manager->RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString(heading.c_str()))) return;
  auto style = VRefPtr<VDocClassStyle>::Adopt(new VDocClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString(heading.c_str())));
  TextStyleToCharProps(computed.headingChars, *style);
  manager->AddOrReplaceClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString(heading.c_str()), style.Get());
}

void ForeignReader::OpenParagraph(const Computed& computed, Flow& flow) {
  if (flow.open) return;
  flow.open = true;
  flow.lastSpace = true;
  flow.block = computed;
}

void ForeignReader::Flush(Flow& flow) {
  if (!flow.open) return;
  flow.open = false;
  if (!flow.block.pre && flow.lastSpace && !flow.text.IsEmpty() &&
      flow.text.GetText()[flow.text.GetText().GetLength() - 1] == u' ')
    flow.text.TruncateTo(flow.text.GetText().GetLength() - 1);
  if (flow.text.IsEmpty() && !flow.listItemPending && flow.paragraphBox.empty()) return;
  auto paragraph = VRefPtr<VDocParagraph>::Adopt(new VDocParagraph());
  const Computed& block = flow.block;
  for (const auto& [id, value] : block.inherited) paragraph->SetProperty(id, value);
  for (const auto& [id, value] : flow.paragraphBox) paragraph->SetProperty(id, value);
  if (!block.heading.empty()) {
    HeadingClass(block.heading, block);
    paragraph->SetClass(VString(block.heading.c_str()));
  }
  if (flow.listItemPending) {
    paragraph->SetListStyleType(block.listType);
    if (flow.listStart != 0) paragraph->SetListStart(flow.listStart);
    flow.listItemPending = false;
    flow.listStart = 0;
  }
  sLONG top =
      flow.lastParagraph || flow.container->GetChildCount() > 0 ? std::max(flow.pendingTop, flow.lastBottom) : 0;
  if (top != 0 || block.indentLeft != 0 || block.indentRight != 0) {
    sRectDimensionCSS margin;
    margin.left = VDimensionCSS(block.indentLeft);
    margin.right = VDimensionCSS(block.indentRight);
    margin.top = VDimensionCSS(top);
    margin.bottom = VDimensionCSS(0);
    paragraph->SetMargin(margin);
  }
  flow.pendingTop = flow.lastBottom = 0;
  flow.text.Finish(*paragraph);
  flow.container->AddChild(paragraph.Get());
  flow.lastParagraph = paragraph.Get();
  flow.paragraphBox.clear();
}

void ForeignReader::EndFlow(Flow& flow) {
  Flush(flow);
  if (flow.lastParagraph && flow.lastBottom > 0) {
    sRectDimensionCSS margin = flow.lastParagraph->GetProperty(kDOC_PROP_MARGIN).IsInherited()
                                   ? sRectDimensionCSS::All(VDimensionCSS(0))
                                   : flow.lastParagraph->GetProperty(kDOC_PROP_MARGIN).GetRectDimension();
    margin.bottom = VDimensionCSS(flow.lastBottom);
    flow.lastParagraph->SetMargin(margin);
  }
}

void ForeignReader::Text(std::string_view utf8, const Computed& computed, Flow& flow) {
  VString text = FromUTF8(utf8);
  if (!computed.pre) {
    // Runs of blanks become one space; the text only shrinks, so it is written in place.
    std::u16string collapsed(text.u16().size(), u'\0');
    UniChar* out = collapsed.data();
    bool space = flow.open ? flow.lastSpace : true;
    for (UniChar c : text.u16()) {
      if (c <= u' ' && (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f')) {
        if (!space) *out++ = u' ';
        space = true;
      } else {
        *out++ = c;
        space = false;
      }
    }
    collapsed.resize(static_cast<size_t>(out - collapsed.data()));
    if (collapsed.empty()) return;
    OpenParagraph(computed, flow);
    flow.lastSpace = space;
    text = VString(std::move(collapsed));
  } else {
    if (flow.skipLeadingNewline && text.BeginsWith(VString("\n"))) text.Remove(0, 1);
    flow.skipLeadingNewline = false;
    if (text.IsEmpty()) return;
    OpenParagraph(computed, flow);
    text.Exchange(VString("\r\n"), VString("\n"));
    text.ExchangeUniChar(u'\n', kParagraphEnd);  // a line break inside the paragraph
    flow.lastSpace = false;
  }
  flow.text.Append(text, RunStyle(computed));
}

void ForeignReader::Picture(const HTMLNode& element, const Computed& computed, Flow& flow) {
  const std::string_view* src = Attribute(element, "src");
  auto image = VRefPtr<VDocImage>::Adopt(new VDocImage());
  if (src) {
    VString source = ResolvePictureSource(FromUTF8(*src), fOptions);
    if (!source.IsEmpty()) image->SetSource(source);
  }
  if (const std::string_view* alt = Attribute(element, "alt")) image->SetAltText(FromUTF8(*alt));
  if (auto width = ReadPixelsOrPercent(Attribute(element, "width"), fOptions.dpi, computed.widthTWIPS))
    image->SetWidth(VDimensionCSS(*width));
  if (auto height = ReadPixelsOrPercent(Attribute(element, "height"), fOptions.dpi, computed.widthTWIPS))
    image->SetHeight(VDimensionCSS(*height));
  Computed own = computed;
  ElementStyle style = Cascade(element, own);
  if (style.display == eDisplay::kNone) return;
  for (eDocProperty id : {kDOC_PROP_WIDTH, kDOC_PROP_HEIGHT})
    if (style.box.count(id)) image->SetProperty(id, style.box[id]);
  OpenParagraph(computed, flow);
  flow.lastSpace = false;
  VString source = image->GetSource();
  flow.text.AppendReference(std::make_unique<VSpanTextRef>(VRefPtr<VDocNode>(std::move(image)), source),
                            RunStyle(computed), fOptions.spanRefMode);
}

void ForeignReader::Walk(const HTMLNode& element, const Computed& computed, Flow& flow) {
  for (const HTMLNode* child : element.Children()) {
    if (child->IsText())
      Text(child->text, computed, flow);
    else
      Element(*child, computed, flow);
  }
}

void ForeignReader::Element(const HTMLNode& element, const Computed& parent, Flow& flow) {
  if (element.IsElement("br")) {
    OpenParagraph(parent, flow);
    flow.text.Append(VString::FromUniChar(kParagraphEnd), RunStyle(parent));
    flow.lastSpace = true;
    return;
  }
  if (element.IsElement("img")) {
    Picture(element, parent, flow);
    return;
  }
  Computed computed = parent;
  if (element.name.size() == 2 && element.name[0] == 'h' && element.name[1] >= '1' && element.name[1] <= '6') {
    computed.heading = element.name;
    computed.headingChars = computed.chars;
  }
  // A browser gives a link its own colour over the inherited one, unless the link's own
  // style names a colour: without one the run takes the look of links.
  if (element.IsElement("a") && Attribute(element, "href")) computed.chars.SetHasForeColor(false);
  ElementStyle style = Cascade(element, computed);
  if (!computed.heading.empty() && computed.heading == element.name) {
    // The heading's class style holds what the browser's style sheet gives headings.
    auto known = fHeadingChars.find(element.name);
    if (known == fHeadingChars.end()) {
      VTextStyle headingChars;
      headingChars.SetBold(1);
      if (computed.chars.GetFontSize() > 0) headingChars.SetFontSize(computed.chars.GetFontSize());
      known = fHeadingChars.emplace(std::string(element.name), headingChars).first;
    }
    computed.headingChars = known->second;
  }
  if (style.pre) computed.pre = *style.pre;
  if (element.IsElement("a")) {
    const std::string_view* href = Attribute(element, "href");
    if (href && !href->empty() && !IsScriptURL(FromUTF8(*href)))
      computed.chars.GetStylesExtAndCreate()->SetURLLink(FromUTF8(*href), false);
  }
  switch (style.display) {
    case eDisplay::kNone:
      return;
    case eDisplay::kInline:
      Walk(element, computed, flow);
      return;
    case eDisplay::kTable:
      Table(element, computed, style, flow);
      return;
    default:
      Block(element, computed, style, flow);
      return;
  }
}

void ForeignReader::Block(const HTMLNode& element, Computed& computed, const ElementStyle& style, Flow& flow) {
  Flush(flow);
  const bool isList =
      element.IsElement("ul") || element.IsElement("ol") || element.IsElement("menu") || element.IsElement("dir");
  const bool isItem = style.display == eDisplay::kListItem;
  if (isList) {
    // Nested lists sit inside items: their own margins do not add space.
    ++computed.listLevel;
    computed.indentLeft += kListIndentTWIPS;
    if (!style.box.count(kDOC_PROP_LIST_STYLE_TYPE) && !computed.inherited.count(kDOC_PROP_LIST_STYLE_TYPE)) {
      if (element.IsElement("ol")) {
        static constexpr std::pair<char, sLONG> kTypes[] = {{'1', kListStyleDecimal},
                                                            {'a', kListStyleLowerLatin},
                                                            {'A', kListStyleUpperLatin},
                                                            {'i', kListStyleLowerRoman},
                                                            {'I', kListStyleUpperRoman}};
        computed.listType = kListStyleDecimal;
        if (const std::string_view* type = Attribute(element, "type"))
          for (auto [letter, value] : kTypes)
            if (type->size() == 1 && (*type)[0] == letter) computed.listType = value;
      } else {
        computed.listType = computed.listLevel == 1   ? kListStyleDisc
                            : computed.listLevel == 2 ? kListStyleCircle
                                                      : kListStyleSquare;
      }
    }
  }
  sLONG marginTop = style.margin[kCSSSideTop].value_or(0), marginBottom = style.margin[kCSSSideBottom].value_or(0);
  if (isList && computed.listLevel > 1) marginTop = marginBottom = 0;
  computed.indentLeft += style.margin[kCSSSideLeft].value_or(0) + style.padding[kCSSSideLeft].value_or(0);
  computed.indentRight += style.margin[kCSSSideRight].value_or(0) + style.padding[kCSSSideRight].value_or(0);
  computed.widthTWIPS = std::max<sLONG>(kTWIPSPerPoint, computed.widthTWIPS - style.margin[kCSSSideLeft].value_or(0) -
                                                            style.margin[kCSSSideRight].value_or(0));
  flow.pendingTop = std::max(flow.pendingTop, std::max(marginTop, flow.lastBottom));
  flow.lastBottom = 0;
  if (isItem) {
    flow.listItemPending = true;
    if (element.parent && element.parent->IsElement("ol")) {
      // The first item of a list starts its numbering.
      const HTMLNode* first = nullptr;
      for (const HTMLNode* sibling : element.parent->Children())
        if (sibling->IsElement("li")) {
          first = sibling;
          break;
        }
      if (first == &element) {
        sLONG8 start = 1;
        if (const std::string_view* value = Attribute(*element.parent, "start")) FromUTF8(*value).GetLong(start);
        flow.listStart = static_cast<sLONG>(std::clamp<sLONG8>(start, 0, kListStartContinue - 1));
      }
    }
  }
  if (element.IsElement("hr")) {
    OpenParagraph(computed, flow);
    sRectCSS borders = sRectCSS::All(kBorderStyleNone);
    borders.bottom = kBorderStyleSolid;
    flow.paragraphBox[kDOC_PROP_BORDER_STYLE] = VDocProperty(borders);
    flow.paragraphBox[kDOC_PROP_BORDER_WIDTH] =
        VDocProperty(sRectDimensionCSS::All(VDimensionCSS(kHorizontalRuleWidthTWIPS)));
    Flush(flow);
  } else {
    // The element's own box (background, border, padding) goes to its paragraph when it makes
    // exactly one; a container of several blocks keeps only its indents.
    std::map<eDocProperty, VDocProperty> box = style.box;
    box.erase(kDOC_PROP_LIST_STYLE_TYPE);
    const HTMLNode::ChildRange children = element.Children();
    bool onlyInline = std::none_of(children.begin(), children.end(), [](const HTMLNode* child) {
      return !child->IsText() && (IsBlockElement(child->name) || child->IsElement("table") || child->IsElement("li"));
    });
    if (onlyInline && !isList) {
      OpenParagraph(computed, flow);
      flow.paragraphBox = box;
      if (style.padding[kCSSSideTop] || style.padding[kCSSSideBottom]) {
        sRectDimensionCSS padding = sRectDimensionCSS::All(VDimensionCSS(0));
        for (eCSSSide side : {kCSSSideLeft, kCSSSideTop, kCSSSideRight, kCSSSideBottom})
          padding[side] = VDimensionCSS(style.padding[side].value_or(0));
        flow.paragraphBox[kDOC_PROP_PADDING] = VDocProperty(padding);
        flow.block.indentLeft -= style.padding[kCSSSideLeft].value_or(0);
        flow.block.indentRight -= style.padding[kCSSSideRight].value_or(0);
      }
    }
    // A line break right after the start tag of pre is not content.
    flow.skipLeadingNewline = style.pre.value_or(false);
    Walk(element, computed, flow);
    flow.skipLeadingNewline = false;
    if (isItem && flow.listItemPending) OpenParagraph(computed, flow);  // an empty item still shows its marker
    Flush(flow);
  }
  flow.lastBottom = std::max(flow.lastBottom, marginBottom);
}

void ForeignReader::Table(const HTMLNode& element, const Computed& computed, const ElementStyle& style, Flow& flow) {
  Flush(flow);
  auto table = VRefPtr<VDocTable>::Adopt(new VDocTable());
  // Rows in the order browsers show them: head, bodies and loose rows, foot.
  std::vector<const HTMLNode*> heads, bodies, feet;
  for (const HTMLNode* child : element.Children()) {
    if (child->IsElement("tr")) bodies.push_back(child);
    auto& group = child->IsElement("thead") ? heads : child->IsElement("tfoot") ? feet : bodies;
    if (child->IsElement("thead") || child->IsElement("tbody") || child->IsElement("tfoot"))
      for (const HTMLNode* row : child->Children())
        if (row->IsElement("tr")) group.push_back(row);
  }
  std::vector<const HTMLNode*> rows = heads;
  rows.insert(rows.end(), bodies.begin(), bodies.end());
  rows.insert(rows.end(), feet.begin(), feet.end());

  const sLONG tableWidth = ReadPixelsOrPercent(Attribute(element, "width"), fOptions.dpi, computed.widthTWIPS)
                               .value_or(style.box.count(kDOC_PROP_WIDTH)
                                             ? style.box.at(kDOC_PROP_WIDTH).GetDimension().GetNumberTWIPS()
                                             : computed.widthTWIPS - computed.indentLeft - computed.indentRight);
  sLONG border = 0;
  if (const std::string_view* value = Attribute(element, "border"))
    border = value->empty() ? 1 : std::clamp<sLONG>(ReadSpan(value, 100), 0, 100);
  sLONG cellPadding = kCellPaddingTWIPS;
  if (auto padding = ReadPixelsOrPercent(Attribute(element, "cellpadding"), fOptions.dpi, 0)) cellPadding = *padding;

  struct PlacedCell {
    VDocNode* cell;
    sLONG column;
  };
  std::vector<PlacedCell> placed;
  std::vector<std::vector<bool>> occupied(rows.size());
  std::vector<std::optional<sLONG>> columnWidths;
  sLONG padding = 0, columns = 0;
  auto mark = [&occupied](size_t row, sLONG column) {
    if (occupied[row].size() <= static_cast<size_t>(column)) occupied[row].resize(static_cast<size_t>(column) + 1);
    occupied[row][static_cast<size_t>(column)] = true;
  };
  auto isOccupied = [&occupied](size_t row, sLONG column) {
    return static_cast<size_t>(column) < occupied[row].size() && occupied[row][static_cast<size_t>(column)];
  };
  for (size_t r = 0; r < rows.size(); ++r) {
    auto row = VRefPtr<VDocTableRow>::Adopt(new VDocTableRow());
    sLONG column = 0;
    auto pad = [&]() {
      if (padding >= kHTMLMaxPaddingCells) return;
      ++padding;
      auto empty = VRefPtr<VDocTableCell>::Adopt(new VDocTableCell());
      empty->AddChild(VRefPtr<VDocParagraph>::Adopt(new VDocParagraph()).Get());
      placed.push_back({empty.Get(), column});
      row->AddChild(empty.Get());
    };
    for (const HTMLNode* cellElement : rows[r]->Children()) {
      if (!cellElement->IsElement("td") && !cellElement->IsElement("th")) continue;
      while (isOccupied(r, column) && column < kHTMLMaxTableColumns) {
        pad();
        ++column;
      }
      if (column >= kHTMLMaxTableColumns) break;
      sLONG colspan = std::max<sLONG>(1, ReadSpan(Attribute(*cellElement, "colspan"), kHTMLMaxColSpan));
      colspan = std::min(colspan, kHTMLMaxTableColumns - column);
      sLONG rowspan = ReadSpan(Attribute(*cellElement, "rowspan"), kHTMLMaxRowSpan);
      if (rowspan == 0) rowspan = static_cast<sLONG>(rows.size() - r);  // to the end of the table
      rowspan = std::min<sLONG>(std::max<sLONG>(rowspan, 1), static_cast<sLONG>(rows.size() - r));

      Computed cellComputed = computed;
      cellComputed.indentLeft = cellComputed.indentRight = 0;
      cellComputed.listLevel = 0;
      cellComputed.listType = kListStyleNone;
      ElementStyle cellStyle = Cascade(*cellElement, cellComputed);
      auto cell = VRefPtr<VDocTableCell>::Adopt(new VDocTableCell());
      for (const auto& [id, value] : cellStyle.box)
        if (id != kDOC_PROP_WIDTH) cell->SetProperty(id, value);
      if (const std::string_view* valign = Attribute(*cellElement, "valign"))
        if (auto align = PropertyFromCSS(kDOC_PROP_VERTICAL_ALIGN, FromUTF8(*valign)))
          cell->SetProperty(kDOC_PROP_VERTICAL_ALIGN, *align);
      sRectDimensionCSS cellPaddings = sRectDimensionCSS::All(VDimensionCSS(cellPadding));
      for (eCSSSide side : {kCSSSideLeft, kCSSSideTop, kCSSSideRight, kCSSSideBottom})
        if (cellStyle.padding[side]) cellPaddings[side] = VDimensionCSS(*cellStyle.padding[side]);
      cell->SetPadding(cellPaddings);
      if (border > 0 && !cellStyle.box.count(kDOC_PROP_BORDER_STYLE)) {
        cell->SetBorderStyle(sRectCSS::All(kBorderStyleSolid));
        cell->SetBorderWidth(sRectDimensionCSS::All(VDimensionCSS(kCellPaddingTWIPS)));
      }
      if (colspan == 1) {
        std::optional<sLONG> width = ReadPixelsOrPercent(Attribute(*cellElement, "width"), fOptions.dpi, tableWidth);
        if (!width && cellStyle.box.count(kDOC_PROP_WIDTH))
          width = cellStyle.box[kDOC_PROP_WIDTH].GetDimension().GetNumberTWIPS();
        if (width) {
          if (columnWidths.size() <= static_cast<size_t>(column)) columnWidths.resize(static_cast<size_t>(column) + 1);
          columnWidths[static_cast<size_t>(column)] =
              std::max(columnWidths[static_cast<size_t>(column)].value_or(0), *width);
        }
      }
      cellComputed.widthTWIPS = std::max<sLONG>(kTWIPSPerPoint, tableWidth / std::max<sLONG>(1, columns + colspan));
      Flow cellFlow;
      cellFlow.container = cell.Get();
      Walk(*cellElement, cellComputed, cellFlow);
      EndFlow(cellFlow);
      if (cell->GetChildCount() == 0) cell->AddChild(VRefPtr<VDocParagraph>::Adopt(new VDocParagraph()).Get());
      placed.push_back({cell.Get(), column});
      row->AddChild(cell.Get());
      for (sLONG k = 0; k < rowspan; ++k)
        for (sLONG c = 0; c < colspan; ++c) mark(r + static_cast<size_t>(k), column + c);
      ++column;
      for (sLONG c = 1; c < colspan; ++c, ++column) pad();
    }
    while (isOccupied(r, column) && column < kHTMLMaxTableColumns) {
      pad();
      ++column;
    }
    columns = std::max(columns, column);
    table->AddChild(row.Get());
  }
  // Every cell gets an absolute width: its column's, the columns without one sharing the rest.
  columnWidths.resize(static_cast<size_t>(columns));
  sLONG fixed = 0, open = 0;
  for (const auto& width : columnWidths) width ? fixed += *width : ++open;
  const sLONG share = open > 0 ? std::max<sLONG>(kTWIPSPerPoint, (tableWidth - fixed) / open) : 0;
  for (const PlacedCell& cell : placed)
    cell.cell->SetWidth(VDimensionCSS(columnWidths[static_cast<size_t>(cell.column)].value_or(share)));
  for (const auto& [id, value] : style.box)
    if (id != kDOC_PROP_WIDTH) table->SetProperty(id, value);
  if (const std::string_view* align = Attribute(element, "align"))
    if (auto value = PropertyFromCSS(kDOC_PROP_TEXT_ALIGN, FromUTF8(*align))) table->SetAlign(value->GetSLONG());
  sLONG top = flow.container->GetChildCount() > 0 ? std::max(flow.pendingTop, flow.lastBottom) : 0;
  if (top > 0) table->SetMargin({VDimensionCSS(0), VDimensionCSS(top), VDimensionCSS(0), VDimensionCSS(0)});
  flow.pendingTop = flow.lastBottom = 0;
  flow.lastParagraph = nullptr;
  flow.container->AddChild(table.Get());
}

}  // namespace

VRefPtr<VDocText> ReadForeign(const HTMLNode& root, const ReadOptions& options) {
  return ForeignReader(options).Read(root);
}

}  // namespace nubo::html
