// Idle work and keyboard focus, as the host's event loop drives them.
#pragma once

#include "toolbox/core/Types.h"

namespace nubo {

class VTask;

// Something that does work when its task has nothing else to do. The host registers it with
// the task whose event loop calls DoIdle; it is that task's object, and other tasks leave it alone.
class IIdleable {
 public:
  virtual ~IIdleable() = default;
  virtual void DoIdle() = 0;

  // The task it is registered with, or null.
  VTask* GetRegisteredTask() const { return fTask; }
  void SetRegisteredTask(VTask* task) { fTask = task; }

 private:
  VTask* fTask = nullptr;  // not owned
};

// Something that takes the keyboard focus. The host gives and takes the focus; the object
// hears of it through the hooks.
class IFocusable {
 public:
  virtual ~IFocusable() = default;

  bool HasFocus() const { return fHasFocus; }
  void SetFocus(bool focus) {
    if (focus == fHasFocus) return;
    fHasFocus = focus;
    if (focus) {
      DoFocusGained();
    } else {
      DoFocusLost();
    }
  }

 protected:
  virtual void DoFocusGained() {}
  virtual void DoFocusLost() {}

 private:
  bool fHasFocus = false;
};

}  // namespace nubo
