/*
 * Holds one process-wide cursor request in an atomic that different threads may read and write;
 * the last store wins.
 */
#include "toolbox/gui/VCursor.h"

#include <atomic>

namespace nubo {

namespace {
std::atomic<sLONG> sCursor{kCursorArrow};
}

void VCursor::SetCursor(sLONG id) { sCursor.store(id, std::memory_order_relaxed); }

sLONG VCursor::GetCursor() { return sCursor.load(std::memory_order_relaxed); }

}  // namespace nubo
