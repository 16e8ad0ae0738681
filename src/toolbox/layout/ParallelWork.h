// Work spread over the processor's cores: the blocks of a document are laid out each on its
// own, so that a long document lays out on several threads at once.
#pragma once

#include <cstddef>
#include <functional>

namespace nubo::layoutimpl {

// Calls `work(i)` for every i in [0, count), in no set order, on the calling thread and on
// helper threads, each taking the next index left. The helpers are the process's, a core
// each less the caller's, started when first needed and kept: documents laid out on threads
// of their own share them rather than multiply the threads. With none idle, or fewer than
// `perThread` indices for each thread, the caller does it alone. The errors that `work`
// pushes on a helper's error stack end on the caller's, as if it had done all the work. The
// first exception that a call of `work` throws stops the others from taking more, and is
// thrown again here once every thread has stopped.
void ForEachInParallel(size_t count, size_t perThread, const std::function<void(size_t)>& work);

// The most threads one call uses, the caller's included; 0 (the default) for one a core, 1 for
// the caller alone. For comparing layouts made on one thread and on several.
void SetParallelThreadLimit(unsigned limit);

}  // namespace nubo::layoutimpl
