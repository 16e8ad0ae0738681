/*
 * Implements a recursive lock in which the owner id decides whether a call just counts or goes to
 * the mutex.
 */
#include "toolbox/core/VCriticalSection.h"

#include "toolbox/core/VTask.h"

namespace nubo {

bool VCriticalSection::Lock() {
  if (IsLockedByCurrentThread()) {
    ++fCount;
    return true;
  }
  if (!fMutex.try_lock()) {
    VTask::StOutOfTurn outOfTurn;
    fMutex.lock();
  }
  TakeOwnership();
  return true;
}

bool VCriticalSection::TryToLock() {
  if (IsLockedByCurrentThread()) {
    ++fCount;
    return true;
  }
  if (!fMutex.try_lock()) return false;
  TakeOwnership();
  return true;
}

bool VCriticalSection::Unlock() {
  if (!IsLockedByCurrentThread()) return false;
  if (--fCount == 0) {
    // The owner is cleared before the mutex is released; done afterwards, it could wipe out the id
    // of the next holder.
    fOwner.store(std::thread::id(), std::memory_order_relaxed);
    fMutex.unlock();
  }
  return true;
}

void VCriticalSection::TakeOwnership() {
  fOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
  fCount = 1;
}

}  // namespace nubo
