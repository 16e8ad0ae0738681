#include "toolbox/core/VSystem.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace nubo {
namespace {

struct TickOverride {
  std::atomic<bool> active{false};
  std::mutex lock;
  VSystem::TickSource source;
};

TickOverride& Override() {
  // Never destroyed: tasks may still read the clock during static destruction.
  static TickOverride* tickOverride = new TickOverride();
  return *tickOverride;
}

}  // namespace

uLONG8 VSystem::GetCurrentTicks() {
  TickOverride& tickOverride = Override();
  if (tickOverride.active.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> locked(tickOverride.lock);
    if (tickOverride.source) return tickOverride.source();
  }
  // steady_clock counts from the system's start on this platform, so it is never near 0.
  auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uLONG8>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

void VSystem::SetTickSourceForTesting(TickSource source) {
  TickOverride& tickOverride = Override();
  std::lock_guard<std::mutex> locked(tickOverride.lock);
  bool active = static_cast<bool>(source);
  tickOverride.source = std::move(source);
  tickOverride.active.store(active, std::memory_order_release);
}

}  // namespace nubo
