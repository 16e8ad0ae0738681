// The private copy an export writes from.
#include <algorithm>

#include "docx/PackageParts.h"
#include "docx/StyleKinds.h"
#include "docx/WriteDocx.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/document/VDocImage.h"
#include "toolbox/document/VDocParagraph.h"
#include "toolbox/document/VSpanTextRef.h"
#include "toolbox/layout/VDocBlockLayout.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {

namespace {

constexpr const char* kExportedImageIDPrefix = "_id";

constexpr double kTWIPSPerPixel = 15;

// The width in twips that a picture of the text asks for: its own, or the one it sets.
double PictureWidthTWIPS(const VDocImage& image, const VDocText& document) {
  const VDimensionCSS width = image.GetWidth();
  if (!width.IsEmpty() && !width.IsPercent()) return width.GetNumberTWIPS();
  const VRefPtr<VPictureData> data = image.RetainCachedPictureData(&document);
  if (!data) return 0;
  const VDimensionCSS height = image.GetHeight();
  if (!height.IsEmpty() && !height.IsPercent() && data->GetHeight() > 0)
    return height.GetNumberTWIPS() * static_cast<double>(data->GetWidth()) / data->GetHeight();
  return data->GetWidth() * kTWIPSPerPixel;
}

// The narrowest column of the document's sections, in twips: a picture no wider than this,
// less the boxes around it, fits wherever it lies. `sections` is how many the body has.
double NarrowestColumnTWIPS(const VDocText& document, sLONG sections) {
  double narrowest = 0;
  for (sLONG section = 1; section <= sections; ++section) {
    auto setting = [&document, section](eDocProperty id) {
      return document.GetPageSectionProperty(id, section, kPAGE_SECTION_ALL);
    };
    double width = PropertyAs<VDimensionCSS>(setting(kDOC_PROP_PAGE_WIDTH)).GetNumberTWIPS();
    const double height = PropertyAs<VDimensionCSS>(setting(kDOC_PROP_PAGE_HEIGHT)).GetNumberTWIPS();
    if (PropertyAs<sLONG>(setting(kDOC_PROP_PAGE_ORIENTATION)) == docx::kOrientationLandscape)
      width = std::max(width, height);
    const sRectDimensionCSS margins = PropertyAs<sRectDimensionCSS>(setting(kDOC_PROP_PAGE_MARGIN));
    const double text = width - margins.left.GetNumberTWIPS() - margins.right.GetNumberTWIPS();
    const sLONG columns = std::max<sLONG>(1, PropertyAs<sLONG>(setting(kDOC_PROP_COLUMN_COUNT)));
    const double gap = PropertyAs<VDimensionCSS>(setting(kDOC_PROP_COLUMN_SPACING)).GetNumberTWIPS();
    const double column = (text - gap * (columns - 1)) / columns;
    narrowest = section == 1 ? column : std::min(narrowest, column);
  }
  return narrowest;
}

// True when a picture of the body, a header or a footer may be wider than the room its line
// gives it: its column less the margins, padding and borders of the blocks around it, or its
// cell, so that only the layout can say the size it is drawn at. Every section counts with its
// narrowest column, which no header or footer is narrower than.
bool HasPicturesWiderThanTheirColumn(const VDocText& document) {
  struct Room {
    const VDocNode* node;
    double inset;  // what the blocks around the node take of the column, in twips
    double cell;   // the width of the cell the node lies in, or 0
  };
  std::vector<std::pair<const VDocImage*, Room>> pictures;
  sLONG sections = 1;
  std::vector<Room> pending{{&document, 0, 0}};
  for (eHeaderFooter which : {eHeaderFooter::kHeader, eHeaderFooter::kFooter})
    for (const auto& entry : document.GetHeadersFooters(which)) pending.push_back({entry.second, 0, 0});
  while (!pending.empty()) {
    Room room = pending.back();
    pending.pop_back();
    const VDocNode& node = *room.node;
    if (node.GetSectionBreakAfter() != 0) ++sections;
    const auto* paragraph = dynamic_cast<const VDocParagraph*>(&node);
    const VTreeTextStyle* runs = paragraph ? paragraph->GetStyles() : nullptr;
    const bool holdsReferences = runs && runs->HasSpanRefs();
    if (node.GetChildCount() == 0 && !holdsReferences) continue;  // most paragraphs: no box to read
    if (&node != &document) {
      const VBoxModel box = VBoxModel::FromNode(node, 0);
      const double boxes = (box.margin.Horizontal() + box.padding.Horizontal() + box.border.Horizontal()) * 20;
      if (node.GetType() == kDOC_NODE_TYPE_TABLECELL && !node.GetWidth().IsEmpty() && !node.GetWidth().IsPercent()) {
        room.cell = node.GetWidth().GetNumberTWIPS();
        room.inset = 0;
      }
      room.inset += std::max(0.0, boxes);
    }
    for (sLONG i = 0; i < node.GetChildCount(); ++i) pending.push_back({node.GetChild(i), room.inset, room.cell});
    if (!holdsReferences) continue;
    for (sLONG i = 0; i < runs->GetChildCount(); ++i) {
      const VSpanTextRef* reference = runs->GetNthChild(i).GetSpanRef();
      const auto* image = reference ? dynamic_cast<const VDocImage*>(reference->GetImage()) : nullptr;
      if (image) pictures.emplace_back(image, room);
    }
  }
  if (pictures.empty()) return false;
  const double column = NarrowestColumnTWIPS(document, sections);
  return std::any_of(pictures.begin(), pictures.end(), [&](const auto& picture) {
    const auto& [image, room] = picture;
    const double available = (room.cell > 0 ? std::min(column, room.cell) : column) - room.inset;
    return PictureWidthTWIPS(*image, document) > available;
  });
}

}  // namespace

