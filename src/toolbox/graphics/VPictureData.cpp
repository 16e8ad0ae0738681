// Recognising, measuring and decoding picture bytes. The pixel size is read from each
// format's own header, checked, and only then are the bytes handed to gdk-pixbuf (bitmaps),
// librsvg (SVG, which is given no base so that it reads nothing but the bytes) or poppler
// (PDF: the first page, which it reads from the bytes alone).
#include "toolbox/graphics/VPictureData.h"

#include <dlfcn.h>
#include <librsvg/rsvg.h>
#include <poppler.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

#include "toolbox/core/VErrorBase.h"
#include "toolbox/graphics/PictureInternals.h"
#include "toolbox/graphics/PixbufLibrary.h"

namespace nubo {
namespace {

using picimpl::DecodedPixels;

// mimeTypes is padded with nulls, so a loop over it must test each entry. A null pixbufType does
// not rule out decoding: Decode sends SVG and PDF to their own libraries, and a memory bitmap has
// its pixels from the start.
struct CodecEntry {
  const VString* id;
  const char* mimeTypes[3];
  bool canDecode;
  bool isVector;
  const char* pixbufType;  // gdk-pixbuf's name for the format, when it reads it
};

// canDecode makes CreateFromBytes measure the bytes, so a codec that sets it also needs a branch
// in MeasureBytes, unless CreateFromBytes refuses it beforehand as it does sCodec_opct and
// sCodec_membitmap.
const CodecEntry kCodecs[] = {
    {&sCodec_png, {"image/png"}, true, false, "png"},
    {&sCodec_jpg, {"image/jpeg", "image/jpg", "image/pjpeg"}, true, false, "jpeg"},
    {&sCodec_gif, {"image/gif"}, true, false, "gif"},
    {&sCodec_bmp, {"image/bmp", "image/x-bmp"}, true, false, "bmp"},
    {&sCodec_tiff, {"image/tiff"}, true, false, "tiff"},
    {&sCodec_svg, {"image/svg+xml"}, true, true, nullptr},
    {&sCodec_opct, {"image/x-nubo-picture"}, true, false, nullptr},
    {&sCodec_membitmap, {"image/x-nubo-bitmap"}, true, false, nullptr},
    {&sCodec_pdf, {"application/pdf"}, true, true, nullptr},
    {&sCodec_ostrelmeta, {"image/x-nubo-meta"}, false, true, nullptr},
    {&sCodec_memvector, {"image/x-nubo-vector"}, false, true, nullptr},
    {&sCodec_blob, {"application/octet-stream"}, false, false, nullptr},
};

// Two alternative spellings are led to the rows of sCodec_tiff and sCodec_jpg first. Callers
// should go on with the id of the row found, as MeasureBytes compares with the table's ids and
// knows no alternative spelling. Null for an unknown id.
const CodecEntry* FindCodec(const VString& id) {
  if (id.EqualToString(".tif", false)) return FindCodec(sCodec_tiff);
  if (id.EqualToString(".jpeg", false)) return FindCodec(sCodec_jpg);
  for (const CodecEntry& entry : kCodecs)
    if (entry.id->EqualToString(id, false)) return &entry;
  return nullptr;
}

// --- Header readers -------------------------------------------------------------------------

uLONG ReadBE(std::string_view bytes, size_t offset, size_t count) {
  // Does no bounds check of its own: the caller must have made sure that offset + count lies
  // within the bytes. At most 4 bytes fit the result.
  uLONG value = 0;
  for (size_t i = 0; i < count; ++i) value = (value << 8) | static_cast<uBYTE>(bytes[offset + i]);
  return value;
}
uLONG ReadLE(std::string_view bytes, size_t offset, size_t count) {
  uLONG value = 0;
  for (size_t i = count; i-- > 0;) value = (value << 8) | static_cast<uBYTE>(bytes[offset + i]);
  return value;
}

constexpr std::string_view kPNGSignature("\x89PNG\r\n\x1a\n", 8);
constexpr size_t kPNGHeaderEnd = 24;  // signature, IHDR length and type, width, height

// IHDR has to be the first chunk: its type stands at 12, after the 8-byte signature and the 4-byte
// chunk length, with width and height right behind it.
bool PNGSize(std::string_view b, sLONG8& w, sLONG8& h) {
  if (b.size() < kPNGHeaderEnd || b.substr(12, 4) != "IHDR") return false;
  w = ReadBE(b, 16, 4);
  h = ReadBE(b, 20, 4);
  return true;
}

// Deflate, which PNG compresses with, never packs more than this many bytes into one.
constexpr sLONG8 kDeflateMostRatio = 1032;

// Whether the bytes are enough to hold the pixels their header claims, at the most that
// deflate packs: a header that claims millions of pixels over a few bytes is refused before
// room is made for them. The pixels' bytes alone count, which no row layout makes fewer.
bool PNGCanHold(std::string_view b, sLONG8 w, sLONG8 h) {
  constexpr size_t kDepthAt = 24, kColorTypeAt = 25;
  // The samples of a pixel by colour type: grey, -, colour, palette, grey and alpha, -, colour
  // and alpha; 0 for a type that does not exist.
  constexpr std::array<sLONG8, 7> kChannels = {1, 0, 3, 1, 2, 0, 4};
  // PNGSize asks for 24 bytes only, and the depth and the colour type are the two bytes after
  // those.
  if (b.size() <= kColorTypeAt) return false;
  const auto type = static_cast<uBYTE>(b[kColorTypeAt]);
  if (type >= kChannels.size() || kChannels[type] == 0) return true;  // the decoder says what is wrong
  // For 100 by 100 pixels with 4 channels of 8 bits this is 320000 bits or 40000 bytes; at 1032 to
  // 1 a file of 39 bytes could hold them (40248) and one of 38 could not (39216).
  const sLONG8 pixelBits = w * h * kChannels[type] * static_cast<uBYTE>(b[kDepthAt]);
  return static_cast<sLONG8>(b.size()) * kDeflateMostRatio >= pixelBits / 8;
}

// The logical screen's width and height follow the 6-byte signature, 16 bits each.
bool GIFSize(std::string_view b, sLONG8& w, sLONG8& h) {
  constexpr size_t kScreenEnd = 10;
  if (b.size() < kScreenEnd) return false;
  w = ReadLE(b, 6, 2);
  h = ReadLE(b, 8, 2);
  return true;
}

bool BMPSize(std::string_view b, sLONG8& w, sLONG8& h) {
  constexpr uLONG kCoreHeaderSize = 12;
  // The file header takes 14 bytes and the smallest info header 12; in the larger headers the
  // 32-bit width and height end at byte 26 as well, so one test covers both branches.
  if (b.size() < 26) return false;
  if (ReadLE(b, 14, 4) == kCoreHeaderSize) {
    w = ReadLE(b, 18, 2);
    h = ReadLE(b, 20, 2);
  } else {
    w = static_cast<sLONG>(ReadLE(b, 18, 4));
    // The stored number is made signed before its absolute value is taken: FFFFFF9C is -100 and
    // gives 100. Working in 64 bits keeps the lowest 32-bit value from overflowing.
    h = std::llabs(static_cast<sLONG>(ReadLE(b, 22, 4)));  // negative: rows top-down
  }
  return true;
}

// Walks from segment to segment, by their lengths, until a frame header gives the size. Running
// out of bytes or meeting something that is not a marker fails.
bool JPEGSize(std::string_view b, sLONG8& w, sLONG8& h) {
  // Starts behind the two bytes of SOI.
  size_t pos = 2;
  while (pos + 4 <= b.size()) {
    if (static_cast<uBYTE>(b[pos]) != 0xFF) return false;
    uBYTE marker = static_cast<uBYTE>(b[pos + 1]);
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
      pos += 2;
      continue;
    }
    uLONG length = ReadBE(b, pos + 2, 2);
    // The length counts its own two bytes, so a smaller one is damage.
    if (length < 2) return false;
    // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
    // coding conditions).
    bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (isFrame) {
      // Marker 2, length 2 and precision 1 come first, so the height is at + 5 and the width at +
      // 7, ending at + 9.
      if (pos + 9 > b.size()) return false;
      h = ReadBE(b, pos + 5, 2);
      w = ReadBE(b, pos + 7, 2);
      return true;
    }
    if (marker == 0xDA) return false;  // scan data before any frame header
    // The marker is not part of the length: a segment of length 16 at 2 leads to 20.
    pos += 2 + length;
  }
  return false;
}

// Reads the first IFD only. Offsets in the file are not believed until they are compared with the
// number of bytes.
bool TIFFSize(std::string_view b, sLONG8& w, sLONG8& h) {
  constexpr uLONG kTagWidth = 256, kTagHeight = 257;
  constexpr uLONG kTypeShort = 3, kTypeLong = 4;
  constexpr size_t kEntrySize = 12;
  if (b.size() < 8) return false;
  // "MM" marks big-endian numbers, "II" little-endian; everything after it is read in that order.
  bool big = b[0] == 'M';
  auto read = [&](size_t offset, size_t count) { return big ? ReadBE(b, offset, count) : ReadLE(b, offset, count); };
  size_t ifd = read(4, 4);
  if (ifd + 2 > b.size()) return false;
  size_t count = read(ifd, 2);
  // Once the whole entry table is known to lie within the bytes, the loop can read its entries
  // without further tests.
  if (ifd + 2 + count * kEntrySize > b.size()) return false;
  // Stays -1 for a tag that is missing or of a type other than SHORT or LONG, and then the last
  // line refuses the file.
  w = h = -1;
  for (size_t i = 0; i < count; ++i) {
    size_t entry = ifd + 2 + i * kEntrySize;
    uLONG tag = read(entry, 2), type = read(entry + 2, 2);
    if (tag != kTagWidth && tag != kTagHeight) continue;
    // The value field starts 8 bytes into the entry. A SHORT fills its first two bytes in either
    // byte order, so it must be read as 2 bytes: as 4, a big-endian 100 would come out as 100 *
    // 65536.
    sLONG8 value = type == kTypeShort ? read(entry + 8, 2) : type == kTypeLong ? read(entry + 8, 4) : -1;
    (tag == kTagWidth ? w : h) = value;
  }
  return w >= 0 && h >= 0;
}

// The first character other than white space, after an optional UTF-8 byte order mark, must be
// '<'. The root tag may come later, behind an XML declaration or comments, but has to start within
// the first 4096 bytes.
bool LooksLikeSVG(std::string_view b) {
  constexpr size_t kSniffLength = 4096;
  std::string_view head = b.substr(0, std::min(b.size(), kSniffLength));
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  size_t first = head.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || head[first] != '<') return false;
  return head.find("<svg") != std::string_view::npos;
}

