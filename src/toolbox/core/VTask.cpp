#include "toolbox/core/VTask.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>

namespace nubo {
namespace {

// The process's one turn among the main task and the cooperative tasks. Waiting tasks queue
// up, and the turn goes to the one at the front, so every waiting task gets it in time.
class CooperativeTurn {
 public:
  static CooperativeTurn& Get() {
    // Never destroyed: tasks may still take turns during static destruction.
    static CooperativeTurn* turn = new CooperativeTurn();
    return *turn;
  }

  void Acquire(const VTask* task) {
    std::unique_lock<std::mutex> lock(fLock);
    WaitInQueue(lock, task);
  }

  // As Acquire, giving up after timeoutMs milliseconds; true when the task holds the turn.
  bool AcquireWithin(const VTask* task, sLONG timeoutMs) {
    std::unique_lock<std::mutex> lock(fLock);
    fQueue.push_back(task);
    const bool got = fChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                       [&] { return fHolder == nullptr && fQueue.front() == task; });
    if (!got) {
      // Out of the queue: the task behind it may be the next one now.
      fQueue.erase(std::find(fQueue.begin(), fQueue.end(), task));
      lock.unlock();
      fChanged.notify_all();
      return false;
    }
    fQueue.pop_front();
    fHolder = task;
    return true;
  }

  void Release(const VTask* task) {
    {
      std::lock_guard<std::mutex> lock(fLock);
      if (fHolder != task) return;
      fHolder = nullptr;
    }
    fChanged.notify_all();
  }

  // Hands the turn to the tasks queued before this one, and takes it back after them.
  void Yield(const VTask* task) {
    std::unique_lock<std::mutex> lock(fLock);
    if (fHolder != task || fQueue.empty()) return;
    fHolder = nullptr;
    fChanged.notify_all();
    WaitInQueue(lock, task);
  }

 private:
  void WaitInQueue(std::unique_lock<std::mutex>& lock, const VTask* task) {
    fQueue.push_back(task);
    fChanged.wait(lock, [&] { return fHolder == nullptr && fQueue.front() == task; });
    fQueue.pop_front();
    fHolder = task;
  }

  std::mutex fLock;
  std::condition_variable fChanged;
  const VTask* fHolder = nullptr;
  std::deque<const VTask*> fQueue;
};

std::atomic<VTaskID> sNextTaskID{VTask::kMainTaskID + 1};

bool IsMainThread() { return gettid() == getpid(); }

thread_local VTask* tCurrentTask = nullptr;

}  // namespace

// Makes and holds the tasks of threads that the toolbox did not start.
class TaskThreads {
 public:
  static VTask* NewMainTask() { return new VTask(VTask::kMainTaskID, kTaskStyleCooperative, VString("main")); }
  static VRefPtr<VTask> NewTask(ETaskStyle style, const VString& name) {
    return VRefPtr<VTask>::Adopt(new VTask(sNextTaskID.fetch_add(1, std::memory_order_relaxed), style, name));
  }
  // The task of a thread that the toolbox did not start, or of one whose task cannot be made:
  // a free task with the id 0, shared by all such threads.
  static VTask* UnknownTask() {
    static VTask* unknown = new VTask(0, kTaskStyleFree, VString());
    return unknown;
  }
  static void Run(VTask* task, const std::function<void()>& body) { task->Run(body); }
};

namespace {

// Keeps the task of a thread that the toolbox did not start until the thread ends.
thread_local VRefPtr<VTask> tAdoptedTask;

// The main task takes the turn as the library loads, before any cooperative task can.
[[maybe_unused]] const bool sMainTaskHasTurn = [] {
  if (IsMainThread()) VTask::GetCurrent();
  return true;
}();

}  // namespace

VTask::VTask(VTaskID id, ETaskStyle style, VString name) : fID(id), fStyle(style), fName(std::move(name)) {}

VTask::~VTask() {
  if (!fThread.joinable()) return;
  // The thread holds a reference until its very end, so it has finished its body by now.
  if (fThread.get_id() == std::this_thread::get_id()) {
    fThread.detach();
  } else {
    fThread.join();
  }
}

