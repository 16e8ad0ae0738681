// What a word-processing export reads of the laid-out document: sections, pictures anchored
// to pages, laid-out picture sizes, footer distances and document-wide page settings.
#include <algorithm>
#include <cmath>

#include "toolbox/document/DocEnums.h"
#include "toolbox/document/DocProperties.h"
#include "toolbox/document/VSpanTextRef.h"
#include "toolbox/graphics/VColor.h"
#include "toolbox/layout/DocTextInterface.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {

namespace {

constexpr GReal kTwipsPerPoint = 20;
constexpr sLONG kAnchorEverySection = -1;
constexpr sLONG kAnchorFirstPage = -2;
constexpr sLONG kAnchorLeftPages = -3;
constexpr sLONG kAnchorRightPages = -4;
constexpr ePageSection kPageKinds[] = {kPAGE_SECTION_FIRST, kPAGE_SECTION_LEFT, kPAGE_SECTION_RIGHT};

uLONG ToTwips(GReal points) { return static_cast<uLONG>(std::lround(std::max<GReal>(0, points) * kTwipsPerPoint)); }

// The pages a picture anchored to every page of a section shows on.
ePageSection PageKindOfAnchor(sLONG anchorPage) {
  switch (anchorPage) {
    case kAnchorFirstPage:
      return kPAGE_SECTION_FIRST;
    case kAnchorLeftPages:
      return kPAGE_SECTION_LEFT;
    case kAnchorRightPages:
      return kPAGE_SECTION_RIGHT;
    default:
      return kPAGE_SECTION_ALL;
  }
}

bool HasSectionStyle(const VDocText& document, sLONG section, ePageSection kind) {
  return document.GetClassStyleManager()->RetainClassStyle(kDOC_NODE_TYPE_DIV,
                                                           VDocNode::GetClassPageSection(kind, section)) != nullptr;
}

// The page settings of a section's pages of a kind, in one style: the document's section
// properties, then what every section, the section and its pages of the kind set.
VRefPtr<VDocClassStyle> ComposeSectionStyle(const VDocText& document, sLONG section, ePageSection kind) {
  auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DIV, VDocNode::GetClassPageSection(kind, section));
  for (const auto& [id, value] : document.GetProps()) {
    const DocPropertyInfo* info = FindDocPropertyInfo(id);
    if (info && info->inheritance == ePropInheritance::kSection) style->SetProperty(id, value);
  }
  const VDocClassStyleManager& styles = *document.GetClassStyleManager();
  for (const VString& name :
       {VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, 0), VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, section),
        kind != kPAGE_SECTION_ALL ? VDocNode::GetClassPageSection(kind, section) : VString()}) {
    if (name.IsEmpty()) continue;
    if (VRefPtr<VDocClassStyle> sheet = styles.RetainClassStyle(kDOC_NODE_TYPE_DIV, name))
      for (const auto& [id, value] : sheet->GetProps()) style->SetProperty(id, value);
  }
  return style;
}

// The size a picture takes in the text: its own width and height where it gives them, else
// its picture's at 96 dpi.
std::pair<uLONG, uLONG> InlinePictureSize(const VDocImage& image) {
  VRefPtr<VPictureData> data = image.RetainCachedPictureData();
  const VDimensionCSS givenWidth = image.GetWidth(), givenHeight = image.GetHeight();
  const auto [width, height] = PictureShownSize(
      !givenWidth.IsEmpty() && !givenWidth.IsPercent() ? LengthToPoints(givenWidth) : 0,
      !givenHeight.IsEmpty() && !givenHeight.IsPercent() ? LengthToPoints(givenHeight) : 0, data.Get());
  return {ToTwips(width), ToTwips(height)};
}

// The size of the picture in a box that its line gave it: the box less its padding and borders.
std::pair<uLONG, uLONG> InlineBoxPictureSize(const VDocImage& image, const VRect& box) {
  const VBoxModel frame = VBoxModel::FromNode(image, box.GetWidth());
  const GReal width = box.GetWidth() - frame.border.Horizontal() - frame.padding.Horizontal();
  const GReal height = box.GetHeight() - frame.border.Vertical() - frame.padding.Vertical();
  return {ToTwips(std::max<GReal>(0, width)), ToTwips(std::max<GReal>(0, height))};
}

// True when left pages' margins are right pages' mirrored, and the two sides differ.
bool MirrorsMargins(const VDocClassStyle& left, const VDocClassStyle& right) {
  const sRectDimensionCSS l = left.GetPageMargin(), r = right.GetPageMargin();
  return l.left == r.right && l.right == r.left && !(l.left == l.right);
}

}  // namespace

