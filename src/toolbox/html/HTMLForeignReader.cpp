// Reads HTML that is not ours as a browser shows it, as far as the model reaches: block boxes
// become paragraphs with their margins collapsed and resolved to absolute lengths, inline
// formatting becomes runs, lists become list paragraphs, tables keep an aligned grid.
#include <algorithm>
#include <array>
#include <map>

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
      "address", "article", "aside",   "blockquote", "body",   "center", "dd",      "details", "dialog", "dir",
      "div",     "dl",      "dt",      "fieldset",   "figcaption", "figure", "footer", "form", "h1",     "h2",
      "h3",      "h4",      "h5",      "h6",         "header", "hgroup", "html",    "legend",  "main",   "menu",
      "nav",     "ol",      "p",       "pre",        "section", "summary", "ul",    "caption", "listing", "xmp",
      "plaintext"};
  return std::find(std::begin(kBlocks), std::end(kBlocks), name) != std::end(kBlocks);
}

bool IsSkippedElement(std::string_view name) {
  static constexpr std::string_view kSkipped[] = {"script", "style", "head", "template", "title", "meta",
                                                  "link",   "base",  "select", "option", "datalist", "input",
                                                  "iframe", "object", "embed", "applet", "frameset", "frame",
                                                  "param",  "source", "track", "area", "map", "svg", "math",
                                                  "canvas", "audio", "video", "noembed", "noframes"};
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
      {"b", "font-weight:bold"}, {"strong", "font-weight:bold"},
      {"i", "font-style:italic"}, {"em", "font-style:italic"}, {"cite", "font-style:italic"},
      {"var", "font-style:italic"}, {"dfn", "font-style:italic"},
      {"u", "text-decoration:underline"}, {"ins", "text-decoration:underline"},
      {"s", "text-decoration:line-through"}, {"strike", "text-decoration:line-through"},
      {"del", "text-decoration:line-through"},
      {"sub", "vertical-align:sub"}, {"sup", "vertical-align:super"},
      {"small", "font-size:0.83em"}, {"big", "font-size:1.2em"},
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
    for (const char* element : {"p", "h1", "h2", "h3", "h4", "h5", "h6", "blockquote", "figure", "ul", "ol", "dl",
                                "dd", "pre", "center", "address", "b", "strong", "i", "em", "cite", "var", "dfn", "u",
                                "ins", "s", "strike", "del", "sub", "sup", "small", "big", "th"})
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
  VTextStyle chars;                      // character formatting, every field that applies
  sLONG fontTWIPS = kCSSMediumFontSizeTWIPS;
  std::map<eDocProperty, VDocProperty> inherited;  // text-align, line-height, text-indent, direction
  sLONG indentLeft = 0, indentRight = 0;           // from the margins and paddings of blocks around
  sLONG widthTWIPS = kDefaultTextWidthTWIPS;       // what percentages are taken of
  bool pre = false;
  sLONG listLevel = 0;
  sLONG listType = kListStyleNone;
  std::string heading;                   // "h1".."h6" inside a heading
  VTextStyle headingChars;               // what the heading's class style gives
};

// The declarations of one element after the cascade, split by what they do.
struct ElementStyle {
  std::map<eDocProperty, VDocProperty> box;  // margins, padding, borders, background ... (resolved)
  std::array<std::optional<sLONG>, 4> margin, padding;  // twips by eCSSSide
  eDisplay display = eDisplay::kInline;
  std::optional<bool> pre;
};

const std::string* Attribute(const HTMLNode& element, const char* name) { return element.FindAttribute(name); }

std::optional<sLONG> ReadPixelsOrPercent(const std::string* text, Real dpi, sLONG reference) {
  if (!text) return std::nullopt;
  VDimensionCSS length;
  if (!length.FromStringCSS(FromUTF8(*text), dpi, false)) return std::nullopt;
  sLONG twips = length.GetNumberTWIPS(reference);
  if (twips < 0) return std::nullopt;
  return twips;
}

