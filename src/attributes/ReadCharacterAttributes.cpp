// Reading characters: colours, fonts, decorations, shadows and links. Over a range the style
// of the characters combines their runs, with the mixed markers where the runs differ.
#include "attributes/AttributeReader.h"
#include "attributes/ValueFormatters.h"
#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/document/DocTypes.h"
#include "toolbox/document/VTextStyle.h"
#include "toolbox/layout/IDocText.h"

namespace nubo {

namespace {

// An integer that differs over the characters reads only as a number.
bool ReadMixedNumber(const AttributeRead& read, VJSONValue& outValue) {
  if (read.format != kValueFormatNumber) return RefuseFormat(read);
  outValue = VJSONValue(kMixedInteger);
  return true;
}

// An integer through its formatter, or the mixed number.
template <class Formatter>
bool ReadInteger(const AttributeRead& read, sLONG value, Formatter format, VJSONValue& outValue) {
  // The marker is taken out before the formatter runs, so a formatter passed here needs no case
  // for it. It must take the number, value, format and output in that order and return bool.
  if (value == kMixedInteger) return ReadMixedNumber(read, outValue);
  return format(read.number, value, read.format, outValue);
}

bool ReadFontName(const AttributeRead& read, VJSONValue& outValue) {
  if (read.format != kValueFormatText) return RefuseFormat(read);
  // Font and font family start from the same full name; for the family the name is cut down in
  // place. Characters with different fonts give an empty text.
  VString name = read.classStyle->GetFontFullName();
  if (read.number == kAttrFontFamily) GetFontFamilyFromFullName(name);
  outValue = VJSONValue(name == VString(kMixedText) ? VString() : name);
  return true;
}

bool ReadFontSize(const AttributeRead& read, VJSONValue& outValue) {
  const VDimensionCSS size = read.classStyle->GetFontSize();
  // A mixed size can be expressed as a number or as text; other formats are refused here before
  // the formatter sees them.
  if (size.IsMixed() && read.format != kValueFormatNumber && read.format != kValueFormatText) return RefuseFormat(read);
  return FormatReadDimension(read, size, outValue);
}

bool ReadLineStyle(const AttributeRead& read, VJSONValue& outValue) {
  // Underline and line-through share one set of decoration bits, so each attribute looks at its
  // own bit.
  const sLONG bit = read.number == kAttrTextUnderlineStyle ? kTextDecorationUnderline : kTextDecorationLineThrough;
  const sLONG decoration = read.classStyle->GetTextDecoration();
  // Must come before the bit test: the mixed marker is an ordinary integer, and its bits would be
  // read as decorations.
  if (decoration == kMixedInteger) return ReadMixedNumber(read, outValue);
  // If the line is not drawn, its style is not looked at. The answer is 0 for a number, and text
  // is refused.
  if ((decoration & bit) == 0) {
    if (read.format != kValueFormatNumber) return RefuseFormat(read);
    outValue = VJSONValue(0);
    return true;
  }
  const sLONG style = read.number == kAttrTextUnderlineStyle ? read.classStyle->GetTextUnderlineStyle()
                                                             : read.classStyle->GetTextLineThroughStyle();
  return ReadInteger(read, style, FormatLineStyle, outValue);
}

bool ReadShadowOffset(const AttributeRead& read, VJSONValue& outValue) {
  const bool textMode =
      read.format == kValueFormatText || read.format == kValueFormatTextArray || read.format == kValueFormatObjectArray;
  const bool numberMode = read.format == kValueFormatNumber || read.format == kValueFormatNumberArray;
  if (!textMode && !numberMode) return RefuseFormat(read);
  std::vector<VDimensionCSS> offsets = read.classStyle->GetTextShadowOffset();
  // The code below reads exactly two offsets, horizontal and vertical. Missing ones are filled
  // with unset dimensions and further ones are dropped.
  offsets.resize(2);
  // Each offset is formatted alone, so the copy asks for the plain text or number form in place of
  // the array form. An object array holds its parts as text.
  AttributeRead each = read;
  each.format = textMode ? kValueFormatText : kValueFormatNumber;
  VJSONValue parts[2];
  for (size_t i = 0; i < 2; ++i)
    if (!FormatReadDimension(each, offsets[i], parts[i])) return false;
  if (read.format == kValueFormatText) {
    const VString& h = parts[0].GetString();
    const VString& v = parts[1].GetString();
    // One empty part empties the whole, so half an offset is not shown. Equal parts are written
    // once: "2pt" and "2pt" give "2pt", while "2pt" and "3pt" give "2pt 3pt".
    outValue = VJSONValue(h.IsEmpty() || v.IsEmpty() ? VString() : h == v ? h : h + VString(" ") + v);
  } else if (read.format == kValueFormatNumber) {
    // A single number can stand for both offsets when they are equal; otherwise the mixed integer
    // is given. The array form below keeps the two apart.
    outValue = VJSONValue(parts[0].GetNumber() == parts[1].GetNumber() ? parts[0].GetNumber() : double(kMixedInteger));
  } else {
    auto array = MakeRef<VJSONArray>();
    array->Push(parts[0]);
    array->Push(parts[1]);
    outValue = VJSONValue(array);
  }
  return true;
}

// The link of the characters (the reader has moved a caret over the character after it).
bool ReadLink(const AttributeRead& read, VJSONValue& outValue) {
  if (read.level != kLevelCharacters || read.target.isPlainStyleSheet) return RefuseNotApplicable(read);
  if (read.format != kValueFormatText) return RefuseFormat(read);
  // The link is taken from the text itself and not from the class style. No style at the range, no
  // extension or no URL link all read as empty text, not as an error.
  const VTextStyle* style = read.text.GetStyleRefAtRange(read.target.start, read.target.end, nullptr);
  const VTextStyleExt* ext = style ? style->GetStylesExt() : nullptr;
  outValue = VJSONValue(ext && ext->HasURLLink() ? ext->GetURLLink() : VString());
  return true;
}

// Dereferences the style at once, so ReadCharacterAttribute has to test it for null before the
// call.
bool ReadFromStyle(const AttributeRead& read, VJSONValue& outValue) {
  const VDocClassStyle& style = *read.classStyle;
  switch (read.number) {
    case kAttrColor:
      // The colours of text, shadow, underline and line-through go through the same helper, so
      // they follow the same rules.
      return ReadCharacterColor(read, style.GetColor(), outValue);
    case kAttrFont:
    case kAttrFontFamily:
      return ReadFontName(read, outValue);
    case kAttrFontItalic:
      return ReadInteger(read, style.GetFontStyle(), FormatItalic, outValue);
    case kAttrFontBold:
      return ReadInteger(read, style.GetFontWeight(), FormatBold, outValue);
    case kAttrFontSize:
      return ReadFontSize(read, outValue);
    case kAttrTextTransform:
      return ReadInteger(read, style.GetTextTransform(), FormatTextTransform, outValue);
    case kAttrTextShadowColor:
      return ReadCharacterColor(read, style.GetTextShadowColor(), outValue);
    case kAttrTextShadowOffset:
      return ReadShadowOffset(read, outValue);
    case kAttrTextUnderlineStyle:
    case kAttrTextLinethroughStyle:
      return ReadLineStyle(read, outValue);
    case kAttrTextUnderlineColor:
      return ReadCharacterColor(read, style.GetTextUnderlineColor(), outValue);
    case kAttrTextLinethroughColor:
      return ReadCharacterColor(read, style.GetTextLineThroughColor(), outValue);
    default:
      return RefuseNotApplicable(read);
  }
}

}  // namespace

bool ReadCharacterAttribute(const AttributeRead& read, VJSONValue& outValue) {
  // Links go first because they need no class style and check the level on their own; they are
  // refused on paragraphs, which the test below would accept.
  if (read.number == kAttrLinkUrl) return ReadLink(read, outValue);
  if (read.level != kLevelParagraph && read.level != kLevelCharacters) return RefuseNotApplicable(read);
  // With no style there is nothing to read: the call succeeds and outValue keeps what the caller
  // put there.
  if (!read.classStyle) return true;
  return ReadFromStyle(read, outValue);
}

}  // namespace nubo
