// Editing headers, footers and text boxes: entering and leaving them, typing there, the body's
// selection kept meanwhile, and the geometry that answers for the focused area.
#include "tests/view/AreasFixture.h"

namespace nubo::testing {
namespace {

using HeadersFooters = AreasFixture;

TEST_F(HeadersFooters, TypingInAFocusedHeaderReachesTheDocumentsHeaderAndTheBodyKeepsItsSelection) {
  view->SelectRange(10, 14);
  ASSERT_TRUE(view->FocusHeader(1, kPAGE_SECTION_ALL));
  EXPECT_TRUE(view->IsHeaderFocused());
  EXPECT_FALSE(view->IsBodyFocused());
  EXPECT_EQ(view->GetFocusedDIVLayout(false), header.Get());
  Type("Title/Sub");
  EXPECT_EQ(TextOf(header.Get()), "Title/Sub");
  EXPECT_EQ(BodyText().substr(0, 10), "Some words");
  // The caret is drawn in the header on the first page, above the body.
  VRect caret;
  ASSERT_TRUE(view->_GetCaretRect(caret));
  EXPECT_EQ(caret.GetWidth(), VTeskView::kCaretRectWidth);
  VPoint onPage = caret.GetTopLeft() + VPoint(VTeskView::kCaretRectLead, 0);
  sLONG page = -1;
  view->FrameToPageUserSpace(onPage, page, kPointsPerInch);
  EXPECT_EQ(page, 0);
  EXPECT_LT(onPage.GetY(), view->GetDocTextLayout()->GetPage(0).body.GetTop());

  // Another area keeps the body's selection saved; the body gets it back.
  ASSERT_TRUE(view->FocusFooter(1, kPAGE_SECTION_ALL));
  EXPECT_TRUE(view->IsFooterFocused());
  Type("Foot");
  ASSERT_TRUE(view->FocusBody());
  EXPECT_TRUE(view->IsBodyFocused());
  sLONG start = -1, end = -1;
  view->GetSelection(start, end);
  EXPECT_EQ(start, 10);
  EXPECT_EQ(end, 14);
  EXPECT_EQ(TextOf(footer.Get()), "Foot");
  // Coming back to the header puts its caret where it was.
  ASSERT_TRUE(view->FocusHeader(1, kPAGE_SECTION_ALL));
  view->GetSelection(start, end);
  EXPECT_EQ(start, 9);
  EXPECT_EQ(end, 9);
}

TEST_F(HeadersFooters, UndoingTypingInAHeaderReturnsToThatHeader) {
  ASSERT_TRUE(view->FocusHeader(1, kPAGE_SECTION_ALL));
  Type("Title");
  ASSERT_TRUE(view->FocusBody());
  ASSERT_TRUE(view->DoUndo());
  EXPECT_TRUE(view->IsHeaderFocused());
  EXPECT_EQ(TextOf(header.Get()), "");
  ASSERT_TRUE(view->FocusBody());
  ASSERT_TRUE(view->DoRedo());
  EXPECT_TRUE(view->IsHeaderFocused());
  EXPECT_EQ(TextOf(header.Get()), "Title");
  EXPECT_EQ(BodyText().substr(0, 10), "Some words");
}

TEST_F(HeadersFooters, FocusingNeedsPageModeShownAreasAndAnAreaOfTheDocument) {
  for (sLONG mode : {kLayoutPageModeDraft, kLayoutPageModeEmbedded}) {
    view->SetLayoutPageMode(mode);
    EXPECT_FALSE(view->FocusHeader(1, kPAGE_SECTION_ALL)) << mode;
    EXPECT_FALSE(view->FocusSectionFooter(true)) << mode;
    EXPECT_TRUE(view->IsBodyFocused());
  }
  view->SetLayoutPageMode(kLayoutPageModePage);
  view->ShouldShowHeader(false);
  EXPECT_FALSE(view->FocusHeader(1, kPAGE_SECTION_ALL));
  EXPECT_TRUE(view->FocusFooter(1, kPAGE_SECTION_ALL));
  // A page mode change returns to the body.
  view->SetLayoutPageMode(kLayoutPageModeDraft);
  EXPECT_TRUE(view->IsBodyFocused());

  // Neither the body nor a paragraph is an area; an area deleted from the document is left.
  view->SetLayoutPageMode(kLayoutPageModePage);
  view->ShouldShowHeader(true);
  EXPECT_FALSE(view->SetFocusedDIVLayout(view->GetDocTextLayout()->GetDocument(), true, -1));
  EXPECT_FALSE(view->SetFocusedDIVLayout(view->GetDocTextLayout()->GetDocument()->GetChild(0), true, -1));
  ASSERT_TRUE(view->FocusHeader(1, kPAGE_SECTION_ALL));
  ASSERT_TRUE(view->GetDocTextLayout()->DeleteHeader(0, kPAGE_SECTION_ALL));
  EXPECT_EQ(view->GetFocusedDIVLayout(true), nullptr);
  EXPECT_TRUE(view->IsBodyFocused());
  EXPECT_FALSE(view->SetFocusedDIVLayout(header.Get(), true, 0));
}

TEST_F(HeadersFooters, TheSectionHeaderOfTheCaretsPageIsFoundOrMade) {
  // The second section's first page has its own header once it is made.
  view->SelectRange(SectionStart(2) + 3, SectionStart(2) + 3);
  sLONG page = -1;
  view->GetCurrentPageNumber(&page);
  ASSERT_TRUE(view->FocusSectionHeader(false));  // the one every section shares
  EXPECT_EQ(view->GetFocusedDIVLayout(false), header.Get());
  EXPECT_EQ(view->GetFocusedPageIndex(), page);
  view->FocusBody();
  view->GetDocTextLayout()->DeleteHeader(0, kPAGE_SECTION_ALL);
  EXPECT_FALSE(view->FocusSectionHeader(false));
  ASSERT_TRUE(view->FocusSectionHeader(true));
  VRefPtr<VDocNode> made = Header(2, kPAGE_SECTION_FIRST);
  ASSERT_TRUE(made);
  EXPECT_EQ(view->GetFocusedDIVLayout(false), made.Get());
  EXPECT_EQ(view->GetSectionIndexFromCharPos(0), 2);
  EXPECT_EQ(view->GetSubSectionFromCharPos(0), kPAGE_SECTION_FIRST);
  Type("Second section");
  EXPECT_EQ(TextOf(made.Get()), "Second section");
}

// A first page without a header of its own shows the right pages' header: that is the one
// focused there, and nothing new is made.
TEST_F(HeadersFooters, AFirstPageFocusesTheHeaderOfItsSide) {
  VDocTextLayout& layout = *view->GetDocTextLayout();
  layout.DeleteHeader(0, kPAGE_SECTION_ALL);
  ASSERT_TRUE(layout.NewHeader(1, kPAGE_SECTION_RIGHT));
  ASSERT_TRUE(layout.NewHeader(1, kPAGE_SECTION_LEFT));
  layout.InvalidateAll();
  view->_UpdateLayoutNoDirty(false);
  VRefPtr<VDocNode> right = Header(1, kPAGE_SECTION_RIGHT);
  ASSERT_TRUE(right);
  EXPECT_EQ(layout.GetPage(0).header ? layout.GetPage(0).header->GetNode() : nullptr, right.Get());
  view->SelectRange(3, 3);
  ASSERT_TRUE(view->FocusSectionHeader(false));
  EXPECT_EQ(view->GetFocusedDIVLayout(false), right.Get());
  EXPECT_EQ(view->GetFocusedPageIndex(), 0);
  EXPECT_FALSE(layout.GetDocument()->HasFirstPageHeaderFooter(1));
}

TEST_F(HeadersFooters, KeysMoveInsideTheFocusedAreaAndPointsHitIt) {
  ASSERT_TRUE(view->FocusHeader(1, kPAGE_SECTION_ALL));
  Type("First line/Second line");
  view->SelectRange(0, 0);
  view->DoKeyDown(VKeyEvent(kKeyDown));
  sLONG start = -1, end = -1;
  view->GetSelection(start, end);
  EXPECT_EQ(start, 11);
  view->DoKeyDown(VKeyEvent(kKeyUp));
  view->GetSelection(start, end);
  EXPECT_EQ(start, 0);
  // A point just right of the caret before "line" of the second line hits it again.
  VRect caret;
  ASSERT_TRUE(view->_GetCaretMetricsFromCharIndex(17, caret));
  EXPECT_EQ(view->GetCharOffsetFromPos(caret.GetTopLeft() + VPoint(1, 2)), 17);
  // The selection is drawn over the header's runs: one band per line.
  std::vector<VRect> runs;
  view->SelectRange(0, -1);
  view->_GetRunBoundsFromRange(0, 22, runs);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_LT(runs[0].GetTop(), runs[1].GetTop());
}

// A text box in front of the text on the last page.
VRefPtr<VDocNode> AddTextBox(VTeskView& view) {
  auto box = VRefPtr<VDocDIV>::Adopt(new VDocDIV());
  box->AddChild(MakeParagraph("Boxed").Get());
  box->SetWidth(VDimensionCSS(120, kCSSUnitPoint));
  box->SetAnchorLayout(kAnchorLayoutInFrontOfText);
  box->SetAnchorOrigin(3);
  box->SetAnchorPage(view.GetDocTextLayout()->GetPageCount() - 1);  // a page index
  view.GetDocTextLayout()->GetDocument()->RegisterFixedNode(box.Get());
  view.GetDocTextLayout()->InvalidateAll();
  view._UpdateLayoutNoDirty(false);
  return box;
}

TEST_F(HeadersFooters, ATextBoxIsEditedOnItsPageAndScrolledTo) {
  VRefPtr<VDocNode> box = AddTextBox(*view);
  const sLONG last = view->GetDocTextLayout()->GetPageCount() - 1;
  ASSERT_NE(view->GetDocTextLayout()->FindAreaOnPage(box.Get(), last).layout, nullptr);
  ASSERT_TRUE(view->SetFocusedDIVLayout(box.Get(), true, last));
  EXPECT_FALSE(view->IsHeaderFocused());
  EXPECT_FALSE(view->IsFooterFocused());
  EXPECT_EQ(view->GetSectionIndexFromCharPos(3), 1);  // the body's start
  view->SelectRange(0, 0);
  Type("Very ");
  EXPECT_EQ(TextOf(box.Get()), "Very Boxed");
  // The box is below the view: scrolling brings it in whole.
  VRect bounds;
  view->GetCharRangeBounds(0, 4, bounds);
  EXPECT_FALSE(bounds.IsEmpty());
  view->FocusBody();
  view->SetVirtualOrigin(VPoint());
  view->ScrollToFixedNode(box->GetID(), last);
  EXPECT_GT(view->GetVirtualOrigin().GetY(), 0);
  VPoint top;
  view->PageUserSpaceToFrame(top, last, kPointsPerInch);
  EXPECT_LT(top.GetY(), view->GetBounds().GetHeight());
}

TEST_F(HeadersFooters, ChangeFocusMovesEditingForItsLifetime) {
  view->SelectRange(5, 8);
  {
    stQVChangeFocus guard(view.get(), header.Get(), 0);
    EXPECT_TRUE(view->IsHeaderFocused());
    EXPECT_EQ(view->GetFocusedPageIndex(), 0);
    view->ReplacePlainText(VString("Top"), 0, 0);
  }
  EXPECT_TRUE(view->IsBodyFocused());
  sLONG start = -1, end = -1;
  view->GetSelection(start, end);
  EXPECT_EQ(start, 5);
  EXPECT_EQ(end, 8);
  EXPECT_EQ(TextOf(header.Get()), "Top");
  // To the area already edited there, nothing changes, and the body is the body.
  ASSERT_TRUE(view->FocusFooter(1, kPAGE_SECTION_ALL));
  { stQVChangeFocus same(view.get(), footer.Get(), -1); }
  EXPECT_TRUE(view->IsFooterFocused());
  {
    stQVChangeFocus body(view.get(), nullptr, -1);
    EXPECT_TRUE(view->IsBodyFocused());
  }
  EXPECT_TRUE(view->IsFooterFocused());
}

}  // namespace
}  // namespace nubo::testing
