// Style sheets in the view: each change one undo step of the record that restores it, and a
// change that cannot be made leaving no step behind.
#include "tests/view/ViewStylesFixture.h"

namespace nubo::testing {
namespace {

// Colors hold alpha in the top byte, then red, green and blue; both of these are opaque.
constexpr uLONG kRed = 0xFFFF0000;
constexpr uLONG kBlue = 0xFF0000FF;
constexpr sLONG kTwipsPerInch = 1440;

// Builds a style that sets a background and nothing else, so a test can tell its effect apart. The
// name may stay empty, because AddOrReplaceClassStyle is given the name separately.
VRefPtr<VDocClassStyle> BackgroundStyle(eDocNodeType type, uLONG color, const VString& name = VString()) {
  auto style = MakeRef<VDocClassStyle>(type, name);
  style->SetBackgroundColor(color);
  return style;
}

using ClassStylesTest = ViewStylesFixture;

TEST_F(ClassStylesTest, ParagraphStyleAndClassApplyAsOneStepEach) {
  Show("one/two/three");
  VRefPtr<VDocClassStyle> style = BackgroundStyle(kDOC_NODE_TYPE_PARAGRAPH, kRed);
  // The slashes in the shown text separate paragraphs, so 4 to 7 is "two", the middle one.
  ExpectOneUndoStep([&] { EXPECT_TRUE(view->ApplyClassStyle(*style, false, false, 4, 7, kDOC_NODE_TYPE_PARAGRAPH)); });
  // Added outside the check, so that the step counted next is that of applying the class alone.
  ASSERT_TRUE(view->AddOrReplaceClassStyle(VString("note"), style.Get(), kDOC_NODE_TYPE_PARAGRAPH));
  ExpectOneUndoStep([&] { EXPECT_TRUE(view->ApplyClass(VString("note"), true, 0, 3, kDOC_NODE_TYPE_PARAGRAPH)); });
  VString name;
  // Position 1 lies inside "one", the paragraph that just took the class.
  view->GetClassFromCharPos(name, 1, kDOC_NODE_TYPE_PARAGRAPH);
  EXPECT_EQ(name, VString("note"));
}

TEST_F(ClassStylesTest, DocumentStyleNeverSetsTheViewsSize) {
  Show("text");
  // Holds only a width and a height. Applying it counts as success, yet with both left out nothing
  // remains to change, so no step is recorded.
  auto sizeOnly = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DOCUMENT);
  sizeOnly->SetWidth(VDimensionCSS(kTwipsPerInch));
  sizeOnly->SetProperty(kDOC_PROP_HEIGHT, VDocProperty(VDimensionCSS(kTwipsPerInch)));
  ExpectNoChange([&] { EXPECT_TRUE(view->ApplyClassStyle(*sizeOnly, false, false, 0, -1, kDOC_NODE_TYPE_DOCUMENT)); });

