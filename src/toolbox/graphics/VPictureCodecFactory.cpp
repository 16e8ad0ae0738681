// Encoding pixels to PNG (cairo) and JPEG (gdk-pixbuf), and the EXIF block we add to them.
#include "toolbox/graphics/VPictureCodecFactory.h"

#include <array>

#include "toolbox/core/VErrorBase.h"
#include "toolbox/graphics/PictureInternals.h"
#include "toolbox/graphics/PixbufLibrary.h"

namespace nubo {
namespace {

constexpr const char* kMimePNG = "image/png";
constexpr const char* kMimeJPEG = "image/jpeg";
// Text and not a number, since gdk-pixbuf takes its save options as pairs of strings.
constexpr const char* kJPEGQuality = "90";

// --- EXIF -----------------------------------------------------------------------------------
// A big-endian TIFF structure: IFD0 holds only the pointer to the EXIF IFD, which holds only
// the ImageUniqueID.
constexpr uWORD kTagExifIFDPointer = 0x8769;
constexpr uWORD kTagImageUniqueID = 0xA420;
constexpr uWORD kTypeASCII = 2;
constexpr uWORD kTypeLong = 4;
constexpr uLONG kTIFFHeaderSize = 8;
// BuildEXIF computes its offsets from this size (18 bytes), so a second entry in either IFD must
// change it.
constexpr uLONG kIFDSize = 2 + 12 + 4;  // one entry and the next-IFD offset

// Appends the low `bytes` bytes of the value, the highest first: 42 in 2 bytes becomes 00 2A.
// Higher bits are dropped without an error, so the caller makes sure that the value fits.
void PutBE(std::string& out, uLONG value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutEntry(std::string& out, uWORD tag, uWORD type, uLONG count, uLONG value) {
  PutBE(out, tag, 2);
  PutBE(out, type, 2);
  PutBE(out, count, 4);
  PutBE(out, value, 4);
}

// All offsets count from the first byte of the TIFF header. IFD0 starts at 8, the EXIF IFD at 8 +
// 18 = 26 and the text at 26 + 18 = 44, so an id of 32 characters gives a count of 33 and a block
// of 44 + 33 = 77 bytes. The parts are appended in exactly that order; moving one without its
// offset would leave a pointer to the wrong place.
std::string BuildEXIF(const std::string& uniqueID) {
  std::string tiff = "MM";
  PutBE(tiff, 42, 2);
  PutBE(tiff, kTIFFHeaderSize, 4);
  uLONG exifIFD = kTIFFHeaderSize + kIFDSize;
  PutBE(tiff, 1, 2);
  PutEntry(tiff, kTagExifIFDPointer, kTypeLong, 1, exifIFD);
  // A next-IFD offset of 0 ends the chain of IFDs.
  PutBE(tiff, 0, 4);
  uLONG stringOffset = exifIFD + kIFDSize;
  uLONG count = static_cast<uLONG>(uniqueID.size() + 1);  // with its terminating zero
  PutBE(tiff, 1, 2);
  PutEntry(tiff, kTagImageUniqueID, kTypeASCII, count, stringOffset);
  PutBE(tiff, 0, 4);
  tiff += uniqueID;
  tiff.push_back('\0');
  return tiff;
}

uLONG CRC32(std::string_view bytes) {
  // Built once, on the first call; each entry is the remainder of one byte value, so the loop
  // below takes a byte per step instead of a bit.
  static const std::array<uLONG, 256> table = [] {
    std::array<uLONG, 256> t{};
    for (uLONG n = 0; n < 256; ++n) {
      uLONG c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uLONG crc = 0xFFFFFFFFu;
  for (char b : bytes) crc = table[(crc ^ static_cast<uBYTE>(b)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// PNG: an eXIf chunk right after IHDR (it must come before the image data).
void InsertEXIFIntoPNG(std::string& png, const std::string& tiff) {
  // The 8-byte signature, then the IHDR chunk: length 4, type 4, data 13, CRC 4. The new chunk
  // therefore goes in at byte 33, in a PNG that starts with IHDR.
  constexpr size_t kAfterIHDR = 8 + 4 + 4 + 13 + 4;
  std::string chunk;
  PutBE(chunk, static_cast<uLONG>(tiff.size()), 4);
  // A chunk's length counts its data alone while its CRC covers type and data, so the type joins
  // the data only after the length is written.
  std::string body = "eXIf" + tiff;
  chunk += body;
  PutBE(chunk, CRC32(body), 4);
  png.insert(kAfterIHDR, chunk);
}

// JPEG: an APP1 segment after SOI and the JFIF segment when there is one.
VError InsertEXIFIntoJPEG(std::string& jpeg, const std::string& tiff) {
  constexpr size_t kSOISize = 2;
  constexpr size_t kMaxSegment = 0xFFFF;
  // The length is passed because a plain literal would end at the first of the two zeros, and both
  // belong to the identifier.
  std::string payload = std::string("Exif\0\0", 6) + tiff;
  // The 16-bit length of a segment counts its own two bytes, hence the + 2 here and where it is
  // written.
  if (payload.size() + 2 > kMaxSegment) return kToolboxErrorLimit;
  size_t at = kSOISize;
  // An APP0 segment stays directly behind SOI, so the insertion point moves past it. Its length
  // leaves out the 2 marker bytes: a length of 16 moves `at` from 2 to 2 + 2 + 16 = 20.
  if (jpeg.size() > at + 4 && static_cast<uBYTE>(jpeg[at]) == 0xFF && static_cast<uBYTE>(jpeg[at + 1]) == 0xE0)
    at += 2 + ((static_cast<uBYTE>(jpeg[at + 2]) << 8) | static_cast<uBYTE>(jpeg[at + 3]));
  // A segment length that points past the end would make the insert below throw.
  if (at > jpeg.size()) return kToolboxErrorBadData;
  std::string segment = "\xFF\xE1";
  PutBE(segment, static_cast<uLONG>(payload.size() + 2), 2);
  segment += payload;
  jpeg.insert(at, segment);
  return VE_OK;
}

// The unique id the settings ask for; empty when none. Refuses what cannot be written as
// EXIF ASCII.
VError GetUniqueID(const VValueBag* settings, std::string& outID) {
  outID.clear();
  if (!settings) return VE_OK;
  VValueBag* metadatas = settings->GetNthElement(ImageMeta::kKeyMetadatas, 0);
  VValueBag* exif = metadatas ? metadatas->GetNthElement(ImageMeta::kKeyEXIF, 0) : nullptr;
  VString id;
  // A missing bag on the way, a missing value or an empty id all mean that no id was asked for,
  // which is not an error.
  if (!exif || !exif->GetString(ImageMeta::kKeyImageUniqueID, id) || id.IsEmpty()) return VE_OK;
  if (id.GetLength() > kEXIFMaxImageUniqueIDLength) return kToolboxErrorLimit;
  for (VIndex i = 0; i < id.GetLength(); ++i)
    if (id[i] < 0x20 || id[i] > 0x7E) return kToolboxErrorBadData;
  outID = id.ToUTF8();
  return VE_OK;
}

// cairo calls this with one piece of the PNG after another; the closure is the string that gathers
// them.
cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// JPEG has no alpha: the pixels are laid over white.
VError EncodeJPEG(cairo_surface_t* surface, std::string& out) {
  const picimpl::PixbufLibrary* pixbufs = picimpl::GetPixbufLibrary();
  if (!pixbufs) return kToolboxErrorWrite;
  int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  GdkPixbuf* pixbuf = pixbufs->newPixbuf(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  if (!pixbuf) return kToolboxErrorMemory;
  // cairo may hold drawing back, so the surface is flushed before its memory is read directly.
  cairo_surface_flush(surface);
  const unsigned char* source = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  int targetStride = pixbufs->getRowStride(pixbuf);
  guchar* target = pixbufs->getPixels(pixbuf);
  for (int y = 0; y < height; ++y) {
    auto* in = reinterpret_cast<const uint32_t*>(source + static_cast<size_t>(y) * stride);
    guchar* row = target + static_cast<size_t>(y) * targetStride;
    for (int x = 0; x < width; ++x) {
      uint32_t pixel = in[x], a = pixel >> 24;
      // A premultiplied colour c over white is c + 255 - a: black at a = 128 gives 127, a fully
      // clear pixel gives 255. The sum fits a byte because a premultiplied c is at most a.
      auto overWhite = [a](uint32_t premultiplied) { return static_cast<guchar>(premultiplied + 255 - a); };
      row[size_t(3) * x] = overWhite((pixel >> 16) & 0xFF);
      row[size_t(3) * x + 1] = overWhite((pixel >> 8) & 0xFF);
      row[size_t(3) * x + 2] = overWhite(pixel & 0xFF);
    }
  }
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  // The options are a variadic list of names and values that must end with a null pointer.
  bool ok = pixbufs->saveToBuffer(pixbuf, &buffer, &size, "jpeg", &error, "quality", kJPEGQuality, nullptr);
  g_clear_error(&error);
  pixbufs->unref(pixbuf);
  if (!ok) return kToolboxErrorWrite;
  out.assign(buffer, size);
  g_free(buffer);
  return VE_OK;
}

}  // namespace

namespace picimpl {

// The id is checked before the costly encoding, and `out` is assigned only at the end, so a
// failure at any step leaves it as it was. The surface stays the caller's to release.
VError EncodeSurface(cairo_surface_t* surface, const VString& mimeType, const VValueBag* settings, std::string& out) {
  std::string uniqueID;
  if (VError error = GetUniqueID(settings, uniqueID); error != VE_OK) return error;
  std::string bytes;
  if (mimeType.EqualToUSASCIICString(kMimePNG, false)) {
    if (cairo_surface_write_to_png_stream(surface, AppendToString, &bytes) != CAIRO_STATUS_SUCCESS)
      return kToolboxErrorWrite;
    if (!uniqueID.empty()) InsertEXIFIntoPNG(bytes, BuildEXIF(uniqueID));
  } else if (mimeType.EqualToUSASCIICString(kMimeJPEG, false)) {
    if (VError error = EncodeJPEG(surface, bytes); error != VE_OK) return error;
    if (!uniqueID.empty())
      if (VError error = InsertEXIFIntoJPEG(bytes, BuildEXIF(uniqueID)); error != VE_OK) return error;
  } else {
    return kToolboxErrorBadFormat;
  }
  out = std::move(bytes);
  return VE_OK;
}

}  // namespace picimpl

VRefPtr<VPictureCodecFactory> VPictureCodecFactory::RetainDefault() {
  static VPictureCodecFactory* factory = new VPictureCodecFactory();  // lives as long as the process
  return VRefPtr<VPictureCodecFactory>(factory);
}

// Must accept the same types as EncodeSurface: a type accepted only here would be rendered first
// and refused afterwards.
bool VPictureCodecFactory::CanEncode(const VString& mimeType) const {
  return mimeType.EqualToUSASCIICString(kMimePNG, false) || mimeType.EqualToUSASCIICString(kMimeJPEG, false);
}

VError VPictureCodecFactory::Encode(const VPicture& picture, const VString& mimeType, VBlob& outBlob,
                                    const VValueBag* settings) const {
  if (!CanEncode(mimeType)) return _ThrowError(kToolboxErrorBadFormat, mimeType);
  VError error = VE_OK;
  cairo_surface_t* surface = picimpl::RenderPicture(picture, &error);
  if (!surface) return _ThrowError(error != VE_OK ? error : kToolboxErrorBadData);
  std::string bytes;
  error = picimpl::EncodeSurface(surface, mimeType, settings, bytes);
  // Released before the result is looked at, so that the error path lets go of it too.
  cairo_surface_destroy(surface);
  if (error != VE_OK) return _ThrowError(error, mimeType);
  return outBlob.FromData(bytes.data(), static_cast<VSize>(bytes.size()));
}

VError VPictureCodecFactory::Encode(const VPictureData& data, const VString& mimeType, VBlob& outBlob,
                                    const VValueBag* settings) const {
  return Encode(VPicture::FromVPictureData(VRefPtr<VPictureData>(const_cast<VPictureData*>(&data))), mimeType, outBlob,
                settings);
}

namespace ImageEncoding {
// Null settings give null, which ImageMeta::stWriter takes as nothing to write, so the two writers
// can be chained without a test between them.
VRefPtr<VValueBag> stWriter::CreateOrRetainMetadatas() {
  if (!fSettings) return nullptr;
  return VRefPtr<VValueBag>(fSettings->GetOrAddUniqueElement(ImageMeta::kKeyMetadatas));
}
}  // namespace ImageEncoding

namespace ImageMeta {
// The id is stored as given. GetUniqueID judges its length and characters when a picture is
// encoded, so a bad id shows up as an error of Encode.
void stWriter::SetEXIFImageUniqueID(const VString& id) {
  if (fMetadatas) fMetadatas->GetOrAddUniqueElement(kKeyEXIF)->SetString(kKeyImageUniqueID, id);
}
}  // namespace ImageMeta

}  // namespace nubo
