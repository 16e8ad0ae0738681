// Reading the facts of the target itself: its document, bounds, kind, name, container, table
// and parent, and the list of features.
#include "attributes/AttributeReader.h"
#include "objects/VTeskElement.h"
#include "objects/VTeskObject.h"
#include "objects/VTeskRange.h"
#include "objects/VTeskTarget.h"
#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/document/VDocNode.h"

namespace nubo {

namespace {

// Given to scripts as they stand and in this order, by the default branch of
// ReadTargetInfoAttribute.
constexpr sLONG kFeatures[] = {32168, 87189, 89432, 87172, 89928};

// RefuseFormat is called only when the formats differ, since a match ends the expression. Callers
// test applicability first and then this, so a target that lacks the attribute is refused for that
// reason and not for its format.
bool WantFormat(const AttributeRead& read, eValueFormat format) { return read.format == format || RefuseFormat(read); }

// A new JSON object over a scripting object that the caller made (its reference is taken).
VJSONValue WrapNew(ITeskIntf* object) {
  // A creation that gave no object reads as null, so callers can pass the result of a Create call
  // straight in.
  if (!object) return VJSONValue::Null();
  // The held reference is dropped when the function returns, after the object has been wrapped.
  // Use this for objects just created; one that is merely borrowed would lose a reference it still
  // needs.
  VRefPtr<ITeskIntf> held = VRefPtr<ITeskIntf>::Adopt(object);
  return VJSONValue(WrapScriptingObject(held.Get(), false));
}

bool ReadBound(const AttributeRead& read, VJSONValue& outValue) {
  const AttributeTarget& target = read.target;
  // Ranges have bounds unless they are table selections, and so do sections. Other targets are
  // refused before their object is asked.
  if (!((target.isRange && !target.isTableSelection) || target.isSection)) return RefuseNotApplicable(read);
  if (!WantFormat(read, kValueFormatNumber)) return false;
  sLONG start = 0;
  sLONG end = 0;
  target.object->GetBounds(start, end);
  // Scripts count from 1, so both bounds are shifted: 0 and 5 read as 1 and 6.
  outValue = VJSONValue((read.number == kAttrStart ? start : end) + 1);
  return true;
}

bool ReadType(const AttributeRead& read, VJSONValue& outValue) {
  const AttributeTarget& target = read.target;
  if (!target.object) return RefuseNotApplicable(read);
  if (!WantFormat(read, kValueFormatNumber)) return false;
  // A section answers with the kind of page held in the target; its object is not asked.
  if (target.isSection) {
    outValue = VJSONValue(static_cast<sLONG>(target.pageKind));
  } else {
    // An element of table columns reads as the cells it holds.
    const bool rangeLike = target.isRange;
    const sLONG kind = target.object->GetKind();
    // Only elements are folded. A range of table columns keeps its kind, and rangeLike is passed
    // on so that TypeValueOfKind can tell the two apart.
    const sLONG folded = !rangeLike && kind == kKindTableColumns ? kKindTableCells : kind;
    outValue = VJSONValue(static_cast<sLONG>(TypeValueOfKind(folded, rangeLike)));
  }
  return true;
}

bool ReadTableFacts(const AttributeRead& read, VJSONValue& outValue) {
  const AttributeTarget& target = read.target;
  const bool ofTable = target.isTableSelection || (target.isElement && target.ownKind == kKindTable);
  const bool ofRow = target.isElement && target.node && target.node->GetType() == kDOC_NODE_TYPE_TABLEROW;
  // The cell count is asked of a row element only; the other facts need a table selection or a
  // table element.
  if (read.number == kAttrCellCount ? !ofRow : !ofTable) return RefuseNotApplicable(read);
  if (!WantFormat(read, kValueFormatNumber)) return false;
  sLONG firstRow = 0, rowCount = 0, firstColumn = 0, columnCount = 0;
  target.object->GetRows(firstRow, rowCount);
  target.object->GetColumns(firstColumn, columnCount);
  switch (read.number) {
    case kAttrFirstRow:
      // Positions are shifted to count from 1 and counts are not: a selection of three rows from
      // the top has firstRow 0 and rowCount 3, and reads as 1 and 3.
      outValue = VJSONValue(firstRow + 1);
      break;
    case kAttrRowCount:
      outValue = VJSONValue(rowCount);
      break;
    case kAttrFirstColumn:
      outValue = VJSONValue(firstColumn + 1);
      break;
    // The column count of a table and the cell count of a row share this branch, since a row's
    // cells are counted through GetColumns as well.
    default:
      outValue = VJSONValue(columnCount);
      break;
  }
  return true;
}

// The table a table selection, row or cell lies in.
const VDocNode* TableOf(const AttributeTarget& target) {
  // The climb depends on the node: none for a table, one step for a row, two for a cell. Other
  // nodes, a missing node and a cell without a row give null, which callers must handle.
  const VDocNode* node = target.node.Get();
  if (!node) return nullptr;
  if (node->GetType() == kDOC_NODE_TYPE_TABLE) return node;
  if (node->GetType() == kDOC_NODE_TYPE_TABLEROW) return node->GetParent();
  if (node->GetType() == kDOC_NODE_TYPE_TABLECELL && node->GetParent()) return node->GetParent()->GetParent();
  return nullptr;
}

bool ReadTable(const AttributeRead& read, VJSONValue& outValue) {
  const AttributeTarget& target = read.target;
  const bool rowOrCell =
      target.isElement && target.node &&
      (target.node->GetType() == kDOC_NODE_TYPE_TABLEROW || target.node->GetType() == kDOC_NODE_TYPE_TABLECELL);
  // The table's id can be asked of a table selection, a row or a cell, but the table object of a
  // table selection only.
  if (read.number == kAttrTableID ? !(target.isTableSelection || rowOrCell) : !target.isTableSelection)
    return RefuseNotApplicable(read);
  if (!WantFormat(read, read.number == kAttrTableID ? kValueFormatText : kValueFormatObject)) return false;
  const VDocNode* table = TableOf(target);
  if (read.number == kAttrTableID) {
    // If no table is found the read still succeeds, with an empty text for the id and null for the
    // object.
    outValue = VJSONValue(table ? table->GetID() : VString());
    return true;
  }
  // The element is made anew from the table's id at each read, and WrapNew takes over its
  // reference.
  outValue =
      table ? WrapNew(target.document->CreateElement(table->GetID(), kKindTable, 0, 0, 0, 0)) : VJSONValue::Null();
  return true;
}

bool ReadContainer(const AttributeRead& read, VJSONValue& outValue) {
  const AttributeTarget& target = read.target;
  if (!target.isRange) return RefuseNotApplicable(read);
  if (!WantFormat(read, kValueFormatObject)) return false;
  // The cast gives null for an object that isn't a VTeskRange, which then reads like a range
  // without a container.
  auto* range = dynamic_cast<VTeskRange*>(target.object);
  VTeskElement* container = range ? range->GetContainer() : nullptr;
  // The container belongs to the range, so it is wrapped directly and not through WrapNew, which
  // would take over a reference. Without a container, or with one that has no node, the result is
  // a default-constructed value.
  outValue = container && container->GetNode() ? VJSONValue(WrapScriptingObject(container, false)) : VJSONValue();
  return true;
}

bool ReadID(const AttributeRead& read, VJSONValue& outValue) {
  if (!read.target.isElement) return RefuseNotApplicable(read);
  if (!WantFormat(read, kValueFormatText)) return false;
  const VString& id = read.target.node->GetID();
  // Ids that begin with QZID_ are kept from scripts: "QZID_12" reads as an empty text, while
  // "intro" reads as it is.
  outValue = VJSONValue(id.BeginsWith(VString("QZID_"), false) ? VString() : id);
  return true;
}

bool ReadParent(const AttributeRead& read, VJSONValue& outValue) {
  const AttributeTarget& target = read.target;
  if (!target.isElement && !target.isSubSection) return RefuseNotApplicable(read);
  if (!WantFormat(read, kValueFormatObject)) return false;
  // A subsection has no parent node to climb to. Its parent is the style sheet of the whole
  // section with the same index, whose name is built from kPAGE_SECTION_ALL.
  if (target.isSubSection) {
    const VString main = VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, target.sectionIndex);
    outValue = WrapNew(target.document->CreateStyleSheet(main, kKindContainer));
    return true;
  }
  auto* element = dynamic_cast<VTeskElement*>(target.object);
  VDocNode* parent = element ? element->GetParentNode() : nullptr;
  // An object that isn't a VTeskElement and an element without a parent node both read as null.
  if (!parent) {
    outValue = VJSONValue::Null();
    return true;
  }
  // When the parent is the document node, the element is made with an empty id instead of the
  // node's own.
  const VString id = parent->GetType() == kDOC_NODE_TYPE_DOCUMENT ? VString() : parent->GetID();
  VRefPtr<VTeskElement> made = MakeRef<VTeskElement>(target.document, id);
  outValue = VJSONValue(WrapScriptingObject(made.Get(), false));
  return true;
}

}  // namespace

