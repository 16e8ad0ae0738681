// The pictures that a document shows by URL, wherever they are set.
#pragma once

#include <functional>

#include "toolbox/document/VDocText.h"

namespace nubo {

// True for the properties whose value is a picture's URL: a picture's source, a background
// picture and a list bullet picture.
bool IsPictureURLProperty(eDocProperty id);

// Calls `visit` for every node that sets a picture URL of its own, once per such property:
// the document, its body, headers, footers and floating nodes with every node inside them,
// the picture nodes that references of their text hold, and the document's style sheets.
// The order is the document's: style sheets, headers and footers, floating nodes, body.
// `visit` may change the property it is given.
void ForEachPictureURL(VDocText& document, const std::function<void(VDocNode& node, eDocProperty id)>& visit);

}  // namespace nubo
