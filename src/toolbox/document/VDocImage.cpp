#include "toolbox/document/VDocImage.h"

#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/document/VDocText.h"

namespace nubo {

VDocImage::VDocImage() : VDocNode(kDOC_NODE_TYPE_IMAGE) {}

VDocImage::VDocImage(const VString& source) : VDocImage() { SetImgSource(source); }

VDocImage::VDocImage(const VDocImage& other) : VDocNode(other) {
  std::lock_guard lock(other.fCacheLock);
  fCached = other.fCached;  // pictures are shared between copies
  fCacheTried = other.fCacheTried;
}

void VDocImage::SetSource(const VString& source) {
  SetImgSource(source);
  ClearCachedImage();
}

void VDocImage::ClearCachedImage() {
  std::lock_guard lock(fCacheLock);
  fCached.Clear();
  fCacheTried = false;
}

VRefPtr<VPictureData> VDocImage::RetainCachedPictureData(const VFilePath* folder) const {
  std::lock_guard lock(fCacheLock);
  if (!fCacheTried) {
    fCacheTried = true;
    if (!folder)
      if (const VDocText* document = GetDocumentNode()) folder = document->GetPictureFolder();
    fCached = VDocImagePictureDataManager::Get()->Retain(GetSource(), folder);
  }
  return fCached;
}

}  // namespace nubo
