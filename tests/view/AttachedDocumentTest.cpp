// Documents attached to a view: scripting gives the same document as it does stand-alone, each
// scripting call is one undo step of the view, accesses edit where their target lies and put
// the view back where the user left it, and another task's change detaches the document with
// its content.
#include <atomic>
#include <functional>

#include "objects/TeskGuards.h"
#include "tests/objects/ScriptingFixture.h"
#include "tests/view/AreasFixture.h"
#include "toolbox/core/VTask.h"

namespace nubo::testing {
namespace {

// Bounds the wait for the second task, so that a change which never returns fails the test instead
// of blocking the whole run.
constexpr sLONG kHangMs = 10000;

// Adopt takes over the reference that CreateRange hands out. In calls such as Set(*Range(...),
// ...) the temporary pointer holds the range until the full expression ends, so the range outlives
// the write.
VRefPtr<ITeskIntf> Range(VTeskObject& document, sLONG start, sLONG end, eObjectKind kind = kKindNone) {
  return Adopt(document.CreateRange(start, end, kind, false));
}

// A failed write is reported under the property's name and the script goes on, as EXPECT does not
// return.
void Set(ITeskIntf& target, const char* name, const VJSONValue& value) {
  EXPECT_EQ(target.IJSON_SetProperty(nullptr, VString(name), value), kJSONStatusDone) << name;
}

// The document as our HTML writes it, without its modification date (which records when it
// was changed, not what it holds).
std::string Saved(const VDocText& document) {
  // The date is taken from a clone, so comparing a document never changes it.
  VRefPtr<VDocNode> copy = document.Clone();
  copy->RemovePropA(kDOC_PROP_DATETIME_MODIFIED);
  VString html;
  VDocHTMLParserSerializer::Get()->Serialize(static_cast<VDocText&>(*copy), html, 0, 0, 0, nullptr, nullptr, nullptr);
  return html.ToUTF8();
}

std::string Saved(VTeskObject& document) {
  // Reads through the access guard, which stays in scope until the copy is serialized. The range 0
  // to -1 means the whole text. Without a text interface the result is an empty string, so two
  // documents that both failed to open would compare equal.
  IDocText* text = nullptr;
  stTeskGetDocumentInterface access(&document, text, true, false, false);
  VRefPtr<VDocText> copy = text ? text->CreateDocument(0, -1) : nullptr;
  return copy ? Saved(*copy) : std::string();
}

// Scripting as a host does it: HTML import, ranges with attributes, a style sheet, an element,
// text, breaks, a bookmark and a floating picture.
void RunScript(VTeskObject& document) {
  // The import comes first because the positions below count on its text. A failed ASSERT leaves
  // only this function: the calling test carries on and compares whatever was built so far.
  ASSERT_TRUE(document.ImportHTML(SampleHTML()));
  Set(*Range(document, 0, 5), "fontBold", VJSONValue(1));
  Set(*Range(document, 0, 5, kKindParagraph), "textAlign", VJSONValue(2));
  {
    // The block ends this access before the scripting calls after it open their own.
    IDocText* text = nullptr;
    stTeskGetDocumentInterface access(&document, text, false, false, true);
    ASSERT_TRUE(text);
    auto memo = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_PARAGRAPH, VString("memo"));
    text->AddOrReplaceClassStyle(VString("memo"), memo.Get(), kDOC_NODE_TYPE_PARAGRAPH);
    // The order of these edits matters, as each one moves the text behind it. "Inserted " takes 0
    // to 9. The next text goes in at 12 and is 21 characters long, its return at 20, so the page
    // break at 20 falls right after "one line". The bookmark from 2 to 8 covers "serted".
    text->SetText(VString("Inserted "), nullptr, 0, 0, true, false, false);
    text->SetText(VString("one line\rand the next"), nullptr, 12, 12, false, true, false);
    text->InsertPageBreak(20, 20);
    text->InsertSectionBreak(40, 40);
    text->AddOrReplaceBookmark(VString("mark"), 2, 8);
    auto picture = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_IMAGE, VString());
    picture->SetBackgroundColor(0xFF336699);
    VString id("floating");
    EXPECT_TRUE(text->AddFixedNode(id, kDOC_NODE_TYPE_IMAGE, picture.Get()));
  }
  auto sheet = Adopt(document.CreateStyleSheet(VString("memo"), kKindParagraph));
  ASSERT_TRUE(sheet);
  Set(*sheet, "color", VJSONValue("#336699"));
  // Refers to the style sheet by name, so it has to follow the calls that add "memo".
  Set(*Range(document, 12, 14, kKindParagraph), "styleSheet", VJSONValue("memo"));
  auto element = Adopt(document.GetNthElement(kKindParagraph, 2));
  ASSERT_TRUE(element);
  Set(*element, "marginLeft", VJSONValue("1cm"));
  auto table = Adopt(document.GetNthElement(kKindTable, 0));
  ASSERT_TRUE(table);
  Set(*table, "backgroundColor", VJSONValue("#eeeeee"));
  auto section = Adopt(document.CreateStyleSheet(VString("section1"), kKindContainer));
  ASSERT_TRUE(section);
  Set(*section, "pageMarginTop", VJSONValue("3cm"));
  Set(*section, "columnCount", VJSONValue(2));
  // This range lies inside "Inserted": the nine characters put in front have moved the text made
  // bold at the start, which now begins at 9.
  auto words = Range(document, 0, 8);
  std::vector<uLONG> ids = {document.GetAttributeNumberFromName(VString("fontBold"))};
  EXPECT_TRUE(words->ResetAttributes(ids));
}

