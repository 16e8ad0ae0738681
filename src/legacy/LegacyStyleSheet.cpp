// One style sheet: its attribute values, which of them it sets, and its tab stops, made into a
// class style and a text style under the legacy style id.
#include <array>

#include "legacy/LegacyReading.h"
#include "legacy/VTeskLegacyImport.h"
#include "toolbox/document/css/ICSSUtil.h"

namespace nubo {

using namespace legacy;

namespace {

constexpr OsType kStyleCode = FourCC("tSTL");
constexpr OsType kPropertiesCode = FourCC("tPRP");
constexpr OsType kFlagsCode = FourCC("tSTT");
constexpr OsType kTabsCode = FourCC("tTAB");
constexpr sLONG kMaxStyleTabs = 256;
// Numbers below 32 are character attributes, those from 32 on paragraph attributes. ReadStyleSheet
// applies 0 to 17 except 15, and for a paragraph style also 32 to 47; values between are read but
// not applied.
constexpr sLONG kFirstParagraphAttribute = 32;
constexpr sLONG kLastCharacterStyleAttribute = 17;
constexpr sLONG kLastParagraphStyleAttribute = 47;
constexpr sLONG kAttributeNoEffect = 15;
constexpr sLONG kAttributeTopBorder = 43;
constexpr sLONG kAttributeBottomBorder = 44;
constexpr sLONG kAttributeCount = VTeskLegacyImport::kLastStyleAttribute + 1;

// Values of a style sheet's attributes before its properties are read.
struct AttributeTable {
  std::array<sLONG, kAttributeCount> values{};
  std::array<bool, kAttributeCount> sets{};
  AttributeTable() {
    values[7] = 1;
    values[8] = 12;
    values[10] = values[11] = values[12] = -1;
    values[13] = 0x999999;
    values[15] = 1;
    values[33] = 10;
    values[38] = -1;
    values[45] = ICSSUtil::PointToTWIPS(kDefaultPaddingPoints);
  }
};

// Reads a count byte and that many longs into the table from index first on: 16 values from 32 go
// to 32 to 47. The count is signed; one below zero reads nothing and is no error.
VError ReadValues(VStream& stream, sLONG first, AttributeTable& table) {
  sBYTE count = 0;
  if (VError error = stream.GetByte(count); error != VE_OK) return error;
  for (sLONG i = 0; i < count; ++i) {
    sLONG value = 0;
    if (VError error = stream.GetLong(value); error != VE_OK) return error;
    // Values past the table are read and ignored.
    if (first + i < kAttributeCount) table.values[static_cast<size_t>(first) + static_cast<size_t>(i)] = value;
  }
  return VE_OK;
}

}  // namespace

// Adds to offsets and types in step, so that equal indexes belong to one stop. Stops read before
// an error stay in the vectors, so the caller has to look at outError.
void VTeskLegacyImport::ReadStyleTabs(VStream& stream, OsType version, std::vector<VDimensionCSS>& offsets,
                                      std::vector<sLONG>& types, VError& outError) {
  sLONG count = 0;
  if ((outError = stream.GetLong(count)) != VE_OK) return;
  if (count < 0 || count > kMaxStyleTabs) {
    outError = kToolboxErrorBadData;
    return;
  }
  for (sLONG i = 0; i < count; ++i) {
    sLONG twips = 0;
    // The unit depends on the version: twips in a long for 0102, points in a word for 0101, pixels
    // in a word for 0100. An inch is 1440, 72 and 96 in turn.
    if (version == kVersion102) {
      stream.GetLong(twips);
    } else {
      sWORD position = 0;
      stream.GetWord(position);
      twips = version == kVersion100 ? ICSSUtil::CSSDimensionToTWIPS(position, kCSSUnitPixel, kCSSDefaultDPI, 0)
                                     : ICSSUtil::PointToTWIPS(position);
    }
    uBYTE unused = 0, alignment = 0;
    stream.GetByte(unused);
    stream.GetByte(alignment);
    if ((outError = stream.GetLastError()) != VE_OK) return;
    // Dropped only now, with the whole record read, so that the next record starts at the right
    // byte.
    if (twips <= 0) continue;
    offsets.push_back(VDimensionCSS(twips));
    types.push_back(legacy::TabTypeOfLegacyAlignment(alignment));
  }
}

// The chunks have to come in the order tSTL, tPRP, tSTT, tTAB, then the text. The maps under the
// style id are written only after the last read, so a sheet that cannot be read leaves them as
// they were.
VError VTeskLegacyImport::ReadStyleSheet(VStream& stream, sLONG id, const VString& entryName) {
  if (VError error = ReadCode(stream, kStyleCode); error != VE_OK) return error;
  const bool styleSwap = stream.NeedSwap();
  if (VError error = ReadVersion(stream, kVersion100, kVersion100); error != VE_OK) return error;
  uBYTE reserved = 0, kind = 0;
  uWORD reservedWord = 0;
  stream.GetByte(reserved);
  stream.GetByte(kind);
  stream.GetWord(reservedWord);
  const bool isParagraph = kind != 0;

  VString name = entryName;
  if (isParagraph && name.IsEmpty()) name = VString(kNormalStyleName);
  MakeCSSIdentifier(name);

  AttributeTable table;
  if (VError error = ReadCode(stream, kPropertiesCode); error != VE_OK) return error;
  if (VError error = ReadVersion(stream, kVersion101, kVersion101); error != VE_OK) return error;
  if (VError error = ReadValues(stream, 0, table); error != VE_OK) return error;
  if (VError error = ReadValues(stream, kFirstParagraphAttribute, table); error != VE_OK) return error;

  if (VError error = ReadCode(stream, kFlagsCode); error != VE_OK) return error;
  if (VError error = ReadVersion(stream, kVersion101, kVersion101); error != VE_OK) return error;
  sLONG flagCount = 0;
  if (VError error = stream.GetLong(flagCount); error != VE_OK) return error;
  for (sLONG i = 0; i < std::min(flagCount, kAttributeCount); ++i) {
    uBYTE flag = 0;
    if (VError error = stream.GetByte(flag); error != VE_OK) return error;
    table.sets[static_cast<size_t>(i)] = flag != 0;
  }

  if (VError error = ReadCode(stream, kTabsCode); error != VE_OK) return error;
  OsType tabsVersion = 0;
  if (VError error = ReadVersion(stream, kVersion100, kVersion102, &tabsVersion); error != VE_OK) return error;
  std::vector<VDimensionCSS> tabOffsets;
  std::vector<sLONG> tabTypes;
  VError tabsError = VE_OK;
  ReadStyleTabs(stream, tabsVersion, tabOffsets, tabTypes, tabsError);
  if (tabsError != VE_OK) return tabsError;

  // Each inner code may have toggled the swapping in ReadCode. The text belongs to the outer chunk
  // and is read in the order found at tSTL.
  stream.SetNeedSwap(styleSwap);
  VString text;
  if (VError error = ReadUniString(stream, text); error != VE_OK) return error;

  auto style = MakeRef<VDocClassStyle>(isParagraph ? kDOC_NODE_TYPE_PARAGRAPH : kDOC_NODE_TYPE_CLASS_STYLE, name);
  VTextStyle textStyle;
  if (isParagraph && !fFontNames.empty()) {
    style->SetFontFamily(fFontNames.front());
    textStyle.SetFontName(fFontNames.front());
  }

  uLONG shadowColor = kUnsetColor;
  for (sLONG n = 0; n <= kLastCharacterStyleAttribute; ++n) {
    if (n == kAttributeNoEffect || !table.sets[static_cast<size_t>(n)]) continue;
    ApplyAttribute(n, table.values[static_cast<size_t>(n)], style.Get(), &textStyle, &shadowColor, nullptr, true);
  }
  // Has to follow the whole loop, since any attribute applied there may still change the shadow
  // colour passed here.
  NormalizeDecorations(style.Get(), &textStyle, shadowColor);

  fStyleAttr43[id] = -1;
  fStyleAttr44[id] = -1;
  fStylePadding[id] = -1;
  if (isParagraph) {
    // Keeps "not set by the sheet" apart from "set to 0": a flagged 3 gives 1, a flagged 0 gives
    // 0, an unflagged value gives -1. Character styles keep the -1 stored above.
    auto borderFlag = [&table](sLONG n) {
      return table.sets[static_cast<size_t>(n)] ? (table.values[static_cast<size_t>(n)] != 0 ? 1 : 0) : -1;
    };
    fStyleAttr43[id] = borderFlag(kAttributeTopBorder);
    fStyleAttr44[id] = borderFlag(kAttributeBottomBorder);
    sLONG borderKind = kBorderStyleSolid;
    for (sLONG n = kFirstParagraphAttribute; n <= kLastParagraphStyleAttribute; ++n) {
      // The top and bottom borders wait for NormalizeParagraphBorders, which takes them together
      // with the border kind this loop may still change.
      if (n == kAttributeTopBorder || n == kAttributeBottomBorder || !table.sets[static_cast<size_t>(n)]) continue;
      ApplyAttribute(n, table.values[static_cast<size_t>(n)], style.Get(), nullptr, nullptr, &borderKind, true);
    }
    fStylePadding[id] = style->GetPadding().left.GetNumberTWIPS();
    NormalizeParagraphBorders(*style, borderKind, fStyleAttr43[id], fStyleAttr44[id]);

    const sLONG defaultInterval = DefaultTabInterval();
    if (fDefaultTabWidth == 0) fDefaultTabWidth = defaultInterval;
    if (!tabOffsets.empty()) {
      // The last offset is the default interval, where DefaultTabInterval also looks for it. Stops
      // at 720 and 2880 with a width of 1440 give 720, 2880, 1440.
      tabOffsets.push_back(VDimensionCSS(fDefaultTabWidth));
      tabTypes.push_back(0);
      style->SetTabStopOffsets(tabOffsets);
      style->SetTabStopTypes(tabTypes);
    } else if (fDefaultTabWidth != defaultInterval) {
      style->SetTabStopOffsets({VDimensionCSS(fDefaultTabWidth)});
      style->SetTabStopTypes({0});
    }
  } else {
    // A character style leaves a normal font style or weight out of its class style; the text
    // style is not changed.
    if (style->GetFontStyle() == kFontStyleNormal) style->RemovePropA(kDOC_PROP_FONT_STYLE);
    if (style->GetFontWeight() == kFontWeightNormal) style->RemovePropA(kDOC_PROP_FONT_WEIGHT);
  }

  fStyleClassStyles[id] = style;
  fStyleTextStyles[id] = textStyle;
  fStyleNames[id] = name;
  fStyleIsParagraph[id] = isParagraph;
  return VE_OK;
}

}  // namespace nubo
