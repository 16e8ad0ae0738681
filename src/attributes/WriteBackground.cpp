// Writing background and picture attributes. The background position and size are written
// as pairs: one coordinate given alone travels with the other as it stands in the writer.
#include "attributes/AttributeWriter.h"
#include "attributes/ParserSupport.h"
#include "attributes/ValueParsers.h"
#include "objects/TeskErrors.h"

namespace nubo {

namespace {

using parsing::WrongKind;

// Only the document and a section clip or place their background on the paper.
constexpr sLONG kBackgroundBoxPaper = 3;

// Serves both the box background and the colour behind text. The level picks between them:
// characters in a style sheet's definition write the text background property, characters on text
// write the pending character style, and the other levels write the box background.
bool WriteBackgroundColor(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  const bool characters = level == kLevelCharacters;
  RGBAColor color = 0;
  if (!ParseColor(*writer.document, level, number, kDOC_PROP_BACKGROUND_COLOR, value, color, characters, nullptr))
    return false;
  if (writer.IsDefinition()) {
    if (characters)
      writer.pending->SetTextBackgroundColor(color);
    else
      writer.pending->SetBackgroundColor(color);
  } else if (characters) {
    // On text the colour goes into the writer's character style instead of the pending node. The
    // has-flag is set together with the colour, so that the style states that it carries one.
    VTextStyle& style = writer.CharacterStyle();
    style.SetHasBackColor(true);
    style.SetBackGroundColor(color);
  } else {
    writer.pending->SetBackgroundColor(color);
  }
  return true;
}

// Serves two attribute numbers that differ in what they accept. Given as a URL, the value must be
// a string or null and other kinds fail here; given as an image, the kind of value is left to
// ParseImageURL to judge.
bool WriteBackgroundImage(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level == kLevelCharacters) return AttributeWriter::Refuse(number);
  if (number == kAttrBackgroundImageURL && !value.IsString() && !value.IsNull()) return WrongKind(number);
  VString url;
  if (!ParseImageURL(*writer.document, level, number, value, url)) return false;
  writer.pending->SetBackgroundImage(url);
  return true;
}

// Either coordinate lands in the writer's combined state first, and then the pair is written from
// there. Horizontal followed by vertical in one list therefore writes twice, and the second write
// holds both values, whichever comes first.
bool WriteBackgroundPosition(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level == kLevelCharacters) return AttributeWriter::Refuse(number);
  sLONG align = 0;
  if (!ParseAlignment(*writer.document, level, number, value, align)) return false;
  PendingCombined& combined = writer.combined;
  (number == kAttrBackgroundPositionHorizontal ? combined.positionH : combined.positionV) = align;
  // A definition gets no unset marker: horizontal given alone is written as {horizontal, 0}.
  // Outside a definition the marker stays in the pair and is handed to the pending node as it
  // stands.
  if (writer.IsDefinition()) {
    if (combined.positionH == kBackgroundPositionUnset) combined.positionH = 0;
    if (combined.positionV == kBackgroundPositionUnset) combined.positionV = 0;
  }
  writer.pending->SetBackgroundImagePosition({combined.positionH, combined.positionV});
  return true;
}

bool WriteBackgroundRepeat(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level == kLevelCharacters) return AttributeWriter::Refuse(number);
  sLONG repeat = 0;
  if (!ParseBackgroundRepeat(*writer.document, level, number, value, repeat)) return false;
  writer.pending->SetBackgroundImageRepeat(repeat);
  return true;
}

// Clip and origin share one set of box values, so parsing and the paper check are common and just
// the setter differs.
bool WriteBackgroundBox(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level == kLevelCharacters) return AttributeWriter::Refuse(number);
  sLONG box = 0;
  if (!ParseBackgroundBox(*writer.document, level, number, value, box)) return false;
  // The check needs the parsed box, so it follows the parse. It runs before either setter, which
  // leaves the pending node unchanged when the paper box is refused.
  if (box == kBackgroundBoxPaper && level != kLevelDocument && !writer.target.section) {
    PushAttributeError(kErrorAttributeValue, GetAttributeName(number));
    return false;
  }
  if (number == kAttrBackgroundClip)
    writer.pending->SetBackgroundClip(box);
  else
    writer.pending->SetBackgroundImageOrigin(box);
  return true;
}

bool IsSizeKeyword(const VDimensionCSS& size) { return size.IsCover() || size.IsContain(); }

