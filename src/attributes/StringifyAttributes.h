// The attribute values that the JSON text of a scripting object shows: what was set on the
// target, not every computed value.
#pragma once

#include <vector>

#include "objects/ITeskIntf.h"

namespace nubo {

class VDocNode;
class VJSONObject;
class VTeskObject;

// The attributes whose properties `style` sets itself and that apply to a target of the
// kind (as the document's IsAttributeApplicable says): one attribute for each setting (sides rather than shorthands, a
// picture's URL rather than the picture, "font" rather than its family and faces, the tab objects rather than their
// parallel lists). Information attributes are never among them.
void CollectSetAttributes(VTeskObject& document, const VDocNode& style, eObjectKind kind, std::vector<uLONG>& outIDs);

// Reads the ids on the target (null: the document) as the host's JSON objects read them and
// sets each value in `object` under the attribute's name. A failed read adds nothing.
void AppendAttributeValues(VTeskObject& document, eObjectKind kind, ITeskIntf* target, const std::vector<uLONG>& ids,
                           VJSONObject& object);

}  // namespace nubo
