// The body text: 16-bit characters interleaved with tag records that format, switch styles,
// set tab stops and insert tabs, pictures, fields, expressions, links and breaks.
#include "legacy/LegacyBodyReader.h"
#include "legacy/LegacyReading.h"

namespace nubo {

using namespace legacy;

namespace {

constexpr sLONG kDefaultNormalID = 1;
// A tag record: 0, the code, the value; codes from kLegacyTagFirstLongRecord on add a picture
// offset and a payload of `value` bytes.
constexpr VSize kShortRecord = 8;
// The eight bytes of a short record plus the four-byte picture offset; the payload starts right
// after them.
constexpr VSize kLongRecordHead = 12;
constexpr VSize kRecordCodeOffset = 2;
constexpr VSize kRecordValueOffset = 4;
constexpr VSize kRecordPictureOffset = 8;
// A tab stop's value: a position in points, a leader character and a kind.
constexpr VSize kTabStopPositionOffset = 4;
// Counted from the start of the record like the position offset, so the position takes bytes 4 and
// 5 of the record, the leader byte 6 and the kind byte 7. Together they fill the four bytes that
// other tags read as one value.
constexpr VSize kTabStopLeaderOffset = 6;
constexpr VSize kTabStopKindOffset = 7;
// Characters below this one are controls; the text shows them as kUnknown.
constexpr uWORD kFirstPrintableCharacter = 32;
constexpr UniChar kTab = 9;
constexpr UniChar kSoftHyphen = 0x00AD;
constexpr double kDefaultFontSize = 12;

}  // namespace

// Walks the bytes in 16-bit units: a unit other than zero is a character, a zero opens a tag
// record. A record that does not fit ends the walk without an error, and the text gathered up to
// there still becomes a paragraph, because EndParagraph and Finish run after the loop in either
// case.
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
  // A unit needs two bytes, so a single odd byte at the end is ignored.
  while (p + 1 < length) {
    const uWORD unit = ReadField<uWORD>(bytes + p, swap);
    if (unit != 0) {
      if (unit == kParagraphEnd) {
        text.AppendUniChar(kParagraphEnd);
        EndParagraph(true);
      } else {
        text.AppendUniChar(unit < kFirstPrintableCharacter ? kUnknown : static_cast<UniChar>(unit));
      }
      p += sizeof(uWORD);
      continue;
    }
    if (length - p < kShortRecord) break;
    const uWORD code = ReadField<uWORD>(bytes + p + kRecordCodeOffset, swap);
    const sLONG value = ReadField<sLONG>(bytes + p + kRecordValueOffset, swap);
    if (code < kLegacyTagFirstLongRecord) {
      HandleTag(code, value, 0, nullptr, 0, bytes + p);
      p += kShortRecord;
      continue;
    }
    // The order of the tests matters: the last one subtracts the head's length, which the second
    // has shown to be available. With 20 bytes left, a payload of 8 is the largest accepted.
    if (value < 0 || length - p < kLongRecordHead || value > length - p - kLongRecordHead) break;
    const uLONG pictureOffset = ReadField<uLONG>(bytes + p + kRecordPictureOffset, swap);
    // The offset counts from the start of the payload and may equal its length, which leaves
    // nothing after it.
    if (pictureOffset > static_cast<uLONG>(value)) break;
    HandleTag(code, value, pictureOffset, bytes + p + kLongRecordHead, value, bytes + p);
    // Payloads are not padded: one of 5 bytes moves the position on by 17.
    p += kLongRecordHead + value;
  }
  // Whatever follows the last paragraph mark, even nothing, is closed as the final paragraph;
  // false says that no other follows.
  EndParagraph(false);
  Finish();
}

