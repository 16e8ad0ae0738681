// The view as a document interface: every change through it is one undo step of the view,
// made where the view edits, and the operations with logic of their own keep their contracts.
#include "tests/view/AreasFixture.h"
#include "tests/view/ViewFixture.h"
#include "toolbox/document/editing/VDocEditor.h"

namespace nubo::testing {
namespace {

// The fixture fills the view through its own document interface, then empties the undo history so
// that the setup is no step. Tests change the document through that interface and look at the view
// for the result: its saved bytes, undo list, focus and options. The text has paragraph ends at 15
// and 26, which is what the ranges in the tests refer to. ExpectOneStep runs a change once and
// drives undo and redo through the view, so it leaves the document with the change made.
struct DocTextFacadeTest : TeskViewFixture {
  DocTextFacadeTest() {
    text = view->GetDocumentInterface();
    text->SetText(T("First paragraph/Second one/Third and last"), nullptr, 0, -1, true, false, false);
    view->ClearUndoHistory();
  }
  // A change, its undo and its redo: each gives the document it should, as saved bytes.
  void ExpectOneStep(const std::function<void()>& change) {
    const std::string before = Saved();
    change();
    const std::string after = Saved();
    EXPECT_NE(after, before) << "the change changed nothing";
    ASSERT_TRUE(view->DoUndo());
    EXPECT_EQ(Saved(), before) << "one undo takes the whole change back";
    ASSERT_TRUE(view->DoRedo());
    EXPECT_EQ(Saved(), after);
  }
  // A plain pointer to the view's own interface, so it is good only as long as the view is.
  IDocText* text = nullptr;
};

TEST_F(DocTextFacadeTest, EveryChangeIsOneUndoStepOfTheView) {
  auto bold = [] {
    VTextStyle style;
    style.SetRange(0, 5);
    style.SetBold(1);
    return style;
  }();
  auto centred = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH, VString());
  centred->SetTextAlign(kStyleJustCenter);
  auto sheet = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH, VString("quote"));
  sheet->SetColor(0x336699);
  // The changes run in this order on one document, each on top of what the last one left, so the
  // ranges after the first entry apply to text already altered. The lambdas hold references to the
  // styles above, which live until the test ends.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"text", [&] { text->SetText(T("new/words"), nullptr, 6, 15, true, false, false); }},
      {"deletion", [&] { text->DeleteContent(0, 6, false); }},
      {"characters", [&] { text->ApplyStyle(bold, false); }},
      {"font", [&] { text->ApplyFontFamily(VString("Liberation Sans"), 0, 10); }},
      {"paragraph style", [&] { text->ApplyClassStyle(*centred, false, false, 0, 20, kDOC_NODE_TYPE_PARAGRAPH); }},
      {"style sheet", [&] { text->AddOrReplaceClassStyle(VString("quote"), sheet.Get(), kDOC_NODE_TYPE_PARAGRAPH); }},
      {"bookmark", [&] { text->AddOrReplaceBookmark(VString("mark"), 6, 15); }},
      {"page break", [&] { text->InsertPageBreak(16, 16); }},
      {"section break", [&] { text->InsertSectionBreak(16, 16); }},
      {"merge", [&] { text->MergeParagraphs(0, 30); }},
      {"header", [&] { text->NewHeader(1, kPAGE_SECTION_ALL); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    ExpectOneStep(change);
    // Each change starts with an empty history, so an undo can never reach back into the previous
    // entry.
    view->ClearUndoHistory();
  }
}

TEST_F(DocTextFacadeTest, ReadsAreThoseOfTheShownDocument) {
  VString shown;
  text->GetText(shown, 0, 5);
  EXPECT_EQ(shown, VString("First"));
  EXPECT_EQ(text->GetTextLength(), view->GetTextLength());
  EXPECT_EQ(text->RetainDocTextLayout().Get(), view->GetDocTextLayout());
  EXPECT_TRUE(text->IsDocumentLayout());
  // The text holds no references, so there is nothing to update and the answer is false.
  EXPECT_FALSE(text->UpdateSpanRefs());
}

TEST_F(DocTextFacadeTest, ReplacementsLeaveTheViewsOptionsAsTheyFoundThem) {
  VTeskView::ReplacementOptions& options = view->GetReplacementOptions();
  // The two options are set to values that a replacement might want to change for its own work.
  // Since options is a reference to the view's own, the checks below see what the calls left
  // behind: the caller's values restored, and the flags of a single replacement cleared.
  options.splitReturns = false;
  options.deleteOption = true;
  text->DeleteContent(0, 6, false);
  text->SetText(VString("x"), nullptr, 0, 0, true, true, true);
  EXPECT_FALSE(options.splitReturns);
  EXPECT_FALSE(options.deleteFirst);
  EXPECT_FALSE(options.measuredEnd);
  EXPECT_TRUE(options.deleteOption);
}

TEST_F(DocTextFacadeTest, ResetClassGivesParagraphsNormalAndOtherNodesNoClass) {
  // The class is applied first so that the reset has something to take away. Position 20 is then
  // read in the second paragraph, which shows that the range from 0 to -1 reached beyond the first
  // one. A paragraph without a class of its own answers with an empty name.
  text->ApplyClass(VString("quote"), false, 0, -1, kDOC_NODE_TYPE_PARAGRAPH);
  ASSERT_TRUE(text->ResetClass(0, -1, kDOC_NODE_TYPE_PARAGRAPH));
  VString name;
  text->GetClassFromCharPos(name, 20, kDOC_NODE_TYPE_PARAGRAPH);
  EXPECT_TRUE(name.IsEmpty()) << name.ToUTF8();
}

TEST_F(DocTextFacadeTest, HeadersThatExistOrAreMissingAreRefusedWithoutAStep) {
  ASSERT_TRUE(text->NewFooter(1, kPAGE_SECTION_ALL));
  // The successful NewFooter is already counted here, so an equal count afterwards means that
  // neither refusal recorded a step. The deletion that follows does find a footer, and makes
  // exactly one.
  const size_t steps = view->GetUndoList().size();
  EXPECT_FALSE(text->NewFooter(1, kPAGE_SECTION_ALL));
  EXPECT_FALSE(text->DeleteHeader(1, kPAGE_SECTION_ALL));
  EXPECT_EQ(view->GetUndoList().size(), steps);
  ExpectOneStep([&] { EXPECT_TRUE(text->DeleteFooter(1, kPAGE_SECTION_ALL)); });
}

// The values a caller already has join the view's own: the view shows them without asking the
// host (no host answers here), and keeps them for its next evaluation.
TEST_F(DocTextFacadeTest, ExpressionsTakeTheValuesOfTheCallersCache) {
  // The test needs nothing of the host but a distinct address that is not null, and this variable
  // lends it one.
  int hostContext = 0;
  auto* context = reinterpret_cast<VDBLanguageContext*>(&hostContext);
  view->SetDBLanguageContext(context);
  ASSERT_TRUE(
      view->ReplaceAndOwnSpanRef(new VSpanTextRef(kSpanTextRefExpression, VString("total"), VString("?")), 0, 5, 0));
  auto callers = MakeRef<VDocCacheOstrelExp>(context);
  callers->Set(VString("total"), VString("42"), VTime::Now());
  auto shown = [&] {
    // The reference stands in the text as one character, so the styles of 0 to 1 are enough to
    // find it. The value is copied into a string before the retained styles are released.
    VRefPtr<VTreeTextStyle> styles = view->RetainStylesEx(0, 1, false);
    for (sLONG i = 0; styles && i < styles->GetChildCount(); ++i)
      if (const VSpanTextRef* ref = styles->GetNthChild(i).GetSpanRef()) return ref->GetComputedValue().ToUTF8();
    return std::string("no reference");
  };
  {
    // The guard lets kept values be used for as long as it lives. The block ends before the check
    // further down, which expects the view to be asking the host again.
    VSTEVUseCachedOstrelExp useKeptValues(view.get());
    text->EvalExpressions(nullptr, 0, -1, callers.Get());
  }
  EXPECT_EQ(shown(), "42");
  // Otherwise the host is asked again: a value kept from before never hides what it says now.
  EXPECT_TRUE(view->ExpressionCacheForEvaluation()->GetEvalAlways());
  // The view outlives this function and hostContext does not, so the context is taken back before
  // the pointer would dangle. The expression cache goes with it.
  view->SetDBLanguageContext(nullptr);
  EXPECT_EQ(view->GetExpressionCache(), nullptr);
}

struct FacadeInAreas : AreasFixture {};

TEST_F(FacadeInAreas, ChangesGoWhereTheViewEditsAndReadsSayWhichTextThatIs) {
  IDocText* text = view->GetDocumentInterface();
  ASSERT_TRUE(view->FocusHeader(1, kPAGE_SECTION_ALL));
  EXPECT_FALSE(text->IsDocumentLayout());
  const std::string body = BodyText();
  // The range 0 to -1 means the whole text of the area being edited. With the header focused that
  // is the header, so the body must be the same before and after.
  text->SetText(VString("Title"), nullptr, 0, -1, true, false, false);
  EXPECT_EQ(TextOf(header.Get()), "Title");
  EXPECT_EQ(BodyText(), body);
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(TextOf(header.Get()), "");
}

TEST_F(FacadeInAreas, DeletingTheEditedFooterLeavesItAndAnotherSectionsLeavesTheEditingAlone) {
  IDocText* text = view->GetDocumentInterface();
  ASSERT_TRUE(text->NewFooter(2, kPAGE_SECTION_ALL));
  ASSERT_TRUE(view->FocusFooter(1, kPAGE_SECTION_ALL));
  // Footer 2 is deleted while footer 1 is being edited. The focus must depend on which footer
  // went, not on the mere fact that one was deleted.
  EXPECT_TRUE(text->DeleteFooter(2, kPAGE_SECTION_ALL));
  EXPECT_EQ(view->GetFocusedDIVLayout(true), footer.Get()) << "another section's footer went";
  // Given 0 in place of 1, the call still takes the footer being edited, so the view has no
  // focused area left and the interface speaks for the document again.
  ASSERT_TRUE(text->DeleteFooter(0, kPAGE_SECTION_ALL));
  EXPECT_EQ(view->GetFocusedDIVLayout(true), nullptr) << "the edited footer is gone";
  EXPECT_TRUE(text->IsDocumentLayout());
}

}  // namespace
}  // namespace nubo::testing
