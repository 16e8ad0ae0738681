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
  Select(0, 5);
  EXPECT_FALSE(view->GetBold(bold, true));
  EXPECT_TRUE(bold);
  Select(0, 11);
  EXPECT_TRUE(view->GetBold(bold, true)) << "half bold is mixed";
  EXPECT_TRUE(bold) << "mixed reads as the first character";
}

TEST_F(CharacterStylesTest, BoldAtACollapsedCaretWaitsForTypedText) {
  Show("hello");
  Select(2, 2);
  ExpectNoChange([&] { EXPECT_TRUE(view->ApplyStyle(Bold(2, 2), false)); });
  ASSERT_NE(view->GetTypingStyle(), nullptr);
  bool bold = false;
  view->GetBold(bold, true);
  EXPECT_TRUE(bold) << "the caret reads what it will type";
  view->ReplaceSelectedText(VString("X"));
  Select(2, 3);
  EXPECT_FALSE(view->GetBold(bold, true));
  EXPECT_TRUE(bold);
}

// Typed text over a selection takes the formatting of the first character it replaces, and a
// bold paragraph's end mark is bold too: what is typed into the paragraph once it is empty, or
// after a Return at its end, is bold.
TEST_F(CharacterStylesTest, TypedTextKeepsTheFormattingItReplacesAndTheParagraphs) {
  auto boldAt = [&](sLONG start, sLONG end) {
    bool bold = false;
    Select(start, end);
    view->GetBold(bold, true);
    return bold;
  };
  struct Case {
    const char* what;
    sLONG boldStart, boldEnd;  // made bold
    sLONG start, end;          // then selected
    bool deleteFirst;          // and deleted before typing
    const char* typed;         // '/' is Return
    sLONG check;               // a character typed
  };
  const Case cases[] = {
      {"over a bold word after plain text", 4, 7, 4, 7, false, "x", 4},
      {"over a bold paragraph's whole text", 0, 7, 0, 7, false, "x", 0},
      {"into a bold paragraph emptied first", 0, 7, 0, 7, true, "x", 0},
      {"after a Return at a bold paragraph's end", 0, 7, 7, 7, false, "/x", 8},
  };
  for (const Case& c : cases) {
    Show("one two/three");
    ASSERT_TRUE(view->ApplyStyle(Bold(c.boldStart, c.boldEnd), false)) << c.what;
    Select(c.start, c.end);
    if (c.deleteFirst) Key(kKeyBackspace);
    Type(c.typed);
    EXPECT_TRUE(boldAt(c.check, c.check + 1)) << c.what << ": " << Text();
  }
  // The end mark's formatting is saved and read back.
  Show("one two/three");
  ASSERT_TRUE(view->ApplyStyle(Bold(0, 7), false));
  const std::string saved = Saved();
  Load(saved);
  EXPECT_EQ(Saved(), saved) << "written again the same";
  Select(0, 7);
  Key(kKeyBackspace);
  Type("x");
  EXPECT_TRUE(boldAt(0, 1)) << "after saving: " << Text();
  // Plain text over plain text stays plain, right after bold text too.
  Show("one two/three");
  ASSERT_TRUE(view->ApplyStyle(Bold(0, 3), false));
  Select(4, 7);
  Type("x");
  EXPECT_FALSE(boldAt(4, 5)) << Text();
}

// A font name or a whole font goes over the selection or the whole text; a font brings its
// family, size and decorations and leaves the face the text has.
TEST_F(CharacterStylesTest, FontsGoOverTheRangeOfTheirKind) {
  Show("hello world");
  ASSERT_TRUE(view->ApplyStyle(Bold(0, 5), false));
  Select(0, 5);
  auto font = VFont::RetainFontFromFullName(VString("Liberation Sans"), 20, 72, kFontFaceUnderline);
  ASSERT_TRUE(font);
  EXPECT_EQ(view->SetFont(font.Get(), VTeskView::kSelectionKindSelection), 0);
  VString name;
  double size = 0;
  bool bold = false, italic = false, underline = false, strikeout = false;
  uLONG color = 0, back = 0;
  sLONG justification = 0;
  const uLONG asked = VTeskView::kFormatSize | VTeskView::kFormatBold | VTeskView::kFormatUnderline;
  EXPECT_EQ(
      view->GetCharacterFormat(name, size, bold, italic, underline, strikeout, color, back, justification, asked, 0, 5),
      0u);
  EXPECT_EQ(size, 20);
  EXPECT_TRUE(bold) << "the face stays the text's";
  EXPECT_TRUE(underline);
  EXPECT_NE(view->GetCharacterFormat(name, size, bold, italic, underline, strikeout, color, back, justification,
                                     VTeskView::kFormatSize, 0, 11),
            0u)
      << "only the selection";
  EXPECT_EQ(view->SetFontName(VString("Liberation Mono"), VTeskView::kSelectionKindAll), 0);
  EXPECT_EQ(view->GetCharacterFormat(name, size, bold, italic, underline, strikeout, color, back, justification,
                                     VTeskView::kFormatFontName, 6, 11),
            0u);
  EXPECT_GE(name.Find(VString("Liberation Mono")), 0) << name.ToUTF8();
}

TEST_F(CharacterStylesTest, FontFamilyOverARangeIsOneStep) {
  Show("hello world");
  ExpectOneUndoStep([&] { EXPECT_TRUE(view->ApplyFontFamily(VString("Liberation Sans"), 0, 5)); });
  ExpectNoChange([&] {
    Select(3, 3);
    EXPECT_FALSE(view->ApplyFontFamily(VString("Liberation Sans"), 1, 1)) << "a collapsed range off the caret";
  });
}

TEST_F(CharacterStylesTest, CollapsedRangesReadTheCharacterTheyFollow) {
  Show("ab/cd");
  ASSERT_TRUE(view->ApplyStyle(Bold(3, 4), false));  // "c", the first of the second paragraph
  bool bold = false;
  Select(3, 3);
  view->GetBold(bold, true);
  EXPECT_TRUE(bold) << "at a paragraph's start: its first character";
  Select(5, 5);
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
  Select(6, 11);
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

  // The characters' own background shows over a range, not at a caret.
  VTextStyle highlight;
  highlight.SetHasBackColor(true);
  highlight.SetBackGroundColor(0xFF0000FF);
  highlight.SetRange(1, 2);
  ASSERT_TRUE(view->ApplyStyle(highlight, false));
  view->GetEffectiveBackColor(color, 1, 2);
  EXPECT_EQ(color.GetRGBAColor(), 0xFF0000FFu);
  view->GetEffectiveBackColor(color, 1, 1);
  EXPECT_EQ(color.GetRGBAColor(), 0xFFFF0000u);

  // A header of the page stands on the section's background too.
  ASSERT_TRUE(view->GetDocTextLayout()->NewHeader(0, kPAGE_SECTION_ALL));
  view->GetDocTextLayout()->InvalidateAll();
  view->_UpdateLayout(false);
  ASSERT_TRUE(view->FocusSectionHeader(false));
  view->GetEffectiveBackColor(color, 0, 1);
  EXPECT_EQ(color.GetRGBAColor(), 0xFF00FF00u);
}

}  // namespace
}  // namespace nubo::testing
