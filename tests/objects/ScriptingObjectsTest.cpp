/*
 * Drives the scripting objects through their C++ interface and checks what a script would see:
 * class names, property lists, JSON text, bounds, errors and locks. A test starts from a document
 * built by the fixture, then asks that document for ranges, elements and style sheets, which
 * answer for parts of it and report it as their owner. Objects come back as new references, so
 * they go through Adopt before use. Errors collect in a task-wide list rather than in return
 * values, so a test that provokes them has to empty the list before it ends. Small helpers turn
 * property names and stringified JSON into plain string lists that can be compared in order.
 */
#include <algorithm>
#include <thread>

#include "objects/TeskErrors.h"
#include "objects/TeskGuards.h"
#include "tests/objects/ScriptingFixture.h"
#include "toolbox/core/json/VJSONArray.h"
#include "toolbox/core/json/VJSONCloner.h"
#include "toolbox/core/json/VJSONWriter.h"
#include "toolbox/graphics/VJSONPicture.h"

namespace nubo::testing {
namespace {

// A section answers true to both IsStyleSheet and IsSection, while its class name and IJSON_TypeOf
// know it as QVSection alone. Code that must tell the two apart has to ask IsSection, since
// IsStyleSheet does not separate them.
TEST(ScriptingObjects, EachClassAnswersWhatItIs) {
  VRefPtr<VTeskObject> document = MakeDocument();
  auto range = Adopt(document->CreateRange(0, 5, kKindNone, false));
  auto element = Adopt(document->CreateElement(VString("first"), kKindNone, 0, 0, 0, 0));
  auto sheet = Adopt(document->CreateStyleSheet(VString("Normal"), kKindParagraph));
  auto section = Adopt(document->CreateStyleSheet(VString("section1"), kKindContainer));
  // The table holds bare pointers; the references above own the objects and have to live until the
  // loop is done.
  struct Case {
    ITeskIntf* object;
    bool isDocument, isRange, isElement, isStyleSheet, isSection;
    const char* className;
  } cases[] = {
      {document.Get(), true, false, false, false, false, "QVDocument"},
      {range.Get(), false, true, false, false, false, "QVRange"},
      {element.Get(), false, false, true, false, false, "QVElement"},
      {sheet.Get(), false, false, false, true, false, "QVStyleSheet"},
      {section.Get(), false, false, false, true, true, "QVSection"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.object) << c.className;
    EXPECT_EQ(c.object->IsDocument(), c.isDocument) << c.className;
    EXPECT_EQ(c.object->IsRange(), c.isRange) << c.className;
    EXPECT_EQ(c.object->IsElement(), c.isElement) << c.className;
    EXPECT_EQ(c.object->IsStyleSheet(), c.isStyleSheet) << c.className;
    EXPECT_EQ(c.object->IsSection(), c.isSection) << c.className;
    VString name;
    c.object->IJSON_GetClassName(nullptr, name);
    EXPECT_EQ(name.ToUTF8(), c.className);
    // This holds for the document's own row too: a document is its own owner.
    EXPECT_EQ(c.object->GetOwner(), document.Get());
  }
  bool is = false;
  section->IJSON_TypeOf(nullptr, VString("QVStyleSheet"), is);
  EXPECT_FALSE(is);  // a section is only a section
}

// A range shares the import and export methods with the document but refuses them: the call
// returns false, adds one error and leaves the text as it was.
TEST(ScriptingObjects, OnlyTheDocumentReadsAndWrites) {
  VRefPtr<VTeskObject> document = MakeDocument();
  VString before = TextOf(*document);
  auto range = Adopt(document->CreateRange(0, 5, kKindNone, false));
  VMemoryBuffer memory;
  VString html;
  EXPECT_FALSE(range->ImportHTML(VString("<p>x</p>")));
  EXPECT_FALSE(range->SavePackage(&memory, kZipLevel, 0));
  EXPECT_FALSE(range->ExportHTML(html, 0, 0, nullptr, 0));
  EXPECT_FALSE(range->LoadPackage("PK", 2, nullptr));
  EXPECT_FALSE(range->ImportLegacy("x", 1, nullptr, false));
  // The codes stand in the order of the five calls above. The two HTML and package imports give
  // kErrorImport, the two exports kErrorExport, and the legacy import has a code of its own.
  // Moving a call means moving its code.
  std::vector<VError> expected{kErrorImport, kErrorExport, kErrorExport, kErrorImport, kErrorImportLegacy};
  EXPECT_EQ(TakeErrors(), expected);
  EXPECT_EQ(TextOf(*document), before);
}

TEST(ScriptingObjects, DocumentCustomPropertiesRefuseScriptingObjects) {
  VRefPtr<VTeskObject> document = MakeDocument();
  EXPECT_EQ(document->IJSON_SetProperty(nullptr, VString("client"), VJSONValue("ACME")), kJSONStatusDone);
  VJSONValue value;
  EXPECT_EQ(document->IJSON_GetProperty(nullptr, VString("client"), value), kJSONStatusDone);
  EXPECT_EQ(value.GetString().ToUTF8(), "ACME");
  // A name the document does not know is declined, not failed. A range asked for the same unknown
  // name further down answers done with an undefined value, so callers must not treat the two
  // alike.
  EXPECT_EQ(document->IJSON_GetProperty(nullptr, VString("never"), value), kJSONStatusDeclined);

  // A scripting object three levels down, and a value that holds itself.
  auto range = Adopt(document->CreateRange(0, 5, kKindNone, false));
  // Builds outer.middle.list[0], with the range's wrapper as the array's only item. A check of the
  // top value alone would miss it, so the refusal below shows that the document searches nested
  // objects and arrays too.
  auto inner = MakeRef<VJSONArray>();
  inner->Push(VJSONValue(WrapScriptingObject(range.Get(), false)));
  auto middle = MakeRef<VJSONObject>();
  middle->SetProperty("list", VJSONValue(inner));
  auto outer = MakeRef<VJSONObject>();
  outer->SetProperty("middle", VJSONValue(middle));
  EXPECT_EQ(document->IJSON_SetProperty(nullptr, VString("deep"), VJSONValue(outer)), kJSONStatusFailed);
  EXPECT_EQ(TakeErrors(), std::vector<VError>{kErrorAttributeValue});
  auto loop = MakeRef<VJSONObject>();
  loop->SetProperty("self", VJSONValue(loop));
  // The self-reference is accepted because no scripting object is in it. The search for such
  // objects therefore has to remember where it has been, or it would never come back from this
  // value.
  EXPECT_EQ(document->IJSON_SetProperty(nullptr, VString("loop"), VJSONValue(loop)), kJSONStatusDone);
  loop->RemoveProperty("self");  // break the cycle so that it can be freed

  // A range keeps whatever it is given.
  EXPECT_EQ(range->IJSON_SetProperty(nullptr, VString("deep"), VJSONValue(outer)), kJSONStatusDone);
  EXPECT_EQ(range->IJSON_GetProperty(nullptr, VString("never"), value), kJSONStatusDone);
  EXPECT_TRUE(value.IsUndefined());
  std::vector<VString> names;
  document->IJSON_GetPropertyNames(names);
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[0].ToUTF8(), "client");
  EXPECT_EQ(names[2].ToUTF8(), "title");
  range->IJSON_Clear(nullptr);  // the range holds itself through "deep"
}

// Stamps tell a caller whether something changed since it last looked. A fresh document answers 0
// for a name it can stamp, declines a name it cannot, and fails when there is nowhere to put the
// answer.
TEST(ScriptingObjects, PropertyStampsAreTheDocuments) {
  VRefPtr<VTeskObject> document = MakeDocument();
  // Starts at 99 so that the 0 expected below can only come from the call.
  uLONG stamp = 99;
  EXPECT_EQ(document->IJSON_GetPropertyStamp(VString("marginLeft"), &stamp), kJSONStatusDone);
  EXPECT_EQ(stamp, 0u);
  EXPECT_EQ(document->IJSON_GetPropertyStamp(VString("marginLeftInside"), &stamp), kJSONStatusDeclined);
  EXPECT_EQ(document->IJSON_GetPropertyStamp(VString("marginLeft"), nullptr), kJSONStatusFailed);
  auto stampObject = MakeRef<VJSONStamp>(5);
  document->IJSON_SetJSONStamp(stampObject.Get());
  // Both accesses below sit in blocks of their own, so the guard is gone before the stamp is read.
  // They differ only in the third argument: false opens the document for writing and moves the
  // stamp off 5, true opens it for reading and leaves the stamp alone.
  IDocText* text = nullptr;
  { stTeskGetDocumentInterface access(document.Get(), text, false, true, true); }
  EXPECT_NE(stampObject->GetStamp(), 5u);  // a write access touched it
  uLONG before = stampObject->GetStamp();
  { stTeskGetDocumentInterface access(document.Get(), text, true, true, true); }
  EXPECT_EQ(stampObject->GetStamp(), before);
  EXPECT_EQ(document->IJSON_EndChangeProperties(), kJSONStatusDone);  // no batch open
}

// CreateElement takes an id, a kind, then first column, first row, column count and row count. An
// empty id stands for the body, an unknown id gives null, and the kind and numbers matter only
// when the id names a table.
TEST(ScriptingObjects, ElementsFindTheirNodes) {
  VRefPtr<VTeskObject> document = MakeDocument();
  sLONG length = document->GetEnd();
  auto body = Adopt(document->CreateElement(VString(), kKindNone, 0, 0, 0, 0));
  sLONG start = -1, end = -1;
  body->GetBounds(start, end);
  EXPECT_EQ(body->GetKind(), kKindDocument);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, length);
  // Filled beforehand so that an empty result proves GetID wrote to it; the body has no id to
  // show.
  VString id("x");
  body->GetID(id);
  EXPECT_TRUE(id.IsEmpty());

