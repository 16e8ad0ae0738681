// Services a host may give an edit view: spell checking and input-method composition. The
// toolbox's own spell checker and input-method manager do nothing; a host that has real ones
// installs them. Drag and drop is VDragAndDrop's.
#pragma once

#include "toolbox/core/Types.h"
#include "toolbox/core/VString.h"
#include "toolbox/graphics/VColor.h"
#include "toolbox/graphics/VGeometry.h"

namespace nubo {

class VGraphicContext;

// What a spell checker asks of the text it checks.
class ISpellCheckerDelegate {
 public:
  virtual ~ISpellCheckerDelegate() = default;
  virtual void GetSpellCheckText(VString& outText) const = 0;
  // Where a range of the text shows, in the view's coordinates, to mark a misspelt word.
  virtual VRect GetSpellCheckRangeBounds(sLONG start, sLONG end) const = 0;
};

class VSpellChecker {
 public:
  virtual ~VSpellChecker() = default;

  // The installed checker; the toolbox's own finds no misspelling.
  static VSpellChecker* Get();
  // Installs a host's checker (null restores the toolbox's). Not owned.
  static void Install(VSpellChecker* checker);

  virtual bool IsContinuousSpellCheckingEnabled() const { return false; }
  // The text changed (with `dirty`) and needs checking again.
  virtual void NotifyTextDirty(bool) {}
  // The view scrolled: marks move with the text.
  virtual void NotifyTextViewScrolling() {}
  // Draws the marks under misspelt words of the delegate's text.
  virtual void DrawMisspellings(VGraphicContext&, const ISpellCheckerDelegate&) {}
};

// What an input-method manager asks of the view it composes into.
class IIMEManagerDelegate {
 public:
  virtual ~IIMEManagerDelegate() = default;
  // The composition's text replaces [start, end) as it changes; committing ends it.
  virtual void ReplaceCompositionText(const VString& text, sLONG start, sLONG end) = 0;
  virtual VRect GetCompositionCaretRect() const = 0;
};

class VIMEManager {
 public:
  virtual ~VIMEManager() = default;

  static VIMEManager* Get();
  static void Install(VIMEManager* manager);

  virtual bool IsComposing() const { return false; }
  virtual void SetBackColor(const VColor&) {}
  // Draws the composition being typed over the delegate's text.
  virtual void DoDraw(VGraphicContext&, IIMEManagerDelegate&) {}
};

}  // namespace nubo
