// The document: the root of the body, and what belongs to the whole document.
#pragma once

#include "toolbox/document/VDocNode.h"

namespace nubo {

class VDocText : public VDocNode {
 public:
  VDocText();
  VRefPtr<VDocNode> Clone() const override;

 protected:
  VDocText(const VDocText& other) = default;
};

}  // namespace nubo
