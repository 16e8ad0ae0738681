#include "toolbox/core/VAlert.h"

#include <mutex>

namespace nubo {
namespace {

struct AlertPresenter {
  std::mutex lock;
  VAlert::Presenter presenter;
};

AlertPresenter& Installed() {
  // Never destroyed: a task may still alert during static destruction.
  static AlertPresenter* installed = new AlertPresenter();
  return *installed;
}

}  // namespace

bool VAlert::OkAlert(const VString& message, const VString& secondText) {
  // Shown outside the lock: a presenter that waits for the user runs an event loop, in which
  // another alert may come.
  Presenter presenter;
  {
    AlertPresenter& installed = Installed();
    std::lock_guard<std::mutex> locked(installed.lock);
    presenter = installed.presenter;
  }
  if (!presenter) return false;
  presenter(message, secondText);
  return true;
}

void VAlert::SetPresenter(Presenter presenter) {
  AlertPresenter& installed = Installed();
  std::lock_guard<std::mutex> locked(installed.lock);
  installed.presenter = std::move(presenter);
}

}  // namespace nubo
