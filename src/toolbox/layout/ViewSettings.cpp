// The view settings a document layout keeps: its show options and what views store with them.
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {

VRefPtr<VDocViewSettings> VDocTextLayout::GetViewSettings() const {
  VRefPtr<VDocViewSettings> settings = fViewSettings.Clone();
  settings->ShouldShowHiddenCharacters(fShow.hiddenCharacters);
  settings->ShouldShowFrames(fShow.frames);
  settings->ShouldShowHeader(fShowHeader);
  settings->ShouldShowFooter(fShowFooter);
  settings->ShouldShowBackground(fShowBackground);
  return settings;
}

void VDocTextLayout::SetAndRetainViewSettings(const VDocViewSettings* settings) {
  if (!settings) return;
  fViewSettings = *settings;
  ShouldShowHiddenCharacters(settings->ShouldShowHiddenCharacters());
  ShouldShowFrames(settings->ShouldShowFrames());
  ShouldShowHeader(settings->ShouldShowHeader());
  ShouldShowFooter(settings->ShouldShowFooter());
  ShouldShowBackground(settings->ShouldShowBackground());
}

}  // namespace nubo
