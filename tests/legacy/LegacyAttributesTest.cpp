// The attribute applier: which values are accepted, and what they become.
#include <gtest/gtest.h>

#include "legacy/VTeskLegacyImport.h"

namespace nubo {
namespace {

// Each row gets a node of its own, so nothing left behind by one row can hide or cause a result in
// the next. Neighbouring rows mark the edges of a range: 8 takes 255 but not 0 or 256, and 45
// takes 3825 but not 3826 or -1.
TEST(LegacyAttributes, AcceptedValues) {
  struct Case {
    sLONG number;
    sLONG value;
    bool accepted;
  };
  const Case cases[] = {
      {8, 0, false},     {8, 256, false}, {8, 255, true},        {7, 0, false},   {7, 1, true},   {7, 3, false},
      {9, -1, false},    {10, -1, true},  {9, 0x1000000, false}, {16, 0, false},  {33, 9, false}, {33, 101, false},
      {33, 12, true},    {34, 31, false}, {34, 32, true},        {40, 13, false}, {40, 12, true}, {45, 3825, true},
      {45, 3826, false}, {45, -1, false}, {20, 0, false},        {50, 0, false},  {-1, 0, false}, {64, 12345, true},
  };
  VTeskLegacyImport importer;
  // Attribute 7 is checked against this list and counts from 1. With two names, 1 is accepted
  // while 0 and 3 are refused.
  importer.FontNames() = {VString("Arial"), VString("Courier New")};
  // The version decides attribute 16: under 0105 the row {16, 0} is refused, under 0106 the same
  // pair is accepted below.
  importer.SetEngineVersion(FourCC("0105"));
  for (const Case& c : cases) {
    VDocClassStyle node;
    const VError error = importer.ApplyAttribute(c.number, c.value, &node, nullptr, nullptr, nullptr, false);
    EXPECT_EQ(error == VE_OK, c.accepted) << c.number << " " << c.value;
    if (!c.accepted) {
      EXPECT_FALSE(node.HasProps()) << c.number;
    }
  }
  importer.SetEngineVersion(FourCC("0106"));
  EXPECT_EQ(importer.ApplyAttribute(16, 0, nullptr, nullptr, nullptr, nullptr, false), VE_OK);
}

TEST(LegacyAttributes, Conversions) {
  VTeskLegacyImport importer;
  VDocClassStyle node;
  ASSERT_EQ(importer.ApplyAttribute(34, 115, &node, nullptr, nullptr, nullptr, false), VE_OK);
  EXPECT_EQ(node.GetListStyleType(), kListStyleCustom);
  EXPECT_EQ(node.GetListStringFormatLTR().u16(), u"\u25B2");
  ASSERT_EQ(importer.ApplyAttribute(35, 720, &node, nullptr, nullptr, nullptr, false), VE_OK);
  EXPECT_EQ(node.GetMargin().left.GetNumberTWIPS(), 720);
  // The margin is one rectangle property, so writing the left side creates the other sides too.
  // They must read -1 here and not 0, which would be a margin of no width.
  EXPECT_EQ(node.GetMargin().top.GetNumberTWIPS(), -1);
  ASSERT_EQ(importer.ApplyAttribute(33, 12, &node, nullptr, nullptr, nullptr, false), VE_OK);
  // The value counts tenths of a line and the model keeps per cent: 12 * 10 = 120.
  EXPECT_EQ(node.GetLineHeight().GetNumber(), 120);
  ASSERT_EQ(importer.ApplyAttribute(10, 0, &node, nullptr, nullptr, nullptr, false), VE_OK);
  // 0 is a real colour here, opaque black, and must not be taken for an unset background. -1 is
  // the value that stands for no colour, as its conversion to 0u below shows.
  EXPECT_EQ(node.GetTextBackgroundColor(), 0xFF000000u);
  // The low byte is red, so the bytes change places under a full alpha: 0x12, 0x34, 0x56 becomes
  // 0x56, 0x34, 0x12.
  EXPECT_EQ(VTeskLegacyImport::LegacyColorToRGBA(0x123456), 0xFF563412u);
  EXPECT_EQ(VTeskLegacyImport::LegacyColorToRGBA(-1), 0u);
  EXPECT_EQ(VTeskLegacyImport::SymbolCharToUnicode(108), 8226);
  // 108 has a result of its own, the bullet 8226; 65 is moved by a fixed distance to 10017; 20 has
  // no counterpart and gives 0.
  EXPECT_EQ(VTeskLegacyImport::SymbolCharToUnicode(65), 65 + 9952);
  EXPECT_EQ(VTeskLegacyImport::SymbolCharToUnicode(20), 0);
  VString name("2 x");
  VTeskLegacyImport::MakeCSSIdentifier(name);
  EXPECT_EQ(name.u16(), u"__x");
}

// A style with both underline and line-through keeps the style and colour of each line.
TEST(LegacyAttributes, DecorationsKeepTheLinesThatAreOn) {
  VTeskLegacyImport importer;
  VDocClassStyle both;
  // 4 and 3 switch on the underline, with its double style, and the line-through; 12 and 11 colour
  // them in that order: 0xFF becomes red and 0xFF00 green.
  for (auto [number, value] : {std::pair{4, 3}, {3, 1}, {12, 0xFF}, {11, 0xFF00}})
    ASSERT_EQ(importer.ApplyAttribute(number, value, &both, nullptr, nullptr, nullptr, false), VE_OK);
  VTeskLegacyImport::NormalizeDecorations(&both, nullptr, kUnsetColor);
  EXPECT_EQ(both.GetTextDecoration(), kTextDecorationUnderline | kTextDecorationLineThrough);
  EXPECT_EQ(both.GetTextUnderlineStyle(), kLineStyleDouble);
  EXPECT_EQ(both.GetTextUnderlineColor(), 0xFFFF0000u);
  EXPECT_EQ(both.GetTextLineThroughColor(), 0xFF00FF00u);

  VRefPtr<VDocClassStyle> underlineOnly = both.CloneStyle();
  underlineOnly->SetTextDecoration(kTextDecorationUnderline);
  VTeskLegacyImport::NormalizeDecorations(underlineOnly.Get(), nullptr, kUnsetColor);
  EXPECT_TRUE(underlineOnly->IsOverriden(kDOC_PROP_TEXT_UNDERLINE_COLOR));
  EXPECT_FALSE(underlineOnly->IsOverriden(kDOC_PROP_TEXT_LINETHROUGH_COLOR));
}

TEST(LegacyAttributes, ParagraphBordersFromTheTopFlag) {
  VDocClassStyle node;
  node.SetBorderStyle(sRectCSS::All(kBorderStyleNone));
  VTeskLegacyImport::NormalizeParagraphBorders(node, kBorderStyleDouble, 1, -1);
  EXPECT_EQ(node.GetBorderStyle(), (sRectCSS{0, kBorderStyleDouble, 0, 0}));
  EXPECT_EQ(node.GetBorderWidth().top.GetNumberTWIPS(), 15);
  EXPECT_EQ(node.GetPadding().left.GetNumberTWIPS(), 0);
  // Though just the top line is drawn, the padding above and below must match, while the left side
  // gets none.
  EXPECT_EQ(node.GetPadding().top.GetNumberTWIPS(), node.GetPadding().bottom.GetNumberTWIPS());
  EXPECT_GT(node.GetPadding().bottom.GetNumberTWIPS(), 0);
}

TEST(LegacyParagraphs, TabStopsMerge) {
  VTeskLegacyImport importer;
  VLegacyTabList tabs;
  importer.MergeTabStop(tabs, 720, 1, 0);  // on an empty list: the stop, then the default entry
  ASSERT_EQ(tabs.offsets.size(), 2u);
  // Kind 3 is stored as type 1, and the stop goes in front of 720, since the list stays sorted by
  // offset with the default entry last.
  importer.MergeTabStop(tabs, 360, 3, 46);
  importer.MergeTabStop(tabs, 720, 0, 0);  // removed
  ASSERT_EQ(tabs.offsets.size(), 2u);
  EXPECT_EQ(tabs.offsets[0].GetNumberTWIPS(), 360);
  EXPECT_EQ(tabs.types[0], 1);
  EXPECT_EQ(tabs.leadings[0], 46);
  VLegacyTabRecords records;
  VTeskLegacyImport::InsertTabStop(records, 500, 1, 0);
  VTeskLegacyImport::InsertTabStop(records, 200, 2, 0);
  VTeskLegacyImport::InsertTabStop(records, 500, 3, 9);
  ASSERT_EQ(records.offsets.size(), 2u);
  EXPECT_EQ(records.kinds[1], 3);
  // A paragraph's records are bounded; stops it holds are still replaced.
  for (sLONG offset = 1000; offset < 1000 + 100 * 20; offset += 20)
    VTeskLegacyImport::InsertTabStop(records, offset, 1, 0);
  EXPECT_EQ(records.offsets.size(), VTeskLegacyImport::kMaxParagraphTabStops);
  VTeskLegacyImport::InsertTabStop(records, 200, 4, 0);
  EXPECT_EQ(records.kinds[0], 4);
  // A paragraph's records merge in one pass, as one merge after another would.
  VLegacyTabRecords ascending;
  for (auto [offset, kind] : {std::pair{360, 1}, {720, 0}, {1080, 3}, {1440, 5}})
    VTeskLegacyImport::InsertTabStop(ascending, offset, static_cast<sWORD>(kind), 0);
  VDocClassStyle node;
  importer.ApplyTabStops(node, ascending);
  VLegacyTabList oneByOne;
  for (size_t i = 0; i < ascending.offsets.size(); ++i)
    importer.MergeTabStop(oneByOne, ascending.offsets[i].GetNumberTWIPS(), static_cast<sWORD>(ascending.kinds[i]), 0);
  EXPECT_EQ(node.GetTabStopOffsets(), oneByOne.offsets);
  // Kinds 1, 3 and 5 become types 0, 1 and 4; the kind 0 at 720 adds nothing, and the last 0
  // belongs to the default entry.
  EXPECT_EQ(node.GetTabStopTypes(), (std::vector<sLONG>{0, 1, 4, 0}));
  // 15 mm is about 850.4 twips, so 850 and 851 round to the same length; 567 twips is 10 mm
  // already.
  EXPECT_EQ(VTeskLegacyImport::RoundToMillimetres(850), VTeskLegacyImport::RoundToMillimetres(851));
  EXPECT_EQ(VTeskLegacyImport::RoundToMillimetres(567), 567);
}

// A removal is kept only where the base style has the stop; elsewhere it takes back the
// paragraph's own stop, and the bound counts the stops that are left.
TEST(LegacyParagraphs, TabRemovalsKeepARecordOnlyForTheBaseStyleStops) {
  VDocClassStyle base;
  base.SetTabStopOffsets({VDimensionCSS(720), VDimensionCSS(1440)});  // one stop and the interval
  VLegacyTabRecords records;
  VTeskLegacyImport::InsertTabStop(records, 300, 1, 0, &base);
  VTeskLegacyImport::InsertTabStop(records, 300, 0, 0, &base);   // takes back the own stop
  VTeskLegacyImport::InsertTabStop(records, 1000, 0, 0, &base);  // nothing to take back
  VTeskLegacyImport::InsertTabStop(records, 1440, 0, 0, &base);  // the interval is no stop
  EXPECT_TRUE(records.offsets.empty());
  VTeskLegacyImport::InsertTabStop(records, 720, 0, 0, &base);  // the base's stop goes
  ASSERT_EQ(records.offsets.size(), 1u);
  EXPECT_EQ(records.kinds[0], 0);
  // Each round adds 50 stops and takes them all back. Had the removals left records, the list
  // would still hold them; instead the one record for 720 remains, and the stop at 9000 makes two.
  for (sLONG round = 0; round < 3; ++round) {
    for (sLONG i = 0; i < 50; ++i) VTeskLegacyImport::InsertTabStop(records, 2000 + 20 * i, 1, 0, &base);
    for (sLONG i = 0; i < 50; ++i) VTeskLegacyImport::InsertTabStop(records, 2000 + 20 * i, 0, 0, &base);
  }
  VTeskLegacyImport::InsertTabStop(records, 9000, 3, 0, &base);
  EXPECT_EQ(records.offsets.size(), 2u);
  EXPECT_EQ(records.kinds.back(), 3);
}

}  // namespace
}  // namespace nubo
