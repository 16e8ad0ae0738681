// Encoding pictures, and the metadata that goes with an encoding.
#pragma once

#include "toolbox/core/VBlob.h"
#include "toolbox/core/VValueBag.h"
#include "toolbox/graphics/VPicture.h"

namespace nubo {

// The longest EXIF image unique id that is written; ids are printable ASCII.
constexpr VIndex kEXIFMaxImageUniqueIDLength = 128;

class VPictureCodecFactory : public VObject, public IRefCountable {
 public:
  // The process's factory; a new reference.
  static VRefPtr<VPictureCodecFactory> RetainDefault();

  // Draws the picture (through its transform) and encodes it as "image/png" or "image/jpeg"
  // into outBlob. `settings`, when given, carries metadata made with ImageEncoding::stWriter:
  // an EXIF image unique id is written in an EXIF block (JPEG: an APP1 segment; PNG: an eXIf
  // chunk). On error the blob is unchanged.
  VError Encode(const VPicture& picture, const VString& mimeType, VBlob& outBlob,
                const VValueBag* settings = nullptr) const;
  VError Encode(const VPictureData& data, const VString& mimeType, VBlob& outBlob,
                const VValueBag* settings = nullptr) const;
  bool CanEncode(const VString& mimeType) const;
};

// Holds the process's factory for a scope.
class VPictureCodecFactoryRef {
 public:
  VPictureCodecFactoryRef() : fFactory(VPictureCodecFactory::RetainDefault()) {}
  VPictureCodecFactory* operator->() const { return fFactory.Get(); }
  VPictureCodecFactory& operator*() const { return *fFactory; }

 private:
  VRefPtr<VPictureCodecFactory> fFactory;
};

namespace ImageEncoding {
// Writes encoding settings into a bag given to VPictureCodecFactory::Encode.
class stWriter {
 public:
  explicit stWriter(VValueBag* settings) : fSettings(settings) {}
  // The bag of metadata inside the settings, made when there is none yet.
  VRefPtr<VValueBag> CreateOrRetainMetadatas();

 private:
  VValueBag* fSettings;
};
}  // namespace ImageEncoding

namespace ImageMeta {
// Writes metadata values into a metadata bag (see ImageEncoding::stWriter).
class stWriter {
 public:
  explicit stWriter(VValueBag* metadatas) : fMetadatas(metadatas) {}
  void SetEXIFImageUniqueID(const VString& id);

 private:
  VValueBag* fMetadatas;
};

// Where the values live in the bags.
inline constexpr const char* kKeyMetadatas = "metadatas";
inline constexpr const char* kKeyEXIF = "EXIF";
inline constexpr const char* kKeyImageUniqueID = "ImageUniqueID";
}  // namespace ImageMeta

}  // namespace nubo
