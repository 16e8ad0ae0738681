// Lists of CSS declarations, "property: value; ...", as style attributes and rule bodies hold.
#pragma once

#include <vector>

#include "toolbox/core/VString.h"

namespace nubo {

// Blocks and functions nested deeper than this in one declaration list stop the reading.
constexpr sLONG kCSSMaxNestingDepth = 128;

struct sCSSDeclaration {
  VString fProperty;  // lower-cased, except custom properties ("--name"), which keep their case
  VString fValue;     // the value's text without surrounding blanks, comments or "!important"
  bool fImportant = false;
};

// Reads the declarations of `text` in order, as CSS recovers from errors: a declaration that is
// malformed is dropped up to its ";" and the next one is read; nested rules and at-rules are
// passed over whole. Appends to `outDeclarations`; gives kToolboxErrorLimit when nesting
// passes kCSSMaxNestingDepth, keeping the declarations read before, else VE_OK.
VError ParseCSSDeclarations(const VString& text, std::vector<sCSSDeclaration>& outDeclarations);

}  // namespace nubo
