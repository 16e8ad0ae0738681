// The style sheets of other HTML: style elements, linked sheets and their imports, in document
// order and for print, and the page rule.
#include <algorithm>

#include "toolbox/core/VErrorBase.h"
#include "toolbox/core/VLinkedFile.h"
#include "toolbox/document/DocCharacterStyles.h"
#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/html/HTMLForeignReader.h"

namespace nubo::html::foreign {

namespace {

// The URL of an @import: `url("a.css") print`, `url(a.css)` or `"a.css" screen`, and the
// media that follow it.
std::pair<VString, VString> ReadImportPrelude(const VString& prelude) {
  // For `url("a.css") print` the bracket is found at 11, the seven characters from 4 on are the
  // quoted name, and " print" is left as the media. A prelude in neither form, or with its end
  // missing, gives an empty URL, which AddStyleSheet passes over.
  std::u16string_view text = prelude.view();
  size_t end = 0;
  VString url;
  if (text.size() > 4 && VString(text.substr(0, 4)).EqualToUSASCIICString("url(")) {
    end = text.find(u')');
    if (end == std::u16string_view::npos) return {};
    url = ReadCSSString(VString(text.substr(4, end - 4))).value_or(VString());
    ++end;
  } else if (!text.empty() && (text[0] == u'"' || text[0] == u'\'')) {
    // The search begins behind the opening quote and looks for the same kind of quote, so the
    // other kind may stand inside the name.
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
  // The name is cut at whichever of "?" and "#" comes first: "a.css?v=1#x" and "a.css#x?y" both
  // become "a.css". A negative index means that the character does not occur.
  VString url = href;
  url.TrimSpaces();
  VIndex cut = url.FindUniChar(u'?');
  VIndex hash = url.FindUniChar(u'#');
  if (cut < 0 || (hash >= 0 && hash < cut)) cut = hash;
  if (cut >= 0) url.Truncate(cut);
  if (url.IsEmpty() || sheet.IsEmpty() || url.BeginsWith(VString("/"))) return url;
  // Only a colon before the first slash marks a scheme. One further along belongs to a path, as in
  // "a/b:c.css", which is still resolved against the sheet.
  for (VIndex i = 0; i < url.GetLength() && url[i] != u'/'; ++i)
    if (url[i] == u':') return url;  // a scheme of its own
  VIndex slash = sheet.GetLength() - 1;
  while (slash >= 0 && sheet[slash] != u'/') --slash;
  // "x.css" named by "css/main.css" becomes "css/x.css". A sheet without a slash lies beside the
  // document, so the URL stands as it is.
  return slash < 0 ? url : sheet.SubString(0, slash + 1) + url;
}

// The same file named in the same way: "a/./b/../c.css" is "a/c.css".
VString NormalizeLinkPath(const VString& url) {
  // The result serves LinkStyleSheet as a key for telling sheets apart; the file itself is read by
  // the URL as it was resolved.
  std::vector<VString> kept;
  for (const VString& part : url.Split(u'/', true)) {
    if (part == VString(".")) continue;
    // ".." takes back the part before it only if that is a real name. In "../../a.css" there is
    // nothing to take back, so both stay, and the path still leads out of the folder.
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

// Words are separated by the white space of HTML, and "Alternate StyleSheet" contains
// "stylesheet". `word` must be given in lower case, because only the characters of the list are
// lowered.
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

// Works hand in hand with LinkStyleSheet: an import calls it one level deeper, and it calls back
// here with the text it has read. `sheetURL` is what relative imports are resolved against, and is
// empty for a style element.
void ForeignReader::AddStyleSheet(const VString& text, const VString& sheetURL, sLONG depth) {
  for (CSSRule& rule : ParseStyleSheet(text)) {
    if (rule.atRule == VString("import")) {
      // An import's rules come where it stands, before the sheet's own.
      auto [href, media] = ReadImportPrelude(rule.selector);
      if (!href.IsEmpty() && MediaMatchesPrint(media) && depth < kHTMLMaxImportDepth)
        LinkStyleSheet(ResolveAgainstSheet(href, sheetURL), depth + 1);
      continue;
    }
    // The root's font size is not known while sheets are being read, so 0 is passed here;
    // UseRootFontSize expands the same declarations again with the real size.
    ExpandDeclarations(rule.declarations, 0);
    fRules.push_back(std::move(rule));
  }
}

void ForeignReader::LinkStyleSheet(const VString& url, sLONG depth) {
  if (url.IsEmpty() || fStyleSheetsRead >= kHTMLMaxLinkedStyleSheets) return;
  // A sheet that imports itself, directly or not, is read once.
  if (!fStyleSheetURLs.insert(NormalizeLinkPath(url)).second) return;
  // Counted before reading, so sheets that cannot be had use up the number allowed as well.
  ++fStyleSheetsRead;
  std::string bytes;
  {
    StErrorContextInstaller quiet(false);  // a sheet that cannot be had leaves the page unstyled by it
    // A sheet may take the limit for one sheet or what is left of the limit for all linked sheets,
    // whichever is less.
    const VSize allowed = std::min<VSize>(kHTMLMaxStyleSheetBytes, kHTMLMaxLinkedStyleSheetBytes - fStyleSheetBytes);
    const eLinkedFile outcome =
        ReadLinkedFile(url, fOptions.baseFolder ? *fOptions.baseFolder : VFilePath(), allowed, bytes);
    if (outcome != eLinkedFile::kRead) {
      fDocument->AddImportWarning(VString("style sheet ") + url + VString(": ") + DescribeLinkedFile(outcome));
      return;
    }
  }
  fStyleSheetBytes += static_cast<VSize>(bytes.size());
  std::string_view utf8(bytes);
  // A byte order mark left in place would become part of the first selector, and that rule would
  // match nothing.
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  AddStyleSheet(FromUTF8(utf8), url, depth);
}

void ForeignReader::UseRootFontSize(sLONG rootTWIPS) {
  // A size of zero or less stands for none found, and the medium size takes its place.
  fRootFontTWIPS = rootTWIPS > 0 ? rootTWIPS : kCSSMediumFontSizeTWIPS;
  for (CSSRule& rule : fRules) ExpandDeclarations(rule.declarations, fRootFontTWIPS);
  // Declarations read before may have changed in place: what was found of them is found again.
  fKinds.clear();
  fReadValues.clear();
  fStyleAttributes.clear();
}

// Two passes: the first walks the whole tree, body included, and gathers rules in document order;
// the second makes selectors of them.
void ForeignReader::ReadHead(const HTMLNode& root) {
  const HTMLNode* node = &root;
  while (node) {
    // The text inside a style, script or title element is taken as a whole or not at all, so the
    // walk does not go down into it.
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
  // This must wait until the sheets are read, because each selector keeps the address of its
  // rule's declarations, and adding to fRules could move them. The index `i` records the rule's
  // place in the order.
  for (size_t i = 0; i < fRules.size(); ++i) {
    if (fRules[i].atRule == VString("page")) {
      PageRule(fRules[i]);
      continue;
    }
    for (CSSSelector& selector : ParseSelectorGroup(fRules[i].selector))
      fSelectors.push_back({std::move(selector), i, &fRules[i].declarations});
  }
}

// Page rules are applied in the order of the sheets, so a later one overwrites what an earlier one
// set.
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
        // The first length is the width and the second the height; percentages do not count.
        if (length.FromStringCSS(word, fOptions.dpi) && !length.IsPercent()) (width ? height : width) = length;
      }
      // One length alone means a square page: "20cm" gives 20 by 20 cm.
      if (width && !height) height = width;
      if (!width) continue;
      // "a4 landscape" turns 210 by 297 mm into 297 by 210. Sizes that are already wider than high
      // are not turned again.
      if (landscape && width->GetNumberTWIPS() < height->GetNumberTWIPS()) std::swap(width, height);
      section->SetPageWidth(*width);
      section->SetPageHeight(*height);
      if (landscape) section->SetPageOrientation(1);
    }
  }
}

}  // namespace nubo::html::foreign
