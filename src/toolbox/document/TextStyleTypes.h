// Values that character runs carry: the settings of their fields and their unset markers.
#pragma once

#include "toolbox/core/Types.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/document/DocTypes.h"

namespace nubo {

// A run's boolean and enumerated fields are tri-state: unset, or a value of their own.
constexpr sLONG kStyleUnset = -1;
constexpr sBYTE kStyleFlagUnset = -1;

// Font size of a run that does not set one, and the size a range query answers when its
// runs disagree (any negative size reads as "not one size").
constexpr double kFontSizeUnset = -1.0;
constexpr double kFontSizeMixed = -2.0;

// Character vertical alignment: the alignments of eStyleJust that runs use. Text
// transforms are eTextTransform's.
constexpr sLONG kCharVerticalAlignBaseline = kStyleJustNone;
constexpr sLONG kCharVerticalAlignSuperscript = kStyleJustSuperscript;
constexpr sLONG kCharVerticalAlignSubscript = kStyleJustSubscript;

// Underline and line-through line styles.
constexpr sLONG kLineStyleSolid = 0;
constexpr sLONG kLineStyleDotted = 1;
constexpr sLONG kLineStyleDashed = 2;
constexpr sLONG kLineStyleDouble = 3;
constexpr sLONG kLineStyleSemiTransparent = 4;
constexpr sLONG kLineStyleWord = 5;

// A shadow offset that a style leaves unset, in points.
constexpr double kShadowOffsetUnset = -1234567.0;

// The kind of a reference inside text.
enum eSpanTextRef : sLONG {
  kSpanTextRefExpression = 0,  // a host-language expression
  kSpanTextRefURL = 1,         // a link
  kSpanTextRefImage = 3,       // a reference bound to a picture
};

// How references show (bits; a view's mode always has kSpanRefModeFromView).
constexpr uLONG kSpanRefModeNone = 0;           // references show their default value
constexpr uLONG kSpanRefShowValue = 0x1;        // expressions show their computed value
constexpr uLONG kSpanRefShowSource = 0x2;       // expressions show their source
constexpr uLONG kSpanRefShowHighlight = 0x100;  // drawn highlighted; a view's matter, left out of copies
constexpr uLONG kSpanRefShowSourceAll = 0x400;  // with kSpanRefShowSource, links and pictures show their reference too
constexpr uLONG kSpanRefShowForExport = 0x800;  // an export copy: an expression without a value shows its source
constexpr uLONG kSpanRefModeFromView = 0x1000;  // marks a mode that a view gave; no effect on what shows

// The character that stands in the text for a picture.
constexpr UniChar kObjectReplacementChar = 0xFFFC;

}  // namespace nubo
