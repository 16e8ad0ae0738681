// Reads HTML that is not ours as a browser shows it, as far as the model reaches: block boxes
// become paragraphs with their margins collapsed and resolved to absolute lengths, inline
// formatting becomes runs, lists become list paragraphs, tables keep an aligned grid.
#include "toolbox/html/HTMLForeignReader.h"

#include <algorithm>

#include "toolbox/core/VErrorBase.h"
#include "toolbox/core/VURL.h"
#include "toolbox/document/DocCharacterStyles.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/document/VDocParagraph.h"
#include "toolbox/document/css/CSSKeywords.h"
#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/document/css/VCSSUtil.h"

namespace nubo::html {

namespace foreign {

// 15 twips are three quarters of a point, one CSS pixel at 96 to the inch.
constexpr sLONG kHorizontalRuleWidthTWIPS = 15;

// Element kinds a browser knows; unknown elements are inline and keep their text.
bool IsBlockElement(std::string_view name) {
  // li and table are not in this list; Block tests for both by name when it decides whether an
  // element holds blocks.
  static constexpr std::string_view kBlocks[] = {
      "address", "article", "aside",    "blockquote", "body",    "center",  "dd",   "details",  "dialog", "dir", "div",
      "dl",      "dt",      "fieldset", "figcaption", "figure",  "footer",  "form", "h1",       "h2",     "h3",  "h4",
      "h5",      "h6",      "header",   "hgroup",     "html",    "legend",  "main", "menu",     "nav",    "ol",  "p",
      "pre",     "section", "summary",  "ul",         "caption", "listing", "xmp",  "plaintext"};
  return std::find(std::begin(kBlocks), std::end(kBlocks), name) != std::end(kBlocks);
}

// Names are compared exactly, so a name in capitals does not match.
bool IsSkippedElement(std::string_view name) {
  static constexpr std::string_view kSkipped[] = {
      "script",   "style", "head",   "template", "title",  "meta",     "link",    "base",    "select", "option",
      "datalist", "input", "iframe", "embed",    "applet", "frameset", "frame",   "param",   "source", "track",
      "area",     "map",   "math",   "canvas",   "audio",  "video",    "noembed", "noframes"};
  return std::find(std::begin(kSkipped), std::end(kSkipped), name) != std::end(kSkipped);
}

// A null `text` stands for a missing attribute and gives no length. With a `reference` of 9000,
// "50%" gives 4500 twips. Zero passes as a length, negative values do not.
std::optional<sLONG> ReadPixelsOrPercent(const std::string_view* text, Real dpi, sLONG reference) {
  if (!text) return std::nullopt;
  VDimensionCSS length;
  if (!length.FromStringCSS(FromUTF8(*text), dpi, false)) return std::nullopt;
  sLONG twips = length.GetNumberTWIPS(reference);
  if (twips < 0) return std::nullopt;
  return twips;
}

namespace {

// Unsets the fields of `run` that `base` gives the same value: they are the paragraph's.
void SubtractBase(VTextStyle& run, const VTextStyle& base) {
  // A run keeps what differs from the base. With a bold base, a bold run loses its flag and takes
  // the paragraph's, while a run with bold 0 keeps the 0 and so stays light inside a bold heading.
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
  // The returned element style is dropped on purpose here and for body; what counts is what
  // Cascade leaves in `computed`.
  if (const HTMLNode* html = FindElement(root, "html")) Cascade(*html, computed);
  // Must stand between the two cascades: the root's size is known only after html is cascaded, and
  // rem lengths on body and below are resolved against it.
  UseRootFontSize(computed.fontTWIPS);
  const HTMLNode* body = FindElement(root, "body");
  if (body) Cascade(*body, computed);
  // Without a body element the whole tree is walked from the root.
  Walk(body ? *body : root, computed, flow);
  // Closes the paragraph still open and writes the last bottom margin, which Flush by itself
  // leaves in the flow.
  EndFlow(flow);
  SettleLinkedPictures(*fDocument, fOptions);
  return fDocument;
}

// Asking for an id also claims it: of two elements with id "a", the first call returns "a" and the
// second returns an empty string. Call it once per element, since a second call for the same
// element finds its own id taken.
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
  // A moved-from string has no guaranteed content, so it is cleared; otherwise a second node could
  // get the same id.
  flow.pendingID.Clear();
  return id;
}

// Text in a heading carries just its differences from the heading's class style, so a plain h1 run
// does not repeat the bold and size that the class gives.
VTextStyle ForeignReader::RunStyle(const Computed& computed) const {
  VTextStyle run = computed.chars;
  SubtractBase(run, computed.headingChars);
  return run;
}

void ForeignReader::HeadingClass(const std::string& heading, const Computed& computed) {
  VDocClassStyleManager* manager = fDocument->GetClassStyleManager();
  // The first paragraph of a heading level defines the class. Later ones return here, which fits
  // because fHeadingChars also keeps one style per level.
  if (manager->RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString(heading.c_str()))) return;
  auto style = VRefPtr<VDocClassStyle>::Adopt(new VDocClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString(heading.c_str())));
  TextStyleToCharProps(computed.headingChars, *style);
  manager->AddOrReplaceClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString(heading.c_str()), style.Get());
}

