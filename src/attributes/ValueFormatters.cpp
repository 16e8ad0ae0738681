/*
 * Turns the values that the document model stores into the JSON values that scripts read. Each
 * formatter gets the wanted format, and one it does not support pushes an error and returns false.
 * Most numbered settings go through FormatNumber with a small mapping from model to script
 * numbers, in which the mixed marker passes unchanged and unknown values fall back to a default.
 * Colours and dimensions have several formats; FormatDimension picks the unit and leaves the rest
 * to FormatDimensionInUnit. The last two functions derive a font's family name and a JSON picture
 * from a URL.
 */
#include "attributes/ValueFormatters.h"

#include <array>

#include "attributes/ValueParsers.h"
#include "objects/TeskErrors.h"
#include "objects/VTeskObject.h"
#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/document/DocTypes.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/document/VDocText.h"
#include "toolbox/graphics/VFont.h"
#include "toolbox/graphics/VJSONPicture.h"
#include "toolbox/graphics/VPictureData.h"

namespace nubo {

namespace {

// The words that user units are written as, by user unit.
constexpr std::array<const char*, 6> kUserUnitNames = {"cm", "pt", "px", "%", "mm", "in"};

// Returns false so that a formatter can end with it in one statement; the out value is left as it
// was.
bool RefuseFormat(uLONG attribute) {
  PushAttributeError(kErrorAttributeValueType, GetAttributeName(attribute));
  return false;
}

// A number formatter: the format must be the number format; the value goes through `map`.
template <class Map>
bool FormatNumber(uLONG attribute, eValueFormat format, VJSONValue& outValue, Map map) {
  // The format is checked before the mapping runs, so a refused call computes nothing.
  if (format != kValueFormatNumber) return RefuseFormat(attribute);
  outValue = VJSONValue(static_cast<sLONG>(map()));
  return true;
}

// Values 0 to `last` and the mixed marker unchanged; anything else 0.
sLONG KeepRange(sLONG value, sLONG last) {
  // With a last value of 3, a 3 stays and a 4 becomes 0.
  return (value == kMixedInteger || (value >= 0 && value <= last)) ? value : 0;
}

bool IsBackgroundSize(uLONG attribute) {
  return attribute == kAttrBackgroundWidth || attribute == kAttrBackgroundHeight;
}

// Asked only for the text format, where a zero length of these attributes reads "auto"; the number
// format gives 0. The minimum sizes are not among them, so their zero is shown as a length.
bool ZeroIsAuto(uLONG attribute) {
  return attribute == kAttrWidth || attribute == kAttrHeight || IsBackgroundSize(attribute) ||
         attribute == kAttrListStyleImageHeight;
}

// Opaque means that the top byte, the alpha, is 0xFF: 0xFF000000 passes and 0xFEFFFFFF does not. A
// half transparent colour is therefore handled like a fully transparent one.
bool IsOpaque(RGBAColor color) { return color > 0xFEFFFFFFu; }

}  // namespace

bool FormatAnchorLayout(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue) {
  return FormatNumber(attribute, format, outValue, [&] { return value; });
}

bool FormatAnchorSection(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue) {
  return FormatNumber(attribute, format, outValue, [&] { return value; });
}

bool FormatAnchorPage(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue) {
  return FormatNumber(attribute, format, outValue, [&] { return value; });
}

bool FormatAnchorOrigin(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue) {
  return FormatNumber(attribute, format, outValue, [&] { return value; });
}

bool FormatBackgroundBox(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue) {
  return FormatNumber(attribute, format, outValue, [&] { return KeepRange(value, 3); });
}

bool FormatBackgroundRepeat(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue) {
  return FormatNumber(attribute, format, outValue, [&] { return KeepRange(value, 3); });
}

bool FormatBorderStyle(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue) {
  // The model's styles 1 to 5 are, for scripts, 5, 2, 3, 1 and 4; 6 to 9 are the same.
  constexpr std::array<sLONG, 6> kScriptStyles = {0, 5, 2, 3, 1, 4};
  return FormatNumber(attribute, format, outValue, [&]() -> sLONG {
    // These values skip the table, which ends at 5.
    if (value == kMixedInteger || (value >= 6 && value <= 9)) return value;
    // A model 4 gives 1 and a 10 gives 0. The table's entry 0 is there only so that model numbers
    // can serve as indexes.
    return (value >= 1 && value <= 5) ? kScriptStyles[static_cast<size_t>(value)] : 0;
  });
}

bool FormatDirection(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue) {
  return FormatNumber(attribute, format, outValue, [&] { return value == 1 || value == kMixedInteger ? value : 0; });
}

bool FormatItalic(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue) {
  // Italic (1) and oblique (2) are both italic for scripts.
  return FormatNumber(attribute, format, outValue, [&]() -> sLONG {
    if (value == kMixedInteger) return value;
    return value == 1 || value == 2 ? 1 : 0;
  });
}

bool FormatBold(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue) {
  constexpr sLONG kLastNonBoldWeight = 699;
  return FormatNumber(attribute, format, outValue, [&]() -> sLONG {
    // Tested before the weight, as the marker is a plain number too and would otherwise be judged
    // as one. A weight of 700 is bold, 699 is not.
    if (value == kMixedInteger) return value;
    return value > kLastNonBoldWeight ? 1 : 0;
  });
}

bool FormatListStyleType(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue) {
  // The script's number of each model list style 0 to 21.
  constexpr std::array<sLONG, 22> kScriptTypes = {0,  10, 11, 12, 25, 26, 27, 29, 3,  13, 14,
                                                  15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 28};
  return FormatNumber(attribute, format, outValue, [&]() -> sLONG {
    if (value == kMixedInteger) return value;
    // The table is indexed by the model's number: 4 gives 25, 8 gives 3 and 21 gives 28, while 22
    // is out of range and gives 0. A new model style needs its entry at the matching index.
    return (value >= 0 && value < static_cast<sLONG>(kScriptTypes.size())) ? kScriptTypes[static_cast<size_t>(value)]
                                                                           : 0;
  });
}

bool FormatTabType(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue) {
  return FormatNumber(attribute, format, outValue, [&] { return KeepRange(value, 4); });
}

bool FormatTextTransform(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue) {
  return FormatNumber(attribute, format, outValue, [&] { return KeepRange(value, 4); });
}

bool FormatLineStyle(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue) {
  // The model's 0 (none) to 5 are the script's 1 to 6.
  return FormatNumber(attribute, format, outValue, [&]() -> sLONG {
    if (value == kMixedInteger) return value;
    // A model 2 gives 3. Zero and anything out of range give 1, the script's number for no line.
    return (value >= 1 && value <= 5) ? value + 1 : 1;
  });
}

// Does not use FormatNumber, because an unknown justification has to fail here instead of falling
// back to a default. The level matters only for an unset vertical alignment.
bool FormatAlignment(sLONG level, uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue) {
  if (format != kValueFormatNumber) return RefuseFormat(attribute);
  if (value == kMixedInteger) {
    outValue = VJSONValue(kMixedInteger);
    return true;
  }
  // -1 is a justification that was never set. The model holds no justification 4 and 6; they
  // read as a mixed value and as the baseline.
  constexpr sLONG kModelUnset = -1;
  constexpr sLONG kModelNoJustification = 4;
  constexpr sLONG kModelBaseline = 6;
  sLONG number = 0;
  switch (value) {
    case kModelUnset:
    case kStyleJustNone:
      // An unset alignment has no number of its own, so it reads as what it amounts to for the
      // attribute: the baseline for the vertical alignment of characters and images,
      // kScriptAlignLeft for other vertical alignments, tables and background positions, and the
      // default for the rest.
      if (attribute == kAttrVerticalAlign && (level == kLevelCharacters || level == kLevelImage)) {
        number = kScriptAlignBaseline;
      } else if (attribute == kAttrVerticalAlign || attribute == kAttrTableAlign ||
                 attribute == kAttrBackgroundPositionHorizontal || attribute == kAttrBackgroundPositionVertical) {
        number = kScriptAlignLeft;
      } else {
        number = kScriptAlignDefault;
      }
      break;
    case kStyleJustLeft:
      number = kScriptAlignLeft;
      break;
    case kStyleJustRight:
      number = kScriptAlignRight;
      break;
    case kStyleJustCenter:
      number = kScriptAlignCenter;
      break;
    case kModelNoJustification:
      number = kMixedInteger;
      break;
    case kStyleJustJustify:
    // Superscript and justify share one script number, so the number alone does not tell them
    // apart.
    case kStyleJustSuperscript:
      number = kScriptAlignJustify;
      break;
    case kModelBaseline:
      number = kScriptAlignBaseline;
      break;
    case kStyleJustSubscript:
      number = kScriptAlignSubscript;
      break;
    default:
      return false;
  }
  outValue = VJSONValue(number);
  return true;
}

bool FormatColor(uLONG attribute, RGBAColor color, eValueFormat format, VJSONValue& outValue) {
  // Each format looks at this flag before the opacity, since the mixed marker is itself a colour
  // number and would otherwise be shown as a colour.
  const bool mixed = color == kMixedColor;
  const bool opaque = IsOpaque(color);
  switch (format) {
    case kValueFormatNumber:
      // The alpha byte is masked off, so 0xFF112233 gives 0x112233. A colour that is not opaque
      // gives -1, which no opaque colour can produce.
      outValue = VJSONValue(mixed ? kMixedInteger : opaque ? static_cast<sLONG>(color & 0xFFFFFFu) : -1);
      return true;
    case kValueFormatText:
      if (mixed) {
        outValue = VJSONValue(VString());
      } else if (opaque) {
        outValue = VJSONValue(VCSSUtil::ColorToValueCSS(color));
      } else {
        // An underline or line-through without an opaque colour is drawn in the text's colour,
        // hence the CSS word for that instead of "transparent".
        bool lineColor = attribute == kAttrTextUnderlineColor || attribute == kAttrTextLinethroughColor;
        outValue = VJSONValue(lineColor ? "currentColor" : "transparent");
      }
      return true;
    case kValueFormatNumberArray: {
      auto array = MakeRef<VJSONArray>();
      if (!mixed) {
        // 0xFF112233 gives 17, 34 and 51. A colour that is not opaque gives three zeros, the same
        // as black, while a mixed one leaves the array empty.
        for (sLONG shift : {16, 8, 0})
          array->Push(VJSONValue(opaque ? static_cast<sLONG>((color >> shift) & 0xFFu) : 0));
      }
      outValue = VJSONValue(array);
      return true;
    }
    default:
      return RefuseFormat(attribute);
  }
}

bool FormatDimension(VTeskObject& document, uLONG attribute, const VDimensionCSS& value, eValueFormat format,
                     VJSONValue& outValue, bool tabStop) {
  // Numbers carry no unit, so they are given in the document's user unit, and so are tab stops in
  // either format. For other texts the unit is not used, as they name their own.
  sLONG userUnit = (format == kValueFormatNumber || tabStop) ? GetDocumentUserUnit(document) : kUserUnitCM;
  return FormatDimensionInUnit(userUnit, attribute, value, format, outValue, tabStop);
}

bool FormatDimensionInUnit(sLONG userUnit, uLONG attribute, const VDimensionCSS& value, eValueFormat format,
                           VJSONValue& outValue, bool tabStop) {
  const bool mixed = value.IsMixed();
  // A mixed value has no length to read, so its zero here is only a filler; the tests below check
  // for mixed as well.
  const sLONG twips = mixed ? 0 : value.GetNumberTWIPS();
  if (format == kValueFormatNumber) {
    // A zero length is the same in every unit. Returning it here keeps it from failing the percent
    // check below when the document's unit is the percent.
    if (!mixed && !value.IsPercent() && twips == 0) {
      outValue = VJSONValue(0);
      return true;
    }
    if (IsBackgroundSize(attribute) && (value.IsCover() || value.IsContain())) {
      // Neither keyword has a length, so each gets a negative number of its own.
      outValue = VJSONValue(value.IsCover() ? -2 : -1);
      return true;
    }
    // Attributes that exist only in points ignore the document's unit.
    sLONG unit = IsPointsOnlyAttribute(static_cast<sLONG>(attribute)) ? sLONG(kUserUnitPoint) : userUnit;
    // Tab positions have no percentages, so a document in percent gives them in points.
    if ((attribute == kAttrTabDefault || attribute == kAttrTabs) && unit == kUserUnitPercent) unit = kUserUnitPoint;
    if (mixed) {
      outValue = VJSONValue(kMixedInteger);
      return true;
    }
    eCSSUnit cssUnit;
    if (!UserUnitToCSSUnit(unit, cssUnit)) {
      PushAttributeError(kErrorAttributeValue, GetAttributeName(attribute));
      return false;
    }
    // Percentages and lengths are not converted into each other, as that would need a size to
    // relate them to. A 50% read in centimetres fails, and so does a length of 2 cm read in
    // percent.
    if ((unit == kUserUnitPercent) != value.IsPercent()) {
      PushAttributeError(kErrorUnitMismatch, GetAttributeName(attribute));
      return false;
    }
    outValue = VJSONValue(value.GetNumber(cssUnit, kAttributeDPI));
    return true;
  }
  if (format == kValueFormatText) {
    if (mixed) {
      outValue = VJSONValue(VString());
    } else if (ZeroIsAuto(attribute) && (value.IsEmpty() || (!value.IsPercent() && twips == 0))) {
      outValue = VJSONValue("auto");
    } else if (IsBackgroundSize(attribute) && (value.IsCover() || value.IsContain())) {
      outValue = VJSONValue(value.IsCover() ? "cover" : "contain");
    } else {
      VDimensionCSS shown = value;
      eCSSUnit cssUnit;
      sLONG unit = userUnit == kUserUnitPercent ? sLONG(kUserUnitPoint) : userUnit;
      // Tab stops are converted to the document's unit, other values are shown in the unit they
      // are stored in. The conversion works on a copy, since the value is const. The order of the
      // tests matters: UserUnitToCSSUnit has to fill the unit before it is compared.
      if (tabStop && UserUnitToCSSUnit(unit, cssUnit) && shown.GetUnit() != cssUnit) shown.SetUnit(cssUnit);
      outValue = VJSONValue(shown.ToStringCSS(kAttributeDPI));
    }
    return true;
  }
  return RefuseFormat(attribute);
}

bool FormatUserUnit(uLONG attribute, sLONG value, eValueFormat format, VJSONValue& outValue) {
  if (format != kValueFormatText) return RefuseFormat(attribute);
  // A number outside the table gives an empty text and still succeeds; 2 gives "px".
  bool known = value >= 0 && value < static_cast<sLONG>(kUserUnitNames.size());
  outValue = VJSONValue(known ? kUserUnitNames[static_cast<size_t>(value)] : "");
  return true;
}

void GetFontFamilyFromFullName(VString& ioName) {
  // An empty name and the mixed marker name no font and are left as they are.
  if (ioName.IsEmpty() || ioName == VString(kMixedText)) return;
  if (VFont::FontExists(ioName)) {
    // If the font cannot be retained although it exists, control falls through to the cutting of
    // style words below.
    if (VRefPtr<VFont> font = VFont::RetainFontFromFullName(ioName)) {
      ioName = font->GetName(kFontNameFamily);
      return;
    }
  }
  // A font this system lacks: its family is the name without the style words at its end.
  static const char* const kStyleWords[] = {" Bold Italic", " Bold Oblique", " Italic", " Oblique", " Bold"};
  // The two-word endings are tried first. "Sample Bold Italic" thus becomes "Sample"; with "
  // Italic" first it would stop at "Sample Bold", as only one ending is removed.
  for (const char* word : kStyleWords) {
    VString suffix(word);
    // The name must be longer than the ending, so a name made up of style words alone is not cut
    // down to nothing.
    if (ioName.GetLength() > suffix.GetLength() && ioName.EndsWith(suffix, true)) {
      ioName.Truncate(ioName.GetLength() - suffix.GetLength());
      return;
    }
  }
}

VRefPtr<VJSONObject> CreateJSONPictureFromURL(VTeskObject& document, const VString& url) {
  const VDocText* text = document.GetDocText();
  // The document's text resolves the URL when there is one, otherwise the shared picture manager
  // does. An empty URL is not looked up; its null data is passed on to the picture creation like
  // any other result.
  VRefPtr<VPictureData> data = url.IsEmpty() ? nullptr
                               : text        ? text->RetainLinkedPicture(url)
                                             : VDocImagePictureDataManager::Get()->Retain(url);
  return VJSONPicture::CreateJSONObject(VPicture::FromVPictureData(data));
}

}  // namespace nubo
