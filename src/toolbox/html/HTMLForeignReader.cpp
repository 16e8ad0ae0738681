// Reads HTML that is not ours as a browser shows it, as far as the model reaches: block boxes
// become paragraphs with their margins collapsed and resolved to absolute lengths, inline
// formatting becomes runs, lists become list paragraphs, tables keep an aligned grid.
#include "toolbox/html/HTMLForeignReader.h"

#include <algorithm>

#include "toolbox/core/VErrorBase.h"
#include "toolbox/document/DocCharacterStyles.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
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
      "script",   "style", "head",   "template", "title",  "meta",   "link",     "base",    "select",  "option",
      "datalist", "input", "iframe", "object",   "embed",  "applet", "frameset", "frame",   "param",   "source",
      "track",    "area",  "map",    "math",     "canvas", "audio",  "video",    "noembed", "noframes"};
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
  // What the root and the body give is inherited by everything: fonts, colours, alignment.
  // Their boxes are the page's, which @page sets.
  Computed computed;
  if (const HTMLNode* html = FindElement(root, "html")) Cascade(*html, computed);
  UseRootFontSize(computed.fontTWIPS);
  const HTMLNode* body = FindElement(root, "body");
  if (body) Cascade(*body, computed);
  Walk(body ? *body : root, computed, flow);
  EndFlow(flow);
  return fDocument;
}

