// Pictures: stored picture blocks registered with the picture data manager, picture nodes with
// the legacy display modes, and the pictures placed on pages.
#include <algorithm>
#include <cmath>
#include <string>

#include "legacy/LegacyReading.h"
#include "legacy/VTeskLegacyImport.h"
#include "toolbox/core/VErrorBase.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/graphics/VPicture.h"
#include "toolbox/graphics/VPictureData.h"

namespace nubo {

using namespace legacy;

namespace {

// ReadPicture also accepts this number reversed, 0x0A000000 for 10, as the sign that the picture's
// byte order is not the one the stream is being read in.
constexpr sLONG kPictureHeader = 10;
constexpr sLONG kPictureKinds[] = {1, 109};
constexpr OsType kPageImagesCode = FourCC("tPIX");
constexpr OsType kPageImagesB100 = FourCC("B100");
constexpr OsType kPageImagesB101 = FourCC("B101");
constexpr OsType kPageImagesB102 = FourCC("B102");
constexpr OsType kPageImagesB103 = FourCC("B103");

// Display modes: 5 shows the picture itself; the others show it as the background of a
// transparent picture of the node's size.
constexpr sWORD kDisplayModeB100 = 4;
// A false centred or contain leaves that property of the node unset. Mode 6 is unrepeated, centred
// and scaled to fit; mode 3 is repeated and sets neither.
struct DisplayMode {
  sWORD mode;
  sLONG repeat;
  bool centred;
  bool contain;
};
constexpr DisplayMode kDisplayModes[] = {
    {1, kBackgroundNoRepeat, false, false}, {2, kBackgroundNoRepeat, true, false}, {3, kBackgroundRepeat, false, false},
    {4, kBackgroundNoRepeat, false, true},  {6, kBackgroundNoRepeat, true, true},
};

// Anchor pages of floating nodes that stand for kinds of page, and the legacy codes.
constexpr sLONG kAnchorEveryPage = -1;
constexpr sLONG kAnchorLeftPages = -3;
constexpr sLONG kAnchorRightPages = -4;
// The same number means different pages by version: -2 is the right pages in the old codes and the
// left pages in the new ones, so fOldAnchorCodes has to be looked at before the code.
constexpr sLONG kOldCodeLeftPages = -3;
constexpr sLONG kOldCodeRightPages = -2;
constexpr sLONG kNewCodeLeftPages = -2;
constexpr sLONG kNewCodeRightPages = -1;

// The largest side a picture node gets: that of the largest picture the toolbox decodes. The
// size is read before the picture's data, if it has any, and a larger one would only make the
// layout page through empty space.
constexpr sLONG kMaxPictureSideTWIPS = kPictureMaxPixelsPerSide * (kTWIPSPerInch / static_cast<sLONG>(kCSSDefaultDPI));

// The size a picture node gets for the size given: the same shape, its longer side at most
// kMaxPictureSideTWIPS.
std::pair<sLONG, sLONG> BoundedPictureSize(sLONG width, sLONG height) {
  // Widened to 64 bits first, since the magnitude of the lowest sLONG does not fit in an sLONG.
  // Only the magnitude is bounded; a negative side stays negative.
  const sLONG8 longer = std::max<sLONG8>(std::llabs(sLONG8(width)), std::llabs(sLONG8(height)));
  if (longer <= kMaxPictureSideTWIPS) return {width, height};
  const Real scale = Real(kMaxPictureSideTWIPS) / Real(longer);
  // Both sides take the same factor, so twice the limit by the limit becomes the limit by half of
  // it. A very thin side can round to 0.
  return {static_cast<sLONG>(std::lround(width * scale)), static_cast<sLONG>(std::lround(height * scale))};
}

constexpr const char* kMissingExpressionMessage =
    "OstrelTesk: error: could not find Ostrel expression resource with id = ";
constexpr const char* kMissingImageMessage = "OstrelTesk: error: could not find image resource with id = ";

}  // namespace

// Reads header, kind, size and that many bytes, then decodes them and registers the picture for a
// URL id. Each out parameter may be null and is written only on success. Swapping toggled here
// stays toggled on the stream after the return.
VError VTeskLegacyImport::ReadPicture(VStream& stream, sLONG id, VString* outURLID, VString* outMimeType,
                                      sLONG* outWidth, sLONG* outHeight) {
  sLONG header = 0;
  if (VError error = stream.GetLong(header); error != VE_OK) return error;
  if (header != kPictureHeader) {
    if (ByteSwap(header) != kPictureHeader) return kToolboxErrorBadData;
    stream.SetNeedSwap(!stream.NeedSwap());
  }
  sLONG kind = 0, size = 0;
  stream.GetLong(kind);
  if (kind != kPictureKinds[0] && kind != kPictureKinds[1]) return kToolboxErrorBadData;
  if (VError error = stream.GetLong(size); error != VE_OK) return error;
  // ReadBlock checks the size against what is left in the stream but accepts 0, so an empty
  // picture is refused here.
  if (size < 1) return kToolboxErrorBadData;
  std::string bytes;
  if (VError error = ReadBlock(stream, size, bytes); error != VE_OK) return error;

  VRefPtr<VPictureData> data;
  {
    // A damaged picture is this reader's error, not one for the user's error stack.
    StErrorContextInstaller quiet(false);
    VPicture picture = VPicture::FromPtr(bytes.data(), size);
    if (picture.IsNull()) return kToolboxErrorBadData;
    data = VPicture::CreatePictData(picture, true);
  }
  if (!data) return kToolboxErrorBadData;
  const VString urlID = VDocImagePictureDataManager::Get()->CreateUrlIDFromPictureData(data);
  if (urlID.IsEmpty()) return kToolboxErrorBadData;

  // A negative id registers the picture without making it known to BuildPageImages, which looks
  // pictures up in this map. A repeated id takes the later picture.
  if (id >= 0) fPictureURLs[id] = urlID;
  if (outURLID) *outURLID = urlID;
  if (outMimeType) {
    VRefPtr<VPictureCodec> decoder = data->RetainDecoder();
    *outMimeType = decoder ? decoder->GetNthMimeType(0) : VString();
  }
  // The picture's own size: at 96 dpi a pixel is 15 twips, so 200 pixels give 3000. CreateImage
  // does the bounding for the node.
  if (outWidth) *outWidth = PixelsToTWIPS(data->GetWidth());
  if (outHeight) *outHeight = PixelsToTWIPS(data->GetHeight());
  return VE_OK;
}

VError VTeskLegacyImport::ReadPageImages(VStream& stream) {
  if (VError error = ReadCode(stream, kPageImagesCode); error != VE_OK) return error;
  OsType version = 0;
  if (VError error = ReadVersion(stream, kPageImagesB100, kPageImagesB103, &version); error != VE_OK) return error;
  sLONG count = 0;
  // A count of zero or less is no error: VE_OK is returned and no record is added.
  if (VError error = stream.GetLong(count); error != VE_OK || count <= 0) return error;
  for (sLONG i = 0; i < count && stream.GetLastError() == VE_OK; ++i) {
    VTeskLegacyImageInPage image;
    stream.GetLong(image.fHOffset);
    stream.GetLong(image.fVOffset);
    stream.GetLong(image.fExpressionWidth);
    stream.GetLong(image.fExpressionHeight);
    stream.GetLong(image.fDisplayWidth);
    stream.GetLong(image.fDisplayHeight);
    stream.GetLong(image.fAnchorPage);
    stream.GetByte(image.fLayoutFlag);
    stream.GetByte(image.fSpareFlag);
    stream.GetWord(image.fDisplayMode);
    // B100 records hold a mode word too, which has to be read to reach the resource id, but its
    // value gives way to mode 4.
    if (version == kPageImagesB100) image.fDisplayMode = kDisplayModeB100;
    stream.GetWord(image.fResourceID);
    if (version >= kPageImagesB101) {
      uBYTE isExpression = 0;
      stream.GetByte(isExpression);
      image.fIsExpression = isExpression != 0;
    }
    sWORD sizeWord = 0;
    if (version >= kPageImagesB102) stream.GetWord(sizeWord);
    image.fOldAnchorCodes = version < kPageImagesB103;
    // The word has opposite senses in the two versions: 0 becomes 1 in B102 and stays 0 in B103.
    // Earlier versions have no such word and keep the field's initial value.
    if (version == kPageImagesB102) image.fKeepSizeWord = sizeWord == 0 ? 1 : 0;
    if (version == kPageImagesB103) image.fKeepSizeWord = sizeWord;
    // A 0 here makes an expression take its own size as display size. A B103 word of 0 does this,
    // a B102 word of 0 does not. Pictures keep their display size whatever the word.
    if (image.fIsExpression && image.fKeepSizeWord == 0) {
      image.fDisplayWidth = image.fExpressionWidth;
      image.fDisplayHeight = image.fExpressionHeight;
    }
    fPageImages.push_back(image);
  }
  return stream.GetLastError();
}

VRefPtr<VDocImage> VTeskLegacyImport::CreateImage(const VString& urlID, const VString& altText, sLONG width,
                                                  sLONG height, sWORD displayMode) {
  auto image = MakeRef<VDocImage>();
  if (!altText.IsEmpty()) image->SetAltText(altText);
  const auto [boundedWidth, boundedHeight] = BoundedPictureSize(width, height);
  image->SetWidth(VDimensionCSS(boundedWidth));
  image->SetHeight(VDimensionCSS(boundedHeight));
  if (displayMode == kDisplayModeOwnSource) {
    image->SetSource(urlID);
    return image;
  }
  image->SetSource(VDocImagePictureDataManager::GetTransparentImageDataUri());
  // The alt text carries a MIME type, as it does in BuildPageImages, and replaces the altText
  // given; only mode 5 keeps that one.
  image->SetAltText(VString("image/png"));
  image->SetBackgroundImage(urlID);
  image->SetBackgroundImageOrigin(kBackgroundBoxContent);
  image->SetBackgroundClip(kBackgroundBoxContent);
  // A mode that is not in the table, such as 0 or 7, matches nothing and leaves repeat, position
  // and size unset; the picture is still the background.
  for (const DisplayMode& mode : kDisplayModes) {
    if (mode.mode != displayMode) continue;
    image->SetBackgroundImageRepeat(mode.repeat);
    if (mode.centred) image->SetBackgroundImagePosition({kStyleJustCenter, kStyleJustMiddle});
    if (mode.contain) image->SetBackgroundImageSize({VDimensionCSS::Contain()});
  }
  return image;
}

// Pictures, expressions, page flags and the first page number have to be read before this runs. A
// record whose resource is missing is logged and still gets a node of its size, with an empty URL.
void VTeskLegacyImport::BuildPageImages(VDocText& document) {
  for (const VTeskLegacyImageInPage& record : fPageImages) {
    VString urlID, expression;
    if (record.fIsExpression) {
      if (auto found = fExpressions.find(record.fResourceID); found != fExpressions.end()) {
        expression = found->second;
      } else {
        LogMessage(VString(kMissingExpressionMessage) + VString::FromLong(record.fResourceID) + VString("\n"));
      }
    } else if (auto found = fPictureURLs.find(record.fResourceID); found != fPictureURLs.end()) {
      urlID = found->second;
    } else {
      LogMessage(VString(kMissingImageMessage) + VString::FromLong(record.fResourceID) + VString("\n"));
    }

    VRefPtr<VDocImage> image =
        CreateImage(urlID, VString(), record.fDisplayWidth, record.fDisplayHeight, record.fDisplayMode);
    if (expression.IsEmpty()) {
      if (VRefPtr<VPictureData> data = image->RetainCachedPictureData()) {
        if (VRefPtr<VPictureCodec> decoder = data->RetainDecoder()) image->SetAltText(decoder->GetNthMimeType(0));
      }
    }
    image->SetAnchorLayout(record.fLayoutFlag == 0 ? kAnchorLayoutInFrontOfText : kAnchorLayoutBehindText);
    image->SetAnchorHOffset(VDimensionCSS(record.fHOffset));
    image->SetAnchorVOffset(VDimensionCSS(record.fVOffset));

    // What remains when no rule below applies: an unknown code, or a left or right code in a
    // document without the sections it needs, gives every page.
    sLONG anchorPage = kAnchorEveryPage;
    bool firstPageRule = true;
    if (record.fAnchorPage >= 0) {
      // Anchor pages from 0 up count from the document's first page: with a first page number of
      // 3, a record's 2 becomes page 5. The sum is made in 64 bits and capped before it is
      // narrowed.
      anchorPage = static_cast<sLONG>(std::min<sLONG8>(sLONG8(fFirstPageNumber) + record.fAnchorPage, kMaxTWIPS));
    } else if (record.fOldAnchorCodes) {
      if (fPage.leftRightSections) {
        if (record.fAnchorPage == kOldCodeLeftPages) {
          anchorPage = kAnchorLeftPages;
        } else if (record.fAnchorPage == kOldCodeRightPages) {
          anchorPage = kAnchorRightPages;
          firstPageRule = false;
        }
      }
    } else if (fPage.leftRightHeadersDiffer && fPage.leftRightSections) {
      if (record.fAnchorPage == kNewCodeLeftPages) {
        anchorPage = kAnchorLeftPages;
      } else if (record.fAnchorPage == kNewCodeRightPages) {
        anchorPage = kAnchorRightPages;
        firstPageRule = false;
      }
    }
    // A picture of every page, when the first page has a section of its own, goes on the left
    // and the right pages, which then need sections too.
    const bool leftAndRight = firstPageRule && anchorPage == kAnchorEveryPage && fPage.firstPageSection;
    if (leftAndRight) {
      anchorPage = kAnchorRightPages;
      if (!fPage.leftRightSections) fPage.addLeftRightSections = true;
    }
    image->SetAnchorPage(anchorPage);
    if (!expression.IsEmpty()) image->SetImgOstrelExp(expression);
    VRefPtr<VDocImage> copy;
    if (leftAndRight) {
      // Cloning comes after the other settings, so only the ID and the page have to be set again.
      // The original has the right pages by now, the copy takes the left ones.
      copy = VRefPtr<VDocImage>(static_cast<VDocImage*>(image->Clone().Get()));
      copy->SetID(VDocNode::GenerateID());
      copy->SetAnchorPage(kAnchorLeftPages);
    }
    document.RegisterFixedNode(image.Get());
    if (copy) document.RegisterFixedNode(copy.Get());
  }
}

}  // namespace nubo
