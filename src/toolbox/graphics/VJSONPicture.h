// VJSONPicture: a picture handed to scripts as a host JSON object.
//
// The object holds its own copy of the picture. It has no properties of its own; stored in
// the host's binary form (signature kJSONPictureSignature) it writes the picture's stored
// form, which CreateFromStored reads back.
#pragma once

#include <utility>

#include "toolbox/core/json/IJSONObject.h"
#include "toolbox/core/json/VJSONObject.h"
#include "toolbox/graphics/VPicture.h"

namespace nubo {

constexpr uLONG kJSONPictureSignature = FourCC("pict");

class VJSONPicture final : public IJSONObject {
 public:
  explicit VJSONPicture(VPicture picture) : fPicture(std::move(picture)) {}

  // A new JSON object over a copy of the picture (an empty picture too).
  static VRefPtr<VJSONObject> CreateJSONObject(const VPicture& picture);
  // The picture behind a JSON object; null when the object is no picture.
  static VJSONPicture* CastJSONObject(const VJSONObject* object);
  // The factory callback that restores a stored picture (see VJSONObjectFactory).
  static IJSONObject* CreateFromStored(VJSONObject* restored, uLONG signature, const void* bytes, uLONG8 byteCount,
                                       uLONG8* outError);

  const VPicture& GetPict() const { return fPicture; }

  uLONG IJSON_GetBinarySignature() const override { return kJSONPictureSignature; }
  EJSONStatus IJSON_WriteToBuffer(VMemoryBuffer& buffer, VError* outError) override;
  bool IJSON_IsEmpty(const VJSONObject* wrapper) const override;
  EJSONStatus IJSON_GetClassName(const VJSONObject* wrapper, VString& outName) override;
  EJSONStatus IJSON_DeepEqualTo(const VJSONObject* wrapper, const VJSONObject* other, bool& outEqual) override;

 private:
  VPicture fPicture;
};

}  // namespace nubo
