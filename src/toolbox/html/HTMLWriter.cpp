// The dialect writer. Output depends only on the document: properties in table order, class
// styles in the manager's order, no generated ids, no formatting white space inside text.
#include <functional>
#include <map>
#include <set>

#include "toolbox/core/VURL.h"
#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/core/json/VJSONObject.h"
#include "toolbox/document/DocCharacterStyles.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/document/VDocParagraph.h"
#include "toolbox/document/css/VCSSUtil.h"
#include "toolbox/html/HTMLDialect.h"
#include "toolbox/html/HTMLProperties.h"

namespace nubo::html {

namespace {

// A picture no wider than its column, as our pages draw it; one that gives its aspect ratio
// (both its sides) takes its height from its width. "body img" is no class style's selector.
constexpr const char* kFittingPictureRules =
    "body img{max-width:100%}\n"
    "body img[style*=\"aspect-ratio\"]{height:auto!important}\n";

// Characters XML can carry in text (and our parser gives back unchanged).
bool IsMarkupChar(UniChar c) {
  // Tab and line feed pass, but carriage return falls to the next test and is refused. Surrogates
  // are let through one by one, so Text has to check their pairing itself.
  if (c == u'\t' || c == u'\n') return true;
  if (c < 0x20 || c == 0xFFFE || c == 0xFFFF) return false;
  return true;
}

// Also gives ClassStyles the element of its selectors: a character class style falls to the
// default and becomes a "span" rule.
const char* ElementOf(eDocNodeType type) {
  switch (type) {
    case kDOC_NODE_TYPE_DOCUMENT:
      return "body";
    case kDOC_NODE_TYPE_DIV:
      return "div";
    case kDOC_NODE_TYPE_PARAGRAPH:
      return "p";
    case kDOC_NODE_TYPE_IMAGE:
      return "img";
    case kDOC_NODE_TYPE_TABLE:
      return "table";
    case kDOC_NODE_TYPE_TABLEROW:
      return "tr";
    case kDOC_NODE_TYPE_TABLECELL:
      return "td";
    default:
      return "span";
  }
}

// A name CSS and the class attribute carry as it is.
bool IsPlainClassName(const VString& name) {
  // The empty test has to come first, since name[0] is read right after it.
  if (name.IsEmpty() || !VCSSUtil::isIdentifierStart(name[0])) return false;
  for (UniChar c : name.u16())
    if (!VCSSUtil::isName(c)) return false;
  return true;
}

// A character that cannot stand at its place becomes a backslash, its hex code and a blank. The
// blank ends the escape: in the class name "1a" the digit may not come first, and without the
// blank the "a" would be read as one more hex digit. "<" is escaped so that a name cannot form
// "</style>" inside the style element.
VString EscapeCSSIdentifier(const VString& name) {
  VString out;
  for (VIndex i = 0; i < name.GetLength(); ++i) {
    UniChar c = name[i];
    bool plain = i == 0 ? VCSSUtil::isIdentifierStart(c) : VCSSUtil::isName(c);
    if (plain && c != u'<') {
      out.AppendUniChar(c);
    } else {
      out.AppendUniChar(u'\\').AppendString(VString::FromHexLong(c)).AppendUniChar(u' ');
    }
  }
  return out;
}

// A CSS string for a custom property's text value.
VString CSSString(const VString& text) {
  // Quote and backslash would end the string or begin an escape, a raw line break is not allowed
  // in a CSS string, and "<" could close the style element. Tab and line feed pass IsMarkupChar,
  // hence the separate test below 0x20. In a"b the quote becomes a backslash, hex 22 and a blank,
  // which keeps the "b" out of the escape.
  VString quoted("\"");
  for (UniChar c : text.u16()) {
    if (c == u'"' || c == u'\\' || c == u'<' || c < 0x20 || !IsMarkupChar(c))
      quoted.AppendUniChar(u'\\').AppendString(VString::FromHexLong(c)).AppendUniChar(u' ');
    else
      quoted.AppendUniChar(c);
  }
  return quoted.AppendUniChar(u'"');
}

// Values of these properties are checked for script URLs, and CollectProperties also passes them
// through the picture URL map.
bool IsURLProperty(eDocProperty id) {
  return id == kDOC_PROP_BACKGROUND_IMAGE || id == kDOC_PROP_LIST_STYLE_IMAGE || id == kDOC_PROP_IMG_SOURCE;
}

// The two halves differ in escaping: css is raw and is escaped by whoever puts it into a style
// attribute, while qz is escaped already and must be appended as it is.
struct Attributes {
  VString css;  // declarations
  VString qz;   // attributes, each with its leading blank

