// VPicture: a picture as the host keeps it, several representations of one image (say a
// bitmap for the screen and a vector drawing for print) and a transform applied when drawn.
//
// Its stored form, our own ("NPIC"): all numbers little-endian.
//   4 bytes  "NPIC"
//   uLONG    format version (kPictureFormatVersion)
//   6 reals  the transform a b c d e f
//   uLONG    interpolation mode
//   uLONG    representation count (at most kPictureMaxRepresentations)
//   per representation: uWORD codec id length (at most kPictureMaxCodecIDLength), the id in
//   UTF-8, uLONG8 byte count, the bytes.
// Every count is checked against the bytes that remain before anything is allocated.
#pragma once

#include <vector>

#include "toolbox/core/VStream.h"
#include "toolbox/graphics/VGeometry.h"
#include "toolbox/graphics/VPictureData.h"

namespace nubo {

constexpr uLONG kPictureFormatVersion = 1;
constexpr uLONG kPictureMaxRepresentations = 16;
constexpr uWORD kPictureMaxCodecIDLength = 32;

enum VInterpolationMode : uLONG {
  kInterpolationModeDefault = 0,
  kInterpolationModeNearest = 1,  // blocky, for pixel art and screenshots
  kInterpolationModeSmooth = 2,   // the best filtering available
};
constexpr uLONG kInterpolationModeLast = kInterpolationModeSmooth;

class VPictureDrawSettings {
 public:
  VInterpolationMode GetInterpolationMode() const { return fInterpolation; }
  void SetInterpolationMode(VInterpolationMode mode) { fInterpolation = mode; }
  bool operator==(const VPictureDrawSettings&) const = default;

 private:
  VInterpolationMode fInterpolation = kInterpolationModeDefault;
};

class VPicture : public VObject {
 public:
  VPicture() = default;
  explicit VPicture(const VRefPtr<VPictureData>& data);

  // A picture from stored bytes: our own format, or the bytes of one representation in a
  // format recognised from the bytes. An empty picture, with the error on the stack, when
  // the bytes are damaged or of no known format.
  static VPicture FromPtr(const void* data, VSize size);
  // The picture of the data: the picture inside data of our own format, else a picture of
  // that one representation. Null data gives an empty picture.
  static VPicture FromVPictureData(const VRefPtr<VPictureData>& data);
  // Picture data for the picture. With shareSingle, a picture of one representation and no
  // transform gives that representation itself; otherwise the data is of our own format.
  // An empty picture gives null.
  static VRefPtr<VPictureData> CreatePictData(const VPicture& picture, bool shareSingle);

  bool IsNull() const { return fData.empty(); }
  void Clear();
  VIndex GetCountPictData() const { return static_cast<VIndex>(fData.size()); }
  // The representation at the position (from 1); null outside.
  VRefPtr<VPictureData> RetainNthPictData(VIndex position) const;
  // What the screen should show: the first representation the toolbox can decode.
  VRefPtr<VPictureData> RetainPictDataForDisplay() const;
  // What print should use: the first vector representation, else the display one.
  VRefPtr<VPictureData> RetainPictDataForPrinting() const;
  // Adds a representation; false for null data, data of our own format (nest nothing) or a
  // full picture.
  bool AppendPictData(const VRefPtr<VPictureData>& data);

  const VAffineTransform& GetPictureMatrix() const { return fMatrix; }
  void SetPictureMatrix(const VAffineTransform& matrix) { fMatrix = matrix; }
  void Scale(GReal factorX, GReal factorY, VMatrixOrder order = VMatrixOrder::kPrepend) {
    fMatrix.Scale(factorX, factorY, order);
  }
  VPictureDrawSettings& GetSettings() { return fSettings; }
  const VPictureDrawSettings& GetSettings() const { return fSettings; }

  // The size in pixels of the display representation: as drawn (through the transform), or
  // with `natural` its own.
  sLONG GetWidth(bool natural = false) const;
  sLONG GetHeight(bool natural = false) const;
  // The rectangle that the display representation covers once transformed.
  VRect GetBounds() const;

  // Writes the picture in our own format to a stream open for writing. `reserved` must be 0.
  VError WriteToStream(VStream& stream, sLONG reserved = 0) const;
  // Reads our own format from a stream open for reading; on error the picture is empty.
  VError ReadFromStream(VStream& stream);

 private:
  std::vector<VRefPtr<VPictureData>> fData;
  VAffineTransform fMatrix;
  VPictureDrawSettings fSettings;
};

// Picture data of our own format: a whole picture carried as one representation.
class VPictureData_VPicture : public VPictureData {
 public:
  static VRefPtr<VPictureData> CreatePictData(const VPicture& picture, bool shareSingle) {
    return VPicture::CreatePictData(picture, shareSingle);
  }
  const VPicture& GetPicture() const { return fPicture; }

  VPictureData_VPicture(VPicture picture, std::string bytes);

 protected:
  VError Decode(picimpl::DecodedPixels& out) const override;

 private:
  VPicture fPicture;
};

}  // namespace nubo
