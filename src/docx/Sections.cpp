// Section properties: page size and orientation, margins, header and footer distances, page
// borders, page numbers, columns and the first page, with the references to the section's
// header and footer parts.
#include <algorithm>

#include "docx/StyleKinds.h"
#include "docx/WriteDocx.h"

namespace nubo {

using namespace docx;

namespace {

// Resolves a section's page settings into one style and writes them as w:sectPr.
// RetainSectionClassStyle takes a style computed earlier or merges the class styles, and
// WriteSectionProperties reads page size, margins, borders and columns from the result. Header and
// footer parts are written first: their references open the element in Word's schema, and their
// calls return the distances that w:pgMar needs. The page number is settled apart from the merged
// style, by RestartsPageNumbers and a query to the document.
constexpr double kDefaultHeaderDistanceCM = 1.0;

sLONG TWIPS(const VDimensionCSS& length) { return length.GetNumberTWIPS(); }

}  // namespace

VRefPtr<VDocClassStyle> stWriteDocx::RetainSectionClassStyle(sLONG sectionIndex, ePageSection pageKind) const {
  // A computed style for the page kind is taken before one for all pages, and a null entry counts
  // as none. Section 0 goes straight to the merge.
  if (fComputedData && sectionIndex > 0) {
    for (ePageSection kind : {pageKind, kPAGE_SECTION_ALL}) {
      auto found = fComputedData->fSectionClassStyles.find(sWordExportComputedData::Key(sectionIndex, kind));
      if (found != fComputedData->fSectionClassStyles.end() && found->second) return found->second;
    }
  }
  // Each setting from the most particular class that has it: the section's page kind, the
  // section, "section0", the document.
  VDocClassStyleManager* manager = fDocument->GetClassStyleManager();
  // For the right pages of section 2 the chain is: right pages of section 2, section 2, section 0.
  // For section 0 it holds one entry.
  std::vector<VRefPtr<VDocClassStyle>> chain;
  if (sectionIndex > 0) {
    if (pageKind != kPAGE_SECTION_ALL)
      chain.push_back(
          manager->RetainClassStyle(kDOC_NODE_TYPE_DIV, VDocNode::GetClassPageSection(pageKind, sectionIndex)));
    chain.push_back(
        manager->RetainClassStyle(kDOC_NODE_TYPE_DIV, VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, sectionIndex)));
  }
  chain.push_back(manager->RetainClassStyle(kDOC_NODE_TYPE_DIV, VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, 0)));
  auto resolved = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DIV);
  for (const DocPropertyInfo& info : kDocPropertyTable) {
    const bool sectionSetting = info.inheritance == ePropInheritance::kSection;
    bool found = false;
    for (const VRefPtr<VDocClassStyle>& style : chain) {
      if (style && style->IsOverriden(info.id)) {
        resolved->SetProperty(info.id, style->GetProperty(info.id));
        found = true;
        break;
      }
    }
    // Only section settings fall back to the document; another property that no class in the chain
    // sets stays unset in the result.
    if (!found && sectionSetting && fDocument->IsOverriden(info.id))
      resolved->SetProperty(info.id, fDocument->GetProperty(info.id));
  }
  return resolved;
}

// Reads the classes themselves, not the merged style, where a number inherited from section 0
// would look like the section's own. With a first number in section 0 alone, section 1 restarts
// and section 2 goes on counting.
bool stWriteDocx::RestartsPageNumbers(sLONG sectionIndex) const {
  // The first section starts where the document's page settings say; a later one goes on
  // counting unless its own settings give a first number, as our pages number them.
  auto setsFirstNumber = [this](sLONG section) {
    VRefPtr<VDocClassStyle> style = fDocument->GetClassStyleManager()->RetainClassStyle(
        kDOC_NODE_TYPE_DIV, VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, section));
    return style && style->IsOverriden(kDOC_PROP_PAGE_FIRST_NUMBER);
  };
  if (sectionIndex > 1) return setsFirstNumber(sectionIndex);
  return setsFirstNumber(1) || setsFirstNumber(0) || fDocument->IsOverriden(kDOC_PROP_PAGE_FIRST_NUMBER);
}