// --- Decoding -------------------------------------------------------------------------------

// gdk-pixbuf, librsvg and poppler bring some fifty libraries between them, whose loading would
// cost every process a dozen milliseconds before it starts, pictures or not. They are opened the
// first time a picture of theirs is read, by the names of the versions whose headers we build
// against.
constexpr const char* kPixbufLibraryName = "libgdk_pixbuf-2.0.so.0";
constexpr const char* kSVGLibraryName = "librsvg-2.so.2";
constexpr const char* kPDFLibraryName = "libpoppler-glib.so.8";

// Takes the function's type from the pointer it fills. A library that did not open gives a null
// pointer and false, so callers can bind without testing the handle first.
template <typename Function>
bool Bind(void* library, const char* name, Function& outFunction) {
  outFunction = library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
  return outFunction != nullptr;
}

// gdk-pixbuf's RGBA rows, straight alpha, into cairo's premultiplied native-endian ARGB.
cairo_surface_t* SurfaceFromPixbuf(const picimpl::PixbufLibrary& pixbufs, GdkPixbuf* pixbuf) {
  int width = pixbufs.getWidth(pixbuf), height = pixbufs.getHeight(pixbuf);
  cairo_surface_t* surface = picimpl::CreateImageSurface(width, height);
  if (!surface) return nullptr;
  int channels = pixbufs.getChannelCount(pixbuf);
  bool alpha = pixbufs.getHasAlpha(pixbuf);
  // Rows may be padded on both sides, so each side steps by its own stride and not by width times
  // channels.
  int sourceStride = pixbufs.getRowStride(pixbuf);
  const guchar* source = pixbufs.readPixels(pixbuf);
  int stride = cairo_image_surface_get_stride(surface);
  cairo_surface_flush(surface);
  unsigned char* target = cairo_image_surface_get_data(surface);
  for (int y = 0; y < height; ++y) {
    const guchar* in = source + static_cast<size_t>(y) * sourceStride;
    auto* out = reinterpret_cast<uint32_t*>(target + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width; ++x, in += channels) {
      uint32_t a = alpha ? in[3] : 0xFF;
      // Adding 127 rounds to the nearest: 200 at alpha 128 is (25600 + 127) / 255 = 100. An opaque
      // pixel keeps its colour exactly.
      auto premultiply = [a](uint32_t c) { return (c * a + 127) / 255; };
      out[x] = (a << 24) | (premultiply(in[0]) << 16) | (premultiply(in[1]) << 8) | premultiply(in[2]);
    }
  }
  // cairo has to be told that its pixels were changed behind its back, or it may go on using what
  // it had cached.
  cairo_surface_mark_dirty(surface);
  return surface;
}

