/*
 * Hands out the spell checker and input-method manager in force: the host's installed one, or a
 * built-in one made at first need.
 */
#include "toolbox/gui/VTextServices.h"

#include <atomic>

namespace nubo {

namespace {

VSpellChecker& OwnSpellChecker() {
  static VSpellChecker checker;
  return checker;
}

VIMEManager& OwnIMEManager() {
  static VIMEManager manager;
  return manager;
}

std::atomic<VSpellChecker*> sSpellChecker{nullptr};
std::atomic<VIMEManager*> sIMEManager{nullptr};

}  // namespace

VSpellChecker* VSpellChecker::Get() {
  // One load serves both test and result, so an Install in between cannot make this return null.
  VSpellChecker* installed = sSpellChecker.load();
  return installed ? installed : &OwnSpellChecker();
}

// Only the pointer is swapped: the host keeps its checker alive while it is installed or in use.
void VSpellChecker::Install(VSpellChecker* checker) { sSpellChecker.store(checker); }

VIMEManager* VIMEManager::Get() {
  VIMEManager* installed = sIMEManager.load();
  return installed ? installed : &OwnIMEManager();
}

void VIMEManager::Install(VIMEManager* manager) { sIMEManager.store(manager); }

}  // namespace nubo