namespace {

// The URL of an @import: `url("a.css") print`, `url(a.css)` or `"a.css" screen`, and the
// media that follow it.
std::pair<VString, VString> ReadImportPrelude(const VString& prelude) {
  std::u16string_view text = prelude.view();
  size_t end = 0;
  VString url;
  if (text.size() > 4 && VString(text.substr(0, 4)).EqualToUSASCIICString("url(")) {
    end = text.find(u')');
    if (end == std::u16string_view::npos) return {};
    url = ReadCSSString(VString(text.substr(4, end - 4))).value_or(VString());
    ++end;
  } else if (!text.empty() && (text[0] == u'"' || text[0] == u'\'')) {
    end = text.find(text[0], 1);
    if (end == std::u16string_view::npos) return {};
    url = UnescapeCSSIdentifier(VString(text.substr(1, end - 1)));
    ++end;
  } else {
    return {};
  }
  VString media(text.substr(end));
  media.TrimSpaces();
  return {url, media};
}

// `href` as the document refers to it, given the sheet that names it (empty: the document
// itself). Queries and fragments do not name a file.
VString ResolveAgainstSheet(const VString& href, const VString& sheet) {
  VString url = href;
  url.TrimSpaces();
  VIndex cut = url.FindUniChar(u'?');
  VIndex hash = url.FindUniChar(u'#');
  if (cut < 0 || (hash >= 0 && hash < cut)) cut = hash;
  if (cut >= 0) url.Truncate(cut);
  if (url.IsEmpty() || sheet.IsEmpty() || url.BeginsWith(VString("/"))) return url;
  for (VIndex i = 0; i < url.GetLength() && url[i] != u'/'; ++i)
    if (url[i] == u':') return url;  // a scheme of its own
  VIndex slash = sheet.GetLength() - 1;
  while (slash >= 0 && sheet[slash] != u'/') --slash;
  return slash < 0 ? url : sheet.SubString(0, slash + 1) + url;
}

// The same file named in the same way: "a/./b/../c.css" is "a/c.css".
VString NormalizeLinkPath(const VString& url) {
  std::vector<VString> kept;
  for (const VString& part : url.Split(u'/', true)) {
    if (part == VString(".")) continue;
    if (part == VString("..") && !kept.empty() && kept.back() != VString("..") && !kept.back().IsEmpty()) {
      kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  VString joined;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) joined.AppendUniChar(u'/');
    joined.AppendString(kept[i]);
  }
  return joined;
}

bool HasWord(std::string_view list, std::string_view word) {
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find_first_of(" \t\n\r\f", start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view token = list.substr(start, end - start);
    if (token.size() == word.size() &&
        std::equal(token.begin(), token.end(), word.begin(), [](char a, char b) { return (a | 0x20) == b; }))
      return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

void ForeignReader::AddStyleSheet(const VString& text, const VString& sheetURL, sLONG depth) {
  for (CSSRule& rule : ParseStyleSheet(text)) {
    if (rule.atRule == VString("import")) {
      // An import's rules come where it stands, before the sheet's own.
      auto [href, media] = ReadImportPrelude(rule.selector);
      if (!href.IsEmpty() && MediaMatchesPrint(media) && depth < kHTMLMaxImportDepth)
        LinkStyleSheet(ResolveAgainstSheet(href, sheetURL), depth + 1);
      continue;
    }
    ExpandDeclarations(rule.declarations, 0);
    fRules.push_back(std::move(rule));
  }
}

void ForeignReader::LinkStyleSheet(const VString& url, sLONG depth) {
  if (url.IsEmpty() || !fOptions.baseFolder || fStyleSheetsRead >= kHTMLMaxLinkedStyleSheets) return;
  // A sheet that imports itself, directly or not, is read once.
  if (!fStyleSheetURLs.insert(NormalizeLinkPath(url)).second) return;
  ++fStyleSheetsRead;
  std::string bytes;
  {
    StErrorContextInstaller quiet(false);  // a sheet that cannot be had leaves the page unstyled by it
    const VSize allowed = std::min<VSize>(kHTMLMaxStyleSheetBytes, kHTMLMaxLinkedStyleSheetBytes - fStyleSheetBytes);
    if (allowed == 0 || VDocImagePictureDataManager::ReadLinkedFile(url, *fOptions.baseFolder, allowed, bytes) != VE_OK)
      return;
  }
  fStyleSheetBytes += static_cast<VSize>(bytes.size());
  std::string_view utf8(bytes);
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  AddStyleSheet(FromUTF8(utf8), url, depth);
}

void ForeignReader::UseRootFontSize(sLONG rootTWIPS) {
  fRootFontTWIPS = rootTWIPS > 0 ? rootTWIPS : kCSSMediumFontSizeTWIPS;
  for (CSSRule& rule : fRules) ExpandDeclarations(rule.declarations, fRootFontTWIPS);
  // Declarations read before may have changed in place: what was found of them is found again.
  fKinds.clear();
  fReadValues.clear();
  fStyleAttributes.clear();
}

void ForeignReader::ReadHead(const HTMLNode& root) {
  const HTMLNode* node = &root;
  while (node) {
    bool skipChildren = node->IsText() || node->IsElement("script");
    if (node->IsElement("style")) {
      const std::string_view* media = Attribute(*node, "media");
      if (!media || MediaMatchesPrint(FromUTF8(*media))) AddStyleSheet(FromUTF8(node->GetTextContent()), VString(), 0);
      skipChildren = true;
    } else if (node->IsElement("link")) {
      const std::string_view* rel = Attribute(*node, "rel");
      const std::string_view* href = Attribute(*node, "href");
      const std::string_view* media = Attribute(*node, "media");
      const std::string_view* type = Attribute(*node, "type");
      // Alternative sheets are the reader's to choose, and a browser shows none of them.
      if (rel && href && HasWord(*rel, "stylesheet") && !HasWord(*rel, "alternate") &&
          (!type || type->empty() || HasWord(*type, "text/css")) && (!media || MediaMatchesPrint(FromUTF8(*media))))
        LinkStyleSheet(ResolveAgainstSheet(FromUTF8(*href), VString()), 0);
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

VString ForeignReader::TakeID(const HTMLNode& element) {
  const std::string_view* attribute = Attribute(element, "id");
  if (!attribute) return VString();
  VString id = VDocNode::CleanID(FromUTF8(*attribute));
  // Generated ids are the model's own; a repeated id stays with its first element.
  if (id.IsEmpty() || VDocNode::IsGeneratedID(id) || !fIDs.insert(id).second) return VString();
  return id;
}

VString ForeignReader::NodeID(Flow& flow) {
  VString id = std::move(flow.pendingID);
  flow.pendingID.Clear();
  return id;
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
  if (flow.widths) flow.widths->EndLine();
  if (!flow.open) return;
  flow.open = false;
  if (!flow.block.pre && flow.lastSpace && !flow.text.IsEmpty() &&
      flow.text.GetText()[flow.text.GetText().GetLength() - 1] == u' ')
    flow.text.TruncateTo(flow.text.GetText().GetLength() - 1);
  if (flow.text.IsEmpty() && !flow.listItemPending && flow.paragraphBox.empty()) {
    // An element that makes no paragraph hands its id to the next node.
    if (flow.pendingID.IsEmpty()) flow.pendingID = std::move(flow.paragraphID);
    flow.paragraphID.Clear();
    return;
  }
  auto paragraph = VRefPtr<VDocParagraph>::Adopt(new VDocParagraph());
  if (!flow.paragraphID.IsEmpty()) {
    paragraph->SetID(flow.paragraphID);
    flow.paragraphID.Clear();
    flow.pendingID.Clear();  // the element around has its place at this paragraph's start, which is taken
  } else if (VString id = NodeID(flow); !id.IsEmpty()) {
    paragraph->SetID(id);
  }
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

ForeignReader::MeasuredFont& ForeignReader::FontToMeasure(const Computed& computed) {
  const VTextStyle& chars = computed.chars;
  const uLONG face =
      (chars.GetBold() == 1 ? uLONG(kFontFaceBold) : 0u) | (chars.GetItalic() == 1 ? uLONG(kFontFaceItalic) : 0u);
  static const VString kDefault(kDefaultFontName);
  const VString& name = chars.HasFontName() ? chars.GetFontName() : kDefault;
  if (fLastMeasured && fLastMeasuredFace == face && fLastMeasuredName == name) return *fLastMeasured;
  auto key = std::make_pair(name, face);
  auto found = fMeasuredFonts.find(key);
  if (found == fMeasuredFonts.end()) {
    MeasuredFont measured;
    {
      StErrorContextInstaller quiet(false);  // a font not installed is drawn with the default one
      measured.font = VFont::RetainFontFromFullName(name, kMeasuredFontSize, kFontDefaultDpi, face);
      if (!measured.font)
        measured.font = VFont::RetainFontFromFullName(kDefault, kMeasuredFontSize, kFontDefaultDpi, face);
    }
    found = fMeasuredFonts.emplace(std::move(key), std::move(measured)).first;
  }
  fLastMeasured = &found->second;
  fLastMeasuredName = name;
  fLastMeasuredFace = face;
  return found->second;
}

Real ForeignReader::MeasuredFont::Width(std::u16string_view word) {
  if (!font) return 0;
  constexpr float kUnmeasured = -1;
  Real width = 0;
  for (UniChar unit : word) {
    std::unique_ptr<std::array<float, 256>>& block = advances[unit >> 8];
    if (!block) {
      block = std::make_unique<std::array<float, 256>>();
      block->fill(kUnmeasured);
    }
    float& advance = (*block)[unit & 0xFF];
    if (advance == kUnmeasured) advance = static_cast<float>(font->GetTextWidth(VString::FromUniChar(unit)));
    width += advance;
  }
  return width;
}

void ForeignReader::MeasureText(const VString& text, const Computed& computed, ContentWidths& widths) {
  MeasuredFont& font = FontToMeasure(computed);
  // Widths scale with the size: words are measured once at one size.
  const Real scale = ICSSUtil::TWIPSToPoint(computed.fontTWIPS) / kMeasuredFontSize;
  const std::u16string_view units = text.view();
  size_t start = 0;
  while (start < units.size()) {
    // Collapsed text breaks at its spaces; pre text only where its lines end.
    size_t end = start;
    while (end < units.size() && units[end] != kParagraphEnd && (computed.pre || units[end] != u' ')) ++end;
    if (end > start) {
      const Real width = font.Width(units.substr(start, end - start)) * scale;
      widths.line += width;
      if (!computed.pre) widths.least = std::max(widths.least, width);
    }
    if (end < units.size()) {
      if (units[end] == kParagraphEnd) {
        if (computed.pre) widths.least = std::max(widths.least, widths.line);
        widths.EndLine();
      } else {
        widths.line += font.Width(u" ") * scale;
      }
    } else if (computed.pre) {
      widths.least = std::max(widths.least, widths.line);
    }
    start = end + 1;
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
  if (flow.widths) MeasureText(text, computed, *flow.widths);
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
  if (VString id = TakeID(element); !id.IsEmpty()) image->SetID(id);
  if (auto width = ReadPixelsOrPercent(Attribute(element, "width"), fOptions.dpi, computed.widthTWIPS))
    image->SetWidth(VDimensionCSS(*width));
  if (auto height = ReadPixelsOrPercent(Attribute(element, "height"), fOptions.dpi, computed.widthTWIPS))
    image->SetHeight(VDimensionCSS(*height));
  Computed own = computed;
  ElementStyle style = Cascade(element, own);
  if (style.display == eDisplay::kNone) return;
  for (eDocProperty id : {kDOC_PROP_WIDTH, kDOC_PROP_HEIGHT})
    if (style.box.count(id)) image->SetProperty(id, style.box[id]);
  MeasurePicture(*image, flow);
  OpenParagraph(computed, flow);
  flow.lastSpace = false;
  VString source = image->GetSource();
  flow.text.AppendReference(std::make_unique<VSpanTextRef>(VRefPtr<VDocNode>(std::move(image)), source),
                            RunStyle(computed), fOptions.spanRefMode);
}

namespace {

// The names that SVG spells with capitals, which the HTML parser has lowered.
std::string_view SVGName(std::string_view lowered) {
  static constexpr std::string_view kNames[] = {"viewBox",
                                                "preserveAspectRatio",
                                                "gradientUnits",
                                                "gradientTransform",
                                                "patternUnits",
                                                "patternContentUnits",
                                                "patternTransform",
                                                "clipPathUnits",
                                                "maskUnits",
                                                "maskContentUnits",
                                                "markerWidth",
                                                "markerHeight",
                                                "markerUnits",
                                                "refX",
                                                "refY",
                                                "textLength",
                                                "lengthAdjust",
                                                "startOffset",
                                                "stdDeviation",
                                                "baseFrequency",
                                                "numOctaves",
                                                "stitchTiles",
                                                "filterUnits",
                                                "primitiveUnits",
                                                "spreadMethod",
                                                "pathLength",
                                                "linearGradient",
                                                "radialGradient",
                                                "clipPath",
                                                "textPath",
                                                "foreignObject",
                                                "feGaussianBlur",
                                                "feOffset",
                                                "feBlend",
                                                "feColorMatrix",
                                                "feComposite",
                                                "feFlood",
                                                "feMerge",
                                                "feMergeNode",
                                                "feMorphology",
                                                "feTurbulence",
                                                "feDropShadow",
                                                "kernelMatrix",
                                                "tableValues",
                                                "xChannelSelector",
                                                "yChannelSelector",
                                                "diffuseConstant",
                                                "specularExponent",
                                                "surfaceScale",
                                                "zoomAndPan"};
  for (std::string_view name : kNames)
    if (name.size() == lowered.size() &&
        std::equal(name.begin(), name.end(), lowered.begin(), [](char a, char b) { return (a | 0x20) == (b | 0x20); }))
      return name;
  return lowered;
}

void AppendEscapedXML(std::string& out, std::string_view text, bool attribute) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        if (attribute) {
          out += "&quot;";
          break;
        }
        [[fallthrough]];
      default:
        out += c;
    }
  }
}

// The SVG document an inline svg element stands for: its elements and texts as XML, with the
// namespaces a stand-alone file declares.
std::string SerializeSVG(const HTMLNode& svg) {
  std::string out;
  bool hasNamespace = false, hasXLink = false;
  for (const HTMLAttribute& attribute : svg.Attributes()) {
    hasNamespace = hasNamespace || attribute.name == "xmlns";
    hasXLink = hasXLink || attribute.name == "xmlns:xlink";
  }
  const HTMLNode* node = &svg;
  while (node) {
    if (node->IsText()) {
      AppendEscapedXML(out, node->text, false);
    } else if (!node->IsElement("script")) {
      out += '<';
      out += SVGName(node->name);
      if (node == &svg) {
        if (!hasNamespace) out += " xmlns=\"http://www.w3.org/2000/svg\"";
        if (!hasXLink) out += " xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
      }
      for (const HTMLAttribute& attribute : node->Attributes()) {
        if (attribute.name.starts_with("on")) continue;  // scripts do not run
        out += ' ';
        out += SVGName(attribute.name);
        out += "=\"";
        AppendEscapedXML(out, attribute.value, true);
        out += '"';
      }
      out += '>';
      if (node->firstChild) {
        node = node->firstChild;
        continue;
      }
      out += "</";
      out += SVGName(node->name);
      out += '>';
    }
    // Close the elements that end here, up to the next sibling.
    while (node != &svg && !node->nextSibling) {
      node = node->parent;
      out += "</";
      out += SVGName(node->name);
      out += '>';
    }
    node = node == &svg ? nullptr : node->nextSibling;
  }
  return out;
}

}  // namespace

void ForeignReader::MeasurePicture(const VDocImage& image, Flow& flow) {
  if (!flow.widths) return;
  auto length = [&image](eDocProperty id) -> std::optional<Real> {
    const VDocProperty& value = image.GetProperty(id);
    if (value.IsInherited() || !value.IsDimension() || value.GetDimension().IsEmpty() ||
        value.GetDimension().IsPercent())
      return std::nullopt;
    return ICSSUtil::TWIPSToPoint(value.GetDimension().GetNumberTWIPS());
  };
  std::optional<Real> points = length(kDOC_PROP_WIDTH);
  if (!points) {
    // A picture without a declared width is as wide as it is: the one file read while reading
    // a page, once, for the picture store that its layout reads it from anyway.
    VRefPtr<VPictureData> data = VDocImagePictureDataManager::Get()->Retain(image.GetSource(), fOptions.baseFolder);
    if (!data || data->GetWidth() <= 0 || data->GetHeight() <= 0) return;
    constexpr Real kPointsPerPixel = 72.0 / kCSSDefaultDPI;
    const std::optional<Real> height = length(kDOC_PROP_HEIGHT);
    points = height ? *height * data->GetWidth() / data->GetHeight() : data->GetWidth() * kPointsPerPixel;
  }
  flow.widths->line += *points;
  flow.widths->least = std::max(flow.widths->least, *points);
}

void ForeignReader::InlineSVG(const HTMLNode& element, const Computed& computed, Flow& flow) {
  Computed own = computed;
  ElementStyle style = Cascade(element, own);
  if (style.display == eDisplay::kNone) return;
  VRefPtr<VPictureData> data;
  {
    StErrorContextInstaller quiet(false);  // a drawing that cannot be read is left out
    data = VPictureData::CreateFromBytes(SerializeSVG(element));
  }
  if (!data) return;
  auto image = VRefPtr<VDocImage>::Adopt(new VDocImage());
  image->SetSource(VDocImagePictureDataManager::Get()->CreateUrlIDFromPictureData(data));
  if (VString id = TakeID(element); !id.IsEmpty()) image->SetID(id);
  // Its own size: what it declares, else what it draws at.
  std::optional<sLONG> width = ReadPixelsOrPercent(Attribute(element, "width"), fOptions.dpi, computed.widthTWIPS);
  std::optional<sLONG> height = ReadPixelsOrPercent(Attribute(element, "height"), fOptions.dpi, computed.widthTWIPS);
  const Real twipsPerPixel = kTWIPSPerInch / fOptions.dpi;
  if (!width && data->GetWidth() > 0) width = ClampToLong(data->GetWidth() * twipsPerPixel);
  if (!height && data->GetHeight() > 0) height = ClampToLong(data->GetHeight() * twipsPerPixel);
  if (width) image->SetWidth(VDimensionCSS(*width));
  if (height) image->SetHeight(VDimensionCSS(*height));
  for (eDocProperty id : {kDOC_PROP_WIDTH, kDOC_PROP_HEIGHT})
    if (style.box.count(id)) image->SetProperty(id, style.box[id]);
  MeasurePicture(*image, flow);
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
    if (flow.widths) flow.widths->EndLine();
    return;
  }
  if (element.IsElement("img")) {
    Picture(element, parent, flow);
    return;
  }
  if (element.IsElement("svg")) {
    InlineSVG(element, parent, flow);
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
      if (VString id = TakeID(element); !id.IsEmpty()) {
        // The paragraph it lies in is where a link to it leads.
        VString& slot = flow.open ? flow.paragraphID : flow.pendingID;
        if (slot.IsEmpty()) slot = std::move(id);
      }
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
  VString id = TakeID(element);
  const bool isList =
      element.IsElement("ul") || element.IsElement("ol") || element.IsElement("menu") || element.IsElement("dir");
  const bool isItem = style.display == eDisplay::kListItem;
  if (isList) {
    // Nested lists sit inside items: their own margins do not add space.
    ++computed.listLevel;
    computed.indentLeft += kListIndentTWIPS;
    computed.insetTWIPS += kListIndentTWIPS;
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
  computed.insetTWIPS += style.padding[kCSSSideLeft].value_or(0) + style.padding[kCSSSideRight].value_or(0);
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
    flow.paragraphID = std::move(id);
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
      flow.paragraphID = std::move(id);
      flow.paragraphBox = box;
      if (style.padding[kCSSSideTop] || style.padding[kCSSSideBottom]) {
        sRectDimensionCSS padding = sRectDimensionCSS::All(VDimensionCSS(0));
        for (eCSSSide side : {kCSSSideLeft, kCSSSideTop, kCSSSideRight, kCSSSideBottom})
          padding[side] = VDimensionCSS(style.padding[side].value_or(0));
        flow.paragraphBox[kDOC_PROP_PADDING] = VDocProperty(padding);
        flow.block.indentLeft -= style.padding[kCSSSideLeft].value_or(0);
        flow.block.indentRight -= style.padding[kCSSSideRight].value_or(0);
      }
    } else if (!id.IsEmpty() && flow.pendingID.IsEmpty()) {
      flow.pendingID = std::move(id);  // a container of blocks begins where its first node does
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

namespace {

struct TableColumns {
  std::vector<sLONG> widths;
  sLONG least = 0, greatest = 0;  // what the whole table asks for
};

// A browser's automatic table layout: each column without a declared width has the least and
// the greatest width of its cells' content (a cell spanning columns spreads what they lack over
// them), and the columns share what the declared ones leave of the table: all of it when the
// table's width is declared, else no more than their content asks for. Below the least widths
// they shrink alike, so that the table stays on the page.
template <typename Measured>
TableColumns SizeColumns(const std::vector<std::optional<sLONG>>& declared, const std::vector<Measured>& cells,
                         sLONG tableWidth, bool tableWidthDeclared) {
  const size_t count = declared.size();
  std::vector<Real> least(count, 0), greatest(count, 0);
  for (const Measured& cell : cells)
    if (cell.colspan == 1 && static_cast<size_t>(cell.column) < count) {
      least[static_cast<size_t>(cell.column)] = std::max(least[static_cast<size_t>(cell.column)], cell.widths.least);
      greatest[static_cast<size_t>(cell.column)] =
          std::max(greatest[static_cast<size_t>(cell.column)], cell.widths.greatest);
    }
  for (const Measured& cell : cells) {
    if (cell.colspan == 1) continue;
    const size_t first = static_cast<size_t>(cell.column);
    const size_t last = std::min(count, first + static_cast<size_t>(cell.colspan));
    if (first >= last) continue;
    Real haveLeast = 0, haveGreatest = 0;
    for (size_t c = first; c < last; ++c) haveLeast += least[c], haveGreatest += greatest[c];
    const Real span = static_cast<Real>(last - first);
    for (size_t c = first; c < last; ++c) {
      if (cell.widths.least > haveLeast) least[c] += (cell.widths.least - haveLeast) / span;
      if (cell.widths.greatest > haveGreatest) greatest[c] += (cell.widths.greatest - haveGreatest) / span;
    }
  }
  TableColumns sized;
  sized.widths.assign(count, 0);
  Real fixed = 0, sumLeast = 0, sumGreatest = 0;
  size_t open = 0;
  for (size_t c = 0; c < count; ++c) {
    greatest[c] = std::max(greatest[c], least[c]) * kTWIPSPerPoint;
    least[c] *= kTWIPSPerPoint;
    if (declared[c]) {
      fixed += *declared[c];
    } else {
      sumLeast += least[c];
      sumGreatest += greatest[c];
      ++open;
    }
  }
  Real room = std::max<Real>(0, tableWidth - fixed);
  if (!tableWidthDeclared) room = std::min(room, sumGreatest);
  for (size_t c = 0; c < count; ++c) {
    Real width;
    if (declared[c]) {
      width = *declared[c];
    } else if (room >= sumGreatest) {
      // The room beyond the content goes to the columns as their content is wide.
      width = sumGreatest > 0 ? greatest[c] + (room - sumGreatest) * greatest[c] / sumGreatest
                              : room / static_cast<Real>(open);
    } else if (room >= sumLeast) {
      width = least[c] + (greatest[c] - least[c]) * (room - sumLeast) / std::max<Real>(1, sumGreatest - sumLeast);
    } else {
      width = sumLeast > 0 ? least[c] * room / sumLeast : room / static_cast<Real>(open);
    }
    sized.widths[c] = std::max<sLONG>(kTWIPSPerPoint, ClampToLong(width));
  }
  sized.least = ClampToLong(fixed + sumLeast);
  sized.greatest = ClampToLong(fixed + sumGreatest);
  return sized;
}

}  // namespace

void ForeignReader::Table(const HTMLNode& element, const Computed& computed, const ElementStyle& style, Flow& flow) {
  Flush(flow);
  auto table = VRefPtr<VDocTable>::Adopt(new VDocTable());
  VString tableID = TakeID(element);
  if (tableID.IsEmpty()) tableID = NodeID(flow);
  if (!tableID.IsEmpty()) table->SetID(tableID);
  flow.pendingID.Clear();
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

  std::optional<sLONG> declaredWidth =
      ReadPixelsOrPercent(Attribute(element, "width"), fOptions.dpi, computed.widthTWIPS);
  if (!declaredWidth && style.box.count(kDOC_PROP_WIDTH) && !style.box.at(kDOC_PROP_WIDTH).GetDimension().IsEmpty())
    declaredWidth = style.box.at(kDOC_PROP_WIDTH).GetDimension().GetNumberTWIPS();
  const sLONG tableWidth =
      declaredWidth.value_or(std::max<sLONG>(kTWIPSPerPoint, computed.widthTWIPS - computed.insetTWIPS));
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
  struct MeasuredCell {
    sLONG column, colspan;
    ContentWidths widths;
  };
  std::vector<MeasuredCell> measured;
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
    if (VString id = TakeID(*rows[r]); !id.IsEmpty()) row->SetID(id);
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
      cellComputed.indentLeft = cellComputed.indentRight = cellComputed.insetTWIPS = 0;
      cellComputed.listLevel = 0;
      cellComputed.listType = kListStyleNone;
      ElementStyle cellStyle = Cascade(*cellElement, cellComputed);
      auto cell = VRefPtr<VDocTableCell>::Adopt(new VDocTableCell());
      if (VString id = TakeID(*cellElement); !id.IsEmpty()) cell->SetID(id);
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
      ContentWidths contentWidths;
      cellFlow.widths = &contentWidths;
      Walk(*cellElement, cellComputed, cellFlow);
      EndFlow(cellFlow);
      contentWidths.EndLine();
      measured.push_back({column, colspan, contentWidths});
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
  // Every cell gets an absolute width: its column's declared one, or what its content asks for.
  columnWidths.resize(static_cast<size_t>(columns));
  const TableColumns sized = SizeColumns(columnWidths, measured, tableWidth, declaredWidth.has_value());
  for (const PlacedCell& cell : placed)
    cell.cell->SetWidth(VDimensionCSS(sized.widths[static_cast<size_t>(cell.column)]));
  if (flow.widths) {
    // A table inside a cell asks for what its columns ask for together.
    flow.widths->least = std::max(flow.widths->least, ICSSUtil::TWIPSToPoint(sized.least));
    flow.widths->line += ICSSUtil::TWIPSToPoint(sized.greatest);
    flow.widths->EndLine();
  }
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
