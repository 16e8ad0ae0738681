// Documents made through the component as a host makes them, and stored and restored through
// the host's JSON object factory.
#include <cstring>

#include "objects/ITeskIntf.h"
#include "tests/component/TeskLibrary.h"
#include "toolbox/core/VMemoryBuffer.h"
#include "toolbox/core/json/VJSONObject.h"
#include "toolbox/core/json/VJSONObjectFactory.h"
#include "toolbox/document/VDocParagraph.h"
#include "toolbox/document/VDocText.h"
#include "toolbox/gui/VFrame.h"
#include "toolbox/layout/IDocText.h"
#include "view/VTeskView.h"

namespace nubo::testing {
namespace {

// Each test gets its own component object, made through the library's entry points. Documents
// reach the tests as JSON wrappers, and GetTeskIntf gives the document behind a wrapper as a
// borrowed pointer, so the wrapper has to outlive its use.
class DocumentObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registration comes before Create, which asks the same library for the component.
    ASSERT_EQ(Entry().main(kRegs, TeskLibrary()), VE_OK);
    fTesk = Create(kTeskComponentType);
    ASSERT_NE(fTesk, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when fTesk may still be null.
    if (fTesk) fTesk->Release();
  }
  VRefPtr<VJSONObject> FromHTML(const char* html) {
    // Adopt takes over the reference that the create call returns, so the tests never release a
    // wrapper by hand.
    return VRefPtr<VJSONObject>::Adopt(fTesk->CreateDocumentObjectFromHTML(VString(html), &fContext));
  }

