// Character styles in the view: styles over ranges as one undo step, the typing style at a
// collapsed caret, and what the format queries read.
#include "tests/view/ViewStylesFixture.h"
#include "toolbox/graphics/VFont.h"

namespace nubo::testing {
namespace {

VTextStyle Bold(sLONG start, sLONG end) {
  VTextStyle style;
  style.SetBold(1);
  style.SetRange(start, end);
  return style;
}

using CharacterStylesTest = ViewStylesFixture;

TEST_F(CharacterStylesTest, StyleOverARangeIsOneStep) {
  Show("hello world");
  ExpectOneUndoStep([&] { EXPECT_TRUE(view->ApplyStyle(Bold(0, 5), false)); });
  bool bold = false;
  view->SelectRange(0, 5);
  EXPECT_FALSE(view->GetBold(bold, true));
  EXPECT_TRUE(bold);
  view->SelectRange(0, 11);
  EXPECT_TRUE(view->GetBold(bold, true)) << "half bold is mixed";
  EXPECT_TRUE(bold) << "mixed reads as the first character";
}

TEST_F(CharacterStylesTest, BoldAtACollapsedCaretWaitsForTypedText) {
  Show("hello");
  view->SelectRange(2, 2);
  ExpectNoChange([&] { EXPECT_TRUE(view->ApplyStyle(Bold(2, 2), false)); });
  ASSERT_NE(view->GetTypingStyle(), nullptr);
  bool bold = false;
  view->GetBold(bold, true);
  EXPECT_TRUE(bold) << "the caret reads what it will type";
  view->ReplaceSelectedText(VString("X"));
  view->SelectRange(2, 3);
  EXPECT_FALSE(view->GetBold(bold, true));
  EXPECT_TRUE(bold);
}

TEST_F(CharacterStylesTest, FontFamilyOverARangeIsOneStep) {
  Show("hello world");
  ExpectOneUndoStep([&] { EXPECT_TRUE(view->ApplyFontFamily(VString("Liberation Sans"), 0, 5)); });
  ExpectNoChange([&] {
    view->SelectRange(3, 3);
    EXPECT_FALSE(view->ApplyFontFamily(VString("Liberation Sans"), 1, 1)) << "a collapsed range off the caret";
  });
}

TEST_F(CharacterStylesTest, CollapsedRangesReadTheCharacterTheyFollow) {
  Show("ab/cd");
  ASSERT_TRUE(view->ApplyStyle(Bold(3, 4), false));  // "c", the first of the second paragraph
  bool bold = false;
  view->SelectRange(3, 3);
  view->GetBold(bold, true);
  EXPECT_TRUE(bold) << "at a paragraph's start: its first character";
  view->SelectRange(5, 5);
  view->GetBold(bold, true);
  EXPECT_FALSE(bold) << "inside a paragraph: the character before";
}

TEST_F(CharacterStylesTest, CharacterFormatReportsWhatIsMixed) {
  Show("hello world");
  ASSERT_TRUE(view->ApplyStyle(Bold(0, 5), false));
  VString name;
  double size = 0;
  bool bold = false, italic = true, underline = true, strikeout = true;
  uLONG color = 0, back = 0;
  sLONG justification = 0;
  const uLONG all = 0x1FF;
  const uLONG mixed =
      view->GetCharacterFormat(name, size, bold, italic, underline, strikeout, color, back, justification, all, 0, 11);
  EXPECT_EQ(mixed, VTeskView::kFormatBold);
  EXPECT_TRUE(bold);
  EXPECT_FALSE(italic);
  EXPECT_FALSE(underline);
  EXPECT_EQ(size, 12);
  EXPECT_FALSE(name.IsEmpty());
  // Nothing asked: nothing written.
  bold = false;
  EXPECT_EQ(
      view->GetCharacterFormat(name, size, bold, italic, underline, strikeout, color, back, justification, 0, 0, 11),
      0u);
  EXPECT_FALSE(bold);
  VRefPtr<VFont> font = view->RetainFont(false);
  EXPECT_FALSE(font) << "a bold and a plain half have no one font";
  view->SelectRange(6, 11);
  font = view->RetainFont(true);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->GetSize(), 12);
}

TEST(BlendColor, MixesByTheAlphaOfWhatLiesOver) {
  struct Case {
    uLONG base, over, expected;
  };
  constexpr Case kCases[] = {
      {0xFFFFFFFF, 0x80000000, 0xFF7F7F7F},  // half black over white: half way, white's alpha
      {0xFFFFFFFF, 0x00000000, 0xFFFFFFFF},  // transparent: nothing changes
      {0xFFFFFFFF, 0xFF112233, 0xFF112233},  // opaque: it replaces
      {0x00FFFFFF, 0x80112233, 0x80112233},  // over nothing: it replaces
  };
  for (const Case& c : kCases) {
    VColor base(c.base);
    VTeskView::BlendColor(base, VColor(c.over));
    EXPECT_EQ(base.GetRGBAColor(), c.expected) << std::hex << c.base << " " << c.over;
  }
}

TEST_F(CharacterStylesTest, EffectiveBackgroundIsTheCellsOverThePage) {
  Show("text");
  auto section = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DIV);
  section->SetBackgroundColor(0xFF00FF00);
  ASSERT_TRUE(view->AddOrReplaceClassStyle(VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, 0), section.Get(),
                                           kDOC_NODE_TYPE_DIV));
  view->SetLayoutPageMode(kLayoutPageModePage);
  VColor color;
  view->GetEffectiveBackColor(color, 1, 2);
  EXPECT_EQ(color.GetRGBAColor(), 0xFF00FF00u);
  auto paragraph = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH);
  paragraph->SetBackgroundColor(0xFFFF0000);
  ASSERT_TRUE(view->ApplyClassStyle(*paragraph, false, false, 0, 4, kDOC_NODE_TYPE_PARAGRAPH));
  view->GetEffectiveBackColor(color, 1, 2);
  EXPECT_EQ(color.GetRGBAColor(), 0xFFFF0000u);
}

}  // namespace
}  // namespace nubo::testing
