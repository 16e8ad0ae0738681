/*
 * Checks tasks, the turn that cooperative tasks share with the main task, and the recursive lock.
 * The test body runs as the main task and holds the turn, so a cooperative task gets to run only
 * when the body calls Yield or Wait or steps out of turn; free tasks run on their own. An overlap
 * meter shows whether two tasks were ever in a section together. Shared results are atomics, or
 * are read only after the writing thread has been waited for, and waits have time limits so that
 * most faults show as failures.
 */
#include "toolbox/core/VTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "toolbox/core/VCriticalSection.h"

namespace nubo {
namespace {

// How long a test waits for something that should happen at once, before it calls it a hang.
constexpr sLONG kHangMs = 10000;

// Counts the tasks inside a section, and remembers the most that were ever inside at once.
class OverlapMeter {
 public:
  void Enter() {
    // fetch_add returns the count before the addition, so one is added to include the caller.
    int now = fInside.fetch_add(1) + 1;
    int most = fMost.load();
    // A failed exchange loads the current maximum into most, and the loop tests again. If now is 2
    // and another thread has just stored 3, the loop ends and the 3 stays.
    while (now > most && !fMost.compare_exchange_weak(most, now)) {
    }
  }
  void Leave() { fInside.fetch_sub(1); }
  int Most() const { return fMost.load(); }

