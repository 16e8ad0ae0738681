// Copy, cut, clear and paste. A copy leaves the selection in every kind at once: plain text,
// span markup, an HTML fragment, rich text and, unless the copy is plain text, our own kind,
// a whole document package of the fragment, which a paste between our views prefers because
// it keeps everything (style sheets, pictures, tables, expressions). Data from the clipboard
// comes from outside: a kind that is present but does not read pastes nothing at all.
#include <array>
#include <string>

#include "objects/VTeskObject.h"
#include "toolbox/core/VFile.h"
#include "toolbox/core/VMemoryBuffer.h"
#include "toolbox/document/VDocClassStyle.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/document/VSpanTextRef.h"
#include "toolbox/document/VTreeTextStyle.h"
#include "toolbox/gui/ILayoutEditDelegate.h"
#include "toolbox/gui/VScrap.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"
#include "toolbox/layout/VDocTextLayout.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

// What the view hands the span writer and the document reader for a copy and a paste.
constexpr uLONG kSpanExtOptionsPublic = 0x508;
constexpr uLONG kSpanExtOptionsPrivate = 0x408;
constexpr uLONG kReadPasteOptions = 0xA0;
constexpr uLONG kReadSpanExtBit = 0x20;
// Our dialect's markup is read as a whole document; span markup as a fragment.
constexpr sLONG kReadDialectKind = kHTMLInputDocument;
constexpr sLONG kReadSpanKind = kHTMLInputFragment;
constexpr Real kReadDpi = 72;
constexpr const char* kSpanMarkupOpen = "<span style=\"white-space:pre-wrap\">";
constexpr const char* kSpanMarkupClose = "</span>";
// Anchors of a floating node: the embedded layout's one page, every page, and pages of a kind.
constexpr sLONG kAnchorSectionDocument = -2;
constexpr sLONG kAnchorPageEvery = -1;
constexpr sLONG AnchorPageOfKind(ePageSection kind) {
  switch (kind) {
    case kPAGE_SECTION_FIRST:
      return -2;
    case kPAGE_SECTION_LEFT:
      return -3;
    case kPAGE_SECTION_RIGHT:
      return -4;
    default:
      return kAnchorPageEvery;
  }
}
// A picture file larger than this is not read for a paste.
constexpr VSize kMaxPastedPictureBytes = VSize(256) << 20;

// What places a floating node on a page; an inline picture has none of it.
constexpr std::array<eDocProperty, 8> kAnchorProperties{
    kDOC_PROP_ANCHOR_LAYOUT,  kDOC_PROP_ANCHOR_SECTION, kDOC_PROP_ANCHOR_PAGE,    kDOC_PROP_ANCHOR_ORIGIN,
    kDOC_PROP_ANCHOR_HOFFSET, kDOC_PROP_ANCHOR_HALIGN,  kDOC_PROP_ANCHOR_VOFFSET, kDOC_PROP_ANCHOR_VALIGN};

// The text and runs of a fragment, as a layout over it reads them.
struct FragmentText {
  VString text;
  VRefPtr<VTreeTextStyle> styles;
};

FragmentText ReadFragmentText(VDocText& fragment) {
  VDocTextLayout layout(&fragment, kLayoutPageModeEmbedded);
  IDocText* access = layout.GetDocumentInterface();
  FragmentText out;
  access->GetText(out.text, 0, -1);
  out.styles = access->RetainStylesEx(0, -1, false);
  return out;
}

// The characters strictly between the end of the body's start tag and its end tag; empty
// when either is missing.
VString InnerBody(const VString& html) {
  const std::u16string& units = html.u16();
  const size_t open = units.find(u"<body");
  if (open == std::u16string::npos) return VString();
  const size_t tagEnd = units.find(u'>', open);
  if (tagEnd == std::u16string::npos) return VString();
  const size_t close = units.find(u"</body>", tagEnd);
  if (close == std::u16string::npos) return VString();
  return VString(units.substr(tagEnd + 1, close - tagEnd - 1));
}

// The package of a fragment, as bytes; empty when it could not be written.
std::string PackageBytes(VDocText& fragment) {
  VRefPtr<VTeskObject> object = VRefPtr<VTeskObject>::Adopt(new VTeskObject(&fragment));
  VMemoryBuffer memory;
  if (!object->SavePackage(&memory, 0, 0)) return std::string();
  return std::string(memory.GetBytes());
}

