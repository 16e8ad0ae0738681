// Header and footer parts: one part per header or footer the sections show, shared between
// the sections that show the same one, and written as a text box where its box cannot be a
// plain Word header.
#include <algorithm>
#include <limits>

#include "docx/PackageParts.h"
#include "docx/StyleKinds.h"
#include "docx/WriteDocx.h"
#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/layout/VDocBlockLayout.h"

namespace nubo {

using namespace docx;

namespace {

sLONG TWIPS(const VDimensionCSS& length) { return length.GetNumberTWIPS(); }

bool HasBorderSide(const VDocNode& node, eCSSSide side) {
  return node.GetBorderStyle()[side] > kBorderStyleHidden && TWIPS(node.GetBorderWidth()[side]) > 0;
}

}  // namespace

// The box lies against the body, inside the page's top (or bottom) margin, and reaches the
// paper's edge at most. Word measures from the paper's edge instead, so that room is written.
sLONG stWriteDocx::GapToPaperEdge(const VDocNode& container, const VDocNode& sectionStyle, bool header) {
  const PrintedPage page = GetPrintedPage(sectionStyle);
  const sRectDimensionCSS pageMargin = sectionStyle.GetPageMargin();
  VBlockLayoutOptions options;
  // Margins may be as large as a length can be: the sums are taken in 64 bits.
  const sLONG8 width = sLONG8{page.width} - TWIPS(pageMargin.left) - TWIPS(pageMargin.right);
  options.width =
      ICSSUtil::TWIPSToPoint(static_cast<sLONG>(std::clamp<sLONG8>(width, 0, std::numeric_limits<sLONG>::max())));
  VDocContainerLayout layout(container);
  layout.Layout(options);
  const sLONG8 height = ICSSUtil::PointToTWIPS(layout.GetHeight());
  const sLONG8 margin = TWIPS(header ? pageMargin.top : pageMargin.bottom);
  return static_cast<sLONG>(std::clamp<sLONG8>(margin - height, 0, std::numeric_limits<sLONG>::max()));
}

VDocNode* stWriteDocx::FindHeaderFooter(eHeaderFooter which, sLONG sectionIndex, ePageSection pageKind,
                                        bool allKinds) const {
  for (sLONG section : {sectionIndex, sLONG(0)}) {
    if (VDocNode* node = fDocument->GetHeaderFooter(which, section, pageKind)) return node;
    if (allKinds && pageKind != kPAGE_SECTION_ALL)
      if (VDocNode* node = fDocument->GetHeaderFooter(which, section, kPAGE_SECTION_ALL)) return node;
  }
  return nullptr;
}

namespace {

// Where a floating node lies: its section (-1: every one) and its pages (-1: every page, -2 the
// first, -3 left, -4 right pages, from 0 one page).
constexpr sLONG kAnchorEverySection = -1;
constexpr sLONG kAnchorFirstPage = -2;

}  // namespace

std::vector<VDocImage*> stWriteDocx::PageImagesFor(sLONG sectionIndex, ePageSection pageKind) const {
  std::vector<VDocImage*> images;
  if (fComputedData) {
    // The layout's: those of the section's pages of the kind and of all its pages, and those
    // of every page of this section only.
    auto add = [&images](const VDocImageList& list) {
      for (const VRefPtr<VDocImage>& image : list) images.push_back(image.Get());
    };
    if (auto found = fComputedData->fPageImages.find(sWordExportComputedData::Key(sectionIndex, pageKind));
        found != fComputedData->fPageImages.end())
      add(found->second);
    // Pictures of every page are on those pages too.
    if (pageKind != kPAGE_SECTION_ALL)
      if (auto found = fComputedData->fPageImages.find(sWordExportComputedData::Key(sectionIndex, kPAGE_SECTION_ALL));
          found != fComputedData->fPageImages.end())
        add(found->second);
    if (sectionIndex >= 1 && static_cast<size_t>(sectionIndex) <= fSectionStartPositions.size())
      if (auto found = fComputedData->fSectionBreakImages.find(fSectionStartPositions[sectionIndex - 1]);
          found != fComputedData->fSectionBreakImages.end())
        add(found->second);
    return images;
  }
  for (const VRefPtr<VDocNode>& node : fDocument->GetFixedNodes()) {
    auto* image = dynamic_cast<VDocImage*>(node.Get());
    if (!image) continue;
    const sLONG section = image->GetAnchorSection();
    if (section != kAnchorEverySection && section != sectionIndex) continue;
    const sLONG page = image->GetAnchorPage();
    // A picture of the first page (or of the document's first page) goes with the first-page
    // header; one of every page, or of left or right pages, with each header.
    const bool firstPage = page == kAnchorFirstPage || (page == 0 && sectionIndex == 1);
    if (page >= 0 && !firstPage) continue;
    if (!firstPage || pageKind == kPAGE_SECTION_FIRST) images.push_back(image);
  }
  return images;
}

bool stWriteDocx::HasFirstPageFloats(sLONG sectionIndex) const {
  if (!fComputedData) {
    for (const VRefPtr<VDocNode>& node : fDocument->GetFixedNodes()) {
      const sLONG section = node->GetAnchorSection(), page = node->GetAnchorPage();
      if (node->GetType() == kDOC_NODE_TYPE_IMAGE && (section == kAnchorEverySection || section == sectionIndex) &&
          (page == kAnchorFirstPage || (page == 0 && sectionIndex == 1)))
        return true;
    }
    return false;
  }
  const sLONG key = sWordExportComputedData::Key(sectionIndex, kPAGE_SECTION_FIRST);
  auto images = fComputedData->fPageImages.find(key);
  auto boxes = fComputedData->fPageBoxes.find(key);
  return (images != fComputedData->fPageImages.end() && !images->second.empty()) ||
         (boxes != fComputedData->fPageBoxes.end() && !boxes->second.empty());
}

ePageSection stWriteDocx::FirstPageSide(sLONG sectionIndex) const {
  if (fComputedData)
    if (auto found = fComputedData->fFirstPageSides.find(sectionIndex); found != fComputedData->fFirstPageSides.end())
      return found->second;
  return fSectionStyle->GetPageFirstRight() != 0 ? kPAGE_SECTION_RIGHT : kPAGE_SECTION_LEFT;
}

std::vector<const sWordExportBox*> stWriteDocx::PageBoxesFor(sLONG sectionIndex, ePageSection pageKind) const {
  std::vector<const sWordExportBox*> boxes;
  if (!fComputedData) return boxes;
  // Those of the section's pages of the kind, and those of all its pages, which these show too.
  for (ePageSection kind : {pageKind, kPAGE_SECTION_ALL}) {
    auto found = fComputedData->fPageBoxes.find(sWordExportComputedData::Key(sectionIndex, kind));
    if (found != fComputedData->fPageBoxes.end())
      for (const sWordExportBox& box : found->second) boxes.push_back(&box);
    if (pageKind == kPAGE_SECTION_ALL) break;
  }
  return boxes;
}

bool stWriteDocx::NeedsTextBoxForm(const VDocNode& sectionStyle, const VDocNode& container) const {
  if (!fHeaderFooterAutoFit) return true;
  if (container.GetBackgroundColor() != 0 || !container.GetBackgroundImage().IsEmpty()) return true;
  // Our headers lie inside the page margins; a box of other width needs a frame of its own.
  const sRectDimensionCSS pageMargin = sectionStyle.GetPageMargin();
  const sRectDimensionCSS margin = container.GetMargin();
  (void)pageMargin;
  if (TWIPS(margin.left) != 0 || TWIPS(margin.right) != 0) return true;
  const sRectDimensionCSS sectionPadding = sectionStyle.GetPadding();
  if (TWIPS(sectionPadding.left) > 0 || TWIPS(sectionPadding.right) > 0) return true;
  if (HasBorderSide(sectionStyle, kCSSSideLeft) || HasBorderSide(sectionStyle, kCSSSideRight)) return true;
  const sRectDimensionCSS padding = container.GetPadding();
  for (eCSSSide side : {kCSSSideLeft, kCSSSideTop, kCSSSideRight, kCSSSideBottom})
    if (TWIPS(padding[side]) > 0 || HasBorderSide(container, side)) return true;
  return false;
}

void stWriteDocx::WriteHeaderFooterPart(eHeaderFooter which, stXMLWriter& writer, VDocNode* sectionStyle,
                                        sLONG sectionIndex, ePageSection pageKind, stXMLWriter& documentRels,
                                        sLONG* relCounter, sLONG* outDistance, void* hostContext, bool evenPages) {
  const bool header = which == eHeaderFooter::kHeader;
  // A first page that has a part only for its pictures shows the header or footer of its side.
  const ePageSection shownKind = pageKind == kPAGE_SECTION_FIRST && !fDocument->HasFirstPageHeaderFooter(sectionIndex)
                                     ? FirstPageSide(sectionIndex)
                                     : pageKind;
  VDocNode* container = FindHeaderFooter(which, sectionIndex, shownKind, true);
  bool textBox = false;
  if (container) {
    textBox = NeedsTextBoxForm(*sectionStyle, *container);
    *outDistance = header ? TWIPS(container->GetMargin().top) : TWIPS(container->GetMargin().bottom);
    if (!textBox) *outDistance += GapToPaperEdge(*container, *sectionStyle, header);
  }
  fPendingHeaderImages = header ? PageImagesFor(sectionIndex, pageKind) : std::vector<VDocImage*>();
  const std::vector<const sWordExportBox*> boxes =
      header ? PageBoxesFor(sectionIndex, pageKind) : std::vector<const sWordExportBox*>();
  // A part with pictures of the section's pages, or with drawings, is the section's own.
  const bool sectionImages = !fPendingHeaderImages.empty() || !boxes.empty();
  const auto key = std::make_pair(which, static_cast<const VDocNode*>(container));
  auto known = fHeaderFooterPartIDs.find(key);
  VString relationshipID;
  if (!textBox && !sectionImages && known != fHeaderFooterPartIDs.end()) {
    relationshipID = known->second;
  } else {
    const sLONG drawingsBefore = fNextDrawingID;
    relationshipID =
        WriteHeaderFooterPart(which, sectionStyle, container, textBox, boxes, documentRels, relCounter, hostContext);
    // A part with drawings is not shared, so that drawing ids stay unique.
    if (fNextDrawingID == drawingsBefore && !sectionImages) fHeaderFooterPartIDs[key] = relationshipID;
  }
  fPendingHeaderImages.clear();

  const bool firstRight = fSectionStyle->GetPageFirstRight() != 0;
  const char* type = "default";
  if (pageKind == kPAGE_SECTION_FIRST) type = "first";
  if (pageKind == kPAGE_SECTION_LEFT && firstRight) type = "even";
  if (pageKind == kPAGE_SECTION_RIGHT && !firstRight) type = "even";
  const char* reference = header ? "w:headerReference" : "w:footerReference";
  for (const char* written : {type, evenPages ? "even" : nullptr}) {
    if (!written) continue;
    writer.OpenElement(reference);
    writer.AddAttribute("w:type", written);
    writer.AddAttribute("r:id", relationshipID);
    writer.CloseEmptyElement();
  }
}

VString stWriteDocx::WriteHeaderFooterPart(eHeaderFooter which, VDocNode* sectionStyle, VDocNode* container,
                                           bool textBox, const std::vector<const sWordExportBox*>& boxes,
                                           stXMLWriter& documentRels, sLONG* relCounter, void* hostContext) {
  const bool header = which == eHeaderFooter::kHeader;
  VString relsText, partText;
  stXMLWriter rels(&relsText, fPrettyPrint);
  OpenPart(rels, ePart::kRelationships);
  sLONG partCounter = 1;
  // The part's own maps of links and pictures, for the time it is written.
  LinksByTarget links;
  ImagesBySource bySource, resized;
  ImagesByData byData;
  LinksByTarget* savedLinks = std::exchange(fPartLinks, &links);
  ImagesBySource* savedBySource = std::exchange(fPartImagesBySource, &bySource);
  ImagesByData* savedByData = std::exchange(fPartImagesByData, &byData);
  ImagesBySource* savedResized = std::exchange(fPartResizedImages, &resized);
  stXMLWriter part(&partText, fPrettyPrint);
  VString name(header ? "header" : "footer");
  name.AppendLong(header ? fNextHeaderNumber++ : fNextFooterNumber++);
  name.AppendCString(".xml");
  VString relationshipID;
  AddRelationship(documentRels, relCounter, header ? kRelTypeHeader : kRelTypeFooter, name, nullptr, &relationshipID);
  OpenPart(part, header ? ePart::kHeader : ePart::kFooter);
  // Text boxes of the pages, in a paragraph of their own that takes no room.
  if (!boxes.empty()) {
    WriteSpacerParagraphStart(part, 0);
    part.OpenElement("w:r");
    part.CloseStartTag();
    for (const sWordExportBox* box : boxes) WriteFloatingBox(part, *box, rels, &partCounter);
    part.CloseElement("w:r");
    part.CloseElement("w:p");
  }
  if (container && textBox) {
    part.OpenElement("w:p");
    part.CloseStartTag();
    part.OpenElement("w:r");
    part.CloseStartTag();
    part.OpenElement("w:rPr");
    part.CloseStartTag();
    part.WriteEmptyElement("w:noProof");
    part.CloseElement("w:rPr");
    WritePendingHeaderImages(part, rels, &partCounter);
    WriteTextBox(part, sectionStyle, container, rels, &partCounter, hostContext, header);
    part.CloseElement("w:r");
    part.CloseElement("w:p");
  } else if (container) {
    WriteContent(part, container, rels, &partCounter, hostContext);
  } else {
    // An empty part: one paragraph whose run holds an empty text, on one line.
    part.OpenElement("w:p");
    part.CloseStartTag();
    part.OpenElement("w:r");
    part.CloseStartTag();
    {
      stXMLWriterPrettyPrintDisabled sameLine(&part);
      part.OpenElement("w:t");
      part.CloseStartTag();
      part.CloseElement("w:t");
    }
    part.CloseElement("w:r");
    if (!fPendingHeaderImages.empty())
      WriteAnchoredPictureRun(part, std::exchange(fPendingHeaderImages, {}), rels, &partCounter);
    part.CloseElement("w:p");
  }
  ClosePart(rels, ePart::kRelationships);
  if (partCounter > 1) AppendPart(VString("word/_rels/") + name + VString(".rels"), relsText);
  ClosePart(part, header ? ePart::kHeader : ePart::kFooter);
  AppendPart(VString("word/") + name, partText);
  AddOverride(*fContentTypes, VString("/word/") + name, header ? kContentTypeHeader : kContentTypeFooter);
  fPartLinks = savedLinks;
  fPartImagesBySource = savedBySource;
  fPartImagesByData = savedByData;
  fPartResizedImages = savedResized;
  return relationshipID;
}

}  // namespace nubo
