// The view's content operations: copies, merged and reset paragraphs, references put in,
// deleted ranges, and the range as HTML, rich text and a measured size.
#include "tests/view/AreasFixture.h"
#include "tests/view/ViewStylesFixture.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/document/VSpanTextRef.h"

namespace nubo::testing {
namespace {

using DocumentContentTest = ViewStylesFixture;

TEST_F(DocumentContentTest, CopiesHoldTheRange) {
  Show("one/two");
  // An end of -1 means the end of the text: from 4, the start of "two", to 7 gives three
  // characters. The paragraph copy takes 0 to 3 and leaves out the paragraph end at 3.
  VRefPtr<VDocText> copy = view->CreateDocument(4, -1);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetTextLength(), 3);
  VRefPtr<VDocParagraph> paragraph = view->CreateParagraph(0, 3);
  ASSERT_TRUE(paragraph);
  EXPECT_EQ(paragraph->GetText(), VString("one"));
}

TEST_F(DocumentContentTest, MergingIsOneStepAndOneParagraphNone) {
  Show("one/two/three");
  // In "one/two/three" the ends are at 3 and 7. The range 0 to 7 covers only the first, so
  // positions 0 and 5 then belong to the same paragraph object, while 9 to 11 lies inside "three"
  // and has nothing to join.
  ExpectOneUndoStep([&] { EXPECT_TRUE(view->MergeParagraphs(0, 7)); });
  EXPECT_EQ(view->GetTextLayout()->RetainLayoutFromCharPos(0, kDOC_NODE_TYPE_PARAGRAPH),
            view->GetTextLayout()->RetainLayoutFromCharPos(5, kDOC_NODE_TYPE_PARAGRAPH));
  ExpectNoChange([&] { EXPECT_FALSE(view->MergeParagraphs(9, 11)); });
}

TEST_F(DocumentContentTest, AMergeIsAStepExactlyWhenItJoinsParagraphs) {
  // Ranges that start or end on a paragraph's end, or hold no whole paragraph end.
  constexpr std::pair<sLONG, sLONG> kRanges[] = {{3, 5}, {3, 4}, {0, 4}, {4, 8}, {7, 8}, {1, 2}, {0, -1}};
  for (const auto& [start, end] : kRanges) {
    // The text is shown anew for each range, so an earlier merge cannot affect the next.
    Show("one/two/three");
    const std::string before = Saved();
    // The loop does not say which ranges ought to merge. It demands that three things agree: the
    // return value, the number of undo steps and whether the saved bytes differ. A merge that
    // reports success without a change, or changes the text without a step, fails.
    const bool merged = view->MergeParagraphs(start, end);
    EXPECT_EQ(UndoSteps(), merged ? 1u : 0u) << start << "-" << end;
    EXPECT_EQ(Saved() != before, merged) << start << "-" << end;
  }
}

TEST_F(DocumentContentTest, ResettingParagraphStylesIsOneStep) {
  Show("one/two");
  auto style = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH);
  style->SetTextAlign(kStyleJustCenter);
  // The paragraphs are centred first, so the reset has a style to remove and a step to record.
  ASSERT_TRUE(view->ApplyClassStyle(*style, false, false, 0, 7, kDOC_NODE_TYPE_PARAGRAPH));
  ExpectOneUndoStep([&] { view->ResetParagraphStyle(false, 0, 7); });
}

TEST_F(DocumentContentTest, DeletingARangeIsOneStepAndAnEmptyOneNothing) {
  Show("hello world");
  ExpectOneUndoStep([&] { view->DeleteRange(0, 6); });
  EXPECT_EQ(Text(), "world");
  ExpectNoChange([&] { view->DeleteRange(2, 2); });
  // The text is "world" by now, so the selection from 1 to 3 is "or" and deleting it leaves "wld".
  Select(1, 3);
  view->DeleteRange(-1, -1);
  EXPECT_EQ(Text(), "wld") << "negative bounds delete the selection";
}

