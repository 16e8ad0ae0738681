// Media: every picture the export writes is turned into data a word processor reads, stored
// once as a media file of the package, and given an image relationship in each part that
// shows it.
#include <algorithm>
#include <cmath>

#include "docx/PackageParts.h"
#include "docx/WriteDocx.h"
#include "toolbox/core/VURL.h"
#include "toolbox/core/VValueBag.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/graphics/VPictureCodecFactory.h"

namespace nubo {

using namespace docx;

namespace {

constexpr const char* kPNGType = "image/png";
constexpr const char* kJPEGType = "image/jpeg";
constexpr const char* kMediaPrefix = "image";
// Vector pictures are rendered at up to three times their size, their larger side at most
// this many pixels.
constexpr double kMaxRasterScale = 3.0;
constexpr double kRasterScaleStep = 0.25;
constexpr sLONG kMaxRasterPixels = 2500;

// Kinds of picture data that are converted before they are stored: Word reads none of them.
bool IsConvertedCodec(const VString& codec) {
  for (const VString* id :
       {&sCodec_pdf, &sCodec_ostrelmeta, &sCodec_blob, &sCodec_membitmap, &sCodec_memvector, &sCodec_svg})
    if (codec == *id) return true;
  return false;
}

VRefPtr<VPictureData> EncodePicture(const VPicture& picture, const char* mimeType, const VValueBag* settings) {
  VBlobWithPtr blob;
  VPictureCodecFactoryRef factory;
  if (factory->Encode(picture, mimeType, blob, settings) != VE_OK || blob.IsEmpty()) return nullptr;
  return VPictureData::CreateFromBytes(std::string(blob.GetBytes()));
}

}  // namespace

// Numbers run separately for each prefix and extension, so the first png takes image1.png and the
// first jpg image1.jpg. The used names are checked as well, because two prefixes can meet in one
// name: "image" with 11 and "image1" with 1 both give image11.
VString stWriteDocx::MakeMediaName(const VString& prefix, const VString& extension) {
  sLONG& next = fNextMediaNumber.try_emplace(prefix + VString(".") + extension, 1).first->second;
  VString name;
  do {
    name = prefix + VString::FromLong(next++) + VString(".") + extension;
  } while (fMediaFileNames.count(name));
  fMediaFileNames.insert(name);
  return name;
}

// A `scale` of 0 lets the method choose, and `ioData` must then not be null. The scale used is
// returned; `ioData` is null afterwards if the encoding fails.
double stWriteDocx::RasterizeToPNG(VRefPtr<VPictureData>& ioData, double scale) {
  if (scale == 0) {
    const sLONG larger = std::max(ioData->GetWidth(), ioData->GetHeight());
    if (larger >= kMaxRasterPixels) {
      scale = 1;
    } else {
      // A larger side of 1000 goes through 3000 and 2750 to 2500 and stops at scale 2.5; one of
      // 800 keeps 3, as 2400 fits.
      scale = kMaxRasterScale;
      while (larger * scale > kMaxRasterPixels && scale > 1) scale -= kRasterScaleStep;
    }
  }
  VPicture picture(ioData);
  picture.Scale(static_cast<GReal>(scale), static_cast<GReal>(scale));
  ioData = EncodePicture(picture, kPNGType, nullptr);
  return scale;
}

// Replaces `ioData` with a JPEG, or with null on failure. The ID goes into the EXIF metadata;
// without one the encoder gets no settings at all.
void stWriteDocx::ReencodeAsJPEG(VRefPtr<VPictureData>& ioData, double scale, const VString* uniqueID) {
  VPicture picture(ioData);
  picture.Scale(static_cast<GReal>(scale), static_cast<GReal>(scale));
  picture.GetSettings().SetInterpolationMode(kInterpolationModeSmooth);
  ioData.Clear();
  auto settings = MakeRef<VValueBag>();
  if (uniqueID) {
    VRefPtr<VValueBag> metadatas = ImageEncoding::stWriter(settings.Get()).CreateOrRetainMetadatas();
    ImageMeta::stWriter(metadatas.Get()).SetEXIFImageUniqueID(*uniqueID);
  }
  ioData = EncodePicture(picture, kJPEGType, uniqueID ? settings.Get() : nullptr);
}

// The content types part is still open while pictures are collected, so the default for an
// extension is written when the set first accepts it. False means that the data has no decoder or
// no MIME type, and callers then do not store it.
bool stWriteDocx::RegisterMediaExtension(const VPictureData& data) {
  VRefPtr<VPictureCodec> decoder = data.RetainDecoder();
  if (!decoder || decoder->CountMimeTypes() == 0) return false;
  VString extension = decoder->GetCodecID();
  if (extension.BeginsWith(".", true)) extension.Remove(0, 1);
  if (fMediaExtensions.insert(extension).second && fContentTypes)
    AddDefault(*fContentTypes, extension, decoder->GetNthMimeType(0));
  return true;
}

// The target is relative to `word/`, where the file is listed as word/media/. Writer and counter
// must belong to the same part, because relationship IDs count per part.
VString stWriteDocx::AddImageRelationship(const VString& mediaName, stXMLWriter& partRels, sLONG* relCounter) {
  VString id;
  AddRelationship(partRels, relCounter, kRelTypeImage, VURL::Encode(VString("media/") + mediaName, false, false, true),
                  nullptr, &id);
  return id;
}

void stWriteDocx::CollectImageData(VDocNode* node, const VString& source, stXMLWriter& partRels, sLONG* relCounter,
                                   VImageInfo& outInfo, bool addToPackage) {
  outInfo = VImageInfo();
  if (source.IsEmpty()) return;
  if (auto found = fPartImagesBySource->find(source); found != fPartImagesBySource->end()) {
    outInfo = found->second;
    return;
  }
  auto* image = dynamic_cast<VDocImage*>(node);
  VRefPtr<VPictureData> data;
  if (image && image->GetSource() == source) data = image->RetainCachedPictureData(fDocument);
  VDocImagePictureDataManager* manager = VDocImagePictureDataManager::Get();
  if (!data) {
    if (VDocImagePictureDataManager::IsUrlID(source)) {
      if (sLONG8 id = VDocImagePictureDataManager::GetIDFromUrlID(source); id != 0)
        data = manager->RetainPictureDataFromID(id);
    } else {
      data = fDocument->RetainLinkedPicture(source);
    }
  }
  VRefPtr<VPictureData> vector;
  // With an identity matrix the picture's data can be taken as it stands. Any other matrix is a
  // transform the bare data would not show, so the picture is encoded as a PNG.
  if (data && data->IsKind(sCodec_opct)) {
    VPicture picture = VPicture::FromVPictureData(data);
    data = picture.GetPictureMatrix().IsIdentity() ? picture.RetainPictDataForPrinting()
                                                   : EncodePicture(picture, kPNGType, nullptr);
  }
  if (data && IsConvertedCodec(data->GetEncoderID())) {
    if (data->IsKind(sCodec_svg)) {
      vector = data;
      RasterizeToPNG(data, 0);
    } else {
      data = data->ConvertToPreferredMIMEType(kPNGType);
    }
  }
  if (data && !RegisterMediaExtension(*data)) data.Clear();
  if (data) {
    // Both maps are keyed by the address of the data, so two sources that share one data object
    // share one media file.
    if (auto found = fPartImagesByData->find(data.Get()); found != fPartImagesByData->end()) {
      outInfo = found->second;
    } else if (auto packaged = fPackageImagesByData.find(data.Get()); packaged != fPackageImagesByData.end()) {
      // Another part has stored the file already. The file is reused, but the relationship ID
      // copied with it belongs to that other part and must be replaced.
      outInfo = packaged->second;
      outInfo.fRelationshipID = AddImageRelationship(outInfo.fMediaName, partRels, relCounter);
      (*fPartImagesByData)[data.Get()] = outInfo;
    } else if (addToPackage) {
      VString extension = data->GetEncoderID();
      if (extension.BeginsWith(".", true)) extension.Remove(0, 1);
      outInfo.fMediaName = MakeMediaName(kMediaPrefix, extension);
      // `fMediaPictures` owns this picture, and Reset or the destructor deletes it. Names and
      // pictures are pushed in pairs, since the zip writer receives them as parallel lists.
      outInfo.fPicture = new VPicture(data);
      fMediaNames.push_back(VString("word/media/") + outInfo.fMediaName);
      fMediaPictures.push_back(outInfo.fPicture);
      outInfo.fRelationshipID = AddImageRelationship(outInfo.fMediaName, partRels, relCounter);
      (*fPartImagesByData)[data.Get()] = outInfo;
      fPackageImagesByData[data.Get()] = outInfo;
      // The data stays alive with its picture, so its address stays a fair key.
    } else {
      // This picture is not stored, so the caller owns it; the empty relationship ID is the sign.
      outInfo.fPicture = new VPicture(data);
    }
  }
  // Set after the lookups, because they overwrite the whole of `outInfo` and the maps by data hold
  // no vector data.
  outInfo.fVectorData = vector;
  // A failure is remembered too, so the part does not try the same source again. An unstored
  // picture is left out, as its caller will delete it.
  if (addToPackage) (*fPartImagesBySource)[source] = outInfo;
}

void stWriteDocx::CollectReencodedImage(VDocNode* node, const VString& source, stXMLWriter& partRels, sLONG* relCounter,
                                        VImageInfo& outInfo) {
  VImageInfo plain;
  CollectImageData(node, source, partRels, relCounter, plain, false);
  outInfo = plain;
  if (!plain.fPicture) return;
  // Without a relationship the picture has to be deleted here; with one it belongs to
  // `fMediaPictures`. `outInfo` must not keep a pointer that dies on return.
  std::unique_ptr<VPicture> temporary(plain.fRelationshipID.IsEmpty() ? plain.fPicture : nullptr);
  if (temporary) outInfo.fPicture = nullptr;
  auto [number, added] = fImageKeys.try_emplace(source, fNextImageKey);
  if (added) ++fNextImageKey;
  const sLONG height = node->GetHeight().GetNumberTWIPS();
  // The `h` is no hex digit, so number and height cannot run together: 1 with 0x23 and 0x12 with 3
  // stay apart.
  const VString key = VString::FromHexLong(static_cast<uLONG8>(number->second)) + VString("h") +
                      VString::FromHexLong(static_cast<uLONG8>(height));
  if (auto found = fPartResizedImages->find(key); found != fPartResizedImages->end()) {
    outInfo = found->second;
    outInfo.fVectorData = plain.fVectorData;
    return;
  }
  VRefPtr<VPictureData> data = plain.fPicture->RetainPictDataForDisplay();
  const VString name = MakeMediaName(kMediaPrefix, "jpg");
  if (data) ReencodeAsJPEG(data, 1.0, &key);
  if (data && RegisterMediaExtension(*data)) {
    VImageInfo reencoded;
    reencoded.fMediaName = name;
    reencoded.fPicture = new VPicture(data);
    fMediaNames.push_back(VString("word/media/") + name);
    fMediaPictures.push_back(reencoded.fPicture);
    reencoded.fRelationshipID = AddImageRelationship(name, partRels, relCounter);
    (*fPartResizedImages)[key] = reencoded;
    outInfo = reencoded;
  } else if (temporary) {
    // When re-encoding fails, a picture already in the package stays in use as it is. One that was
    // not stored leaves a result without a picture, which WritePictureBullet answers with a plain
    // attempt.
    outInfo = VImageInfo();
  }
  outInfo.fVectorData = plain.fVectorData;
}

void stWriteDocx::CollectImage(VDocNode* node, const VString& source, stXMLWriter& partRels, sLONG* relCounter,
                               VImageInfo& outInfo, bool reencodeAtHeight, bool addToPackage) {
  // The re-encoding path ignores `addToPackage` and stores what it makes. It needs a node, while
  // the plain path also takes a null one.
  if (reencodeAtHeight && node->GetHeight().GetNumberTWIPS() > 0)
    CollectReencodedImage(node, source, partRels, relCounter, outInfo);
  else
    CollectImageData(node, source, partRels, relCounter, outInfo, addToPackage);
}

}  // namespace nubo
