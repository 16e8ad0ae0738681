// Work spread over threads: every index once, failures carried back to the caller, and
// callers on many threads at once sharing the helpers.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "toolbox/core/VErrorBase.h"
#include "toolbox/layout/ParallelWork.h"

namespace nubo::layoutimpl {
namespace {

TEST(ParallelWork, DoesEveryIndexOnceOnAsManyThreadsAsAllowed) {
  for (unsigned limit : {0u, 1u, 3u}) {
    SetParallelThreadLimit(limit);
    std::vector<std::atomic<int>> done(1000);
    std::mutex lock;
    std::set<std::thread::id> threads;
    ForEachInParallel(done.size(), 10, [&](size_t i) {
      done[i].fetch_add(1);
      const std::lock_guard<std::mutex> hold(lock);
      threads.insert(std::this_thread::get_id());
    });
    for (size_t i = 0; i < done.size(); ++i) ASSERT_EQ(done[i].load(), 1) << i << " with limit " << limit;
    if (limit != 0) {
      EXPECT_LE(threads.size(), limit);
    }
    if (limit == 1) {
      EXPECT_EQ(*threads.begin(), std::this_thread::get_id());
    }
  }
  SetParallelThreadLimit(0);
}

TEST(ParallelWork, FewIndicesStayOnTheCallingThread) {
  std::set<std::thread::id> threads;
  ForEachInParallel(15, 16, [&](size_t) { threads.insert(std::this_thread::get_id()); });
  EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

// Each call but the failing one takes a while, so that the work left when it fails is far
// more than a failure takes to be seen.
TEST(ParallelWork, AFailureStopsTheWorkAndReachesTheCaller) {
  std::atomic<size_t> calls{0};
  EXPECT_THROW(ForEachInParallel(100000, 1,
                                 [&](size_t i) {
                                   calls.fetch_add(1);
                                   if (i == 10) throw std::runtime_error("no room");
                                   std::this_thread::sleep_for(std::chrono::microseconds(100));
                                 }),
               std::runtime_error);
  EXPECT_LT(calls.load(), 100000u);
  // The helpers are idle again: the next call still finds them.
  std::atomic<int> done{0};
  ForEachInParallel(64, 1, [&](size_t) { done.fetch_add(1); });
  EXPECT_EQ(done.load(), 64);
}

// What work reports on a helper's error stack ends on the caller's, as on one thread.
TEST(ParallelWork, ErrorsPushedOnHelpersReachTheCaller) {
  StErrorContextInstaller errors(false);
  ForEachInParallel(1000, 1, [](size_t i) {
    if (i % 100 == 0) _ThrowError(kToolboxErrorBadData);
  });
  EXPECT_EQ(errors.GetContext()->GetErrorCount(), 10);
  EXPECT_EQ(errors.GetLastError(), kToolboxErrorBadData);
}

// Callers on threads of their own, each spreading its work: all of it is done, and the
// helpers they take never outnumber the cores.
TEST(ParallelWork, CallersOnManyThreadsShareTheHelpers) {
  std::atomic<int> running{0};
  std::atomic<int> most{0};
  std::atomic<size_t> done{0};
  std::vector<std::thread> callers;
  for (int c = 0; c < 6; ++c)
    callers.emplace_back([&] {
      ForEachInParallel(500, 1, [&](size_t) {
        const int now = running.fetch_add(1) + 1;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::yield();
        running.fetch_sub(1);
        done.fetch_add(1);
      });
    });
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(done.load(), 6u * 500u);
  // The six callers themselves, and at most a helper for every core but one.
  EXPECT_LE(most.load(), 6 + static_cast<int>(std::max(1u, std::thread::hardware_concurrency())) - 1);
}

// A child forked while the helpers wait has none of them: it gets helpers of its own, and its
// work is done. The first index waits for a second thread to come, for ten seconds at most.
// (ThreadSanitizer stops a forked child that starts threads: not run there. AddressSanitizer's
// allocator keeps no lock over a fork, so a child's new threads may wait for ever on one that a
// parent's helper held: not run there either.)
TEST(ParallelWork, AForkedChildHasHelpersOfItsOwn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's allocator is not safe across a fork of a threaded process";
#endif
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2)
    GTEST_SKIP() << "one core: no helpers";
  ForEachInParallel(64, 1, [](size_t) {});  // the parent's helpers are there
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::atomic<int> done{0};
    std::mutex lock;
    std::set<std::thread::id> threads;
    auto threadCount = [&] {
      const std::lock_guard<std::mutex> hold(lock);
      return threads.size();
    };
    ForEachInParallel(1000, 1, [&](size_t i) {
      {
        const std::lock_guard<std::mutex> hold(lock);
        threads.insert(std::this_thread::get_id());
      }
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (i == 0 && threadCount() < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
      done.fetch_add(1);
    });
    _exit(done.load() == 1000 && threadCount() > 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace nubo::layoutimpl
