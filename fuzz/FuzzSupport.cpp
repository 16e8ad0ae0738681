#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

#include "attributes/AttributeTables.h"
#include "toolbox/core/VErrorBase.h"
#include "toolbox/core/VMemoryBuffer.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"
#include "toolbox/layout/ParallelWork.h"
#include "toolbox/layout/VDocTextLayout.h"

// fontconfig keeps a little of what it allocates while parsing its configuration files for the
// whole process; LeakSanitizer reads these suppressions from here when it is built in.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace nubo::fuzz {

namespace {

// Packages and exports are written fast: the bytes matter, not their size.
constexpr sLONG kFuzzZipLevel = 1;
// Pages are drawn small; what counts is that every drawing call runs.
constexpr GReal kDrawScale = 0.25;
constexpr sLONG kDrawWidth = 160;
constexpr sLONG kDrawHeight = 220;
// The off-screen window and the view inside it.
constexpr VRect kWindowBounds(0, 0, 900, 700);
constexpr VRect kViewBounds(0, 0, 800, 600);
// More undo steps than any history holds: past them, undo has stopped ending.
constexpr int kMaxUndoSteps = 1 << 20;

// The fuzzer's coverage counters are one array that every thread writes: a layout spread over
// threads runs many times slower on them, and what an input covers would hang on timing. The
// targets lay out on the calling thread alone; the threaded layout has tests of its own.
[[maybe_unused]] const bool kLayoutOnOneThread = (layoutimpl::SetParallelThreadLimit(1), true);

void DrawPage(const VDocTextLayout& layout, sLONG page) {
  VRefPtr<VGraphicContext> gc = VGraphicContext::CreateBitmapGraphicContext(kDrawWidth, kDrawHeight);
  if (gc) layout.DrawPage(*gc, page, VPoint(), kDrawScale);
}

void LayOutAndDraw(VTeskObject& document) {
  VDocTextLayout* layout = document.GetTextLayout();
  if (!layout) Fail("a document object without a layout");
  layout->Layout();
  const sLONG pages = layout->GetPageCount();
  if (pages <= 0) return;
  DrawPage(*layout, 0);
  if (pages > 1) DrawPage(*layout, pages - 1);
}

// The document as our dialect writes it, pictures left in the HTML.
std::string Dialect(const VDocText& document) {
  VString html;
  VDocHTMLParserSerializer::Get()->Serialize(document, html, 0, 0, 0, nullptr, nullptr, nullptr);
  return html.ToUTF8();
}

std::string Dialect(VTeskObject& document) { return Dialect(*document.GetTextLayout()->GetDocument()); }

// The document saved as a package and read back.
VRefPtr<VTeskObject> Reloaded(VTeskObject& document) {
  VMemoryBuffer package;
  if (!document.SavePackage(&package, kFuzzZipLevel, 0)) Fail("a document that reads does not save");
  VRefPtr<VTeskObject> reloaded = NewDocumentObject();
  VError error = VE_OK;
  if (!reloaded->LoadPackage(package.GetDataPtr(), package.GetDataSize(), &error))
    Fail("a saved package does not read back");
  return reloaded;
}

// What was read from outside may be written in a normalised form (a damaged data URI, say);
// from then on, saving and reading again keeps the document as it is.
void SaveAndReload(VTeskObject& document) {
  VRefPtr<VTeskObject> saved = Reloaded(document);
  VRefPtr<VTeskObject> savedAgain = Reloaded(*saved);
  if (Dialect(*savedAgain) != Dialect(*saved)) {
    if (std::getenv("TESK_FUZZ_VERBOSE"))
      std::fprintf(stderr, "%s\n----\n%s\n", Dialect(*saved).c_str(), Dialect(*savedAgain).c_str());
    Fail("a package saved again reads back different");
  }
}

void Export(VTeskObject& document) {
  VMemoryBuffer docx;
  if (!document.ExportDocx(&docx, kFuzzZipLevel, 0, nullptr)) Fail("a document that reads does not export");
}

}  // namespace

VRefPtr<VTeskObject> NewDocumentObject(VDocText* content) {
  InitAttributeMaps();
  return VRefPtr<VTeskObject>::Adopt(new VTeskObject(content));
}

void ExerciseDocument(VTeskObject& document) {
  LayOutAndDraw(document);
  SaveAndReload(document);
  Export(document);
  VErrorTaskContext::ClearErrors();
}

OffscreenView::OffscreenView(const char* html)
    : window(nullptr, kWindowBounds),
      view(std::make_unique<VTeskView>(&window, 0, kViewBounds, VPoint())),
      document(NewDocumentObject()) {
  view->SetFocus(true);
  if (!document->ImportHTML(VString(html)) || !document->AttachToView(nullptr, view.get()))
    Fail("the starting document does not show");
  view->_UpdateLayout(false);
  view->ClearUndoHistory();
}

OffscreenView::~OffscreenView() {
  // The document leaves the view before the view goes.
  document->DetachFromView();
  document = nullptr;
  view.reset();
  VErrorTaskContext::ClearErrors();
}

std::string OffscreenView::Saved() const { return Dialect(*view->GetDocTextLayout()->GetDocument()); }

void OffscreenView::UndoAll() {
  if (view->IsComposing()) view->IME_EndComposition();
  view->FocusBody();
  for (int step = 0; view->DoUndo(); ++step)
    if (step == kMaxUndoSteps) Fail("undo never stops");
}

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz target: %s\n", what);
  std::abort();
}

}  // namespace nubo::fuzz