  auto first = Adopt(document->CreateElement(VString("first"), kKindTableRows, 0, 0, 0, 0));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetKind(), kKindParagraph);  // the kind only narrows tables
  first->GetBounds(start, end);
  EXPECT_EQ(TextOf(*document, start, end).ToUTF8(), "Hello world\r");  // with its end mark
  EXPECT_FALSE(document->CreateElement(VString("nothing"), kKindNone, 0, 0, 0, 0));

  // Column 0, row 0, no column count and two rows: the first two rows of the grid.
  auto rows = Adopt(document->CreateElement(VString("grid"), kKindTableRows, 0, 0, 0, 2));
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->GetKind(), kKindTableRows);
  rows->GetBounds(start, end);
  // A cell's text ends with one mark and a row adds another, so the row of a and b takes five
  // characters and the two rows ten. Offsets computed across a table have to count the extra mark
  // at the end of a row.
  EXPECT_EQ(TextOf(*document, start, end).ToUTF8(), "a\rb\r\rc\rd\r\r");
  // The grid has three rows, so a block that starts at row 7 lies past its end and gives null.
  EXPECT_FALSE(document->CreateElement(VString("grid"), kKindTableRows, 0, 7, 0, 1));
  auto table = Adopt(document->CreateElement(VString("grid"), kKindTable, 0, 0, 0, 0));
  sLONG firstRow = -1, rowCount = -1, firstColumn = -1, columnCount = -1;
  table->GetRows(firstRow, rowCount);
  table->GetColumns(firstColumn, columnCount);
  EXPECT_EQ(std::vector<sLONG>({firstRow, rowCount, firstColumn, columnCount}), std::vector<sLONG>({0, 3, 0, 2}));
}

