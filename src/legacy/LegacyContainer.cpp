// The outer structure of a legacy document: prefix search, markers, engine header, the
// resource block with its typed entries, and the body text after it.
#include <algorithm>
#include <iterator>
#include <string>

#include "legacy/LegacyReading.h"
#include "legacy/VTeskLegacyImport.h"
#include "toolbox/core/VErrorBase.h"
#include "toolbox/document/ISpanTextRefDelegate.h"

namespace nubo {

using namespace legacy;

namespace {

constexpr uWORD kByteOrderMarker = 0x8F8E;
constexpr VSize kPrefixSearchStep = 65536;
constexpr VSize kTrailerLength = 6;  // follows the body of a document that has a prefix
constexpr sLONG kMinHeaderSize = 8;
constexpr uLONG kResourceEntryTag = 0x8E8EA1A1;
constexpr VSize kResourceNameBytes = 32;
constexpr uBYTE kMaxResourceNameLength = kResourceNameBytes - 1;
constexpr uLONG kUniStringUnitSize = 2;

constexpr OsType kEngineCode = FourCC("tENG");
// The engine versions read; the codes between "0109" and "0110" are none.
constexpr OsType kEngineVersions[] = {FourCC("0103"), FourCC("0104"), FourCC("0105"), FourCC("0106"),
                                      FourCC("0107"), FourCC("0108"), FourCC("0109"), FourCC("0110")};
constexpr OsType kResourceBlockMagic = FourCC("VRES");
// The document's default fonts, as the JSON object of fonts by platform that the model keeps.
constexpr const char* kDefaultFonts = R"({"default":["Times New Roman","serif"]})";

// The resource readers by four-letter type.
enum class eResourceType { kPicture, kExpression, kSubText, kFonts, kInfo, kPageImages, kPageParams, kPrint, kStyle };
struct ResourceReader {
  OsType code;
  eResourceType type;
};
constexpr ResourceReader kResourceReaders[] = {
    {FourCC("PICT"), eResourceType::kPicture},    {FourCC("TExp"), eResourceType::kExpression},
    {FourCC("tENG"), eResourceType::kSubText},    {FourCC("tFNT"), eResourceType::kFonts},
    {FourCC("tINF"), eResourceType::kInfo},       {FourCC("tPIX"), eResourceType::kPageImages},
    {FourCC("tPRM"), eResourceType::kPageParams}, {FourCC("tPRT"), eResourceType::kPrint},
    {FourCC("tSTL"), eResourceType::kStyle},
};

const ResourceReader* FindResourceReader(OsType code) {
  for (const ResourceReader& reader : kResourceReaders)
    if (reader.code == code) return &reader;
  return nullptr;
}

// Finds the start and byte-order markers: at the start of the stream, after a prefix whose
// length its first word gives, or at a later multiple of the search step from there. On
// success the stream stands after the markers and reads in the document's byte order.
VError FindStart(VStream& stream, VSize& outTrailer) {
  VSize candidate = 0;
  bool firstTry = true;
  outTrailer = 0;
  for (;;) {
    uWORD first = 0;
    stream.GetWord(first);
    if (first == 0) {
      uWORD marker = 0;
      stream.GetWord(marker);
      if (stream.GetLastError() == VE_OK && marker == kByteOrderMarker) return VE_OK;
      if (stream.GetLastError() == VE_OK && ByteSwap(marker) == kByteOrderMarker) {
        stream.SetNeedSwap(!stream.NeedSwap());
        return VE_OK;
      }
    }
    if (firstTry) {
      // The first word of a prefix is the prefix's length, in the stream's own order.
      candidate += first;
      firstTry = false;
    } else {
      candidate += kPrefixSearchStep;
    }
    if (candidate >= stream.GetSize()) return kToolboxErrorBadFormat;
    stream.ResetLastError();
    if (stream.SetPos(candidate) != VE_OK) return kToolboxErrorBadFormat;
    outTrailer = kTrailerLength;
  }
}

// A resource name: a length byte (at most 31 counts) and 8-bit characters, converted by the
// host when it can, else widened byte by byte.
VString DecodeResourceName(const uBYTE (&bytes)[kResourceNameBytes]) {
  const uBYTE length = bytes[0] < kMaxResourceNameLength ? bytes[0] : kMaxResourceNameLength;
  if (length == 0) return VString();
  const char* characters = reinterpret_cast<const char*>(bytes + 1);
  VString name;
  if (ISpanTextRefDelegate* delegate = GetSpanTextRefDelegate();
      delegate && delegate->ConvertLegacyText(characters, length, name))
    return name;
  name.Clear();
  for (uBYTE i = 0; i < length; ++i) name.AppendUniChar(static_cast<UniChar>(bytes[1 + i]));
  return name;
}

VSize RoundUpToFour(VSize size) { return (size + 3) & ~VSize(3); }

}  // namespace

VError VTeskLegacyImport::ReadDocument(VStream& stream, VRefPtr<VDocText>* outDocument, void* hostContext,
                                       bool* outFlag, bool convertHTMLExpressions) {
  if (VError error = stream.OpenReading(); error != VE_OK) return error;
  struct Closer {
    VStream& stream;
    ~Closer() { stream.CloseReading(); }
  } closer{stream};

  Reset();
  fConvertHTMLExpressions = convertHTMLExpressions;
  fHostContext = hostContext;

  const bool streamSwap = stream.NeedSwap();
  struct SwapRestorer {
    VStream& stream;
    bool swap;
    ~SwapRestorer() { stream.SetNeedSwap(swap); }
  } restorer{stream, streamSwap};

  VSize trailer = 0;
  if (VError error = FindStart(stream, trailer); error != VE_OK) return error;
  // Whether the document's values are in the reverse of this machine's order.
  const bool bodySwap = stream.NeedSwap();

  sLONG headerSize = 0;
  stream.GetLong(headerSize);
  if (stream.GetLastError() == VE_OK && headerSize < kMinHeaderSize) return kToolboxErrorBadData;
  sLONG reserved = 0;
  stream.GetLong(reserved);
  if (VError error = stream.GetLastError(); error != VE_OK) return error;
  if (VError error = ReadEngineHeader(stream, -1); error != VE_OK) return error;

  // The resource block.
  sLONG blockSize = 0;
  if (VError error = stream.GetLong(blockSize); error != VE_OK) return error;
  std::string block;
  if (VError error = ReadBlock(stream, blockSize, block); error != VE_OK) return error;
  VPtrStream blockStream(block.data(), blockSize);
  blockStream.OpenReading();
  blockStream.SetNeedSwap(stream.NeedSwap());
  VError resourcesError = ReadResources(blockStream);
  blockStream.CloseReading();

  // A landscape page section exchanges its page width and height, once every resource is read.
  if (resourcesError == VE_OK && fClassStyles) {
    if (VRefPtr<VDocClassStyle> section =
            std::as_const(*fClassStyles)
                .RetainClassStyle(kDOC_NODE_TYPE_DIV, VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, 0));
        section && section->GetPageOrientation() == 1) {
      const VDimensionCSS width = section->GetPageWidth(), height = section->GetPageHeight();
      section->SetPageWidth(height);
      section->SetPageHeight(width);
    }
  }

