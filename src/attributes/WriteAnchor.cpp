// Writing the anchoring of a picture to the page or section. Only an anchored picture takes
// these; the writer applies them to it by its id.
#include "attributes/AttributeWriter.h"
#include "attributes/ValueParsers.h"

namespace nubo {

namespace {

using ConstantParser = bool (*)(VTeskObject&, uLONG, const VJSONValue&, sLONG&);
using ConstantSetter = bool (VDocNode::*)(const sLONG&);
using OffsetSetter = bool (VDocNode::*)(const VDimensionCSS&);

// Ties an attribute to its parser and to the node setter that stores the parsed value, so one
// writer can serve the four constants.
struct AnchorConstant {
  uLONG number;
  ConstantParser parse;
  ConstantSetter set;
};

constexpr AnchorConstant kAnchorConstants[] = {
    {kAttrAnchorLayout, ParseAnchorLayout, &VDocNode::SetAnchorLayout},
    {kAttrAnchorSection, ParseAnchorSection, &VDocNode::SetAnchorSection},
    {kAttrAnchorPage, ParseAnchorPage, &VDocNode::SetAnchorPage},
    {kAttrAnchorOrigin, ParseAnchorOrigin, &VDocNode::SetAnchorOrigin},
};

// The anchor properties reach a picture only under the anchor option.
void MarkAnchored(AttributeWriter& writer) {
  // Adds the bit to the options already set on the pending node instead of replacing them.
  writer.pending->SetOptions(writer.pending->GetOptions() | kClassStyleOptionAnchor);
}

bool WriteAnchorConstant(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  // Tested before parsing: a definition or a picture that is not anchored is refused whatever the
  // value, null included.
  if (!writer.target.anchored || writer.IsDefinition()) return AttributeWriter::Refuse(number);
  for (const AnchorConstant& anchor : kAnchorConstants) {
    if (anchor.number != number) continue;
    sLONG parsed = 0;
    // Parsing comes before MarkAnchored, so a refused value leaves the pending node without the
    // anchor option.
    if (!anchor.parse(*writer.document, number, value, parsed)) return false;
    MarkAnchored(writer);
    (writer.pending.Get()->*anchor.set)(parsed);
  }
  // Also reached when no row matches, with nothing written. An attribute routed here therefore
  // needs a row in kAnchorConstants.
  return true;
}

bool WriteAnchorOffset(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (!writer.target.anchored || writer.IsDefinition()) return AttributeWriter::Refuse(number);
  VDimensionCSS offset;
  // Offsets may be negative: a picture may stand out of the page's edge.
  if (!ParseDimension(*writer.document, level, number, value, offset, false, nullptr, nullptr)) return false;
  MarkAnchored(writer);
  // Any number but the horizontal offset is taken as the vertical one, so only these two
  // attributes may be routed here.
  const OffsetSetter set =
      number == kAttrAnchorHorizontalOffset ? &VDocNode::SetAnchorHOffset : &VDocNode::SetAnchorVOffset;
  (writer.pending.Get()->*set)(offset);
  return true;
}

bool WriteAnchorAlign(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (!writer.target.anchored || writer.IsDefinition()) return AttributeWriter::Refuse(number);
  sLONG align = 0;
  // The image level is passed whatever `level` says. It affects only the reset value for null,
  // since the mapping of anchor alignments does not look at the level.
  if (!ParseAlignment(*writer.document, kLevelImage, number, value, align)) return false;
  MarkAnchored(writer);
  if (number == kAttrAnchorHorizontalAlign)
    writer.pending->SetAnchorHAlign(align);
  else
    writer.pending->SetAnchorVAlign(align);
  return true;
}

// Pairs each anchor attribute with its writer. A constant added here needs a row in
// kAnchorConstants as well.
constexpr WriterEntry kAnchorWriters[] = {
    {kAttrAnchorLayout, WriteAnchorConstant},         {kAttrAnchorSection, WriteAnchorConstant},
    {kAttrAnchorPage, WriteAnchorConstant},           {kAttrAnchorOrigin, WriteAnchorConstant},
    {kAttrAnchorHorizontalOffset, WriteAnchorOffset}, {kAttrAnchorHorizontalAlign, WriteAnchorAlign},
    {kAttrAnchorVerticalOffset, WriteAnchorOffset},   {kAttrAnchorVerticalAlign, WriteAnchorAlign},
};

}  // namespace

// The span points at an array of static lifetime, so callers may keep it.
std::span<const WriterEntry> AnchorWriters() { return kAnchorWriters; }

}  // namespace nubo
