// VSystem: the system clock that measures durations.
#pragma once

#include <functional>

#include "toolbox/core/Types.h"

namespace nubo {

class VSystem {
 public:
  // Milliseconds of a monotonic clock, counted from an arbitrary start long before the
  // process began; differences measure durations.
  static uLONG8 GetCurrentTicks();
  // The same clock cut to 32 bits. It wraps after about 49 days, so compare differences as
  // unsigned 32-bit numbers, never the values themselves.
  static uLONG GetTickCount() { return static_cast<uLONG>(GetCurrentTicks()); }

  // Replaces the clock, for tests that measure time; an empty function restores the system's.
  // Thread-safe; the source is called under a lock, so it must not replace itself.
  using TickSource = std::function<uLONG8()>;
  static void SetTickSourceForTesting(TickSource source);
};

}  // namespace nubo
