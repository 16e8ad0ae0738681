// VCriticalSection: a recursive lock, and StLocker, the scope that holds one.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "toolbox/core/Types.h"

namespace nubo {

// The task that holds the lock may take it again; it is free once every Lock and successful
// TryToLock has had its Unlock. A cooperative task that must wait for the lock hands its turn
// on meanwhile (see VTask), so a holder that yields inside the lock can always come back to
// release it.
class VCriticalSection {
 public:
  VCriticalSection() = default;
  VCriticalSection(const VCriticalSection&) = delete;
  VCriticalSection& operator=(const VCriticalSection&) = delete;
  // Destroying a lock that a task holds is a fault of the caller.
  ~VCriticalSection() = default;

  // Waits until the calling task holds the lock; always true.
  bool Lock();
  // Takes the lock only when that needs no waiting; true when the calling task holds it.
  bool TryToLock();
  // False, with nothing changed, when the calling task does not hold the lock.
  bool Unlock();

  bool IsLockedByCurrentThread() const { return fOwner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
  // How many times the calling task holds the lock; 0 when it does not.
  sLONG GetLockCount() const { return IsLockedByCurrentThread() ? fCount : 0; }

 private:
  void TakeOwnership();

  std::mutex fMutex;
  // The holder, written only by the holder itself: a task that reads its own id here holds
  // the lock, whatever other threads do meanwhile.
  std::atomic<std::thread::id> fOwner{};
  sLONG fCount = 0;  // touched only by the holder
};

// Holds the lock from its construction to its end. A null lock is allowed and does nothing.
class StLocker {
 public:
  explicit StLocker(VCriticalSection& lock) : fLock(&lock) { fLock->Lock(); }
  explicit StLocker(VCriticalSection* lock) : fLock(lock) {
    if (fLock) fLock->Lock();
  }
  ~StLocker() {
    if (fLock) fLock->Unlock();
  }
  StLocker(const StLocker&) = delete;
  StLocker& operator=(const StLocker&) = delete;

 private:
  VCriticalSection* fLock;
};

}  // namespace nubo
