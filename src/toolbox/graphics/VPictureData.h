// Picture data: one representation of a picture, its encoded bytes and the codec that reads
// them. Pixels are decoded on demand, once, and kept while the data lives.
//
// Nothing read from outside is trusted: the pixel size is taken from the bytes' own header
// and checked against the limits below before any pixel is allocated.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolbox/core/VBlob.h"
#include "toolbox/core/VObject.h"
#include "toolbox/core/VString.h"

namespace nubo {

// Codec ids: the file extension of the format, dot included.
inline const VString sCodec_opct(".npic");  // our own picture format: several representations and a transform
inline const VString sCodec_png(".png");
inline const VString sCodec_jpg(".jpg");
inline const VString sCodec_gif(".gif");
inline const VString sCodec_bmp(".bmp");
inline const VString sCodec_pdf(".pdf");
inline const VString sCodec_tiff(".tiff");
inline const VString sCodec_svg(".svg");
inline const VString sCodec_ostrelmeta(".ometa");  // the host's own vector records, kept as they are
inline const VString sCodec_blob(".blob");         // bytes of no known format, kept as they are
inline const VString sCodec_membitmap(".membmp");  // pixels made in memory, with no encoded form yet
inline const VString sCodec_memvector(".memvec");  // drawing made in memory, with no encoded form yet

// Limits on what a picture may claim before anything is allocated for it.
constexpr sLONG kPictureMaxPixelsPerSide = 20000;
constexpr sLONG8 kPictureMaxPixels = 50'000'000;
constexpr sLONG8 kPictureBytesPerPixel = 4;
constexpr sLONG8 kPictureMaxDecodedBytes = kPictureMaxPixels * kPictureBytesPerPixel;
constexpr VSize kPictureMaxEncodedBytes = VSize(256) << 20;

// True when a picture of that pixel size may be decoded.
constexpr bool IsPictureSizeAllowed(sLONG8 width, sLONG8 height) {
  return width > 0 && height > 0 && width <= kPictureMaxPixelsPerSide && height <= kPictureMaxPixelsPerSide &&
         width * height <= kPictureMaxPixels;
}

// What a codec reads: its id and its MIME types, the preferred one first.
class VPictureCodec : public VObject, public IRefCountable {
 public:
  // The codec of an id, or null for an id no codec has.
  static VRefPtr<VPictureCodec> RetainCodecForID(const VString& codecID);
  static VRefPtr<VPictureCodec> RetainCodecForMimeType(const VString& mimeType);

  const VString& GetCodecID() const { return fID; }
  VIndex CountMimeTypes() const { return static_cast<VIndex>(fMimeTypes.size()); }
  // The MIME type at the index (from 0); empty outside the list.
  VString GetNthMimeType(VIndex index) const;
  // Whether the toolbox can turn this codec's bytes into pixels.
  bool CanDecode() const { return fCanDecode; }
  bool IsVector() const { return fIsVector; }

  VPictureCodec(VString id, std::vector<VString> mimeTypes, bool canDecode, bool isVector)
      : fID(std::move(id)), fMimeTypes(std::move(mimeTypes)), fCanDecode(canDecode), fIsVector(isVector) {}

 private:
  VString fID;
  std::vector<VString> fMimeTypes;
  bool fCanDecode;
  bool fIsVector;
};

namespace picimpl {
struct DecodedPixels;
struct Access;
}  // namespace picimpl

// What a vector picture says of its own size: an SVG's width, height and view box.
struct VIntrinsicSize {
  // In pixels at 96 dpi; below 0 where the picture gives no size in absolute units.
  double width = -1;
  double height = -1;
  // How the picture fits a box of another shape, as kViewportAlign... bits: 1 left, 2 centre,
  // 4 right; 8 top, 16 middle, 32 bottom; 64 to cover the box rather than fit in it. 0 when it
  // stretches to the box, -1 when it has no view box and keeps its own size.
  sLONG aspectMode = -1;
};
constexpr sLONG kViewportAlignLeft = 1;
constexpr sLONG kViewportAlignCenter = 2;
constexpr sLONG kViewportAlignRight = 4;
constexpr sLONG kViewportAlignTop = 8;
constexpr sLONG kViewportAlignMiddle = 16;
constexpr sLONG kViewportAlignBottom = 32;
constexpr sLONG kViewportCover = 64;

class VPictureData : public VObject, public IRefCountable {
 public:
  // Picture data from encoded bytes whose format is recognised from the bytes themselves
  // (PNG, JPEG, GIF, BMP, TIFF, SVG, PDF: its first page). Null, with an error on the stack, when the bytes are
  // of no known format (kToolboxErrorBadFormat), damaged (kToolboxErrorBadData) or claim more
  // pixels than allowed (kToolboxErrorLimit).
  static VRefPtr<VPictureData> CreateFromBytes(std::string bytes);
  // Picture data of a given codec. Bytes of a codec the toolbox decodes are checked as above,
  // but PDF bytes whose first page cannot be read or passes the limits are kept, without a
  // pixel size, and fail only when drawn; the others (the host's vector records, plain blobs)
  // are kept as they are, without a pixel size.
  static VRefPtr<VPictureData> CreateFromBytes(std::string bytes, const VString& codecID);
  // The codec id of bytes that begin like a known format; empty when none fits.
  static VString SniffCodecID(std::string_view bytes);

  const VString& GetEncoderID() const { return fCodecID; }
  bool IsKind(const VString& codecID) const { return fCodecID == codecID; }
  VRefPtr<VPictureCodec> RetainDecoder() const { return VPictureCodec::RetainCodecForID(fCodecID); }

  // The size in pixels; 0 for data that the toolbox cannot decode.
  sLONG GetWidth() const { return fWidth; }
  sLONG GetHeight() const { return fHeight; }
  bool IsVector() const;
  // What the picture says of its own size; false for data that is no SVG, or one that cannot
  // be read.
  bool GetIntrinsicSize(VIntrinsicSize& outSize) const;

  // The encoded bytes (empty for pixels made in memory).
  std::string_view GetBytes() const { return fBytes; }
  VError SaveToBlob(VBlob& blob) const { return blob.FromData(fBytes.data(), static_cast<VSize>(fBytes.size())); }

  // The same picture in the MIME type given: this data when it is of that type already, else a
  // new encoding of its pixels. "image/png" and "image/jpeg" can be made. Null, with an error,
  // when the data cannot be decoded or the type cannot be written.
  VRefPtr<VPictureData> ConvertToPreferredMIMEType(const VString& mimeType) const;

  ~VPictureData() override;

 protected:
  VPictureData(VString codecID, std::string bytes, sLONG width, sLONG height);
  // Makes the pixels; called once, under the data's own lock.
  virtual VError Decode(picimpl::DecodedPixels& out) const;

 private:
  friend struct picimpl::Access;
  VString fCodecID;
  std::string fBytes;
  sLONG fWidth;
  sLONG fHeight;
  std::unique_ptr<picimpl::DecodedPixels> fDecoded;  // guarded by its own mutex
};

}  // namespace nubo