VError DecodeWithPixbuf(const char* type, std::string_view bytes, DecodedPixels& out) {
  const picimpl::PixbufLibrary* pixbufs = picimpl::GetPixbufLibrary();
  if (!pixbufs) return kToolboxErrorBadFormat;
  GError* error = nullptr;
  // The type is named instead of being left to gdk-pixbuf to guess, so the reader used is the one
  // for the codec that was measured.
  GdkPixbufLoader* loader = pixbufs->newLoader(type, &error);
  if (!loader) {
    g_clear_error(&error);
    return kToolboxErrorBadFormat;
  }
  bool ok = pixbufs->writeLoader(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &error);
  // A loader must be closed before it is released, even after a failed write. A failed write has
  // already filled `error`, and GLib does not allow a second error over the first, so the close
  // gets null then. `&& ok` stands last so that the close runs in both cases.
  ok = pixbufs->closeLoader(loader, ok ? &error : nullptr) && ok;
  g_clear_error(&error);
  // The pixbuf belongs to the loader: it is read before the loader is released and not released by
  // itself.
  GdkPixbuf* pixbuf = ok ? pixbufs->getLoaderPixbuf(loader) : nullptr;
  VError result = kToolboxErrorBadData;
  if (pixbuf) {
    // Checked again on the decoded pixels, whose size need not agree with the header that
    // MeasureBytes read.
    if (!IsPictureSizeAllowed(pixbufs->getWidth(pixbuf), pixbufs->getHeight(pixbuf))) {
      result = kToolboxErrorLimit;
    } else if ((out.surface = SurfaceFromPixbuf(*pixbufs, pixbuf))) {
      result = VE_OK;
    }
  }
  pixbufs->unref(loader);
  return result;
}

// decltype takes each pointer's type from the library's header without linking to the library.
struct SVGLibrary {
  decltype(&rsvg_handle_new_from_data) newFromData = nullptr;
  decltype(&rsvg_handle_get_intrinsic_dimensions) getIntrinsicDimensions = nullptr;
  decltype(&rsvg_handle_render_document) renderDocument = nullptr;
  decltype(&g_object_unref) unref = nullptr;
};

