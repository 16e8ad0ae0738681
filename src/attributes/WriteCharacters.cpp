// Writing character attributes: colour, font, face, size, transform, shadow, underline,
// line-through and links. On text they gather in the writer's pending character style; a
// paragraph or character style sheet's definition takes them as document properties.
#include "attributes/AttributeWriter.h"
#include "attributes/ParserSupport.h"
#include "attributes/ResetValues.h"
#include "attributes/ValueFormatters.h"
#include "attributes/ValueParsers.h"
#include "objects/TeskErrors.h"
#include "toolbox/core/VURL.h"
#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/graphics/VFont.h"
#include "toolbox/layout/IDocText.h"

namespace nubo {

namespace {

using parsing::Fail;

constexpr sLONG kMinFontSizeTWIPS = 20;     // 1 point
constexpr sLONG kMaxFontSizeTWIPS = 20000;  // 1000 points
// The lowest weight that counts as bold when a parsed weight is reduced to on or off.
constexpr sLONG kBoldWeight = 700;
// Characters, and the paragraph style sheets that hold character formatting.
bool RefusedLevel(sLONG level) { return level != kLevelCharacters && level != kLevelParagraph; }

// Colours of characters, each with the property it is read for.
struct ColorAttribute {
  uLONG number;
  // Passed to ParseColor along with the number, so that the parser knows which property the colour
  // belongs to.
  eDocProperty property;
};
constexpr ColorAttribute kColors[] = {
    {kAttrColor, kDOC_PROP_COLOR},
    {kAttrTextShadowColor, kDOC_PROP_TEXT_SHADOW_COLOR},
    {kAttrTextUnderlineColor, kDOC_PROP_TEXT_UNDERLINE_COLOR},
    {kAttrTextLinethroughColor, kDOC_PROP_TEXT_LINETHROUGH_COLOR},
};

// Finds the property by number and leaves the parsing to ParseColor. A number without a row gives
// false with no error raised here, so each colour number routed to WriteColor needs a row in
// kColors.
bool ParseCharacterColor(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value,
                         RGBAColor& outColor) {
  for (const ColorAttribute& color : kColors)
    if (color.number == number)
      return ParseColor(*writer.document, level, number, color.property, value, outColor, true, nullptr);
  return false;
}

// Converts any length to points at the fixed attribute resolution, because the character style
// takes font sizes and shadow offsets as plain numbers.
double Points(const VDimensionCSS& length) { return length.GetNumber(kCSSUnitPoint, kAttributeDPI); }

// The shadow is written whole: colour and both offsets.
void WriteShadow(AttributeWriter& writer) {
  // The caller must have stored its part in the combined state before the call. For a definition
  // it must also have replaced unset parts, since this branch writes the three values as they
  // stand.
  PendingCombined& shadow = writer.combined;
  if (writer.IsDefinition()) {
    writer.pending->SetTextShadowColor(shadow.shadowColor);
    writer.pending->SetTextShadowOffset({shadow.shadowH, shadow.shadowV});
    return;
  }
  // An unset offset passes on as its marker and is not converted to points, because a conversion
  // would turn the marker into some ordinary distance.
  auto points = [](const VDimensionCSS& offset) {
    return IsUnsetOffset(offset) ? static_cast<double>(kShadowOffsetUnsetTWIPS) : Points(offset);
  };
  // The combined state and the character style mark a missing colour with different constants, so
  // one is translated into the other.
  const uLONG color = shadow.shadowColor == kShadowColorUnset ? kUnsetColor : shadow.shadowColor;
  writer.CharacterStyleExt().SetShadow(color, points(shadow.shadowH), points(shadow.shadowV));
}

// Writes four colours by two routes. The shadow colour goes through the combined state, since it
// shares one setter with the offsets on text; the other three are written directly.
bool WriteColor(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (RefusedLevel(level)) return AttributeWriter::Refuse(number);
  RGBAColor color = 0;
  if (!ParseCharacterColor(writer, level, number, value, color)) return false;
  if (number == kAttrTextShadowColor) {
    // Stored even when characters aren't applied, so that an offset later in the same list meets
    // this colour.
    writer.combined.shadowColor = color;
    if (writer.IsDefinition()) {
      // A definition with a shadow colour but no offsets gets a fallback distance on each axis
      // still unset. An offset already given is kept, and one that comes later replaces the
      // fallback.
      const VDimensionCSS fallback(kDefinitionShadowOffsetTWIPS);
      if (IsUnsetOffset(writer.combined.shadowH)) writer.combined.shadowH = fallback;
      if (IsUnsetOffset(writer.combined.shadowV)) writer.combined.shadowV = fallback;
    }
    if (writer.IsDefinition() || writer.applyCharacters) WriteShadow(writer);
    return true;
  }
  if (writer.IsDefinition()) {
    if (number == kAttrColor)
      writer.pending->SetColor(color);
    else if (number == kAttrTextUnderlineColor)
      writer.pending->SetTextUnderlineColor(color);
    else
      writer.pending->SetTextLineThroughColor(color);
    return true;
  }
  // The colour has been parsed by now, so a bad value is reported even when nothing is to be
  // applied to characters.
  if (!writer.applyCharacters) return true;
  if (number == kAttrColor) {
    writer.CharacterStyle().SetHasForeColor(true);
    writer.CharacterStyle().SetColor(color);
  } else if (number == kAttrTextUnderlineColor) {
    writer.CharacterStyleExt().SetUnderlineColor(color);
  } else {
    writer.CharacterStyleExt().SetLineThroughColor(color);
  }
  return true;
}

// Accepts an array of exactly two values, or a single value that may hold one or two lengths. Both
// offsets are read into locals first, so a failure in the second one leaves the combined shadow
// unchanged.
bool WriteShadowOffset(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (RefusedLevel(level)) return AttributeWriter::Refuse(number);
  VDimensionCSS horizontal, vertical;
  if (value.IsArray()) {
    const VJSONArray& items = *value.GetArray();
    if (items.GetCount() != 2) return Fail(kErrorAttributeValue, number);
    if (!ParseDimension(*writer.document, level, number, items[0], horizontal, false, nullptr, nullptr) ||
        !ParseDimension(*writer.document, level, number, items[1], vertical, false, nullptr, nullptr))
      return false;
  } else {
    std::vector<VDimensionCSS> lengths;
    if (!ParseDimension(*writer.document, level, number, value, horizontal, false, &lengths, nullptr)) return false;
    if (lengths.size() > 2) return Fail(kErrorAttributeValue, number);
    // One length serves both axes: "2pt" gives 2 and 2, while "2pt 3pt" gives 2 and 3. Three
    // lengths have already failed above.
    vertical = lengths.size() == 2 ? lengths[1] : horizontal;
  }
  writer.combined.shadowH = horizontal;
  writer.combined.shadowV = vertical;
  // A definition never writes the unset marker as its colour, so offsets given alone bring colour
  // 0. On text the marker stays, and WriteShadow translates it.
  if (writer.IsDefinition() && writer.combined.shadowColor == kShadowColorUnset) writer.combined.shadowColor = 0;
  if (writer.IsDefinition() || writer.applyCharacters) WriteShadow(writer);
  return true;
}

// The full name of the reset font: the default paragraph style's, or the model's default.
VString ResetFontName(AttributeWriter& writer) {
  // The default value is used only when it really is a string; otherwise the model's default takes
  // its place, so a reset still has a name to work with.
  const VDocProperty reset = GetAttributeDefaultValue(*writer.document, kAttrFont, kLevelParagraph);
  return reset.IsString() ? reset.GetString() : GetDefaultPropValue(kDOC_PROP_FONT_FULL_NAME).GetString();
}

// The font is created only to ask for its family name; its size and resolution are fixed probe
// values. When no font can be made from the full name, the model's default family is the answer.
VString FamilyOfFullName(const VString& fullName) {
  VRefPtr<VFont> font = VFont::RetainFontFromFullName(fullName, kFontProbeSize, kFontProbeDPI, kFontFacePlain);
  return font ? font->GetName() : GetDefaultPropValue(kDOC_PROP_FONT_FAMILY).GetString();
}

// The face bits of a full name: bold and italic as its font draws them.
uLONG FaceOfFullName(const VString& fullName) {
  // A name whose font can't be made counts as plain, so the caller always gets usable face bits.
  VRefPtr<VFont> font = VFont::RetainFontFromFullName(fullName, kFontProbeSize, kFontProbeDPI, kFontFacePlain);
  return font ? font->GetFaceActual() : kFontFacePlain;
}

// The definition's own font, or the one it inherits.
VString DefinitionFullName(const AttributeWriter& writer) {
  const VDocProperty own = writer.pending->GetProperty(kDOC_PROP_FONT_FULL_NAME);
  return own.IsString() ? own.GetString() : GetDefaultPropValue(kDOC_PROP_FONT_FULL_NAME).GetString();
}

// Shared by the full name and the family. Null takes the default paragraph style's font, an empty
// string takes the model's default, and other strings stand for themselves.
bool ReadFontName(AttributeWriter& writer, uLONG number, const VJSONValue& value, VString& outName) {
  if (!value.IsString() && !value.IsNull()) return Fail(kErrorAttributeValueType, number);
  if (number == kAttrFont) {
    if (value.IsNull())
      outName = ResetFontName(writer);
    else
      outName =
          value.GetString().IsEmpty() ? GetDefaultPropValue(kDOC_PROP_FONT_FULL_NAME).GetString() : value.GetString();
  } else {
    // There is no separate lookup for a reset family: it is derived from the reset full name,
    // which keeps the two resets in agreement.
    if (value.IsNull())
      outName = FamilyOfFullName(ResetFontName(writer));
    else
      outName =
          value.GetString().IsEmpty() ? GetDefaultPropValue(kDOC_PROP_FONT_FAMILY).GetString() : value.GetString();
  }
  // Trimming comes after the choice above, so a string of spaces doesn't count as empty there. It
  // becomes empty here and fails, whereas a truly empty string has already been given the default.
  outName.TrimSpaces();
  if (outName.IsEmpty()) return Fail(kErrorAttributeValue, number);
  return true;
}

// A font that doesn't exist still returns true, so the rest of the attribute list goes on; only a
// wrong kind of value or a blank name is an error.
bool WriteFont(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (RefusedLevel(level)) return AttributeWriter::Refuse(number);
  VString name;
  if (!ReadFontName(writer, number, value, name)) return false;
  // A font the system lacks is not written: the text keeps a font it can show.
  if (!VFont::FontExists(name)) return true;
  // Done after the existence test, so a localized name is tested as it was given but stored in its
  // unlocalized form.
  name = VFont::UnLocalizeFontName(name, kFontNameFull);
  if (writer.IsDefinition())
    writer.pending->SetFontFullName(name);
  else if (writer.applyCharacters)
    writer.CharacterStyle().SetFontName(name);
  return true;
}

// A family says nothing about bold or italic, so each route has to preserve the face that is
// already there.
bool WriteFontFamily(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (RefusedLevel(level)) return AttributeWriter::Refuse(number);
  VString family;
  if (!ReadFontName(writer, number, value, family)) return false;
  if (!VFont::FontExists(family)) return true;
  if (writer.IsDefinition()) {
    // A definition holds one full name, so its present face is read and built into the new one. If
    // the current font is bold and not italic, the new name is derived with 1 for bold and 0 for
    // italic.
    const uLONG face = FaceOfFullName(DefinitionFullName(writer));
    writer.pending->SetFontFullName(
        VFont::DeriveFullName(family, face & kFontFaceBold ? 1 : 0, face & kFontFaceItalic ? 1 : 0));
    return true;
  }
  // Leaves before the flush below, so a call that only checks values doesn't touch the text.
  if (!writer.applyCharacters) return true;
  // The family keeps each run's own face: it is applied at once, after what is pending.
  writer.Flush();
  writer.text->ApplyFontFamily(family, writer.start2, writer.end2);
  return true;
}

bool WriteFace(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (RefusedLevel(level)) return AttributeWriter::Refuse(number);
  sLONG face = 0;
  const bool italic = number == kAttrFontItalic;
  if (!(italic ? ParseItalic(*writer.document, number, value, face) : ParseBold(*writer.document, number, value, face)))
    return false;
  // Brings both attributes to 1 or 0. A weight of 700 or more is bold and 400 is not; for italic,
  // any value but 0 is on.
  const sLONG on = italic ? (face ? 1 : 0) : (face >= kBoldWeight ? 1 : 0);
  // The new full name is derived from the one the definition has now, with -1 passed for the face
  // that this attribute doesn't set. A full font name written later in the list replaces the
  // derived one.
  if (writer.IsDefinition()) {
    // The face is named by the full name, and said by the style and weight that readers see.
    writer.pending->SetFontFullName(
        VFont::DeriveFullName(DefinitionFullName(writer), italic ? -1 : on, italic ? on : -1));
    if (italic)
      writer.pending->SetFontStyle(on ? kFontStyleItalic : kFontStyleNormal);
    else
      writer.pending->SetFontWeight(on ? kFontWeightBold : kFontWeightNormal);
  } else if (writer.applyCharacters) {
    if (italic)
      writer.CharacterStyle().SetItalic(on);
    else
      writer.CharacterStyle().SetBold(on);
  }
  return true;
}

bool WriteFontSize(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (RefusedLevel(level)) return AttributeWriter::Refuse(number);
  VDimensionCSS size;
  if (!ParseDimension(*writer.document, level, number, value, size, true, nullptr, nullptr)) return false;
  // Both limits are allowed. Half a point is 10 twips and fails, 1 point is 20 and passes, 1000
  // points is 20000 and passes, and anything above fails. The test covers resets too, since it
  // looks at the parsed result.
  const sLONG twips = size.GetNumberTWIPS();
  if (twips < kMinFontSizeTWIPS || twips > kMaxFontSizeTWIPS) return Fail(kErrorAttributeValue, number);
  // The definition keeps the length as it was parsed, while a run of text takes a bare number of
  // points.
  if (writer.IsDefinition())
    writer.pending->SetFontSize(size);
  else if (writer.applyCharacters)
    writer.CharacterStyle().SetFontSize(Points(size));
  return true;
}

// Takes the usual two routes: a document property in a definition, the extended character style on
// text. The parser isn't given the level, since characters and paragraphs are read alike.
bool WriteTextTransform(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (RefusedLevel(level)) return AttributeWriter::Refuse(number);
  sLONG transform = 0;
  if (!ParseTextTransform(*writer.document, number, value, transform)) return false;
  if (writer.IsDefinition())
    writer.pending->SetTextTransform(transform);
  else if (writer.applyCharacters)
    writer.CharacterStyleExt().SetTextTransform(transform);
  return true;
}

// Underline and line-through work alike, each with its decoration bit and style property.
struct LineDecoration {
  uLONG number;
  // The line's bit in the decoration property, which underline and line-through share. It also
  // tells SetDecoration which setters to call.
  sLONG bit;
  // Where a reset looks up the default style of this line.
  eDocProperty styleProperty;
};
constexpr LineDecoration kUnderline{kAttrTextUnderlineStyle, kTextDecorationUnderline, kDOC_PROP_TEXT_UNDERLINE_STYLE};
constexpr LineDecoration kLineThrough{kAttrTextLinethroughStyle, kTextDecorationLineThrough,
                                      kDOC_PROP_TEXT_LINETHROUGH_STYLE};

// Writes the on/off state and the line style together, so that the two can't disagree. Callers
// pass style 0 when the line is off.
void SetDecoration(AttributeWriter& writer, const LineDecoration& line, bool on, sLONG style) {
  if (writer.IsDefinition()) {
    VDocClassStyle& pending = *writer.pending;
    // The decoration is read back and changed by one bit, because a plain overwrite would lose the
    // other line. Switching the underline off thus leaves a line-through in place.
    const sLONG decoration = pending.GetProperty(kDOC_PROP_TEXT_DECORATION).GetSLONG();
    pending.SetTextDecoration(on ? decoration | line.bit : decoration & ~line.bit);
    if (line.bit == kTextDecorationUnderline)
      pending.SetTextUnderlineStyle(style);
    else
      pending.SetTextLineThroughStyle(style);
    return;
  }
  if (!writer.applyCharacters) return;
  // The basic character style holds just whether there is a line, and the extended one holds its
  // style, so both are written.
  VTextStyle& characters = writer.CharacterStyle();
  if (line.bit == kTextDecorationUnderline) {
    characters.SetUnderline(on ? 1 : 0);
    writer.CharacterStyleExt().SetUnderlineStyle(style);
  } else {
    characters.SetStrikeout(on ? 1 : 0);
    writer.CharacterStyleExt().SetLineThroughStyle(style);
  }
}

// A value ends up in one of two ways: the line is switched off, or it is switched on with a parsed
// style. A null is first replaced by the default style's line, if there is one, and then follows
// the same path as a given value.
bool WriteLineStyle(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (RefusedLevel(level)) return AttributeWriter::Refuse(number);
  const LineDecoration& line = number == kAttrTextUnderlineStyle ? kUnderline : kLineThrough;
  // Works on a copy because a reset may put another value in its place.
  VJSONValue given = value;
  if (given.IsNull()) {
    // A reset takes the default paragraph style's line, when it draws one.
    const VDocProperty decoration =
        GetPropertyDefaultValue(*writer.document, kDOC_PROP_TEXT_DECORATION, kLevelParagraph);
    if (decoration.GetSLONG() & line.bit) {
      const VDocProperty style = GetPropertyDefaultValue(*writer.document, line.styleProperty, kLevelParagraph);
      VJSONValue formatted;
      // The default style is turned into a number value so that it goes through the same parse as
      // a given one. If it can't be formatted, the value stays null and the line is switched off
      // below.
      if (FormatLineStyle(number, style.GetSLONG(), kValueFormatNumber, formatted)) given = formatted;
    }
  }
  // Reached with null when the default paragraph style draws no such line. The number 0 means the
  // same as null here, and neither goes to the parser.
  if (given.IsNull() || (given.IsNumber() && given.GetNumber() == 0)) {
    SetDecoration(writer, line, false, 0);
    return true;
  }
  sLONG style = 0;
  if (!ParseLineStyle(*writer.document, number, given, style)) return false;
  SetDecoration(writer, line, true, style);
  return true;
}

// Links belong to runs of text, so paragraphs and style sheet definitions are refused, unlike with
// the other character attributes here.
bool WriteLink(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level != kLevelCharacters || writer.IsDefinition()) return AttributeWriter::Refuse(number);
  if (!value.IsString() && !value.IsNull()) return Fail(kErrorAttributeValueType, number);
  const VString url = value.IsString() ? value.GetString() : VString();
  if (!url.IsEmpty() && (!VURL::IsEncodedURL(url) || url.BeginsWith(VString("www."), false))) {
    // The one error of the family that names nothing: the address is the caller's own.
    return RaiseFailure(kErrorBadLinkURL);
  }
  // An empty link is kept as "no link", which takes links away where it is applied.
  if (writer.applyCharacters) writer.CharacterStyleExt().SetURLLink(url, url.IsEmpty());
  return true;
}

// Line styles and colours of the two decorations are separate entries, so each can be given alone.
// A number added for WriteColor also needs a row in kColors.
constexpr WriterEntry kCharacterWriters[] = {
    {kAttrColor, WriteColor},
    {kAttrFont, WriteFont},
    {kAttrFontFamily, WriteFontFamily},
    {kAttrFontItalic, WriteFace},
    {kAttrFontBold, WriteFace},
    {kAttrFontSize, WriteFontSize},
    {kAttrTextTransform, WriteTextTransform},
    {kAttrTextShadowColor, WriteColor},
    {kAttrTextShadowOffset, WriteShadowOffset},
    {kAttrTextUnderlineStyle, WriteLineStyle},
    {kAttrTextUnderlineColor, WriteColor},
    {kAttrTextLinethroughStyle, WriteLineStyle},
    {kAttrTextLinethroughColor, WriteColor},
    {kAttrLinkUrl, WriteLink},
};

}  // namespace

// Like the other tables, this one is constant and static, so the returned view needs no copy.
std::span<const WriterEntry> CharacterWriters() { return kCharacterWriters; }

}  // namespace nubo
