// Headers and footers: up to six sub-texts (first, left and right pages) read into documents
// of their own, paired into the page kinds of the document, and installed after the body.
#include "legacy/LegacyReading.h"
#include "legacy/VTeskLegacyImport.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VDocParagraph.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"

namespace nubo {

using namespace legacy;

namespace {

// Puts a copy of a header or footer document's content into the document, unless the
// document already has one there.
void Install(VDocText& document, eHeaderFooter which, ePageSection kind, const VDocText& content) {
  // The class names and the slot use the same section number that ReadPageParams stores its header
  // and footer class styles under, so the style lookup below finds them.
  constexpr sLONG kSection = 1;
  // Whatever is already installed wins, so a second call for the same kind changes nothing.
  if (document.GetHeaderFooter(which, kSection, kind)) return;
  auto container = MakeRef<VDocDIV>();
  const VString className = which == eHeaderFooter::kHeader ? VDocNode::GetClassPageHeader(kind, kSection)
                                                            : VDocNode::GetClassPageFooter(kind, kSection);
  container->SetClass(className);
  // The header and footer classes keep the distances from the paper's edges; the layout puts
  // headers and footers between the page's side margins already, so only the vertical
  // distances reach the container.
  if (VRefPtr<VDocClassStyle> style =
          std::as_const(*document.GetClassStyleManager()).RetainClassStyle(kDOC_NODE_TYPE_DIV, className)) {
    CopyProps(*container, *style);
    // The copy of the margins is changed, not the class style, which keeps its own left and right
    // values.
    if (style->IsOverriden(kDOC_PROP_MARGIN)) {
      sRectDimensionCSS margins = style->GetMargin();
      margins.left = margins.right = VDimensionCSS(0);
      container->SetMargin(margins);
    }
  }
  // The children are cloned because one content document can serve several slots, for example when
  // the first page falls back on the general header.
  for (sLONG i = 0; i < content.GetChildCount(); ++i) container->AddChild(content.GetChild(i)->Clone().Get());
  // The fixed nodes are in a list of their own, which the loop over the children does not go
  // through.
  for (const auto& node : content.GetFixedNodes()) document.RegisterFixedNode(node->Clone().Get());
  document.SetHeaderFooter(which, kSection, kind, container.Get());
}

}  // namespace

// Fills the header and footer members in two steps: each non-empty sub-text is read into its slot,
// then the fPage flags decide which slots fall back on others, are swapped or are cleared. Those
// flags are set by ReadPageParams, which therefore has to run first; AttachHeadersFooters uses the
// result.
void VTeskLegacyImport::BuildHeadersFooters() {
  // The position in this array is the sub-text id: 0 is the first page's header, 5 the right
  // page's footer. The order has to match that of fSubTexts and fSubTextSwap.
  VRefPtr<VDocText>* const slots[kSubTextCount] = {&fFirstHeader, &fFirstFooter, &fLeftHeader,
                                                   &fLeftFooter,  &fRightHeader, &fRightFooter};
  for (int id = 0; id < kSubTextCount; ++id) {
    if (fSubTexts[id].IsEmpty()) continue;
    VRefPtr<VDocText> document = MakeRef<VDocText>(ClassStyles());
    document->SetVersion(2);
    const VBlobWithPtr& bytes = fSubTexts[id];
    // A sub-text that cannot be read leaves its slot as it was, and the others are still read.
    if (ReadBodyText(static_cast<const uBYTE*>(bytes.GetDataPtr()), bytes.GetSize(), fSubTextSwap[id], document,
                     false) == VE_OK &&
        document)
      *slots[id] = document;
  }

  // With separate sections each page kind in use needs a document, so the gaps are filled here, if
  // need be with an empty default.
  if (fPage.leftRightSections || fPage.firstPageSection) {
    if (!fHeader) fHeader = CreateDefaultSubDocument();
    // Header and footer may share one document, since Install puts clones into the target.
    if (!fFooter) fFooter = fHeader;
    if (fPage.firstPageSection) {
      if (!fFirstHeader) fFirstHeader = fHeader;
      if (!fFirstFooter) fFirstFooter = fFooter;
    }
    // When the first page is a left page the two sides change places. This comes before the
    // fallbacks and before the right side is copied to the left, so if the headers do not differ,
    // the file's left header is the one that serves both sides.
    if (!fPage.firstPageRight) {
      std::swap(fLeftHeader, fRightHeader);
      std::swap(fLeftFooter, fRightFooter);
    }
    if (!fRightHeader) fRightHeader = fHeader;
    if (!fRightFooter) fRightFooter = fFooter;
    if (!fLeftHeader) fLeftHeader = fHeader;
    if (!fLeftFooter) fLeftFooter = fFooter;
    if (!fPage.leftRightHeadersDiffer) {
      fLeftHeader = fRightHeader;
      fLeftFooter = fRightFooter;
    }
    // With a first page section alone, the right-hand documents become the general ones; this has
    // to happen before the left and right slots are cleared below.
    if (!fPage.leftRightSections) {
      fHeader = fRightHeader;
      fFooter = fRightFooter;
    }
  } else {
    // Without sections one header serves all pages: the first one found in the order right, left,
    // first page. If there is none, fHeader keeps its value.
    for (const VRefPtr<VDocText>* candidate : {&fRightHeader, &fLeftHeader, &fFirstHeader}) {
      if (*candidate) {
        fHeader = *candidate;
        break;
      }
    }
    for (const VRefPtr<VDocText>* candidate : {&fRightFooter, &fLeftFooter, &fFirstFooter}) {
      if (*candidate) {
        fFooter = *candidate;
        break;
      }
    }
  }
  // AttachHeadersFooters installs left and right slots under the general hasHeader and hasFooter
  // flags, so a document left in a slot without a section would still be installed. That is why
  // unused slots are emptied.
  if (!fPage.firstPageSection) {
    fFirstHeader = nullptr;
    fFirstFooter = nullptr;
  }
  if (!fPage.leftRightSections) {
    fLeftHeader = fLeftFooter = fRightHeader = fRightFooter = nullptr;
  }
}

// Gives a document with one empty paragraph in the normal style, the stand-by for a header or
// footer that the file does not supply.
VRefPtr<VDocText> VTeskLegacyImport::CreateDefaultSubDocument() const {
  auto document = MakeRef<VDocText>(fClassStyles);
  VRefPtr<VDocClassStyle> normal;
  // The style is cloned because the stored one is const here and the new document gets a copy of
  // its own.
  if (const VDocClassStyle* style = GetStyleClassStyle(fNormalStyleID)) normal = style->CloneStyle();
  if (normal)
    document->GetClassStyleManager()->AddOrReplaceClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString(kNormalStyleName),
                                                             normal.Get());
  document->SetVersion(2);
  document->UseFontFullNames(true);
  auto paragraph = MakeRef<VDocParagraph>();
  if (normal) CopyProps(*paragraph, *normal);
  paragraph->SetClass(VString(kNormalStyleName));
  document->AddChild(paragraph.Get());
  return document;
}