// Null when the library or one of its entries cannot be had: SVG pictures then do not decode.
const SVGLibrary* GetSVGLibrary() {
  // Tried once in a process: the static keeps the outcome, a failure included, and threads that
  // arrive together wait for the first. The handle is left open because the entries point into the
  // library.
  static const std::optional<SVGLibrary> library = []() -> std::optional<SVGLibrary> {
    void* handle = dlopen(kSVGLibraryName, RTLD_NOW | RTLD_LOCAL);
    SVGLibrary entries;
    // All or nothing, so users of the table need not test single entries. dlsym also searches what
    // the library depends on, which is how g_object_unref, an entry of GObject, is found through
    // this handle.
    if (Bind(handle, "rsvg_handle_new_from_data", entries.newFromData) &&
        Bind(handle, "rsvg_handle_get_intrinsic_dimensions", entries.getIntrinsicDimensions) &&
        Bind(handle, "rsvg_handle_render_document", entries.renderDocument) &&
        Bind(handle, "g_object_unref", entries.unref))
      return entries;
    return std::nullopt;
  }();
  return library ? &*library : nullptr;
}

// The same scheme as SVGLibrary, with the entries needed to open a document, measure a page and
// draw it.
struct PDFLibrary {
  decltype(&poppler_document_new_from_bytes) newFromBytes = nullptr;
  decltype(&poppler_document_get_n_pages) getPageCount = nullptr;
  decltype(&poppler_document_get_page) getPage = nullptr;
  decltype(&poppler_page_get_size) getPageSize = nullptr;
  decltype(&poppler_page_render) renderPage = nullptr;
  decltype(&g_object_unref) unref = nullptr;
};

// Null when the library or one of its entries cannot be had: PDF pictures then do not decode.
const PDFLibrary* GetPDFLibrary() {
  static const std::optional<PDFLibrary> library = []() -> std::optional<PDFLibrary> {
    void* handle = dlopen(kPDFLibraryName, RTLD_NOW | RTLD_LOCAL);
    PDFLibrary entries;
    if (Bind(handle, "poppler_document_new_from_bytes", entries.newFromBytes) &&
        Bind(handle, "poppler_document_get_n_pages", entries.getPageCount) &&
        Bind(handle, "poppler_document_get_page", entries.getPage) &&
        Bind(handle, "poppler_page_get_size", entries.getPageSize) &&
        Bind(handle, "poppler_page_render", entries.renderPage) && Bind(handle, "g_object_unref", entries.unref))
      return entries;
    return std::nullopt;
  }();
  return library ? &*library : nullptr;
}

// The caller releases the handle through the library's `unref`. A handle that is not null also
// proves that GetSVGLibrary gives a table, which is why the callers use it without a test.
RsvgHandle* OpenSVG(std::string_view bytes) {
  const SVGLibrary* svg = GetSVGLibrary();
  if (!svg) return nullptr;
  GError* error = nullptr;
  RsvgHandle* handle = svg->newFromData(reinterpret_cast<const guint8*>(bytes.data()), bytes.size(), &error);
  g_clear_error(&error);
  return handle;
}

// Pixels at 96 dpi in an absolute length of an SVG; below 0 for a percentage. Lengths in
// font units take a font of 16 pixels.
double SVGLengthPixels(const RsvgLength& length) {
  // For example 12 pt is 12 * 96 / 72 = 16 pixels, and 2.54 cm is 96.
  constexpr double kPixelsPerInch = 96, kFontPixels = 16;
  switch (length.unit) {
    case RSVG_UNIT_PX:
      return length.length;
    case RSVG_UNIT_IN:
      return length.length * kPixelsPerInch;
    case RSVG_UNIT_CM:
      return length.length * kPixelsPerInch / 2.54;
    case RSVG_UNIT_MM:
      return length.length * kPixelsPerInch / 25.4;
    case RSVG_UNIT_PT:
      return length.length * kPixelsPerInch / 72;
    case RSVG_UNIT_PC:
      return length.length * kPixelsPerInch / 6;
    case RSVG_UNIT_EM:
      return length.length * kFontPixels;
    case RSVG_UNIT_EX:
      return length.length * kFontPixels / 2;
    // A percentage refers to a surrounding viewport, which is not known here; SVGSize takes the
    // negative result as a side that is not given.
    default:
      return -1;
  }
}

// How the root element's preserveAspectRatio fits a picture with a view box into a box.
sLONG SVGAspectMode(std::string_view bytes) {
  constexpr sLONG kDefaultMode = kViewportAlignCenter | kViewportAlignMiddle;  // "xMidYMid meet"
  const size_t tag = bytes.find("<svg");
  if (tag == std::string_view::npos) return kDefaultMode;
  // Only the root's start tag is searched, so that an attribute of an element inside is not taken
  // for the root's. Without a '>' the count becomes huge and substr stops at the end of the bytes.
  const std::string_view head = bytes.substr(tag, bytes.find('>', tag) - tag);
  const size_t name = head.find("preserveAspectRatio");
  // A miss is passed on from step to step, so the one test after `close` covers a missing
  // attribute, a missing quote and a value that never ends. The closing quote must be the same
  // character as the opening one.
  const size_t open = name == std::string_view::npos ? name : head.find_first_of("\"'", name);
  const size_t close = open == std::string_view::npos ? open : head.find(head[open], open + 1);
  if (close == std::string_view::npos) return kDefaultMode;
  const std::string_view value = head.substr(open + 1, close - open - 1);
  auto has = [&](const char* word) { return value.find(word) != std::string_view::npos; };
  if (has("none")) return 0;
  // "xMinYMax slice" gives left, bottom and cover; an axis for which neither end is named is
  // centred.
  sLONG mode = has("xMin") ? kViewportAlignLeft : has("xMax") ? kViewportAlignRight : kViewportAlignCenter;
  mode |= has("YMin") ? kViewportAlignTop : has("YMax") ? kViewportAlignBottom : kViewportAlignMiddle;
  if (has("slice")) mode |= kViewportCover;
  return mode;
}

