/*
 * Works out the value an attribute falls back to when it is reset. An attribute is first mapped to
 * its document property, then the property is looked up in the document's default style or, at
 * levels without one, in the toolbox defaults. The style is found once and kept in the document's
 * cache, so the cache has to be cleared before a change to that style can show here.
 */
#include "attributes/ResetValues.h"

#include "objects/VTeskObject.h"
#include "toolbox/document/VDocClassStyle.h"
#include "toolbox/layout/IDocText.h"

namespace nubo {

namespace {

// Only these levels reset to the default paragraph style: paragraphs, and characters as
// both the character level and the node type of character style sheets.
bool HasDefaultClassStyle(sLONG level) {
  return level == kLevelParagraph || level == kDOC_NODE_TYPE_CLASS_STYLE || level == kLevelCharacters;
}

VRefPtr<VDocClassStyle> RetainDocumentDefaultStyle(VTeskObject& document) {
  IDocText* text = document.GetDocumentInterfaceForRead();
  if (!text) return nullptr;
  return text->RetainClassStyle(VString(), kDOC_NODE_TYPE_PARAGRAPH, false);
}

}  // namespace

VDocClassStyle* GetDefaultClassStyle(VTeskObject& document, sLONG level) {
  if (!HasDefaultClassStyle(level)) return nullptr;
  VRefPtr<VDocClassStyle>& cache = document.GetResetStyleCache();
  if (!cache) cache = RetainDocumentDefaultStyle(document);
  // The empty style is cached like a found one, so a document without text or default style is not
  // searched again until the cache is cleared.
  if (!cache) cache = VRefPtr<VDocClassStyle>::Adopt(new VDocClassStyle(kDOC_NODE_TYPE_PARAGRAPH));
  return cache.Get();
}

void ClearDefaultClassStyle(VTeskObject& document) { document.GetResetStyleCache() = nullptr; }

VDocProperty GetPropertyDefaultValue(VTeskObject& document, sLONG property, sLONG level) {
  // Checked before the cast, as the number can come straight from the attribute table.
  if (property < 0 || property >= kDOC_PROP_COUNT) return VDocProperty();
  auto id = static_cast<eDocProperty>(property);
  if (VDocClassStyle* style = GetDefaultClassStyle(document, level)) return style->GetProperty(id);
  return GetDefaultPropValue(id);
}

VDocProperty GetAttributeDefaultValue(VTeskObject& document, uLONG attribute, sLONG level) {
  sLONG property = GetAttributeInfo(AttributeNumber(attribute)).property;
  if (level == kLevelCharacters) {
    if (property == kDOC_PROP_VERTICAL_ALIGN) property = kDOC_PROP_CHAR_VERTICAL_ALIGN;
    if (property == kDOC_PROP_BACKGROUND_COLOR) property = kDOC_PROP_TEXT_BACKGROUND_COLOR;
  }
  return GetPropertyDefaultValue(document, property, level);
}

}  // namespace nubo
