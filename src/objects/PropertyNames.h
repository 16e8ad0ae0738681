// The attribute names that documents, elements and style sheets list among their properties.
#pragma once

#include <vector>

#include "objects/ITeskIntf.h"

namespace nubo {

class VDocNode;
class VTeskStyleSheet;

// The settings, box, page and column names that every document has, in their order.
void AppendDocumentNames(std::vector<VString>& out);
// For an element over the node; a table narrowed to rows, cells or columns lists its
// selection only.
void AppendElementNames(const VDocNode& node, eObjectKind kind, bool anchored, std::vector<VString>& out);
// For a resolved style sheet: a section's page settings, or what the style sheet sets.
void AppendStyleSheetNames(const VTeskStyleSheet& sheet, eObjectKind kind, std::vector<VString>& out);

}  // namespace nubo
