/*
 * Checks that looking up a style by kind and name agrees with its place in the list after styles
 * are added, replaced, moved, removed, normalized, cloned or cleared.
 */
#include <gtest/gtest.h>

#include "toolbox/document/VDocClassStyle.h"

namespace nubo {
namespace {

constexpr eDocNodeType kParagraph = kDOC_NODE_TYPE_PARAGRAPH;
constexpr eDocNodeType kSheet = kDOC_NODE_TYPE_CLASS_STYLE;

// Every style is found where the list holds it, and a name held by no style is not found.
void ExpectEveryStyleFound(const VDocClassStyleManager& styles) {
  const auto& all = styles.GetClassStyles();
  // Two styles sharing kind and name would fail here, because a lookup can return just one
  // position.
  for (size_t i = 0; i < all.size(); ++i)
    EXPECT_EQ(styles.IndexOfClassStyle(all[i]->GetElementType(), all[i]->GetClass()), static_cast<sLONG>(i))
        << all[i]->GetClass().ToUTF8();
  EXPECT_EQ(styles.IndexOfClassStyle(kParagraph, VString("none")), -1);
}

TEST(VDocClassStyleManager, FindsEachStyleAfterEveryKindOfChange) {
  auto styles = MakeRef<VDocClassStyleManager>();
  for (const char* name : {"a", "b", "c", "d"}) styles->RetainClassStyle(kParagraph, VString(name), true);
  styles->RetainClassStyle(kSheet, VString("a"), true);  // the same name, another kind
  ExpectEveryStyleFound(*styles);
  // A new manager already holds the default paragraph style in front, so the added ones start at
  // index 1.
  EXPECT_EQ(styles->IndexOfClassStyle(kParagraph, VString("Normal")), 0);

  styles->AddOrReplaceClassStyle(kParagraph, VString("b"), MakeRef<VDocClassStyle>().Get(), false);  // to the end
  // Six styles were held; taking out the old b leaves five, at 0 to 4, and the new one lands at 5.
  EXPECT_EQ(styles->IndexOfClassStyle(kParagraph, VString("b")), 5);
  ExpectEveryStyleFound(*styles);
  styles->MoveClassStyle(kParagraph, VString("d"), 1);
  ExpectEveryStyleFound(*styles);
  EXPECT_TRUE(styles->RemoveClassStyle(kParagraph, VString("a")));
  EXPECT_EQ(styles->IndexOfClassStyle(kParagraph, VString("a")), -1);
  // Removal goes by kind as well as name, so the sheet style a stays.
  EXPECT_GE(styles->IndexOfClassStyle(kSheet, VString("a")), 0);
  ExpectEveryStyleFound(*styles);

  // A style called "Normal" becomes the default one and is no longer found apart.
  styles->RetainClassStyle(kParagraph, VString("NORMAL"), true);
  styles->NormalizeNormalAsDefaultParagraphStyle();
  ExpectEveryStyleFound(*styles);
  ExpectEveryStyleFound(*styles->Clone());
  styles->Clear();
  // One style is left even after Clear.
  EXPECT_EQ(styles->GetClassStyles().size(), 1u);
  ExpectEveryStyleFound(*styles);
}

TEST(VDocClassStyleManager, ListsTheNamedStylesOfAKindInOrder) {
  auto styles = MakeRef<VDocClassStyleManager>();
  for (const char* name : {"z", "y"}) styles->RetainClassStyle(kParagraph, VString(name), true);
  styles->RetainClassStyle(kSheet, VString("x"), true);
  const auto paragraphs = styles->GetUserClassStyles(kParagraph);
  // The default paragraph style is left out, so two come back and not three, in the order they
  // were added.
  ASSERT_EQ(paragraphs.size(), 2u);
  EXPECT_EQ(paragraphs[0]->GetClass().ToUTF8(), "z");
  EXPECT_EQ(paragraphs[1]->GetClass().ToUTF8(), "y");
  EXPECT_EQ(styles->GetUserClassStyles(kSheet).size(), 1u);
}

}  // namespace
}  // namespace nubo
