// Writing what describes the target: the name of a style sheet and the id of an element. The
// other facts of a target are read only. Both apply at once, not through the pending styles.
#include "attributes/AttributeWriter.h"
#include "attributes/ParserSupport.h"
#include "objects/TeskErrors.h"
#include "objects/VTeskElement.h"
#include "objects/VTeskStyleSheet.h"
#include "toolbox/layout/IDocText.h"
#include "view/VTeskView.h"

namespace nubo {

namespace {

using parsing::Fail;

bool WriteStyleSheetName(AttributeWriter& writer, sLONG, uLONG number, const VJSONValue& value) {
  const VString current = writer.pending->GetClass();
  if (!writer.IsDefinition() || current.IsEmpty() || current == VString(kNormalStyleName))
    return AttributeWriter::Refuse(number);
  if (value.IsNull()) return Fail(kErrorAttributeValue, GetAttributeName(number));
  if (!value.IsString()) return Fail(kErrorAttributeValueType, GetAttributeName(number));
  VString name = value.GetString();
  if (!VDocNode::DisplayNameToClassName(name, true)) return Fail(kErrorStyleSheetName, value.GetString());
  IDocText* reader = writer.document->GetDocumentInterfaceForRead();
  if (reader && reader->RetainClassStyle(name, kDOC_NODE_TYPE_ANY)) {
    // Its own name again changes nothing; another style sheet's name is taken.
    return name == current || Fail(kErrorStyleSheetName, name);
  }
  // The document renames the first style sheet of the name whatever its kind: when that is
  // another kind's, renaming would take the other one's name away. That, and a rename that the
  // document refuses, is no rename, and the host learns it.
  const sLONG kind = writer.target.kind == kLevelCharacters ? kKindCharacters : writer.target.kind;
  VRefPtr<VDocClassStyle> named = reader ? reader->RetainClassStyle(current, kDOC_NODE_TYPE_ANY) : nullptr;
  if (!named || named->GetElementType() != kind || !writer.text->RenameClassStyle(current, name))
    return Fail(kErrorStyleSheetName, name);
  writer.pending->SetClass(name);
  writer.target.styleSheet->TakeRenamedClass(name);
  writer.renamed = true;
  return true;
}

// An id is changed on the node itself: an attached view first records the whole document,
// so that the change undoes in one step.
void RenameNode(AttributeWriter& writer, VDocNode& node, const VString& id) {
  if (VTeskView* view = writer.document->GetView()) view->RecordDocumentSnapshot();
  node.SetID(id);
}

bool WriteElementID(AttributeWriter& writer, sLONG, uLONG number, const VJSONValue& value) {
  if (!writer.target.element) return AttributeWriter::Refuse(number);
  VDocNode* node = writer.target.elementObject->GetNode();
  const bool keepsOwnID = node->GetType() == kDOC_NODE_TYPE_TABLE || writer.target.anchored;
  if (value.IsNull()) {
    if (!keepsOwnID) RenameNode(writer, *node, VString());
    return true;
  }
  if (!value.IsString()) return Fail(kErrorAttributeValueType, GetAttributeName(number));
  const VString id = VDocNode::CleanID(value.GetString());
  if (id.IsEmpty() && keepsOwnID) return Fail(kErrorAttributeValue, GetAttributeName(number));
  // Ids name one node: another node's id would make both unreachable by it.
  VRefPtr<VDocNode> holder = id.IsEmpty() ? nullptr : writer.document->RetainNodeByID(id);
  if (holder && holder.Get() != node) return Fail(kErrorAttributeValue, GetAttributeName(number));
  RenameNode(writer, *node, id);
  if (node->GetID() != id) return Fail(kErrorAttributeValue, GetAttributeName(number));
  return true;
}

constexpr WriterEntry kTargetInfoWriters[] = {
    {kAttrName, WriteStyleSheetName},
    {kAttrId, WriteElementID},
};

}  // namespace

std::span<const WriterEntry> TargetInfoWriters() { return kTargetInfoWriters; }

}  // namespace nubo
