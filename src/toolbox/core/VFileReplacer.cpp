/*
 * New content goes to a temporary file beside the target, and a rename puts it in place. Open
 * settles both native paths and creates the temporary file, WriteAt fills it by position, and
 * Commit syncs, closes and renames it. fDescriptor carries the state: it is non-negative only
 * between a successful Open and the following Commit or Discard, and outside that span writing and
 * committing fail while discarding does nothing.
 */
#include "toolbox/core/VFileReplacer.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nubo {

namespace {

std::atomic<int> sCallsBeforeFailure{0};
std::atomic<unsigned> sTempCounter{0};

// True when the injected failure is due now.
bool InjectedFailure() {
  // Counts down without a lock. After a store of 3, two calls take the counter to 1 and return
  // false, the third takes it to 0 and returns true, and later calls find 0 and succeed.
  int left = sCallsBeforeFailure.load(std::memory_order_relaxed);
  while (left > 0) {
    if (sCallsBeforeFailure.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) return left == 1;
  }
  return false;
}

// "/a/b.txt" gives "/a", "/b.txt" gives "/", and a bare "b.txt" gives ".", the current folder.
std::string ParentFolder(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void VFileReplacer::FailNthCallForTesting(int n) { sCallsBeforeFailure.store(n < 0 ? 0 : n); }

VError VFileReplacer::Open() {
  if (IsOpen() || fTarget.IsEmpty()) return kToolboxErrorWrite;
  fTargetNative = fTarget.GetNativePath();
  struct stat linkInfo {};
  // A rename onto a link's own path would replace the link with a plain file, so the resolved path
  // becomes the target and also decides where the temporary file lies.
  if (::lstat(fTargetNative.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode)) {
    if (char* resolved = ::realpath(fTargetNative.c_str(), nullptr)) {
      fTargetNative = resolved;
      std::free(resolved);
    }
  }
  // A name of its own for every writer, so that two writers never share a file and a
  // leftover from a crash never blocks a later save.
  fTempNative = fTargetNative + ".tesk-partial-" + std::to_string(::getpid()) + "-" +
                std::to_string(sTempCounter.fetch_add(1, std::memory_order_relaxed));
  if (InjectedFailure()) return kToolboxErrorWrite;
  fDescriptor = ::open(fTempNative.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fDescriptor < 0) return kToolboxErrorWrite;
  struct stat targetInfo {};
  if (::stat(fTargetNative.c_str(), &targetInfo) == 0 && S_ISREG(targetInfo.st_mode)) {
    ::fchmod(fDescriptor, targetInfo.st_mode & 07777);
  }
  return VE_OK;
}

VError VFileReplacer::WriteAt(VSize pos, const void* data, VSize count) {
  if (!IsOpen() || pos < 0 || count < 0) return kToolboxErrorWrite;
  const char* bytes = static_cast<const char*>(data);
  // pwrite may take fewer bytes than asked, so the loop goes on from where it stopped: 10 bytes at
  // position 0 of which 4 are written leave 6 for position 4.
  while (count > 0) {
    if (InjectedFailure()) return kToolboxErrorWrite;
    ssize_t written = ::pwrite(fDescriptor, bytes, static_cast<size_t>(count), static_cast<off_t>(pos));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return kToolboxErrorWrite;
    bytes += written;
    pos += written;
    count -= written;
  }
  return VE_OK;
}

VError VFileReplacer::Commit() {
  if (!IsOpen()) return kToolboxErrorWrite;
  // The sync comes before the rename; otherwise a crash could leave the target's name on content
  // that never reached the disk.
  bool ok = !InjectedFailure() && ::fsync(fDescriptor) == 0;
  // `ok` is tested last so that a failed sync does not by itself skip the close.
  ok = !InjectedFailure() && ::close(fDescriptor) == 0 && ok;
  fDescriptor = -1;
  ok = ok && !InjectedFailure() && std::rename(fTempNative.c_str(), fTargetNative.c_str()) == 0;
  if (!ok) {
    std::remove(fTempNative.c_str());
    return kToolboxErrorWrite;
  }
  // The rename itself lasts only once the folder is on the disk; failing here loses nothing.
  int folder = ::open(ParentFolder(fTargetNative).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return VE_OK;
}

void VFileReplacer::Discard() {
  if (!IsOpen()) return;
  ::close(fDescriptor);
  fDescriptor = -1;
  std::remove(fTempNative.c_str());
}

}  // namespace nubo