// The whole document of a package, or null when the bytes are no package.
VRefPtr<VDocText> DocumentFromPackage(const std::string& bytes) {
  VRefPtr<VTeskObject> object = VRefPtr<VTeskObject>::Adopt(new VTeskObject(nullptr));
  if (!object->LoadPackage(bytes.data(), static_cast<VSize>(bytes.size()), nullptr)) return nullptr;
  IDocText* access = object->GetDocumentInterfaceForRead();
  return access ? access->CreateDocument(0, -1) : nullptr;
}

// Markup held under a kind: UTF-16 with an even count of bytes. False when it is present but
// damaged.
bool ReadMarkup(const VScrap& scrap, const VString& kind, VString& outMarkup) {
  std::string bytes;
  if (!scrap.GetData(kind, bytes) || bytes.empty()) return true;
  return scrap.GetUTF16(kind, outMarkup) && !outMarkup.IsEmpty();
}

}  // namespace

const VString VTeskView::sImageFragmentTitle("##img##");
const VString VTeskView::sTextOnlyFragmentTitle("##textOnly##");

// ---- Writing ----

bool PutSpanTextExtToScrap(VScrap& scrap, const VString& text, const VTreeTextStyle* styles) {
  const VDocHTMLParserSerializer* serializer = VDocHTMLParserSerializer::Get();
  if (!serializer || !styles || text.IsEmpty()) return false;
  const bool ours = &scrap == &VScrap::GetPublicScrap() || scrap.IsTeskDragAndDrop();
  const VString markup =
      serializer->SerializeSpans(text, styles, nullptr, ours ? kSpanExtOptionsPublic : kSpanExtOptionsPrivate);
  if (markup.IsEmpty()) return false;
  scrap.PutUTF16(SCRAP_KIND_SPAN_EXT, markup);
  return true;
}

bool PutSpanTextToScrap(VScrap& scrap, const VString& text, const VTreeTextStyle* styles, ECarriageReturnMode) {
  const VDocHTMLParserSerializer* serializer = VDocHTMLParserSerializer::Get();
  if (!serializer || !styles || text.IsEmpty()) return false;
  bool put = false;
  const VString markup = serializer->SerializeSpans(text, styles, nullptr, true, true);
  if (!markup.IsEmpty()) {
    scrap.PutUTF16(SCRAP_KIND_SPAN, markup);
    put = true;
  }
  return PutSpanTextExtToScrap(scrap, text, styles) || put;
}

bool WriteDocumentToScrap(VScrap& scrap, VDocText* fragment, const VTextStyle*, bool plainText,
                          ECarriageReturnMode mode, bool pictureCopy) {
  const VDocHTMLParserSerializer* serializer = VDocHTMLParserSerializer::Get();
  if (!serializer || !fragment) return false;
  bool put = false;
  const FragmentText content = ReadFragmentText(*fragment);
  if (!pictureCopy) {
    scrap.PutText(content.text, mode);
    put = true;
  }
  if (!plainText) {
    // A package that fails to save leaves our kind out and the others in.
    if (std::string bytes = PackageBytes(*fragment); !bytes.empty()) {
      scrap.PutData(SCRAP_KIND_OQV, std::move(bytes));
      put = true;
    }
  }
  if (pictureCopy) return put;

  if (content.styles) {
    content.styles->ConvertCharacterStyleSheetsToPlainStyles(*fragment->GetClassStyleManager());
    put = PutSpanTextToScrap(scrap, content.text, content.styles.Get(), mode) || put;
  }
  // Serialized as the text it is, not as tabular content.
  const sLONG version = fragment->GetVersion();
  if (version >= VTeskView::kFragmentVersionFull) fragment->SetVersion(0);
  VString html;
  const bool written = serializer->Serialize(*fragment, html, 0, 0, 0, nullptr, nullptr, nullptr) == VE_OK;
  if (version >= VTeskView::kFragmentVersionFull) fragment->SetVersion(version);
  if (written) {
    if (const VString body = InnerBody(html); !body.IsEmpty()) {
      // For other programs only: a paste of ours reads the span markup, which keeps every
      // blank that the fragment's body alone would lose.
      scrap.PutData(SCRAP_KIND_HTML, body.ToUTF8());
      put = true;
    }
  }
  return put;
}

// ---- Reading ----