// The SVG's size in pixels at 96 dpi, as a browser sizes a picture: its width and height where
// it gives them in absolute units; a side it does not give follows the other through the view
// box, or else is 300 by 150 pixels.
bool SVGSize(RsvgHandle* handle, sLONG8& w, sLONG8& h) {
  constexpr double kDefaultWidth = 300, kDefaultHeight = 150;
  gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
  RsvgLength lw{}, lh{};
  RsvgRectangle viewBox{};
  GetSVGLibrary()->getIntrinsicDimensions(handle, &hasWidth, &lw, &hasHeight, &lh, &hasViewBox, &viewBox);
  double width = hasWidth ? SVGLengthPixels(lw) : -1;
  double height = hasHeight ? SVGLengthPixels(lh) : -1;
  const bool aspect = hasViewBox && viewBox.width > 0 && viewBox.height > 0;
  // These three lines depend on their order. With neither side given the width is set first and
  // the height then follows from it: a view box of 200 by 50 gives 300 by 75, no view box 300 by
  // 150. With only a height of 100, the same view box gives a width of 400.
  if (width < 0 && height < 0) width = kDefaultWidth;
  if (height < 0) height = aspect ? width * viewBox.height / viewBox.width : kDefaultHeight;
  if (width < 0) width = aspect ? height * viewBox.width / viewBox.height : kDefaultWidth;
  // Must come before the casts, since converting a double that the integer type cannot hold is
  // undefined.
  if (!std::isfinite(width) || !std::isfinite(height) || width > 1e9 || height > 1e9) return false;
  // Rounded up so that a fraction of a pixel at the edge keeps its place: 10.2 becomes 11.
  w = static_cast<sLONG8>(std::ceil(width));
  h = static_cast<sLONG8>(std::ceil(height));
  return true;
}

// Draws at the size measured earlier. On success the surface passes to `out`; on failure it is
// destroyed here and `out` is untouched.
VError DecodeSVG(std::string_view bytes, sLONG width, sLONG height, DecodedPixels& out) {
  RsvgHandle* handle = OpenSVG(bytes);
  if (!handle) return kToolboxErrorBadData;
  cairo_surface_t* surface = picimpl::CreateImageSurface(width, height);
  // The result when no surface can be made; otherwise one of the branches below replaces it.
  VError result = kToolboxErrorMemory;
  if (surface) {
    cairo_t* cr = cairo_create(surface);
    // The document is fitted into the whole surface, so its lengths in other units need no
    // conversion here.
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    GError* error = nullptr;
    bool ok = GetSVGLibrary()->renderDocument(handle, cr, &viewport, &error);
    g_clear_error(&error);
    cairo_destroy(cr);
    if (ok) {
      out.surface = surface;
      result = VE_OK;
    } else {
      cairo_surface_destroy(surface);
      result = kToolboxErrorBadData;
    }
  }
  GetSVGLibrary()->unref(handle);
  return result;
}

// A PDF document over bytes that outlive it; null for bytes it cannot read (damaged, or
// locked by a password).
PopplerDocument* OpenPDF(std::string_view bytes) {
  const PDFLibrary* pdf = GetPDFLibrary();
  if (!pdf) return nullptr;
  // Only refers to the caller's memory and copies nothing, so the document has to be released
  // while the bytes still exist. PDFSize and DecodePDF both do that before they return.
  GBytes* data = g_bytes_new_static(bytes.data(), bytes.size());
  GError* error = nullptr;
  PopplerDocument* document = pdf->newFromBytes(data, nullptr, &error);
  g_clear_error(&error);
  g_bytes_unref(data);
  return document;
}

// A PDF picture is its first page, a CSS pixel for each 96th of an inch.
constexpr double kPDFPixelsPerPoint = 96.0 / 72.0;

// A page of 612 by 792 points gives 816 by 1056 pixels. The document is opened for measuring and
// closed again; DecodePDF opens it anew.
bool PDFSize(std::string_view bytes, sLONG8& w, sLONG8& h) {
  PopplerDocument* document = OpenPDF(bytes);
  if (!document) return false;
  bool ok = false;
  if (GetPDFLibrary()->getPageCount(document) > 0) {
    PopplerPage* page = GetPDFLibrary()->getPage(document, 0);
    double width = 0, height = 0;
    if (page) GetPDFLibrary()->getPageSize(page, &width, &height);
    if (page) GetPDFLibrary()->unref(page);
    width *= kPDFPixelsPerPoint;
    height *= kPDFPixelsPerPoint;
    // A page that could not be had leaves both at 0 and fails here, together with sizes that are
    // not finite or would not survive the casts.
    if (std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0 && width < 1e9 && height < 1e9) {
      w = static_cast<sLONG8>(std::ceil(width));
      h = static_cast<sLONG8>(std::ceil(height));
      ok = true;
    }
  }
  GetPDFLibrary()->unref(document);
  return ok;
}