// A block that starts before the first row or column names no part of the table.
TEST(ScriptingObjects, ABlockStartingBeforeTheTableIsNoElement) {
  // The cases put the negative number in the coordinate their kind uses: the row for rows, the
  // column for columns, either or both for cells. The check at 0, 0 in the loop uses the same kind
  // and counts, so a refusal can only come from the start position.
  VRefPtr<VTeskObject> document = MakeDocument();
  struct Case {
    eObjectKind kind;
    sLONG column, row;
  } cases[] = {
      {kKindTableRows, 0, -1},  {kKindTableColumns, -1, 0}, {kKindTableCells, -1, 0},
      {kKindTableCells, 0, -1}, {kKindTableCells, -2, -3},  {kKindTableRows, 0, -100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.column) + " " + std::to_string(c.row));
    EXPECT_FALSE(Adopt(document->CreateElement(VString("grid"), c.kind, c.column, c.row, 1, 1)));
    // The same block from the first row and column is one.
    EXPECT_TRUE(Adopt(document->CreateElement(VString("grid"), c.kind, 0, 0, 1, 1)));
  }
  // The plain table ignores the numbers.
  EXPECT_TRUE(Adopt(document->CreateElement(VString("grid"), kKindTable, -1, -1, 0, 0)));
}

// The element does not keep its node alive. Once the node is deleted the element remains a valid
// object, but reads fail, lists are empty and no range can be made from it.
TEST(ScriptingObjects, AnElementThatOutlivesItsNodeAnswersAsGone) {
  VRefPtr<VTeskObject> document = MakeDocument();
  auto element = Adopt<VTeskElement>(document->CreateElement(VString("last"), kKindNone, 0, 0, 0, 0));
  ASSERT_TRUE(element);
  element->IJSON_SetProperty(nullptr, VString("note"), VJSONValue("kept"));
  sLONG start = 0, end = 0;
  element->GetBounds(start, end);
  {
    IDocText* text = document->BeginDocumentAccess(false, false);
    // Starts one character early, on the end mark of the picture's paragraph, and runs through the
    // last paragraph's own end mark, since the bounds include it.
    text->DeleteContent(start - 1, end, false);
    document->EndDocumentAccess();
  }
  // GetKind answers from the last refresh and does not look at the document. The property read
  // below does refresh, finds the node gone and resets the kind, so these checks depend on their
  // order.
  EXPECT_EQ(element->GetKind(), kKindParagraph);  // what the last refresh found
  VJSONValue value;
  EXPECT_EQ(element->IJSON_GetProperty(nullptr, VString("note"), value), kJSONStatusFailed);
  EXPECT_EQ(element->GetKind(), kKindNone);
  EXPECT_TRUE(element->IJSON_IsEmpty(nullptr));
  std::vector<VString> names;
  element->IJSON_GetPropertyNames(names);
  EXPECT_TRUE(names.empty());
  VJSONCloner cloner;
  VError error = VE_OK;
  EXPECT_EQ(element->IJSON_Clone(nullptr, cloner, value, &error), kJSONStatusFailed);
  EXPECT_EQ(error, kToolboxErrorMemory);
  // No access is granted for a node that is gone, yet EndDocumentAccess is still called. The lock
  // count of 0 shows that the pair stays balanced, which TextOf in the fixture relies on when it
  // gets null.
  EXPECT_EQ(element->BeginDocumentAccess(true, false), nullptr);
  element->EndDocumentAccess();
  EXPECT_EQ(document->GetLock().GetLockCount(), 0);
  EXPECT_FALSE(element->CreateRange(0, 1, kKindNone, false));
}

