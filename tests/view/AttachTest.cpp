// Documents attached to editing views: the view shows a copy and the document edits it; a
// view that goes first leaves its documents with what they showed.
#include "objects/VTeskObject.h"
#include "tests/view/ViewFixture.h"
#include "toolbox/core/VTask.h"

namespace nubo::testing {
namespace {

struct AttachFixture : TeskViewFixture {
  AttachFixture() : document(VRefPtr<VTeskObject>::Adopt(new VTeskObject(nullptr))) {
    document->GetDocumentInterface()->SetText(T("Hello/world"), nullptr, 0, -1, true, false, false);
  }
  static std::string TextOf(VTeskObject& object) {
    VString text;
    object.GetDocumentInterface()->GetText(text, 0, -1);
    text.ExchangeUniChar(kParagraphEnd, '/');
    return text.ToUTF8();
  }
  std::unique_ptr<VTeskView> NewView() {
    return std::make_unique<VTeskView>(&window, 0, VRect(0, 0, 400, 300), VPoint());
  }

  VRefPtr<VTeskObject> document;
};

TEST_F(AttachFixture, AttachingShowsACopyThatTheDocumentThenEdits) {
  ASSERT_TRUE(document->AttachToView(nullptr, view.get()));
  EXPECT_EQ(document->GetView(), view.get());
  EXPECT_EQ(Text(), "Hello/world");
  document->GetDocumentInterface()->SetText(VString("Big "), nullptr, 6, 6, true, true, false);
  EXPECT_EQ(Text(), "Hello/Big world");
  EXPECT_EQ(TextOf(*document), "Hello/Big world");
}

TEST_F(AttachFixture, AttachingAgainToTheSameViewKeepsItsDocumentAndHistory) {
  ASSERT_TRUE(document->AttachToView(nullptr, view.get()));
  view->SetText(VString("!"), nullptr, 11, 11, true, false);
  ASSERT_EQ(view->GetUndoList().size(), 1u);
  EXPECT_TRUE(document->AttachToView(nullptr, view.get()));
  EXPECT_EQ(view->GetUndoList().size(), 1u);
  EXPECT_EQ(Text(), "Hello/world!");
}

TEST_F(AttachFixture, ASecondViewTakesOverAndTheFirstKeepsTheLastState) {
  ASSERT_TRUE(document->AttachToView(nullptr, view.get()));
  auto second = NewView();
  ASSERT_TRUE(document->AttachToView(nullptr, second.get()));
  document->GetDocumentInterface()->SetText(VString("Hi"), nullptr, 0, 5, true, false, false);
  EXPECT_EQ(Text(), "Hello/world");
  EXPECT_EQ(TextOf(*document), "Hi/world");
  EXPECT_TRUE(view->GetAttachedDocuments().empty());
  EXPECT_EQ(second->GetAttachedDocuments().size(), 1u);
}

TEST_F(AttachFixture, AViewThatGoesFirstLeavesItsDocumentsWithTheirContent) {
  auto shortLived = NewView();
  ASSERT_TRUE(document->AttachToView(nullptr, shortLived.get()));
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
  ASSERT_TRUE(other->ShowInView(nullptr, view.get()));
  EXPECT_FALSE(other->IsAttachedToView());
  EXPECT_EQ(Text(), "Other");
  EXPECT_FALSE(document->IsAttachedToView());
  EXPECT_EQ(TextOf(*document), "Typed Hello/world");
}

TEST_F(AttachFixture, ADocumentThatGoesFirstLeavesTheViewAlone) {
  ASSERT_TRUE(document->AttachToView(nullptr, view.get()));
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
        document->CheckTask();
        seen = TextOf(*document);
      },
      kTaskStyleCooperative);
  ASSERT_TRUE(task);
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

TEST_F(AttachFixture, AViewOfAnotherTaskRefusesAttachment) {
  VRefPtr<VTask> task = VTask::Start([] {}, kTaskStyleFree);
  ASSERT_TRUE(task);
  task->Wait();
  view->SetRegisteredTask(task.Get());
  EXPECT_FALSE(document->AttachToView(nullptr, view.get()));
  EXPECT_FALSE(document->IsAttachedToView());
  view->SetRegisteredTask(nullptr);
}

}  // namespace
}  // namespace nubo::testing