TEST_F(DocumentContentTest, AReferenceOverTheSelectionPutsTheCaretAfterIt) {
  Show("hello world");
  Select(6, 11);
  ExpectOneUndoStep([&] {
    // The reference takes one character whatever its label, so replacing the five of "world" turns
    // a length of 11 into 6 + 1 = 7.
    EXPECT_TRUE(view->ReplaceAndOwnSpanRef(
        new VSpanTextRef(kSpanTextRefURL, VString("https://example.org"), VString("site")), 6, 11, 0));
  });
  EXPECT_EQ(view->GetTextLength(), 7);
}

// An expression put in is evaluated at once with the view's cache, whose page variables are
// those of the document; a reference the text has no room for goes nowhere and says so.
TEST_F(DocumentContentTest, AnExpressionPutInIsEvaluatedWithTheViewsCache) {
  Show("ab");
  int hostContext = 0;
  view->SetDBLanguageContext(reinterpret_cast<VDBLanguageContext*>(&hostContext));
  view->GetExpressionCache()->Set(VString("total"), VString("42"), VTime::Now());
  {
    // Kept values are used only within this block, so the 42 put in the cache above is what the
    // new expression shows. There is no host here that could supply it.
    VSTEVUseCachedOstrelExp useKeptValues(view.get());
    ASSERT_TRUE(
        view->ReplaceAndOwnSpanRef(new VSpanTextRef(kSpanTextRefExpression, VString("total"), VString("?")), 1, 1, 0));
  }
  // The expression went in between "a" and "b" at 1, without replacing anything, so it now fills 1
  // to 2.
  const VSpanTextRef* reference = view->GetReferenceAtRange(1, 2);
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(reference->GetComputedValue().ToUTF8(), "42");
  const auto* variables = dynamic_cast<VCacheOstrelVariables*>(view->GetExpressionCache()->GetUserData());
  ASSERT_NE(variables, nullptr) << "the host's variables go with the cache";
  VString pages;
  ASSERT_TRUE(variables->GetVariable(VString(VCacheOstrelVariables::kPageCountVariable), pages));
  EXPECT_EQ(pages, VString::FromLong(view->GetDocTextLayout()->GetPageCount()));
  view->SetDBLanguageContext(nullptr);

  // The limit is set to the present length, which leaves no room at all. Inserting at 0 would add
  // a character and is refused without a change, while replacing the character from 0 to 1 keeps
  // the length and is allowed.
  view->SetTextLimit(view->GetTextLength());
  ExpectNoChange([&] {
    EXPECT_FALSE(view->ReplaceAndOwnSpanRef(
        new VSpanTextRef(kSpanTextRefURL, VString("https://example.org"), VString("site")), 0, 0, 0));
  });
  // In place of a character it fits.
  EXPECT_TRUE(view->ReplaceAndOwnSpanRef(
      new VSpanTextRef(kSpanTextRefURL, VString("https://example.org"), VString("site")), 0, 1, 0));
}

TEST_F(DocumentContentTest, ExpressionsNeedALanguageContext) {
  Show("text");
  // No language context was set in this test, so evaluation reports false rather than running
  // without one.
  EXPECT_FALSE(view->EvalExpressions(0, -1));
}

TEST_F(DocumentContentTest, RichTextOfAnEmptySelectionIsEmpty) {
  Show("hello");
  Select(2, 2);
  VString rtf;
  // The flag restricts the output to the selection, which is empty here. An empty selection gives
  // an empty string and not a document without text, while the second call ignores the selection
  // and returns everything.
  view->GetRTFText(rtf, true);
  EXPECT_TRUE(rtf.IsEmpty());
  view->GetRTFText(rtf, false);
  EXPECT_NE(rtf.ToUTF8().find("hello"), std::string::npos);
  // Searching backwards from position 0 can match only at the very start, so this tests the
  // prefix.
  EXPECT_EQ(rtf.ToUTF8().rfind("{\\rtf", 0), 0u);
}

TEST_F(DocumentContentTest, HTMLOfTheSelection) {
  Show("hello world");
  Select(0, 5);
  VString html;
  view->GetHTMLText(html, true, 0, false, 2, false);
  EXPECT_NE(html.ToUTF8().find("hello"), std::string::npos);
  EXPECT_EQ(html.ToUTF8().find("world"), std::string::npos);
}

