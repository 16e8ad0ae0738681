// Reset values: what an attribute takes when it is set to null or reset. Paragraph and
// character attributes take what the document's default paragraph style holds; all others
// the toolbox's default of their document property.
#pragma once

#include "attributes/AttributeTables.h"
#include "toolbox/document/VDocProperty.h"

namespace nubo {

class VDocClassStyle;
class VTeskObject;

// The style whose values a reset gives at the level: the document's default paragraph style
// (an empty style when it has none) for the paragraph and character levels, null for the
// others. The document caches it; the pointer is valid until the cache is cleared.
VDocClassStyle* GetDefaultClassStyle(VTeskObject& document, sLONG level);
// Forgets the cached style; every write starts with it, as a write may change that style.
void ClearDefaultClassStyle(VTeskObject& document);

// The reset value of a document property at a level: the default style's own value (the
// inherited marker when it sets none) where there is a default style, else the toolbox
// default. Properties without a document property give the inherited marker.
VDocProperty GetPropertyDefaultValue(VTeskObject& document, sLONG property, sLONG level);
// The reset value of an attribute (its number without flags); at the character level the
// vertical alignment and background colour are the characters' own properties.
VDocProperty GetAttributeDefaultValue(VTeskObject& document, uLONG attribute, sLONG level);

}  // namespace nubo