bool ReadDocumentFromScrap(const VScrap& scrap, VRefPtr<VDocText>& outDocument, uLONG refsMode, uLONG options) {
  outDocument = nullptr;
  const VDocHTMLParserSerializer* serializer = VDocHTMLParserSerializer::Get();
  if (!serializer) return false;
  // Our own kind decides whenever it holds bytes: a damaged package reads as nothing.
  if (std::string bytes; scrap.GetData(SCRAP_KIND_OQV, bytes) && !bytes.empty()) {
    outDocument = DocumentFromPackage(bytes);
    return outDocument != nullptr;
  }
  VString markup;
  if (!ReadMarkup(scrap, SCRAP_KIND_XHTMLOstrel, markup)) return false;
  if (!markup.IsEmpty()) {
    outDocument = serializer->Parse(markup, kReadDialectKind, kReadDpi, refsMode, true, nullptr, options);
    return outDocument != nullptr;
  }
  if ((options & kReadSpanExtBit) != 0) {
    if (!ReadMarkup(scrap, SCRAP_KIND_SPAN_EXT, markup)) return false;
    if (!markup.IsEmpty()) {
      // Span markup is runs of text in which every blank counts.
      markup = VString(kSpanMarkupOpen) + markup + VString(kSpanMarkupClose);
      outDocument = serializer->Parse(markup, kReadSpanKind, kReadDpi, refsMode, true, nullptr, options);
      return outDocument != nullptr;
    }
  }
  outDocument = scrap.GetDocument(refsMode);
  return outDocument != nullptr;
}

// ---- The view's hooks ----

bool VTeskView::IsPlainCopy(sLONG start, sLONG end) const {
  const sLONG length = GetTextLength();
  if (start <= 0 && end >= length) return false;
  VString text;
  GetText(text, start, end);
  if (text.u16().find(kParagraphEnd) != std::u16string::npos) return false;
  return !HasReferencesOrStyleSheets(start, end);
}

bool VTeskView::HasReferencesOrStyleSheets(sLONG start, sLONG end) const {
  VRefPtr<VTreeTextStyle> styles = const_cast<VTeskView*>(this)->GetTextLayout()->RetainStylesEx(start, end, false);
  if (!styles) return false;
  if (styles->HasSpanRefs() || styles->GetData()->HasStyleSheet()) return true;
  for (sLONG i = 0; i < styles->GetChildCount(); ++i)
    if (styles->GetNthChild(i).HasStyleSheet()) return true;
  return false;
}

bool VTeskView::_DoCopy(VScrap& scrap) {
  if (VString id; SelectedFixedNodeID(id)) return CopyFixedPicture(scrap, id);
  sLONG start = 0;
  sLONG end = 0;
  GetSelection(start, end);
  if (start >= end) return false;
  VRefPtr<VDocText> fragment = CreateDocument(start, end);
  if (!fragment) return false;
  const bool plain = IsPlainCopy(start, end);
  VString text;
  GetText(text, start, end);
  if (!plain && text.u16().find(kParagraphEnd) == std::u16string::npos && (start > 0 || end < GetTextLength()))
    fragment->SetTitle(sTextOnlyFragmentTitle);

  // Our own drag: the bookmarks inside the range travel with it, and the mark stays on.
  const bool ownDrag = scrap.IsTeskDragAndDrop();
  if (ownDrag) {
    sDragSourceView = this;
    CollectBookmarksForDrag(sDragBookmarks, start, end);
  }
  scrap.Clear();
  scrap.SetIsTeskDragAndDrop(ownDrag);
  if (!WriteDocumentToScrap(scrap, fragment.Get(), nullptr, plain, eCRM_CRLF, false)) {
    // Nothing reached the scrap: a cut must then delete nothing.
    scrap.Clear();
    return false;
  }
  VString rtf;
  GetRTFText(rtf, true);
  if (!rtf.IsEmpty()) scrap.PutRTFText(rtf.ToUTF8());
  if (VRefPtr<VPictureData> picture = SelectedInlinePicture(start, end)) scrap.PutPicture(*picture);
  return true;
}

bool VTeskView::SelectedFixedNodeID(VString& outID) const {
  const ILayoutEditDelegate* delegate = GetLayoutEditDelegate();
  if (!delegate || !delegate->IsFixedNodeSelected() || !delegate->GetTargetID()) return false;
  outID = *delegate->GetTargetID();
  return !outID.IsEmpty();
}

