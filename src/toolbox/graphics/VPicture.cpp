/*
 * Keeps a picture as an ordered list of encoded representations of one image, with a matrix and
 * settings, and moves it to and from a little-endian stored form. FromPtr tells that form from
 * plain image data by its first four bytes; WriteToStream and ReadPicture must agree field by
 * field. Size and rendering both start from the representation RetainPictDataForDisplay picks, so
 * they match. CreatePictData wraps a whole picture as one VPictureData, which FromVPictureData
 * unwraps again.
 */
#include "toolbox/graphics/VPicture.h"

#include <cmath>

#include "toolbox/core/VBlob.h"
#include "toolbox/core/VErrorBase.h"
#include "toolbox/graphics/PictureInternals.h"

namespace nubo {
namespace {

// Has no terminating zero, so views on it need the explicit length of 4.
constexpr char kPictureMagic[4] = {'N', 'P', 'I', 'C'};
constexpr int kMatrixValues = 6;

bool IsOurFormat(std::string_view bytes) {
  return bytes.size() >= 4 && bytes.substr(0, 4) == std::string_view(kPictureMagic, 4);
}

// Rounds to the nearest pixel, halves away from zero: 10.5 gives 11.
sLONG ToPixels(GReal value) { return static_cast<sLONG>(std::lround(value)); }

// Expects the stream to be little-endian already, which ReadFromStream sees to. The picture is
// built in a local and assigned only once everything has been read.
VError ReadPicture(VStream& stream, VPicture& picture) {
  auto remaining = [&] { return stream.GetSize() - stream.GetPos(); };
  char magic[4];
  VSize count = sizeof magic;
  if (stream.GetBytes(magic, count) != VE_OK || std::string_view(magic, 4) != std::string_view(kPictureMagic, 4))
    return kToolboxErrorBadFormat;
  uLONG version = 0;
  if (stream.GetLong(version) != VE_OK) return kToolboxErrorBadData;
  if (version > kPictureFormatVersion || version == 0) return kToolboxErrorUnsupportedVersion;
  Real m[kMatrixValues];
  for (Real& value : m) {
    if (stream.GetReal(value) != VE_OK) return kToolboxErrorBadData;
    // A NaN or an infinity would spread into the bounds and the pixel sizes computed from them.
    if (!std::isfinite(value)) return kToolboxErrorBadData;
  }
  uLONG interpolation = 0, representations = 0;
  if (stream.GetLong(interpolation) != VE_OK || stream.GetLong(representations) != VE_OK) return kToolboxErrorBadData;
  // Checked before the cast to VInterpolationMode below, so no value above the last mode gets in.
  if (interpolation > kInterpolationModeLast) return kToolboxErrorBadData;
  if (representations > kPictureMaxRepresentations) return kToolboxErrorLimit;

  VPicture result;
  result.SetPictureMatrix(VAffineTransform(m[0], m[1], m[2], m[3], m[4], m[5]));
  result.GetSettings().SetInterpolationMode(static_cast<VInterpolationMode>(interpolation));
  for (uLONG i = 0; i < representations; ++i) {
    uWORD idLength = 0;
    if (stream.GetWord(idLength) != VE_OK) return kToolboxErrorBadData;
    // Lengths are compared with what is left in the stream before memory is reserved, so a damaged
    // length can't cause a huge allocation.
    if (idLength > kPictureMaxCodecIDLength || idLength > remaining()) return kToolboxErrorBadData;
    std::string id(idLength, '\0');
    count = idLength;
    if (stream.GetBytes(id.data(), count) != VE_OK) return kToolboxErrorBadData;
    uLONG8 byteCount = 0;
    if (stream.GetLong8(byteCount) != VE_OK) return kToolboxErrorBadData;
    // A length running past the end is bad data; one that fits the stream but exceeds the maximum
    // is reported as a limit.
    if (byteCount > static_cast<uLONG8>(remaining())) return kToolboxErrorBadData;
    if (byteCount > static_cast<uLONG8>(kPictureMaxEncodedBytes)) return kToolboxErrorLimit;
    std::string bytes(static_cast<size_t>(byteCount), '\0');
    count = static_cast<VSize>(byteCount);
    if (stream.GetBytes(bytes.data(), count) != VE_OK) return kToolboxErrorBadData;
    // Gathers errors raised while this representation is created, so that the cause can be
    // returned as this function's result.
    StErrorContextInstaller quiet(false);
    VRefPtr<VPictureData> data = VPictureData::CreateFromBytes(std::move(bytes), VString(id));
    if (!data) return quiet.GetLastError() != VE_OK ? quiet.GetLastError() : kToolboxErrorBadData;
    result.AppendPictData(data);
  }
  picture = std::move(result);
  return VE_OK;
}

}  // namespace

// Null data is refused by AppendPictData, which leaves the picture empty; FromPtr and
// FromVPictureData build on this.
VPicture::VPicture(const VRefPtr<VPictureData>& data) { AppendPictData(data); }

void VPicture::Clear() { *this = VPicture(); }

VPicture VPicture::FromPtr(const void* data, VSize size) {
  VPicture picture;
  if (!data || size <= 0) {
    _ThrowError(kToolboxErrorBadData);
    return picture;
  }
  std::string_view bytes(static_cast<const char*>(data), static_cast<size_t>(size));
  if (IsOurFormat(bytes)) {
    VPtrStream stream(data, size);
    stream.SetByteOrder(VByteOrder::kLittleEndian);
    stream.OpenReading();
    VError error = picture.ReadFromStream(stream);
    stream.CloseReading();
    if (error != VE_OK) _ThrowError(error);
    return picture;
  }
  return VPicture(VPictureData::CreateFromBytes(std::string(bytes)));
}

VPicture VPicture::FromVPictureData(const VRefPtr<VPictureData>& data) {
  if (!data) return VPicture();
  // Data that wraps a whole picture gives that picture back, with its matrix and all
  // representations, instead of being nested as one.
  if (auto* whole = dynamic_cast<const VPictureData_VPicture*>(data.Get())) return whole->GetPicture();
  return VPicture(data);
}

VRefPtr<VPictureData> VPicture::CreatePictData(const VPicture& picture, bool shareSingle) {
  if (picture.IsNull()) return nullptr;
  // With a single representation and no transform, the existing data object can be shared and
  // nothing is encoded.
  if (shareSingle && picture.fData.size() == 1 && picture.fMatrix.IsIdentity()) return picture.fData.front();
  VBlobWithPtr blob;
  VBlobStream stream(&blob);
  stream.OpenWriting();
  VError error = picture.WriteToStream(stream, 0);
  if (stream.CloseWriting(error == VE_OK) != VE_OK || error != VE_OK) {
    _ThrowError(error != VE_OK ? error : kToolboxErrorWrite);
    return nullptr;
  }
  return MakeRef<VPictureData_VPicture>(picture, std::string(blob.GetBytes()));
}

VRefPtr<VPictureData> VPicture::RetainNthPictData(VIndex position) const {
  // Positions count from 1: position 1 is fData[0], and 0 or anything past the count gives null.
  if (position < 1 || position > GetCountPictData()) return nullptr;
  return fData[static_cast<size_t>(position - 1)];
}

VRefPtr<VPictureData> VPicture::RetainPictDataForDisplay() const {
  for (const auto& data : fData) {
    VRefPtr<VPictureCodec> codec = data->RetainDecoder();
    if (codec && codec->CanDecode()) return data;
  }
  // Falls back to the first representation even if nothing can decode it, so its size remains
  // available. Null means that the picture is empty.
  return fData.empty() ? nullptr : fData.front();
}

// The first vector representation wins, wherever it stands in the list; without one, printing uses
// the same data as the display.
VRefPtr<VPictureData> VPicture::RetainPictDataForPrinting() const {
  for (const auto& data : fData)
    if (data->IsVector()) return data;
  return RetainPictDataForDisplay();
}

bool VPicture::AppendPictData(const VRefPtr<VPictureData>& data) {
  // Refusing sCodec_opct keeps a picture from holding another whole picture, so rendering never
  // recurses through VPictureData_VPicture::Decode. The count limit is the one ReadPicture
  // enforces.
  if (!data || data->IsKind(sCodec_opct) || fData.size() >= kPictureMaxRepresentations) return false;
  fData.push_back(data);
  return true;
}

VRect VPicture::GetBounds() const {
  VRefPtr<VPictureData> data = RetainPictDataForDisplay();
  if (!data) return VRect();
  // A 100 × 50 image under a scale of 2 and a shift of (10, 20) has bounds of 200 × 100 starting
  // at (10, 20).
  return fMatrix.TransformRect(VRect(0, 0, data->GetWidth(), data->GetHeight()));
}

sLONG VPicture::GetWidth(bool natural) const {
  VRefPtr<VPictureData> data = RetainPictDataForDisplay();
  if (!data) return 0;
  return natural ? data->GetWidth() : ToPixels(GetBounds().GetWidth());
}

sLONG VPicture::GetHeight(bool natural) const {
  VRefPtr<VPictureData> data = RetainPictDataForDisplay();
  if (!data) return 0;
  return natural ? data->GetHeight() : ToPixels(GetBounds().GetHeight());
}

VError VPicture::WriteToStream(VStream& stream, sLONG reserved) const {
  if (reserved != 0 || !stream.IsWriting()) return kToolboxErrorWrite;
  VByteOrder previous = stream.GetByteOrder();
  // The stored form is little-endian on every machine; the caller's byte order is put back before
  // returning.
  stream.SetByteOrder(VByteOrder::kLittleEndian);
  stream.PutBytes(kPictureMagic, sizeof kPictureMagic);
  stream.PutLong(kPictureFormatVersion);
  for (Real value : {fMatrix.GetA(), fMatrix.GetB(), fMatrix.GetC(), fMatrix.GetD(), fMatrix.GetE(), fMatrix.GetF()})
    stream.PutReal(value);
  stream.PutLong(fSettings.GetInterpolationMode());
  stream.PutLong(static_cast<uLONG>(fData.size()));
  for (const auto& data : fData) {
    std::string id = data->GetEncoderID().ToUTF8();
    // Each representation takes 2 bytes for the ID's length, the ID, 8 bytes for the data's length
    // and the data: a 4-byte ID with 100 bytes of data makes 114.
    stream.PutWord(static_cast<uWORD>(id.size()));
    stream.PutBytes(id.data(), static_cast<VSize>(id.size()));
    stream.PutLong8(static_cast<uLONG8>(data->GetBytes().size()));
    stream.PutBytes(data->GetBytes().data(), static_cast<VSize>(data->GetBytes().size()));
  }
  stream.SetByteOrder(previous);
  // The single Put calls go unchecked; a failure among them is picked up here from the stream.
  return stream.GetLastError();
}

VError VPicture::ReadFromStream(VStream& stream) {
  VByteOrder previous = stream.GetByteOrder();
  stream.SetByteOrder(VByteOrder::kLittleEndian);
  VError error = stream.IsReading() ? ReadPicture(stream, *this) : kToolboxErrorRead;
  stream.SetByteOrder(previous);
  // A failed read leaves an empty picture, not the former content.
  if (error != VE_OK) Clear();
  return error;
}

VPictureData_VPicture::VPictureData_VPicture(VPicture picture, std::string bytes)
    : VPictureData(sCodec_opct, std::move(bytes), picture.GetWidth(false), picture.GetHeight(false)),
      fPicture(std::move(picture)) {}

VError VPictureData_VPicture::Decode(picimpl::DecodedPixels& out) const {
  VError error = VE_OK;
  out.surface = picimpl::RenderPicture(fPicture, &error);
  return error;
}

namespace picimpl {

// Draws the display representation through the matrix onto a new surface the size of the rounded
// bounds. The caller owns the surface; on failure it is null and outError tells why.
cairo_surface_t* RenderPicture(const VPicture& picture, VError* outError) {
  VError error = VE_OK;
  cairo_surface_t* result = nullptr;
  VRefPtr<VPictureData> data = picture.RetainPictDataForDisplay();
  VRect bounds = picture.GetBounds();
  cairo_surface_t* source = data ? Access::RetainSurface(*data, &error) : nullptr;
  if (!data) error = kToolboxErrorBadData;
  if (source) {
    result = CreateImageSurface(ToPixels(bounds.GetWidth()), ToPixels(bounds.GetHeight()));
    if (result) {
      cairo_t* cr = cairo_create(result);
      const VAffineTransform& m = picture.GetPictureMatrix();
      // Cairo applies the transform added last first: a source point goes through the picture's
      // matrix, then the shift brings the bounds' top left to (0, 0). With bounds starting at (10,
      // 20), the point (10, 20) lands on the first pixel.
      cairo_translate(cr, -bounds.GetLeft(), -bounds.GetTop());
      cairo_matrix_t matrix;
      cairo_matrix_init(&matrix, m.GetA(), m.GetB(), m.GetC(), m.GetD(), m.GetE(), m.GetF());
      cairo_transform(cr, &matrix);
      cairo_set_source_surface(cr, source, 0, 0);
      // The filter belongs to the pattern that cairo_set_source_surface has just made, so it has
      // to be set after that call.
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_paint(cr);
      cairo_destroy(cr);
    } else {
      error = kToolboxErrorLimit;
    }
    // Gives back the reference from RetainSurface, whether or not the result surface could be
    // made.
    cairo_surface_destroy(source);
  }
  if (outError) *outError = error;
  return result;
}

}  // namespace picimpl
}  // namespace nubo