VError DecodePDF(std::string_view bytes, sLONG width, sLONG height, DecodedPixels& out) {
  if (width <= 0 || height <= 0) {
    // Kept without a size: its first page could not be read, or passes the limits.
    sLONG8 w = 0, h = 0;
    // Measuring again tells the two causes apart: if a size can be read after all, it was refused
    // for passing the limits.
    return PDFSize(bytes, w, h) ? kToolboxErrorLimit : kToolboxErrorBadData;
  }
  PopplerDocument* document = OpenPDF(bytes);
  if (!document) return kToolboxErrorBadData;
  PopplerPage* page = GetPDFLibrary()->getPageCount(document) > 0 ? GetPDFLibrary()->getPage(document, 0) : nullptr;
  // Assumes that the surface will fail, when there is a page; drawing replaces this result.
  VError result = page ? kToolboxErrorMemory : kToolboxErrorBadData;
  cairo_surface_t* surface = page ? picimpl::CreateImageSurface(width, height) : nullptr;
  if (surface) {
    // What the page leaves unpainted stays transparent, as it does in SVG pictures.
    cairo_t* cr = cairo_create(surface);
    double pageWidth = 0, pageHeight = 0;
    GetPDFLibrary()->getPageSize(page, &pageWidth, &pageHeight);
    // poppler draws in points, so the page is scaled to the surface. Each axis has its own factor
    // because each was rounded up by itself: 595 points are 793.33 pixels, 794 on the surface, and
    // the factor is 794 / 595.
    cairo_scale(cr, width / pageWidth, height / pageHeight);
    GetPDFLibrary()->renderPage(page, cr);
    // Rendering a page returns nothing, so a failure can only be seen in the state of the cairo
    // context.
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (ok) {
      out.surface = surface;
      result = VE_OK;
    } else {
      cairo_surface_destroy(surface);
      result = kToolboxErrorBadData;
    }
  }
  if (page) GetPDFLibrary()->unref(page);
  GetPDFLibrary()->unref(document);
  return result;
}

// The pixel size that the bytes of a decodable codec claim; an error when the header is
// damaged or the size passes the limits.
VError MeasureBytes(const VString& codecID, std::string_view bytes, sLONG& outWidth, sLONG& outHeight) {
  // Held in 64 bits, so that an unsigned 32-bit number from a header keeps its value until the
  // limits are checked; it is narrowed only after that. The outputs are written only on success.
  sLONG8 w = 0, h = 0;
  bool ok = false;
  if (codecID == sCodec_png)
    ok = PNGSize(bytes, w, h);
  else if (codecID == sCodec_jpg)
    ok = JPEGSize(bytes, w, h);
  else if (codecID == sCodec_gif)
    ok = GIFSize(bytes, w, h);
  else if (codecID == sCodec_bmp)
    ok = BMPSize(bytes, w, h);
  else if (codecID == sCodec_tiff)
    ok = TIFFSize(bytes, w, h);
  else if (codecID == sCodec_svg) {
    RsvgHandle* handle = OpenSVG(bytes);
    ok = handle && SVGSize(handle, w, h);
    // Also reached when the SVG opened but gave no usable size.
    if (handle) GetSVGLibrary()->unref(handle);
  } else if (codecID == sCodec_pdf) {
    ok = PDFSize(bytes, w, h);
  }
  if (!ok) return kToolboxErrorBadData;
  if (!IsPictureSizeAllowed(w, h)) return kToolboxErrorLimit;
  outWidth = static_cast<sLONG>(w);
  outHeight = static_cast<sLONG>(h);
  return VE_OK;
}

// Adds no behaviour: it is the class that CreateFromBytes and CreateMemBitmap construct, and
// decoding it runs VPictureData::Decode.
class VPictureDataImpl : public VPictureData {
 public:
  VPictureDataImpl(VString codecID, std::string bytes, sLONG width, sLONG height)
      : VPictureData(std::move(codecID), std::move(bytes), width, height) {}
};

}  // namespace

// --- VPictureCodec --------------------------------------------------------------------------

VRefPtr<VPictureCodec> VPictureCodec::RetainCodecForID(const VString& codecID) {
  const CodecEntry* entry = FindCodec(codecID);
  if (!entry) return nullptr;
  std::vector<VString> types;
  for (const char* type : entry->mimeTypes)
    if (type) types.emplace_back(type);
  // Built from the table's row, so a codec asked for by an alternative spelling reports the
  // table's id.
  return MakeRef<VPictureCodec>(*entry->id, std::move(types), entry->canDecode, entry->isVector);
}

VRefPtr<VPictureCodec> VPictureCodec::RetainCodecForMimeType(const VString& mimeType) {
  // The first row that lists the type wins, so a type should stand in one row only.
  for (const CodecEntry& entry : kCodecs)
    for (const char* type : entry.mimeTypes)
      if (type && mimeType.EqualToUSASCIICString(type, false)) return RetainCodecForID(*entry.id);
  return nullptr;
}

// Counts from 0; an index outside the list gives an empty string.
VString VPictureCodec::GetNthMimeType(VIndex index) const {
  return index >= 0 && index < CountMimeTypes() ? fMimeTypes[static_cast<size_t>(index)] : VString();
}

