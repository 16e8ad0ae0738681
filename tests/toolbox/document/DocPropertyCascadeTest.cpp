/*
 * Checks where a document node gets a property value from: itself, its styles, its parents, and
 * last the default. Most tests start from the same small document, a paragraph in a table cell,
 * and add values at one level after another to see which one wins. The remaining tests cover
 * refused values, the special role of the "Normal" style, and the application-wide defaults, which
 * are shared between threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "toolbox/document/DocEnums.h"
#include "toolbox/document/VDocParagraph.h"
#include "toolbox/document/VDocText.h"

namespace nubo {
namespace {

// Builds document, table, row, cell and paragraph, nested in this order. The cell and the
// paragraph stay reachable because the tests set values on them.
struct Fixture {
  VRefPtr<VDocText> document = MakeRef<VDocText>();
  VRefPtr<VDocNode> cell = MakeRef<VDocNode>(kDOC_NODE_TYPE_TABLECELL);
  VRefPtr<VDocParagraph> paragraph = MakeRef<VDocParagraph>(VString("text"));
  Fixture() {
    auto table = MakeRef<VDocNode>(kDOC_NODE_TYPE_TABLE);
    auto row = MakeRef<VDocNode>(kDOC_NODE_TYPE_TABLEROW);
    document->AddChild(table.Get());
    table->AddChild(row.Get());
    row->AddChild(cell.Get());
    cell->AddChild(paragraph.Get());
  }
  // Creates the paragraph style when it is missing. The plain pointer stays usable because the
  // document's style manager keeps the style.
  VDocClassStyle* Style(const char* name) {
    return document->GetClassStyleManager()->RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, name, true).Get();
  }
};

TEST(DocPropertyCascade, ValuesComeFromTheNodeItsStylesItsParentThenTheDefault) {
  Fixture f;
  const VDimensionCSS twelve(12, kCSSUnitPoint), ten(10, kCSSUnitPoint), nine(9, kCSSUnitPoint);
  EXPECT_EQ(f.paragraph->GetPropDimension(kDOC_PROP_FONT_SIZE), twelve);  // the default

  f.cell->SetProperty(kDOC_PROP_FONT_SIZE, nine);  // inherits through the tree
  // Neither the paragraph nor a style sets a size yet, so the cell's 9 points replace the default
  // 12.
  EXPECT_EQ(f.paragraph->GetPropDimension(kDOC_PROP_FONT_SIZE), nine);

  f.Style("")->SetProperty(kDOC_PROP_FONT_SIZE, ten);  // the default paragraph style comes first
  // The cell still says 9 points, but a style that applies to the paragraph itself beats a value
  // from its parent.
  EXPECT_EQ(f.paragraph->GetPropDimension(kDOC_PROP_FONT_SIZE), ten);

  f.Style("Title")->SetProperty(kDOC_PROP_TEXT_ALIGN, sLONG(kStyleJustCenter));
  f.paragraph->SetClass("Title");
  EXPECT_EQ(f.paragraph->GetPropSLONG(kDOC_PROP_TEXT_ALIGN), kStyleJustCenter);
  EXPECT_EQ(f.paragraph->GetPropDimension(kDOC_PROP_FONT_SIZE), ten);  // "Title" leaves it to "Normal"

  f.paragraph->SetProperty(kDOC_PROP_TEXT_ALIGN, sLONG(kStyleJustRight));
  EXPECT_EQ(f.paragraph->GetPropSLONG(kDOC_PROP_TEXT_ALIGN), kStyleJustRight);
  EXPECT_TRUE(f.paragraph->IsOverriden(kDOC_PROP_TEXT_ALIGN));
  // Removing the paragraph's own alignment ends the override; the style's value is not touched.
  f.paragraph->RemovePropA(kDOC_PROP_TEXT_ALIGN);
  EXPECT_FALSE(f.paragraph->IsOverriden(kDOC_PROP_TEXT_ALIGN));

  // Margins do not inherit: the cell's stay the cell's.
  f.cell->SetProperty(kDOC_PROP_MARGIN, sRectDimensionCSS::All(ten));
  // The cell has 10 points on each side, yet the paragraph answers the default of 0.
  EXPECT_EQ(f.paragraph->GetPropertyValue(kDOC_PROP_MARGIN).GetRectDimension().left, VDimensionCSS(0, kCSSUnitPoint));
  // Document settings are the document's whatever node asks.
  f.document->SetProperty(kDOC_PROP_USER_UNIT, sLONG(1));
  EXPECT_EQ(f.paragraph->GetPropSLONG(kDOC_PROP_USER_UNIT), 1);
}

TEST(DocPropertyCascade, RefusesValuesOfTheWrongKindAndUnknownIds) {
  Fixture f;
  // A string is not parsed into a dimension, even if it reads like one.
  EXPECT_FALSE(f.paragraph->SetProperty(kDOC_PROP_FONT_SIZE, VDocProperty("12pt")));
  EXPECT_FALSE(f.paragraph->SetProperty(static_cast<eDocProperty>(63), VDocProperty(sLONG(1))));
  // The refused calls must leave nothing behind.
  EXPECT_FALSE(f.paragraph->HasProps());
  EXPECT_TRUE(f.paragraph->SetProperty(kDOC_PROP_COLOR, VDocProperty::Unsigned(0xFF336699)));
  EXPECT_EQ(f.paragraph->GetPropColor(kDOC_PROP_COLOR), 0xFF336699u);
  EXPECT_TRUE(f.paragraph->SetProperty(kDOC_PROP_COLOR, VDocProperty()));  // the marker unsets
  EXPECT_FALSE(f.paragraph->HasProps());
}

TEST(DocPropertyCascade, NormalIsTheDefaultParagraphStyle) {
  Fixture f;
  VDocClassStyleManager* styles = f.document->GetClassStyleManager();
  // Both names must lead to the same object, not merely to equal styles.
  EXPECT_EQ(styles->RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, "Normal").Get(),
            styles->RetainClassStyle(kDOC_NODE_TYPE_PARAGRAPH, "").Get());
  EXPECT_FALSE(styles->RemoveClassStyle(kDOC_NODE_TYPE_PARAGRAPH, "Normal"));
  // A style read as "normal" merges into the default one.
  auto imported = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH, "x");
  imported->SetProperty(kDOC_PROP_LINE_HEIGHT, VDimensionCSS(150, kCSSUnitPercent));
  // The style is filed under "x" and renamed only afterwards. That leaves a "normal" style beside
  // the default one, which the next call has to merge.
  styles->AddOrReplaceClassStyle(kDOC_NODE_TYPE_PARAGRAPH, "x", imported.Get());
  imported->SetClass("normal");
  styles->NormalizeNormalAsDefaultParagraphStyle();
  // The merged style is gone from the list, and the default style is not counted as a user style.
  EXPECT_EQ(styles->GetUserClassStyleCount(kDOC_NODE_TYPE_PARAGRAPH), 0);
  EXPECT_EQ(f.paragraph->GetPropDimension(kDOC_PROP_LINE_HEIGHT), VDimensionCSS(150, kCSSUnitPercent));
  // Copies of the document have styles of their own.
  auto copy = VRefPtr<VDocText>(static_cast<VDocText*>(f.document->Clone().Get()));
  // Clearing the copy's default style must not change the line height in the original, which is
  // read again below.
  copy->GetClassStyleManager()->GetDefaultParagraphStyle()->ClearAllProps();
  EXPECT_EQ(f.paragraph->GetPropDimension(kDOC_PROP_LINE_HEIGHT), VDimensionCSS(150, kCSSUnitPercent));
}

TEST(DocPropertyCascade, TheApplicationSetsTheDefaultTitle) {
  // The default is shared by the whole process, so it is saved here and put back at the end for
  // the tests that follow.
  VDocProperty before = GetDefaultPropValue(kDOC_PROP_TITLE);
  SetDefaultPropValue(kDOC_PROP_TITLE, VDocProperty("Untitled"));
  SetDefaultPropValue(kDOC_PROP_TITLE, VDocProperty(sLONG(3)));  // of the wrong kind: ignored
  auto document = MakeRef<VDocText>();
  EXPECT_EQ(document->GetPropString(kDOC_PROP_TITLE), VString("Untitled"));
  // Another thread, which read the defaults before, sees the new one too.
  std::atomic<int> step{0};
  VString seen;
  std::thread reader([&] {
    // This first read gives the thread the chance to keep the old default. Without it the test
    // could not notice a stale copy.
    GetDefaultPropValue(kDOC_PROP_TITLE);
    step = 1;
    while (step != 2) std::this_thread::yield();
    // Runs only after step has become 2, which is stored after the new default was set.
    seen = GetDefaultPropValue(kDOC_PROP_TITLE).GetString();
  });
  while (step != 1) std::this_thread::yield();
  SetDefaultPropValue(kDOC_PROP_TITLE, VDocProperty("Later"));
  step = 2;
  // Joining first makes it valid to read seen, which is an ordinary variable written by the other
  // thread.
  reader.join();
  EXPECT_EQ(seen, VString("Later"));
  SetDefaultPropValue(kDOC_PROP_TITLE, before);
}

}  // namespace
}  // namespace nubo