// Runs after BuildHeadersFooters. The body may be exchanged for a converted document, so the
// caller has to go on with the reference and not with an older pointer.
void VTeskLegacyImport::AttachHeadersFooters(VRefPtr<VDocText>& document) {
  if (!fPage.addLeftRightSections && !fHeader && !fFooter) return;
  VRefPtr<VDocText> header = fHeader, footer = fFooter;
  // Headers and footers name fonts by their full names; a body that still names families
  // is brought to full names before they join it.
  if (!document->UseFontFullNames()) {
    if (VRefPtr<VDocText> converted = VDocHTMLParserSerializer::Get()->ConvertToFullFontNames(*document))
      document = std::move(converted);
  }
  // The other page kinds are covered by this test too: BuildHeadersFooters makes sure that fHeader
  // is set whenever there are sections.
  if (header || footer) {
    struct Slot {
      ePageSection kind;
      const VDocText* header;
      bool hasHeader;
      const VDocText* footer;
      bool hasFooter;
    };
    // The page parameters give flags of its own to the first page only, so left and right pages
    // share those of the general header and footer.
    const Slot slots[] = {
        {kPAGE_SECTION_ALL, header.Get(), fPage.hasHeader, footer.Get(), fPage.hasFooter},
        {kPAGE_SECTION_FIRST, fFirstHeader.Get(), fPage.hasFirstHeader, fFirstFooter.Get(), fPage.hasFirstFooter},
        {kPAGE_SECTION_RIGHT, fRightHeader.Get(), fPage.hasHeader, fRightFooter.Get(), fPage.hasFooter},
        {kPAGE_SECTION_LEFT, fLeftHeader.Get(), fPage.hasHeader, fLeftFooter.Get(), fPage.hasFooter},
    };
    for (const Slot& slot : slots) {
      if (slot.header && slot.hasHeader) Install(*document, eHeaderFooter::kHeader, slot.kind, *slot.header);
      if (slot.footer && slot.hasFooter) Install(*document, eHeaderFooter::kFooter, slot.kind, *slot.footer);
    }
  }
  if (fPage.addLeftRightSections) {
    VDocClassStyleManager& manager = *document->GetClassStyleManager();
    const VString leftName = VDocNode::GetClassPageSection(kPAGE_SECTION_LEFT, 1);
    // ReadPageParams stores the left and right styles as a pair, so the left one stands for both.
    if (!std::as_const(manager).RetainClassStyle(kDOC_NODE_TYPE_DIV, leftName)) {
      manager.AddOrReplaceClassStyle(kDOC_NODE_TYPE_DIV, leftName, MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DIV).Get());
      const VString rightName = VDocNode::GetClassPageSection(kPAGE_SECTION_RIGHT, 1);
      manager.AddOrReplaceClassStyle(kDOC_NODE_TYPE_DIV, rightName, MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DIV).Get());
    }
  }
  document->SetVersion(2);
}

}  // namespace nubo
