// Enumerations of the document model. The values are stored in documents and exchanged with the
// component, so they never change; the component maps its own script values onto them.
#pragma once

#include "toolbox/core/Types.h"
#include "toolbox/graphics/FontWeights.h"

namespace nubo {

// Style of one side of a border. A side is drawn when its style is above kBorderStyleHidden.
enum eBorderStyle : sLONG {
  kBorderStyleNone = 0,
  kBorderStyleHidden = 1,
  kBorderStyleDotted = 2,
  kBorderStyleDashed = 3,
  kBorderStyleSolid = 4,
  kBorderStyleDouble = 5,
  kBorderStyleGroove = 6,
  kBorderStyleRidge = 7,
  kBorderStyleInset = 8,
  kBorderStyleOutset = 9,
};

// Marker of a list paragraph. Bullets come first, then numbered styles from kListStyleDecimal on.
enum eListStyleType : sLONG {
  kListStyleNone = 0,
  kListStyleDisc = 1,
  kListStyleCircle = 2,
  kListStyleSquare = 3,
  kListStyleHollowSquare = 4,
  kListStyleDiamond = 5,
  kListStyleClub = 6,
  kListStyleCustom = 7,  // the marker is the paragraph's list string format
  kListStyleDecimal = 8,
  kListStyleDecimalLeadingZero = 9,
  kListStyleLowerLatin = 10,
  kListStyleLowerRoman = 11,
  kListStyleUpperLatin = 12,
  kListStyleUpperRoman = 13,
  kListStyleLowerGreek = 14,
  kListStyleArmenian = 15,
  kListStyleGeorgian = 16,
  kListStyleHebrew = 17,
  kListStyleHiragana = 18,
  kListStyleKatakana = 19,
  kListStyleCJKIdeographic = 20,
  kListStyleDecimalGreek = 21,
};

constexpr bool IsNumberedListStyle(sLONG type) { return type >= kListStyleDecimal && type <= kListStyleDecimalGreek; }

// The kind of a tab stop, as the tab-stop types of a paragraph store it.
enum eTabType : sLONG { kTabLeft = 0, kTabRight = 1, kTabCenter = 2, kTabDecimal = 3, kTabBar = 4 };

// Justification, shared by horizontal and vertical alignment: left pairs with top, right with
// bottom, centre with middle. Characters also use superscript and subscript.
enum eStyleJust : sLONG {
  kStyleJustNone = 0,  // natural alignment; baseline for vertical alignment
  kStyleJustLeft = 1,
  kStyleJustTop = 1,
  kStyleJustRight = 2,
  kStyleJustBottom = 2,
  kStyleJustCenter = 3,
  kStyleJustMiddle = 3,
  kStyleJustJustify = 5,
  kStyleJustSuperscript = 7,
  kStyleJustSubscript = 8,
};

enum eTextTransform : sLONG {
  kTextTransformNone = 0,
  kTextTransformCapitalize = 1,
  kTextTransformLowercase = 2,
  kTextTransformUppercase = 3,
  kTextTransformSmallCaps = 4,  // written as a font variant in CSS
};

enum eBackgroundRepeat : sLONG {
  kBackgroundRepeat = 0,
  kBackgroundRepeatX = 1,
  kBackgroundRepeatY = 2,
  kBackgroundNoRepeat = 3,
};

// The box a background is clipped to or positioned in. The paper box (the whole sheet) exists
// only for the document and its page sections.
enum eBackgroundBox : sLONG {
  kBackgroundBoxBorder = 0,
  kBackgroundBoxPadding = 1,
  kBackgroundBoxContent = 2,
  kBackgroundBoxPaper = 3,
};

// How a floating node lies on its page; an inline node has no anchor.
enum eAnchorLayout : sLONG {
  kAnchorLayoutInline = -1,
  kAnchorLayoutBehindText = 0,
  kAnchorLayoutInFrontOfText = 1,
};

enum eFontStyle : sLONG {
  kFontStyleNormal = 0,
  kFontStyleItalic = 1,
  kFontStyleOblique = 2,
};

constexpr sLONG kFontWeightMin = 1;
constexpr sLONG kFontWeightMax = 1000;

}  // namespace nubo