bool HasPicturesOnLaidOutPages(const VDocText& document) {
  for (const VRefPtr<VDocNode>& node : document.GetFixedNodes()) {
    if (node->GetAnchorLayout() == kAnchorLayoutInline) continue;
    // Text boxes take their height and place from the pages wherever they lie.
    if (node->GetType() == kDOC_NODE_TYPE_DIV) return true;
    if (node->GetType() == kDOC_NODE_TYPE_IMAGE && node->GetAnchorPage() >= 0) return true;
  }
  return false;
}

VRefPtr<VDocText> PrepareDocxCopy(const VDocText& document, bool deterministic, sWordExportComputedData* outData) {
  VRefPtr<VDocNode> clone = document.Clone();
  VRefPtr<VDocText> copy(dynamic_cast<VDocText*>(clone.Get()));
  if (copy) PrepareDocxCopyInPlace(*copy, deterministic, outData);
  return copy;
}

void PrepareDocxCopyInPlace(VDocText& copy, bool deterministic, sWordExportComputedData* outData) {
  VTime now = VTime::Now();
  if (deterministic) now.FromXMLString(docx::kDeterministicDate);
  copy.SetDateTimeCreation(now);
  copy.SetDateTimeModified(now);
  // Generated ids are not kept in files: pictures get short ones that no node uses.
  sLONG next = 1;
  std::vector<VDocNode*> pending{&copy};
  while (!pending.empty()) {
    VDocNode* node = pending.back();
    pending.pop_back();
    for (sLONG i = node->GetChildCount() - 1; i >= 0; --i) pending.push_back(node->GetChild(i));
    if (node->GetType() != kDOC_NODE_TYPE_IMAGE || !VDocNode::IsGeneratedID(node->GetID())) continue;
    VString id;
    do {
      id = VString(kExportedImageIDPrefix) + VString::FromLong(next++);
    } while (copy.RetainNode(id));
    node->SetID(id);
  }
  // Laying a long document out costs far more than exporting it: it is done only for what
  // the nodes alone cannot place: pictures anchored to one page, text boxes, and pictures
  // that the layout scales to their column.
  if (outData && (HasPicturesOnLaidOutPages(copy) || HasPicturesWiderThanTheirColumn(copy))) {
    VDocTextLayout layout(&copy);
    layout.ComputeDataForWordExport(*outData);
  }
}

}  // namespace nubo
