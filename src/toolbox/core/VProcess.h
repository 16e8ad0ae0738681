// The process: the one object that holds what all tasks of the program share.
#pragma once

#include <atomic>

#include "toolbox/core/ILocalizer.h"

namespace nubo {

class VProcess {
 public:
  static VProcess& Get();

  // The localizer of the host application, or null. The process does not own it: whoever
  // sets it keeps it alive until it is replaced or cleared. Thread-safe.
  const ILocalizer* GetLocalizer() const { return fLocalizer.load(std::memory_order_acquire); }
  void SetLocalizer(const ILocalizer* localizer) { fLocalizer.store(localizer, std::memory_order_release); }

 private:
  VProcess() = default;
  std::atomic<const ILocalizer*> fLocalizer{nullptr};
};

}  // namespace nubo
