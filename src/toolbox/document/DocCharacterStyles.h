// Character formatting as node properties and as run styles: class styles, the document's
// defaults and exports speak properties; runs speak VTextStyle. Only what one side sets
// reaches the other.
#pragma once

#include "toolbox/document/VDocNode.h"
#include "toolbox/document/VTextStyle.h"

namespace nubo {

// Sets the fields of `style` that the node's own character properties give.
void CharPropsToTextStyle(const VDocNode& node, VTextStyle& style);
// Sets the node's character properties from the fields that the style sets.
void TextStyleToCharProps(const VTextStyle& style, VDocNode& node);

}  // namespace nubo
