/*
 * Turns a host's JSON value into the constant, colour, unit number or picture URL that the
 * document model stores. Null takes a reset value that is already in the model's terms, so it
 * passes no range check and no translation. Other values are checked for kind, then for range, and
 * are mapped where script numbers and model numbers differ. Plain constants share one template
 * that is given the range test and the mapping as functions, while alignments, font faces, colours
 * and URLs follow paths of their own. The code holds no state between calls.
 */
#include "attributes/ValueParsers.h"

#include <array>
#include <cmath>
#include <limits>

#include "attributes/AttributeSides.h"
#include "attributes/ParserSupport.h"
#include "attributes/ResetValues.h"
#include "objects/TeskErrors.h"
#include "objects/VTeskObject.h"
#include "toolbox/core/VURL.h"
#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/core/json/VJSONObject.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/document/DocTypes.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/graphics/VFont.h"
#include "toolbox/graphics/VJSONPicture.h"
#include "toolbox/layout/IDocText.h"

namespace nubo {

using namespace parsing;

namespace {

// The number of a constant, refused unless it is a finite number within 32 bits.
bool ReadConstant(uLONG attribute, const VJSONValue& value, sLONG& outNumber) {
  // Kind is tested before value, so a text is error 203 while 1e12 is error 204. A fraction is not
  // refused: 1.9 goes on as 1.
  if (!value.IsNumber()) return WrongKind(attribute);
  if (!NumberToInteger(value.GetNumber(), outNumber)) return Refused(attribute);
  return true;
}

// An integer reset value, or the toolbox default of `property` when it is none.
sLONG ResetInteger(const VDocProperty& reset, eDocProperty property) {
  // Both integer kinds are read as signed. A reset value of another kind falls back on the toolbox
  // default, so the caller gets a number either way.
  if (reset.IsSLONG() || reset.IsULONG()) return reset.GetSLONG();
  return GetDefaultPropValue(property).GetSLONG();
}

sLONG PropertyDefault(eDocProperty property) { return GetDefaultPropValue(property).GetSLONG(); }

// A constant parser whose null gives `reset` and whose accepted numbers pass `accept` and are
// stored through `map`.
template <class Accept, class Map>
bool ParseConstant(uLONG attribute, const VJSONValue& value, sLONG reset, sLONG& outValue, Accept accept, Map map) {
  // Null is answered before any check: `reset` goes through neither `accept` nor `map`, so callers
  // have to pass a model value here and not a script number.
  if (value.IsNull()) {
    outValue = reset;
    return true;
  }
  sLONG number = 0;
  if (!ReadConstant(attribute, value, number)) return false;
  // `accept` sees the truncated number and runs before `map`. The maps that index a table rely on
  // this order, since they make no bounds check themselves.
  if (!accept(number)) return Refused(attribute);
  outValue = map(number);
  return true;
}

// The map for attributes whose script numbers are stored unchanged.
sLONG Same(sLONG number) { return number; }

// The model's justification of a script alignment number; -1 for a refused one.
sLONG MapAlignment(sLONG level, uLONG attribute, sLONG number) {
  // Marks the refused cells of the rows and is also the answer for them. ParseAlignment tests for
  // a negative result, so a justification added to a row must not be negative.
  constexpr sLONG kRefused = -1;
  constexpr sLONG kNone = kStyleJustNone, kLeft = kStyleJustLeft, kRight = kStyleJustRight;
  constexpr sLONG kCenter = kStyleJustCenter, kSuper = kStyleJustSuperscript, kSub = kStyleJustSubscript;
  // The model's justification for each script alignment, in the order of the columns: default,
  // left or top, right or bottom, center or middle, baseline, justify or superscript, subscript.
  struct Row {
    sLONG values[7];
  };
  constexpr Row kText = {{kNone, kLeft, kRight, kCenter, kRefused, kStyleJustJustify, kRefused}};
  // Left gives none here, so script values 0 and -1 store the same thing. The anchor row below
  // does the opposite and turns the default into left.
  constexpr Row kBox = {{kNone, kNone, kRight, kCenter, kRefused, kRefused, kRefused}};
  constexpr Row kAnchor = {{kLeft, kLeft, kRight, kCenter, kRefused, kRefused, kRefused}};
  // Characters know only superscript (5) and subscript (6). The other numbers that have a column,
  // such as 0 for top, are accepted and give none instead of an error.
  constexpr Row kCharacters = {{kNone, kNone, kNone, kNone, kNone, kSuper, kSub}};
  constexpr Row kImage = {{kNone, kLeft, kRight, kCenter, kNone, kSuper, kSub}};
  constexpr Row kBlock = {{kNone, kNone, kRight, kCenter, kRefused, kRefused, kRefused}};
  // Script numbers have a gap at 3. Numbers -1 to 2 move up by one and 4 to 6 stay as they are, so
  // 2 gives column 3 and 4 gives column 4, while 3 finds no column.
  sLONG column = number == kScriptAlignDefault                                         ? 0
                 : (number >= kScriptAlignLeft && number <= kScriptAlignCenter)        ? number + 1
                 : (number >= kScriptAlignBaseline && number <= kScriptAlignSubscript) ? number
                                                                                       : -1;
  if (column < 0) return kRefused;
  const Row* row = &kText;
  if (attribute == kAttrTableAlign || attribute == kAttrBackgroundPositionHorizontal ||
      attribute == kAttrBackgroundPositionVertical) {
    row = &kBox;
  } else if (attribute == kAttrAnchorHorizontalAlign || attribute == kAttrAnchorVerticalAlign) {
    row = &kAnchor;
  } else if (attribute == kAttrVerticalAlign) {
    // The one place where `level` matters: 5 gives superscript for characters and for images, and
    // is refused at another level.
    row = level == kLevelCharacters ? &kCharacters : level == kLevelImage ? &kImage : &kBlock;
  } else if (attribute != kAttrTextAlign) {
    // The text row is only the starting choice, and this keeps an attribute that has no row from
    // using it by accident.
    return kRefused;
  }
  return row->values[column];
}

// The underline and line-through colours, which without a colour of their own take the text's.
bool FollowsTextColor(uLONG attribute) {
  return attribute == kAttrTextUnderlineColor || attribute == kAttrTextLinethroughColor;
}

// The face of the default paragraph style's font: what resetting bold or italic gives.
bool DefaultFontFace(VTeskObject& document, uLONG& outFace) {
  VDocProperty reset = GetAttributeDefaultValue(document, kAttrFont, kLevelParagraph);
  // False means that no usable font was found. It is not a failure of the parse: ParseFace then
  // goes on with the default of the property.
  if (!reset.IsString() || reset.GetString().IsEmpty() || !VFont::FontExists(reset.GetString())) return false;
  VRefPtr<VFont> font = VFont::RetainFontFromFullName(reset.GetString(), kFontProbeSize, kFontProbeDPI, kFontFacePlain);
  if (!font) return false;
  // The font was asked for as plain, but the face is read back from the font obtained and not
  // taken from the request.
  outFace = font->GetFaceActual();
  return true;
}

// Shared by bold and italic: `off` and `on` are the model values for script 0 and 1, so 1 stores
// 700 for bold and 1 for italic. Null instead looks for `faceBit` in the face of the default font.
bool ParseFace(VTeskObject& document, uLONG attribute, const VJSONValue& value, sLONG& outValue, sLONG off, sLONG on,
               uLONG faceBit, eDocProperty property) {
  if (value.IsNull()) {
    uLONG face = 0;
    outValue = DefaultFontFace(document, face) ? ((face & faceBit) ? on : off) : PropertyDefault(property);
    return true;
  }
  sLONG number = 0;
  if (!ReadConstant(attribute, value, number)) return false;
  // Scripts write 0 or 1 for bold too; a weight such as 700 is refused.
  if (number != 0 && number != 1) return Refused(attribute);
  outValue = number == 0 ? off : on;
  return true;
}

}  // namespace

sLONG GetDocumentUserUnit(VTeskObject& document) {
  IDocText* text = document.GetDocumentInterfaceForRead();
  return text ? text->GetUserUnit() : sLONG(kUserUnitCM);
}

bool UserUnitToCSSUnit(sLONG userUnit, eCSSUnit& outUnit) {
  // Indexed by user unit, so the order must follow eUserUnit: 4 gives millimetres and 5 gives
  // inches. The array's size is also the upper bound of the test below.
  constexpr std::array<eCSSUnit, 6> kUnits = {kCSSUnitCentimeter, kCSSUnitPoint,      kCSSUnitPixel,
                                              kCSSUnitPercent,    kCSSUnitMillimeter, kCSSUnitInch};
  if (userUnit < 0 || userUnit >= static_cast<sLONG>(kUnits.size())) return false;
  outUnit = kUnits[static_cast<size_t>(userUnit)];
  return true;
}

bool NumberToInteger(double number, sLONG& outValue) {
  // NaN has to be caught here: both comparisons below are false for it, and it would reach the
  // cast, whose result is then undefined.
  if (!std::isfinite(number)) return false;
  // Truncating before the range test lets 2147483647.9 through as 2147483647 and makes -0.5 a 0. A
  // double holds each 32-bit integer exactly, so the limits compare without rounding.
  double truncated = std::trunc(number);
  if (truncated < static_cast<double>(std::numeric_limits<sLONG>::min()) ||
      truncated > static_cast<double>(std::numeric_limits<sLONG>::max()))
    return false;
  outValue = static_cast<sLONG>(truncated);
  return true;
}

bool ParseAnchorLayout(VTeskObject&, uLONG attribute, const VJSONValue& value, sLONG& outValue) {
  return ParseConstant(
      attribute, value, 0, outValue, [](sLONG n) { return n == 0 || n == 1; }, Same);
}

bool ParseAnchorSection(VTeskObject&, uLONG attribute, const VJSONValue& value, sLONG& outValue) {
  // Accepts -2, -1 and numbers from 1 up, but not 0. There is no upper bound, and the document's
  // real sections are not consulted.
  return ParseConstant(
      attribute, value, PropertyDefault(kDOC_PROP_ANCHOR_SECTION), outValue,
      [](sLONG n) { return n == -2 || n == -1 || n >= 1; }, Same);
}

bool ParseAnchorPage(VTeskObject&, uLONG attribute, const VJSONValue& value, sLONG& outValue) {
  // Only the lower bound is tested; a page number beyond the end of the document passes.
  return ParseConstant(
      attribute, value, PropertyDefault(kDOC_PROP_ANCHOR_PAGE), outValue, [](sLONG n) { return n >= -4; }, Same);
}

bool ParseAnchorOrigin(VTeskObject&, uLONG attribute, const VJSONValue& value, sLONG& outValue) {
  // The accepted values are not a range: 2 is refused between 1 and 3.
  return ParseConstant(
      attribute, value, PropertyDefault(kDOC_PROP_ANCHOR_ORIGIN), outValue,
      [](sLONG n) { return n == 0 || n == 1 || n == 3; }, Same);
}

bool ParseBackgroundBox(VTeskObject& document, sLONG level, uLONG attribute, const VJSONValue& value, sLONG& outValue) {
  // The property serves only as the fallback when the attribute has no integer reset value. The
  // accepted range is the same for clip and origin.
  eDocProperty property = attribute == kAttrBackgroundClip ? kDOC_PROP_BACKGROUND_CLIP : kDOC_PROP_BACKGROUND_ORIGIN;
  // The reset value is looked up only when it is needed. For other values the 0 is a filler that
  // ParseConstant does not store.
  sLONG reset = value.IsNull() ? ResetInteger(GetAttributeDefaultValue(document, attribute, level), property) : 0;
  return ParseConstant(
      attribute, value, reset, outValue, [](sLONG n) { return n >= 0 && n <= 3; }, Same);
}

bool ParseBackgroundRepeat(VTeskObject& document, sLONG level, uLONG attribute, const VJSONValue& value,
                           sLONG& outValue) {
  sLONG reset = value.IsNull()
                    ? ResetInteger(GetAttributeDefaultValue(document, attribute, level), kDOC_PROP_BACKGROUND_REPEAT)
                    : 0;
  return ParseConstant(
      attribute, value, reset, outValue, [](sLONG n) { return n >= 0 && n <= 3; }, Same);
}

bool ParseDirection(VTeskObject& document, uLONG attribute, const VJSONValue& value, sLONG& outValue) {
  sLONG reset = value.IsNull()
                    ? ResetInteger(GetAttributeDefaultValue(document, attribute, kLevelParagraph), kDOC_PROP_DIRECTION)
                    : 0;
  return ParseConstant(
      attribute, value, reset, outValue, [](sLONG n) { return n == 0 || n == 1; }, Same);
}

bool ParseTextTransform(VTeskObject& document, uLONG attribute, const VJSONValue& value, sLONG& outValue) {
  sLONG reset = value.IsNull() ? ResetInteger(GetAttributeDefaultValue(document, attribute, kLevelParagraph),
                                              kDOC_PROP_TEXT_TRANSFORM)
                               : 0;
  return ParseConstant(
      attribute, value, reset, outValue, [](sLONG n) { return n >= 0 && n <= 4; }, Same);
}

bool ParseLineStyle(VTeskObject&, uLONG attribute, const VJSONValue& value, sLONG& outValue) {
  // Scripts count line styles from 1 and the model from 0, so 1 is stored as 0 and 6 as 5. The
  // default given for null is a model value and is not shifted.
  return ParseConstant(
      attribute, value, PropertyDefault(kDOC_PROP_TEXT_UNDERLINE_STYLE), outValue,
      [](sLONG n) { return n >= 1 && n <= 6; }, [](sLONG n) { return n - 1; });
}

bool ParseListStyleType(VTeskObject& document, uLONG attribute, const VJSONValue& value, sLONG& outValue) {
  // The model's list style of each script number 0 to 29; -1 where the number is refused.
  constexpr std::array<sLONG, 30> kModelTypes = {0,  -1, -1, 8,  -1, -1, -1, -1, -1, -1, 1, 2, 3, 9,  10,
                                                 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 4, 5, 6, 21, 7};
  sLONG reset = value.IsNull() ? ResetInteger(GetAttributeDefaultValue(document, attribute, kLevelParagraph),
                                              kDOC_PROP_LIST_STYLE_TYPE)
                               : 0;
  // For example, 10 is stored as 1 and 29 as 7, while 1 is refused because its entry is -1.
  return ParseConstant(
      attribute, value, reset, outValue,
      [&](sLONG n) {
        // The bounds come first, so that the table is not read outside its 30 entries.
        return n >= 0 && n < static_cast<sLONG>(kModelTypes.size()) && kModelTypes[static_cast<size_t>(n)] >= 0;
      },
      [&](sLONG n) { return kModelTypes[static_cast<size_t>(n)]; });
}

bool ParseItalic(VTeskObject& document, uLONG attribute, const VJSONValue& value, sLONG& outValue) {
  return ParseFace(document, attribute, value, outValue, 0, 1, kFontFaceItalic, kDOC_PROP_FONT_STYLE);
}

bool ParseBold(VTeskObject& document, uLONG attribute, const VJSONValue& value, sLONG& outValue) {
  constexpr sLONG kWeightNormal = 400;
  constexpr sLONG kWeightBold = 700;
  return ParseFace(document, attribute, value, outValue, kWeightNormal, kWeightBold, kFontFaceBold,
                   kDOC_PROP_FONT_WEIGHT);
}

bool ParseBorderStyle(VTeskObject& document, sLONG level, uLONG attribute, const VJSONValue& value, sLONG& outValue,
                      sRectCSS* outRect) {
  if (value.IsNull()) {
    VDocProperty reset = GetAttributeDefaultValue(document, attribute, level);
    if (reset.IsRectCSS()) {
      const sRectCSS& rect = reset.GetRectCSS();
      eCSSSide side;
      // The rectangle holds a style for each side. It is handed over whole only for an attribute
      // that names no single side, so that resetting one side does not give the caller the others.
      outValue = AttributeSideOf(rect, attribute);
      if (!AttributeSide(attribute, side) && outRect) *outRect = rect;
    } else {
      outValue = (reset.IsSLONG() || reset.IsULONG()) ? reset.GetSLONG() : 0;
    }
    return true;
  }
  // The model's style of each script number 0 to 9.
  constexpr std::array<sLONG, 10> kModelStyles = {0, 4, 2, 3, 5, 1, 6, 7, 8, 9};
  // Null has already returned, so the reset argument 0 is not used. The two numberings differ:
  // script 1 is stored as 4 and script 5 as 1.
  return ParseConstant(
      attribute, value, 0, outValue, [](sLONG n) { return n >= 0 && n <= 9; },
      [&](sLONG n) { return kModelStyles[static_cast<size_t>(n)]; });
}

bool ParseAlignment(VTeskObject& document, sLONG level, uLONG attribute, const VJSONValue& value, sLONG& outValue) {
  if (value.IsNull()) {
    // Reset values are justifications of the model already and do not go through MapAlignment.
    VDocProperty reset = GetAttributeDefaultValue(document, attribute, level);
    if (reset.IsSLONG() || reset.IsULONG()) {
      outValue = reset.GetSLONG();
    } else if (reset.IsVectorSLONG()) {
      const std::vector<sLONG>& list = reset.GetVectorSLONG();
      // The horizontal and vertical background positions share one list, horizontal first. A list
      // too short to hold the wanted entry gives 0.
      size_t index = attribute == kAttrBackgroundPositionVertical ? 1 : 0;
      outValue = index < list.size() ? list[index] : 0;
    } else {
      outValue = 0;
    }
    return true;
  }
  sLONG number = 0;
  if (!ReadConstant(attribute, value, number)) return false;
  sLONG mapped = MapAlignment(level, attribute, number);
  // Negative means refused here. The script's default alignment is also written -1, but
  // MapAlignment has replaced it by a justification at this point.
  if (mapped < 0) return Refused(attribute);
  outValue = mapped;
  return true;
}

bool ParseTabType(VTeskObject& document, uLONG attribute, const VJSONValue& value, sLONG& outValue,
                  std::vector<sLONG>* outList) {
  if (value.IsNull()) {
    VDocProperty reset = GetPropertyDefaultValue(document, kDOC_PROP_TAB_STOP_TYPES, kLevelParagraph);
    if (reset.IsVectorSLONG() && !reset.GetVectorSLONG().empty()) {
      outValue = reset.GetVectorSLONG().back();
      if (outList) *outList = reset.GetVectorSLONG();
    } else {
      // On this path `outList` keeps whatever the caller passed in; only a reset list that is not
      // empty is copied to it.
      VDocProperty types = GetDefaultPropValue(kDOC_PROP_TAB_STOP_TYPES);
      outValue = types.GetVectorSLONG().empty() ? 0 : types.GetVectorSLONG().front();
    }
    return true;
  }
  return ParseConstant(
      attribute, value, 0, outValue, [](sLONG n) { return n >= 0 && n <= 4; }, Same);
}

bool ParseUserUnitName(VTeskObject&, uLONG attribute, const VJSONValue& value, sLONG& outValue) {
  if (value.IsNull()) {
    outValue = PropertyDefault(kDOC_PROP_USER_UNIT);
    return true;
  }
  if (!value.IsString()) return WrongKind(attribute);
  // The keyword values of "cm", "pt", "px", "%", "mm" and "in", in user-unit order.
  constexpr std::array<sLONG, 6> kKeywordOfUnit = {0, 1, 2, 4, 5, 6};
  // Keyword values skip 3 and so are not user units themselves. "mm" has keyword 5, found at index
  // 4, and 4 is stored, matching kUserUnitMM. A keyword that is not in the table is refused after
  // the loop.
  sLONG keyword = GetKeywordValue(value.GetString());
  for (size_t unit = 0; unit < kKeywordOfUnit.size(); ++unit) {
    if (keyword == kKeywordOfUnit[unit]) {
      outValue = static_cast<sLONG>(unit);
      return true;
    }
  }
  return Refused(attribute);
}

bool ParseColor(VTeskObject& document, sLONG level, uLONG attribute, sLONG property, const VJSONValue& value,
                RGBAColor& outColor, bool characterStyleMode, sRectCSS* outRect) {
  (void)characterStyleMode;  // CSS colour texts read the same for characters and blocks
  (void)property;
  if (value.IsNull()) {
    VDocProperty reset = GetAttributeDefaultValue(document, attribute, level);
    if (reset.IsSLONG() || reset.IsULONG()) {
      outColor = reset.GetULONG();
    } else if (reset.IsRectCSS()) {
      outColor = static_cast<RGBAColor>(reset.GetRectCSS().left);
      if (outRect) *outRect = reset.GetRectCSS();
    } else if (attribute == kAttrColor) {
      outColor = GetDefaultPropValue(kDOC_PROP_COLOR).GetULONG();
    } else if (attribute >= kAttrBorderColor && attribute <= kAttrBorderColorBottom) {
      // Reached through a range test on attribute numbers, which needs the border colours to stay
      // contiguous, with kAttrBorderColor first and kAttrBorderColorBottom last.
      outColor = static_cast<RGBAColor>(GetDefaultPropValue(kDOC_PROP_BORDER_COLOR).GetRectCSS().left);
    } else if (attribute == kAttrColumnRuleColor) {
      outColor = GetDefaultPropValue(kDOC_PROP_COLUMN_RULE_COLOR).GetULONG();
    } else {
      // An attribute without a reset colour or a toolbox default above becomes transparent.
      outColor = kRGBATransparent;
    }
    return true;
  }
  if (value.IsNumber()) {
    sLONG number = 0;
    if (!NumberToInteger(value.GetNumber(), number)) return Refused(attribute);
    // For kAttrColor, -1 is not taken here and falls to the range test below, which refuses it.
    if (number == -1 && attribute != kAttrColor) {
      outColor = kRGBATransparent;
      return true;
    }
    if (number < 0 || number > 0xFFFFFF) return Refused(attribute);
    // A script number carries no alpha, so it is added here: 0 gives opaque black, not
    // transparent.
    outColor = static_cast<RGBAColor>(number) | kRGBAOpaqueAlpha;
    return true;
  }
  if (value.IsArray()) {
    const VJSONArray& array = *value.GetArray();
    if (array.GetCount() != 3) return Fail(kErrorColorArraySize, attribute);
    // Gathered in a local, so that a bad later channel does not leave half a colour in `outColor`.
    RGBAColor color = kRGBAOpaqueAlpha;
    for (VIndex i = 0; i < 3; ++i) {
      if (!array[i].IsNumber()) return WrongKind(attribute);
      sLONG channel = 0;
      if (!NumberToInteger(array[i].GetNumber(), channel) || channel < 0 || channel > 255) return Refused(attribute);
      // The first channel takes the highest of the three bytes: [255, 128, 0] is shifted by 16, 8
      // and 0 and gives 0xFF8000, the same as the plain number.
      color |= static_cast<RGBAColor>(channel) << (8 * (2 - i));
    }
    outColor = color;
    return true;
  }
  if (value.IsString()) {
    RGBAColor color = 0;
    const eCSSColor read = VCSSUtil::ValueCSSToColor(value.GetString(), color);
    // A line that follows the text's colour holds no colour of its own, and reads as
    // "currentColor": the same text writes it back.
    if (read == eCSSColor::kCurrentColor && FollowsTextColor(attribute)) {
      outColor = kRGBATransparent;
      return true;
    }
    // "currentColor" on an attribute that does not follow the text's colour ends here too and is
    // refused.
    if (read != eCSSColor::kColor) return Refused(attribute);
    outColor = color;
    return true;
  }
  return WrongKind(attribute);
}

const VJSONPicture* GetJSONPicture(const VJSONValue& value) {
  // The kind is tested before the object is taken. Null covers both a value that is no object and
  // an object that is no picture.
  return value.IsObject() ? VJSONPicture::CastJSONObject(value.GetObject()) : nullptr;
}

bool ParseImageURL(VTeskObject& document, sLONG level, uLONG attribute, const VJSONValue& value, VString& outURL) {
  if (value.IsNull()) {
    VDocProperty reset = GetAttributeDefaultValue(document, attribute, level);
    outURL = reset.IsString() ? reset.GetString() : VString();
    return true;
  }
  if (value.IsObject()) {
    // A picture object: the picture data manager keeps the picture and names it by a URL.
    const VJSONPicture* picture = GetJSONPicture(value);
    // An object that is not a picture is refused with 204, not reported as a wrong kind.
    if (!picture) return Refused(attribute);
    const VRefPtr<VPictureData> data = VPicture::CreatePictData(picture->GetPict(), true);
    // When no picture data can be made, the call still succeeds and gives an empty URL.
    outURL = data ? VDocImagePictureDataManager::Get()->CreateUrlIDFromPictureData(data) : VString();
    return true;
  }
  if (!value.IsString()) return WrongKind(attribute);
  VString text = value.GetString();
  text.TrimSpaces();
  // Tested after the trim, so a text of spaces alone also counts as empty. It must return before
  // the URL is built, because an empty VURL is refused below.
  if (text.IsEmpty()) {
    outURL = text;
    return true;
  }
  if (text.BeginsWith(VString("www."), false)) text.Insert(VString("http://"), 0);
  VURL url(text, VURL::IsEncodedURL(text));
  if (url.IsEmpty()) return Refused(attribute);
  url.GetAbsoluteURL(outURL, true);
  return true;
}

}  // namespace nubo
