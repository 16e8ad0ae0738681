// A picture handed to scripts as a host JSON object, and its stored form.
#include "toolbox/graphics/VJSONPicture.h"

#include "toolbox/core/VBlob.h"
#include "toolbox/core/VByteSwap.h"
#include "toolbox/core/VMemoryBuffer.h"

namespace nubo {

namespace {

constexpr const char* kPictureClassName = "Picture";

// The picture's stored form, or empty bytes for an empty picture.
bool StoredBytes(const VPicture& picture, VBlobWithPtr& outBytes) {
  // An empty picture counts as success and leaves outBytes without bytes, so callers can tell it
  // from a failed write.
  if (picture.IsNull()) return true;
  VBlobStream stream(&outBytes);
  if (stream.OpenWriting() != VE_OK) return false;
  const VError error = picture.WriteToStream(stream);
  // CloseWriting stands first in the condition so that the stream is closed after a failed write
  // too; its argument says whether the content is good.
  return stream.CloseWriting(error == VE_OK) == VE_OK && error == VE_OK;
}

}  // namespace

VRefPtr<VJSONObject> VJSONPicture::CreateJSONObject(const VPicture& picture) {
  auto implementation = VRefPtr<VJSONPicture>::Adopt(new VJSONPicture(picture));
  return VRefPtr<VJSONObject>::Adopt(new VJSONObject(implementation.Get()));
}

VJSONPicture* VJSONPicture::CastJSONObject(const VJSONObject* object) {
  IJSONObject* implementation = object ? object->GetImplementation() : nullptr;
  // The signature is compared before the static_cast below, since other implementations of
  // IJSONObject can sit behind a JSON object.
  if (!implementation || implementation->IJSON_GetBinarySignature() != kJSONPictureSignature) return nullptr;
  return static_cast<VJSONPicture*>(implementation);
}

IJSONObject* VJSONPicture::CreateFromStored(VJSONObject*, uLONG signature, const void* bytes, uLONG8 byteCount,
                                            uLONG8* outError) {
  // The size is checked while still unsigned 64-bit, before it is narrowed to VSize further down.
  if (signature != kJSONPictureSignature || byteCount > static_cast<uLONG8>(VBlob::kMaxSize)) {
    if (outError) *outError = static_cast<uLONG8>(kToolboxErrorBadData);
    return nullptr;
  }
  VPicture picture;
  // Zero bytes are the stored form of an empty picture. VPicture::FromPtr would report an error
  // for them, so they skip it.
  if (byteCount > 0) {
    picture = VPicture::FromPtr(bytes, static_cast<VSize>(byteCount));
    if (picture.IsNull()) {
      if (outError) *outError = static_cast<uLONG8>(kToolboxErrorBadData);
      return nullptr;
    }
  }
  return new VJSONPicture(std::move(picture));
}

EJSONStatus VJSONPicture::IJSON_WriteToBuffer(VMemoryBuffer& buffer, VError* outError) {
  VBlobWithPtr bytes;
  uLONG8 size = 0;
  bool written = StoredBytes(fPicture, bytes);
  if (written) {
    size = static_cast<uLONG8>(bytes.GetSize());
    // The length goes out as eight little-endian bytes ahead of the picture's bytes: 300 bytes
    // give 2C 01 followed by six zeros. An empty picture writes a length of 0.
    if constexpr (kNativeByteOrder == VByteOrder::kBigEndian) size = ByteSwap(size);
    written = buffer.AddData(&size, sizeof size) && buffer.AddData(bytes.GetDataPtr(), bytes.GetSize());
  }
  if (written) return kJSONStatusDone;
  if (outError) *outError = kToolboxErrorWrite;
  return kJSONStatusFailed;
}

bool VJSONPicture::IJSON_IsEmpty(const VJSONObject*) const { return fPicture.IsNull(); }

EJSONStatus VJSONPicture::IJSON_GetClassName(const VJSONObject*, VString& outName) {
  outName = VString(kPictureClassName);
  return kJSONStatusDone;
}

EJSONStatus VJSONPicture::IJSON_DeepEqualTo(const VJSONObject*, const VJSONObject* other, bool& outEqual) {
  const VJSONPicture* picture = CastJSONObject(other);
  if (!picture) {
    outEqual = false;
    return kJSONStatusDone;
  }
  VBlobWithPtr mine, theirs;
  // Equality is that of the stored forms, so the matrix, the interpolation mode and the order of
  // the representations count as well as the image bytes. Two empty pictures are equal; if either
  // form can't be made, the result is false.
  outEqual =
      StoredBytes(fPicture, mine) && StoredBytes(picture->fPicture, theirs) && mine.GetBytes() == theirs.GetBytes();
  return kJSONStatusDone;
}

}  // namespace nubo
