// Reading and writing attribute values of a scripting target.
#pragma once

#include <vector>

#include "objects/ITeskIntf.h"

namespace nubo {

class VDocClassStyle;
class VTeskObject;

// Appends the value of each id, in its format, for a target of the kind (no target for the
// document). In JSON mode values are made for the host's JSON objects. False, with an error
// pushed, when a value cannot be read (the values before it stay appended), and false with
// error 204 and nothing read when there are fewer formats than ids. False without an error
// for a target that no longer stands for anything.
bool GetAttributeValues(VTeskObject* document, eObjectKind kind, const std::vector<uLONG>& ids,
                        const std::vector<eValueFormat>& formats, std::vector<VJSONValue>& outValues, ITeskIntf* target,
                        bool jsonMode);
// Writes the values (null resets one) to the target as one change. True for no ids.
bool SetAttributeValues(VTeskObject* document, eObjectKind kind, const std::vector<uLONG>& ids,
                        const std::vector<VJSONValue>& values, VDocClassStyle* classStyle, ITeskIntf* target,
                        bool applyToSelection);

}  // namespace nubo
