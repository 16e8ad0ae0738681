// Reads HTML that is not ours as a browser shows it, as far as the model reaches: block boxes
// become paragraphs with their margins collapsed and resolved to absolute lengths, inline
// formatting becomes runs, lists become list paragraphs, tables keep an aligned grid.
#include "toolbox/html/HTMLForeignReader.h"

#include <algorithm>

#include "toolbox/core/VURL.h"
#include "toolbox/document/DocCharacterStyles.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VDocParagraph.h"
#include "toolbox/document/css/CSSKeywords.h"
#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/document/css/VCSSUtil.h"

namespace nubo::html {

namespace foreign {

// Browsers cap spans as HTML says: colspan at 1000, rowspan at 65534.
constexpr sLONG kHTMLMaxColSpan = 1000;
constexpr sLONG kHTMLMaxRowSpan = 65534;
constexpr sLONG kHTMLMaxTableColumns = 1000;
// Empty cells added to keep a table's grid aligned, at most this many per table.
constexpr sLONG kHTMLMaxPaddingCells = 200000;
// The indent of each list level, and of blockquote and dd: 40 px.
constexpr sLONG kListIndentTWIPS = 600;
constexpr sLONG kCellPaddingTWIPS = 15;  // 1 px
constexpr sLONG kMaxTableBorderPixels = 100;
constexpr sLONG kHorizontalRuleWidthTWIPS = 15;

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
      "script",   "style", "head",   "template", "title",  "meta",     "link",  "base",    "select",  "option",
      "datalist", "input", "iframe", "embed",    "applet", "frameset", "frame", "param",   "source",  "track",
      "area",     "map",   "svg",    "math",     "canvas", "audio",    "video", "noembed", "noframes"};
  return std::find(std::begin(kSkipped), std::end(kSkipped), name) != std::end(kSkipped);
}

namespace {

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

}  // namespace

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
  SettleLinkedPictures(*fDocument, fOptions);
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

namespace {

// An object element that a browser shows as a picture: one of an image type, or of no type
// whose data names a picture file.
bool IsPictureObject(const HTMLNode& element) {
  const std::string_view* data = Attribute(element, "data");
  if (!data || data->empty()) return false;
  if (const std::string_view* type = Attribute(element, "type")) return type->substr(0, 6) == "image/";
  VString name = VURL(FromUTF8(*data), true).GetFilePath().GetPosixPath().Lowered();
  for (const char* extension : {".png", ".jpg", ".jpeg", ".gif", ".svg", ".bmp", ".tif", ".tiff"})
    if (name.EndsWith(VString(extension))) return true;
  return false;
}

}  // namespace

void ForeignReader::Picture(const HTMLNode& element, const Computed& computed, Flow& flow) {
  const std::string_view* src = Attribute(element, element.IsElement("object") ? "data" : "src");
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
  // An object shows its picture, or else what it holds, as a browser does.
  if (element.IsElement("object") && IsPictureObject(element)) {
    const VString data = FromUTF8(*Attribute(element, "data"));
    VString refusal;
    if (!IsScriptURL(data) && fDocument->RetainLinkedPicture(data, &refusal)) {
      Picture(element, parent, flow);
      return;
    }
    if (!refusal.IsEmpty()) fDocument->AddImportWarning(VString("picture ") + data + VString(": ") + refusal);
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
    border = value->empty() ? 1 : std::clamp<sLONG>(ReadSpan(value, kMaxTableBorderPixels), 0, kMaxTableBorderPixels);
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

}  // namespace foreign

VRefPtr<VDocText> ReadForeign(const HTMLNode& root, const ReadOptions& options) {
  return foreign::ForeignReader(options).Read(root);
}

}  // namespace nubo::html
