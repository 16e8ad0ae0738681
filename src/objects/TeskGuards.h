// Scope guards of the component's rules for reaching a document, and the value of one tab stop.
#pragma once

#include "objects/ITeskIntf.h"
#include "toolbox/document/css/VDimensionCSS.h"

namespace nubo {

class VDocNode;
class VTeskObject;

// Opens a document access on a scripting object for the guard's life: the document's lock is
// held, the interface given out is valid until the end (and may be null for a target that no
// longer exists). A write access with `touch` advances the document's change stamp at its end.
class stTeskGetDocumentInterface : public VObject {
 public:
  stTeskGetDocumentInterface(ITeskIntf* target, IDocText*& outInterface, bool readOnly, bool keepEditedArea,
                             bool touch);
  ~stTeskGetDocumentInterface() override;
  stTeskGetDocumentInterface(const stTeskGetDocumentInterface&) = delete;
  stTeskGetDocumentInterface& operator=(const stTeskGetDocumentInterface&) = delete;

 private:
  bool fTouch;
  VRefPtr<ITeskIntf> fTarget;
  bool fReadOnly;
};

// Takes a view out of header, footer or text-box editing for an operation on the whole
// document, and puts it back on the same page at the end. Relayouts wait meanwhile, and
// neither switch is recorded for undo. A view that edits the body, no view (a stand-alone
// document) or an inactive guard: nothing happens.
class stNoFocusTextArea {
 public:
  stNoFocusTextArea(VTeskView* view, bool active);
  virtual ~stNoFocusTextArea();
  stNoFocusTextArea(const stNoFocusTextArea&) = delete;
  stNoFocusTextArea& operator=(const stNoFocusTextArea&) = delete;

 private:
  VTeskView* fView = nullptr;  // null when nothing was switched
  bool fSavedUpdating = false;
  VRefPtr<VDocNode> fSavedArea;
  sLONG fSavedPageIndex = -1;
};

// One undo group of the view a document is attached to for the edits of one scripting call:
// they undo as one step, apart from the user's changes before it, and are laid out once, at
// the end of the host's access. Nothing for a stand-alone document.
class stMergedUndoGroup {
 public:
  explicit stMergedUndoGroup(VTeskObject* document);
  virtual ~stMergedUndoGroup();
  stMergedUndoGroup(const stMergedUndoGroup&) = delete;
  stMergedUndoGroup& operator=(const stMergedUndoGroup&) = delete;

 private:
  VTeskView* fView;  // the view the group was opened on; null when none was
};

// One tab stop: its offset, its alignment (0 to 4) and its leader character.
class VTeskTab : public VObject {
 public:
  VTeskTab(const VDimensionCSS& offset, sLONG type, sLONG leading) : fOffset(offset), fType(type), fLeading(leading) {}
  VTeskTab(const VTeskTab& other) = default;
  ~VTeskTab() override = default;

  VDimensionCSS fOffset;
  sLONG fType;
  sLONG fLeading;
};

}  // namespace nubo