  // With more than its size the rest applies, and the size stays unset.
  sizeOnly->SetBackgroundColor(kBlue);
  ExpectOneUndoStep([&] { view->ApplyClassStyle(*sizeOnly, false, false, 0, -1, kDOC_NODE_TYPE_DOCUMENT); });
  EXPECT_FALSE(view->GetDocTextLayout()->GetDocument()->IsOverriden(kDOC_PROP_WIDTH));
}

TEST_F(ClassStylesTest, AddingReplacingAndRemovingStyleSheetsUndo) {
  Show("text");
  const VString name("quote");
  // A new style, a replacement of the style sheet only, a replacement of the whole document's
  // use of it, and the style of a section for its first pages.
  ExpectOneUndoStep([&] {
    // The steps build on each other: this one creates the style, the next two replace it, and the
    // removal at the end needs it to be there still.
    EXPECT_TRUE(view->AddOrReplaceClassStyle(name, BackgroundStyle(kDOC_NODE_TYPE_PARAGRAPH, kRed).Get(),
                                             kDOC_NODE_TYPE_PARAGRAPH));
  });
  ExpectOneUndoStep([&] {
    VRefPtr<VDocClassStyle> styleOnly = BackgroundStyle(kDOC_NODE_TYPE_PARAGRAPH, kBlue);
    // This option limits the replacement to the style sheet. The replacement after it goes without
    // the option and so reaches the document's use of the style too.
    styleOnly->SetOptions(kClassStyleOptionStyleOnly);
    EXPECT_TRUE(view->AddOrReplaceClassStyle(name, styleOnly.Get(), kDOC_NODE_TYPE_PARAGRAPH));
  });
  ExpectOneUndoStep([&] {
    EXPECT_TRUE(view->AddOrReplaceClassStyle(name, BackgroundStyle(kDOC_NODE_TYPE_PARAGRAPH, kRed).Get(),
                                             kDOC_NODE_TYPE_PARAGRAPH));
  });
  ExpectOneUndoStep([&] {
    EXPECT_TRUE(view->AddOrReplaceClassStyle(VDocNode::GetClassPageSection(kPAGE_SECTION_FIRST, 1),
                                             BackgroundStyle(kDOC_NODE_TYPE_DIV, kRed).Get(), kDOC_NODE_TYPE_DIV));
  });
  EXPECT_TRUE(view->RetainClassStyle(name, kDOC_NODE_TYPE_PARAGRAPH));
  ExpectOneUndoStep([&] { EXPECT_TRUE(view->RemoveClassStyle(name, kDOC_NODE_TYPE_PARAGRAPH)); });
  // Removing an unknown style returns true, as there is nothing to do, while adding a null style
  // returns false. Neither leaves a step.
  ExpectNoChange([&] { EXPECT_TRUE(view->RemoveClassStyle(VString("missing"), kDOC_NODE_TYPE_PARAGRAPH)); });
  ExpectNoChange([&] { EXPECT_FALSE(view->AddOrReplaceClassStyle(name, nullptr, kDOC_NODE_TYPE_PARAGRAPH)); });
}

TEST_F(ClassStylesTest, RenamingAndClearingUndo) {
  Show("text");
  ASSERT_TRUE(view->AddOrReplaceClassStyle(VString("a"), BackgroundStyle(kDOC_NODE_TYPE_PARAGRAPH, kRed).Get(),
                                           kDOC_NODE_TYPE_PARAGRAPH));
  ASSERT_TRUE(view->AddOrReplaceClassStyle(VString("b"), BackgroundStyle(kDOC_NODE_TYPE_PARAGRAPH, kBlue).Get(),
                                           kDOC_NODE_TYPE_PARAGRAPH));
  // Puts the class to use on the text, so that the rename deals with a style a paragraph refers to
  // and not just with an entry in a list.
  ASSERT_TRUE(view->ApplyClass(VString("a"), true, 0, 4, kDOC_NODE_TYPE_PARAGRAPH));
  ExpectOneUndoStep([&] { EXPECT_TRUE(view->RenameClassStyle(VString("a"), VString("c"))); });
  // Refused: an unknown name, a name in use, and the default style.
  ExpectNoChange([&] { EXPECT_FALSE(view->RenameClassStyle(VString("missing"), VString("d"))); });
  // Relies on the rename above still being in place: without it "c" would be unknown, and the
  // refusal would not show that "b" is taken.
  ExpectNoChange([&] { EXPECT_FALSE(view->RenameClassStyle(VString("c"), VString("b"))); });
  ExpectNoChange([&] { EXPECT_FALSE(view->RenameClassStyle(VString("Normal"), VString("d"))); });
  // Comes last, as the cases before it need the style sheets that this clears.
  ExpectOneUndoStep([&] { EXPECT_TRUE(view->ClearClassStyles(true)); });
}

TEST_F(ClassStylesTest, FloatingNodeAnchoredToEveryPageTakesAStyle) {
  Show("text");
  // An anchor page of -1 puts the picture on every page: it is still a floating node.
  auto anchored = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_IMAGE);
  anchored->SetAnchorPage(-1);
  anchored->SetAnchorLayout(kAnchorLayoutBehindText);
  anchored->SetWidth(VDimensionCSS(kTwipsPerInch));
  // Passed in empty and filled by AddFixedNode; the calls below find the picture by it.
  VString id;
  ASSERT_TRUE(view->AddFixedNode(id, kDOC_NODE_TYPE_IMAGE, anchored.Get(), -1));

  // Carries only a width, which goes from 1440 to 2880 twips.
  auto wider = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_IMAGE);
  wider->SetWidth(VDimensionCSS(2 * kTwipsPerInch));
  ExpectOneUndoStep([&] { EXPECT_TRUE(view->ApplyClassStyleToLayout(*wider, id, false, false)); });
  VRefPtr<VDocNode> picture = view->GetDocTextLayout()->GetDocument()->RetainNode(id);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->GetWidth(), VDimensionCSS(2 * kTwipsPerInch));
  // The kind of the last step shows that the picture was changed as a floating node and not as
  // part of the text.
  EXPECT_EQ(view->GetUndoList().back()->fKind, kEditStateFixedNodeChanged);
}

TEST_F(ClassStylesTest, StyleToANodeOfTheEditedText) {
  Show("one/two");
  // Position 5 falls in "two", which starts at 4. Its paragraph's ID then serves as the target,
  // the same way a floating node's does.
  VRefPtr<VDocNode> paragraph = view->GetTextLayout()->RetainLayoutFromCharPos(5, kDOC_NODE_TYPE_PARAGRAPH);
  ASSERT_TRUE(paragraph);
  const VString id = paragraph->GetID();
  VRefPtr<VDocClassStyle> style = BackgroundStyle(kDOC_NODE_TYPE_PARAGRAPH, kRed);
  ExpectOneUndoStep([&] { EXPECT_TRUE(view->ApplyClassStyleToLayout(*style, id, false, false)); });
  // An ID that matches no node is refused, and the failed search leaves no step.
  ExpectNoChange([&] { EXPECT_FALSE(view->ApplyClassStyleToLayout(*style, VString("missing"), false, false)); });
}

}  // namespace
}  // namespace nubo::testing
