// A property reader gives every value a node's own reads give, wherever the value comes from,
// and defaults changed for the process are seen by the next read.
#include <gtest/gtest.h>

#include "toolbox/document/DocEnums.h"
#include "toolbox/document/DocProperties.h"
#include "toolbox/document/VDocParagraph.h"
#include "toolbox/document/VDocText.h"

namespace nubo {
namespace {

// A document with a paragraph of a class in a table cell, a paragraph of the default style
// beside the table, and a value set at every place a value can come from.
struct Fixture {
  VRefPtr<VDocText> document = MakeRef<VDocText>();
  VRefPtr<VDocNode> table = MakeRef<VDocNode>(kDOC_NODE_TYPE_TABLE);
  VRefPtr<VDocNode> row = MakeRef<VDocNode>(kDOC_NODE_TYPE_TABLEROW);
  VRefPtr<VDocNode> cell = MakeRef<VDocNode>(kDOC_NODE_TYPE_TABLECELL);
  VRefPtr<VDocParagraph> styled = MakeRef<VDocParagraph>(VString("in a cell"));
  VRefPtr<VDocParagraph> plain = MakeRef<VDocParagraph>(VString("beside"));

  Fixture() {
    document->AddChild(table.Get());
    document->AddChild(plain.Get());
    table->AddChild(row.Get());
    row->AddChild(cell.Get());
    cell->AddChild(styled.Get());
    styled->SetClass("Title");
    auto* styles = document->GetClassStyleManager();
    styles->RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, "Title", true)
        ->SetProperty(kDOC_PROP_TEXT_ALIGN, sLONG(kStyleJustCenter));
    styles->RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, "", true)
        ->SetProperty(kDOC_PROP_FONT_SIZE, VDimensionCSS(10, kCSSUnitPoint));
    styled->SetProperty(kDOC_PROP_COLOR, VDocProperty::Unsigned(0xFF112233));
    // The row sets nothing itself: what it gives comes from its class style alone.
    row->SetClass("Band");
    styles->RetainClassStyle(kDOC_NODE_TYPE_TABLEROW, "Band", true)
        ->SetProperty(kDOC_PROP_FONT_FAMILY, VDocProperty("Banded Sans"));
    cell->SetProperty(kDOC_PROP_FONT_WEIGHT, sLONG(kFontWeightBold));
    table->SetProperty(kDOC_PROP_LINE_HEIGHT, VDimensionCSS(150, kCSSUnitPercent));
    document->SetProperty(kDOC_PROP_USER_UNIT, sLONG(1));
    document->SetProperty(kDOC_PROP_FONT_STYLE, sLONG(kFontStyleItalic));
  }
};

TEST(VDocPropertyReader, GivesWhatEachNodeReadsForEveryProperty) {
  Fixture f;
  for (const VDocNode* node : std::initializer_list<const VDocNode*>{f.styled.Get(), f.plain.Get(), f.cell.Get(),
                                                                     f.row.Get(), f.table.Get(), f.document.Get()}) {
    const VDocPropertyReader reader(*node);
    for (const DocPropertyInfo& info : kDocPropertyTable)
      EXPECT_EQ(reader.GetPropertyValue(info.id), node->GetPropertyValue(info.id))
          << "property " << info.id << " of node type " << node->GetType();
  }
  // Values from each place, through one reader.
  const VDocPropertyReader styled(*f.styled);
  EXPECT_EQ(styled.GetTextAlign(), kStyleJustCenter);                      // its class
  EXPECT_EQ(styled.GetFontSize(), VDimensionCSS(10, kCSSUnitPoint));       // the default style
  EXPECT_EQ(styled.GetColor(), 0xFF112233u);                               // its own
  EXPECT_EQ(styled.GetFontWeight(), kFontWeightBold);                      // the cell
  EXPECT_EQ(styled.GetFontFamily(), VString("Banded Sans"));               // the row's class
  EXPECT_EQ(styled.GetLineHeight(), VDimensionCSS(150, kCSSUnitPercent));  // the table
  EXPECT_EQ(styled.GetFontStyle(), kFontStyleItalic);                      // the document
  EXPECT_EQ(styled.GetUserUnit(), 1);                                      // a document setting
}

TEST(VDocPropertyReader, ReadsADefaultChangedForTheProcess) {
  const VDocProperty before = GetDefaultPropValue(kDOC_PROP_TITLE);
  auto document = MakeRef<VDocText>();
  SetDefaultPropValue(kDOC_PROP_TITLE, VDocProperty("First"));
  EXPECT_EQ(VDocPropertyReader(*document).GetPropertyValue(kDOC_PROP_TITLE).GetString(), VString("First"));
  SetDefaultPropValue(kDOC_PROP_TITLE, VDocProperty("Second"));
  EXPECT_EQ(document->GetPropertyValue(kDOC_PROP_TITLE).GetString(), VString("Second"));
  SetDefaultPropValue(kDOC_PROP_TITLE, before);
  EXPECT_EQ(GetDefaultPropValue(kDOC_PROP_TITLE), before);
}

}  // namespace
}  // namespace nubo