void ForeignReader::OpenParagraph(const Computed& computed, Flow& flow) {
  // Calls on an open paragraph change nothing, so callers need not check first. The block state is
  // copied from whoever opens it; inline elements met later do not alter the paragraph's indents
  // or heading.
  if (flow.open) return;
  flow.open = true;
  // The start of a paragraph counts as following a space, which drops leading blanks. Callers that
  // add content therefore set lastSpace after this call, not before.
  flow.lastSpace = true;
  flow.block = computed;
}

// Turns the open paragraph into a node of the container, or drops it when it has nothing to show.
// A dropped paragraph leaves pendingTop and lastBottom as they were, so margins collapse through
// empty elements to the next paragraph.
void ForeignReader::Flush(Flow& flow) {
  if (flow.widths) flow.widths->EndLine();
  if (!flow.open) return;
  flow.open = false;
  // Collapsing leaves at most one blank at the end, so cutting one character is enough. The last
  // character is checked because lastSpace is also true after a br, whose break must stay.
  if (!flow.block.pre && flow.lastSpace && !flow.text.IsEmpty() &&
      flow.text.GetText()[flow.text.GetText().GetLength() - 1] == u' ')
    flow.text.TruncateTo(flow.text.GetText().GetLength() - 1);
  // An empty paragraph is still made when it has to show a list marker or a box of its own, such
  // as the border of an hr.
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
  // Inherited values go first so that the element's own box, set next, wins where both name a
  // property.
  for (const auto& [id, value] : block.inherited) paragraph->SetProperty(id, value);
  for (const auto& [id, value] : flow.paragraphBox) paragraph->SetProperty(id, value);
  if (!block.heading.empty()) {
    HeadingClass(block.heading, block);
    paragraph->SetClass(VString(block.heading.c_str()));
  }
  // The marker goes to the first paragraph made inside the item, which may belong to a p within
  // the li. Clearing the flag leaves further paragraphs of the same item without a marker.
  if (flow.listItemPending) {
    paragraph->SetListStyleType(block.listType);
    if (flow.listStart != 0) paragraph->SetListStart(flow.listStart);
    flow.listItemPending = false;
    flow.listStart = 0;
  }
  // The whole gap between two paragraphs is put into the top margin of the second: a bottom of 200
  // followed by a top of 300 gives 300, not 500. Loose text after a block never passes through
  // Block, so lastBottom is consulted here too. The first node of a container gets no top margin.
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
  // A plain pointer that EndFlow uses later to add a bottom margin, so it relies on the container
  // keeping the paragraph.
  flow.lastParagraph = paragraph.Get();
  flow.paragraphBox.clear();
}

void ForeignReader::EndFlow(Flow& flow) {
  Flush(flow);
  // Flush resets lastBottom whenever it makes a paragraph, so a value left here comes from blocks
  // that closed after the last one. No paragraph follows to take it as a top margin, so it becomes
  // the bottom of the last.
  if (flow.lastParagraph && flow.lastBottom > 0) {
    // Flush sets no margin when top and indents are all zero; in that case the rectangle starts
    // from zeros instead of being read from the property.
    sRectDimensionCSS margin = flow.lastParagraph->GetProperty(kDOC_PROP_MARGIN).IsInherited()
                                   ? sRectDimensionCSS::All(VDimensionCSS(0))
                                   : flow.lastParagraph->GetProperty(kDOC_PROP_MARGIN).GetRectDimension();
    margin.bottom = VDimensionCSS(flow.lastBottom);
    flow.lastParagraph->SetMargin(margin);
  }
}

