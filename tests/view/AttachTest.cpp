// Documents attached to editing views: the view shows a copy and the document edits it; a
// view that goes first leaves its documents with what they showed.
#include "objects/VTeskObject.h"
#include "tests/view/ViewFixture.h"
#include "toolbox/core/VTask.h"

#include <thread>

#include "attributes/AttributeValues.h"
#include "toolbox/core/VErrorBase.h"

namespace nubo::testing {
namespace {

// The document starts with 11 characters: "Hello" at 0 to 5, the paragraph end at 5 and "world" at
// 6 to 11. The tests rely on these positions, inserting at 6 before "world" and at 11 after the
// last letter.
struct AttachFixture : TeskViewFixture {
  AttachFixture() : document(VRefPtr<VTeskObject>::Adopt(new VTeskObject(nullptr))) {
    document->GetDocumentInterface()->SetText(T("Hello/world"), nullptr, 0, -1, true, false, false);
  }
  // Reads through the document's own interface, whereas Text() gives what the fixture's view
  // shows. Comparing the two tells whether an edit reached both sides. Paragraph ends are returned
  // as '/'.
  static std::string TextOf(VTeskObject& object) {
    VString text;
    object.GetDocumentInterface()->GetText(text, 0, -1);
    text.ExchangeUniChar(kParagraphEnd, '/');
    return text.ToUTF8();
  }
  // The caller owns the view, so a test can destroy it while the document is still attached.
  std::unique_ptr<VTeskView> NewView() {
    return std::make_unique<VTeskView>(&window, 0, VRect(0, 0, 400, 300), VPoint());
  }

