#include "objects/TeskGuards.h"

namespace nubo {

stTeskGetDocumentInterface::stTeskGetDocumentInterface(ITeskIntf* target, IDocText*& outInterface, bool readOnly,
                                                       bool keepEditedArea, bool touch)
    : fTouch(touch), fTarget(target), fReadOnly(readOnly) {
  outInterface = target ? target->BeginDocumentAccess(readOnly, keepEditedArea) : nullptr;
}

stTeskGetDocumentInterface::~stTeskGetDocumentInterface() {
  if (!fTarget) return;
  if (!fReadOnly && fTouch) fTarget->TouchStamp();
  // Also after an access that gave no interface: the lock is always released.
  fTarget->EndDocumentAccess();
}

stNoFocusTextArea::stNoFocusTextArea(VTeskView* view, bool active) : fView(active ? view : nullptr) {}

stNoFocusTextArea::~stNoFocusTextArea() = default;

}  // namespace nubo