// The order of the members counts. The window is built before the view that points to it, and
// destruction runs backwards, so the document is released while its view still exists, and the
// view while its window does.
struct AttachedDocument : ::testing::Test {
  AttachedDocument()
      : window(nullptr, VRect(0, 0, 900, 700)),
        view(std::make_unique<VTeskView>(&window, 0, VRect(0, 0, 800, 600), VPoint())) {
    document = MakeDocument();
    EXPECT_TRUE(document->AttachToView(nullptr, view.get()));
  }
  VFrame window;
  std::unique_ptr<VTeskView> view;
  VRefPtr<VTeskObject> document;
};

TEST_F(AttachedDocument, TheSameScriptGivesTheSameDocumentAsStandAlone) {
  VRefPtr<VTeskObject> alone = MakeDocument();
  RunScript(*alone);
  RunScript(*document);
  // Shows that the script ran on the attached document. Had a call detached it, the comparison
  // below would only set two stand-alone documents side by side.
  EXPECT_EQ(document->GetView(), view.get());
  EXPECT_EQ(Saved(*document), Saved(*alone));
  EXPECT_EQ(document->GetEnd(), alone->GetEnd());
}

TEST_F(AttachedDocument, AScriptingWriteIsOneStepApartFromTheUsersTyping) {
  view->SelectRange(0, 0);
  view->ReplaceSelectedText(VString("Typed "));
  // Taken between the typing and the write: if the two were merged into one step, the undo below
  // would go back past this state.
  const std::string typed = Saved(*document);
  auto words = Range(*document, 0, 11);
  // Two character attributes and a paragraph attribute go in together, over the six typed
  // characters and the five after them, so one step has to cover both kinds.
  std::vector<uLONG> ids = {document->GetAttributeNumberFromName(VString("fontItalic")),
                            document->GetAttributeNumberFromName(VString("color")),
                            document->GetAttributeNumberFromName(VString("textAlign"))};
  std::vector<VJSONValue> values = {VJSONValue(1), VJSONValue("#ff0000"), VJSONValue(1)};
  ASSERT_TRUE(words->SetAttributes(ids, values, false));
  const std::string written = Saved(*document);
  ASSERT_TRUE(view->DoUndo());
  EXPECT_EQ(Saved(*document), typed) << "one undo takes back the whole write, and only it";
  ASSERT_TRUE(view->DoRedo());
  EXPECT_EQ(Saved(*document), written);
}

TEST_F(AttachedDocument, AFailedWriteLeavesNoStep) {
  const size_t steps = view->GetUndoList().size();
  std::vector<uLONG> ids = {document->GetAttributeNumberFromName(VString("fontSize"))};
  // A word that is no font size makes the write fail. The length of the undo list then shows that
  // not even an empty step stays behind.
  std::vector<VJSONValue> values = {VJSONValue("tall")};
  EXPECT_FALSE(Range(*document, 0, 5)->SetAttributes(ids, values, false));
  TakeErrors();
  EXPECT_EQ(view->GetUndoList().size(), steps);
}

