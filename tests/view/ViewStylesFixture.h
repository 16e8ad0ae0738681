// What the style, node, bookmark and content tests of the view share: one check of a change
// with its undo and redo, and one of a call that changes nothing.
#pragma once

#include <functional>
#include <string>

#include "tests/objects/ScriptingFixture.h"
#include "tests/view/ViewFixture.h"
#include "toolbox/document/VSpanTextRef.h"

namespace nubo::testing {

struct ViewStylesFixture : TeskViewFixture {
  // Shows the paragraphs of a text ('/' between them) as a new document with no history.
  void Show(const std::string& text) {
    view->SetText(T(text));
    view->ClearUndoHistory();
  }
  size_t UndoSteps() const { return view->GetUndoList().size(); }
  // Shows a document with a paragraph style, a table, an inline picture and an expression.
  void LoadRichDocument() {
    VRefPtr<VDocText> document = ParseHTML(SampleHTML());
    NameSampleNodes(*document);
    view->SetDocument(document.Get(), nullptr);
    view->_UpdateLayout(false);
    view->ReplaceAndOwnSpanRef(new VSpanTextRef(kSpanTextRefExpression, VString("$qv_total"), VString()), 0, 0, 0);
    view->ClearUndoHistory();
  }

  // The change changes the document in one undo step; undo gives back the document before
  // it, and redo the one after.
  void ExpectOneUndoStep(const std::function<void()>& change) {
    const std::string before = Saved();
    const size_t steps = UndoSteps();
    change();
    const std::string after = Saved();
    ASSERT_NE(after, before) << "the change changed nothing";
    EXPECT_EQ(UndoSteps(), steps + 1);
    ASSERT_TRUE(view->DoUndo());
    EXPECT_EQ(Saved(), before);
    ASSERT_TRUE(view->DoRedo());
    EXPECT_EQ(Saved(), after);
  }
  // The call changes nothing and records nothing.
  void ExpectNoChange(const std::function<void()>& call) {
    const std::string before = Saved();
    const size_t steps = UndoSteps();
    const sLONG counter = view->GetChangeCounter();
    call();
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_EQ(view->GetChangeCounter(), counter);
  }
};

}  // namespace nubo::testing