// Bounds are brought into the text instead of being refused. An end of -1 means the end of the
// text, a start below 0 becomes 0, and an end before the start is raised to it: 4 to 1 becomes the
// empty range 4 to 4, and length + 9 to 2 becomes length to length.
TEST(ScriptingObjects, RangesClampAndWalkTheirElements) {
  VRefPtr<VTeskObject> document = MakeDocument();
  sLONG length = document->GetEnd();
  struct Case {
    sLONG start, end, wantStart, wantEnd;
  } cases[] = {{0, -1, 0, length}, {-5, 3, 0, 3}, {length + 9, 2, length, length}, {4, 1, 4, 4}};
  for (const Case& c : cases) {
    auto range = Adopt(document->CreateRange(c.start, c.end, kKindNone, false));
    sLONG start = 0, end = 0;
    range->GetBounds(start, end);
    EXPECT_EQ(start, c.wantStart) << c.start << " " << c.end;
    EXPECT_EQ(end, c.wantEnd) << c.start << " " << c.end;
  }
  // The three are first, pic and last. The six table cells hold text as well, but they do not
  // count as paragraphs here.
  EXPECT_EQ(document->CountElements(kKindParagraph), 3u);
  EXPECT_EQ(document->CountElements(kKindTable), 1u);
  EXPECT_EQ(document->CountElements(kKindImage), 1u);
  auto picture = Adopt(document->GetNthElement(kKindImage, 0));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->GetKind(), kKindImage);
  auto paragraph = Adopt(document->GetNthElement(kKindNone, 2));  // kind none asks for paragraphs
  ASSERT_TRUE(paragraph);
  VString id;
  paragraph->GetID(id);
  EXPECT_EQ(id.ToUTF8(), "last");
  // Indexes start at 0, so with three paragraphs 3 is the first one out of range.
  EXPECT_FALSE(document->GetNthElement(kKindParagraph, 3));
}

TEST(ScriptingObjects, StyleSheetsResolveByName) {
  VRefPtr<VTeskObject> document = MakeDocument();
  EXPECT_TRUE(Adopt(document->CreateStyleSheet(VString("Normal"), kKindParagraph)));
  // With no kind given the name alone finds the style, and the sheet then reports the kind of the
  // style it found.
  auto note = Adopt(document->CreateStyleSheet(VString("note"), kKindNone));
  ASSERT_TRUE(note);
  EXPECT_EQ(note->GetKind(), kKindParagraph);
  EXPECT_FALSE(document->CreateStyleSheet(VString("missing"), kKindNone));
  // The sample has a single section, so section1 is the only name that resolves. It covers the
  // whole text, as its bounds show below.
  EXPECT_FALSE(document->CreateStyleSheet(VString("section9"), kKindContainer));
  EXPECT_FALSE(document->CreateStyleSheet(VString("section1-first"), kKindContainer));
  auto section = Adopt(document->CreateStyleSheet(VString("section1"), kKindContainer));
  ASSERT_TRUE(section);
  sLONG start = -1, end = -1;
  section->GetBounds(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, document->GetEnd());
  // A refused GetHeaderID must also empty its output, so that a caller who ignores the result does
  // not go on with an old id.
  VString header("stale");
  EXPECT_FALSE(note->GetHeaderID(header, 0, 0));
  EXPECT_TRUE(header.IsEmpty());

  // Clearing keeps the name and drops every property.
  EXPECT_TRUE(note->IJSON_Clear(nullptr));
  // Asks for the style by name again, which proves that it is still registered after the clear.
  // The fixture gave it a colour, so there was a property to drop.
  auto cleared = Adopt<VTeskStyleSheet>(document->CreateStyleSheet(VString("note"), kKindParagraph));
  ASSERT_TRUE(cleared && cleared->GetClassStyle());
  EXPECT_FALSE(cleared->GetClassStyle()->HasProps());

  // The style sheet outlives its style.
  {
    IDocText* text = document->BeginDocumentAccess(false, false);
    // Takes the style away under a write access while note still refers to it. The sheet then
    // counts as empty and reading fontSize fails, but a custom property can still be set on it.
    text->RemoveClassStyle(VString("note"), kDOC_NODE_TYPE_PARAGRAPH);
    document->EndDocumentAccess();
  }
  EXPECT_TRUE(note->IJSON_IsEmpty(nullptr));
  VJSONValue value;
  EXPECT_EQ(note->IJSON_GetProperty(nullptr, VString("fontSize"), value), kJSONStatusFailed);
  EXPECT_EQ(note->IJSON_SetProperty(nullptr, VString("mine"), VJSONValue(1)), kJSONStatusDone);
}

