// The body text: 16-bit characters interleaved with tag records that format, switch styles,
// set tab stops and insert tabs, pictures, fields, expressions, links and breaks.
#include "legacy/LegacyReading.h"
#include "legacy/VTeskLegacyImport.h"
#include "toolbox/core/VFile.h"
#include "toolbox/core/VURL.h"
#include "toolbox/core/json/VJSONValue.h"
#include "toolbox/document/ISpanTextRefDelegate.h"
#include "toolbox/document/VDocCacheOstrelExp.h"
#include "toolbox/layout/IDocText.h"

namespace nubo {

using namespace legacy;

namespace {

constexpr sLONG kBaseStyleID = -1;
constexpr sLONG kDefaultNormalID = 1;
constexpr VSize kShortRecord = 8;
constexpr VSize kLongRecordHead = 12;
constexpr VSize kFieldDataOffset = 14;  // the own data of fields starts after 14 bytes
constexpr VSize kPageNumberPayload = 18;
constexpr VSize kExpressionPayload = 15;
constexpr VSize kHyperlinkPayload = 15;
constexpr VSize kHTMLExpressionPayload = 15;
constexpr VSize kDateTimePayload = 16;
constexpr VSize kEmbeddedPictureRecord = 36;
constexpr VSize kPictureHeaderOld = 22;
constexpr VSize kPictureHeader = 24;
constexpr sWORD kDisplayModeOwnSource = 5;
constexpr OsType kHyperlinkCode = FourCC("tHLK");
constexpr OsType kHTMLExpressionCode = FourCC("tEXP");
constexpr UniChar kUnknown = u'?';
constexpr UniChar kTab = 9;
constexpr UniChar kSoftHyphen = 0x00AD;
constexpr double kDefaultFontSize = 12;
constexpr uLONG kOpaqueBlack = 0xFF000000;
constexpr uLONG kOpaqueWhite = 0xFFFFFFFF;

enum eLinkKind : uBYTE { kLinkHostMethod = 0, kLinkURL = 1, kLinkFile = 2 };

// The target of a link of a kind as the document gives it; false when it cannot be used.
bool ResolveLinkTarget(uBYTE kind, sLONG methodNumber, VString& ioTarget) {
  switch (kind) {
    case kLinkURL:
      if (ioTarget.Find(VString("://"), 0, true) >= 0) {
        if (ioTarget.BeginsWith(VString("file://"))) VURL(ioTarget, false).GetAbsoluteURL(ioTarget, true);
      } else {
        if (ioTarget.BeginsWith(VString("/"), true)) ioTarget.Remove(0, 1);
        ioTarget = VURL::Encode(ioTarget, false, false, true);
      }
      return true;
    case kLinkFile: {
      const VFilePath path(ioTarget);
      if (!path.IsFile() || !VFile(path).Exists()) return false;
      VURL(path).GetAbsoluteURL(ioTarget, true);
      return true;
    }
    case kLinkHostMethod: {
      VString url;
      if (!IDocText::MethodOstrelToURL(ioTarget, url, VJSONValue(methodNumber))) return false;
      ioTarget = url;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// The state of one reading of a body text.
struct VTeskLegacyImport::BodyReader {
  BodyReader(VTeskLegacyImport& importer, VRefPtr<VDocText>& document, const uBYTE* bytes, VSize length, bool swap,
             bool mainMode)
      : importer(importer), document(document), bytes(bytes), length(length), swap(swap), mainMode(mainMode) {}

  VTeskLegacyImport& importer;
  VRefPtr<VDocText>& document;
  const uBYTE* bytes;
  VSize length;
  bool swap;
  bool mainMode;

  VString text;
  sLONG runStart = 0;
  std::unique_ptr<VTextStyle> runStyle;
  std::vector<VTextStyle> runs;
  sLONG styleID = kBaseStyleID;
  VRefPtr<VDocClassStyle> attributes = MakeRef<VDocClassStyle>();
  VLegacyTabRecords tabs;
  uLONG shadowColor = kUnsetColor;
  sLONG borderKind = kBorderStyleSolid;
  sLONG topFlag = -1;
  sLONG bottomFlag = -1;

  sLONG Length() const { return text.GetLength(); }

  void Flush(bool continueStyle) {
    FlushStyleRun(runStart, Length(), runs, runStyle, shadowColor, continueStyle);
    runStart = Length();
  }
  void FlushIfText() {
    if (Length() > runStart) Flush(true);
  }

  void EndParagraph(bool continueParagraph) {
    Flush(continueParagraph);
    importer.ApplyTabStops(*attributes, tabs);
    importer.BuildParagraph(*document, text, styleID, attributes, runs, borderKind, topFlag, bottomFlag,
                            continueParagraph);
    runStart = 0;
  }

  void InsertReference(std::unique_ptr<VSpanTextRef> reference) {
    reference->ShowRef(kSpanRefModeNone);
    FlushIfText();
    const UniChar standIn = reference->GetStandInChar();
    runStyle->SetSpanRef(std::move(reference));
    text.AppendUniChar(standIn);
    Flush(true);
    if (runStyle) runStyle->SetSpanRef(nullptr);
  }

  // A stream over part of a payload, in the body's byte order.
  static VPtrStream& Open(VPtrStream& stream, bool swap) {
    stream.OpenReading();
    stream.SetNeedSwap(swap);
    return stream;
  }

  void Run();
  void HandleTag(uWORD code, sLONG value, uLONG pictureOffset, const uBYTE* payload, VSize size, const uBYTE* head);
  void Picture(const uBYTE* payload, VSize size);
  void PageNumber(const uBYTE* payload, VSize size);
  void Expression(const uBYTE* payload, VSize size, uLONG pictureOffset);
  void DateTime(const uBYTE* payload, VSize size);
  void Hyperlink(const uBYTE* payload, VSize size);
  void HTMLExpression(const uBYTE* payload, VSize size);
  void Break(bool page);
  void Finish();
};

void VTeskLegacyImport::BodyReader::Run() {
  runStyle = std::make_unique<VTextStyle>();
  runStyle->SetFontStyleToNormal(true);
  runStyle->SetHasForeColor(true);
  runStyle->SetColor(kOpaqueBlack);
  runStyle->SetHasBackColor(true);
  runStyle->SetBackGroundColor(0);
  runStyle->SetFontName(importer.GetDefaultFont());
  runStyle->SetFontSize(kDefaultFontSize);

  VSize p = 0;
  while (p + 1 < length) {
    const uWORD unit = ReadField<uWORD>(bytes + p, swap);
    if (unit != 0) {
      if (unit == kParagraphEnd) {
        text.AppendUniChar(kParagraphEnd);
        EndParagraph(true);
      } else {
        text.AppendUniChar(unit < 32 ? kUnknown : static_cast<UniChar>(unit));
      }
      p += 2;
      continue;
    }
    if (length - p < kShortRecord) break;
    const uWORD code = ReadField<uWORD>(bytes + p + 2, swap);
    const sLONG value = ReadField<sLONG>(bytes + p + 4, swap);
    if (code < kLegacyTagFirstLongRecord) {
      HandleTag(code, value, 0, nullptr, 0, bytes + p);
      p += kShortRecord;
      continue;
    }
    if (value < 0 || length - p < kLongRecordHead || value > length - p - kLongRecordHead) break;
    const uLONG pictureOffset = ReadField<uLONG>(bytes + p + 8, swap);
    if (pictureOffset > static_cast<uLONG>(value)) break;
    HandleTag(code, value, pictureOffset, bytes + p + kLongRecordHead, value, bytes + p);
    p += kLongRecordHead + value;
  }
  EndParagraph(false);
  Finish();
}

void VTeskLegacyImport::BodyReader::HandleTag(uWORD code, sLONG value, uLONG pictureOffset, const uBYTE* payload,
                                              VSize size, const uBYTE* head) {
  if (code <= kLegacyTagLastCharacterAttribute) {
    FlushIfText();
    if (!runStyle) runStyle = std::make_unique<VTextStyle>();
    importer.ApplyAttribute(code, value, nullptr, runStyle.get(), &shadowColor, nullptr, false);
    return;
  }
  switch (code) {
    case 14:
    case 16:
    case 17:
      return;
    case kLegacyTagStyleSheet:
      if (auto found = importer.fStyleIsParagraph.find(value);
          importer.fStyleNames.contains(value) && found != importer.fStyleIsParagraph.end() && found->second)
        styleID = value;
      return;
    case kLegacyTagTabStop: {
      const sWORD position = ReadField<sWORD>(head + 4, swap);
      const sLONG leader = head[6];
      const sWORD kind = static_cast<sBYTE>(head[7]);
      if (const sLONG twips = sLONG(position) * kTWIPSPerPoint; twips > 0)
        InsertTabStop(tabs, RoundToMillimetres(twips), kind, leader);
      return;
    }
    case kLegacyTagTab:
      text.AppendUniChar(kTab);
      return;
    case kLegacyTagSoftHyphen:
      text.AppendUniChar(kSoftHyphen);
      return;
    case kLegacyTagPicture:
      Picture(payload, size);
      return;
    case kLegacyTagPageNumber:
      PageNumber(payload, size);
      return;
    case kLegacyTagExpression:
      Expression(payload, size, pictureOffset);
      return;
    case kLegacyTagDateTime:
      DateTime(payload, size);
      return;
    case kLegacyTagHyperlink:
      Hyperlink(payload, size);
      return;
    case kLegacyTagColumnBreak:
    case kLegacyTagPageBreak:
      Break(code == kLegacyTagPageBreak);
      return;
    case kLegacyTagHTMLExpression:
      HTMLExpression(payload, size);
      return;
    default:
      break;
  }
  if (code < kLegacyTagFirstLongRecord) {
    // Paragraph attributes; numbers without a meaning are refused by the applier.
    if (code == 43) topFlag = value != 0 ? 1 : 0;
    if (code == 44) bottomFlag = value != 0 ? 1 : 0;
    importer.ApplyAttribute(code, value, attributes.Get(), nullptr, nullptr, &borderKind, false);
  }
}

void VTeskLegacyImport::BodyReader::Picture(const uBYTE* payload, VSize size) {
  const VSize header = importer.fEngineVersion > kVersion104 ? kPictureHeader : kPictureHeaderOld;
  if (size < header) {
    text.AppendUniChar(kUnknown);
    return;
  }
  const sLONG width = ReadField<sLONG>(payload, swap);
  const sLONG height = ReadField<sLONG>(payload + 4, swap);
  const sWORD mode = header == kPictureHeader ? ReadField<sWORD>(payload + 18, swap) : kDisplayModeOwnSource;
  VPtrStream stream(payload + header, size - header);
  VString urlID, mimeType;
  const VError error = importer.ReadPicture(Open(stream, swap), -1, &urlID, &mimeType);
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
  const bool pageCount = swap ? (payload[17] & 0x80) != 0 : (payload[14] & 0x01) != 0;
  const VString reference(pageCount ? VCacheOstrelVariables::kPageCountVariable
                                    : VCacheOstrelVariables::kPageNumberVariable);
  InsertReference(std::make_unique<VSpanTextRef>(kSpanTextRefExpression, reference, VString(" ")));
}

void VTeskLegacyImport::BodyReader::Expression(const uBYTE* payload, VSize size, uLONG pictureOffset) {
  if (size < kExpressionPayload) {
    text.AppendUniChar(kUnknown);
    return;
  }
  VRefPtr<VDocImage> image;
  if (pictureOffset < static_cast<uLONG>(size) && size - static_cast<VSize>(pictureOffset) >= kEmbeddedPictureRecord) {
    const uBYTE* record = payload + pictureOffset;
    const sWORD mode =
        importer.fEngineVersion > kVersion104 ? ReadField<sWORD>(record + 30, swap) : kDisplayModeOwnSource;
    image = CreateImage(VString(), VString(), ReadField<sLONG>(record + 12, swap), ReadField<sLONG>(record + 16, swap),
                        mode);
  }
  VPtrStream stream(payload + kFieldDataOffset, size - kFieldDataOffset);
  VString expression;
  if (importer.ReadExpression(Open(stream, swap), -1, &expression) != VE_OK || expression.IsEmpty()) {
    text.AppendUniChar(kUnknown);
    return;
  }
  auto reference = std::make_unique<VSpanTextRef>(kSpanTextRefExpression, expression, VString(" "));
  if (image) reference->BindImage(VRefPtr<VDocNode>(image.Get()));
  InsertReference(std::move(reference));
}

void VTeskLegacyImport::BodyReader::DateTime(const uBYTE* payload, VSize size) {
  if (size < kDateTimePayload) {
    text.AppendUniChar(kUnknown);
    return;
  }
  const sBYTE timeFormat = static_cast<sBYTE>(payload[15]);
  const sBYTE dateFormat = static_cast<sBYTE>(payload[14]);
  VString first, second;
  if (timeFormat > 0) first = VString(":C10(:C33;") + VString::FromLong(timeFormat) + VString(")");
  if (dateFormat > 0) second = VString(":C10(:C178;") + VString::FromLong(dateFormat) + VString(")");
  VString expression = !first.IsEmpty() && !second.IsEmpty() ? first + VString("+\" \"+") + second : first + second;
  if (expression.IsEmpty()) {
    text.AppendUniChar(kUnknown);
    return;
  }
  if (ISpanTextRefDelegate* delegate = GetSpanTextRefDelegate())
    delegate->NormalizeExpression(expression, importer.fHostContext, true, false);
  InsertReference(std::make_unique<VSpanTextRef>(kSpanTextRefExpression, expression, VString(" ")));
}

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
    if (ReadUniString(stream, label) != VE_OK) {
      label.Clear();
    } else if (ReadUniString(stream, target) != VE_OK) {
      target.Clear();
    }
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
    if (runStyle && runStyle->GetStylesExt()) {
      runStyle->GetStylesExtAndCreate()->RemoveURLLink();
      if (runStyle->GetStylesExt()->IsUndefined(false)) runStyle->SetStylesExt(nullptr);
    }
    return;
  }
  InsertReference(std::make_unique<VSpanTextRef>(kSpanTextRefURL, target, label));
}

void VTeskLegacyImport::BodyReader::HTMLExpression(const uBYTE* payload, VSize size) {
  if (!importer.fConvertHTMLExpressions || size < kHTMLExpressionPayload) return;
  VPtrStream stream(payload + kFieldDataOffset, size - kFieldDataOffset);
  Open(stream, swap);
  if (ReadCode(stream, kHTMLExpressionCode) != VE_OK || ReadVersion(stream, kVersion100, kVersion100) != VE_OK) return;
  VString html;
  ReadUniString(stream, html);
  if (stream.GetLastError() != VE_OK) return;
  text.AppendString(VString("##htmlBegin##"));
  text.AppendString(html);
  text.AppendString(VString("##htmlEnd##"));
}

void VTeskLegacyImport::BodyReader::Break(bool page) {
  text.AppendUniChar(kParagraphEnd);
  if (page) {
    attributes->SetPageBreakAfter(1);
  } else {
    attributes->SetColumnBreakAfter(1);
  }
  EndParagraph(true);
  // The break belongs to the paragraph it ends, not to those that follow.
  attributes->RemovePropA(page ? kDOC_PROP_PAGE_BREAK_AFTER : kDOC_PROP_COLUMN_BREAK_AFTER);
}

void VTeskLegacyImport::BodyReader::Finish() {
  importer.RegisterStyleSheets(*document, mainMode);
  if (mainMode) {
    importer.BuildPageImages(*document);
    importer.AttachHeadersFooters(document);
  }
  document->SetBackgroundColor(kOpaqueWhite);
}

VString VTeskLegacyImport::GetDefaultFont() const {
  if (!fFontNames.empty()) return fFontNames.front();
  return GetDefaultPropValue(kDOC_PROP_FONT_FAMILY).GetString();
}

void VTeskLegacyImport::MakeDefaultStyle(sLONG id, const VString& name) {
  auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH, name);
  style->SetFontFamily(GetDefaultFont());
  if (fDefaultTabWidth != DefaultTabInterval()) {
    style->SetTabStopOffsets({VDimensionCSS(fDefaultTabWidth)});
    style->SetTabStopTypes({0});
  }
  fStyleAttr43[id] = -1;
  fStyleAttr44[id] = -1;
  fStylePadding[id] = style->GetPadding().left.GetNumberTWIPS();
  fStyleClassStyles[id] = style;
  VTextStyle textStyle;
  textStyle.SetFontName(GetDefaultFont());
  fStyleTextStyles[id] = textStyle;
  fStyleNames[id] = name;
  fStyleIsParagraph[id] = true;
}

void VTeskLegacyImport::RegisterStyleSheets(VDocText& document, bool mainMode) {
  VDocClassStyleManager* manager = document.GetClassStyleManager();
  for (const auto& [id, name] : fStyleNames) {
    if (name.IsEmpty()) continue;
    VDocClassStyle* style = GetStyleClassStyle(id);
    if (!style) continue;
    const bool isParagraph = fStyleIsParagraph[id];
    if (isParagraph && !fPage.widowOrphanControl) style->SetWidowsAndOrphans(0);
    VRefPtr<VDocClassStyle> registered = mainMode ? VRefPtr<VDocClassStyle>(style) : style->CloneStyle();
    manager->AddOrReplaceClassStyle(isParagraph ? kDOC_NODE_TYPE_PARAGRAPH : kDOC_NODE_TYPE_CLASS_STYLE, name,
                                    registered.Get());
  }
  if (!fPage.widowOrphanControl) {
    if (VRefPtr<VDocClassStyle> normal =
            std::as_const(*manager).RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, VString(kNormalStyleName)))
      normal->SetWidowsAndOrphans(0);
  }
}

VError VTeskLegacyImport::ReadBodyText(const uBYTE* bytes, VSize length, bool swap, VRefPtr<VDocText>& document,
                                       bool mainMode) {
  if (!document) return VE_OK;
  sLONG normalID = 0;
  bool foundNormal = false;
  for (const auto& [id, name] : fStyleNames) {
    if (name == VString(kNormalStyleName)) {
      normalID = id;
      foundNormal = true;
      break;
    }
  }
  if (fDefaultTabWidth == 0) fDefaultTabWidth = DefaultTabInterval();
  if (!foundNormal) {
    MakeDefaultStyle(kDefaultNormalID, VString(kNormalStyleName));
    normalID = kDefaultNormalID;
  }
  if (mainMode) MakeDefaultStyle(kBaseStyleID, VString());
  fNormalStyleID = normalID;
  if (mainMode) BuildHeadersFooters();

  BodyReader reader(*this, document, bytes, length, swap, mainMode);
  reader.Run();
  return VE_OK;
}

}  // namespace nubo