// Each branch or reader tests for itself whether the target has the attribute, as the conditions
// differ widely; there is no common test of level or style ahead of the switch.
bool ReadTargetInfoAttribute(const AttributeRead& read, VJSONValue& outValue) {
  const AttributeTarget& target = read.target;
  switch (read.number) {
    case kAttrOwner:
      if (!target.object) return RefuseNotApplicable(read);
      if (!WantFormat(read, kValueFormatObject)) return false;
      outValue = VJSONValue(WrapScriptingObject(target.document, false));
      return true;
    case kAttrStart:
    case kAttrEnd:
      return ReadBound(read, outValue);
    case kAttrType:
      return ReadType(read, outValue);
    case kAttrName: {
      if (!target.isPlainStyleSheet) return RefuseNotApplicable(read);
      if (!WantFormat(read, kValueFormatText)) return false;
      VString name;
      target.object->GetName(name);
      // The marker for a mixed name reads as an empty text and is not turned into a display name.
      outValue = VJSONValue(name == VString(kMixedText) ? VString() : VDocNode::ClassNameToDisplayName(name));
      return true;
    }
    case kAttrContainer:
      return ReadContainer(read, outValue);
    case kAttrTableID:
    case kAttrTable:
      return ReadTable(read, outValue);
    case kAttrFirstRow:
    case kAttrRowCount:
    case kAttrFirstColumn:
    case kAttrTableColumnCount:
    case kAttrCellCount:
      return ReadTableFacts(read, outValue);
    case kAttrId:
      return ReadID(read, outValue);
    case kAttrParent:
      return ReadParent(read, outValue);
    default: {
      // The list of features is read at the info level. Unknown numbers at other levels, and plain
      // style sheets, are refused here.
      if (read.level != kLevelInfo || target.isPlainStyleSheet) return RefuseNotApplicable(read);
      if (!WantFormat(read, kValueFormatNumberArray)) return false;
      auto features = MakeRef<VJSONArray>();
      for (sLONG feature : kFeatures) features->Push(VJSONValue(feature));
      outValue = VJSONValue(features);
      return true;
    }
  }
}

}  // namespace nubo