  // The document, its headers and footers share the style sheets the resources made.
  VRefPtr<VDocText> document = MakeRef<VDocText>(ClassStyles());
  document->SetVersion(2);
  if (fDocInfoStyle) {
    CopyProps(*document, *fDocInfoStyle);
  }

  // The body text: the rest of the stream, less the trailer.
  VSize bodyLength = stream.GetSize() - trailer - stream.GetPos();
  if (bodyLength < 0) bodyLength = 0;
  std::string body;
  if (VError error = ReadBlock(stream, bodyLength, body); error != VE_OK) return error;
  if (VError error = ReadBodyText(reinterpret_cast<const uBYTE*>(body.data()), bodyLength, bodySwap, document, true);
      error != VE_OK)
    return error;

  if (outFlag) *outFlag = fImportFlag;
  // Documents of this kind name fonts by family; a conversion to full names belongs to the
  // HTML parser-serializer's document conversion. Our documents always name full fonts, so
  // the document stays as read.
  document->SetFontDefault(VString(kDefaultFonts));
  document->SetHeaderFooterAutoFit(0);
  if (outDocument) *outDocument = std::move(document);
  return VE_OK;
}

VError VTeskLegacyImport::ReadEngineHeader(VStream& stream, sLONG id) {
  if (VError error = ReadCode(stream, kEngineCode); error != VE_OK) return error;
  uLONG version = 0;
  if (VError error = stream.GetLong(version); error != VE_OK) return error;
  if (std::find(std::begin(kEngineVersions), std::end(kEngineVersions), version) == std::end(kEngineVersions))
    return kToolboxErrorUnsupportedVersion;
  sLONG values[3] = {};
  for (sLONG& value : values) stream.GetLong(value);
  uBYTE flag = 0;
  stream.GetByte(flag);
  if (VError error = stream.GetLastError(); error != VE_OK) return error;
  if (id == -1) {
    fEngineVersion = version;
    fEngineValue1 = values[0];
    fEngineValue2 = values[1];
    fEngineValue3 = values[2];
    fImportFlag = flag != 0;
  }
  return VE_OK;
}