  // Being a member of the derived fixture, it is released before the inherited view and window are
  // destroyed.
  VRefPtr<VTeskObject> document;
};

TEST_F(AttachFixture, AttachingShowsACopyThatTheDocumentThenEdits) {
  ASSERT_TRUE(document->AttachToView(nullptr, view.get()));
  EXPECT_EQ(document->GetView(), view.get());
  EXPECT_EQ(Text(), "Hello/world");
  // An empty range at 6 inserts without replacing anything. The edit goes in through the document
  // and has to show in the view as well.
  document->GetDocumentInterface()->SetText(VString("Big "), nullptr, 6, 6, true, true, false);
  EXPECT_EQ(Text(), "Hello/Big world");
  EXPECT_EQ(TextOf(*document), "Hello/Big world");
}

TEST_F(AttachFixture, AttachingAgainToTheSameViewKeepsItsDocumentAndHistory) {
  ASSERT_TRUE(document->AttachToView(nullptr, view.get()));
  view->SetText(VString("!"), nullptr, 11, 11, true, false);
  ASSERT_EQ(view->GetUndoList().size(), 1u);
  // Showing a fresh copy here would lose the typed "!" and the undo step, so the repeated call
  // must succeed without changing anything.
  EXPECT_TRUE(document->AttachToView(nullptr, view.get()));
  EXPECT_EQ(view->GetUndoList().size(), 1u);
  EXPECT_EQ(Text(), "Hello/world!");
}

TEST_F(AttachFixture, ASecondViewTakesOverAndTheFirstKeepsTheLastState) {
  ASSERT_TRUE(document->AttachToView(nullptr, view.get()));
  auto second = NewView();
  ASSERT_TRUE(document->AttachToView(nullptr, second.get()));
  // Replaces "Hello", 0 to 5, by way of the document. Only the second view is attached by now, so
  // the first keeps the old text.
  document->GetDocumentInterface()->SetText(VString("Hi"), nullptr, 0, 5, true, false, false);
  EXPECT_EQ(Text(), "Hello/world");
  EXPECT_EQ(TextOf(*document), "Hi/world");
  EXPECT_TRUE(view->GetAttachedDocuments().empty());
  EXPECT_EQ(second->GetAttachedDocuments().size(), 1u);
}

TEST_F(AttachFixture, AViewThatGoesFirstLeavesItsDocumentsWithTheirContent) {
  auto shortLived = NewView();
  ASSERT_TRUE(document->AttachToView(nullptr, shortLived.get()));
  // Typed into the view and not through the document, so the text is kept only if the document
  // takes the content over as the view goes.
  shortLived->SetText(VString("Typed "), nullptr, 0, 0, true, false);
  shortLived.reset();
  EXPECT_FALSE(document->IsAttachedToView());
  EXPECT_EQ(document->GetView(), nullptr);
  EXPECT_EQ(TextOf(*document), "Typed Hello/world");
  document->GetDocumentInterface()->SetText(VString("."), nullptr, 0, 0, true, true, false);
  EXPECT_EQ(TextOf(*document), ".Typed Hello/world");
}

TEST_F(AttachFixture, ShowingAnotherDocumentInTheViewFirstDetachesTheOneAttachedWithItsContent) {
  ASSERT_TRUE(document->AttachToView(nullptr, view.get()));
  view->SetText(VString("Typed "), nullptr, 0, 0, true, false);
  auto other = VRefPtr<VTeskObject>::Adopt(new VTeskObject(nullptr));
  other->GetDocumentInterface()->SetText(VString("Other"), nullptr, 0, -1, true, false, false);
  // Showing a document does not attach it, but it still replaces what the view holds. The attached
  // document has to take its content back before that happens.
  ASSERT_TRUE(other->ShowInView(nullptr, view.get()));
  EXPECT_FALSE(other->IsAttachedToView());
  EXPECT_EQ(Text(), "Other");
  EXPECT_FALSE(document->IsAttachedToView());
  EXPECT_EQ(TextOf(*document), "Typed Hello/world");
}

TEST_F(AttachFixture, ADocumentThatGoesFirstLeavesTheViewAlone) {
  ASSERT_TRUE(document->AttachToView(nullptr, view.get()));
  // Drops the fixture's reference while the document is still attached; the view must forget the
  // document and keep its text.
  document = nullptr;
  EXPECT_TRUE(view->GetAttachedDocuments().empty());
  EXPECT_EQ(Text(), "Hello/world");
}

TEST_F(AttachFixture, DetachingKeepsTheContentAndTheViewItsDocument) {
  ASSERT_TRUE(document->AttachToView(nullptr, view.get()));
  view->SetText(VString("!"), nullptr, 11, 11, true, false);
  document->DetachFromView();
  EXPECT_FALSE(document->IsAttachedToView());
  EXPECT_EQ(TextOf(*document), "Hello/world!");
  // Once detached, the two sides are separate: the "?" goes into the document alone.
  document->GetDocumentInterface()->SetText(VString("?"), nullptr, 0, 0, true, true, false);
  EXPECT_EQ(Text(), "Hello/world!");
  document->DetachFromView();  // not attached: nothing
  EXPECT_EQ(TextOf(*document), "?Hello/world!");
}

TEST_F(AttachFixture, AnotherCooperativeTaskTouchingTheDocumentDetachesItWithItsContent) {
  ASSERT_TRUE(document->AttachToView(nullptr, view.get()));
  std::string seen;
  VRefPtr<VTask> task = VTask::Start(
      [&] {
        // Runs in a task other than the view's, which is what causes the detachment. The text is
        // read straight afterwards in the same task, to show that the content came along.
        document->CheckTask();
        seen = TextOf(*document);
      },
      kTaskStyleCooperative);
  ASSERT_TRUE(task);
  // The task writes to a local variable by reference, so it has to be finished before the result
  // is read.
  ASSERT_TRUE(task->Wait());
  EXPECT_FALSE(document->IsAttachedToView());
  EXPECT_EQ(seen, "Hello/world");
  EXPECT_TRUE(view->GetAttachedDocuments().empty());
}

TEST_F(AttachFixture, AFreeTaskDetachingTheDocumentKeepsItsContent) {
  ASSERT_TRUE(document->AttachToView(nullptr, view.get()));
  std::string seen;
  VRefPtr<VTask> task = VTask::Start(
      [&] {
        document->DetachFromView();
        seen = TextOf(*document);
      },
      kTaskStyleFree);
  ASSERT_TRUE(task);
  {
    VTask::StOutOfTurn outOfTurn;  // the main task lets the free one have the turn
    ASSERT_TRUE(task->Wait());
  }
  EXPECT_FALSE(document->IsAttachedToView());
  EXPECT_EQ(seen, "Hello/world");
}

// A thread of the host's own that reads the document while the view's task waits for it
// outside the toolbox (here: joins it) would wait for the turn for ever. It gives up, says
// why, and the view keeps its document.
TEST_F(AttachFixture, AHostThreadThatTheViewsTaskBlocksGivesUpWithAnError) {
  ASSERT_TRUE(document->AttachToView(nullptr, view.get()));
  // The test depends on running in the main task, which holds the turn that the host thread will
  // ask for.
  ASSERT_TRUE(VTask::GetCurrent()->IsMain());
  // Starts as true, so that only the failed call can turn it false.
  bool read = true;
  std::vector<VError> errors;
  std::thread host([&] {
    std::vector<VJSONValue> values;
    read = document->GetAttributes({GetAttributeNumber(VString("title"))}, {kValueFormatDefault}, values);
    // The codes are copied out and the errors cleared on the host thread itself, where they were
    // raised, before that thread ends.
    for (const auto& error : VErrorTaskContext::GetErrors()) errors.push_back(error->GetError());
    VErrorTaskContext::ClearErrors();
  });
  // A plain join does not hand over the turn, so the attribute call cannot reach the view's
  // content and ends with an error instead of waiting for ever.
  host.join();  // the main task keeps the turn meanwhile
  EXPECT_FALSE(read);
  EXPECT_EQ(errors, std::vector<VError>{kToolboxErrorTurnNotGiven});
  // The document is detached even though the read failed. Its content stays behind in the view,
  // which leaves the document empty.
  EXPECT_FALSE(document->IsAttachedToView());
  EXPECT_TRUE(view->GetAttachedDocuments().empty());
  EXPECT_EQ(Text(), "Hello/world");
  // Once the view's task lets it in, a thread of the host takes the content with it.
  EXPECT_EQ(TextOf(*document), "");
  // Filled again because the failed read left the document without content to attach.
  document->GetDocumentInterface()->SetText(T("Again"), nullptr, 0, -1, true, false, false);
  ASSERT_TRUE(document->AttachToView(nullptr, view.get()));
  std::string seen;
  std::thread patient([&] {
    document->CheckTask();
    seen = TextOf(*document);
  });
  {
    // Gives up the turn for as long as the block lasts, so the thread can get in while this one is
    // joining it. The main task has the turn again before the results are checked.
    VTask::StOutOfTurn outOfTurn;
    patient.join();
  }
  EXPECT_EQ(seen, "Again");
  EXPECT_EQ(Text(), "Again");
}

TEST_F(AttachFixture, AViewOfAnotherTaskRefusesAttachment) {
  // The task has nothing to do and is finished before it is used; it only serves as a task other
  // than the current one.
  VRefPtr<VTask> task = VTask::Start([] {}, kTaskStyleFree);
  ASSERT_TRUE(task);
  task->Wait();
  view->SetRegisteredTask(task.Get());
  EXPECT_FALSE(document->AttachToView(nullptr, view.get()));
  EXPECT_FALSE(document->IsAttachedToView());
  // Undone before the local task reference goes, so the fixture is torn down with a view that is
  // registered to no other task.
  view->SetRegisteredTask(nullptr);
}

}  // namespace
}  // namespace nubo::testing
