// One recorded step of the editing view's history: what a kind of change can alter, taken
// before the change, so that undoing it puts that back. Undoing a state records its inverse
// on the other list, so redo is undo of the inverse.
//
// Positions marked uniform are the text layout's uniform positions (CharPosToUniform), which
// stay valid whatever the layout shows for references.
#pragma once

#include <vector>

#include "toolbox/core/VObject.h"
#include "toolbox/core/VString.h"
#include "toolbox/document/DocTypes.h"
#include "toolbox/document/VDocClassStyle.h"
#include "toolbox/document/VDocText.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {

enum eEditStateKind : sLONG {
  kEditStateNone = 0,              // nothing recorded yet: a state pushed at a group's start
  kEditStateText = 1,              // a text range replaced: the paragraphs it covered
  kEditStateView = 2,              // selection, focused area and view options only
  kEditStateClassStyle = 3,        // a style sheet (or the document's own properties) changed or created
  kEditStateBookmarks = 4,         // the bookmarks changed
  kEditStateDocument = 5,          // the whole document
  kEditStateCellText = 6,          // like kEditStateText, within one table cell
  kEditStateFixedNodeAdded = 7,    // a floating node was added: undo removes it
  kEditStateFixedNodeChanged = 8,  // a floating node (or element with an id) changed
  kEditStateFixedNodeRemoved = 9,  // a floating node was removed: undo adds it back
};

// How much time may pass between two typed changes that undo as one step.
inline constexpr uLONG kUndoGroupingMs = 1000;

// Not numbered yet: an inverse state before its group is known.
inline constexpr sLONG kEditStateNoGroup = -1;

class VTeskEditState : public VObject, public IRefCountable {
 public:
  VTeskEditState() = default;
  // A copy starts with a reference count of its own.
  VTeskEditState(const VTeskEditState& other)  // NOLINT(bugprone-copy-constructor-init)
      : VObject(other), IRefCountable() {
    *this = other;
  }
  VTeskEditState& operator=(const VTeskEditState& other) = default;
  ~VTeskEditState() override = default;

  // Back to an empty state of kind 0, keeping the view state it was taken with.
  void ClearRecord() {
    fKind = kEditStateNone;
    fDocument = nullptr;
    fClassStyle = nullptr;
    fNode = nullptr;
    fBlocks.clear();
    fCellPath.clear();
    fStyleSheetCount = -1;
    fStyleSheetsToAdd.clear();
    fStyleIndex = -1;
    fBookmarks.clear();
    fCreated = false;
    fStyleChange = false;
    fSpansSections = false;
    fReplacedStart = fReplacedEnd = fNewStart = fNewEnd = -1;
    fClassName.Clear();
    fElementID.Clear();
    fElementClass.Clear();
  }
  bool IsText() const { return fKind == kEditStateText || fKind == kEditStateCellText; }

  eEditStateKind fKind = kEditStateNone;
  // Index, in its list, of the state that heads its group.
  sLONG fGroupIndex = kEditStateNoGroup;

  // View state when the state was taken (uniform).
  sLONG fCaret = 0;
  sLONG fSelStart = 0;
  sLONG fSelEnd = 0;
  sLONG fBodySelStart = 0;
  sLONG fBodySelEnd = 0;

  // Text kinds: the range whose former content fDocument holds, and the range the change
  // produced (uniform; -1 until the record ends); the recorded range in plain positions, which
  // later typing may join.
  sLONG fReplacedStart = -1;
  sLONG fReplacedEnd = -1;
  sLONG fNewStart = -1;
  sLONG fNewEnd = -1;
  sLONG fRawStart = 0;
  sLONG fRawEnd = 0;
  bool fStyleChange = false;
  bool fSpansSections = false;
  // Text kinds: copies of the blocks (children of the edited text space's root) the change
  // touched, the index of the first, and how many blocks stand in their place now. With the
  // document's bookmarks, which edits move.
  std::vector<VRefPtr<VDocNode>> fBlocks;
  sLONG fFirstBlock = 0;
  sLONG fBlockCount = 0;
  // Cell kind: the child indices that lead from the text space's root to the cell whose
  // blocks (its paragraphs and tables) the state holds; the blocks of the root otherwise.
  std::vector<sLONG> fCellPath;
  // Text kinds: how many style sheets the document had (a pasted fragment adds those it
  // brings after them), and the sheets that undoing the state adds back.
  sLONG fStyleSheetCount = -1;
  std::vector<VRefPtr<VDocClassStyle>> fStyleSheetsToAdd;

  // Style-sheet and floating-node kinds.
  eDocNodeType fClassType = kDOC_NODE_TYPE_PARAGRAPH;
  VString fClassName;
  VRefPtr<VDocClassStyle> fClassStyle;
  bool fCreated = false;
  VString fElementID;
  VString fElementClass;
  sLONG fZIndex = -1;
  // Floating-node kinds: the node as it was (removed and changed nodes); style-sheet kind:
  // the sheet's place among the document's style sheets.
  VRefPtr<VDocNode> fNode;
  sLONG fStyleIndex = -1;

  // Text kinds: the content of the replaced range; document kind: the whole document.
  VRefPtr<VDocText> fDocument;

  // The header, footer or text box being edited (empty: the body) and its page.
  VString fFocusedAreaID;
  sLONG fFocusedAreaPage = -1;

  // View options.
  eLayoutPageMode fPageMode = kLayoutPageModeEmbedded;
  bool fWYSIWYGInHTML = false;
  bool fShowFrames = false;
  bool fShowHiddenCharacters = false;
  bool fShowHeader = true;
  bool fShowFooter = true;
  bool fShowBackground = true;
  sLONG fRulerStatus = 0;

  // Bookmarks kind: the document's bookmarks as they were.
  std::vector<VDocBookmark> fBookmarks;

  // The view's change counter when the state was taken.
  sLONG fChangeCount = 0;
};

}  // namespace nubo
