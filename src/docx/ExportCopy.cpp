// The private copy an export writes from.
#include "docx/PackageParts.h"
#include "docx/WriteDocx.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {

namespace {

constexpr const char* kExportedImageIDPrefix = "_id";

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
  // the nodes alone cannot place: pictures anchored to one page, and text boxes.
  if (outData && HasPicturesOnLaidOutPages(copy)) {
    VDocTextLayout layout(&copy);
    layout.ComputeDataForWordExport(*outData);
  }
}

}  // namespace nubo
