// Reading backgrounds and the pictures of picture nodes.
#include "attributes/AttributeReader.h"
#include "attributes/ValueFormatters.h"
#include "objects/VTeskObject.h"
#include "toolbox/document/DocTypes.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/document/VDocText.h"
#include "toolbox/graphics/VPictureData.h"

namespace nubo {

namespace {

// Reads background and picture attributes from the class style of the target.
// ReadBackgroundAttribute routes by number to the colour, the picture or the block background
// reader. Each of these checks the level where it matters, then returns true with outValue
// untouched if there is no style, and after that picks a getter and a formatter. Pictures from
// both backgrounds and picture nodes go through ReadPictureURL, which also turns the mixed marker
// into an empty value.
bool IsMixedText(const VString& text) { return text == VString(kMixedText); }

// A text value of a text-only attribute; the mixed marker reads as "".
bool ReadText(const AttributeRead& read, const VString& text, VJSONValue& outValue) {
  if (read.format != kValueFormatText) return RefuseFormat(read);
  outValue = VJSONValue(IsMixedText(text) ? VString() : text);
  return true;
}

// A picture URL in the text form. For the host's JSON objects a picture the document holds
// is handed out as data, so that the value stands on its own.
void PictureURLText(const AttributeRead& read, const VString& url, VJSONValue& outValue) {
  // Tested first, because the marker is no URL and must not reach the picture manager.
  if (IsMixedText(url)) {
    outValue = VJSONValue(VString());
    return;
  }
  if (read.jsonMode && VDocImagePictureDataManager::IsUrlID(url)) {
    // The manager may give no data for the URL; a transparent image then takes its place, so the
    // host still gets a data URI.
    VRefPtr<VPictureData> data = VDocImagePictureDataManager::Get()->Retain(url);
    outValue = VJSONValue(data ? VDocImagePictureDataManager::EncodeToDataURI(*data)
                               : VDocImagePictureDataManager::GetTransparentImageDataUri());
    return;
  }
  outValue = VJSONValue(url);
}

// Needs a style: ReadBackgroundColor tests for null before it calls this.
bool ReadCharacterBackground(const AttributeRead& read, VJSONValue& outValue) {
  return ReadCharacterColor(read, read.classStyle->GetTextBackgroundColor(), outValue);
}

bool ReadBackgroundColor(const AttributeRead& read, VJSONValue& outValue) {
  if (!read.classStyle) return true;
  // Characters keep their background in the text background colour, other levels in the background
  // colour of the box. With a fixed class style the colour is formatted directly, without going
  // through ReadCharacterColor.
  if (read.level == kLevelCharacters) {
    if (read.target.fixedClassStyle)
      return FormatColor(read.number, read.classStyle->GetTextBackgroundColor(), read.format, outValue);
    return ReadCharacterBackground(read, outValue);
  }
  return FormatColor(read.number, read.classStyle->GetBackgroundColor(), read.format, outValue);
}

bool ReadPositionSide(const AttributeRead& read, VJSONValue& outValue) {
  std::vector<sLONG> position = read.classStyle->GetBackgroundImagePosition();
  // The stored order is horizontal, then vertical. A missing item reads as 0, so {2} gives 2 for
  // the horizontal side and 0 for the vertical one.
  size_t index = read.number == kAttrBackgroundPositionVertical ? 1 : 0;
  sLONG value = index < position.size() ? position[index] : 0;
  return FormatAlignment(read.level, read.number, value, read.format, outValue);
}

bool ReadSizeSide(const AttributeRead& read, VJSONValue& outValue) {
  std::vector<VDimensionCSS> size = read.classStyle->GetBackgroundImageSize();
  // Width comes first and height second; a side missing from the list is formatted as an unset
  // dimension.
  size_t index = read.number == kAttrBackgroundHeight ? 1 : 0;
  return FormatReadDimension(read, index < size.size() ? size[index] : VDimensionCSS(), outValue);
}

bool ReadBlockBackground(const AttributeRead& read, VJSONValue& outValue) {
  if (read.level == kLevelCharacters) return RefuseNotApplicable(read);
  if (!read.classStyle) return true;
  const VDocClassStyle& style = *read.classStyle;
  switch (read.number) {
    case kAttrBackgroundImage:
      // The image and its URL come from the same stored string. The flag is what differs: false
      // also allows the picture object, true allows text alone.
      return ReadPictureURL(read, style.GetBackgroundImage(), false, outValue);
    case kAttrBackgroundImageURL:
      return ReadPictureURL(read, style.GetBackgroundImage(), true, outValue);
    case kAttrBackgroundPositionHorizontal:
    case kAttrBackgroundPositionVertical:
      return ReadPositionSide(read, outValue);
    case kAttrBackgroundRepeat:
      return FormatBackgroundRepeat(read.number, style.GetBackgroundImageRepeat(), read.format, outValue);
    case kAttrBackgroundClip:
      return FormatBackgroundBox(read.number, style.GetBackgroundClip(), read.format, outValue);
    case kAttrBackgroundOrigin:
      return FormatBackgroundBox(read.number, style.GetBackgroundImageOrigin(), read.format, outValue);
    case kAttrBackgroundWidth:
    case kAttrBackgroundHeight:
      return ReadSizeSide(read, outValue);
    default:
      return RefuseNotApplicable(read);
  }
}

bool ReadPicture(const AttributeRead& read, VJSONValue& outValue) {
  if (read.level != kLevelImage || read.target.isPlainStyleSheet) return RefuseNotApplicable(read);
  // The expression asks for more than the other picture attributes: the picture must be anchored
  // as well.
  if (read.number == kAttrImageExpression && !read.target.isAnchoredPicture) return RefuseNotApplicable(read);
  if (!read.classStyle) return true;
  const VDocClassStyle& style = *read.classStyle;
  switch (read.number) {
    case kAttrImage:
      return ReadPictureURL(read, style.GetImgSource(), false, outValue);
    case kAttrImageURL:
      return ReadPictureURL(read, style.GetImgSource(), true, outValue);
    case kAttrImageAlternateText:
      return ReadText(read, style.GetImgAltText(), outValue);
    default:
      // The expression is handled here, and the mixed marker is not looked for.
      if (read.format != kValueFormatText) return RefuseFormat(read);
      outValue = VJSONValue(style.GetImgOstrelExp());
      return true;
  }
}

}  // namespace

bool ReadPictureURL(const AttributeRead& read, const VString& url, bool textOnly, VJSONValue& outValue) {
  if (read.format == kValueFormatText) {
    PictureURLText(read, url, outValue);
    return true;
  }
  // A picture object is built for the document of the target, so that document must be set when
  // this format is asked for.
  if (!textOnly && read.format == kValueFormatObject) {
    // A mixed value is no picture: an empty one.
    outValue = VJSONValue(CreateJSONPictureFromURL(*read.target.document, IsMixedText(url) ? VString() : url));
    return true;
  }
  return RefuseFormat(read);
}

bool ReadBackgroundAttribute(const AttributeRead& read, VJSONValue& outValue) {
  if (read.number == kAttrBackgroundColor) return ReadBackgroundColor(read, outValue);
  // Depends on the numbering: picture attributes must come after the block background ones, or
  // they would be sent to the wrong reader.
  if (read.number >= kAttrImage) return ReadPicture(read, outValue);
  return ReadBlockBackground(read, outValue);
}

}  // namespace nubo
