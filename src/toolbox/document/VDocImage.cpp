#include "toolbox/document/VDocImage.h"

#include <memory>

#include "toolbox/document/ISpanTextRefDelegate.h"
#include "toolbox/document/VDocCacheOstrelExp.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/document/VDocText.h"
#include "toolbox/document/VSpanTextRef.h"
#include "toolbox/graphics/VPicture.h"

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

VRefPtr<VPictureData> VDocImage::RetainCachedPictureData(const VDocText* document) const {
  std::lock_guard lock(fCacheLock);
  if (!fCacheTried) {
    fCacheTried = true;
    if (!document) document = GetDocumentNode();
    fCached =
        document ? document->RetainLinkedPicture(GetSource()) : VDocImagePictureDataManager::Get()->Retain(GetSource());
  }
  return fCached;
}

namespace {

// The picture id a kept value names, when the manager still holds its picture.
bool IsKeptPicture(const VString& value) {
  VDocImagePictureDataManager* manager = VDocImagePictureDataManager::Get();
  const sLONG8 id = VDocImagePictureDataManager::GetIDFromUrlID(value);
  return id != 0 && manager->RetainPictureDataFromID(id);
}

// The host's picture for an expression, registered with the manager: its picture id, or
// the empty text when the host computed no picture.
VString EvaluatePicture(const VString& expression, void* hostContext, VDocCacheOstrelExp* cache) {
  ISpanTextRefDelegate* delegate = GetSpanTextRefDelegate();
  if (!delegate) return VString();
  auto* variables = cache ? dynamic_cast<VCacheOstrelVariables*>(cache->GetUserData()) : nullptr;
  // Asked with a reference, as the document's own expressions are: the host then knows that
  // no user asked for it (it opens no dialog for a document).
  VSpanTextRef reference(kSpanTextRefExpression, expression, VString());
  VString text;
  VObject* object = nullptr;
  const bool computed =
      delegate->EvaluateExpression(&reference, expression, text, VString(), hostContext, variables, &object);
  std::unique_ptr<VObject> owned(object);  // ours to free, whatever came back
  const auto* picture = dynamic_cast<const VPicture*>(owned.get());
  if (!computed || !picture || picture->IsNull()) return VString();
  return VDocImagePictureDataManager::Get()->CreateUrlIDFromPictureData(picture->RetainPictDataForDisplay());
}

}  // namespace

bool VDocImage::ComputeExpression(void* hostContext, VDocCacheOstrelExp* cache) {
  const VString expression = GetImgOstrelExp();
  if (expression.IsEmpty() || !hostContext) return false;
  VString source;
  if (!cache || !cache->Get(expression, source) || !IsKeptPicture(source)) {
    source = EvaluatePicture(expression, hostContext, cache);
    if (source.IsEmpty()) return false;
    if (cache) cache->Set(expression, source, VTime::Now());
  }
  if (source == GetSource()) return false;
  SetSource(source);
  return true;
}

}  // namespace nubo