bool VTeskView::CopyFixedPicture(VScrap& scrap, const VString& id) {
  const VDocText& document = *GetDocTextLayout()->GetDocument();
  VRefPtr<VDocNode> node = document.RetainNode(id);
  if (!node || node->GetType() != kDOC_NODE_TYPE_IMAGE) return false;
  auto fragment = MakeRef<VDocText>();
  VRefPtr<VDocNode> copy = node->Clone();
  fragment->RegisterFixedNode(copy.Get());
  fragment->SetTitle(sImageFragmentTitle);
  // The picture is found where the document finds it: a linked file beside the document, or
  // one the document holds, so that the package on the scrap carries it to another process.
  fragment->SetBaseFolder(document.GetBaseFolder());
  if (document.HoldsPictures()) fragment->ShareHeldPictures(document);
  scrap.Clear();
  if (!WriteDocumentToScrap(scrap, fragment.Get(), nullptr, false, eCRM_CRLF, true)) {
    scrap.Clear();
    return false;
  }
  // Missing picture data only leaves the picture out.
  if (const auto* image = dynamic_cast<const VDocImage*>(node.Get()))
    if (VRefPtr<VPictureData> data =
            VDocImagePictureDataManager::Get()->Retain(image->GetSource(), document.GetPictureFolder()))
      scrap.PutPicture(*data);
  return true;
}

bool VTeskView::PasteFixedPicture(VDocText& document) {
  const std::vector<VRefPtr<VDocNode>>& nodes = document.GetFixedNodes();
  // A picture fragment without its picture pastes nothing, and counts as pasted.
  if (nodes.empty() || nodes.front()->GetType() != kDOC_NODE_TYPE_IMAGE) return true;
  VRefPtr<VDocNode> pasted = nodes.front()->Clone();
  // A picture that came with the package (from another document's folder, or held by it) and
  // that this document cannot find by its URL comes in as the picture itself.
  const VString url = pasted->GetPropString(kDOC_PROP_IMG_SOURCE);
  if (!url.IsEmpty() && !GetDocTextLayout()->GetDocument()->RetainLinkedPicture(url))
    if (VRefPtr<VPictureData> data = document.RetainLinkedPicture(url))
      if (VString embedded = VDocImagePictureDataManager::EncodeToDataURI(*data); !embedded.IsEmpty())
        pasted->SetProperty(kDOC_PROP_IMG_SOURCE, VDocProperty(embedded));
  const VDocNode& picture = *pasted;
  if (GetLayoutPageMode() == kLayoutPageModeDraft) {
    VRefPtr<VDocNode> inlineCopy = picture.Clone();
    for (eDocProperty anchor : kAnchorProperties) inlineCopy->RemovePropA(anchor);
    const VString source = inlineCopy->GetPropString(kDOC_PROP_IMG_SOURCE);
    sLONG start = 0;
    sLONG end = 0;
    GetSelection(start, end);
    BeginUndoGroup(false);
    const bool pasted = ReplaceAndOwnSpanRef(new VSpanTextRef(inlineCopy, source), start, end, 0);
    EndUndoGroup(!pasted);
    return pasted;
  }
  auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_IMAGE);
  for (const auto& [property, value] : picture.GetProps()) style->SetProperty(property, value);
  // Its picture style comes along when this document has one of that name.
  if (const VString& name = picture.GetClass(); !name.IsEmpty() && RetainClassStyle(name, kDOC_NODE_TYPE_IMAGE))
    style->SetClass(name);
  AnchorPastedPicture(*style);
  // A new id when the picture is already here (a paste beside its original).
  VString id = IsFixedNode(picture.GetID()) ? VString() : picture.GetID();
  if (!AddFixedNode(id, kDOC_NODE_TYPE_IMAGE, style.Get(), -1)) return false;
  SelectFixedNode(id);
  return true;
}