// Works like the position: the side goes into the combined state and the pair is written from it.
// A keyword is the exception, since it replaces both sides whichever attribute carried it.
bool WriteBackgroundSize(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (level == kLevelCharacters) return AttributeWriter::Refuse(number);
  VDimensionCSS size;
  if (!ParseDimension(*writer.document, level, number, value, size, true, nullptr, nullptr)) return false;
  PendingCombined& combined = writer.combined;
  const VDimensionCSS zero(0);
  if (IsSizeKeyword(size)) {
    // "cover" and "contain" say the whole size: they stand as the width.
    combined.sizeWidth = size;
    // Clearing the height drops one left from an earlier write, which would otherwise be paired
    // with the keyword.
    combined.sizeHeight = zero;
  } else if (number == kAttrBackgroundWidth) {
    combined.sizeWidth = size;
    // A definition turns an unset partner into zero, so a width of 100 alone is written as {100,
    // 0}. Elsewhere the height stays unset in the combined state, and the conversion below writes
    // {100, auto}.
    if (writer.IsDefinition() && IsUnsetSize(combined.sizeHeight)) combined.sizeHeight = zero;
  } else {
    // In a definition a keyword in the width describes the whole size and can't stand beside an
    // explicit height. After "cover", a height of 50 is written as {0, 50}.
    if (writer.IsDefinition() && (IsUnsetSize(combined.sizeWidth) || IsSizeKeyword(combined.sizeWidth)))
      combined.sizeWidth = zero;
    combined.sizeHeight = size;
  }
  // A partner that no attribute gave is "auto": the model has no marker for half a size.
  auto written = [](const VDimensionCSS& side) { return IsUnsetSize(side) ? VDimensionCSS() : side; };
  // Both sides are converted on the way out and the combined state keeps its unset markers, so a
  // later attribute can still tell a side that was never given.
  writer.pending->SetBackgroundImageSize({written(combined.sizeWidth), written(combined.sizeHeight)});
  return true;
}

// Pictures have no style sheets of their own: the picture attributes reach only a picture.
bool RefusedForPicture(const AttributeWriter& writer, sLONG level) {
  // Refuses a definition even at the picture level, and any other level whatever the target.
  return level != kLevelImage || writer.IsDefinition();
}

// As with the background image, the URL attribute takes a string or null, while the image
// attribute passes other kinds on to ParseImageURL. The parser can be given the picture level
// outright because other levels were refused above.
bool WriteImage(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  if (RefusedForPicture(writer, level)) return AttributeWriter::Refuse(number);
  if (number == kAttrImageURL && !value.IsString() && !value.IsNull()) return WrongKind(number);
  VString url;
  if (!ParseImageURL(*writer.document, kLevelImage, number, value, url)) return false;
  writer.pending->SetImgSource(url);
  return true;
}

bool WriteImageText(AttributeWriter& writer, sLONG level, uLONG number, const VJSONValue& value) {
  // The expression asks for an anchored target and does not look at the level, while the alternate
  // text asks for the picture level. Both are refused in a definition.
  const bool refused = number == kAttrImageExpression ? !writer.target.anchored || writer.IsDefinition()
                                                      : RefusedForPicture(writer, level);
  if (refused) return AttributeWriter::Refuse(number);
  if (!value.IsString() && !value.IsNull()) return WrongKind(number);
  // Null is a reset: it writes a default-constructed string over the present text instead of
  // failing.
  const VString text = value.IsString() ? value.GetString() : VString();
  if (number == kAttrImageExpression)
    writer.pending->SetImgOstrelExp(text);
  else
    writer.pending->SetImgAltText(text);
  return true;
}

// Pairs each attribute number with its writer. Where several numbers share a writer, the function
// tells them apart by number, often with a plain else for the last one, so a new number added here
// also needs its own branch in that writer.
constexpr WriterEntry kBackgroundWriters[] = {
    {kAttrBackgroundColor, WriteBackgroundColor},
    {kAttrBackgroundImage, WriteBackgroundImage},
    {kAttrBackgroundImageURL, WriteBackgroundImage},
    {kAttrBackgroundPositionHorizontal, WriteBackgroundPosition},
    {kAttrBackgroundPositionVertical, WriteBackgroundPosition},
    {kAttrBackgroundRepeat, WriteBackgroundRepeat},
    {kAttrBackgroundClip, WriteBackgroundBox},
    {kAttrBackgroundOrigin, WriteBackgroundBox},
    {kAttrBackgroundWidth, WriteBackgroundSize},
    {kAttrBackgroundHeight, WriteBackgroundSize},
    {kAttrImage, WriteImage},
    {kAttrImageURL, WriteImage},
    {kAttrImageAlternateText, WriteImageText},
    {kAttrImageExpression, WriteImageText},
};

}  // namespace

// The span points at a constant array with static storage, so it stays valid for the whole run and
// the caller has nothing to release.
std::span<const WriterEntry> BackgroundWriters() { return kBackgroundWriters; }

}  // namespace nubo
