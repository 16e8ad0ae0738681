#include "toolbox/layout/ParallelWork.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace nubo::layoutimpl {

namespace {

// No call uses more threads than this, however many cores there are: past it, the memory
// the threads share is what bounds them.
constexpr unsigned kMostThreads = 8;

std::atomic<unsigned> sThreadLimit{0};

// The cores the process may run on, which may be fewer than the machine has.
unsigned Cores() {
  static const unsigned cores = []() -> unsigned {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
      return static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
    return std::max(1u, std::thread::hardware_concurrency());
  }();
  return cores;
}

// The helper threads every call of the process may still start.
std::atomic<int>& FreeHelpers() {
  static std::atomic<int> free{static_cast<int>(Cores()) - 1};
  return free;
}

// Takes up to `wanted` helpers from the allowance: how many it got.
int TakeHelpers(int wanted) {
  std::atomic<int>& free = FreeHelpers();
  int available = free.load(std::memory_order_relaxed);
  int taken = 0;
  do {
    taken = std::min(wanted, available);
    if (taken <= 0) return 0;
  } while (!free.compare_exchange_weak(available, available - taken, std::memory_order_relaxed));
  return taken;
}

void GiveBackHelpers(int count) {
  if (count > 0) FreeHelpers().fetch_add(count, std::memory_order_relaxed);
}

// What the threads of one call share.
class Share {
 public:
  Share(size_t count, const std::function<void(size_t)>& work) : fCount(count), fWork(work) {}

  // Takes indices until none is left or a call failed.
  void Run() {
    while (!fFailed.load(std::memory_order_relaxed)) {
      const size_t index = fNext.fetch_add(1, std::memory_order_relaxed);
      if (index >= fCount) return;
      try {
        fWork(index);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(fErrorLock);
        if (!fError) fError = std::current_exception();
        fFailed.store(true, std::memory_order_relaxed);
      }
    }
  }

  void RethrowError() const {
    if (fError) std::rethrow_exception(fError);
  }

 private:
  const size_t fCount;
  const std::function<void(size_t)>& fWork;
  std::atomic<size_t> fNext{0};
  std::atomic<bool> fFailed{false};
  std::mutex fErrorLock;
  std::exception_ptr fError;
};

}  // namespace

void SetParallelThreadLimit(unsigned limit) { sThreadLimit.store(limit, std::memory_order_relaxed); }

void ForEachInParallel(size_t count, size_t perThread, const std::function<void(size_t)>& work) {
  const unsigned limit = sThreadLimit.load(std::memory_order_relaxed);
  const size_t threads =
      std::min<size_t>({limit != 0 ? limit : Cores(), kMostThreads, count / std::max<size_t>(1, perThread)});
  const int helpers = threads > 1 ? TakeHelpers(static_cast<int>(threads - 1)) : 0;
  if (helpers == 0) {
    for (size_t i = 0; i < count; ++i) work(i);
    return;
  }
  Share share(count, work);
  std::vector<std::thread> started;
  try {
    started.reserve(static_cast<size_t>(helpers));
    for (int i = 0; i < helpers; ++i) started.emplace_back([&share] { share.Run(); });
  } catch (...) {
    // The system has no more threads, or no room for one, to give: those started and the
    // caller do the rest.
  }
  share.Run();
  for (std::thread& thread : started) thread.join();
  GiveBackHelpers(helpers);
  share.RethrowError();
}

}  // namespace nubo::layoutimpl
