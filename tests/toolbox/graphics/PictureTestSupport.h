// Small pictures made in the tests themselves, and a reader for the EXIF unique id.
#pragma once

#include <string>

#include "toolbox/graphics/VGraphicContext.h"

namespace nubo::testing {

// A width × height picture, red on its left half and blue on its right, encoded as `mime`.
inline std::string MakeEncodedPicture(const char* mime, sLONG width = 4, sLONG height = 2) {
  VRefPtr<VGraphicContext> gc = VGraphicContext::CreateBitmapGraphicContext(width, height);
  gc->SetFillColor(VColor(0xFF, 0, 0));
  gc->FillRect(VRect(0, 0, width / 2.0, height));
  gc->SetFillColor(VColor(0, 0, 0xFF));
  gc->FillRect(VRect(width / 2.0, 0, width / 2.0, height));
  VRefPtr<VPictureData> converted = gc->CreatePictureData()->ConvertToPreferredMIMEType(mime);
  return converted ? std::string(converted->GetBytes()) : std::string();
}

inline uLONG BE(const std::string& b, size_t at, int n) {
  uLONG v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(b.at(at + i));
  return v;
}

// The ImageUniqueID of a big-endian TIFF/EXIF block; empty when there is none.
inline std::string ReadUniqueIDFromTIFF(const std::string& tiff) {
  if (tiff.substr(0, 4) != std::string("MM\0*", 4)) return {};
  auto findTag = [&](size_t ifd, uLONG tag, uLONG& count, uLONG& value) {
    uLONG entries = BE(tiff, ifd, 2);
    for (uLONG i = 0; i < entries; ++i) {
      size_t e = ifd + 2 + 12 * i;
      if (BE(tiff, e, 2) == tag) {
        count = BE(tiff, e + 4, 4);
        value = BE(tiff, e + 8, 4);
        return true;
      }
    }
    return false;
  };
  uLONG count = 0, exifIFD = 0, offset = 0;
  if (!findTag(BE(tiff, 4, 4), 0x8769, count, exifIFD)) return {};
  if (!findTag(exifIFD, 0xA420, count, offset) || count == 0) return {};
  return tiff.substr(offset, count - 1);
}

// The EXIF block of a PNG (eXIf chunk) or JPEG (APP1 "Exif") file; empty when there is none.
inline std::string FindEXIF(const std::string& file) {
  if (file.substr(1, 3) == "PNG") {
    for (size_t at = 8; at + 8 <= file.size();) {
      uLONG length = BE(file, at, 4);
      if (file.substr(at + 4, 4) == "eXIf") return file.substr(at + 8, length);
      at += 12 + length;
    }
  } else {
    for (size_t at = 2; at + 4 <= file.size() && static_cast<unsigned char>(file[at]) == 0xFF;) {
      uLONG length = BE(file, at + 2, 2);
      if (static_cast<unsigned char>(file[at + 1]) == 0xE1 && file.substr(at + 4, 6) == std::string("Exif\0\0", 6))
        return file.substr(at + 10, length - 8);
      at += 2 + length;
    }
  }
  return {};
}

}  // namespace nubo::testing
