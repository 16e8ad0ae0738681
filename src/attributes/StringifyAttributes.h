// The attribute values that the JSON text of a scripting object shows: what was set on the
// target, not every computed value.
#pragma once

#include <vector>

#include "objects/ITeskIntf.h"

namespace nubo {

class VDocClassStyle;
class VDocNode;
class VJSONObject;
class VString;
class VTeskObject;

// True when a picture URL names a picture that the document holds (in memory, or as data in
// the URL) rather than one it links: such a picture is shown as a picture, others by URL.
bool IsHeldPictureURL(const VString& url);

// The box of the document's body that differs from the defaults: margins, paddings,
// background and borders, in that order, each side on its own.
void CollectBodyBoxAttributes(const VDocClassStyle& body, std::vector<uLONG>& ioIDs);

// The attributes an element's text shows for its node of type `type` (a picture, a table and
// its rows and cells, a paragraph, a container): what the node sets to a value other than its
// style sheet's (or, without one, the default's); a picture's source, text and expression;
// a paragraph's underline and line-through when it sets them itself.
void CollectElementAttributes(VTeskObject& document, const VDocNode& node, bool anchoredPicture,
                              std::vector<uLONG>& ioIDs);

// The attributes a style sheet of the kind shows: those it sets itself that its kind takes.
void CollectStyleSheetAttributes(const VDocClassStyle& style, eObjectKind kind, std::vector<uLONG>& ioIDs);

// Reads the ids on the target (null: the document) as the host's JSON objects read them and
// sets each value in `object` under the attribute's name. A failed read adds nothing.
void AppendAttributeValues(VTeskObject& document, eObjectKind kind, ITeskIntf* target, const std::vector<uLONG>& ids,
                           VJSONObject& object);

}  // namespace nubo