// A null sectionStyle means the settings of the section's right pages. With startsSection false,
// the first-page parts, w:titlePg and a new page number are left out.
void stWriteDocx::WriteSectionProperties(stXMLWriter& writer, sLONG sectionIndex, stXMLWriter& documentRels,
                                         sLONG* relCounter, void* hostContext, VDocClassStyle* sectionStyle,
                                         bool startsSection) {
  VRefPtr<VDocClassStyle> style =
      sectionStyle ? VRefPtr<VDocClassStyle>(sectionStyle) : RetainSectionClassStyle(sectionIndex, kPAGE_SECTION_RIGHT);
  fCurrentSection = sectionIndex;
  writer.OpenElement("w:sectPr");
  writer.CloseStartTag();
  const sLONG defaultDistance = VDimensionCSS(kDefaultHeaderDistanceCM, kCSSUnitCentimeter).GetNumberTWIPS();
  // writeParts passes the two distances on to be filled in; scratch takes those of first and left
  // pages, which are not used, as w:pgMar has room for one header and one footer distance.
  sLONG headerDistance = defaultDistance, footerDistance = defaultDistance, scratch = 0;
  // The first page has its own header or footer when the section (or every section) has one
  // for it, or when pictures or text boxes lie on it alone; left and right pages when it has
  // one for either. Without, a first page shows the header and footer of its side.
  auto has = [&](ePageSection kind) {
    return FindHeaderFooter(eHeaderFooter::kHeader, sectionIndex, kind, false) ||
           FindHeaderFooter(eHeaderFooter::kFooter, sectionIndex, kind, false);
  };
  const bool firstPage =
      startsSection && (fDocument->HasFirstPageHeaderFooter(sectionIndex) || HasFirstPageFloats(sectionIndex));
  const bool leftRight = has(kPAGE_SECTION_LEFT) || has(kPAGE_SECTION_RIGHT);
  auto hasAny = [&](eHeaderFooter which) {
    for (ePageSection kind : {kPAGE_SECTION_ALL, kPAGE_SECTION_FIRST, kPAGE_SECTION_LEFT, kPAGE_SECTION_RIGHT})
      if (FindHeaderFooter(which, sectionIndex, kind, false)) return true;
    return false;
  };
  // Headers, then footers, the same way: first page, right and left pages, or all pages.
  auto writeParts = [&](eHeaderFooter which, sLONG& distance) {
    if (firstPage)
      WriteHeaderFooterPart(which, writer, style.Get(), sectionIndex, kPAGE_SECTION_FIRST, documentRels, relCounter,
                            &scratch, hostContext, false);
    if (leftRight) {
      WriteHeaderFooterPart(which, writer, style.Get(), sectionIndex, kPAGE_SECTION_RIGHT, documentRels, relCounter,
                            &distance, hostContext, false);
      WriteHeaderFooterPart(which, writer, style.Get(), sectionIndex, kPAGE_SECTION_LEFT, documentRels, relCounter,
                            &scratch, hostContext, false);
    } else {
      WriteHeaderFooterPart(which, writer, style.Get(), sectionIndex, kPAGE_SECTION_ALL, documentRels, relCounter,
                            &distance, hostContext, fEvenAndOddHeaders);
    }
  };
  writeParts(eHeaderFooter::kHeader, headerDistance);
  if (!hasAny(eHeaderFooter::kHeader)) headerDistance = 0;
  sLONG footerValue = 0;
  // In Word a section without a footer reference takes over the previous section's, so a section
  // after the first goes through writeParts even without a footer. Its footer distance then stays
  // 0.
  if (hasAny(eHeaderFooter::kFooter) || sectionIndex > 1) {
    writeParts(eHeaderFooter::kFooter, footerDistance);
    if (hasAny(eHeaderFooter::kFooter)) footerValue = footerDistance;
  }

  // Page size and orientation
  const PrintedPage page = GetPrintedPage(*style);
  writer.OpenElement("w:pgSz");
  writer.AddIntAttribute("w:w", page.width);
  writer.AddIntAttribute("w:h", page.height);
  // w:orient does not swap the sides in Word, so width and height are written as GetPrintedPage
  // gives them. Portrait is the default and needs no attribute.
  if (page.landscape) writer.AddAttribute("w:orient", "landscape");
  writer.CloseEmptyElement();

  // Margins
  const sRectDimensionCSS margin = style->GetPageMargin();
  // With mirrored margins and a first-right value of 0 in fSectionStyle, the sides change places:
  // left 1440 and right 720 are written as w:left 720 and w:right 1440.
  const bool swap = fMirrorMargins && fSectionStyle->GetPageFirstRight() == 0;
  writer.OpenElement("w:pgMar");
  writer.AddIntAttribute("w:top", TWIPS(margin.top));
  writer.AddIntAttribute("w:right", TWIPS(swap ? margin.left : margin.right));
  writer.AddIntAttribute("w:bottom", TWIPS(margin.bottom));
  writer.AddIntAttribute("w:left", TWIPS(swap ? margin.right : margin.left));
  writer.AddIntAttribute("w:header", headerDistance);
  writer.AddIntAttribute("w:footer", footerValue);
  writer.AddIntAttribute("w:gutter", 0);
  writer.CloseEmptyElement();

  // Page borders
  {
    // The element is opened before it is known whether a side has a border; the mark and depth let
    // it be taken back whole, so no empty w:pgBorders is left.
    const VIndex mark = writer.Output().GetLength();
    const sLONG depth = writer.GetDepth();
    writer.OpenElement("w:pgBorders");
    writer.AddAttribute("w:offsetFrom", "text");
    writer.CloseStartTag();
    const sRectCSS styles = style->GetBorderStyle();
    const sRectCSS colors = style->GetBorderColor();
    const sRectDimensionCSS widths = style->GetBorderWidth();
    const sRectDimensionCSS padding = style->GetPadding();
    bool any = false;
    struct Side {
      eCSSSide side;
      const char* name;
      sLONG darkenedStyle;
    };
    // Top, left, bottom, right is the order Word's schema sets. The third value is the style for
    // which that side counts as darkened: inset for top and left, outset for bottom and right.
    for (const Side& side :
         {Side{kCSSSideTop, "w:top", kBorderStyleInset}, Side{kCSSSideLeft, "w:left", kBorderStyleInset},
          Side{kCSSSideBottom, "w:bottom", kBorderStyleOutset}, Side{kCSSSideRight, "w:right", kBorderStyleOutset}}) {
      const sLONG sideStyle = styles[side.side];
      if (sideStyle <= kBorderStyleHidden || TWIPS(widths[side.side]) <= 0) continue;
      writer.OpenElement(side.name);
      WriteBorderAttributes(writer, sideStyle, static_cast<uLONG>(colors[side.side]), widths[side.side],
                            padding[side.side], sideStyle == side.darkenedStyle);
      writer.CloseEmptyElement();
      any = true;
    }
    if (any)
      writer.CloseElement("w:pgBorders");
    else
      writer.Rewind(mark, depth);
  }

  if (startsSection && RestartsPageNumbers(sectionIndex)) {
    const sLONG first =
        fDocument->GetPageSectionProperty(kDOC_PROP_PAGE_FIRST_NUMBER, sectionIndex, kPAGE_SECTION_ALL).GetSLONG();
    // A first number of 0 or less is written as 1.
    writer.WriteIntValueElement("w:pgNumType", "w:start", std::max<sLONG>(1, first));
  }
  if (style->GetColumnCount() > 1) {
    writer.OpenElement("w:cols");
    writer.AddIntAttribute("w:num", style->GetColumnCount());
    writer.AddIntAttribute("w:space", TWIPS(style->GetColumnSpacing()));
    // w:sep is only on or off: the rule's style and width decide whether a line appears, not how
    // it looks.
    if (style->GetColumnRuleStyle() > kBorderStyleHidden && TWIPS(style->GetColumnRuleWidth()) > 0)
      writer.AddAttribute("w:sep", "1");
    writer.CloseEmptyElement();
  }
  // Word does not show first-page headers and footers without this element, so it hangs on the
  // same flag that had them written.
  if (firstPage) writer.WriteEmptyElement("w:titlePg");
  writer.CloseElement("w:sectPr");
}

}  // namespace nubo
