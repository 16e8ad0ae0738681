#include "toolbox/layout/ParallelWork.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "toolbox/core/VErrorBase.h"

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

// The work of one call, which its caller and the helpers that join it share.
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
        const std::lock_guard<std::mutex> lock(fLock);
        if (!fError) fError = std::current_exception();
        fFailed.store(true, std::memory_order_relaxed);
      }
    }
  }

  // A helper that joined is done with the share, and hands over the errors its work pushed;
  // the caller may be waiting for it.
  void Leave(const VErrorContext& errors) {
    const std::lock_guard<std::mutex> lock(fLock);
    fErrors.PushErrors(errors);
    ++fLeft;
    fAllLeft.notify_all();
  }

  // Waits until the helpers that joined, `joined` of them, have all left.
  void WaitForHelpers(int joined) {
    std::unique_lock<std::mutex> lock(fLock);
    fAllLeft.wait(lock, [&] { return fLeft == joined; });
  }

  // Once the helpers left: the errors they pushed go on the caller's own stack, as if the
  // caller had done all the work; the first exception is thrown again.
  void Finish() const {
    VErrorTaskContext::GetCurrentContext()->PushErrors(fErrors);
    if (fError) std::rethrow_exception(fError);
  }

  int joined = 0;  // helpers that took a seat at it; guarded by the helpers' lock

 private:
  const size_t fCount;
  const std::function<void(size_t)>& fWork;
  std::atomic<size_t> fNext{0};
  std::atomic<bool> fFailed{false};
  std::mutex fLock;
  std::condition_variable fAllLeft;
  int fLeft = 0;
  VErrorContext fErrors;
  std::exception_ptr fError;
};

// The process's helper threads: a core each but the caller's, started as calls first need
// them and kept, with what each keeps for itself (break iterators, fonts seen), for the next
// call. A call offers seats at its share; an idle helper takes one, works, and waits again.
// Calls on many threads at once share the helpers rather than multiply the threads: a seat
// that no helper takes before the caller is done is taken back.
class Helpers {
 public:
  static Helpers& Get() {
    static Helpers* const first = [] {
      pthread_atfork(nullptr, nullptr, [] { sHelpers = new Helpers; });
      return sHelpers = new Helpers;
    }();
    (void)first;
    return *sHelpers;
  }

  // Offers `seats` seats at the share, starting helpers while there are fewer idle ones than
  // seats and the cores allow more.
  void Offer(Share& share, int seats) {
    const std::lock_guard<std::mutex> lock(fLock);
    for (int i = 0; i < seats; ++i) fSeats.push_back(&share);
    const int wanted = std::min(seats - fIdle, static_cast<int>(Cores()) - 1 - fThreads);
    for (int i = 0; i < wanted; ++i) {
      try {
        std::thread([this] { Serve(); }).detach();
        ++fThreads;
        ++fIdle;
      } catch (...) {
        break;  // no more threads, or no room for one: the helpers there are, and the caller, do it
      }
    }
    fWake.notify_all();
  }

  // Takes back the share's seats that no helper took; how many helpers joined it.
  int Withdraw(Share& share) {
    const std::lock_guard<std::mutex> lock(fLock);
    std::erase(fSeats, &share);
    return share.joined;
  }

 private:
  Helpers() = default;

  // A helper's life: it never ends, and waits without cost between shares.
  [[noreturn]] void Serve() {
    for (;;) {
      Share* share = nullptr;
      {
        std::unique_lock<std::mutex> lock(fLock);
        fWake.wait(lock, [&] { return !fSeats.empty(); });
        share = fSeats.front();
        fSeats.pop_front();
        ++share->joined;
        --fIdle;
      }
      StErrorContextInstaller errors(false);  // they go back to the caller
      share->Run();
      {
        const std::lock_guard<std::mutex> lock(fLock);
        ++fIdle;
      }
      share->Leave(*errors.GetContext());  // the last touch: the caller may return at once
    }
  }

  // Never destroyed: the helpers wait for work until the process ends. A forked child has
  // none of its parent's threads, and starts with helpers of its own.
  static inline Helpers* sHelpers = nullptr;

  std::mutex fLock;
  std::condition_variable fWake;
  std::deque<Share*> fSeats;
  int fThreads = 0;
  int fIdle = 0;
};

}  // namespace

void SetParallelThreadLimit(unsigned limit) { sThreadLimit.store(limit, std::memory_order_relaxed); }

void ForEachInParallel(size_t count, size_t perThread, const std::function<void(size_t)>& work) {
  const unsigned limit = sThreadLimit.load(std::memory_order_relaxed);
  const size_t threads =
      std::min<size_t>({limit != 0 ? limit : Cores(), kMostThreads, count / std::max<size_t>(1, perThread)});
  if (threads <= 1) {
    for (size_t i = 0; i < count; ++i) work(i);
    return;
  }
  Share share(count, work);
  Helpers& helpers = Helpers::Get();
  helpers.Offer(share, static_cast<int>(threads - 1));
  share.Run();
  share.WaitForHelpers(helpers.Withdraw(share));
  share.Finish();
}

}  // namespace nubo::layoutimpl
