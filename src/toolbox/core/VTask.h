// Tasks. A task is a thread.
//
// Tasks of the cooperative style take turns: the main task and every cooperative task run
// only while they hold the process's one turn, so no two of them ever run at once, and code
// shared among them needs no lock of its own. A task hands the turn on when it yields, when it
// waits (for another task, or for a VCriticalSection held elsewhere) and when it ends; the
// turn goes to the task that has waited longest. The main task takes the turn when the toolbox
// first meets it and keeps it between its own waits and yields.
//
// Tasks of the free style run whenever the system schedules them. Threads that the toolbox did
// not start (other than the main thread) count as free tasks.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "toolbox/core/VObject.h"
#include "toolbox/core/VString.h"

namespace nubo {

using VTaskID = sLONG;

enum ETaskStyle : sLONG {
  kTaskStyleCooperative = 0,
  kTaskStyleFree = 1,
};

class VTask : public VObject, public IRefCountable {
 public:
  // The id of the main task; other tasks get increasing ids above it.
  static constexpr VTaskID kMainTaskID = 1;

  // Starts a task that runs the body; null when the system cannot start a thread. A
  // cooperative task begins once it gets the turn. An exception that escapes the body ends the
  // task (see EndedWithException).
  static VRefPtr<VTask> Start(std::function<void()> body, ETaskStyle style, const VString& name = VString());

  // The calling task. Never null; valid while the calling thread runs.
  static VTask* GetCurrent();
  static VTaskID GetCurrentID() { return GetCurrent()->GetID(); }
  static VTask* GetMain();

  // A cooperative task hands the turn to the tasks that wait for it, and gets it back after
  // them. For a free task it only lets the system run other threads.
  static void Yield();

  VTaskID GetID() const { return fID; }
  bool IsMain() const { return fID == kMainTaskID; }
  ETaskStyle GetTaskStyle() const { return fStyle; }
  bool IsCooperative() const { return fStyle == kTaskStyleCooperative; }
  const VString& GetName() const { return fName; }

  // Waits until the task has ended, at most timeoutMs milliseconds when it is not negative;
  // true when it has ended. A cooperative caller hands the turn on while it waits. A task
  // that waits for itself gets false at once.
  bool Wait(sLONG timeoutMs = -1);
  bool IsDone() const;
  // True when the task ended by an exception that escaped its body.
  bool EndedWithException() const;

  ~VTask() override;

  // While one exists, the calling task does not hold the turn: for a cooperative task that is
  // about to block, so that the others run meanwhile. The turn is taken back at its end. Does
  // nothing for a free task or one that does not hold the turn.
  class StOutOfTurn {
   public:
    StOutOfTurn();
    ~StOutOfTurn();
    StOutOfTurn(const StOutOfTurn&) = delete;
    StOutOfTurn& operator=(const StOutOfTurn&) = delete;

   private:
    VTask* fTask;
  };

  // While one exists, the calling task holds the turn: a free task waits for it, so that it
  // may touch what belongs to the cooperative tasks (an editing view of the main task) while
  // none of them runs. Does nothing for a task that holds the turn already.
  class StInTurn {
   public:
    StInTurn();
    // Waits at most timeoutMs milliseconds for the turn: a cooperative task that blocks
    // outside the toolbox's waits keeps it for ever. HasTurn tells whether it came.
    explicit StInTurn(sLONG timeoutMs);
    ~StInTurn();
    StInTurn(const StInTurn&) = delete;
    StInTurn& operator=(const StInTurn&) = delete;
    bool HasTurn() const { return !fMissed; }

   private:
    VTask* fTask;
    bool fMissed = false;
  };

 private:
  friend class TaskThreads;
  VTask(VTaskID id, ETaskStyle style, VString name);
  void TakeTurn();
  void HandOverTurn();
  void Run(const std::function<void()>& body);

  const VTaskID fID;
  const ETaskStyle fStyle;
  const VString fName;
  bool fHoldsTurn = false;  // touched only by the task's own thread

  mutable std::mutex fStateLock;
  std::condition_variable fEnded;
  bool fDone = false;
  bool fEndedWithException = false;
  std::thread fThread;  // empty for the main task and for threads the toolbox did not start
};

}  // namespace nubo