sLONG ReadSpan(const std::string* text, sLONG max) {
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
    Computed block;  // the state of the block the open paragraph belongs to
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
  void ApplyDeclaration(const sCSSDeclaration& declaration, Computed& computed, ElementStyle& style);
  void SetSides(std::array<std::optional<sLONG>, 4>& sides, const VString& value, const Computed& computed, bool negative);
  void Walk(const HTMLNode& element, const Computed& computed, Flow& flow);
  void Element(const HTMLNode& element, const Computed& parent, Flow& flow);
  void Block(const HTMLNode& element, Computed& computed, const ElementStyle& style, Flow& flow);
  void Text(const std::string& utf8, const Computed& computed, Flow& flow);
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
  std::map<std::string, VTextStyle> fHeadingChars;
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
  std::vector<const HTMLNode*> pending{&root};
  while (!pending.empty()) {
    const HTMLNode* node = pending.back();
    pending.pop_back();
    if (node->IsElement("style")) {
      std::vector<CSSRule> rules = ParseStyleSheet(FromUTF8(node->GetTextContent()));
      for (CSSRule& rule : rules) fRules.push_back(std::move(rule));
      continue;
    }
    if (node->IsElement("title") && fDocument->GetProperty(kDOC_PROP_TITLE).IsInherited()) {
      VString title = FromUTF8(node->GetTextContent());
      title.TrimSpaces();
      fDocument->SetTitle(title);
      continue;
    }
    if (node->IsElement("script")) continue;
    for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
      if (!(*child)->IsText()) pending.push_back(child->get());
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
      static constexpr std::pair<const char*, std::pair<Real, Real>> kSizes[] = {
          {"a4", {210, 297}}, {"a5", {148, 210}}, {"a3", {297, 420}}, {"letter", {215.9, 279.4}},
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

void ForeignReader::SetSides(std::array<std::optional<sLONG>, 4>& sides, const VString& value, const Computed& computed,
                             bool negative) {
  std::vector<VString> words = value.Split(u' ', false);
  if (words.empty() || words.size() > 4) return;
  std::array<sLONG, 4> read{};  // top right bottom left
  for (size_t i = 0; i < words.size(); ++i) {
    VDimensionCSS length;
    if (words[i].EqualToUSASCIICString("auto")) {
      read[i] = 0;
      continue;
    }
    if (!length.FromStringCSS(words[i], fOptions.dpi, true, computed.fontTWIPS,
                              negative ? kCSSLengthNegativeAllowed : 0))
      return;
    read[i] = length.GetNumberTWIPS(computed.widthTWIPS);
  }
  if (words.size() < 2) read[1] = read[0];
  if (words.size() < 3) read[2] = read[0];
  if (words.size() < 4) read[3] = read[1];
  sides[kCSSSideTop] = read[0];
  sides[kCSSSideRight] = read[1];
  sides[kCSSSideBottom] = read[2];
  sides[kCSSSideLeft] = read[3];
}

void ForeignReader::ApplyDeclaration(const sCSSDeclaration& declaration, Computed& computed, ElementStyle& style) {
  const VString& name = declaration.fProperty;
  const VString& value = declaration.fValue;
  const std::string key = name.ToUTF8();
  CSSReadContext context{fOptions.dpi, computed.fontTWIPS, true};
  static constexpr std::pair<const char*, eCSSSide> kSideNames[] = {
      {"top", kCSSSideTop}, {"right", kCSSSideRight}, {"bottom", kCSSSideBottom}, {"left", kCSSSideLeft}};
  if (key == "display") {
    if (value.EqualToUSASCIICString("none")) style.display = eDisplay::kNone;
    else if (value.EqualToUSASCIICString("block")) style.display = eDisplay::kBlock;
    else if (value.EqualToUSASCIICString("list-item")) style.display = eDisplay::kListItem;
    else if (value.EqualToUSASCIICString("inline") || value.EqualToUSASCIICString("inline-block")) style.display = eDisplay::kInline;
    return;
  }
  if (key == "white-space") {
    style.pre = value.BeginsWith(VString("pre"));
    return;
  }
  if (key == "margin" || key == "padding") {
    SetSides(key == "margin" ? style.margin : style.padding, value, computed, key == "margin");
    return;
  }
  for (const auto& [side, which] : kSideNames) {
    if (key == std::string("margin-") + side || key == std::string("padding-") + side) {
      std::array<std::optional<sLONG>, 4> one;
      SetSides(one, value, computed, key[0] == 'm');
      if (one[kCSSSideTop]) (key[0] == 'm' ? style.margin : style.padding)[which] = one[kCSSSideTop];
      return;
    }
  }
  if (key == "font-family") {
    VString family = FirstFontFamily(value);
    if (!family.IsEmpty()) computed.chars.SetFontName(family);
    return;
  }
  if (key == "font-size") {
    if (auto size = PropertyFromCSS(kDOC_PROP_FONT_SIZE, value, context)) {
      sLONG twips = size->GetDimension().GetNumberTWIPS(computed.fontTWIPS);
      if (twips > 0) {
        computed.fontTWIPS = twips;
        computed.chars.SetFontSize(ICSSUtil::TWIPSToPoint(twips));
      }
    }
    return;
  }
  if (key == "font-weight") {
    sLONG parent = computed.chars.GetBold() == 1 ? kFontWeightBold : kFontWeightNormal, weight = 0;
    if (FontWeightFromCSS(value, parent, weight)) computed.chars.SetBold(weight >= kFontWeightBold);
    return;
  }
  if (key == "background" || key == "background-color") {
    for (const VString& word : value.Split(u' ', false)) {
      if (auto color = PropertyFromCSS(kDOC_PROP_BACKGROUND_COLOR, word)) {
        style.box[kDOC_PROP_BACKGROUND_COLOR] = *color;
        break;
      }
    }
    return;
  }
  if (key == "text-decoration-line") {
    if (auto decoration = PropertyFromCSS(kDOC_PROP_TEXT_DECORATION, value)) {
      sLONG bits = decoration->GetSLONG();
      if (bits & kTextDecorationUnderline) computed.chars.SetUnderline(1);
      if (bits & kTextDecorationLineThrough) computed.chars.SetStrikeout(1);
      if (bits == 0) computed.chars.SetUnderline(0), computed.chars.SetStrikeout(0);
    }
    return;
  }
  if (key == "border" || key.starts_with("border-top") || key.starts_with("border-right") ||
      key.starts_with("border-bottom") || key.starts_with("border-left")) {
    // "border[-side]: width style colour" in any order.
    if (key.find('-') != std::string::npos && key.rfind('-') != key.find('-')) return;  // border-top-width etc.
    std::vector<eCSSSide> sides;
    for (const auto& [side, which] : kSideNames)
      if (key == "border" || key == std::string("border-") + side) sides.push_back(which);
    sRectCSS styles = style.box.count(kDOC_PROP_BORDER_STYLE) ? style.box[kDOC_PROP_BORDER_STYLE].GetRectCSS() : sRectCSS();
    sRectCSS colors = style.box.count(kDOC_PROP_BORDER_COLOR) ? style.box[kDOC_PROP_BORDER_COLOR].GetRectCSS() : sRectCSS::All(static_cast<sLONG>(kRGBAOpaqueAlpha));
    sRectDimensionCSS widths = style.box.count(kDOC_PROP_BORDER_WIDTH) ? style.box[kDOC_PROP_BORDER_WIDTH].GetRectDimension() : sRectDimensionCSS();
    for (const VString& word : value.Split(u' ', false)) {
      if (auto border = PropertyFromCSS(kDOC_PROP_BORDER_STYLE, word)) {
        for (eCSSSide side : sides) styles[side] = border->GetRectCSS()[side];
      } else if (auto color = PropertyFromCSS(kDOC_PROP_BORDER_COLOR, word)) {
        for (eCSSSide side : sides) colors[side] = color->GetRectCSS()[side];
      } else {
        VDimensionCSS width;
        if (width.FromStringCSS(word, fOptions.dpi, true, computed.fontTWIPS))
          for (eCSSSide side : sides) widths[side] = VDimensionCSS(width.GetNumberTWIPS());
      }
    }
    style.box[kDOC_PROP_BORDER_STYLE] = VDocProperty(styles);
    style.box[kDOC_PROP_BORDER_COLOR] = VDocProperty(colors);
    style.box[kDOC_PROP_BORDER_WIDTH] = VDocProperty(widths);
    return;
  }
  const DocPropertyInfo* info = FindPropertyByCSSName(name, false);
  if (!info) return;
  eDocProperty id = info->id;
  // On inline boxes these are the run's.
  if (id == kDOC_PROP_VERTICAL_ALIGN && style.display == eDisplay::kInline) id = kDOC_PROP_CHAR_VERTICAL_ALIGN;
  std::optional<VDocProperty> read = PropertyFromCSS(id, value, context);
  if (!read) return;
  if (IsCharacterProperty(id)) {
    VDocNode scratch(kDOC_NODE_TYPE_CLASS_STYLE);
    scratch.SetProperty(id, *read);
    CharPropsToTextStyle(scratch, computed.chars);
    return;
  }
  if (read->IsDimension() && !read->GetDimension().IsEmpty() && id != kDOC_PROP_LINE_HEIGHT) {
    const VDimensionCSS& length = read->GetDimension();
    read = VDocProperty(VDimensionCSS(length.GetNumberTWIPS(computed.widthTWIPS)));
  } else if (read->IsRectDimension()) {
    sRectDimensionCSS rect = read->GetRectDimension();
    for (eCSSSide side : {kCSSSideLeft, kCSSSideTop, kCSSSideRight, kCSSSideBottom})
      if (!rect[side].IsEmpty()) rect[side] = VDimensionCSS(rect[side].GetNumberTWIPS(computed.widthTWIPS));
    read = VDocProperty(rect);
  }
  if (info->inheritance == ePropInheritance::kInherited)
    computed.inherited[id] = *read;
  else
    style.box[id] = *read;
  if (id == kDOC_PROP_LIST_STYLE_TYPE) computed.listType = read->GetSLONG();
}

ElementStyle ForeignReader::Cascade(const HTMLNode& element, Computed& computed) {
  ElementStyle style;
  style.display = IsBlockElement(element.name) ? eDisplay::kBlock : eDisplay::kInline;
  if (element.IsElement("li")) style.display = eDisplay::kListItem;
  if (element.IsElement("table")) style.display = eDisplay::kTable;
  if (IsSkippedElement(element.name)) style.display = eDisplay::kNone;

  std::vector<sCSSDeclaration> declarations = UserAgentDeclarations(element.name);
  // Presentational attributes come before the author's style sheets.
  auto presentational = [&](const char* attribute, const char* property) {
    if (const std::string* value = Attribute(element, attribute))
      declarations.push_back({VString(property), FromUTF8(*value), false});
  };
  presentational("align", "text-align");
  presentational("bgcolor", "background-color");
  if (element.IsElement("font")) {
    presentational("color", "color");
    if (const std::string* face = Attribute(element, "face")) declarations.push_back({VString("font-family"), FromUTF8(*face), false});
    if (const std::string* size = Attribute(element, "size")) {
      static constexpr const char* kFontSizes[] = {"7.5pt", "10pt", "12pt", "13.5pt", "18pt", "24pt", "36pt"};
      sLONG8 n = 3;
      VString text = FromUTF8(*size);
      bool relative = !text.IsEmpty() && (text[0] == u'+' || text[0] == u'-');
      if (text.GetLong(n)) {
        if (relative) n += 3;
        n = std::clamp<sLONG8>(n, 1, 7);
        declarations.push_back({VString("font-size"), VString(kFontSizes[n - 1]), false});
      }
    }
  }
  if (IsMonospace(element.name)) declarations.push_back({VString("font-family"), VString(kMonospaceFont), false});
  if (element.IsElement("pre") || element.IsElement("listing") || element.IsElement("xmp") || element.IsElement("plaintext"))
    declarations.push_back({VString("white-space"), VString("pre"), false});

  std::vector<std::pair<uLONG, std::pair<size_t, const std::vector<sCSSDeclaration>*>>> matched;
  for (const MatchedRule& rule : fSelectors)
    if (Matches(rule.selector, element)) matched.push_back({rule.selector.specificity, {rule.order, rule.declarations}});
  std::stable_sort(matched.begin(), matched.end(),
                   [](const auto& a, const auto& b) { return a.first != b.first ? a.first < b.first : a.second.first < b.second.first; });
  std::vector<sCSSDeclaration> important;
  for (const auto& rule : matched)
    for (const sCSSDeclaration& declaration : *rule.second.second)
      (declaration.fImportant ? important : declarations).push_back(declaration);
  if (const std::string* inlineStyle = Attribute(element, "style")) {
    std::vector<sCSSDeclaration> own;
    ParseCSSDeclarations(FromUTF8(*inlineStyle), own);
    for (const sCSSDeclaration& declaration : own) (declaration.fImportant ? important : declarations).push_back(declaration);
  }
  declarations.insert(declarations.end(), important.begin(), important.end());
  // Font size first: em lengths of the same element are taken of it.
  static const VString kFontSize("font-size");
  for (const sCSSDeclaration& declaration : declarations)
    if (declaration.fProperty == kFontSize) ApplyDeclaration(declaration, computed, style);
  for (const sCSSDeclaration& declaration : declarations)
    if (declaration.fProperty != kFontSize) ApplyDeclaration(declaration, computed, style);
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
  if (!flow.block.pre && flow.lastSpace && !flow.text.IsEmpty() && flow.text.GetText()[flow.text.GetText().GetLength() - 1] == u' ')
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
  sLONG top = flow.lastParagraph || flow.container->GetChildCount() > 0 ? std::max(flow.pendingTop, flow.lastBottom) : 0;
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

void ForeignReader::Text(const std::string& utf8, const Computed& computed, Flow& flow) {
  VString text = FromUTF8(utf8);
  if (!computed.pre) {
    VString collapsed;
    collapsed.Reserve(text.GetLength());
    bool space = flow.open ? flow.lastSpace : true;
    for (UniChar c : text.u16()) {
      if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f') {
        if (!space) collapsed.AppendUniChar(u' ');
        space = true;
      } else {
        collapsed.AppendUniChar(c);
        space = false;
      }
    }
    if (collapsed.IsEmpty()) return;
    OpenParagraph(computed, flow);
    flow.lastSpace = space;
    text = std::move(collapsed);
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
  const std::string* src = Attribute(element, "src");
  auto image = VRefPtr<VDocImage>::Adopt(new VDocImage());
  if (src) {
    VString source = ResolvePictureSource(FromUTF8(*src), fOptions);
    if (!source.IsEmpty()) image->SetSource(source);
  }
  if (const std::string* alt = Attribute(element, "alt")) image->SetAltText(FromUTF8(*alt));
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
  for (const auto& child : element.children) {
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
      known = fHeadingChars.emplace(element.name, headingChars).first;
    }
    computed.headingChars = known->second;
  }
  if (style.pre) computed.pre = *style.pre;
  if (element.IsElement("a")) {
    const std::string* href = Attribute(element, "href");
    if (href && !href->empty() && !IsScriptURL(FromUTF8(*href)))
      computed.chars.GetStylesExtAndCreate()->SetURLLink(FromUTF8(*href), false);
  }
  switch (style.display) {
    case eDisplay::kNone: return;
    case eDisplay::kInline: Walk(element, computed, flow); return;
    case eDisplay::kTable: Table(element, computed, style, flow); return;
    default: Block(element, computed, style, flow); return;
  }
}

void ForeignReader::Block(const HTMLNode& element, Computed& computed, const ElementStyle& style, Flow& flow) {
  Flush(flow);
  const bool isList = element.IsElement("ul") || element.IsElement("ol") || element.IsElement("menu") || element.IsElement("dir");
  const bool isItem = style.display == eDisplay::kListItem;
  if (isList) {
    // Nested lists sit inside items: their own margins do not add space.
    ++computed.listLevel;
    computed.indentLeft += kListIndentTWIPS;
    if (!style.box.count(kDOC_PROP_LIST_STYLE_TYPE) && !computed.inherited.count(kDOC_PROP_LIST_STYLE_TYPE)) {
      if (element.IsElement("ol")) {
        static constexpr std::pair<char, sLONG> kTypes[] = {{'1', kListStyleDecimal}, {'a', kListStyleLowerLatin},
                                                            {'A', kListStyleUpperLatin}, {'i', kListStyleLowerRoman},
                                                            {'I', kListStyleUpperRoman}};
        computed.listType = kListStyleDecimal;
        if (const std::string* type = Attribute(element, "type"))
          for (auto [letter, value] : kTypes)
            if (type->size() == 1 && (*type)[0] == letter) computed.listType = value;
      } else {
        computed.listType = computed.listLevel == 1 ? kListStyleDisc : computed.listLevel == 2 ? kListStyleCircle : kListStyleSquare;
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
      for (const auto& sibling : element.parent->children)
        if (sibling->IsElement("li")) {
          first = sibling.get();
          break;
        }
      if (first == &element) {
        sLONG8 start = 1;
        if (const std::string* value = Attribute(*element.parent, "start")) FromUTF8(*value).GetLong(start);
        flow.listStart = static_cast<sLONG>(std::clamp<sLONG8>(start, 0, kListStartContinue - 1));
      }
    }
  }
  if (element.IsElement("hr")) {
    OpenParagraph(computed, flow);
    sRectCSS borders = sRectCSS::All(kBorderStyleNone);
    borders.bottom = kBorderStyleSolid;
    flow.paragraphBox[kDOC_PROP_BORDER_STYLE] = VDocProperty(borders);
    flow.paragraphBox[kDOC_PROP_BORDER_WIDTH] = VDocProperty(sRectDimensionCSS::All(VDimensionCSS(kHorizontalRuleWidthTWIPS)));
    Flush(flow);
  } else {
    // The element's own box (background, border, padding) goes to its paragraph when it makes
    // exactly one; a container of several blocks keeps only its indents.
    std::map<eDocProperty, VDocProperty> box = style.box;
    box.erase(kDOC_PROP_LIST_STYLE_TYPE);
    bool onlyInline = std::none_of(element.children.begin(), element.children.end(), [](const auto& child) {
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
  for (const auto& child : element.children) {
    if (child->IsElement("tr")) bodies.push_back(child.get());
    auto& group = child->IsElement("thead") ? heads : child->IsElement("tfoot") ? feet : bodies;
    if (child->IsElement("thead") || child->IsElement("tbody") || child->IsElement("tfoot"))
      for (const auto& row : child->children)
        if (row->IsElement("tr")) group.push_back(row.get());
  }
  std::vector<const HTMLNode*> rows = heads;
  rows.insert(rows.end(), bodies.begin(), bodies.end());
  rows.insert(rows.end(), feet.begin(), feet.end());

  const sLONG tableWidth = ReadPixelsOrPercent(Attribute(element, "width"), fOptions.dpi, computed.widthTWIPS)
                               .value_or(style.box.count(kDOC_PROP_WIDTH)
                                             ? style.box.at(kDOC_PROP_WIDTH).GetDimension().GetNumberTWIPS()
                                             : computed.widthTWIPS - computed.indentLeft - computed.indentRight);
  sLONG border = 0;
  if (const std::string* value = Attribute(element, "border")) border = value->empty() ? 1 : std::clamp<sLONG>(ReadSpan(value, 100), 0, 100);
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
    for (const auto& cellElement : rows[r]->children) {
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
      if (const std::string* valign = Attribute(*cellElement, "valign"))
        if (auto align = PropertyFromCSS(kDOC_PROP_VERTICAL_ALIGN, FromUTF8(*valign))) cell->SetProperty(kDOC_PROP_VERTICAL_ALIGN, *align);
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
        if (!width && cellStyle.box.count(kDOC_PROP_WIDTH)) width = cellStyle.box[kDOC_PROP_WIDTH].GetDimension().GetNumberTWIPS();
        if (width) {
          if (columnWidths.size() <= static_cast<size_t>(column)) columnWidths.resize(static_cast<size_t>(column) + 1);
          columnWidths[static_cast<size_t>(column)] = std::max(columnWidths[static_cast<size_t>(column)].value_or(0), *width);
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
  if (const std::string* align = Attribute(element, "align"))
    if (auto value = PropertyFromCSS(kDOC_PROP_TEXT_ALIGN, FromUTF8(*align))) table->SetAlign(value->GetSLONG());
  sLONG top = flow.container->GetChildCount() > 0 ? std::max(flow.pendingTop, flow.lastBottom) : 0;
  if (top > 0) table->SetMargin({VDimensionCSS(0), VDimensionCSS(top), VDimensionCSS(0), VDimensionCSS(0)});
  flow.pendingTop = flow.lastBottom = 0;
  flow.lastParagraph = nullptr;
  flow.container->AddChild(table.Get());
}

}  // namespace

VRefPtr<VDocText> ReadForeign(const HTMLNode& root, const ReadOptions& options) { return ForeignReader(options).Read(root); }

}  // namespace nubo::html
