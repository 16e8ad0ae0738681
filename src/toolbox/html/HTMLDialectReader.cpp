// Reads our own dialect back into the model it was written from.
#include <set>
#include <string>
#include <unordered_map>

#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/core/json/VJSONObject.h"
#include "toolbox/document/DocCharacterStyles.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/document/VDocParagraph.h"
#include "toolbox/html/HTMLDialect.h"
#include "toolbox/html/HTMLProperties.h"
#include "toolbox/html/HTMLReaderCommon.h"
#include "toolbox/html/HTMLStyleSheet.h"

namespace nubo::html {

namespace {

// Builds a VDocText from a parsed HTML tree in the qz dialect. ReadDialect makes a DialectReader
// for one call, and Read takes the style sheets first, then the body, then the title and last the
// pictures. Blocks go through Node, which recurses by way of Children. A paragraph's text goes
// through Inline, which carries a VTextStyle down the nested elements and feeds a
// ParagraphBuilder. Blocks, runs and the document itself get their properties from Attributes,
// which shares the set of taken ids and the cache of style attributes across the whole read.
std::optional<eDocNodeType> NodeTypeOfElement(std::string_view element) {
  if (element == "body") return kDOC_NODE_TYPE_DOCUMENT;
  if (element == "div") return kDOC_NODE_TYPE_DIV;
  if (element == "p") return kDOC_NODE_TYPE_PARAGRAPH;
  if (element == "img") return kDOC_NODE_TYPE_IMAGE;
  if (element == "table") return kDOC_NODE_TYPE_TABLE;
  if (element == "tr") return kDOC_NODE_TYPE_TABLEROW;
  if (element == "td") return kDOC_NODE_TYPE_TABLECELL;
  // A span rule describes runs of text, so StyleSheet reads its declarations in the character
  // context.
  if (element == "span") return kDOC_NODE_TYPE_CLASS_STYLE;
  return std::nullopt;
}

// The context decides which property a CSS name stands for. An unknown name or an unreadable value
// leaves the node as it was.
void SetFromCSS(VDocNode& node, const VString& name, const VString& value, bool characterContext) {
  const DocPropertyInfo* info = FindPropertyByCSSName(name, characterContext);
  if (!info) return;
  if (std::optional<VDocProperty> read = PropertyFromCSS(info->id, value)) node.SetProperty(info->id, *read);
}

// Takes the bare name: Attributes and StyleSheet each strip their own prefix before calling.
void SetFromQz(VDocNode& node, const VString& name, const VString& value) {
  const DocPropertyInfo* info = FindPropertyByQzName(name);
  if (!info) return;
  if (std::optional<VDocProperty> read = PropertyFromQz(info->id, value)) node.SetProperty(info->id, *read);
}

// The properties a style attribute sets, in the order it sets them.
VDocNode::PropertyList ReadStyleAttribute(std::string_view text, bool characterContext) {
  std::vector<sCSSDeclaration> declarations;
  ParseCSSDeclarations(FromUTF8(text), declarations);
  // The result is a list and not a change to a node, so one reading can be applied to many nodes.
  VDocNode::PropertyList list;
  for (const sCSSDeclaration& declaration : declarations) {
    const DocPropertyInfo* info = FindPropertyByCSSName(declaration.fProperty, characterContext);
    if (!info) continue;
    if (std::optional<VDocProperty> read = PropertyFromCSS(info->id, declaration.fValue))
      list.emplace_back(info->id, std::move(*read));
  }
  return list;
}

// What style attributes set, by their text: the runs of a document repeat a few of them many
// times, and reading one is the dearest part of reading an element.
class StyleAttributeCache {
 public:
  // The reference must be used before the next call: past the limit it points at fUncached, which
  // the next uncached text overwrites. Entries in the maps stay where they are, since an
  // unordered_map does not move its elements when it grows.
  const VDocNode::PropertyList& Read(std::string_view text, bool characterContext) {
    // The same text can set different properties on a block and on a run, so the two contexts
    // never share an entry.
    Map& read = fRead[characterContext ? 1 : 0];
    if (auto found = read.find(text); found != read.end()) return found->second;
    // The limit holds for each map by itself, so the two together keep at most 8192 texts.
    if (read.size() >= kMaxEntries) {
      fUncached = ReadStyleAttribute(text, characterContext);
      return fUncached;
    }
    return read.emplace(std::string(text), ReadStyleAttribute(text, characterContext)).first->second;
  }

