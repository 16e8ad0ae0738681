/*
 * Finds menu commands and shows a contextual menu through one process-wide presenter, guarded by a
 * mutex while it is replaced or copied.
 */
#include "toolbox/gui/VMenu.h"

#include <mutex>

namespace nubo {

namespace {

template <class Presenter>
struct PresenterSlot {
  std::mutex mutex;
  Presenter presenter;

  void Set(Presenter next) {
    std::lock_guard lock(mutex);
    presenter = std::move(next);
  }
  // Hands out a copy so that the presenter runs outside the lock; one that calls SetPresenter
  // while its menu is up would otherwise deadlock.
  Presenter Get() {
    std::lock_guard lock(mutex);
    return presenter;
  }
};

PresenterSlot<VContextualMenu::Presenter>& MenuPresenter() {
  static PresenterSlot<VContextualMenu::Presenter> slot;
  return slot;
}

}  // namespace

VMenuItem* VMenu::FindItem(sLONG commandID) {
  // Items without a command carry this id too, so looking it up must not match one of them.
  if (commandID == kNoCommandID) return nullptr;
  for (VMenuItem& item : fItems) {
    if (!item.separator && item.commandID == commandID) return &item;
  }
  return nullptr;
}

void VContextualMenu::SetPresenter(Presenter presenter) { MenuPresenter().Set(std::move(presenter)); }

bool VContextualMenu::Show(const VPoint& point, VFrame* window, sLONG defaultItem) {
  // Reset first, so a dismissed menu does not leave the previous choice behind.
  fSelected = kNoCommandID;
  Presenter presenter = MenuPresenter().Get();
  if (!presenter) return false;
  sLONG chosen = presenter(fMenu, point, window, defaultItem);
  const VMenuItem* item = fMenu.FindItem(chosen);
  if (item && item->enabled) fSelected = chosen;
  return fSelected != kNoCommandID;
}

}  // namespace nubo