// A clone points at the same place in the same document but has its own custom properties: setting
// tag to b on the copy leaves a on the range it came from.
TEST(ScriptingObjects, ClonesStandForTheSameTarget) {
  VRefPtr<VTeskObject> document = MakeDocument();
  auto range = Adopt(document->CreateRange(2, 7, kKindCharacters, false));
  range->IJSON_SetProperty(nullptr, VString("tag"), VJSONValue("a"));
  VJSONCloner cloner;
  VJSONValue copy;
  ASSERT_EQ(range->IJSON_Clone(nullptr, cloner, copy, nullptr), kJSONStatusDone);
  // A bare pointer into the object held by copy. The value is assigned again for the rows further
  // down, so copied must not be used after that.
  ITeskIntf* copied = GetScriptingObject(copy.GetObject());
  ASSERT_TRUE(copied);
  sLONG start = 0, end = 0;
  copied->GetBounds(start, end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(2, 7));
  EXPECT_EQ(copied->GetKind(), kKindCharacters);
  copied->IJSON_SetProperty(nullptr, VString("tag"), VJSONValue("b"));
  VJSONValue tag;
  range->IJSON_GetProperty(nullptr, VString("tag"), tag);
  EXPECT_EQ(tag.GetString().ToUTF8(), "a");

  auto rows = Adopt(document->CreateElement(VString("grid"), kKindTableRows, 0, 0, 0, 2));
  ASSERT_EQ(rows->IJSON_Clone(nullptr, cloner, copy, nullptr), kJSONStatusDone);
  // The narrowing to rows is lost in the clone. Code that clones a block of rows, columns or cells
  // gets an object for the table and has to narrow it again.
  EXPECT_EQ(GetScriptingObject(copy.GetObject())->GetKind(), kKindTable);  // the whole table

  // The cloner's address only serves as a pointer that is easy to recognise; the clone has to
  // carry the same host context.
  document->SetHostContext(&cloner);
  auto clone = VRefPtr<VTeskObject>::Adopt(document->Clone());
  EXPECT_EQ(TextOf(*clone), TextOf(*document));
  EXPECT_EQ(clone->GetHostContext(), &cloner);
}

