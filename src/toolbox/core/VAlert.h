// VAlert: messages the library shows the user. The toolbox has no window system of its own:
// the host that has one installs a presenter, which shows each alert and returns when the user
// dismissed it. Without a presenter an alert is not shown.
#pragma once

#include <functional>

#include "toolbox/core/VString.h"

namespace nubo {

class VAlert {
 public:
  // Shows the message, and a second, smaller text when it is not empty, with one OK button.
  // False when no presenter is installed. Called on the task that wants the alert.
  static bool OkAlert(const VString& message, const VString& secondText = VString());

  // Replaces the presenter; an empty function removes it. Thread-safe. A presenter may alert
  // again or replace itself while it shows an alert; the one that was called finishes.
  using Presenter = std::function<void(const VString& message, const VString& secondText)>;
  static void SetPresenter(Presenter presenter);
};

}  // namespace nubo