void VDocTextLayout::ComputeDataForWordExport(sWordExportComputedData& outData) {
  Layout();
  outData = sWordExportComputedData();
  VDocText& document = *fDocument;

  // Sections: from the first block of each to the end of its last.
  struct Section {
    sLONG start = -1;
    sLONG end = 0;
  };
  const sLONG sectionCount = fBlocks.empty() ? 1 : fBlocks.back().section;
  std::vector<Section> sections(static_cast<size_t>(sectionCount) + 1);
  for (const BlockInfo& block : fBlocks) {
    Section& section = sections[static_cast<size_t>(block.section)];
    const sLONG start = block.layout->GetNode()->GetTextStart();
    if (section.start < 0) section.start = start;
    section.end = start + block.layout->GetNode()->GetTextLength();
  }
  sections[1].start = 0;
  sections.back().end = document.GetTextLength();
  for (sLONG s = 1; s <= sectionCount; ++s) {
    const Section& section = sections[static_cast<size_t>(s)];
    if (section.start < 0) continue;
    VRefPtr<VDocClassStyle> style = ComposeSectionStyle(document, s, kPAGE_SECTION_ALL);
    outData.fSectionStarts[section.start] = {section.end, style};
    outData.fSectionClassStyles[sWordExportComputedData::Key(s, kPAGE_SECTION_ALL)] = style;
    for (ePageSection kind : kPageKinds)
      if (HasSectionStyle(document, s, kind))
        outData.fSectionClassStyles[sWordExportComputedData::Key(s, kind)] = ComposeSectionStyle(document, s, kind);
  }

  // Floating pictures: one page's go to the first block that begins on it; those of every
  // page of a section to that section, of every section to each.
  auto firstBlockOnPage = [this](sLONG page) -> sLONG {
    if (fPages.empty()) return 0;
    for (size_t p = static_cast<size_t>(std::clamp<sLONG>(page, 0, GetPageCount() - 1)); p < fPages.size(); ++p) {
      for (const VPageSlice& slice : fPages[p].slices)
        if (slice.from <= 0) return slice.block->GetNode()->GetTextStart();
      if (!fPages[p].slices.empty()) return fPages[p].slices.front().block->GetNode()->GetTextStart();
    }
    return 0;
  };
  for (const auto& node : document.GetFixedNodes()) {
    if (node->GetType() != kDOC_NODE_TYPE_IMAGE || node->GetAnchorLayout() == kAnchorLayoutInline) continue;
    VRefPtr<VDocImage> image(static_cast<VDocImage*>(node.Get()));
    const sLONG page = node->GetAnchorPage(), section = node->GetAnchorSection();
    if (page >= 0) {
      outData.fAnchoredImagesByParagraph[firstBlockOnPage(page)].push_back(image);
      continue;
    }
    const ePageSection kind = PageKindOfAnchor(page);
    if (section != kAnchorEverySection) {
      if (section < 1 || section > sectionCount || sections[static_cast<size_t>(section)].start < 0) continue;
      if (kind == kPAGE_SECTION_ALL) {
        outData.fSectionBreakImages[sections[static_cast<size_t>(section)].start].push_back(image);
      } else {
        outData.fPageImages[sWordExportComputedData::Key(section, kind)].push_back(image);
      }
      continue;
    }
    for (sLONG s = 1; s <= sectionCount; ++s)
      outData.fPageImages[sWordExportComputedData::Key(s, kind)].push_back(image);
  }

  // Picture sizes: floating ones as placed, the others as the text shows them.
  for (size_t p = 0; p < fPages.size(); ++p) {
    const VPageLayout& page = fPages[p];
    if (page.kind == kPAGE_SECTION_FIRST)
      outData.fFirstPageSides.try_emplace(page.section, PageKind(page.section, false, static_cast<sLONG>(p)));
    for (const VPageFloat& placed : page.floats) {
      if (placed.node->GetType() == kDOC_NODE_TYPE_IMAGE)
        outData.fImageSizes.try_emplace(placed.node->GetID(), ToTwips(placed.bounds.GetWidth()),
                                        ToTwips(placed.bounds.GetHeight()));
      // Text boxes of one page go with the block it begins with, those of every page (of a
      // kind) with the section's pages, where the first such page shows them.
      if (!placed.textBox) continue;
      const sWordExportBox box{placed.node, static_cast<sLONG>(ToTwips(placed.bounds.GetLeft())),
                               static_cast<sLONG>(ToTwips(placed.bounds.GetTop())),
                               static_cast<sLONG>(ToTwips(placed.bounds.GetWidth())),
                               static_cast<sLONG>(ToTwips(placed.bounds.GetHeight()))};
      const sLONG anchorPage = placed.node->GetAnchorPage();
      if (anchorPage >= 0) {
        outData.fAnchoredBoxesByParagraph[firstBlockOnPage(static_cast<sLONG>(p))].push_back(box);
        continue;
      }
      auto& boxes = outData.fPageBoxes[sWordExportComputedData::Key(page.section, PageKindOfAnchor(anchorPage))];
      if (std::none_of(boxes.begin(), boxes.end(),
                       [&box](const sWordExportBox& known) { return known.node == box.node; }))
        boxes.push_back(box);
    }
    // Footer distances: from the bottom of the page to the bottom of the footer's box.
    if (page.footer) {
      const GReal below = page.paper.GetHeight() - (page.footerAt.GetY() + page.footer->GetHeight());
      const sLONG twips = static_cast<sLONG>(ToTwips(below));
      outData.fFooterDistances.try_emplace(sWordExportComputedData::Key(page.section, page.kind), twips);
      if (page.kind != kPAGE_SECTION_FIRST)
        outData.fFooterDistances.try_emplace(sWordExportComputedData::Key(page.section, kPAGE_SECTION_ALL), twips);
    }
  }
  for (const auto& node : document.GetFixedNodes())
    if (node->GetType() == kDOC_NODE_TYPE_IMAGE)
      outData.fImageSizes.try_emplace(node->GetID(), InlinePictureSize(static_cast<const VDocImage&>(*node)));
  // Pictures in the text, the body's and each header's, footer's and text box's: at the size
  // their lines gave them where a page shows them (a picture wider than its column is scaled
  // to it), else at their own.
  ForEachTextSpace(document, [this, &outData](VDocNode& root) {
    const VDocNode* area = root.GetType() == kDOC_NODE_TYPE_DOCUMENT ? nullptr : &root;
    ForEachParagraph(root, [this, area, &outData](VDocParagraph& paragraph) {
      const VTreeTextStyle* runs = paragraph.GetStyles();
      if (!runs || !runs->HasSpanRefs()) return;
      for (sLONG i = 0; i < runs->GetChildCount(); ++i) {
        const VTextStyle& run = runs->GetNthChild(i);
        const VSpanTextRef* reference = run.GetSpanRef();
        const auto* image = reference ? dynamic_cast<const VDocImage*>(reference->GetImage()) : nullptr;
        if (!image) continue;
        const VPageRect laid = GetInlinePictureBounds(paragraph.GetTextStart() + run.GetStart(), area);
        if (!laid.rect.IsEmpty())
          outData.fImageSizes.try_emplace(image->GetID(), InlineBoxPictureSize(*image, laid.rect));
        else
          outData.fImageSizes.try_emplace(image->GetID(), InlinePictureSize(*image));
      }
    });
  });

  // Document-wide settings: the first section's page background as its pages show it (the
  // document's own colour, or its sections'), mirrored margins and headers or footers of
  // their own for left and right pages.
  const uLONG background =
      PropertyAs<uLONG>(document.GetPageSectionProperty(kDOC_PROP_BACKGROUND_COLOR, 1, kPAGE_SECTION_ALL));
  if (!VColor(background).IsTransparent()) outData.fPageBackgroundColor = background;
  for (sLONG s = 1; s <= sectionCount && !outData.fMirrorMargins; ++s) {
    auto& styles = outData.fSectionClassStyles;
    auto left = styles.find(sWordExportComputedData::Key(s, kPAGE_SECTION_LEFT));
    auto right = styles.find(sWordExportComputedData::Key(s, kPAGE_SECTION_RIGHT));
    if (right == styles.end()) right = styles.find(sWordExportComputedData::Key(s, kPAGE_SECTION_ALL));
    if (left != styles.end() && right != styles.end() && left->second && right->second)
      outData.fMirrorMargins = MirrorsMargins(*left->second, *right->second);
  }
  for (eHeaderFooter which : {eHeaderFooter::kHeader, eHeaderFooter::kFooter})
    for (const auto& entry : document.GetHeadersFooters(which))
      if (entry.first.second == kPAGE_SECTION_LEFT || entry.first.second == kPAGE_SECTION_RIGHT)
        outData.fEvenAndOddHeaders = true;
}

}  // namespace nubo