  void AddCSS(const VString& name, const VString& value) {
    css.AppendString(name).AppendCString(":").AppendString(value).AppendCString(";");
  }
  // Escapes the value but not the name, so the name must be valid markup as given.
  void AddAttribute(const char* name, const VString& value) {
    qz.AppendCString(" ")
        .AppendCString(name)
        .AppendCString("=\"")
        .AppendString(EscapeMarkup(value, true))
        .AppendCString("\"");
  }
};

// The properties of a node as CSS where it says them exactly, else as our attributes.
// `characterContext`: the node stands for runs (spans), so shared CSS names are theirs.
// With `presentationHints`, CSS that only browsers need is added (runs name fonts in our own
// attribute; browsers read font-family).
// `pictureURL` (when given) gives the URL under which a picture URL property is written.
using PictureURLMap = std::function<VString(const VString&)>;

// Walks the node's own properties and sorts each into out.css or out.qz. A property goes out as
// CSS when its CSS name leads back to it and PropertyToCSS can express the value, otherwise as an
// attribute with our prefix.
void CollectProperties(const VDocNode& node, bool characterContext, Attributes& out, eDocNodeType elementType,
                       bool presentationHints = false, const PictureURLMap& pictureURL = {}) {
  for (const auto& [id, value] : node.GetProps()) {
    // ImageTag writes these two itself, as src and alt.
    if (elementType == kDOC_NODE_TYPE_IMAGE && (id == kDOC_PROP_IMG_SOURCE || id == kDOC_PROP_IMG_ALT_TEXT)) continue;
    const DocPropertyInfo* info = FindDocPropertyInfo(id);
    if (!info || QzName(id).IsEmpty()) continue;  // scratch of exports, not content
    if (IsURLProperty(id) && IsScriptURL(value.GetString())) continue;
    // An empty URL is not mapped, so it stays empty.
    const bool mapped = pictureURL && IsURLProperty(id) && !value.GetString().IsEmpty();
    // The conditional yields a temporary in both cases, and binding it to the reference keeps it
    // alive until the end of this pass of the loop.
    const VDocProperty& written = mapped ? VDocProperty(pictureURL(value.GetString())) : value;
    // Properties can share a CSS name. Only the one that the lookup returns in this context may
    // use it, or a reader would set the wrong property; the others go out as our attributes.
    bool cssOwnsName = !info->cssName.empty() &&
                       FindPropertyByCSSName(VString(std::string(info->cssName).c_str()), characterContext) == info;
    std::optional<VString> css = cssOwnsName ? PropertyToCSS(id, written) : std::nullopt;
    if (css) {
      out.AddCSS(VString(std::string(info->cssName).c_str()), *css);
    } else {
      std::string name = std::string(kQzPrefix) + QzName(id).ToUTF8();
      out.AddAttribute(name.c_str(), PropertyToQz(id, written));
    }
    // Presentation only: what browsers need to show what our attributes say.
    if (presentationHints && id == kDOC_PROP_FONT_FULL_NAME && node.GetProperty(kDOC_PROP_FONT_FAMILY).IsInherited())
      out.AddCSS(VString("font-family"), CSSString(value.GetString()));
    // A p element is a plain block and draws no marker, so a browser would show no bullet or
    // number without this.
    if (id == kDOC_PROP_LIST_STYLE_TYPE && value.GetSLONG() != kListStyleNone &&
        elementType == kDOC_NODE_TYPE_PARAGRAPH)
      out.AddCSS(VString("display"), VString("list-item"));
    // A browser numbers all list items of a parent as one list: a list that starts again
    // sets its first item's number.
    if (id == kDOC_PROP_LIST_START && value.GetSLONG() != kListStartContinue &&
        elementType == kDOC_NODE_TYPE_PARAGRAPH) {
      // counter-set takes effect after the item's own increment, so a start of 5 gives
      // "counter-set:list-item 5" and that item shows 5.
      VString number("list-item ");
      number.AppendLong(value.GetSLONG());
      out.AddCSS(VString("counter-set"), number);
    }
  }
}

// Builds one output in fOut, by Document for a whole page or by Runs for bare text, and Take hands
// it over. The picture maps live as long as the writer, so a picture met again in the same output
// gets the URL it got the first time.
class Writer {
 public:
  explicit Writer(const WriteOptions& options) : fOptions(options) {}

  VString Document(const VDocText& document);
  void Runs(const VString& text, const VTreeTextStyle* styles, const VTextStyle* defaultStyle, bool withReferences,
            bool withPictureData);
  // Moves the text out, so this is the last call on a writer.
  VString Take() { return std::move(fOut); }

