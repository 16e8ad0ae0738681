// What the fuzz targets share: the document object they read into, and the work every
// document read from outside goes through afterwards, as a user's would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "objects/VTeskObject.h"
#include "toolbox/gui/VFrame.h"
#include "view/VTeskView.h"

namespace nubo::fuzz {

// The bytes of one input as text, whatever they are.
inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return data ? std::string_view(reinterpret_cast<const char*>(data), size) : std::string_view();
}

// A new document object over the content (an empty document without one), with the attribute
// maps that the component fills when it is made.
VRefPtr<VTeskObject> NewDocumentObject(VDocText* content = nullptr);

// Lays the document out to its last page and draws its first and last pages, saves it as a
// package and reads that package back twice, and exports it as .docx. A document that was read
// must save, read back, keep itself through a second save, and export. Errors pushed on the way
// are dropped, so the next input starts clean.
void ExerciseDocument(VTeskObject& document);

// An off-screen editing view in a window frame, focused, with a document object attached to it
// that shows a document read from our HTML; its history starts empty.
struct OffscreenView {
  explicit OffscreenView(const char* html);
  ~OffscreenView();
  OffscreenView(const OffscreenView&) = delete;
  OffscreenView& operator=(const OffscreenView&) = delete;

  // The view's whole document in our own HTML, which keeps every property, style sheet and
  // bookmark: equal texts are equal documents.
  std::string Saved() const;
  // Undoes every change the history holds.
  void UndoAll();

  VFrame window;
  std::unique_ptr<VTeskView> view;
  VRefPtr<VTeskObject> document;
};

// Stops the process the way a sanitizer finding does, so that the fuzzer keeps the input.
[[noreturn]] void Fail(const char* what);

}  // namespace nubo::fuzz