// Four threads work on one shared document and on a document of their own at the same time, so
// both the locking of one document and whatever separate documents have in common are put under
// load.
TEST(ScriptingObjects, ThreadsScriptOneDocumentAndSeveral) {
  VRefPtr<VTeskObject> shared = MakeDocument();
  // Objects of one document are used by every thread at once as well.
  auto sharedRange = Adopt(shared->CreateRange(0, 5, kKindNone, false));
  auto sharedElement = Adopt(shared->CreateElement(VString("last"), kKindNone, 0, 0, 0, 0));
  constexpr int kThreads = 4, kRounds = 20;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The references are captured by value, so the threads hold their own count on the shared
    // objects.
    threads.emplace_back([t, shared, sharedRange, sharedElement] {
      for (int i = 0; i < kRounds; ++i) {
        // The threads overwrite one another's n in no fixed order, so its final value is not
        // checked.
        sharedRange->IJSON_SetProperty(nullptr, VString("n"), VJSONValue(i));
        std::vector<VString> names;
        sharedElement->IJSON_GetPropertyNames(names);
        sLONG start = 0, end = 0;
        sharedElement->GetBounds(start, end);
      }
      VRefPtr<VTeskObject> own = MakeDocument();
      for (int i = 0; i < kRounds; ++i) {
        for (VTeskObject* document : {shared.Get(), own.Get()}) {
          // One name per thread, p0 to p3, keeps the threads from overwriting each other. That is
          // why the value left at the end is certain: 19, from the last round.
          VString name = VString("p") + VString::FromLong(t);
          document->IJSON_SetProperty(nullptr, name, VJSONValue(i));
          auto range = Adopt(document->CreateRange(0, 5, kKindNone, false));
          auto element = Adopt(document->GetNthElement(kKindParagraph, i % 3));
          VString html;
          document->ExportHTML(html, 0, 0, nullptr, 0);
          IDocText* text = document->BeginDocumentAccess(false, false);
          // Inserts at offset 0 and replaces nothing, so the original text moves back by one
          // character. No paragraph is added, which keeps i % 3 a valid index in later rounds. For
          // the shared document, 4 threads times 20 rounds leave 80 characters in front.
          text->SetText(VString("x"), nullptr, 0, 0, true, true, false);
          document->EndDocumentAccess();
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    VJSONValue value;
    shared->IJSON_GetProperty(nullptr, VString("p") + VString::FromLong(t), value);
    EXPECT_EQ(value.GetNumber(), kRounds - 1);
  }
  // Every thread typed one character a round into the shared document.
  EXPECT_TRUE(TextOf(*shared).BeginsWith(VString(std::u16string(static_cast<size_t>(kThreads) * kRounds, u'x')), true));
}

// Asks whether bold, italic and other attributes can be applied to a target. The answer depends on
// the fonts the text uses, and an attribute the question does not fit gives false together with an
// error.
TEST(ScriptingObjects, FontFacesAreAvailableWhereTheFontHasThem) {
  VRefPtr<VTeskObject> document =
      MakeDocument(VString("<p style=\"font-family:'Liberation Serif'\">Serif</p>"
                           "<p style=\"font-family:'No Such Font At All'\">Missing</p>"));
  auto serif = Adopt(document->CreateRange(0, 5, kKindNone, false));
  // The first paragraph takes offsets 0 to 5 with its end mark, so Missing starts at 6 and 7 to 9
  // lies inside it.
  auto missing = Adopt(document->CreateRange(7, 9, kKindNone, false));
  EXPECT_TRUE(serif->IsAttributeAvailable(kAttrFontBold));
  EXPECT_TRUE(serif->IsAttributeAvailable(kAttrFontItalic));
  EXPECT_TRUE(missing->IsAttributeAvailable(kAttrFontBold));  // no font here: any face stands
  EXPECT_TRUE(document->IsAttributeAvailable(kAttrTextUnderlineStyle));
  EXPECT_FALSE(document->IsAttributeAvailable(kAttrFontSize));
  EXPECT_EQ(TakeErrors(), std::vector<VError>{kErrorAttributeNotApplicable});
  // The refused question must also give back its access to the document.
  EXPECT_EQ(document->GetLock().GetLockCount(), 0);
}

std::vector<std::string> NamesOf(ITeskIntf& object) {
  std::vector<VString> names;
  object.IJSON_GetPropertyNames(names);
  std::vector<std::string> out;
  for (const VString& name : names) out.push_back(name.ToUTF8());
  return out;
}

// Compares whole names, so image does not match imageURL.
bool Lists(const std::vector<std::string>& names, const char* name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The list of names depends on the target: parts of a table have a short fixed list, and other
// targets show what applies to them or what they have set.
TEST(ScriptingObjects, PropertyNamesFitTheTarget) {
  VRefPtr<VTeskObject> document = MakeDocument();
  using List = std::vector<std::string>;
  struct Case {
    const char* id;
    eObjectKind kind;
    List names;
  } narrowed[] = {
      {"grid", kKindTableColumns, {"tableID", "table", "type", "firstColumn", "columnCount", "owner"}},
      {"grid", kKindTableRows, {"tableID", "table", "type", "firstRow", "rowCount", "owner"}},
      {"grid",
       kKindTableCells,
       {"tableID", "table", "type", "firstRow", "rowCount", "firstColumn", "columnCount", "owner"}},
  };
  for (const Case& c : narrowed) {
    auto element = Adopt(document->CreateElement(VString(c.id), c.kind, 0, 0, 1, 1));
    ASSERT_TRUE(element) << c.kind;
    // Compares the whole list, so an added name or a changed order fails as well. Rows show only
    // row numbers, columns only column numbers, cells both.
    EXPECT_EQ(NamesOf(*element), c.names) << c.kind;
  }
  auto first = Adopt(document->CreateElement(VString("first"), kKindNone, 0, 0, 0, 0));
  List names = NamesOf(*first);
  EXPECT_EQ(names[0], "id");
  EXPECT_FALSE(Lists(names, "styleSheet"));
  EXPECT_TRUE(Lists(names, "avoidWidowsAndOrphans"));
  // The fixture gave the class note to the picture's paragraph alone, so styleSheet is listed here
  // and not for first. The adopted temporary lives until the statement ends, long enough for
  // NamesOf to use it.
  EXPECT_TRUE(Lists(NamesOf(*Adopt(document->CreateElement(VString("pic"), kKindNone, 0, 0, 0, 0))), "styleSheet"));
  auto picture = Adopt(document->GetNthElement(kKindImage, 0));
  names = NamesOf(*picture);
  EXPECT_FALSE(Lists(names, "id"));  // a generated id is not shown
  EXPECT_TRUE(Lists(names, "verticalAlign"));
  EXPECT_TRUE(Lists(names, "anchorLayout"));
  EXPECT_FALSE(Lists(names, "imageExpression"));

  // An ordinary style lists only what it sets, here the colour from the fixture, after its type,
  // owner and name. The default style Normal below lists paragraph attributes far beyond that, but
  // none for tables.
  EXPECT_EQ(NamesOf(*Adopt(document->CreateStyleSheet(VString("note"), kKindParagraph))),
            List({"type", "owner", "name", "color"}));
  names = NamesOf(*Adopt(document->CreateStyleSheet(VString("Normal"), kKindParagraph)));
  EXPECT_TRUE(Lists(names, "textAlign"));
  EXPECT_TRUE(Lists(names, "pageBreakInside"));
  EXPECT_FALSE(Lists(names, "tableAlign"));
  names = NamesOf(*Adopt(document->CreateStyleSheet(VString("section1"), kKindContainer)));
  EXPECT_EQ(names.front(), "sectionIndex");
  EXPECT_FALSE(Lists(names, "parent"));
}

// Two dates are kept, one in the document's settings and one for changes made through the objects,
// and SyncDateModified brings both to the later one.
TEST(ScriptingObjects, TheLaterModificationDateWins) {
  VRefPtr<VTeskObject> document = MakeDocument();
  VDocText* settings = document->GetDocText();
  VTime yesterday = VTime::Now();
  // One day back, so that the change made below is later beyond doubt, however coarse the clock.
  yesterday.AddSeconds(-86400);
  settings->SetDateTimeModified(yesterday);
  document->SyncDateModified();  // no change made through the objects yet
  EXPECT_EQ(document->GetModificationTime(), yesterday);
  document->IJSON_SetProperty(nullptr, VString("touched"), VJSONValue(true));
  document->SyncDateModified();
  EXPECT_EQ(settings->GetDateTimeModified(), document->GetModificationTime());
  EXPECT_GT(settings->GetDateTimeModified(), yesterday);
}

// An error carries its subject as text in the parameter v. A value is written as JSON, so the
// string 3px keeps its quotes, and an attribute is written by name with its flag as a suffix.
TEST(ScriptingObjects, ErrorsNameTheValueOrTheAttribute) {
  VRefPtr<VTeskObject> document = MakeDocument();
  auto range = Adopt(document->CreateRange(0, 1, kKindNone, false));
  range->PushValueError(kErrorAttributeValue, VJSONValue("3px"));
  constexpr sLONG kUnknownAttribute = 999;  // an id with no name: it is written as its number
  range->PushAttributeIDError(kErrorAttributeNotApplicable, kAttrFontSize | kAttrFlagOutside);
  document->PushAttributeIDError(kErrorAttributeNotApplicable, kUnknownAttribute);
  std::vector<std::string> parameters;
  // TakeErrors would return the codes only, so the list is read here directly and cleared by hand
  // afterwards.
  for (const auto& error : VErrorTaskContext::GetErrors()) {
    VString v;
    error->GetBag()->GetString("v", v);
    parameters.push_back(v.ToUTF8());
  }
  VErrorTaskContext::ClearErrors();
  EXPECT_EQ(parameters, std::vector<std::string>({"\"3px\"", "fontSizeOutside", "999"}));
}

// Writes the object as JSON and parses the text again, so the tests look at what a reader of the
// text would get. If parsing fails, the test is marked as failed with the text shown, and the
// caller still gets a value.
VJSONValue Stringified(ITeskIntf& object) {
  VJSONWriter writer(0);
  VString text;
  EXPECT_EQ(object.IJSON_Stringify(nullptr, writer, text, nullptr), kJSONStatusDone);
  VJSONValue value;
  EXPECT_EQ(VJSONValue::Parse(text, value), VE_OK) << text.ToUTF8();
  return value;
}

std::vector<std::string> StringifiedNames(ITeskIntf& object) {
  // Has to stay in a local: the loop walks an object that this value holds.
  const VJSONValue value = Stringified(object);
  std::vector<std::string> names;
  // The iterator keeps the order of the text, which the test of the document's information
  // compares. A value that is no object gives an empty list.
  if (VJSONObject* parsed = value.GetObject())
    for (VJSONPropertyConstOrderedIterator it(parsed); it.IsValid(); ++it) names.push_back(it.GetName().ToUTF8());
  return names;
}

TEST(ScriptingObjects, ADocumentsTextShowsItsInformationThenItsVersionThenItsPage) {
  VRefPtr<VTeskObject> document =
      MakeDocument(VString("<html><head><title>Note</title></head><body><p>x</p></body></html>"));
  const std::vector<std::string> page = {"pageWidth",       "pageHeight",       "pageMarginLeft", "pageMarginTop",
                                         "pageMarginRight", "pageMarginBottom", "columnWidth"};
  std::vector<std::string> expected = {"title", "version"};
  expected.insert(expected.end(), page.begin(), page.end());
  EXPECT_EQ(StringifiedNames(*document), expected);
  // A creation date is information: it stands before the version.
  IDocText* text = document->BeginDocumentAccess(false, false);
  ASSERT_NE(text, nullptr);
  VRefPtr<VDocClassStyle> settings = text->RetainDocTextLayout()->GetDocSettings();
  settings->SetDateTimeCreation(VTime::Now());
  text->RetainDocTextLayout()->SetAndRetainDocSettings(settings.Get());
  document->EndDocumentAccess();
  // Index 1 is the place between title and version, so the expected list becomes title,
  // dateCreation, version and then the page settings.
  expected.insert(expected.begin() + 1, "dateCreation");
  EXPECT_EQ(StringifiedNames(*document), expected);
}

TEST(ScriptingObjects, TablesRowsAndCellsShowTheirCountsAndTheirTable) {
  VRefPtr<VTeskObject> document = MakeDocument();
  // The body's children are first, grid, pic and last, so the table is at index 1.
  VDocNode* table = document->GetDocText()->GetChild(1);
  ASSERT_EQ(table->GetType(), kDOC_NODE_TYPE_TABLE);
  VJSONValue whole = Stringified(*Adopt(document->CreateElement(VString("grid"), kKindTable, 0, 0, 0, 0)));
  EXPECT_EQ(whole.GetObject()->GetProperty(VString("rowCount")).GetNumber(), 3);
  EXPECT_EQ(whole.GetObject()->GetProperty(VString("columnCount")).GetNumber(), 2);
  // The fixture names only the body's direct children, so the ids of rows and cells are taken from
  // the nodes themselves. Child 1 is the second row, with the cells c and d.
  VJSONValue row = Stringified(*Adopt(document->CreateElement(table->GetChild(1)->GetID(), kKindNone, 0, 0, 0, 0)));
  EXPECT_EQ(row.GetObject()->GetProperty(VString("tableID")).GetString(), VString("grid"));
  EXPECT_EQ(row.GetObject()->GetProperty(VString("cellCount")).GetNumber(), 2);
  VDocNode* cell = table->GetChild(2)->GetChild(1);
  VJSONValue shown = Stringified(*Adopt(document->CreateElement(cell->GetID(), kKindNone, 0, 0, 0, 0)));
  EXPECT_EQ(shown.GetObject()->GetProperty(VString("tableID")).GetString(), VString("grid"));
  // A property missing from the text reads as undefined; a cell has no cells of its own to count.
  EXPECT_TRUE(shown.GetObject()->GetProperty(VString("cellCount")).IsUndefined());
}

// A picture the document holds shows as a picture, one it links by its URL; and each kind of
// target shows the settings of its kind only.
TEST(ScriptingObjects, TextsShowHeldPicturesAsPicturesAndLinkedOnesByURL) {
  VRefPtr<VTeskObject> document = MakeDocument();
  const std::string png = VBase64Decode(kDotPNG);
  const VJSONValue dot = VJSONPicture::CreateJSONObject(VPicture::FromPtr(png.data(), static_cast<VSize>(png.size())));
  // SetAttributes takes a list of attribute numbers and a list of values that match by position,
  // here one of each.
  auto write = [](ITeskIntf& target, const char* name, const VJSONValue& value) {
    EXPECT_TRUE(target.SetAttributes({GetAttributeNumber(VString(name))}, {value}, false)) << name;
  };
  VRefPtr<ITeskIntf> first = Adopt(document->CreateElement(VString("first"), kKindNone, 0, 0, 0, 0));
  VRefPtr<ITeskIntf> last = Adopt(document->CreateElement(VString("last"), kKindNone, 0, 0, 0, 0));
  VRefPtr<ITeskIntf> note = Adopt(document->CreateStyleSheet(VString("note"), kKindParagraph));
  // The first paragraph gets both images as held pictures and the last one both as URLs, so the
  // cases below can check that one form shows and the other does not.
  write(*first, "backgroundImage", dot);
  write(*first, "listStyleImage", dot);
  write(*last, "backgroundImageURL", "http://example.com/paper.png");
  write(*last, "listStyleImageURL", "http://example.com/dot.png");
  write(*note, "backgroundImage", dot);
  write(*document, "backgroundImage", dot);
  // A height is no setting of a paragraph's, whatever its node holds.
  document->RetainNodeByID(VString("last"))->SetHeight(VDimensionCSS(2.0, kCSSUnitCentimeter));

  VRefPtr<VTeskObject> linked = MakeDocument(VString("<p><img src=\"http://example.com/logo.png\"></p>"));
  VRefPtr<ITeskIntf> heldPicture = Adopt(document->GetNthElement(kKindImage, 0));
  VRefPtr<ITeskIntf> linkedPicture = Adopt(linked->GetNthElement(kKindImage, 0));
  struct Case {
    const char* what;
    ITeskIntf* target;
    std::vector<const char*> shown, notShown;
  } cases[] = {
      {"picture in the text", heldPicture.Get(), {"image"}, {"imageURL"}},
      {"linked picture", linkedPicture.Get(), {"imageURL"}, {"image"}},
      {"held backgrounds",
       first.Get(),
       {"backgroundImage", "listStyleImage"},
       {"backgroundImageURL", "listStyleImageURL"}},
      {"linked backgrounds",
       last.Get(),
       {"backgroundImageURL", "listStyleImageURL"},
       {"backgroundImage", "listStyleImage", "height"}},
      {"style sheet", note.Get(), {"backgroundImage", "color"}, {"backgroundImageURL"}},
      {"document", document.Get(), {"backgroundImage"}, {"backgroundImageURL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.target);
    const std::vector<std::string> names = StringifiedNames(*c.target);
    // Refers to the names of the current case, so it has to be made anew in each round of the
    // loop.
    auto has = [&](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    for (const char* name : c.shown) EXPECT_TRUE(has(name)) << name;
    for (const char* name : c.notShown) EXPECT_FALSE(has(name)) << name;
  }
  // A held picture shows as the picture itself, not as text.
  EXPECT_TRUE(Stringified(*heldPicture).GetObject()->GetProperty(VString("image")).IsObject());
}

// The default style shows a full set of attributes though the test sets none, while note shows
// only its colour.
TEST(ScriptingObjects, TheDefaultStyleSheetsTextShowsEverythingItDefines) {
  VRefPtr<VTeskObject> document = MakeDocument();
  auto contains = [](const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  // "note" sets its colour alone.
  const std::vector<std::string> note =
      StringifiedNames(*Adopt(document->CreateStyleSheet(VString("note"), kKindNone)));
  EXPECT_TRUE(contains(note, "color"));
  EXPECT_FALSE(contains(note, "fontSize"));
  const std::vector<std::string> normal =
      StringifiedNames(*Adopt(document->CreateStyleSheet(VString("Normal"), kKindParagraph)));
  for (const char* name : {"fontSize", "font", "textAlign", "lineHeight", "marginLeft", "tabs", "tabDefault"})
    EXPECT_TRUE(contains(normal, name)) << name;
  // The parallel tab lists and the picture objects are shown by others.
  for (const char* name : {"tabStopOffsets", "listStyleImage", "backgroundImage"})
    EXPECT_FALSE(contains(normal, name)) << name;
}

}  // namespace
}  // namespace nubo::testing