 private:
  // Past this many different texts the rest are read each time, so a document whose styles
  // are all different costs no more memory than its own nodes.
  static constexpr size_t kMaxEntries = 4096;
  // The transparent hash, together with std::equal_to<>, lets find take the string_view directly,
  // so a hit builds no std::string.
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  using Map = std::unordered_map<std::string, VDocNode::PropertyList, Hash, std::equal_to<>>;
  Map fRead[2];  // of block elements, of runs
  VDocNode::PropertyList fUncached;
};

// Good for one document: the ids and the document belong to a single Read. The options are held by
// reference and must outlive the reader.
class DialectReader {
 public:
  explicit DialectReader(const ReadOptions& options) : fOptions(options) {}
  VRefPtr<VDocText> Read(const HTMLNode& root);

 private:
  void StyleSheet(const VString& text);
  // Id, class and properties of an element.
  void Attributes(const HTMLNode& element, VDocNode& node, bool characterContext);
  VRefPtr<VDocNode> Node(const HTMLNode& element);
  void Children(const HTMLNode& element, VDocNode& parent);
  VRefPtr<VDocNode> Image(const HTMLNode& element);
  void Inline(const HTMLNode& element, const VTextStyle& style, ParagraphBuilder& builder);
  VTextStyle RunStyle(const HTMLNode& element, const VTextStyle& outer);
  void Reference(const HTMLNode& element, const VTextStyle& style, ParagraphBuilder& builder);
  void Body(const HTMLNode& body);

