// One Qt application per test program, on Qt's off-screen platform: widgets without a display.
#pragma once

#include <QApplication>

#include <cstdlib>

namespace nubo::host::testing {

inline void EnsureOffscreenApplication() {
  static int argc = 1;
  static char name[] = "tesk_edit_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);
  }();
  (void)application;
}

}  // namespace nubo::host::testing
