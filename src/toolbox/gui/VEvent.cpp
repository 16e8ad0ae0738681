/*
 * Holds the modifier bits in one process-wide atomic; each store replaces the whole mask, so
 * callers pass every bit that is down.
 */
#include "toolbox/gui/VEvent.h"

#include <atomic>

namespace nubo {

namespace {
std::atomic<uLONG> sModifiers{kModifierNone};
}

uLONG VEventMgr::GetModifiers() { return sModifiers.load(std::memory_order_relaxed); }

void VEventMgr::SetModifiers(uLONG modifiers) { sModifiers.store(modifiers, std::memory_order_relaxed); }

}  // namespace nubo