// Adds one text node to the flow, opening a paragraph if something remains to be shown. Blanks are
// collapsed across node borders, because lastSpace carries over from the previous node.
void ForeignReader::Text(std::string_view utf8, const Computed& computed, Flow& flow) {
  VString text = FromUTF8(utf8);
  if (!computed.pre) {
    // Runs of blanks become one space; the text only shrinks, so it is written in place.
    std::u16string collapsed(text.u16().size(), u'\0');
    UniChar* out = collapsed.data();
    // With a paragraph open, "a " followed by " b" in the next node gives "a b". With none open,
    // leading blanks vanish.
    bool space = flow.open ? flow.lastSpace : true;
    for (UniChar c : text.u16()) {
      // A no-break space is not among these characters and is kept. The first comparison settles
      // most characters at once.
      if (c <= u' ' && (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f')) {
        if (!space) *out++ = u' ';
        space = true;
      } else {
        *out++ = c;
        space = false;
      }
    }
    collapsed.resize(static_cast<size_t>(out - collapsed.data()));
    // Blanks between two block tags end here, before a paragraph is opened for them.
    if (collapsed.empty()) return;
    OpenParagraph(computed, flow);
    // Set after OpenParagraph, which resets the flag to true for a new paragraph.
    flow.lastSpace = space;
    text = VString(std::move(collapsed));
  } else {
    if (flow.skipLeadingNewline && text.BeginsWith(VString("\n"))) text.Remove(0, 1);
    // Cleared by the first text, so a newline at the start of a later text node is kept.
    flow.skipLeadingNewline = false;
    if (text.IsEmpty()) return;
    OpenParagraph(computed, flow);
    // Pairs are reduced first; otherwise a carriage return would stay behind next to each break.
    text.Exchange(VString("\r\n"), VString("\n"));
    text.ExchangeUniChar(u'\n', kParagraphEnd);  // a line break inside the paragraph
    // Keeps a blank that follows preformatted text, and stops Flush from cutting a preformatted
    // blank at the end of an ordinary paragraph.
    flow.lastSpace = false;
  }
  // Measures the text after collapsing, so blanks that are not shown do not widen a column.
  if (flow.widths) MeasureText(text, computed, *flow.widths);
  flow.text.Append(text, RunStyle(computed));
}

namespace {

// An object element that a browser shows as a picture: one of an image type, or of no type
// whose data names a picture file.
bool IsPictureObject(const HTMLNode& element) {
  const std::string_view* data = Attribute(element, "data");
  if (!data || data->empty()) return false;
  // A type attribute decides alone: with "application/pdf" the answer is no, even if the data ends
  // in ".png".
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
    // When no source comes back the image is still added, with its alternative text and size.
    VString source = ResolvePictureSource(FromUTF8(*src), fOptions);
    if (!source.IsEmpty()) image->SetSource(source);
  }
  if (const std::string_view* alt = Attribute(element, "alt")) image->SetAltText(FromUTF8(*alt));
  if (VString id = TakeID(element); !id.IsEmpty()) image->SetID(id);
  if (auto width = ReadPixelsOrPercent(Attribute(element, "width"), fOptions.dpi, computed.widthTWIPS))
    image->SetWidth(VDimensionCSS(*width));
  if (auto height = ReadPixelsOrPercent(Attribute(element, "height"), fOptions.dpi, computed.widthTWIPS))
    image->SetHeight(VDimensionCSS(*height));
  // The picture's own cascade works on a copy; the run that holds the picture is styled from the
  // surrounding text.
  Computed own = computed;
  ElementStyle style = Cascade(element, own);
  if (style.display == eDisplay::kNone) return;
  AppendPicture(std::move(image), style, computed, flow);
}

void ForeignReader::AppendPicture(VRefPtr<VDocImage> image, ElementStyle& style, const Computed& computed, Flow& flow) {
  // Sizes from declarations replace those that Picture took from the width and height attributes,
  // so this has to come after them.
  for (eDocProperty id : {kDOC_PROP_WIDTH, kDOC_PROP_HEIGHT})
    if (style.box.count(id)) image->SetProperty(id, style.box[id]);
  MeasurePicture(*image, flow);
  OpenParagraph(computed, flow);
  // A picture counts as content, so a blank right after it is kept.
  flow.lastSpace = false;
  // Read before the image is moved into the text reference, after which `image` is empty.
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
    // A br opens a paragraph if there is none, so a break with no text around it still takes up a
    // line.
    OpenParagraph(parent, flow);
    flow.text.Append(VString::FromUniChar(kParagraphEnd), RunStyle(parent));
    // Blanks that follow the break in the source are dropped, as at the start of a paragraph.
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
  // An object shows its picture, or else what it holds, as a browser does.
  if (element.IsElement("object") && IsPictureObject(element)) {
    // IsPictureObject has already found a non-empty data attribute, so the pointer is not null.
    const VString data = FromUTF8(*Attribute(element, "data"));
    VString refusal;
    // The script test comes first, so such an address is not passed on to be retrieved. In either
    // case of failure control runs on below, and the object's children are read like those of
    // another element.
    if (!IsScriptURL(data) && fDocument->RetainLinkedPicture(data, &refusal)) {
      Picture(element, parent, flow);
      return;
    }
    if (!refusal.IsEmpty()) fDocument->AddImportWarning(VString("picture ") + data + VString(": ") + refusal);
  }
  Computed computed = parent;
  // The digit test keeps hr out, which also has two letters and starts with h.
  if (element.name.size() == 2 && element.name[0] == 'h' && element.name[1] >= '1' && element.name[1] <= '6') {
    computed.heading = element.name;
    computed.headingChars = computed.chars;
  }
  // A browser gives a link its own colour over the inherited one, unless the link's own
  // style names a colour: without one the run takes the look of links.
  if (element.IsElement("a") && Attribute(element, "href")) computed.chars.SetHasForeColor(false);
  ElementStyle style = Cascade(element, computed);
  // Descendants inherit `heading` but have another name, so this runs for the heading element
  // itself.
  if (!computed.heading.empty() && computed.heading == element.name) {
    // The heading's class style holds what the browser's style sheet gives headings.
    auto known = fHeadingChars.find(element.name);
    // The first h1 read fixes the style for its level. If it has size 24 and a later h1 has 18,
    // the later runs differ from the class and keep their 18 as direct formatting.
    if (known == fHeadingChars.end()) {
      VTextStyle headingChars;
      headingChars.SetBold(1);
      if (computed.chars.GetFontSize() > 0) headingChars.SetFontSize(computed.chars.GetFontSize());
      known = fHeadingChars.emplace(std::string(element.name), headingChars).first;
    }
    computed.headingChars = known->second;
  }
  // Without a declaration of its own the element keeps the inherited state.
  if (style.pre) computed.pre = *style.pre;
  if (element.IsElement("a")) {
    // A link with an empty or script address gets no link style, but its text is still read.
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

// Reads a block or list item. `computed` is Element's own copy, changed here so that the children
// inherit the indents and width. Margins are collected in the flow, and Flush turns them into
// paragraph margins.
void ForeignReader::Block(const HTMLNode& element, Computed& computed, const ElementStyle& style, Flow& flow) {
  // Must come before the margins below are collected, or text standing in front of this block
  // would take this block's top margin.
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
    // A declared marker type, on the list or inherited, wins over the type attribute and the
    // defaults by level.
    if (!style.box.count(kDOC_PROP_LIST_STYLE_TYPE) && !computed.inherited.count(kDOC_PROP_LIST_STYLE_TYPE)) {
      if (element.IsElement("ol")) {
        static constexpr std::pair<char, sLONG> kTypes[] = {{'1', kListStyleDecimal},
                                                            {'a', kListStyleLowerLatin},
                                                            {'A', kListStyleUpperLatin},
                                                            {'i', kListStyleLowerRoman},
                                                            {'I', kListStyleUpperRoman}};
        computed.listType = kListStyleDecimal;
        // Letters are told apart by case: "a" and "A" give different markers, and an unknown value
        // leaves decimal.
        if (const std::string_view* type = Attribute(element, "type"))
          for (auto [letter, value] : kTypes)
            if (type->size() == 1 && (*type)[0] == letter) computed.listType = value;
      } else {
        // The level counts lists of both kinds, so a ul inside an ol gets the circle.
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
  // Margins narrow the width that percentages refer to; padding is added to insetTWIPS instead.
  // From 9071, margins of 600 on both sides leave 7871. The lower bound of one point keeps the
  // width positive.
  computed.widthTWIPS = std::max<sLONG>(kTWIPSPerPoint, computed.widthTWIPS - style.margin[kCSSSideLeft].value_or(0) -
                                                            style.margin[kCSSSideRight].value_or(0));
  computed.insetTWIPS += style.padding[kCSSSideLeft].value_or(0) + style.padding[kCSSSideRight].value_or(0);
  // Tops of nested blocks collapse into the largest: a div with 100 around a p with 240 gives 240,
  // and a preceding bottom of 300 gives 300.
  flow.pendingTop = std::max(flow.pendingTop, std::max(marginTop, flow.lastBottom));
  // The old bottom has passed into pendingTop, which frees the field for the bottoms of blocks
  // inside this one.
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
      // Later items carry no start number, so they do not begin the numbering anew.
      if (first == &element) {
        sLONG8 start = 1;
        if (const std::string_view* value = Attribute(*element.parent, "start")) FromUTF8(*value).GetLong(start);
        // start="5" gives 5. The upper bound stays below kListStartContinue, so a number from the
        // page cannot be taken for that constant.
        flow.listStart = static_cast<sLONG>(std::clamp<sLONG8>(start, 0, kListStartContinue - 1));
      }
    }
  }
  if (element.IsElement("hr")) {
    OpenParagraph(computed, flow);
    flow.paragraphID = std::move(id);
    sRectCSS borders = sRectCSS::All(kBorderStyleNone);
    // The width below is set on all four sides, but the bottom alone has a visible style, so one
    // line is drawn.
    borders.bottom = kBorderStyleSolid;
    flow.paragraphBox[kDOC_PROP_BORDER_STYLE] = VDocProperty(borders);
    flow.paragraphBox[kDOC_PROP_BORDER_WIDTH] =
        VDocProperty(sRectDimensionCSS::All(VDimensionCSS(kHorizontalRuleWidthTWIPS)));
    Flush(flow);
  } else {
    // The element's own box (background, border, padding) goes to its paragraph when it makes
    // exactly one; a container of several blocks keeps only its indents.
    std::map<eDocProperty, VDocProperty> box = style.box;
    // The marker type reaches the paragraph through listType in Flush, not through the box.
    box.erase(kDOC_PROP_LIST_STYLE_TYPE);
    const HTMLNode::ChildRange children = element.Children();
    // Looks at direct children by element name. Deeper blocks do not count here; they flush the
    // paragraph when the walk reaches them.
    bool onlyInline = std::none_of(children.begin(), children.end(), [](const HTMLNode* child) {
      return !child->IsText() && (IsBlockElement(child->name) || child->IsElement("table") || child->IsElement("li"));
    });
    if (onlyInline && !isList) {
      OpenParagraph(computed, flow);
      flow.paragraphID = std::move(id);
      flow.paragraphBox = box;
      // Vertical padding needs the padding property, which then holds all four sides. The left and
      // right values were already added to the indents and are taken off again: a left padding of
      // 100 would otherwise shift the text by 200. With horizontal padding alone the indents carry
      // it.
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
    // Covers an element without text, whose flag would otherwise swallow a newline further on.
    flow.skipLeadingNewline = false;
    // Reached for example by an item that holds just an empty nested list, where no paragraph has
    // taken the marker yet.
    if (isItem && flow.listItemPending) OpenParagraph(computed, flow);  // an empty item still shows its marker
    Flush(flow);
  }
  // A block's bottom collapses with that of its last child: a p with 300 inside a div with 100
  // leaves 300.
  flow.lastBottom = std::max(flow.lastBottom, marginBottom);
}

}  // namespace foreign

VRefPtr<VDocText> ReadForeign(const HTMLNode& root, const ReadOptions& options) {
  // A new reader for each call starts with no claimed ids and no heading styles. It holds
  // `options` by reference, which lasts here because the reader ends with the statement.
  return foreign::ForeignReader(options).Read(root);
}

}  // namespace nubo::html