 private:
  std::atomic<int> fInside{0};
  std::atomic<int> fMost{0};
};

// Work long enough for another thread to run meanwhile if it could.
void Dawdle() {
  // Spins instead of sleeping, so the section stays busy; the steady clock does not jump when the
  // system time is set.
  auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
  while (std::chrono::steady_clock::now() < until) {
  }
}

TEST(VTask, KnowsTheCallingTaskItsIdAndItsStyle) {
  VTask* main = VTask::GetCurrent();
  EXPECT_TRUE(main->IsMain());
  EXPECT_EQ(main, VTask::GetMain());
  EXPECT_EQ(VTask::GetCurrentID(), VTask::kMainTaskID);
  EXPECT_EQ(main->GetTaskStyle(), kTaskStyleCooperative);

  struct Seen {
    VTask* task = nullptr;  // valid only while its thread runs
    VTaskID id = 0;
    ETaskStyle style = kTaskStyleCooperative;
  } cooperative, free, foreign;
  auto record = [](Seen& seen) {
    // The closure refers to the struct passed in, not to anything local to record, so it still
    // works after record has returned. The three structs must outlive their threads.
    return [&seen] {
      seen.task = VTask::GetCurrent();
      seen.id = VTask::GetCurrentID();
      seen.style = seen.task->GetTaskStyle();
    };
  };
  VRefPtr<VTask> first = VTask::Start(record(cooperative), kTaskStyleCooperative, "first");
  VRefPtr<VTask> second = VTask::Start(record(free), kTaskStyleFree);
  ASSERT_TRUE(first && second);
  // Wait also hands over the turn, without which the cooperative task could not start. The structs
  // are read only after both waits and the join.
  ASSERT_TRUE(first->Wait(kHangMs));
  ASSERT_TRUE(second->Wait(kHangMs));
  std::thread other(record(foreign));
  // A plain join keeps the turn, which is fine here because a foreign thread counts as free and
  // needs none. Its task pointer is not used afterwards, only the id and style copied from it.
  other.join();

  EXPECT_EQ(cooperative.task, first.Get());
  EXPECT_EQ(cooperative.id, first->GetID());
  EXPECT_EQ(first->GetName(), VString("first"));
  EXPECT_EQ(free.task, second.Get());
  EXPECT_EQ(second->GetTaskStyle(), kTaskStyleFree);
  EXPECT_FALSE(first->IsMain());
  EXPECT_NE(first->GetID(), second->GetID());
  EXPECT_NE(foreign.id, VTask::kMainTaskID) << "a thread the toolbox did not start is a task of its own";
  EXPECT_NE(foreign.id, first->GetID());
  EXPECT_EQ(foreign.style, kTaskStyleFree);
}

TEST(VTask, CooperativeTasksAndTheMainTaskNeverRunAtOnce) {
  constexpr int kTasks = 4;
  constexpr int kRounds = 50;
  OverlapMeter meter;
  auto section = [&] {
    meter.Enter();
    Dawdle();
    meter.Leave();
  };
  std::vector<VRefPtr<VTask>> tasks;
  for (int i = 0; i < kTasks; ++i) {
    tasks.push_back(VTask::Start(
        [&] {
          for (int round = 0; round < kRounds; ++round) {
            section();
            VTask::Yield();
          }
        },
        kTaskStyleCooperative));
    ASSERT_TRUE(tasks.back());
  }
  auto allDone = [&] {
    for (const auto& task : tasks) {
      if (!task->IsDone()) return false;
    }
    return true;
  };
  // The main task takes part in the section too, so the meter covers it as well. Without the Yield
  // the others would never get the turn and this loop would not end.
  while (!allDone()) {
    section();
    VTask::Yield();
  }
  for (const auto& task : tasks) EXPECT_TRUE(task->Wait(kHangMs));
  // Exactly 1 says two things: the section was entered, and no two tasks were inside together.
  EXPECT_EQ(meter.Most(), 1);
}

TEST(VTask, ACooperativeTaskWaitsForTheMainTaskToHandOverTheTurn) {
  std::atomic<bool> ran{false};
  VRefPtr<VTask> task = VTask::Start([&] { ran = true; }, kTaskStyleCooperative);
  ASSERT_TRUE(task);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a sleep keeps the turn
  EXPECT_FALSE(ran.load());
  // The same task that stood still during the sleep runs now, because Wait gives up the turn while
  // it waits.
  EXPECT_TRUE(task->Wait(kHangMs));
  EXPECT_TRUE(ran.load());
}

TEST(VTask, FreeTasksRunAtOnce) {
  // Each waits until the other has started: they could never both finish one at a time.
  std::atomic<int> started{0};
  std::atomic<int> metPartner{0};
  auto body = [&] {
    started.fetch_add(1);
    // If free tasks ran one after the other, the first would wait for its partner in vain; the
    // deadline turns that hang into a failed count.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
    while (started.load() < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    if (started.load() == 2) metPartner.fetch_add(1);
  };
  VRefPtr<VTask> first = VTask::Start(body, kTaskStyleFree);
  VRefPtr<VTask> second = VTask::Start(body, kTaskStyleFree);
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->Wait(kHangMs) && second->Wait(kHangMs));
  EXPECT_EQ(metPartner.load(), 2);
}

TEST(VTask, AFreeTaskInTurnNeverRunsAlongsideTheMainTask) {
  constexpr int kRounds = 50;
  OverlapMeter meter;
  auto section = [&] {
    meter.Enter();
    Dawdle();
    meter.Leave();
  };
  VRefPtr<VTask> task = VTask::Start(
      [&] {
        for (int round = 0; round < kRounds; ++round) {
          // Takes the turn for one round and gives it back at the end of the scope, so the free
          // task and the main task can alternate.
          VTask::StInTurn inTurn;
          section();
        }
      },
      kTaskStyleFree);
  ASSERT_TRUE(task);
  while (!task->IsDone()) {
    section();
    VTask::Yield();
  }
  EXPECT_TRUE(task->Wait(kHangMs));
  EXPECT_EQ(meter.Most(), 1);
  VTask::StInTurn nested;  // the main task holds the turn already: nothing to wait for
}

// A free task that may wait only so long for the turn gives up while the main task blocks
// outside the toolbox, leaves the queue, and gets the turn once the main task hands it over.
TEST(VTask, AFreeTaskGivesUpWaitingForTheTurnInTime) {
  // Starts at -1, so a thread that never stored its answer is told apart from both possible
  // answers.
  std::atomic<int> missed{-1};
  std::thread host([&] {
    VTask::StInTurn inTurn(50);
    missed = inTurn.HasTurn() ? 0 : 1;
  });
  // The join blocks without handing over the turn, so the 50 ms in the thread run out.
  host.join();  // the main task keeps the turn
  EXPECT_EQ(missed, 1);
  std::atomic<int> got{-1};
  std::thread patient([&] {
    VTask::StInTurn inTurn(kHangMs);
    got = inTurn.HasTurn() ? 1 : 0;
  });
  {
    // Gives up the turn for this scope only. With a bare join here, the main task would hold the
    // turn while waiting for a thread that waits for the turn.
    VTask::StOutOfTurn outOfTurn;
    patient.join();
  }
  EXPECT_EQ(got, 1);
  VTask::Yield();  // nobody left in the queue: the main task goes on
}

TEST(VTask, ACooperativeTaskWaitingForALockLetsItsHolderGoOn) {
  VCriticalSection lock;
  std::atomic<bool> holderHasLock{false};
  std::atomic<bool> waiterGotLock{false};
  VRefPtr<VTask> holder = VTask::Start(
      [&] {
        StLocker locked(lock);
        holderHasLock = true;
        // Yields inside the lock until the waiter has come to it, and then once more.
        for (int i = 0; i < 100; ++i) VTask::Yield();
      },
      kTaskStyleCooperative);
  VRefPtr<VTask> waiter = VTask::Start(
      [&] {
        while (!holderHasLock.load()) VTask::Yield();
        // The holder still has the lock while it yields. If this wait kept the turn, the holder
        // could not run on to its unlock, and both tasks would be stuck.
        StLocker locked(lock);
        waiterGotLock = true;
      },
      kTaskStyleCooperative);
  ASSERT_TRUE(holder && waiter);
  EXPECT_TRUE(holder->Wait(kHangMs));
  EXPECT_TRUE(waiter->Wait(kHangMs));
  EXPECT_TRUE(waiterGotLock.load());
}

TEST(VTask, WaitingEndsWithTheTaskOrItsTimeout) {
  std::atomic<bool> release{false};
  VRefPtr<VTask> task = VTask::Start(
      [&] {
        while (!release.load()) std::this_thread::yield();
        // The exception must be caught by the task and noted as its ending; leaving a thread's
        // function would terminate the program.
        throw std::runtime_error("escapes the body");
      },
      kTaskStyleFree);
  ASSERT_TRUE(task);
  // The body spins until release is set, so this wait can only time out. A timeout leaves the task
  // running, and it can be waited for again.
  EXPECT_FALSE(task->Wait(10));
  EXPECT_FALSE(task->IsDone());
  release = true;
  EXPECT_TRUE(task->Wait(kHangMs));
  EXPECT_TRUE(task->IsDone());
  EXPECT_TRUE(task->EndedWithException());

  // Starts as true, so the false expected below must come from the refused wait.
  std::atomic<bool> selfWait{true};
  VRefPtr<VTask> self;
  std::atomic<bool> started{false};
  self = VTask::Start(
      [&] {
        while (!started.load()) std::this_thread::yield();
        selfWait = VTask::GetCurrent()->Wait(kHangMs);
      },
      kTaskStyleFree);
  started = true;
  ASSERT_TRUE(self->Wait(kHangMs));
  EXPECT_FALSE(selfWait.load()) << "a task never waits for itself";
  EXPECT_FALSE(self->EndedWithException());
  // Without a body no task is made, and the reference returned is null.
  EXPECT_FALSE(VTask::Start(nullptr, kTaskStyleFree));
}

TEST(VTask, ATaskReleasedBeforeItEndsStillRunsToItsEnd) {
  std::atomic<bool> release{false};
  std::atomic<bool> finished{false};
  // The returned reference is dropped at once, while the body is still held back by release, so
  // the task has to stay alive without any owner outside.
  VTask::Start(
      [&] {
        while (!release.load()) std::this_thread::yield();
        finished = true;
      },
      kTaskStyleFree);
  release = true;
  // With no reference left to wait on, the test polls the flag up to a deadline.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
  while (!finished.load() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_TRUE(finished.load());
}

TEST(VCriticalSection, IsRecursiveAndOnlyItsHolderUnlocksIt) {
  VCriticalSection lock;
  auto otherTakes = [&] {
    // A plain bool is enough, because the join orders the thread's write before the read.
    bool took = false;
    std::thread other([&] {
      took = lock.TryToLock();
      if (took) {
        // Gives the lock back before the thread ends; otherwise it would stay held by a thread
        // that is gone.
        EXPECT_TRUE(lock.Unlock());
      } else {
        EXPECT_FALSE(lock.Unlock()) << "a task that does not hold the lock cannot unlock it";
      }
    });
    other.join();
    return took;
  };
  EXPECT_FALSE(lock.Unlock());
  EXPECT_TRUE(lock.Lock());
  // The holder gets the lock again and the count rises to 2. The locker in the next block makes it
  // 3 and takes it back to 2 when it leaves its scope.
  EXPECT_TRUE(lock.TryToLock());
  {
    StLocker again(lock);
    EXPECT_EQ(lock.GetLockCount(), 3);
  }
  EXPECT_EQ(lock.GetLockCount(), 2);
  EXPECT_FALSE(otherTakes());
  // Brings the count from 2 to 1: other threads are still kept out until the matching last Unlock.
  EXPECT_TRUE(lock.Unlock());
  EXPECT_FALSE(otherTakes()) << "still held once";
  EXPECT_TRUE(lock.Unlock());
  EXPECT_FALSE(lock.IsLockedByCurrentThread());
  EXPECT_FALSE(lock.Unlock());
  EXPECT_TRUE(otherTakes());
  StLocker none(static_cast<VCriticalSection*>(nullptr));
}

TEST(VCriticalSection, KeepsOutOtherTasksWhileHeld) {
  constexpr int kTasks = 4;
  constexpr int kRounds = 200;
  VCriticalSection lock;
  OverlapMeter meter;
  std::vector<VRefPtr<VTask>> tasks;
  for (int i = 0; i < kTasks; ++i) {
    tasks.push_back(VTask::Start(
        [&] {
          for (int round = 0; round < kRounds; ++round) {
            StLocker outer(lock);
            // Locks a second time in the same task, so a lock that was not recursive would block
            // here.
            StLocker inner(lock);
            meter.Enter();
            // Invites the other tasks to run while this one is inside, which makes a lock that
            // lets them in show up in the meter.
            std::this_thread::yield();
            meter.Leave();
          }
        },
        kTaskStyleFree));
  }
  for (const auto& task : tasks) EXPECT_TRUE(task && task->Wait(kHangMs));
  EXPECT_EQ(meter.Most(), 1);
}

}  // namespace
}  // namespace nubo
