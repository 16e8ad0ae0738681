#include "toolbox/document/VDocText.h"

namespace nubo {

VDocText::VDocText() : VDocNode(kDOC_NODE_TYPE_DOCUMENT) {}

VRefPtr<VDocNode> VDocText::Clone() const {
  auto copy = VRefPtr<VDocText>::Adopt(new VDocText(*this));
  copy->CloneChildrenFrom(*this);
  return VRefPtr<VDocNode>(std::move(copy));
}

}  // namespace nubo