// --- VPictureData ---------------------------------------------------------------------------

VPictureData::VPictureData(VString codecID, std::string bytes, sLONG width, sLONG height)
    : fCodecID(std::move(codecID)),
      fBytes(std::move(bytes)),
      fWidth(width),
      fHeight(height),
      fDecoded(std::make_unique<DecodedPixels>()) {}

// Defined here because destroying fDecoded needs the complete DecodedPixels type.
VPictureData::~VPictureData() = default;

bool VPictureData::IsVector() const {
  const CodecEntry* entry = FindCodec(fCodecID);
  return entry && entry->isVector;
}

// Reports what the document itself says, without SVGSize's fallbacks, for callers that lay the
// picture out in a box. The bytes are parsed anew at each call. False for other codecs and for an
// SVG that cannot be opened.
bool VPictureData::GetIntrinsicSize(VIntrinsicSize& outSize) const {
  if (fCodecID != sCodec_svg) return false;
  RsvgHandle* handle = OpenSVG(fBytes);
  if (!handle) return false;
  gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
  RsvgLength width{}, height{};
  RsvgRectangle viewBox{};
  GetSVGLibrary()->getIntrinsicDimensions(handle, &hasWidth, &width, &hasHeight, &height, &hasViewBox, &viewBox);
  GetSVGLibrary()->unref(handle);
  outSize = VIntrinsicSize();
  // A percentage gives -1 here, while a side that is not given at all keeps the default of
  // VIntrinsicSize.
  if (hasWidth) outSize.width = SVGLengthPixels(width);
  if (hasHeight) outSize.height = SVGLengthPixels(height);
  // Without a usable view box there is no ratio to preserve, so the attribute is not looked at.
  if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) outSize.aspectMode = SVGAspectMode(fBytes);
  return true;
}

// Looks at the leading bytes only, so a match does not mean that the rest can be read. SVG comes
// last because its test is a search through text and not a fixed signature. An empty id means not
// recognised.
VString VPictureData::SniffCodecID(std::string_view b) {
  if (b.starts_with(kPNGSignature)) return sCodec_png;
  if (b.starts_with("\xFF\xD8\xFF")) return sCodec_jpg;
  if (b.starts_with("GIF87a") || b.starts_with("GIF89a")) return sCodec_gif;
  if (b.starts_with("BM")) return sCodec_bmp;
  // The lengths are given because both signatures contain a zero byte.
  if (b.starts_with(std::string_view("II*\0", 4)) || b.starts_with(std::string_view("MM\0*", 4))) return sCodec_tiff;
  if (b.starts_with("%PDF-")) return sCodec_pdf;
  if (LooksLikeSVG(b)) return sCodec_svg;
  return VString();
}

VRefPtr<VPictureData> VPictureData::CreateFromBytes(std::string bytes) {
  VString codecID = SniffCodecID(bytes);
  if (codecID.IsEmpty()) {
    _ThrowError(kToolboxErrorBadFormat);
    return nullptr;
  }
  return CreateFromBytes(std::move(bytes), codecID);
}

// The given codec decides how the bytes are read; they are not sniffed here. Null comes with an
// error thrown: for an unknown or refused codec, for too many bytes, or for a header that cannot
// be measured.
VRefPtr<VPictureData> VPictureData::CreateFromBytes(std::string bytes, const VString& codecID) {
  const CodecEntry* entry = FindCodec(codecID);
  if (!entry || *entry->id == sCodec_membitmap || *entry->id == sCodec_opct) {
    // Our own format comes in through VPicture; pixels in memory have no bytes to read.
    _ThrowError(kToolboxErrorBadFormat, codecID);
    return nullptr;
  }
  if (static_cast<VSize>(bytes.size()) > kPictureMaxEncodedBytes) {
    _ThrowError(kToolboxErrorLimit);
    return nullptr;
  }
  sLONG width = 0, height = 0;
  // Codecs that cannot be decoded are stored unmeasured, with a size of 0 by 0.
  if (entry->canDecode) {
    if (VError error = MeasureBytes(*entry->id, bytes, width, height); error != VE_OK) {
      if (*entry->id == sCodec_pdf) {
        // PDF bytes were always kept as they came: those that cannot be drawn still are.
        width = height = 0;
      } else {
        _ThrowError(error, codecID);
        return nullptr;
      }
    }
  }
  return MakeRef<VPictureDataImpl>(*entry->id, std::move(bytes), width, height);
}

// Called by Access::RetainSurface, which holds the lock and keeps the outcome. Errors are returned
// and not thrown here, as RetainSurface throws them.
VError VPictureData::Decode(DecodedPixels& out) const {
  const CodecEntry* entry = FindCodec(fCodecID);
  if (!entry || !entry->canDecode) return kToolboxErrorBadFormat;
  // Has to come before gdk-pixbuf sees the bytes, since the loader makes room for the pixels that
  // the header claims.
  if (fCodecID == sCodec_png && !PNGCanHold(fBytes, fWidth, fHeight)) return kToolboxErrorBadData;
  if (entry->pixbufType) return DecodeWithPixbuf(entry->pixbufType, fBytes, out);
  if (fCodecID == sCodec_svg) return DecodeSVG(fBytes, fWidth, fHeight, out);
  if (fCodecID == sCodec_pdf) return DecodePDF(fBytes, fWidth, fHeight, out);
  // Reached by decodable codecs with no reader here, such as sCodec_opct, whose own class
  // overrides this method.
  return kToolboxErrorBadFormat;
}

