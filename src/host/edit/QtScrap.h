// The system clipboard and drops, kept in step with the toolbox's scrap. Every kind the scrap
// holds travels as a MIME type of the same name, so a copy pastes with all its formatting in
// another Tesk window, and other programs take the plain text and HTML they know.
#pragma once

#include <QMimeData>

#include <memory>

#include "toolbox/gui/VScrap.h"

namespace nubo::host {

// What the scrap holds, as MIME data for the clipboard or a drag.
std::unique_ptr<QMimeData> MimeDataFromScrap(const VScrap& scrap);

// Replaces what the scrap holds by the MIME data's kinds that the toolbox reads.
void FillScrapFromMimeData(const QMimeData& data, VScrap& scrap);

}  // namespace nubo::host