void VTeskView::AnchorPastedPicture(VDocClassStyle& style) {
  const sLONG section = style.GetPropSLONG(kDOC_PROP_ANCHOR_SECTION);
  const sLONG page = style.GetPropSLONG(kDOC_PROP_ANCHOR_PAGE);
  auto dropOffsets = [&style] {
    style.RemovePropA(kDOC_PROP_ANCHOR_HOFFSET);
    style.RemovePropA(kDOC_PROP_ANCHOR_VOFFSET);
  };
  if (GetLayoutPageMode() == kLayoutPageModeEmbedded) {
    // The one page of an embedded layout: where it lay on a page of the source means nothing.
    if (section != kAnchorSectionDocument) dropOffsets();
    style.SetProperty(kDOC_PROP_ANCHOR_SECTION, VDocProperty(kAnchorSectionDocument));
    style.RemovePropA(kDOC_PROP_ANCHOR_PAGE);
    style.RemovePropA(kDOC_PROP_ANCHOR_ORIGIN);
    return;
  }
  if (GetLayoutPageMode() != kLayoutPageModePage) return;
  sLONG pageIndex = 0;
  GetCurrentPageNumber(&pageIndex);
  if (section != kAnchorSectionDocument && page < 0) {
    // On every page, or pages of a kind: those of the section the picture is pasted in.
    if (section <= 0 && page == kAnchorPageEvery) return;
    ePageSection kind = kPAGE_SECTION_ALL;
    const sLONG current = GetDocTextLayout()->GetSectionIndexFromPageIndex(std::max<sLONG>(pageIndex, 0), &kind);
    if (section > 0) style.SetProperty(kDOC_PROP_ANCHOR_SECTION, VDocProperty(current));
    if (page < kAnchorPageEvery) style.SetProperty(kDOC_PROP_ANCHOR_PAGE, VDocProperty(AnchorPageOfKind(kind)));
    return;
  }
  // From an embedded layout, or fixed to one page of the source: onto the page it is pasted on.
  if (section == kAnchorSectionDocument) dropOffsets();
  style.RemovePropA(kDOC_PROP_ANCHOR_SECTION);
  style.SetProperty(kDOC_PROP_ANCHOR_PAGE, VDocProperty(std::max<sLONG>(pageIndex, 0)));
}

VRefPtr<VPictureData> VTeskView::SelectedInlinePicture(sLONG start, sLONG end) {
  if (end - start != 1) return nullptr;
  VRefPtr<VTreeTextStyle> styles = GetTextLayout()->RetainStylesEx(start, end, false);
  if (!styles) return nullptr;
  for (sLONG i = 0; i < styles->GetChildCount(); ++i) {
    const VSpanTextRef* reference = styles->GetNthChild(i).GetSpanRef();
    if (!reference || reference->GetType() != kSpanTextRefImage || !reference->GetImage()) continue;
    const auto* image = dynamic_cast<const VDocImage*>(reference->GetImage());
    if (!image) continue;
    // Only pictures the document holds: a linked one is not read for the clipboard.
    if (VRefPtr<VPictureData> data = VDocImagePictureDataManager::Get()->Retain(image->GetSource())) return data;
  }
  return nullptr;
}

bool VTeskView::HasSomethingToClear() const {
  sLONG start = 0;
  sLONG end = 0;
  GetSelection(start, end);
  VString id;
  return start < end || SelectedFixedNodeID(id);
}

void VTeskView::ClearSelection() {
  BeginUndoGroup(false);
  if (VString id; SelectedFixedNodeID(id)) {
    RemoveFixedNode(id);
  } else {
    ReplaceSelectedText(VString(), nullptr, true, true, true, false);
  }
  EndUndoGroup(false);
}

bool VTeskView::DoClear() {
  if (HasProperty(kPropertyReadOnly)) return false;
  if (HasSomethingToClear()) ClearSelection();
  return true;
}

bool VTeskView::DoCut(VScrap& scrap) {
  if (HasProperty(kPropertyReadOnly) || HasProperty(kPropertyNoCut) || !HasSomethingToClear()) return false;
  // The base view's copy wants a text selection; a floating picture is copied here.
  if (!_DoCopy(scrap)) return false;
  ClearSelection();
  return true;
}

bool VTeskView::DoAcceptScrap(const VScrap& scrap, const VPoint& windowPoint) {
  if (!scrap.IsPictureAvailable() && !scrap.IsTextAvailable() && !scrap.IsStyledTextAvailable() &&
      !scrap.HasKind(SCRAP_KIND_OQV))
    return false;
  return VStyledTextEditView::DoAcceptScrap(scrap, windowPoint);
}

