/*
 * Collects a paragraph's text with its style runs, and settles where a document's pictures come
 * from. ParagraphBuilder takes pieces in reading order, keeps runs as ranges over the text so far,
 * and hands both to a paragraph in Finish. ResolvePictureSource turns the name of a picture that
 * came with the HTML into a picture ID. SettleLinkedPictures runs over a built document, using
 * that function first and retaining the link, or adding a warning, where it changes nothing.
 */
#include "toolbox/html/HTMLReaderCommon.h"

#include <cmath>

#include "toolbox/core/VURL.h"
#include "toolbox/document/DocPictureURLs.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/html/HTMLProperties.h"
#include "toolbox/html/HTMLStyleSheet.h"

namespace nubo::html {

void ParagraphBuilder::Append(const VString& text, const VTextStyle& style) {
  if (style.IsUndefined(true, false))
    fText.AppendString(text);
  else
    Append(text, VTextStyle(style));
}

void ParagraphBuilder::Append(const VString& text, VTextStyle&& style) {
  if (text.IsEmpty()) return;
  VIndex start = fText.GetLength();
  fText.AppendString(text);
  if (style.IsUndefined(true, false)) return;
  VTextStyle run = std::move(style);
  // Plain text must not stand for a reference, so one that came along with the style is dropped.
  run.SetSpanRef(nullptr);
  run.SetRange(start, fText.GetLength());
  // Runs are pushed in text order and never overlap; TruncateTo and Finish rely on this. "ab" then
  // "cd" gives ranges 0 to 2 and 2 to 4, the end being exclusive.
  fRuns.push_back(std::move(run));
}

// Takes over the reference, which must not be null. The run is added even when the style sets
// nothing, because it carries the reference.
void ParagraphBuilder::AppendReference(std::unique_ptr<VSpanTextRef> reference, const VTextStyle& style, uLONG mode) {
  if (mode != 0) reference->ShowRef(mode);
  VIndex start = fText.GetLength();
  fText.AppendUniChar(reference->GetStandInChar());
  VTextStyle run = style;
  run.SetSpanRef(std::move(reference));
  run.SetRange(start, start + 1);
  fRuns.push_back(std::move(run));
}

void ParagraphBuilder::TruncateTo(VIndex length) {
  if (length >= fText.GetLength()) return;
  fText.Truncate(length);
  while (!fRuns.empty() && fRuns.back().GetStart() >= length) fRuns.pop_back();
  // At most one run can cross the cut. With runs 0 to 3 and 3 to 8, a length of 5 shortens the
  // second to 3 to 5; a length of 3 has already removed it above.
  if (!fRuns.empty() && fRuns.back().GetEnd() > length) fRuns.back().SetRange(fRuns.back().GetStart(), length);
}

void ParagraphBuilder::Finish(VDocParagraph& paragraph) {
  if (fRuns.empty()) {
    paragraph.SetText(std::move(fText));
  } else {
    // The length has to be taken before the text is moved into the paragraph.
    VTreeTextStyle styles(fText.GetLength());
    styles.BuildCascadingStylesFromSequentialStyles(fRuns, true);
    paragraph.SetText(std::move(fText), &styles);
  }
  fText.Clear();
  fRuns.clear();
}

// Blank input gives an empty string, not nothing; only a quote left unclosed is refused. A bare
// word is returned trimmed, with its escapes unread.
std::optional<VString> ReadCSSString(const VString& text) {
  VString trimmed = text;
  trimmed.TrimSpaces();
  if (trimmed.IsEmpty() || (trimmed[0] != u'"' && trimmed[0] != u'\'')) return trimmed;
  UniChar quote = trimmed[0];
  if (trimmed.GetLength() < 2 || trimmed[trimmed.GetLength() - 1] != quote) return std::nullopt;
  VString inner = trimmed.SubString(1, trimmed.GetLength() - 2);
  // Escapes of strings are those of identifiers.
  return UnescapeCSSIdentifier(inner);
}

sLONG ClampToLong(double value) {
  // NaN and both infinities become 0, not a limit. Finite values are clamped first, since casting
  // a double out of range is undefined: 3e9 gives 2147483647.
  if (!std::isfinite(value)) return 0;
  return static_cast<sLONG>(std::clamp(value, -2147483648.0, 2147483647.0));
}

VString FromUTF8(std::string_view text) { return VString(text); }

const HTMLNode* FindElement(const HTMLNode& root, std::string_view name) {
  for (const HTMLNode* node = &root; node; node = NextInTree(node, &root))
    if (node->IsElement(name)) return node;
  return nullptr;
}

namespace {

// Names our writer gives the pictures it takes out of the HTML: "pictures/image12.png".
bool IsExtractedPictureName(const VString& name) {
  const VString prefix = VString(kPictureFolder).AppendCString("image");
  if (!name.BeginsWith(prefix)) return false;
  VIndex i = prefix.GetLength();
  const VIndex digits = i;
  while (i < name.GetLength() && name[i] >= u'0' && name[i] <= u'9') ++i;
  // Needs at least one digit, then a dot, and no further folder: "pictures/image.png" fails.
  return i > digits && i < name.GetLength() && name[i] == u'.' && name.FindUniChar(u'/', i) < 0;
}

}  // namespace

// Returns an empty string for a script, a picture ID for a picture found by name, and otherwise
// the source unchanged. SettleLinkedPictures tells the cases apart by this.
VString ResolvePictureSource(const VString& src, const ReadOptions& options) {
  if (IsScriptURL(src)) return VString();
  if (options.pictureNames && options.pictures && IsExtractedPictureName(VURL::Decode(src))) {
    const std::vector<VString>& names = *options.pictureNames;
    const VString decoded = VURL::Decode(src);
    // Names and pictures are parallel lists, so the shorter one bounds the search.
    for (size_t i = 0; i < names.size() && i < options.pictures->size(); ++i) {
      const VPicture* picture = (*options.pictures)[i];
      if (!picture || (names[i] != src && VURL::Decode(names[i]) != decoded)) continue;
      VRefPtr<VPictureData> data = VPicture::CreatePictData(*picture, true);
      if (!data) break;
      return VDocImagePictureDataManager::Get()->CreateUrlIDFromPictureData(data);
    }
  }
  return src;
}

namespace {

// A URL as a warning names it: a data: URI only by its start.
VString URLForWarning(const VString& url) {
  constexpr VIndex kShownDataURI = 32;
  if (!url.BeginsWith(VString("data:"), false) || url.GetLength() <= kShownDataURI) return url;
  return url.SubString(0, kShownDataURI).AppendString(VString::FromUniChar(0x2026));
}

}  // namespace

void SettleLinkedPictures(VDocText& document, const ReadOptions& options) {
  // The package's pictures of linked files stay under the names the document gives them.
  if (options.pictureNames && options.pictures) {
    VDocText::HeldPictures held;
    for (size_t i = 0; i < options.pictureNames->size() && i < options.pictures->size(); ++i) {
      const VString& name = (*options.pictureNames)[i];
      const VPicture* picture = (*options.pictures)[i];
      // Pictures with extracted names are not held, as ResolvePictureSource gives those an ID.
      if (!picture || IsExtractedPictureName(VURL::Decode(name))) continue;
      if (VRefPtr<VPictureData> data = VPicture::CreatePictData(*picture, true)) held.emplace(name, std::move(data));
    }
    document.SetHeldPictures(std::move(held));
  }
  ForEachPictureURL(document, [&](VDocNode& node, eDocProperty id) {
    VString url = node.GetPropString(id);
    if (url.IsEmpty()) return;
    if (options.pictureNames && options.pictures && !VDocImagePictureDataManager::IsUrlID(url)) {
      const VString held = ResolvePictureSource(url, options);
      if (held != url && !held.IsEmpty()) {
        if (auto* image = dynamic_cast<VDocImage*>(&node); image && id == kDOC_PROP_IMG_SOURCE)
          image->SetSource(held);
        else
          node.SetProperty(id, VDocProperty(held));
        // Leaves only this callback; the walk goes on to the next URL.
        return;
      }
    }
    VString refusal;
    if (!document.RetainLinkedPicture(url, &refusal))
      document.AddImportWarning(VString("picture ")
                                    .AppendString(URLForWarning(url))
                                    .AppendCString(": ")
                                    .AppendString(refusal.IsEmpty() ? VString("cannot be had") : refusal));
  });
}

}  // namespace nubo::html
