// How a view shows a document: its page mode, zoom and resolution, and what it shows besides
// the text. A document layout keeps one set, so that the settings travel with the document
// from view to view; a view gives out a copy with its own zoom and resolution filled in and
// reads such a copy back.
#pragma once

#include "toolbox/core/Types.h"
#include "toolbox/core/VObject.h"

namespace nubo {

// Which rulers a view shows beside the pages: bits.
enum eDocRulerStatus : sLONG {
  kDocRulerNone = 0,
  kDocRulerHorizontal = 0x1,
  kDocRulerVertical = 0x2,
  kDocRulerBoth = kDocRulerHorizontal | kDocRulerVertical,
};

class VDocViewSettings : public IRefCountable {
 public:
  // The defaults of a new document: page mode 1 (pages), 100 %, 96 dpi, headers, footers and
  // the background shown, hidden characters and frames hidden, references shown as values,
  // HTML-only content shown as HTML, no rulers.
  VDocViewSettings() = default;
  VRefPtr<VDocViewSettings> Clone() const { return MakeRef<VDocViewSettings>(*this); }
  bool operator==(const VDocViewSettings& other) const { return fValues == other.fValues; }

  sLONG GetLayoutPageMode() const { return fValues.pageMode; }
  void SetLayoutPageMode(sLONG mode) { fValues.pageMode = mode; }
  // The zoom in percent and the resolution in dots an inch, both whole numbers.
  sLONG GetZoom() const { return fValues.zoom; }
  void SetZoom(sLONG percent) { fValues.zoom = percent; }
  sLONG GetDPI() const { return fValues.dpi; }
  void SetDPI(sLONG dpi) { fValues.dpi = dpi; }
  eDocRulerStatus GetRulerStatus() const { return fValues.rulers; }
  void SetRulerStatus(eDocRulerStatus status) { fValues.rulers = status; }

  bool ShouldShowHiddenCharacters() const { return fValues.hiddenCharacters; }
  void ShouldShowHiddenCharacters(bool show) { fValues.hiddenCharacters = show; }
  bool ShouldShowFrames() const { return fValues.frames; }
  void ShouldShowFrames(bool show) { fValues.frames = show; }
  bool ShouldShowHeader() const { return fValues.header; }
  void ShouldShowHeader(bool show) { fValues.header = show; }
  bool ShouldShowFooter() const { return fValues.footer; }
  void ShouldShowFooter(bool show) { fValues.footer = show; }
  bool ShouldShowBackground() const { return fValues.background; }
  void ShouldShowBackground(bool show) { fValues.background = show; }
  // References shown as their source rather than their values.
  bool ShouldShowReferences() const { return fValues.references; }
  void ShouldShowReferences(bool show) { fValues.references = show; }
  // Content that only HTML can show drawn as it will look in a browser.
  bool ShouldShowHTMLWysiwyg() const { return fValues.htmlWysiwyg; }
  void ShouldShowHTMLWysiwyg(bool show) { fValues.htmlWysiwyg = show; }

 private:
  struct Values {
    sLONG pageMode = 1;
    sLONG zoom = 100;
    sLONG dpi = 96;
    eDocRulerStatus rulers = kDocRulerNone;
    bool hiddenCharacters = false;
    bool frames = false;
    bool header = true;
    bool footer = true;
    bool background = true;
    bool references = false;
    bool htmlWysiwyg = false;
    bool operator==(const Values&) const = default;
  };
  Values fValues;
};

}  // namespace nubo
