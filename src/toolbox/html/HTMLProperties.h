// Property values as CSS text and as the text of our own attributes. Internal to the HTML
// layer: the writer and both readers go through these, so what is written is what is read.
#pragma once

#include <optional>

#include "toolbox/document/DocProperties.h"
#include "toolbox/document/VDocProperty.h"

namespace nubo::html {

// How CSS lengths are read.
struct CSSReadContext {
  Real dpi = kCSSDefaultDPI;                      // the size of a pixel
  sLONG fontSizeTWIPS = kCSSMediumFontSizeTWIPS;  // what em and ex are taken of
  bool strict = true;                             // CSS syntax; presentational attributes are not strict
};

// The CSS text of a value, when CSS says it exactly (reading it back gives the same value and
// the same text); nothing otherwise. Never "javascript:" URLs.
std::optional<VString> PropertyToCSS(eDocProperty id, const VDocProperty& value);
// Reads the CSS text of a value for the property; nothing when it is not one.
std::optional<VDocProperty> PropertyFromCSS(eDocProperty id, const VString& text, const CSSReadContext& context = {});

// The text of our own attribute form, which says every value exactly.
VString PropertyToQz(eDocProperty id, const VDocProperty& value);
std::optional<VDocProperty> PropertyFromQz(eDocProperty id, const VString& text);

// The name of the property in our own attributes and custom properties ("page-width"): the
// table's own name, else its CSS name, except for the character properties whose CSS name a
// node property shares, which get one of their own.
VString QzName(eDocProperty id);
// The property of a CSS name on an element of runs (character context) or of nodes; null
// when the name is none of ours.
const DocPropertyInfo* FindPropertyByCSSName(const VString& cssName, bool characterContext);
const DocPropertyInfo* FindPropertyByQzName(const VString& qzName);

// A URL that must never be written or followed: a script.
bool IsScriptURL(const VString& url);

}  // namespace nubo::html