VRefPtr<VPictureData> VPictureData::ConvertToPreferredMIMEType(const VString& mimeType) const {
  VRefPtr<VPictureCodec> target = VPictureCodec::RetainCodecForMimeType(mimeType);
  // Data that is already of the wanted codec is returned itself, without a loss from encoding it
  // again. An unknown MIME type gives a null target and goes on, to be refused by EncodeSurface.
  if (target && target->GetCodecID() == fCodecID) return VRefPtr<VPictureData>(const_cast<VPictureData*>(this));
  VError error = VE_OK;
  cairo_surface_t* surface = picimpl::Access::RetainSurface(*this, &error);
  // RetainSurface has thrown the error already, so throwing it here would report it twice.
  if (!surface) return nullptr;
  std::string bytes;
  error = picimpl::EncodeSurface(surface, mimeType, nullptr, bytes);
  cairo_surface_destroy(surface);
  if (error != VE_OK) {
    _ThrowError(error, mimeType);
    return nullptr;
  }
  // The new bytes are PNG or JPEG, the two that EncodeSurface writes, so sniffing finds their
  // codec and the header is measured like that of any other data.
  return CreateFromBytes(std::move(bytes));
}

namespace picimpl {

// Shared by decoding here and by the JPEG encoder; null when the library or one of its entries
// cannot be had, and both then return an error.
const PixbufLibrary* GetPixbufLibrary() {
  static const std::optional<PixbufLibrary> library = []() -> std::optional<PixbufLibrary> {
    void* handle = dlopen(kPixbufLibraryName, RTLD_NOW | RTLD_LOCAL);
    PixbufLibrary entries;
    if (Bind(handle, "gdk_pixbuf_new", entries.newPixbuf) && Bind(handle, "gdk_pixbuf_get_width", entries.getWidth) &&
        Bind(handle, "gdk_pixbuf_get_height", entries.getHeight) &&
        Bind(handle, "gdk_pixbuf_get_n_channels", entries.getChannelCount) &&
        Bind(handle, "gdk_pixbuf_get_has_alpha", entries.getHasAlpha) &&
        Bind(handle, "gdk_pixbuf_get_rowstride", entries.getRowStride) &&
        Bind(handle, "gdk_pixbuf_get_pixels", entries.getPixels) &&
        Bind(handle, "gdk_pixbuf_read_pixels", entries.readPixels) &&
        Bind(handle, "gdk_pixbuf_save_to_buffer", entries.saveToBuffer) &&
        Bind(handle, "gdk_pixbuf_loader_new_with_type", entries.newLoader) &&
        Bind(handle, "gdk_pixbuf_loader_write", entries.writeLoader) &&
        Bind(handle, "gdk_pixbuf_loader_close", entries.closeLoader) &&
        Bind(handle, "gdk_pixbuf_loader_get_pixbuf", entries.getLoaderPixbuf) &&
        Bind(handle, "g_object_unref", entries.unref))
      return entries;
    return std::nullopt;
  }();
  return library ? &*library : nullptr;
}

// Null for a size outside the limits or when cairo fails; otherwise the caller owns the surface.
// It starts fully transparent, which the SVG and PDF decoders rely on.
cairo_surface_t* CreateImageSurface(sLONG width, sLONG height) {
  if (!IsPictureSizeAllowed(width, height)) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // cairo reports failure through a surface in an error state and not through null, and that
  // surface must be released as well.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

// Decodes on the first call and hands out the kept pixels afterwards. The caller owns one
// reference and ends it with cairo_surface_destroy; the surface is shared, so drawing on it would
// change the picture for all its users.
cairo_surface_t* Access::RetainSurface(const VPictureData& data, VError* outError) {
  DecodedPixels& decoded = *data.fDecoded;
  // Held during the whole decoding, so a second thread waits for the pixels instead of decoding
  // them again.
  std::lock_guard lock(decoded.mutex);
  if (!decoded.done) {
    // Set for a failure too: damaged bytes are tried once, and later calls throw the same kept
    // error.
    decoded.done = true;
    decoded.error = data.Decode(decoded);
    if (decoded.error == VE_OK && !decoded.surface) decoded.error = kToolboxErrorBadData;
  }
  if (outError) *outError = decoded.error;
  if (decoded.error != VE_OK) {
    _ThrowError(decoded.error, data.GetEncoderID());
    return nullptr;
  }
  return cairo_surface_reference(decoded.surface);
}

// Takes a reference and not a copy, so the caller keeps its own reference and should not draw on
// the surface afterwards.
VRefPtr<VPictureData> Access::CreateMemBitmap(cairo_surface_t* surface) {
  auto data = MakeRef<VPictureDataImpl>(sCodec_membitmap, std::string(), cairo_image_surface_get_width(surface),
                                        cairo_image_surface_get_height(surface));
  // There are no bytes to decode, so the pixels must be marked as present or RetainSurface would
  // call Decode and fail. No lock is needed, as no other thread can know the new object yet.
  data->fDecoded->done = true;
  data->fDecoded->surface = cairo_surface_reference(surface);
  return data;
}

}  // namespace picimpl
}  // namespace nubo
