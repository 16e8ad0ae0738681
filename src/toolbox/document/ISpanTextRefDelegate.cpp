/*
 * Keeps the process's delegate in an atomic pointer; release and acquire ordering lets other
 * threads see it fully set up.
 */
#include "toolbox/document/ISpanTextRefDelegate.h"

#include <atomic>

namespace nubo {

namespace {
std::atomic<ISpanTextRefDelegate*> sDelegate{nullptr};
}

ISpanTextRefDelegate* GetSpanTextRefDelegate() { return sDelegate.load(std::memory_order_acquire); }
void SetSpanTextRefDelegate(ISpanTextRefDelegate* delegate) { sDelegate.store(delegate, std::memory_order_release); }

}  // namespace nubo
