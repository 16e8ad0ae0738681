// Reading how a picture is anchored: inline, or floating over a page or section.
#include "attributes/AttributeReader.h"
#include "attributes/ValueFormatters.h"

namespace nubo {

namespace {

// Reads the anchor attributes of a picture from its class style. ReadAnchorAttribute first refuses
// targets that the attribute does not fit, then finds the row of the number in kAnchors, whose
// kind selects the getter and the formatter. A new anchor attribute needs a row there, or it ends
// in the refusal after the loop.
enum eAnchorValue : sLONG { kAnchorNumber, kAnchorLength, kAnchorAlignment };

struct AnchorRow {
  uLONG number;
  eDocProperty property;
  eAnchorValue kind;
};

constexpr AnchorRow kAnchors[] = {
    {kAttrAnchorLayout, kDOC_PROP_ANCHOR_LAYOUT, kAnchorNumber},
    {kAttrAnchorSection, kDOC_PROP_ANCHOR_SECTION, kAnchorNumber},
    {kAttrAnchorPage, kDOC_PROP_ANCHOR_PAGE, kAnchorNumber},
    {kAttrAnchorOrigin, kDOC_PROP_ANCHOR_ORIGIN, kAnchorNumber},
    {kAttrAnchorHorizontalOffset, kDOC_PROP_ANCHOR_HOFFSET, kAnchorLength},
    {kAttrAnchorHorizontalAlign, kDOC_PROP_ANCHOR_HALIGN, kAnchorAlignment},
    {kAttrAnchorVerticalOffset, kDOC_PROP_ANCHOR_VOFFSET, kAnchorLength},
    {kAttrAnchorVerticalAlign, kDOC_PROP_ANCHOR_VALIGN, kAnchorAlignment},
};

}  // namespace

bool ReadAnchorAttribute(const AttributeRead& read, VJSONValue& outValue) {
  const AttributeTarget& target = read.target;
  // Layout is readable on pictures that are not anchored too; the other attributes need an
  // anchored one.
  if (read.number == kAttrAnchorLayout) {
    if (read.level != kLevelImage || target.isPlainStyleSheet) return RefuseNotApplicable(read);
  } else if (!target.isAnchoredPicture) {
    return RefuseNotApplicable(read);
  }
  // Without a style the read succeeds and leaves outValue as the caller set it. This must stay
  // ahead of the loop, which dereferences the style.
  if (!read.classStyle) return true;
  for (const AnchorRow& row : kAnchors) {
    if (row.number != read.number) continue;
    switch (row.kind) {
      case kAnchorNumber:
        // Layout, section, page and origin are given as they are stored.
        return FormatAnchorLayout(read.number, read.classStyle->GetPropSLONG(row.property), read.format, outValue);
      case kAnchorLength:
        return FormatReadDimension(read, read.classStyle->GetPropDimension(row.property), outValue);
      case kAnchorAlignment:
        return FormatAlignment(kLevelImage, read.number, read.classStyle->GetPropSLONG(row.property), read.format,
                               outValue);
    }
  }
  return RefuseNotApplicable(read);
}

}  // namespace nubo