VTask* VTask::GetMain() {
  static VTask* main = TaskThreads::NewMainTask();
  return main;
}

VTask* VTask::GetCurrent() {
  if (tCurrentTask) return tCurrentTask;
  if (IsMainThread()) {
    VTask* main = GetMain();
    tCurrentTask = main;
    main->TakeTurn();
    return main;
  }
  try {
    tAdoptedTask = TaskThreads::NewTask(kTaskStyleFree, VString());
    tCurrentTask = tAdoptedTask.Get();
  } catch (const std::bad_alloc&) {
    tCurrentTask = TaskThreads::UnknownTask();
  }
  return tCurrentTask;
}

VRefPtr<VTask> VTask::Start(std::function<void()> body, ETaskStyle style, const VString& name) {
  if (!body) return nullptr;
  try {
    VRefPtr<VTask> task = TaskThreads::NewTask(style, name);
    task->fThread = std::thread([self = task, body = std::move(body)]() mutable {
      VRefPtr<VTask> me = std::move(self);
      TaskThreads::Run(me.Get(), body);
      body = nullptr;  // what the body holds goes before the task is released
    });
    return task;
  } catch (const std::exception&) {
    // No memory, or no thread to be had.
    return nullptr;
  }
}

void VTask::Run(const std::function<void()>& body) {
  tCurrentTask = this;
  if (IsCooperative()) TakeTurn();
  bool threw = false;
  try {
    body();
  } catch (...) {
    threw = true;
  }
  if (fHoldsTurn) HandOverTurn();
  {
    std::lock_guard<std::mutex> lock(fStateLock);
    fDone = true;
    fEndedWithException = threw;
  }
  fEnded.notify_all();
}

void VTask::TakeTurn() {
  CooperativeTurn::Get().Acquire(this);
  fHoldsTurn = true;
}

void VTask::HandOverTurn() {
  fHoldsTurn = false;
  CooperativeTurn::Get().Release(this);
}

void VTask::Yield() {
  VTask* current = GetCurrent();
  if (current->fHoldsTurn) {
    CooperativeTurn::Get().Yield(current);
  } else {
    std::this_thread::yield();
  }
}

bool VTask::Wait(sLONG timeoutMs) {
  if (this == GetCurrent()) return false;
  bool done = false;
  {
    StOutOfTurn outOfTurn;
    std::unique_lock<std::mutex> lock(fStateLock);
    if (timeoutMs < 0) {
      fEnded.wait(lock, [&] { return fDone; });
      done = true;
    } else {
      done = fEnded.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return fDone; });
    }
  }
  return done;
}

bool VTask::IsDone() const {
  std::lock_guard<std::mutex> lock(fStateLock);
  return fDone;
}

bool VTask::EndedWithException() const {
  std::lock_guard<std::mutex> lock(fStateLock);
  return fEndedWithException;
}

VTask::StOutOfTurn::StOutOfTurn() : fTask(VTask::GetCurrent()) {
  if (fTask->fHoldsTurn) {
    fTask->HandOverTurn();
  } else {
    fTask = nullptr;
  }
}

VTask::StOutOfTurn::~StOutOfTurn() {
  if (fTask) fTask->TakeTurn();
}

VTask::StInTurn::StInTurn() : fTask(VTask::GetCurrent()) {
  if (fTask->fHoldsTurn) {
    fTask = nullptr;
  } else {
    fTask->TakeTurn();
  }
}

VTask::StInTurn::StInTurn(sLONG timeoutMs) : fTask(VTask::GetCurrent()) {
  if (fTask->fHoldsTurn) {
    fTask = nullptr;
  } else if (CooperativeTurn::Get().AcquireWithin(fTask, std::max<sLONG>(timeoutMs, 0))) {
    fTask->fHoldsTurn = true;
  } else {
    fTask = nullptr;
    fMissed = true;
  }
}

VTask::StInTurn::~StInTurn() {
  if (fTask) fTask->HandOverTurn();
}

}  // namespace nubo
