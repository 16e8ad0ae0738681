// What the body's tag records insert: pictures, page-number, expression and date/time fields,
// links in either form, and HTML expressions as literal text.
#include "legacy/LegacyBodyReader.h"
#include "legacy/LegacyReading.h"
#include "toolbox/core/VFile.h"
#include "toolbox/core/VURL.h"
#include "toolbox/core/json/VJSONValue.h"
#include "toolbox/document/ISpanTextRefDelegate.h"
#include "toolbox/document/VDocCacheOstrelExp.h"
#include "toolbox/layout/IDocText.h"

namespace nubo {

using namespace legacy;

namespace {

constexpr VSize kFieldDataOffset = 14;  // the own data of fields starts after 14 bytes
// The smallest size that covers the last byte looked at, number 17 in a byte-swapped file.
constexpr VSize kPageNumberPayload = 18;
// The 14 bytes before the field's own data and at least one byte of that data.
constexpr VSize kExpressionPayload = 15;
constexpr VSize kHyperlinkPayload = 15;
constexpr VSize kHTMLExpressionPayload = 15;
constexpr VSize kDateTimePayload = 16;
constexpr VSize kEmbeddedPictureRecord = 36;
// A picture tag's header: width and height in twips, then, in the longer header of later
// engines, the display mode.
constexpr VSize kPictureHeaderOld = 22;
// Long enough to hold the two bytes of the display mode at offset 18.
constexpr VSize kPictureHeader = 24;
constexpr VSize kPictureWidthOffset = 0;
constexpr VSize kPictureHeightOffset = 4;
constexpr VSize kPictureModeOffset = 18;
// The picture record inside an expression field.
constexpr VSize kEmbeddedWidthOffset = 12;
constexpr VSize kEmbeddedHeightOffset = 16;
constexpr VSize kEmbeddedModeOffset = 30;
// A page-number field shows the page count when one bit is set, read from the bytes as they
// stand: where it lies depends on the byte order the file was written in.
constexpr VSize kPageCountByte = 14;
constexpr uBYTE kPageCountBit = 0x01;
constexpr VSize kPageCountByteSwapped = 17;
constexpr uBYTE kPageCountBitSwapped = 0x80;
// A date/time field's two format numbers.
constexpr VSize kDateFormatByte = 14;
constexpr VSize kTimeFormatByte = 15;
constexpr OsType kHyperlinkCode = FourCC("tHLK");
constexpr OsType kHTMLExpressionCode = FourCC("tEXP");

// Stored as one byte in the link's data; any other value makes the link unusable.
enum eLinkKind : uBYTE { kLinkHostMethod = 0, kLinkURL = 1, kLinkFile = 2 };

// The target of a link of a kind as the document gives it; false when it cannot be used.
bool ResolveLinkTarget(uBYTE kind, sLONG methodNumber, VString& ioTarget) {
  switch (kind) {
    case kLinkURL:
      // A target with a scheme is kept as it is, apart from file URLs, which are normalized.
      // Without a scheme it is taken as relative: "/docs/a" loses its leading slash, and "docs/a"
      // is then encoded.
      if (ioTarget.Find(VString("://"), 0, true) >= 0) {
        if (ioTarget.BeginsWith(VString("file://"))) VURL(ioTarget, false).GetAbsoluteURL(ioTarget, true);
      } else {
        if (ioTarget.BeginsWith(VString("/"), true)) ioTarget.Remove(0, 1);
        ioTarget = VURL::Encode(ioTarget, false, false, true);
      }
      return true;
    case kLinkFile: {
      const VFilePath path(ioTarget);
      // The file has to exist on the machine that runs the import, otherwise the link is given up.
      if (!path.IsFile() || !VFile(path).Exists()) return false;
      VURL(path).GetAbsoluteURL(ioTarget, true);
      return true;
    }
    case kLinkHostMethod: {
      VString url;
      // The URL is built in a separate string, so a failed conversion leaves the target untouched.
      if (!IDocText::MethodOstrelToURL(ioTarget, url, VJSONValue(methodNumber))) return false;
      ioTarget = url;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// The header's length depends on the engine version, and the picture data starts right behind it.
// Whatever fails, the unknown character goes into the text, so a lost picture leaves a visible
// mark at its place.
void VTeskLegacyImport::BodyReader::Picture(const uBYTE* payload, VSize size) {
  const VSize header = importer.fEngineVersion > kVersion104 ? kPictureHeader : kPictureHeaderOld;
  if (size < header) {
    text.AppendUniChar(kUnknown);
    return;
  }
  const sLONG width = ReadField<sLONG>(payload + kPictureWidthOffset, swap);
  const sLONG height = ReadField<sLONG>(payload + kPictureHeightOffset, swap);
  // The short header has no mode, so a default stands in.
  const sWORD mode =
      header == kPictureHeader ? ReadField<sWORD>(payload + kPictureModeOffset, swap) : kDisplayModeOwnSource;
  VPtrStream stream(payload + header, size - header);
  VString urlID, mimeType;
  const VError error = importer.ReadPicture(Open(stream, swap), -1, &urlID, &mimeType);
  // A read without an error can still yield no picture; an empty id counts as a failure too.
  if (error != VE_OK || urlID.IsEmpty()) {
    text.AppendUniChar(kUnknown);
    return;
  }
  VRefPtr<VDocImage> image = CreateImage(urlID, mimeType, width, height, mode);
  InsertReference(std::make_unique<VSpanTextRef>(VRefPtr<VDocNode>(image.Get()), urlID));
}

void VTeskLegacyImport::BodyReader::PageNumber(const uBYTE* payload, VSize size) {
  if (size < kPageNumberPayload) {
    text.AppendUniChar(kUnknown);
    return;
  }
  const bool pageCount = swap ? (payload[kPageCountByteSwapped] & kPageCountBitSwapped) != 0
                              : (payload[kPageCountByte] & kPageCountBit) != 0;
  const VString reference(pageCount ? VCacheOstrelVariables::kPageCountVariable
                                    : VCacheOstrelVariables::kPageNumberVariable);
  // Page numbers are inserted as expression fields on a built-in variable, the same way as
  // expressions from the document.
  InsertReference(std::make_unique<VSpanTextRef>(kSpanTextRefExpression, reference, VString(" ")));
}

void VTeskLegacyImport::BodyReader::Expression(const uBYTE* payload, VSize size, uLONG pictureOffset) {
  if (size < kExpressionPayload) {
    text.AppendUniChar(kUnknown);
    return;
  }
  VRefPtr<VDocImage> image;
  // The offset is compared with the size first, so the subtraction cannot go below zero. With 60
  // bytes, offset 20 leaves 40 and the record is read; offset 30 leaves 30, fewer than 36, and the
  // field goes in without a picture.
  if (pictureOffset < static_cast<uLONG>(size) && size - static_cast<VSize>(pictureOffset) >= kEmbeddedPictureRecord) {
    const uBYTE* record = payload + pictureOffset;
    const sWORD mode = importer.fEngineVersion > kVersion104 ? ReadField<sWORD>(record + kEmbeddedModeOffset, swap)
                                                             : kDisplayModeOwnSource;
    // The record supplies only size and display mode, so the id and the MIME type stay empty.
    image = CreateImage(VString(), VString(), ReadField<sLONG>(record + kEmbeddedWidthOffset, swap),
                        ReadField<sLONG>(record + kEmbeddedHeightOffset, swap), mode);
  }
  VPtrStream stream(payload + kFieldDataOffset, size - kFieldDataOffset);
  VString expression;
  if (importer.ReadExpression(Open(stream, swap), -1, &expression) != VE_OK || expression.IsEmpty()) {
    text.AppendUniChar(kUnknown);
    return;
  }
  auto reference = std::make_unique<VSpanTextRef>(kSpanTextRefExpression, expression, VString(" "));
  // Has to happen before the insertion, which takes over ownership of the reference.
  if (image) reference->BindImage(VRefPtr<VDocNode>(image.Get()));
  InsertReference(std::move(reference));
}

void VTeskLegacyImport::BodyReader::DateTime(const uBYTE* payload, VSize size) {
  if (size < kDateTimePayload) {
    text.AppendUniChar(kUnknown);
    return;
  }
  // Read as signed bytes: 0x80 and above turn negative and, like 0, leave their part out.
  const sBYTE timeFormat = static_cast<sBYTE>(payload[kTimeFormatByte]);
  const sBYTE dateFormat = static_cast<sBYTE>(payload[kDateFormatByte]);
  VString first, second;
  if (timeFormat > 0) first = VString(":C10(:C33;") + VString::FromLong(timeFormat) + VString(")");
  if (dateFormat > 0) second = VString(":C10(:C178;") + VString::FromLong(dateFormat) + VString(")");
  // With 3 in byte 15 and 2 in byte 14 the result is :C10(:C33;3)+" "+:C10(:C178;2). If only one
  // part is present, the plain concatenation is that part alone, with no stray blank.
  VString expression = !first.IsEmpty() && !second.IsEmpty() ? first + VString("+\" \"+") + second : first + second;
  if (expression.IsEmpty()) {
    text.AppendUniChar(kUnknown);
    return;
  }
  // The delegate may rewrite the expression. Without one registered, it is inserted as built
  // above.
  if (ISpanTextRefDelegate* delegate = GetSpanTextRefDelegate())
    delegate->NormalizeExpression(expression, importer.fHostContext, true, false);
  InsertReference(std::make_unique<VSpanTextRef>(kSpanTextRefExpression, expression, VString(" ")));
}

// The data is read strictly in sequence: code, version, kind, an unused byte, an unused long,
// method number, label, target. The unused values must still be read to reach what follows.
void VTeskLegacyImport::BodyReader::Hyperlink(const uBYTE* payload, VSize size) {
  if (size < kHyperlinkPayload) {
    text.AppendUniChar(kUnknown);
    return;
  }
  VPtrStream stream(payload + kFieldDataOffset, size - kFieldDataOffset);
  Open(stream, swap);
  bool usable = ReadCode(stream, kHyperlinkCode) == VE_OK && ReadVersion(stream, kVersion100, kVersion100) == VE_OK;
  uBYTE kind = 0, unusedByte = 0;
  sLONG unusedLong = 0, methodNumber = 0;
  VString label, target;
  if (usable) {
    stream.GetByte(kind);
    stream.GetByte(unusedByte);
    stream.GetLong(unusedLong);
    stream.GetLong(methodNumber);
    // The target comes after the label, so it is not tried once the label has failed.
    if (ReadUniString(stream, label) != VE_OK) {
      label.Clear();
    } else if (ReadUniString(stream, target) != VE_OK) {
      target.Clear();
    }
    // One look at the stream's error state covers all the reads above. Only then is the target
    // resolved, so a half-read link does not reach the file or method lookup.
    usable = stream.GetLastError() == VE_OK && ResolveLinkTarget(kind, methodNumber, target);
  }
  if (!usable) {
    text.AppendUniChar(kUnknown);
    return;
  }
  if (document->UseFontFullNames()) {
    // A link run: the label's characters carry the link.
    FlushIfText();
    if (!runStyle) runStyle = std::make_unique<VTextStyle>();
    runStyle->GetStylesExtAndCreate()->SetURLLink(target, false);
    text.AppendString(label);
    Flush(true);
    // The run style goes on to format the text that follows, so the link is taken off again. If
    // nothing else is left in the extended part, that is dropped too, and the style is as plain as
    // it was.
    if (runStyle && runStyle->GetStylesExt()) {
      runStyle->GetStylesExtAndCreate()->RemoveURLLink();
      if (runStyle->GetStylesExt()->IsUndefined(false)) runStyle->SetStylesExt(nullptr);
    }
    return;
  }
  InsertReference(std::make_unique<VSpanTextRef>(kSpanTextRefURL, target, label));
}

void VTeskLegacyImport::BodyReader::HTMLExpression(const uBYTE* payload, VSize size) {
  // Unlike the other fields, this one leaves no unknown character when it is switched off or
  // cannot be read; the text simply continues.
  if (!importer.fConvertHTMLExpressions || size < kHTMLExpressionPayload) return;
  VPtrStream stream(payload + kFieldDataOffset, size - kFieldDataOffset);
  Open(stream, swap);
  if (ReadCode(stream, kHTMLExpressionCode) != VE_OK || ReadVersion(stream, kVersion100, kVersion100) != VE_OK) return;
  VString html;
  ReadUniString(stream, html);
  // Checked before anything is appended, so an opening marker never stands in the text without its
  // closing one.
  if (stream.GetLastError() != VE_OK) return;
  text.AppendString(VString("##htmlBegin##"));
  text.AppendString(html);
  text.AppendString(VString("##htmlEnd##"));
}

}  // namespace nubo
