// gdk-pixbuf as the toolbox's picture files use it, for their source files only. The library
// and the dozen it brings (GIO among them) are opened the first time a bitmap is decoded or a
// JPEG written, so that a process that never touches one does not pay for their loading.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace nubo::picimpl {

struct PixbufLibrary {
  decltype(&gdk_pixbuf_new) newPixbuf = nullptr;
  decltype(&gdk_pixbuf_get_width) getWidth = nullptr;
  decltype(&gdk_pixbuf_get_height) getHeight = nullptr;
  decltype(&gdk_pixbuf_get_n_channels) getChannelCount = nullptr;
  decltype(&gdk_pixbuf_get_has_alpha) getHasAlpha = nullptr;
  decltype(&gdk_pixbuf_get_rowstride) getRowStride = nullptr;
  decltype(&gdk_pixbuf_get_pixels) getPixels = nullptr;
  decltype(&gdk_pixbuf_read_pixels) readPixels = nullptr;
  decltype(&gdk_pixbuf_save_to_buffer) saveToBuffer = nullptr;
  decltype(&gdk_pixbuf_loader_new_with_type) newLoader = nullptr;
  decltype(&gdk_pixbuf_loader_write) writeLoader = nullptr;
  decltype(&gdk_pixbuf_loader_close) closeLoader = nullptr;
  decltype(&gdk_pixbuf_loader_get_pixbuf) getLoaderPixbuf = nullptr;
  decltype(&g_object_unref) unref = nullptr;
};

// Null when the library or one of its entries cannot be had: bitmaps then neither decode nor
// encode as JPEG.
const PixbufLibrary* GetPixbufLibrary();

}  // namespace nubo::picimpl