  CTesk* fTesk = nullptr;
  // Only the address counts: it is handed in as the host context and compared with what
  // GetHostContext returns.
  int fContext = 0;
};

TEST_F(DocumentObjects, ComeWrappedStampedAndRecognised) {
  VRefPtr<VJSONObject> wrapper = FromHTML("<p>Hello</p>");
  ASSERT_TRUE(wrapper);
  ITeskIntf* document = fTesk->GetTeskIntf(wrapper.Get());
  ASSERT_NE(document, nullptr);
  EXPECT_TRUE(document->IsDocument());
  EXPECT_EQ(document->GetHostContext(), &fContext);
  ASSERT_NE(wrapper->GetJSONStamp(), nullptr);
  EXPECT_EQ(wrapper->GetClassName(), VString("QVDocument"));
  // A JSON object without a document behind it is told apart by a null result.
  auto plain = MakeRef<VJSONObject>();
  EXPECT_EQ(fTesk->GetTeskIntf(plain.Get()), nullptr);

  VRefPtr<VJSONObject> empty = VRefPtr<VJSONObject>::Adopt(fTesk->CreateDocumentObjectFromDocText(nullptr, nullptr));
  ITeskIntf* blank = fTesk->GetTeskIntf(empty.Get());
  ASSERT_NE(blank, nullptr);
  // Both start at -1 so that the zeros below can only come from GetBounds.
  sLONG start = -1, end = -1;
  blank->GetBounds(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
}

TEST_F(DocumentObjects, AreStoredAndRestoredThroughTheFactory) {
  VRefPtr<VJSONObject> wrapper = FromHTML("<p>Stored text</p>");
  ITeskIntf* document = fTesk->GetTeskIntf(wrapper.Get());
  ASSERT_EQ(document->IJSON_GetBinarySignature(), FourCC("OQVX"));
  VMemoryBuffer buffer;
  ASSERT_EQ(document->IJSON_WriteToBuffer(buffer, nullptr), kJSONStatusDone);
  // The buffer opens with an 8-byte length in native byte order that does not count itself. A
  // package of 1000 bytes gives a buffer of 1008.
  uLONG8 size = 0;
  std::memcpy(&size, buffer.GetDataPtr(), sizeof size);
  ASSERT_EQ(size + 8, static_cast<uLONG8>(buffer.GetDataSize()));

  auto restoring = MakeRef<VJSONObject>();
  // Set before the document is attached, to show that the host's own properties survive and can be
  // read through the restored document.
  restoring->SetProperty("customer", VJSONValue("Ann"));
  // Starts as an error so that VE_OK below proves CreateObject wrote it.
  VError error = 1;
  IJSONObject* restored = VJSONObjectFactory::Get().CreateObject(
      restoring.Get(), FourCC("OQVX"), static_cast<const char*>(buffer.GetDataPtr()) + 8, size, error);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(error, VE_OK);
  restoring->SetImplementation(restored);
  // Gives up the reference from CreateObject, but only after restoring has the object; released
  // earlier, the object could be gone before it is attached.
  restored->Release();
  ITeskIntf* copy = fTesk->GetTeskIntf(restoring.Get());
  ASSERT_NE(copy, nullptr);
  sLONG start = 0, end = 0;
  copy->GetBounds(start, end);
  // "Stored text" has 11 characters: 6, a space and 4.
  EXPECT_EQ(end, 11);
  VJSONValue customer;
  EXPECT_EQ(copy->IJSON_GetProperty(restoring.Get(), VString("customer"), customer), kJSONStatusDone);
  EXPECT_EQ(customer.GetString(), VString("Ann"));

  // Bytes that are no package still give a document object, with the reader's code.
  IJSONObject* failed = VJSONObjectFactory::Get().CreateObject(nullptr, FourCC("OQVX"), "nope", 4, error);
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(error, kToolboxErrorBadFormat);
  // The object comes back despite the error, so the caller has a reference to release here too.
  failed->Release();
}

// Reads the whole text, 0 to -1, under read access. Without access the result is empty;
// EndDocumentAccess is called either way.
VString TextOf(ITeskIntf& document) {
  VString text;
  if (IDocText* access = document.BeginDocumentAccess(true, false)) access->GetText(text, 0, -1);
  document.EndDocumentAccess();
  return text;
}

TEST_F(DocumentObjects, MadeOverAViewShareItsDocument) {
  VFrame window(nullptr, VRect(0, 0, 400, 300));
  auto content = MakeRef<VDocText>();
  auto paragraph = MakeRef<VDocParagraph>();
  paragraph->SetText(VString("Shown"));
  content->AddChild(paragraph.Get());
  auto* view = fTesk->CreateViewWithDocText(&window, content.Get(), window.GetBounds(), 0, false);
  ASSERT_NE(view, nullptr);
  // The wrapper is made over the existing view, so the document must report that view and the text
  // already in it.
  VRefPtr<VJSONObject> wrapper = VRefPtr<VJSONObject>::Adopt(fTesk->CreateDocumentObjectFromView(view, &fContext));
  ASSERT_TRUE(wrapper);
  ASSERT_NE(wrapper->GetJSONStamp(), nullptr);
  ITeskIntf* document = fTesk->GetTeskIntf(wrapper.Get());
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->GetHostContext(), &fContext);
  EXPECT_TRUE(document->IsAttachedToView());
  EXPECT_EQ(document->GetView(), view);
  EXPECT_EQ(TextOf(*document), VString("Shown"));
  // No copy: what scripting writes is what the view shows.
  if (IDocText* access = document->BeginDocumentAccess(false, false))
    access->SetText(VString("Edited"), nullptr, 0, -1, true, true, false);
  document->EndDocumentAccess();
  VString shown;
  view->GetText(shown);
  EXPECT_EQ(shown, VString("Edited"));
  // The view detaches the document, with its content, before it goes.
  delete view;
  EXPECT_FALSE(document->IsAttachedToView());
  // The wrapper still holds the document, so its pointer stays usable after the view is deleted,
  // and the edit is kept.
  EXPECT_EQ(TextOf(*document), VString("Edited"));
}

TEST_F(DocumentObjects, AreMadeOnlyOverTheComponentsOwnViews) {
  VFrame window(nullptr, VRect(0, 0, 400, 300));
  // A plain toolbox view, not made by CreateViewWithDocText, is refused with null, just as a null
  // view is.
  VStyledTextEditView plain(&window, 0, window.GetBounds(), VPoint());
  EXPECT_EQ(fTesk->CreateDocumentObjectFromView(&plain, &fContext), nullptr);
  EXPECT_EQ(fTesk->CreateDocumentObjectFromView(nullptr, &fContext), nullptr);
}

}  // namespace
}  // namespace nubo::testing