TEST_F(DocumentContentTest, MeasuringLeavesTheViewAsItWas) {
  Show("hello world");
  Select(2, 4);
  // Bold text gives the document a style and the history a step before the snapshot is taken, so
  // losing either one during measuring would be noticed.
  view->ApplyStyle(
      [] {
        VTextStyle bold;
        bold.SetBold(1);
        bold.SetRange(0, 5);
        return bold;
      }(),
      false);
  const std::string before = Saved();
  const size_t steps = UndoSteps();
  sLONG width = 0;
  sLONG height = 0;
  // The measured text is not the one shown. If the view has to lay it out in place of its own, the
  // content, the history and the selection must all be back afterwards.
  view->MeasureText(width, height, VString("abc"));
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  sLONG twoLinesWidth = 0;
  sLONG twoLinesHeight = 0;
  view->MeasureText(twoLinesWidth, twoLinesHeight, T("abc/abc"));
  EXPECT_GT(twoLinesHeight, height) << "one line's height, then two";
  EXPECT_EQ(Saved(), before);
  EXPECT_EQ(UndoSteps(), steps);
  sLONG start = 0;
  sLONG end = 0;
  view->GetSelection(start, end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(2, 4));
}

TEST_F(DocumentContentTest, ResettingUserIDsGivesCopiesNewOnes) {
  Show("one/two");
  VRefPtr<VDocNode> paragraph = view->GetTextLayout()->RetainLayoutFromCharPos(0, kDOC_NODE_TYPE_PARAGRAPH);
  // The ID is set on the node itself and not through the view, so it leaves no undo step and the
  // one counted next belongs to the reset.
  paragraph->SetID(VString("intro"));
  ExpectOneUndoStep([&] { EXPECT_TRUE(view->ResetChildrenUserIDs(0, 3)); });
  // The old ID must no longer lead to a node, which is how the test sees that the paragraph in the
  // range got another one. An empty range touches nothing and returns false.
  EXPECT_FALSE(view->GetDocTextLayout()->GetDocument()->RetainNode(VString("intro")));
  ExpectNoChange([&] { EXPECT_FALSE(view->ResetChildrenUserIDs(2, 2)); });
}

TEST_F(DocumentContentTest, ClearingThePictureCacheKeepsPicturesHeldInMemory) {
  Show("text");
  VDocImagePictureDataManager* pictures = VDocImagePictureDataManager::Get();
  VRefPtr<VPictureData> data = pictures->Retain(VDocImagePictureDataManager::GetTransparentImageDataUri());
  ASSERT_TRUE(data);
  // This ID is made from the picture's data and names no file or address to load from, so the
  // manager's own entry is what answers for it after the cache is cleared.
  const VString urlID = pictures->CreateUrlIDFromPictureData(data);
  view->ClearPictureCache();
  EXPECT_TRUE(pictures->Retain(urlID)) << "nothing could read it again";
}

using DeleteInSavedArea = AreasFixture;

TEST_F(DeleteInSavedArea, ADeletedSelectionIsTheSavedAreas) {
  ASSERT_TRUE(view->FocusHeader(1, kPAGE_SECTION_ALL));
  Type("Title");
  Select(1, 3);
  // The header's selection is saved before the focus moves to the body. DeleteRange with negative
  // bounds then applies to that saved area: "it" leaves "Title", and the body stays as it was.
  view->SaveFocusedDIVLayout();
  ASSERT_TRUE(view->FocusBody());
  const std::string body = BodyText();
  view->DeleteRange(-1, -1);
  EXPECT_EQ(TextOf(header.Get()), "Tle");
  EXPECT_EQ(BodyText(), body);
  EXPECT_TRUE(view->IsBodyFocused()) << "editing goes back to where it was";
  // The undo is made with the body focused and must still reach the header, where the deletion
  // took place.
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(TextOf(header.Get()), "Title");
}

}  // namespace
}  // namespace nubo::testing