TEST_F(AttachedDocument, AttributesAtTheViewsCaretWaitThereForTypedText) {
  view->SelectRange(3, 3);
  std::vector<uLONG> ids = {document->GetAttributeNumberFromName(VString("fontBold"))};
  std::vector<VJSONValue> values = {VJSONValue(1)};
  // The empty range sits exactly at the caret set above, so the bold goes to the view's typing
  // style and not to characters.
  ASSERT_TRUE(Range(*document, 3, 3)->SetAttributes(ids, values, true));
  ASSERT_TRUE(view->GetTypingStyle());
  EXPECT_EQ(view->GetTypingStyle()->GetBold(), 1);
  // Elsewhere than the caret an empty range has no characters to take them.
  view->ClearTypingStyle();
  // The caret is still at 3, so 8 is off it. The call succeeds all the same, and because the
  // typing style was just cleared, finding none afterwards shows that this call left nothing.
  ASSERT_TRUE(Range(*document, 8, 8)->SetAttributes(ids, values, true));
  EXPECT_FALSE(view->GetTypingStyle());
}

TEST_F(AttachedDocument, RenamingAnElementIsOneStepAndReadsSeeTheViewsChanges) {
  auto paragraph = Adopt(document->GetNthElement(kKindParagraph, 0));
  ASSERT_TRUE(paragraph);
  Set(*paragraph, "id", VJSONValue("opening"));
  EXPECT_TRUE(document->RetainNodeByID(VString("opening")));
  ASSERT_TRUE(view->DoUndo());
  EXPECT_FALSE(document->RetainNodeByID(VString("opening")));

  view->SelectRange(0, 0);
  view->ReplaceSelectedText(VString("Typed "));
  std::vector<uLONG> ids = {document->GetAttributeNumberFromName(VString("dateModified"))};
  std::vector<VJSONValue> dates;
  // Reads through the document what typing in the view changed, with one value returned for the
  // one attribute asked.
  ASSERT_TRUE(document->GetAttributes(ids, {kValueFormatText}, dates));
  ASSERT_EQ(dates.size(), 1u);
  EXPECT_TRUE(dates[0].IsString()) << "typing in the view stamped the document";
}

TEST_F(AttachedDocument, AChangeFromAnotherTaskDetachesTheDocumentWithItsContent) {
  for (ETaskStyle style : {kTaskStyleFree, kTaskStyleCooperative}) {
    SCOPED_TRACE(style);
    // Each pass needs a document of its own, since the task detaches the one it changes.
    VRefPtr<VTeskObject> shown = MakeDocument();
    ASSERT_TRUE(shown->AttachToView(nullptr, view.get()));
    // Created here, before the task starts, so that the write is the first thing the other task
    // does to the document.
    VRefPtr<ITeskIntf> first = Adopt(shown->CreateElement(VString("first"), kKindNone, 0, 0, 0, 0));
    ASSERT_TRUE(first);
    const std::string before = Saved(*shown);
    std::atomic<bool> detached{false};
    VRefPtr<VTask> task = VTask::Start(
        [&] {
          Set(*first, "fontBold", VJSONValue(1));
          // Read inside the task straight after the write: the document must be detached by the
          // time the write returns, not at some later point.
          detached = shown->GetView() == nullptr;
        },
        style);
    ASSERT_TRUE(task);
    // The task uses this pass's locals by reference, so it has to end before they are read or go
    // out of scope.
    ASSERT_TRUE(task->Wait(kHangMs));
    EXPECT_TRUE(detached.load());
    EXPECT_NE(Saved(*shown), before) << "the change reached the detached document";
    // Bold adds no characters, so the text still equals that of a fresh document although the
    // saved HTML differs.
    EXPECT_EQ(TextOf(*shown), TextOf(*MakeDocument())) << "the content came along";
    EXPECT_EQ(Saved(*view->GetDocTextLayout()->GetDocument()), before) << "the view keeps what it showed";
  }
}

struct AttachedInAreas : AreasFixture {
  AttachedInAreas() {
    document = VRefPtr<VTeskObject>::Adopt(new VTeskObject(nullptr));
    // Attaching copies the document: the view shows the copy, with its headers and footers.
    IDocText* own = document->GetDocumentInterface();
    own->SetDocument(view->GetDocTextLayout()->GetDocument(), nullptr, false);
    EXPECT_TRUE(document->AttachToView(nullptr, view.get()));
    view->SetLayoutPageMode(kLayoutPageModePage);
    view->EnsureLayout();
    // Looked up last: attaching gives the view a copy of the document, so a header or footer taken
    // before that would not belong to what the view shows.
    header = Header(1);
    footer = Footer(1);
  }
  VRefPtr<VTeskObject> document;
};