  const ReadOptions& fOptions;
  VRefPtr<VDocText> fDocument;
  // Ids already given out, so the first element with an id keeps it and a later duplicate goes
  // without. Ids on runs count as well, because RunStyle also goes through Attributes.
  std::set<VString> fIDs;
  StyleAttributeCache fStyles;
};

VRefPtr<VDocText> DialectReader::Read(const HTMLNode& root) {
  fDocument = VRefPtr<VDocText>::Adopt(new VDocText());
  if (fOptions.baseFolder) fDocument->SetBaseFolder(*fOptions.baseFolder);
  // With readHead off, head stays null, which skips both the style sheets and the title.
  const HTMLNode* head = fOptions.readHead ? FindElement(root, "head") : nullptr;
  // The class styles are made before the body is read, so they are there when its nodes name them.
  if (head) {
    for (const HTMLNode* child : head->Children())
      if (child->IsElement("style")) StyleSheet(FromUTF8(child->GetTextContent()));
  }
  if (const HTMLNode* body = FindElement(root, "body")) Body(*body);
  // A page written by hand in the dialect may name itself only the way every page does. What
  // we write names a document's own title in qz:title; the <title> of an untitled one is the
  // name it is shown under (the default title), which it does not take. A package's head
  // holds the name it was saved under.
  const bool package = fOptions.pictureNames != nullptr;
  // Has to follow Body, whose attributes may already have set a title on the document; IsInherited
  // tells that none was set.
  if (head && !package && fDocument->GetProperty(kDOC_PROP_TITLE).IsInherited()) {
    for (const HTMLNode* child : head->Children())
      if (child->IsElement("title")) {
        VString title = FromUTF8(child->GetTextContent());
        title.TrimSpaces();
        if (!title.IsEmpty() && title != GetDefaultPropValue(kDOC_PROP_TITLE).GetString()) fDocument->SetTitle(title);
        // The first title element decides, even when it is empty or holds the default.
        break;
      }
  }
  // Comes last because it works on the finished document.
  SettleLinkedPictures(*fDocument, fOptions);
  return fDocument;
}

// Reads selectors of the form element or element.class. "P.Note" gives the element "p" and the
// class "Note": the element is lowered, the class keeps its case. A selector without a dot gives
// the empty name.
void DialectReader::StyleSheet(const VString& text) {
  VDocClassStyleManager* manager = fDocument->GetClassStyleManager();
  for (const CSSRule& rule : ParseStyleSheet(text)) {
    if (!rule.atRule.IsEmpty()) continue;
    VString selector = rule.selector;
    VIndex dot = selector.FindUniChar(u'.');
    VString element = (dot >= 0 ? selector.SubString(0, dot) : selector).Lowered();
    element.TrimSpaces();
    VString name = dot >= 0 ? UnescapeCSSIdentifier(selector.SubString(dot + 1)) : VString();
    if (dot >= 0) name.TrimSpaces();
    std::optional<eDocNodeType> type = NodeTypeOfElement(element.ToUTF8());
    // Anything that is not a plain known element is passed over: ".note" leaves an empty element,
    // and "table td" is not a name in the list.
    if (!type) continue;
    const bool character = *type == kDOC_NODE_TYPE_CLASS_STYLE;
    VRefPtr<VDocClassStyle> style = manager->RetainClassStyle(*type, name, true);
    for (const sCSSDeclaration& declaration : rule.declarations) {
      // What CSS has no property for is written as custom properties whose values are CSS strings.
      // They are unquoted here and read like qz attributes; a value that is no string is skipped.
      if (declaration.fProperty.BeginsWith(VString(kQzCustomPropertyPrefix), true)) {
        VString qzName = declaration.fProperty.SubString(VString(kQzCustomPropertyPrefix).GetLength());
        std::optional<VString> value = ReadCSSString(declaration.fValue);
        if (!value) continue;
        // The options are a number on the style itself and not a property, so they bypass
        // SetFromQz.
        if (qzName == VString(kQzOptions)) {
          sLONG8 options = 0;
          if (value->GetLong(options)) style->SetOptions(static_cast<uLONG>(options));
        } else {
          SetFromQz(*style, qzName, *value);
        }
      } else {
        SetFromCSS(*style, declaration.fProperty, declaration.fValue, character);
      }
    }
  }
}

// Works through the attributes in the order they are written, so of two that set the same property
// the later one is applied last. The context matters to the style attribute alone.
void DialectReader::Attributes(const HTMLNode& element, VDocNode& node, bool characterContext) {
  for (const auto& [key, raw] : element.Attributes()) {
    if (key == "id") {
      VString value = FromUTF8(raw);
      // The insert comes last in the condition, so an empty or generated id is never recorded as
      // taken.
      if (!value.IsEmpty() && !VDocNode::IsGeneratedID(value) && fIDs.insert(value).second) node.SetID(value);
    } else if (key == "class" || key == kQzClass) {
      node.SetClass(FromUTF8(raw));
    } else if (key == "style") {
      for (const auto& [id, value] : fStyles.Read(raw, characterContext)) node.SetProperty(id, value);
    } else if (key.starts_with(kQzPrefix)) {
      // A name that stands for no property is dropped by SetFromQz without notice.
      SetFromQz(node, FromUTF8(key.substr(std::string_view(kQzPrefix).size())), FromUTF8(raw));
    }
  }
}

void DialectReader::Body(const HTMLNode& body) {
  // The body element stands for the document, so its id, class and properties go onto fDocument
  // itself.
  Attributes(body, *fDocument, false);
  std::vector<VDocBookmark> bookmarks;
  if (const std::string_view* list = body.FindAttribute(kQzBookmarks)) {
    VJSONValue json;
    if (VJSONValue::Parse(FromUTF8(*list), json) == VE_OK && json.GetArray()) {
      for (const VJSONValue& entry : json.GetArray()->GetValues()) {
        VJSONArray* fields = entry.GetArray();
        // An entry is a name and two numbers, as in ["intro",0,5]; one of another length is
        // skipped and the rest are still read.
        if (!fields || fields->GetCount() != 3) continue;
        bookmarks.push_back({fields->GetNth(0).GetString(), ClampToLong(fields->GetNth(1).GetNumber()),
                             ClampToLong(fields->GetNth(2).GetNumber())});
      }
    }
  }
  if (const std::string_view* user = body.FindAttribute(kQzUserAttributes)) {
    VJSONValue object;
    if (VJSONValue::Parse(FromUTF8(*user), object) == VE_OK && object.GetObject()) {
      // JSON has no date type, so the dates come in an attribute of their own and are put back
      // into the object before the document gets it.
      if (const std::string_view* dates = body.FindAttribute(kQzUserDates))
        RestoreUserAttributeDates(*object.GetObject(), FromUTF8(*dates));
      fDocument->SetUserAttributes(object.GetObject());
    }
  }
  for (const HTMLNode* child : body.Children()) {
    // Text directly in the body, such as the line breaks between blocks, belongs to no paragraph
    // and is dropped.
    if (child->IsText()) continue;
    VRefPtr<VDocNode> node = Node(*child);
    if (!node) continue;
    const std::string_view* header = child->FindAttribute(kQzHeader);
    const std::string_view* footer = child->FindAttribute(kQzFooter);
    if (header || footer) {
      // The value is a section and a page kind separated by a space: "0 1" is section 0, kind 1.
      // When both attributes are present the header one is taken.
      std::vector<VString> where = FromUTF8(header ? *header : *footer).Split(u' ', false);
      sLONG8 section = 0, kind = 0;
      // Both ranges are checked before the casts, so no number outside the enum or the 32-bit
      // range gets through. A node whose value fails is added nowhere, not even to the body text.
      if (where.size() == 2 && where[0].GetLong(section) && where[1].GetLong(kind) && kind >= kPAGE_SECTION_ALL &&
          kind <= kPAGE_SECTION_RIGHT && section >= 0 && section <= INT32_MAX)
        fDocument->SetHeaderFooter(header ? eHeaderFooter::kHeader : eHeaderFooter::kFooter,
                                   static_cast<sLONG>(section), static_cast<ePageSection>(kind), node.Get());
    } else if (child->FindAttribute(kQzFloat)) {
      fDocument->RegisterFixedNode(node.Get());
    } else {
      fDocument->AddChild(node.Get());
    }
  }
  // Bookmarks are placed once the text they lie in exists.
  fDocument->AddOrReplaceBookmarks(bookmarks);
}

// Serves pictures that stand as blocks, through Node, and pictures within text, through Reference.
VRefPtr<VDocNode> DialectReader::Image(const HTMLNode& element) {
  auto image = VRefPtr<VDocImage>::Adopt(new VDocImage());
  Attributes(element, *image, false);
  if (const std::string_view* src = element.FindAttribute("src")) {
    VString source = ResolvePictureSource(FromUTF8(*src), fOptions);
    // A source that resolves to nothing is not set, so the image is kept without one.
    if (!source.IsEmpty()) image->SetSource(source);
  }
  if (const std::string_view* alt = element.FindAttribute("alt")) image->SetAltText(FromUTF8(*alt));
  return VRefPtr<VDocNode>(std::move(image));
}

// Returns null for an element that is no block of the dialect, and callers then drop it with all
// it contains. Paragraphs and images return early because their content is not read as child
// nodes.
VRefPtr<VDocNode> DialectReader::Node(const HTMLNode& element) {
  VRefPtr<VDocNode> node;
  if (element.IsElement("p")) {
    auto paragraph = VRefPtr<VDocParagraph>::Adopt(new VDocParagraph());
    Attributes(element, *paragraph, false);
    ParagraphBuilder builder;
    // Starts from an empty style, so the paragraph's own properties are not copied into its runs.
    Inline(element, VTextStyle(), builder);
    builder.Finish(*paragraph);
    // A direct child span with the mark attribute carries the style of the paragraph mark. It is
    // applied after Finish has filled the paragraph.
    for (const HTMLNode* child : element.Children())
      if (!child->IsText() && child->IsElement("span") && child->FindAttribute(kQzMark))
        paragraph->ApplyMarkStyle(RunStyle(*child, VTextStyle()));
    return VRefPtr<VDocNode>(std::move(paragraph));
  }
  if (element.IsElement("img")) return Image(element);
  if (element.IsElement("table"))
    node = VRefPtr<VDocNode>::Adopt(new VDocTable());
  else if (element.IsElement("tr"))
    node = VRefPtr<VDocNode>::Adopt(new VDocTableRow());
  else if (element.IsElement("td"))
    node = VRefPtr<VDocNode>::Adopt(new VDocTableCell());
  else if (element.IsElement("div"))
    node = VRefPtr<VDocNode>::Adopt(new VDocDIV());
  else
    return node;
  Attributes(element, *node, false);
  Children(element, *node);
  return node;
}

void DialectReader::Children(const HTMLNode& element, VDocNode& parent) {
  for (const HTMLNode* child : element.Children()) {
    if (child->IsText()) continue;
    if (VRefPtr<VDocNode> node = Node(*child)) parent.AddChild(node.Get());
  }
}

// Collects the element's attributes on a temporary node, turns them into a text style and lays
// that over a copy of the outer one, so the siblings of the element still see the outer style
// unchanged.
VTextStyle DialectReader::RunStyle(const HTMLNode& element, const VTextStyle& outer) {
  VDocNode props(kDOC_NODE_TYPE_CLASS_STYLE);
  Attributes(element, props, true);
  VTextStyle own;
  CharPropsToTextStyle(props, own);
  if (!props.GetClass().IsEmpty()) own.GetStylesExtAndCreate()->SetStyleSheet(props.GetClass());
  if (const std::string_view* align = element.FindAttribute(kQzRunAlign)) {
    sLONG8 value = 0;
    if (FromUTF8(*align).GetLong(value)) own.SetJustification(static_cast<sLONG>(value));
  }
  if (element.IsElement("a")) {
    if (const std::string_view* href = element.FindAttribute("href")) {
      VString url = FromUTF8(*href);
      // A script URL is not taken as a link; the text inside the element is still read, as plain
      // text.
      if (!IsScriptURL(url)) own.GetStylesExtAndCreate()->SetURLLink(url, true);
    }
  }
  // Comes after href, so when an element has both, the empty link is the one that is set.
  if (element.FindAttribute(kQzNoLink)) own.GetStylesExtAndCreate()->SetURLLink(VString(), true);
  VTextStyle style = outer;
  style.AppendStyle(own, false, false);
  return style;
}

// Appends one reference in place of the element. An img without a kind is an ordinary picture in
// the text.
void DialectReader::Reference(const HTMLNode& element, const VTextStyle& style, ParagraphBuilder& builder) {
  sLONG8 kind = kSpanTextRefImage;
  if (const std::string_view* type = element.FindAttribute(kQzRef)) FromUTF8(*type).GetLong(kind);
  auto text = [&element](const char* name) {
    const std::string_view* value = element.FindAttribute(name);
    return value ? FromUTF8(*value) : VString();
  };
  std::unique_ptr<VSpanTextRef> reference;
  if (element.IsElement("img")) {
    VRefPtr<VDocNode> image = Image(element);
    if (kind == kSpanTextRefImage) {
      reference = std::make_unique<VSpanTextRef>(image, image->GetPropString(kDOC_PROP_IMG_SOURCE));
    } else {
      // An img with another kind is a reference that shows a picture: it keeps its own source and
      // default text, and the image is bound to it.
      reference =
          std::make_unique<VSpanTextRef>(static_cast<eSpanTextRef>(kind), text(kQzRefSource), text(kQzRefDefault));
      reference->BindImage(image);
    }
  } else {
    // Without an img there is no picture to hold, so just expressions and URLs remain. For another
    // kind nothing is appended, and the text inside the element is not read either.
    if (kind != kSpanTextRefExpression && kind != kSpanTextRefURL) return;
    reference =
        std::make_unique<VSpanTextRef>(static_cast<eSpanTextRef>(kind), text(kQzRefSource), text(kQzRefDefault));
  }
  // Tests for the attribute and not for its text, so an empty computed value is told apart from
  // none.
  if (element.FindAttribute(kQzRefValue)) reference->SetComputedValue(text(kQzRefValue));
  builder.AppendReference(std::move(reference), style, fOptions.spanRefMode);
}

// The order of the tests matters: a span with a character code or a reference is replaced by what
// it stands for, and its own content is never visited.
void DialectReader::Inline(const HTMLNode& element, const VTextStyle& style, ParagraphBuilder& builder) {
  for (const HTMLNode* child : element.Children()) {
    if (child->IsText()) {
      builder.Append(FromUTF8(child->text), style);
    } else if (child->IsElement("br")) {
      builder.Append(VString::FromUniChar(kParagraphEnd), style);
    } else if (const std::string_view* code = child->FindAttribute(kQzChar)) {
      sLONG8 value = 0;
      // The code is one UTF-16 unit in decimal: "9" appends a tab, while "65536" or a word appends
      // nothing.
      if (FromUTF8(*code).GetLong(value) && value >= 0 && value <= 0xFFFF)
        builder.Append(VString::FromUniChar(static_cast<UniChar>(value)), style);
    } else if (child->FindAttribute(kQzRef) || child->IsElement("img")) {
      Reference(*child, style, builder);
    } else if (child->IsElement("span") || child->IsElement("a")) {
      // Styles add up through nesting, since the run style of this element is the outer style of
      // its children.
      Inline(*child, RunStyle(*child, style), builder);
    } else {
      // An element with no meaning here is transparent: its content is read in the surrounding
      // style.
      Inline(*child, style, builder);
    }
  }
}

}  // namespace

// Compares the namespace exactly; a page without an html element or without the attribute is not
// in the dialect.
bool DeclaresDialect(const HTMLNode& root) {
  const HTMLNode* html = FindElement(root, "html");
  const std::string_view* ns = html ? html->FindAttribute("xmlns:qz") : nullptr;
  return ns && *ns == kQzNamespace;
}

VRefPtr<VDocText> ReadDialect(const HTMLNode& root, const ReadOptions& options) {
  return DialectReader(options).Read(root);
}

}  // namespace nubo::html