void VTeskView::NormalizeRangeForPaste(const VScrap& scrap, sLONG& ioStart, sLONG& ioEnd) const {
  VStyledTextEditView::NormalizeRangeForPaste(scrap, ioStart, ioEnd);
  if (!scrap.HasKind(SCRAP_KIND_XHTMLOstrel)) return;
  VRefPtr<VDocText> document;
  if (!ReadDocumentFromScrap(scrap, document, GetShowRefs(), kReadPasteOptions)) return;
  if (document->GetVersion() >= kFragmentVersionFull)
    GetTextLayout()->NormalizeRangeForReplacingWithTableContainer(ioStart, ioEnd, *document);
}

bool VTeskView::_DoPasteScrap(const VScrap& scrap, bool plainText) {
  if (!plainText && (scrap.IsStyledTextAvailable() || scrap.HasKind(SCRAP_KIND_OQV))) {
    VRefPtr<VDocText> document;
    if (ReadDocumentFromScrap(scrap, document, GetShowRefs(), kReadPasteOptions))
      return PasteDroppedDocument(scrap, *document);
    // Every reader, rich text's and other programs' HTML included, has had its turn: what
    // is there is damaged, and pastes nothing rather than a poorer kind.
    return false;
  }
  if (!plainText && scrap.IsPictureAvailable()) return PastePicture(scrap.GetPicture(), VString());
  if (std::vector<VString> paths; !plainText && scrap.GetFilePaths(paths) && !paths.empty())
    return PastePictureFile(VFilePath(paths.front()));
  BeginUndoGroup(false);
  const bool pasted = VStyledTextEditView::_DoPasteScrap(scrap, plainText);
  EndUndoGroup(!pasted);
  return pasted;
}

bool VTeskView::PasteDroppedDocument(const VScrap& scrap, VDocText& document) {
  // The drop of a range dragged inside this view brings its bookmarks along.
  const bool ownDrop = scrap.IsTeskDragAndDrop() && sDragSourceView == this && !sDragBookmarks.empty();
  sLONG dropPosition = 0;
  sLONG end = 0;
  GetSelection(dropPosition, end);
  BeginUndoGroup(false);
  const bool pasted = PasteDocument(document);
  if (pasted && ownDrop) RestoreBookmarksAfterDrop(sDragBookmarks, dropPosition);
  EndUndoGroup(false);
  if (pasted) ClearDragBookmarks();
  return pasted;
}

bool VTeskView::PastePictureFile(const VFilePath& path) {
  // A file is read only as a picture, and goes into the document whole: nothing links it.
  std::string bytes;
  if (VRefPtr<VFile> file = MakeRef<VFile>(path); file->ReadAll(bytes, kMaxPastedPictureBytes) != VE_OK) return false;
  return PastePicture(VPictureData::CreateFromBytes(std::move(bytes)), path.GetFileName());
}

bool VTeskView::PastePicture(const VRefPtr<VPictureData>& picture, const VString& altText) {
  if (!picture || picture->GetWidth() <= 0 || picture->GetHeight() <= 0) return false;
  const VString source = VDocImagePictureDataManager::EncodeToDataURI(*picture);
  if (source.IsEmpty()) return false;
  auto image = MakeRef<VDocImage>(source);
  VRefPtr<VPictureCodec> codec = picture->RetainDecoder();
  image->SetAltText(!altText.IsEmpty() ? altText : codec ? codec->GetNthMimeType(0) : VString());
  sLONG start = 0;
  sLONG end = 0;
  GetSelection(start, end);
  BeginUndoGroup(false);
  const bool pasted = ReplaceAndOwnSpanRef(new VSpanTextRef(image, source), start, end, 0);
  EndUndoGroup(!pasted);
  return pasted;
}

bool VTeskView::PasteDocument(VDocText& document) {
  if (document.GetTitle() == sImageFragmentTitle) return PasteFixedPicture(document);
  if (document.GetTitle() == sTextOnlyFragmentTitle) document.SetVersion(kFragmentVersionTextOnly);
  sLONG start = 0;
  sLONG end = 0;
  GetSelection(start, end);
  const sLONG lengthBefore = GetTextLength();
  BeginUndoGroup(false);
  ReplaceDocument(&document, start, end, false, kReplaceModePaste);
  EndUndoGroup(false);
  const sLONG caret = end + (GetTextLength() - lengthBefore);
  VStyledTextEditView::SelectRange(caret, caret);
  return true;
}

}  // namespace nubo
