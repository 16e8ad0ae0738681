// Any bytes on the clipboard as rich text, pasted over a selection: the paste either takes or
// leaves the document as it was, and undo brings back the document before the paste; what the
// paste made, redone, is laid out, saved and exported.
#include "fuzz/FuzzSupport.h"
#include "toolbox/gui/VScrap.h"

namespace {

constexpr const char* kDocument =
    "<p>First <b>bold</b> paragraph</p>"
    "<table><tr><td>a</td><td>bb</td></tr></table>"
    "<ul><li>item</li></ul><p>Last words</p>";
// The selection the paste replaces: from inside the first paragraph into the table.
constexpr nubo::sLONG kSelectionStart = 6;
constexpr nubo::sLONG kSelectionEnd = 24;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nubo;
  fuzz::OffscreenView shown(kDocument);
  shown.view->SelectRange(kSelectionStart, kSelectionEnd, false);
  const std::string before = shown.Saved();
  VScrap scrap;
  scrap.PutRTFText(std::string(fuzz::Bytes(data, size)));
  if (!shown.view->_DoPaste(scrap, false)) {
    if (shown.Saved() != before) fuzz::Fail("a refused paste changed the document");
    return 0;
  }
  shown.UndoAll();
  if (shown.Saved() != before) fuzz::Fail("undo does not bring back the document before the paste");
  shown.view->DoRedo();
  fuzz::ExerciseDocument(*shown.document);
  return 0;
}