 private:
  void Head(const VDocText& document);
  void ClassStyles(const VDocClassStyleManager& manager);
  void Node(const VDocNode& node, const char* extraAttribute = nullptr, const VString& extraValue = VString());
  // A paragraph's end mark with a formatting of its own, as an empty span at its end.
  void MarkSpan(const VTextStyle& mark);
  void OpenTag(const char* element, const VDocNode& node, const Attributes& extra);
  void ImageTag(const VDocNode& image, const Attributes& extra);
  VString PictureSource(const VString& source);
  VString LinkedPictureName(const VString& source);
  // Picture URLs of properties (backgrounds, bullets) as PictureSource gives them.
  PictureURLMap PropertyPictureURLs() {
    return [this](const VString& url) { return PictureSource(url); };
  }
  void Reference(const VSpanTextRef& reference);
  void Text(const VString& text, VIndex start, VIndex end);
  void Append(const char* text) { fOut.AppendCString(text); }

  // A copy, but its picture lists are reached through pointers, so what is pushed there arrives in
  // the lists that were passed in.
  WriteOptions fOptions;
  VString fOut;
  // Runs sets this and the next flag at each call. Document writes the head and the body tag
  // before the first Runs, so the starting values apply there.
  bool fWithReferences = true;
  bool fWithPictureData = true;
  // Keyed by the data and not by the URL: two sources with the same data object share one
  // extracted picture. The size of the map also numbers the next name.
  std::map<const VPictureData*, VString> fExtracted;
  // Set by Document alone. It stays null when Runs is used by itself, which turns off the lookup
  // of held and linked pictures.
  const VDocText* fDocument = nullptr;
  std::map<VString, VString> fExtractedLinks;  // linked URL to its name in the lists
  // Holds the names before URL encoding, because a clash has to be found between the names
  // themselves.
  std::set<VString> fLinkNames;
};

VString Writer::Document(const VDocText& document) {
  // Has to be set before Head, whose class styles can already ask PictureSource for pictures of
  // the document.
  fDocument = &document;
  Append("<!DOCTYPE html>\n<html xmlns:qz=\"");
  Append(kQzNamespace);
  Append("\">\n");
  Head(document);
  Attributes body;
  CollectProperties(document, false, body, kDOC_NODE_TYPE_DOCUMENT, false, PropertyPictureURLs());
  if (!document.GetBookmarkList().empty()) {
    // Written as a JSON array of [name, start, end] arrays.
    auto list = VRefPtr<VJSONArray>::Adopt(new VJSONArray());
    for (const VDocBookmark& bookmark : document.GetBookmarkList()) {
      auto entry = VRefPtr<VJSONArray>::Adopt(new VJSONArray());
      entry->Push(VJSONValue(bookmark.name));
      entry->Push(VJSONValue(bookmark.start));
      entry->Push(VJSONValue(bookmark.end));
      list->Push(VJSONValue(entry.Get()));
    }
    VString json;
    VJSONValue(list.Get()).Stringify(json);
    body.AddAttribute(kQzBookmarks, json);
  }
  if (VJSONObject* user = document.GetUserAttributes()) {
    VString json;
    const bool written = user->Stringify(json) == VE_OK;
    body.AddAttribute(kQzUserAttributes, json);
    // Attributes that JSON cannot hold (a cycle) have no dates to place.
    VString dates = written ? UserAttributeDatePaths(*user) : VString();
    // The value is a JSON list of paths: a date in the attribute "due" gives [["due"]].
    // RestoreUserAttributeDates uses it to turn the ISO text at that place back into a date.
    if (!dates.IsEmpty()) body.AddAttribute(kQzUserDates, dates);
  }
  OpenTag("body", document, body);
  Append("\n");
  for (eHeaderFooter which : {eHeaderFooter::kHeader, eHeaderFooter::kFooter}) {
    for (const auto& [key, container] : document.GetHeadersFooters(which)) {
      // The two numbers of the key are joined by a blank, so the key (2, 1) becomes the attribute
      // value "2 1" on the container's tag.
      VString where = VString::FromLong(key.first).AppendCString(" ").AppendLong(key.second);
      Node(*container, which == eHeaderFooter::kHeader ? kQzHeader : kQzFooter, where);
    }
  }
  // The attribute has an empty value: its presence alone tells these nodes from the ordinary
  // children that follow in the same body.
  for (const VRefPtr<VDocNode>& floating : document.GetFixedNodes()) Node(*floating, kQzFloat, VString());
  for (sLONG i = 0; i < document.GetChildCount(); ++i) Node(*document.GetChild(i));
  Append("</body>\n</html>\n");
  return Take();
}

void Writer::Head(const VDocText& document) {
  Append("<head>\n<meta charset=\"utf-8\">\n<title>");
  // A title in the options wins over the document's own.
  fOut.AppendString(EscapeMarkup(fOptions.title ? *fOptions.title : document.GetTitle(), false));
  Append("</title>\n<style>\n");
  // Paragraphs keep their blanks, tabs and line breaks.
  Append("p{white-space:pre-wrap}\n");
  // Our pages scale a picture wider than its column down to it, keeping its ratio: so does a
  // browser, through these rules, which the class styles that follow cannot name.
  Append(kFittingPictureRules);
  ClassStyles(*document.GetClassStyleManager());
  Append("</style>\n</head>\n");
}

void Writer::ClassStyles(const VDocClassStyleManager& manager) {
  for (const VRefPtr<VDocClassStyle>& style : manager.GetClassStyles()) {
    bool isDefault = style->GetElementType() == kDOC_NODE_TYPE_PARAGRAPH && style->GetClass().IsEmpty();
    // A default paragraph style that says nothing needs no rule. A named style is written even
    // when empty, so that its name is not lost.
    if (isDefault && !style->HasProps() && style->GetOptions() == 0) continue;
    Attributes properties;
    // Must match the context that CollectProperties is given, since the same CSS name can belong
    // to different properties for runs and for other nodes.
    bool character = style->GetElementType() == kDOC_NODE_TYPE_CLASS_STYLE;
    CollectProperties(*style, character, properties, style->GetElementType(), false, PropertyPictureURLs());
    Append(ElementOf(style->GetElementType()));
    if (!style->GetClass().IsEmpty()) fOut.AppendCString(".").AppendString(EscapeCSSIdentifier(style->GetClass()));
    Append("{");
    // Not passed through EscapeMarkup: a style element holds raw text, where "&amp;" would not be
    // turned back into "&". The qz half of the collected properties is not used here, because a
    // rule cannot hold attributes.
    fOut.AppendString(properties.css);
    // Our attributes become custom properties: qz:name="v" is --qz-name:"v".
    for (const auto& [id, value] : style->GetProps()) {
      // These tests repeat those of CollectProperties and have to change together with them: what
      // was written above as CSS is skipped, and the rest becomes a custom property.
      const DocPropertyInfo* info = FindDocPropertyInfo(id);
      if (!info || QzName(id).IsEmpty()) continue;
      if (IsURLProperty(id) && IsScriptURL(value.GetString())) continue;
      bool cssOwnsName = info && !info->cssName.empty() &&
                         FindPropertyByCSSName(VString(std::string(info->cssName).c_str()), character) == info;
      if (cssOwnsName && PropertyToCSS(id, value)) continue;
      fOut.AppendCString(kQzCustomPropertyPrefix).AppendString(QzName(id)).AppendCString(":");
      fOut.AppendString(CSSString(PropertyToQz(id, value))).AppendCString(";");
    }
    if (style->GetOptions() != 0)
      fOut.AppendCString(kQzCustomPropertyPrefix)
          .AppendCString(kQzOptions)
          .AppendCString(":")
          .AppendLong(style->GetOptions())
          .AppendCString(";");
    Append("}\n");
  }
}

// Writes id, class, style and then our attributes, in that fixed order. extra.css is escaped here,
// extra.qz was escaped when it was filled.
void Writer::OpenTag(const char* element, const VDocNode& node, const Attributes& extra) {
  fOut.AppendCString("<").AppendCString(element);
  if (!node.HasGeneratedID() && !node.GetID().IsEmpty())
    fOut.AppendCString(" id=\"").AppendString(EscapeMarkup(node.GetID(), true)).AppendCString("\"");
  const VString& name = node.GetClass();
  // The class attribute splits its value at blanks, so "Heading 1" would read as two classes. Such
  // a name goes into our own attribute instead.
  if (IsPlainClassName(name)) {
    fOut.AppendCString(" class=\"").AppendString(name).AppendCString("\"");
  } else if (!name.IsEmpty()) {
    fOut.AppendCString(" ")
        .AppendCString(kQzClass)
        .AppendCString("=\"")
        .AppendString(EscapeMarkup(name, true))
        .AppendCString("\"");
  }
  if (!extra.css.IsEmpty())
    fOut.AppendCString(" style=\"").AppendString(EscapeMarkup(extra.css, true)).AppendCString("\"");
  fOut.AppendString(extra.qz);
  Append(">");
}

// Gives the URL to write for a picture. When extracting, linked pictures go to LinkedPictureName,
// while in-memory and data URI pictures get a numbered name. Otherwise an in-memory picture
// becomes a data URI and other URLs stay as they are, except for held ones in our folder. An empty
// result means a script URL or an empty source, and ImageTag then writes no src.
VString Writer::PictureSource(const VString& source) {
  if (IsScriptURL(source)) return VString();
  const bool inMemory = VDocImagePictureDataManager::IsUrlID(source);
  const bool dataURI = source.BeginsWith(VString("data:"), false);
  // Must come before the cases below, which deal with data that is in memory, in a data URI or
  // held by the document.
  if (fOptions.extractPictures && !inMemory && !dataURI) return LinkedPictureName(source);
  // A linked picture that a package holds under a name of ours lies nowhere beside the page,
  // nor does its first URL: the page carries it. One held under its own path keeps it.
  if (!fOptions.extractPictures && fWithPictureData && fDocument && !inMemory && !dataURI &&
      VURL::Decode(source).BeginsWith(VString(kLinkedPictureFolder)))
    if (VRefPtr<VPictureData> held = fDocument->RetainHeldPicture(source)) {
      // When the encoding gives nothing, control falls through and the source is written
      // unchanged.
      VString uri = VDocImagePictureDataManager::EncodeToDataURI(*held);
      if (!uri.IsEmpty()) return uri;
    }
  if (!inMemory && !(fOptions.extractPictures && dataURI)) return source;
  // The caller asked for no picture data, so the in-memory URL itself goes out.
  if (!fWithPictureData && !fOptions.extractPictures) return source;
  VRefPtr<VPictureData> data = VDocImagePictureDataManager::Get()->Retain(source);
  if (!data) return source;
  // Extraction needs both lists to put its result in. With either missing, the picture is embedded
  // as a data URI instead.
  if (!fOptions.extractPictures || !fOptions.pictureURLs || !fOptions.pictures) {
    VString uri = VDocImagePictureDataManager::EncodeToDataURI(*data);
    return uri.IsEmpty() ? source : uri;
  }
  auto known = fExtracted.find(data.Get());
  if (known != fExtracted.end()) return known->second;
  // Numbers start at 1 and follow the size of the map: after two extracted pictures the next is
  // "image3". As the map only grows, no number comes twice.
  VString url = VString(kPictureFolder).AppendCString("image").AppendLong(static_cast<sLONG8>(fExtracted.size() + 1));
  // The encoder ID is appended directly as the file extension.
  url.AppendString(data->GetEncoderID().IsEmpty() ? VString(".png") : data->GetEncoderID());
  fExtracted.emplace(data.Get(), url);
  // The two lists run in parallel: a URL and its picture share an index, so both must be pushed
  // together.
  fOptions.pictureURLs->push_back(url);
  fOptions.pictures->push_back(new VPicture(VPicture::FromVPictureData(data)));
  return url;
}

namespace {

// The name a linked picture keeps in the lists: its own path when that is a plain relative one
// (no scheme, no "..", ".", empty or absolute part, no backslash), else none.
VString PlainRelativePath(const VString& source) {
  const VURL url(source, VURL::IsEncodedURL(source));
  if (!url.GetScheme().IsEmpty()) return VString();
  VString path = url.GetFilePath().GetPosixPath();
  // Paths inside our own picture folder are refused as well, since they could clash with the
  // numbered names that PictureSource gives out.
  if (path.IsEmpty() || path.BeginsWith(VString("/")) || path.FindUniChar(u'\\') >= 0 ||
      path.BeginsWith(VString(kPictureFolder)))
    return VString();
  // "pics/a.png" passes, while "../a.png" could leave the package. A colon is refused in each
  // part, as in a drive letter.
  for (const VString& segment : path.Split(u'/'))
    if (segment.IsEmpty() || segment == VString(".") || segment == VString("..") || segment.FindUniChar(u':') >= 0)
      return VString();
  return path;
}

}  // namespace

namespace {

// A picture given both sides keeps their ratio when a browser fits it to its column: the head's
// rules let its height follow its width then.
void AppendAspectRatio(const VDocNode& image, VString& css) {
  // Both sides are measured in points, so the unit cancels out: 200 by 100 points gives the ratio
  // 200/100. A percentage has no size of its own to compare. The words "aspect-ratio" in the style
  // attribute are also what the rule in the head selects by.
  const VDimensionCSS width = image.GetWidth(), height = image.GetHeight();
  if (width.IsEmpty() || height.IsEmpty() || width.IsPercent() || height.IsPercent()) return;
  const Real across = width.GetNumber(kCSSUnitPoint), down = height.GetNumber(kCSSUnitPoint);
  // Written as a negated comparison so that a NaN is turned away along with zero and negative
  // sizes.
  if (!(across > 0) || !(down > 0)) return;
  css.AppendCString("aspect-ratio:")
      .AppendString(VCSSUtil::NumberToCSS(across))
      .AppendCString("/")
      .AppendString(VCSSUtil::NumberToCSS(down))
      .AppendCString(";");
}

}  // namespace

// Without both lists and a document the source is returned unchanged. Otherwise the picture gets a
// name that no other linked picture of this output has, and the answer is remembered by source, so
// that a repeated link adds no second entry.
VString Writer::LinkedPictureName(const VString& source) {
  if (!fOptions.pictureURLs || !fOptions.pictures || !fDocument) return source;
  if (auto known = fExtractedLinks.find(source); known != fExtractedLinks.end()) return known->second;
  VRefPtr<VPictureData> data = fDocument->RetainLinkedPicture(source);
  if (!data) return source;  // what cannot be had keeps its URL
  // Its own path where that stays inside the package, else a name of ours beside the others.
  VString name = PlainRelativePath(source);
  // Two different sources can lead to the same path; the later one then gets a name in our folder.
  if (name.IsEmpty() || fLinkNames.count(name)) {
    VString file = VURL(source, VURL::IsEncodedURL(source)).GetFilePath().GetName();
    // Backslash and colon are the characters that PlainRelativePath refuses, so they must not come
    // back through the file name.
    file.ExchangeUniChar(u'\\', u'_');
    file.ExchangeUniChar(u':', u'_');
    if (file.IsEmpty() || file == VString(".") || file == VString("..")) file = "picture";
    VString base(kLinkedPictureFolder);
    name = base + file;
    // Counting starts at 2: if "x.png" is taken in the folder, "2-x.png" is tried next, then
    // "3-x.png".
    for (sLONG n = 2; fLinkNames.count(name); ++n) name = base + VString::FromLong(n) + VString("-") + file;
  }
  fLinkNames.insert(name);
  // The page gets the encoded form, while fLinkNames keeps the plain one for comparing.
  VString url = VURL::Encode(name, false, false, true);
  fExtractedLinks.emplace(source, url);
  fOptions.pictureURLs->push_back(url);
  fOptions.pictures->push_back(new VPicture(VPicture::FromVPictureData(data)));
  return url;
}

void Writer::ImageTag(const VDocNode& image, const Attributes& extra) {
  Attributes attributes;
  CollectProperties(image, false, attributes, kDOC_NODE_TYPE_IMAGE, false, PropertyPictureURLs());
  AppendAspectRatio(image, attributes.css);
  attributes.css.AppendString(extra.css);
  // The image's own attributes are set aside so that src and alt can be put in front of them.
  VString ownQz = attributes.qz;
  attributes.qz.Clear();
  VString source = PictureSource(image.GetPropString(kDOC_PROP_IMG_SOURCE));
  if (!image.GetProperty(kDOC_PROP_IMG_SOURCE).IsInherited() && !source.IsEmpty())
    attributes.AddAttribute("src", source);
  // An alt text that is set but empty is still written, which keeps it apart from one that was
  // never set.
  if (!image.GetProperty(kDOC_PROP_IMG_ALT_TEXT).IsInherited())
    attributes.AddAttribute("alt", image.GetProperty(kDOC_PROP_IMG_ALT_TEXT).GetString());
  attributes.qz.AppendString(ownQz).AppendString(extra.qz);
  OpenTag("img", image, attributes);
}

// Writes a node and, by recursion, its children. The extra attribute goes on this node alone and
// is not handed down.
void Writer::Node(const VDocNode& node, const char* extraAttribute, const VString& extraValue) {
  Attributes extra;
  if (extraAttribute) extra.AddAttribute(extraAttribute, extraValue);
  // An img has no content and no end tag, so it ends here.
  if (node.GetType() == kDOC_NODE_TYPE_IMAGE) {
    ImageTag(node, extra);
    Append("\n");
    return;
  }
  const char* element = ElementOf(node.GetType());
  Attributes attributes;
  CollectProperties(node, false, attributes, node.GetType(), false, PropertyPictureURLs());
  attributes.qz.AppendString(extra.qz);
  OpenTag(element, node, attributes);
  // No line break is written inside a paragraph: under the pre-wrap rule of the head it would show
  // up as text.
  if (node.GetType() == kDOC_NODE_TYPE_PARAGRAPH) {
    const auto& paragraph = static_cast<const VDocParagraph&>(node);
    // No default style is passed, so each run states its formatting in full.
    Runs(paragraph.GetText(), paragraph.GetStyles(), nullptr, true, true);
    if (const VTextStyle* mark = paragraph.GetMarkStyle()) MarkSpan(*mark);
  } else {
    Append("\n");
    for (sLONG i = 0; i < node.GetChildCount(); ++i) Node(*node.GetChild(i));
  }
  fOut.AppendCString("</").AppendCString(element).AppendCString(">\n");
}

// Writes the units from start up to, but not including, end. Surrogates are paired within this
// range only, so each half of a pair that is cut by a run boundary counts as lone.
void Writer::Text(const VString& text, VIndex start, VIndex end) {
  for (VIndex i = start; i < end; ++i) {
    UniChar c = text[i];
    if (c == kParagraphEnd) {
      Append("<br>");
    } else if (c == u'\n') {
      Append("&#10;");  // a literal one would read as a blank of the markup
    } else if (!IsMarkupChar(c) || (IsLowSurrogate(c) && (i == start || !IsHighSurrogate(text[i - 1]))) ||
               (IsHighSurrogate(c) && (i + 1 >= end || !IsLowSurrogate(text[i + 1])))) {
      // The character goes into an attribute as its decimal code, U+0001 as 1. Written directly, a
      // lone surrogate would be lost, since ToParserUTF8 turns it into U+FFFD.
      fOut.AppendCString("<span ").AppendCString(kQzChar).AppendCString("=\"").AppendLong(c).AppendCString(
          "\"></span>");
    } else if (c == u'&') {
      Append("&amp;");
    } else if (c == u'<') {
      Append("&lt;");
    } else if (c == u'>') {
      Append("&gt;");
    } else if (c == 0xA0) {
      Append("&nbsp;");
    } else {
      fOut.AppendUniChar(c);
    }
  }
}

void Writer::Reference(const VSpanTextRef& reference) {
  Attributes attributes;
  attributes.AddAttribute(kQzRef, VString::FromLong(reference.GetType()));
  // An image reference that has its image leaves the source out here, because ImageTag writes the
  // picture's URL as src.
  if (reference.GetType() != kSpanTextRefImage || !reference.HasImage())
    attributes.AddAttribute(kQzRefSource, reference.GetRef());
  if (!reference.GetDefaultValue().IsEmpty()) attributes.AddAttribute(kQzRefDefault, reference.GetDefaultValue());
  if (reference.HasComputedValue()) attributes.AddAttribute(kQzRefValue, reference.GetComputedValue());
  if (reference.HasImage()) {
    // An image carries the reference attributes on its own tag, so no span is put around it.
    ImageTag(*reference.GetImage(), attributes);
    return;
  }
  fOut.AppendCString("<span").AppendString(attributes.qz).AppendCString(">");
  VString shown = reference.GetDisplayValue(true);
  Text(shown, 0, shown.GetLength());
  Append("</span>");
}

void Writer::MarkSpan(const VTextStyle& mark) {
  // A scratch node, so that the style can go through the same CollectProperties as everything
  // else.
  VDocNode props(kDOC_NODE_TYPE_CLASS_STYLE);
  TextStyleToCharProps(mark, props);
  Attributes attributes;
  CollectProperties(props, true, attributes, kDOC_NODE_TYPE_CLASS_STYLE, true);
  // A mark with no formatting to tell gets no span.
  if (attributes.css.IsEmpty() && attributes.qz.IsEmpty()) return;
  fOut.AppendCString("<span ").AppendCString(kQzMark).AppendCString("=\"\"");
  if (!attributes.css.IsEmpty())
    fOut.AppendCString(" style=\"").AppendString(EscapeMarkup(attributes.css, true)).AppendCString("\"");
  fOut.AppendString(attributes.qz).AppendCString("></span>");
}

void Writer::Runs(const VString& text, const VTreeTextStyle* styles, const VTextStyle* defaultStyle,
                  bool withReferences, bool withPictureData) {
  fWithReferences = withReferences;
  fWithPictureData = withPictureData;
  std::vector<VTextStyle> runs;
  if (styles) {
    // Flattens the nested styles into consecutive runs, which can be written one after the other
    // without overlapping tags.
    styles->BuildSequentialStylesFromCascadingStyles(runs, nullptr, false, false, true);
  } else {
    VTextStyle plain;
    plain.SetRange(0, text.GetLength());
    runs.push_back(std::move(plain));
  }
  VDocNode defaults(kDOC_NODE_TYPE_CLASS_STYLE);
  if (defaultStyle) TextStyleToCharProps(*defaultStyle, defaults);
  for (const VTextStyle& run : runs) {
    // Clamps the run to the text: for a text of length 10, a run from 8 to 15 is written from 8 to
    // 10.
    VIndex start = std::max<VIndex>(0, run.GetStart()), end = std::min<VIndex>(text.GetLength(), run.GetEnd());
    if (start >= end) continue;
    VDocNode props(kDOC_NODE_TYPE_CLASS_STYLE);
    TextStyleToCharProps(run, props);
    // Formatting equal to the default style is left out. The loop walks the defaults and removes
    // from props, so it does not change what it iterates over.
    for (const auto& [id, value] : defaults.GetProps())
      if (props.GetProperty(id) == value) props.RemovePropA(id);
    Attributes attributes;
    CollectProperties(props, true, attributes, kDOC_NODE_TYPE_CLASS_STYLE, true);
    if (run.GetJustification() != kStyleUnset)
      attributes.AddAttribute(kQzRunAlign, VString::FromLong(run.GetJustification()));
    const VTextStyleExt* ext = run.GetStylesExt();
    const bool linked = ext && ext->HasURLLink() && !ext->HasURLLinkEmpty() && !IsScriptURL(ext->GetURLLink());
    // A link that is set but empty differs from no link at all, and this attribute records it.
    if (ext && ext->HasURLLinkEmpty()) attributes.AddAttribute(kQzNoLink, VString());
    // Both tags are built under one condition, so they are written together or not at all. A run
    // with nothing to say stays bare text.
    VString open, close;
    if (linked || !attributes.css.IsEmpty() || !attributes.qz.IsEmpty() || (ext && ext->HasStyleSheet())) {
      const char* element = linked ? "a" : "span";
      open.AppendCString("<").AppendCString(element);
      if (linked)
        open.AppendCString(" href=\"").AppendString(EscapeMarkup(ext->GetURLLink(), true)).AppendCString("\"");
      if (ext && ext->HasStyleSheet()) {
        if (IsPlainClassName(ext->GetStyleSheet()))
          open.AppendCString(" class=\"").AppendString(ext->GetStyleSheet()).AppendCString("\"");
        else
          open.AppendCString(" ")
              .AppendCString(kQzClass)
              .AppendCString("=\"")
              .AppendString(EscapeMarkup(ext->GetStyleSheet(), true))
              .AppendCString("\"");
      }
      if (!attributes.css.IsEmpty())
        open.AppendCString(" style=\"").AppendString(EscapeMarkup(attributes.css, true)).AppendCString("\"");
      open.AppendString(attributes.qz).AppendCString(">");
      close.AppendCString("</").AppendCString(element).AppendCString(">");
    }
    fOut.AppendString(open);
    // What is written for a reference comes from the reference; the run's own characters in the
    // text are not used.
    if (const VSpanTextRef* reference = run.GetSpanRef()) {
      if (fWithReferences) {
        Reference(*reference);
      } else {
        VString shown = reference->GetDisplayValue(false);
        Text(shown, 0, shown.GetLength());
      }
    } else {
      Text(text, start, end);
    }
    fOut.AppendString(close);
  }
}

}  // namespace

// Must be applied exactly once to a value: a second pass would turn "&lt;" into "&amp;lt;".
VString EscapeMarkup(const VString& text, bool forAttribute) {
  VString out;
  for (UniChar c : text.u16()) {
    switch (c) {
      case u'&':
        out.AppendCString("&amp;");
        break;
      case u'<':
        out.AppendCString("&lt;");
        break;
      case u'>':
        out.AppendCString("&gt;");
        break;
      case u'"':
        // Attribute values are written between double quotes, so a quote inside would end them. In
        // element text it can stay.
        if (forAttribute) {
          out.AppendCString("&quot;");
          break;
        }
        out.AppendUniChar(c);
        break;
      case u'\t':
      case u'\n':
      case u'\r':
        // Blanks of attribute values would be normalised by some readers.
        if (forAttribute) {
          // A tab, for instance, becomes "&#9;".
          out.AppendCString("&#").AppendLong(c).AppendCString(";");
          break;
        }
        out.AppendUniChar(c);
        break;
      default:
        out.AppendUniChar(c);
    }
  }
  return out;
}

VString WriteDialect(const VDocText& document, const WriteOptions& options) {
  return Writer(options).Document(document);
}

VString WriteSpans(const VString& text, const VTreeTextStyle* styles, const VTextStyle* defaultStyle,
                   bool withReferences, bool withPictureData) {
  // This writer has no document, so held and linked pictures are not looked up.
  Writer writer{WriteOptions{}};
  writer.Runs(text, styles, defaultStyle, withReferences, withPictureData);
  return writer.Take();
}

}  // namespace nubo::html
