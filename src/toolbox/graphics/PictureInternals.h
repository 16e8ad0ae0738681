// The pixel side of pictures, for the toolbox's own source files only: decoded pixels are
// cairo image surfaces (ARGB32, premultiplied). No public header includes this one.
#pragma once

#include <cairo.h>

#include <mutex>

#include "toolbox/graphics/VPictureData.h"

namespace nubo {
class VValueBag;
class VPicture;
}  // namespace nubo

namespace nubo::picimpl {

struct DecodedPixels {
  std::mutex mutex;
  bool done = false;  // decoding was tried
  VError error = VE_OK;
  cairo_surface_t* surface = nullptr;
  ~DecodedPixels() {
    if (surface) cairo_surface_destroy(surface);
  }
};

struct Access {
  // The data's pixels, decoded on first use; a new reference for the caller, or null with
  // the decoding error in outError (also pushed on the error stack).
  static cairo_surface_t* RetainSurface(const VPictureData& data, VError* outError = nullptr);
  // Picture data over pixels made in memory (codec sCodec_membitmap); takes a reference.
  static VRefPtr<VPictureData> CreateMemBitmap(cairo_surface_t* surface);
};

// A new image surface of that size, cleared; null when the size is not allowed.
cairo_surface_t* CreateImageSurface(sLONG width, sLONG height);

// Encodes pixels as "image/png" or "image/jpeg". `settings`, when given, may hold the
// metadata that ImageEncoding::stWriter puts there (an EXIF image unique id).
VError EncodeSurface(cairo_surface_t* surface, const VString& mimeType, const VValueBag* settings, std::string& out);

// Draws the picture (its display data through its matrix) into a surface of the picture's
// size; a new reference, or null with an error.
cairo_surface_t* RenderPicture(const VPicture& picture, VError* outError = nullptr);

}  // namespace nubo::picimpl
