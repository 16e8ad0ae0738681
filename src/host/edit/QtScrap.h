// The system clipboard and drops, kept in step with the toolbox's scrap. Every kind the scrap
// holds travels as a MIME type of the same name, so a copy pastes with all its formatting in
// another Tesk window, and other programs take the plain text and HTML they know.
#pragma once

#include <QMetaObject>
#include <QMimeData>

#include <memory>

#include "toolbox/gui/VScrap.h"

namespace nubo::host {

// What the scrap holds, as MIME data for the clipboard or a drag.
std::unique_ptr<QMimeData> MimeDataFromScrap(const VScrap& scrap);

// Replaces what the scrap holds by the MIME data's kinds that the toolbox reads.
void FillScrapFromMimeData(const QMimeData& data, VScrap& scrap);

// Keeps the public scrap and the system clipboard in step: what the view leaves in the scrap
// goes to the clipboard once the event is over, and what another program copies comes into
// the scrap, so that every way the view copies and pastes (menus, its own shortcuts, its
// contextual menu) reaches the clipboard.
class ClipboardSync {
 public:
  ClipboardSync();
  ~ClipboardSync();
  ClipboardSync(const ClipboardSync&) = delete;
  ClipboardSync& operator=(const ClipboardSync&) = delete;

  // Hands the scrap to the clipboard when it changed since they were last in step.
  void PublishIfChanged();
  // Takes what the clipboard holds into the scrap.
  void TakeClipboard();

 private:
  QMetaObject::Connection fConnection;
  uLONG8 fSyncedCount = 0;
  bool fPublishing = false;
};

}  // namespace nubo::host
