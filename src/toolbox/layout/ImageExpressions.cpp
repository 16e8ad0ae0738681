// Floating pictures whose picture the host computes from an expression, and placing the
// floating nodes again once one changed.
#include "toolbox/document/VDocImage.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {

namespace {

VDocImage* AsPicture(const VRefPtr<VDocNode>& node) {
  return node && node->GetType() == kDOC_NODE_TYPE_IMAGE ? static_cast<VDocImage*>(node.Get()) : nullptr;
}

}  // namespace

bool VDocTextLayout::ComputeImageExpression(const VString& id, void* hostContext, VDocCacheOstrelExp* cache) {
  for (const auto& node : fDocument->GetFixedNodes()) {
    if (!node->HasID(id)) continue;
    VDocImage* picture = AsPicture(node);
    if (!picture || !picture->ComputeExpression(hostContext, cache)) return false;
    InvalidateFixedNodes();
    return true;
  }
  return false;
}

bool VDocTextLayout::ComputeImageExpressions(void* hostContext, VDocCacheOstrelExp* cache) {
  bool changed = false;
  for (const auto& node : fDocument->GetFixedNodes())
    if (VDocImage* picture = AsPicture(node)) changed = picture->ComputeExpression(hostContext, cache) || changed;
  if (changed) InvalidateFixedNodes();
  return changed;
}

}  // namespace nubo