void VTeskLegacyImport::BodyReader::HandleTag(uWORD code, sLONG value, uLONG pictureOffset, const uBYTE* payload,
                                              VSize size, const uBYTE* head) {
  if (code <= kLegacyTagLastCharacterAttribute) {
    // The text so far must be closed as a run before its style changes, or the new attribute would
    // reach back over it. After "ab", a tag here closes the run from 0 to 2, and the attribute
    // holds from position 2 on.
    FlushIfText();
    if (!runStyle) runStyle = std::make_unique<VTextStyle>();
    importer.ApplyAttribute(code, value, nullptr, runStyle.get(), &shadowColor, nullptr, false);
    return;
  }
  switch (code) {
    case kLegacyTagNoEffect14:
    case kLegacyTagNoEffect16:
    case kLegacyTagNoEffect17:
      return;
    case kLegacyTagStyleSheet:
      // Only an id that has a name and is marked as a paragraph style is taken; any other leaves
      // the current style in force. The lookup uses find, so an unknown id adds no entry to the
      // map.
      if (auto found = importer.fStyleIsParagraph.find(value);
          importer.fStyleNames.contains(value) && found != importer.fStyleIsParagraph.end() && found->second)
        styleID = value;
      return;
    case kLegacyTagTabStop: {
      // Position, leader and kind are read from the record itself, not from the value: a byte swap
      // of the whole long would have moved the single bytes.
      const sWORD position = ReadField<sWORD>(head + kTabStopPositionOffset, swap);
      const sLONG leader = head[kTabStopLeaderOffset];
      const sWORD kind = static_cast<sBYTE>(head[kTabStopKindOffset]);
      // A stop at 72 points becomes 1440 twips; stops at zero or to the left of it are dropped.
      if (const sLONG twips = sLONG(position) * kTWIPSPerPoint; twips > 0)
        InsertTabStop(tabs, RoundToMillimetres(twips), kind, leader, importer.GetStyleClassStyle(kBaseStyleID));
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
    if (code == kLegacyTagTopBorder) topFlag = value != 0 ? 1 : 0;
    // Both border flags stay at -1 until a tag sets them, so BuildParagraph can tell a border
    // switched off (0) from one never mentioned.
    if (code == kLegacyTagBottomBorder) bottomFlag = value != 0 ? 1 : 0;
    // The attributes are handed on only at EndParagraph, so a tag in the middle of a paragraph
    // applies to the whole of it.
    importer.ApplyAttribute(code, value, attributes.Get(), nullptr, nullptr, &borderKind, false);
  }
}

void VTeskLegacyImport::BodyReader::Break(bool page) {
  text.AppendUniChar(kParagraphEnd);
  if (page) {
    attributes->SetPageBreakAfter(1);
  } else {
    attributes->SetColumnBreakAfter(1);
  }
  // The break property has to be set by now, since this call passes the attributes to
  // BuildParagraph.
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
  // Tab stops are stored only when the width differs from the standard interval.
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
  // An empty name is allowed: the style can then be found by its id, but RegisterStyleSheets
  // passes over it.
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
    // Set on the importer's own style before any clone is taken, so clones carry it too.
    if (isParagraph && !fPage.widowOrphanControl) style->SetWidowsAndOrphans(0);
    // The main document registers the importer's style objects themselves; other texts get clones,
    // so later changes to theirs do not reach the shared ones.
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
  // Must come before MakeDefaultStyle, which would otherwise store a zero width as a tab stop.
  if (fDefaultTabWidth == 0) fDefaultTabWidth = DefaultTabInterval();
  if (!foundNormal) {
    MakeDefaultStyle(kDefaultNormalID, VString(kNormalStyleName));
    normalID = kDefaultNormalID;
  }
  if (mainMode) MakeDefaultStyle(kBaseStyleID, VString());
  fNormalStyleID = normalID;
  // The normal style and its id are settled by now, and Finish attaches the headers and footers
  // once the body is read, so they are built in between.
  if (mainMode) BuildHeadersFooters();

  BodyReader reader(*this, document, bytes, length, swap, mainMode);
  reader.Run();
  return VE_OK;
}

}  // namespace nubo
