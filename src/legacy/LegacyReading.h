// Reading the chunks of legacy documents: four-letter codes in either byte order, versions,
// and the checks that keep sizes from the file within the bytes that are there; and the few
// values and steps that several resources share.
#pragma once

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "toolbox/core/Types.h"
#include "toolbox/core/VByteSwap.h"
#include "toolbox/core/VStream.h"
#include "toolbox/document/DocEnums.h"
#include "toolbox/document/VDocNode.h"
#include "toolbox/document/VDocProperty.h"
#include "toolbox/document/css/ICSSUtil.h"

namespace nubo::legacy {

// Versions that several chunks share.
constexpr OsType kVersion100 = FourCC("0100");
constexpr OsType kVersion101 = FourCC("0101");
constexpr OsType kVersion102 = FourCC("0102");
constexpr OsType kVersion104 = FourCC("0104");

// The padding of a bordered paragraph that sets none: 2.5 mm.
constexpr Real kDefaultPaddingPoints = 7.086614173228346;

constexpr uLONG kOpaqueBlack = 0xFF000000;
constexpr uLONG kOpaqueWhite = 0xFFFFFFFF;

// Text shadows as legacy documents draw them: one grey, offset 1 pt on nodes and one unit on
// runs.
constexpr uLONG kShadowColor = 0xFF999999;
constexpr sLONG kNodeShadowOffsetTWIPS = 20;
constexpr double kRunShadowOffset = 1.0;

// The style of paragraphs that name none.
constexpr sLONG kBaseStyleID = -1;
// What stands in the text for a character or a record that cannot be used.
constexpr UniChar kUnknown = u'?';

// The display mode in which a picture shows itself rather than lying behind a transparent one.
constexpr sWORD kDisplayModeOwnSource = 5;

// Reads a four-letter code. When it reads reversed, the stream's swapping is toggled and the
// code accepted. kToolboxErrorBadFormat for any other code; a stream error as it comes.
inline VError ReadCode(VStream& stream, OsType expected) {
  uLONG code = 0;
  if (VError error = stream.GetLong(code); error != VE_OK) return error;
  if (code == expected) return VE_OK;
  if (ByteSwap(code) == expected) {
    stream.SetNeedSwap(!stream.NeedSwap());
    return VE_OK;
  }
  return kToolboxErrorBadFormat;
}

// Reads a four-digit version and checks that it lies in [first, last].
inline VError ReadVersion(VStream& stream, OsType first, OsType last, OsType* outVersion = nullptr) {
  uLONG version = 0;
  if (VError error = stream.GetLong(version); error != VE_OK) return error;
  if (outVersion) *outVersion = version;
  return version >= first && version <= last ? VE_OK : kToolboxErrorUnsupportedVersion;
}

// The bytes between the stream's position and its end.
inline VSize RemainingBytes(const VStream& stream) {
  VSize remaining = stream.GetSize() - stream.GetPos();
  return remaining > 0 ? remaining : 0;
}

// True when `count` items of `itemSize` bytes can follow in the stream.
inline bool FitsInStream(const VStream& stream, sLONG8 count, sLONG8 itemSize = 1) {
  return count >= 0 && itemSize > 0 && count <= RemainingBytes(stream) / itemSize;
}

inline VError SkipBytes(VStream& stream, VSize count) {
  if (VError error = stream.GetLastError(); error != VE_OK) return error;
  if (count > RemainingBytes(stream)) {
    stream.SetPos(stream.GetSize());
    uBYTE past = 0;
    return stream.GetByte(past);  // reading past the end sets the stream's error
  }
  return stream.SetPos(stream.GetPos() + count);
}

// Reads `count` bytes from the stream. A count that is negative or passes the stream's end is
// kToolboxErrorBadData before anything is allocated; kToolboxErrorMemory when the bytes cannot
// be had; a stream error as it comes.
inline VError ReadBlock(VStream& stream, sLONG8 count, std::string& outBytes) {
  if (!FitsInStream(stream, count)) return kToolboxErrorBadData;
  try {
    outBytes.resize(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    return kToolboxErrorMemory;
  }
  VSize read = static_cast<VSize>(count);
  return stream.GetBytes(outBytes.data(), read);
}

// Reading a 16-bit or 32-bit field of a byte buffer, reversed when `swap`.
template <class T>
T ReadField(const uBYTE* bytes, bool swap) {
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return swap ? ByteSwap(value) : value;
}

// A length in pixels at 96 dpi, in twips.
inline sLONG PixelsToTWIPS(Real pixels) {
  return ICSSUtil::CSSDimensionToTWIPS(pixels, kCSSUnitPixel, kCSSDefaultDPI, 0);
}

// The toolbox's default tab interval in twips: the last of its default tab-stop offsets.
inline sLONG DefaultTabInterval() {
  const std::vector<VDimensionCSS> offsets = GetDefaultPropValue(kDOC_PROP_TAB_STOP_OFFSETS).GetVectorDimension();
  return offsets.empty() ? 0 : offsets.back().GetNumberTWIPS();
}

// Sets every property the source holds on the target, over what the target had.
inline void CopyProps(VDocNode& target, const VDocNode& source) {
  for (const auto& [id, value] : source.GetProps()) target.SetProperty(id, value);
}

// A tab alignment of older documents (in style sheets and the body's tab tags) to the tab
// type it stands for; 0, which the body uses to remove a stop, and unknown values are left.
inline eTabType TabTypeOfLegacyAlignment(sLONG alignment) {
  switch (alignment) {
    case 2:
      return kTabCenter;
    case 3:
      return kTabRight;
    case 4:
      return kTabDecimal;
    case 5:
      return kTabBar;
    default:
      return kTabLeft;
  }
}

}  // namespace nubo::legacy