VError VTeskLegacyImport::ReadResources(VStream& stream) {
  if (VError error = ReadCode(stream, kResourceBlockMagic); error != VE_OK) return error;
  sLONG reserved = 0, count = 0;
  stream.GetLong(reserved);
  stream.GetLong(count);
  if (VError error = stream.GetLastError(); error != VE_OK) return error;
  for (sLONG entry = 0; entry < count; ++entry) {
    if (VError error = ReadCode(stream, kResourceEntryTag); error != VE_OK) return error;
    uLONG type = 0;
    stream.GetLong(type);
    uBYTE nameBytes[kResourceNameBytes] = {};
    VSize nameCount = kResourceNameBytes;
    stream.GetBytes(nameBytes, nameCount);
    sLONG size = 0;
    sWORD id = 0, reservedWord = 0;
    stream.GetLong(size);
    stream.GetWord(id);
    stream.GetWord(reservedWord);
    if (VError error = stream.GetLastError(); error != VE_OK) return error;
    // A negative size would walk backwards, a large one past the block.
    if (!FitsInStream(stream, size)) return kToolboxErrorBadData;
    const VSize dataStart = stream.GetPos();
    const VString name = DecodeResourceName(nameBytes);

    VError readerError = VE_OK;
    if (const ResourceReader* reader = FindResourceReader(type)) {
      switch (reader->type) {
        case eResourceType::kPicture: {
          const bool swap = stream.NeedSwap();
          uBYTE skipped = 0;
          stream.GetByte(skipped);
          readerError = ReadPicture(stream, id);
          stream.SetNeedSwap(swap);
          break;
        }
        case eResourceType::kExpression:
          readerError = ReadExpression(stream, id, nullptr);
          break;
        case eResourceType::kSubText:
          readerError = ReadSubText(stream, id, size);
          break;
        case eResourceType::kFonts:
          readerError = ReadFontTable(stream);
          break;
        case eResourceType::kInfo:
          readerError = ReadDocInfo(stream);
          break;
        case eResourceType::kPageImages:
          readerError = ReadPageImages(stream);
          break;
        case eResourceType::kPageParams:
          readerError = ReadPageParams(stream);
          break;
        case eResourceType::kPrint:
          readerError = ReadPrintRecord(stream, size);
          break;
        case eResourceType::kStyle:
          readerError = ReadStyleSheet(stream, id, name);
          break;
      }
    }
    // A reader that fails while the stream is sound only skips its resource.
    if (readerError != VE_OK && stream.GetLastError() != VE_OK) return readerError;
    // The last entry's padding may be missing.
    VSize next = dataStart + RoundUpToFour(size);
    if (next > stream.GetSize()) next = stream.GetSize();
    if (VError error = stream.SetPos(next); error != VE_OK) return error;
  }
  return VE_OK;
}

VError VTeskLegacyImport::ReadSubText(VStream& stream, sLONG id, sLONG size) {
  const VSize start = stream.GetPos();
  if (VError error = ReadEngineHeader(stream, id); error != VE_OK) return error;
  const VSize remaining = size - (stream.GetPos() - start);
  if (remaining <= 0 || id < 0 || id >= kSubTextCount) return VE_OK;
  std::string bytes;
  if (VError error = ReadBlock(stream, remaining, bytes); error != VE_OK) return error;
  fSubTexts[id].AdoptBytes(std::move(bytes));
  fSubTextSwap[id] = stream.NeedSwap();
  return VE_OK;
}

VError VTeskLegacyImport::ReadUniString(VStream& stream, VString& outText) {
  outText.Clear();
  sLONG count = 0;
  if (VError error = stream.GetLong(count); error != VE_OK) return error;
  if (count == 0) return stream.GetLastError();
  uLONG unitSize = 0;
  if (VError error = stream.GetLong(unitSize); error != VE_OK) return error;
  if (unitSize != kUniStringUnitSize) return kToolboxErrorBadData;
  std::string bytes;
  if (VError error = ReadBlock(stream, sLONG8(count) * kUniStringUnitSize, bytes); error != VE_OK) return error;
  const bool bigEndian = (stream.GetByteOrder() == VByteOrder::kBigEndian);
  uWORD end = 0;
  if (VError error = stream.GetWord(end); error != VE_OK) return error;
  if (end != 0) return kToolboxErrorBadData;
  outText = VString::FromUTF16Bytes(bytes.data(), bytes.size(), bigEndian);
  return VE_OK;
}

}  // namespace nubo
