// Changes made in headers and footers, and changes of display options, undo as one step each
// and redo again.
#include "tests/view/AreasFixture.h"

namespace nubo::testing {
namespace {

using AreaUndo = AreasFixture;

// The undo step covers one table cell inside the header, and both directions have to find that
// cell again, even when the body has the focus.
TEST_F(AreaUndo, TypingInAHeadersTableCellUndoesThatCellInTheHeader) {
  ASSERT_TRUE(view->FocusHeader(1, kPAGE_SECTION_ALL));
  VRefPtr<VDocText> table =
      VDocHTMLParserSerializer::Get()->Parse(VString("<table><tr><td>a</td><td>b</td></tr></table>"),
                                             kHTMLInputFragment, 96, 0, true, nullptr, kHTMLParseDocument);
  view->ReplaceDocumentEx(table.Get(), 0, 0, false, false, false, VTeskView::kReplaceModeDefault);
  // Taken after the table went in, so that the undo is expected to remove the typed letter and
  // keep the table.
  const std::string before = TextOf(header.Get());
  Select(1, 1);
  Type("x");
  ASSERT_EQ(view->GetUndoList().back()->fKind, kEditStateCellText);
  const std::string typed = TextOf(header.Get());
  ASSERT_NE(typed, before);
  // Moving the focus away first means that the undo itself has to bring the header back into
  // focus.
  view->FocusBody();
  ASSERT_TRUE(view->DoUndo());
  EXPECT_TRUE(view->IsHeaderFocused());
  EXPECT_EQ(TextOf(header.Get()), before);
  ASSERT_TRUE(view->DoRedo());
  EXPECT_EQ(TextOf(header.Get()), typed);
}

TEST_F(AreaUndo, TypingInAHeaderUndoesAndRedoes) {
  const std::string body = BodyText();
  ASSERT_TRUE(view->FocusHeader(1, kPAGE_SECTION_ALL));
  Type("Title");
  ASSERT_EQ(TextOf(header.Get()), "Title");
  // The five letters arrive as five key events, yet one undo empties the header: typing in a row
  // forms a single step.
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(TextOf(header.Get()), "");
  EXPECT_EQ(BodyText(), body);
  ASSERT_TRUE(view->DoRedo());
  EXPECT_EQ(TextOf(header.Get()), "Title");
  // Undone from the body, the header's typing is undone in the header, and redone there.
  view->FocusBody();
  ASSERT_TRUE(view->DoUndo());
  EXPECT_TRUE(view->IsHeaderFocused());
  EXPECT_EQ(TextOf(header.Get()), "");
  // The undo left the header focused, so the focus goes back to the body to show that redo also
  // moves it.
  view->FocusBody();
  ASSERT_TRUE(view->DoRedo());
  EXPECT_TRUE(view->IsHeaderFocused());
  EXPECT_EQ(TextOf(header.Get()), "Title");
  // The body is edited apart: its undo leaves the header alone.
  view->FocusBody();
  Select(0, 0);
  Type("X");
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(BodyText(), body);
  EXPECT_EQ(TextOf(header.Get()), "Title");
}

TEST_F(AreaUndo, AHeaderMadeForThePageIsOneUndoStep) {
  // The selection decides which header or footer the calls below are about: here, those of the
  // first page of section 2.
  Select(SectionStart(2), SectionStart(2));
  ASSERT_TRUE(view->FocusSectionFooter(true));  // the shared one: nothing made
  EXPECT_FALSE(view->_CanUndo());
  view->FocusBody();
  ASSERT_TRUE(view->FocusSectionHeader(false));
  view->FocusBody();
  // With the shared header gone, the next call has to make one. Clearing the history leaves the
  // making of it as the only step to undo.
  ASSERT_TRUE(view->GetDocTextLayout()->DeleteHeader(0, kPAGE_SECTION_ALL));
  view->ClearUndoHistory();
  ASSERT_TRUE(view->FocusSectionHeader(true));
  ASSERT_TRUE(Header(2, kPAGE_SECTION_FIRST));
  EXPECT_TRUE(view->IsHeaderFocused());
  ASSERT_TRUE(view->DoUndo());
  EXPECT_FALSE(Header(2, kPAGE_SECTION_FIRST));
  EXPECT_EQ(view->GetFocusedDIVLayout(true), nullptr);
  EXPECT_TRUE(view->IsBodyFocused());
}

// The body and the header are given different selections, 10 to 14 and 2 to 4, so the result shows
// which of them the undo restored.
TEST_F(AreaUndo, AWholeDocumentRecordedInAHeaderComesBackInTheBodyWithTheBodysSelection) {
  Select(10, 14);
  ASSERT_TRUE(view->FocusHeader(1, kPAGE_SECTION_ALL));
  Type("Title");
  Select(2, 4);
  view->BeginUndoGroup(false);
  // The snapshot must come before the footer is made, as it holds the state that the undo returns
  // to. The typed title is older than the snapshot and therefore survives.
  view->RecordDocumentSnapshot();
  ASSERT_TRUE(view->GetDocTextLayout()->NewFooter(1, kPAGE_SECTION_FIRST));
  view->EndUndoGroup(false);
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(TextOf(Header(1).Get()), "Title");
  EXPECT_TRUE(view->IsBodyFocused());
  sLONG start = -1, end = -1;
  view->GetSelection(start, end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(10, 14)) << "the header's selection means nothing here";
}

TEST_F(AreaUndo, DisplayOptionsAreOneUndoStepEachAndAnUnchangedOneNone) {
  view->ClearUndoHistory();
  // With an argument these methods set an option and without one they read it. Each value set here
  // equals the current one, so no step may be recorded.
  view->ShouldShowFrames(false);  // already hidden
  view->EnableWYSIWYGInHTML(false);
  view->SetRulerStatus(kDocRulerNone);
  EXPECT_FALSE(view->_CanUndo());

  view->ShouldShowFrames(true);
  view->ShouldShowHiddenCharacters(true);
  view->SetRulerStatus(kDocRulerBoth);
  // Steps come back last first: the ruler, then the hidden characters, then the frames. The
  // options not yet reached must keep their new values.
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(view->GetRulerStatus(), kDocRulerNone);
  EXPECT_TRUE(view->ShouldShowHiddenCharacters());
  ASSERT_TRUE(view->DoUndo());
  EXPECT_FALSE(view->ShouldShowHiddenCharacters());
  EXPECT_TRUE(view->ShouldShowFrames());
  ASSERT_TRUE(view->DoUndo());
  EXPECT_FALSE(view->ShouldShowFrames());
  ASSERT_TRUE(view->DoRedo());
  EXPECT_TRUE(view->ShouldShowFrames());

  // A whole set of settings is one step.
  VRefPtr<VDocViewSettings> settings = view->RetainViewSettings();
  // These change only the retained settings object; the view takes all three at once when the
  // settings are applied, so one undo restores them together.
  settings->ShouldShowHeader(false);
  settings->ShouldShowFooter(false);
  settings->ShouldShowBackground(false);
  view->ApplyViewSettings(settings.Get());
  ASSERT_TRUE(view->DoUndo());
  EXPECT_TRUE(view->ShouldShowHeader());
  EXPECT_TRUE(view->ShouldShowFooter());
  EXPECT_TRUE(view->ShouldShowBackground());

  // Enabling the HTML look twice records one step.
  view->ClearUndoHistory();
  view->EnableWYSIWYGInHTML(true);
  // Counted after the first call, so the comparison shows only what the repeated call adds.
  const size_t steps = view->GetUndoList().size();
  view->EnableWYSIWYGInHTML(true);
  EXPECT_EQ(view->GetUndoList().size(), steps);
  EXPECT_TRUE(view->IsEnabledWYSIWYGInHTML());
}

}  // namespace
}  // namespace nubo::testing