TEST_F(AttachedInAreas, AWriteOfTheWholeDocumentGoesToTheBodyAndTheFooterComesBack) {
  ASSERT_TRUE(view->FocusFooter(1, kPAGE_SECTION_ALL));
  const sLONG page = view->GetFocusedPageIndex();
  {
    IDocText* outer = nullptr;
    // Opening the access moves the view from the footer to the body, and the end of the scope
    // moves it back. That is why the focus is checked inside each scope and again after it.
    stTeskGetDocumentInterface access(document.Get(), outer, false, false, true);
    ASSERT_TRUE(outer);
    EXPECT_TRUE(view->IsBodyFocused());
    EXPECT_TRUE(outer->IsDocumentLayout());
    outer->SetText(VString("Body "), nullptr, 0, 0, true, false, false);
    {
      // A nested write to the footer switches again, and puts back what it found.
      auto inFooter = Adopt(document->CreateElement(footer->GetID(), kKindNone, 0, 0, 0, 0));
      ASSERT_TRUE(inFooter);
      IDocText* inner = nullptr;
      stTeskGetDocumentInterface nested(inFooter.Get(), inner, false, true, true);
      ASSERT_TRUE(inner);
      EXPECT_EQ(view->GetFocusedDIVLayout(true), footer.Get());
      // Replaces from 0 to -1, the footer's whole text, so exactly "Foot" is expected at the end.
      inner->SetText(VString("Foot"), nullptr, 0, -1, true, false, false);
    }
    // The inner access returns to the body, which it found focused, and not to the footer the user
    // was in. Only the end of the outer one goes back there.
    EXPECT_TRUE(view->IsBodyFocused());
  }
  EXPECT_EQ(view->GetFocusedDIVLayout(true), footer.Get()) << "the user's footer editing comes back";
  EXPECT_EQ(view->GetFocusedPageIndex(), page);
  EXPECT_EQ(BodyText().substr(0, 5), "Body ");
  EXPECT_EQ(TextOf(footer.Get()), "Foot");
}

TEST_F(AttachedInAreas, CopiesOfTheWholeDocumentLeaveTheEditedHeaderAlone) {
  ASSERT_TRUE(view->FocusHeader(1, kPAGE_SECTION_ALL));
  view->DoKeyDown(VKeyEvent(VString("h")));
  // Counted after the key press, whose own step must not be mistaken for one left by a copy.
  const size_t steps = view->GetUndoList().size();
  VRefPtr<VTeskObject> clone = VRefPtr<VTeskObject>::Adopt(document->Clone());
  EXPECT_EQ(Saved(*clone), Saved(*document));
  EXPECT_EQ(clone->GetEnd(), document->GetEnd()) << "the body's end, not the header's";
  // Each entry makes one kind of copy and tells whether it worked. The focus is checked after
  // every entry, so a failure names the copy that moved it.
  const std::pair<const char*, std::function<bool()>> copies[] = {
      {"layout", [&] { return VRefPtr<VDocTextLayout>::Adopt(document->CopyAsLayout()) != nullptr; }},
      {"html",
       [&] {
         VString html;
         return document->ExportHTML(html, 0, 0, nullptr, 0) && !html.IsEmpty();
       }},
      {"package",
       [&] {
         VMemoryBuffer bytes;
         return document->SavePackage(&bytes, 6, 0);
       }},
      {"docx",
       [&] {
         VMemoryBuffer bytes;
         return document->ExportDocx(&bytes, 6, 0, nullptr);
       }},
  };
  for (const auto& [name, copy] : copies) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(copy());
    EXPECT_EQ(view->GetFocusedDIVLayout(true), header.Get()) << "the view still edits the header";
  }
  EXPECT_EQ(view->GetUndoList().size(), steps) << "switching areas records nothing";
}

TEST_F(AttachedInAreas, RangesOfTheDocumentStartInTheEditedArea) {
  ASSERT_TRUE(view->FocusFooter(1, kPAGE_SECTION_ALL));
  view->DoKeyDown(VKeyEvent(VString("f")));
  // Counting follows the focus, unlike the copies of the whole document above: the same call gives
  // the footer's paragraph here and the body's paragraphs once the body is focused.
  EXPECT_EQ(document->CountElements(kKindParagraph), 1u) << "the footer's one paragraph";
  auto whole = Adopt(document->CreateRange(0, -1, kKindNone, true));
  EXPECT_EQ(nubo::testing::TextOf(*whole), VString("f"));
  view->FocusBody();
  EXPECT_EQ(document->CountElements(kKindParagraph), static_cast<uLONG>(kParagraphs));
}

}  // namespace
}  // namespace nubo::testing
