/*
 * One buffer serves both directions: it holds bytes read ahead while reading and bytes not yet
 * written while writing, with fBufferStart giving its place in the file. Reading uses fDescriptor
 * directly. Writing goes through a VFileReplacer, so the file at fPath changes only when
 * DoCloseWriting is told to keep the bytes and the commit succeeds.
 */
#include "toolbox/core/VFileStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "toolbox/core/VFileReplacer.h"

namespace nubo {

VFileStream::VFileStream(const VFilePath& path) : fPath(path) {}

// Closing belongs in this destructor: once the base's destructor runs, virtual calls no longer
// reach this class's overrides.
VFileStream::~VFileStream() { CloseOnDestruction(); }

VError VFileStream::DoOpenReading() {
  fDescriptor = ::open(fPath.GetNativePath().c_str(), O_RDONLY | O_CLOEXEC);
  if (fDescriptor < 0) return errno == ENOENT ? kToolboxErrorFileNotFound : kToolboxErrorRead;
  struct stat info {};
  if (::fstat(fDescriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    DoCloseReading();
    return kToolboxErrorRead;
  }
  // The size is taken once, at opening, and DoGetData reads no further, even if the file grows
  // meanwhile.
  fReadSize = static_cast<VSize>(info.st_size);
  fBuffer.clear();
  fBufferStart = 0;
  return VE_OK;
}

VError VFileStream::DoCloseReading() {
  if (fDescriptor >= 0) ::close(fDescriptor);
  fDescriptor = -1;
  fBuffer.clear();
  fBuffer.shrink_to_fit();
  return VE_OK;
}

VError VFileStream::DoGetData(VSize pos, void* buffer, VSize& inOutCount) {
  auto* out = static_cast<char*>(buffer);
  // A position at or past the end makes this zero or negative; the loop is then skipped and the
  // count comes back as 0 with VE_OK.
  VSize wanted = std::min(inOutCount, fReadSize - pos);
  VSize done = 0;
  inOutCount = 0;
  // Each pass either copies from the buffer or refills it at the wanted position. With bytes 0 to
  // 65535 buffered, 100 bytes at 65500 take 36 from the buffer, then a refill at 65536 supplies
  // the other 64.
  while (done < wanted) {
    VSize at = pos + done;
    VSize bufferEnd = fBufferStart + static_cast<VSize>(fBuffer.size());
    if (at >= fBufferStart && at < bufferEnd) {
      VSize n = std::min(wanted - done, bufferEnd - at);
      std::memcpy(out + done, fBuffer.data() + (at - fBufferStart), static_cast<size_t>(n));
      done += n;
      continue;
    }
    try {
      fBuffer.resize(static_cast<size_t>(kBufferSize));
    } catch (const std::bad_alloc&) {
      return kToolboxErrorMemory;
    }
    ssize_t got = ::pread(fDescriptor, fBuffer.data(), fBuffer.size(), static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      fBuffer.clear();
      inOutCount = done;
      return got < 0 ? kToolboxErrorRead : VE_OK;  // a file that shrank ends early
    }
    // The buffer shrinks to what really arrived, because its size marks the end of the valid
    // bytes.
    fBuffer.resize(static_cast<size_t>(got));
    fBufferStart = at;
  }
  inOutCount = done;
  return VE_OK;
}

VSize VFileStream::DoGetSize() const {
  if (fDescriptor >= 0) return fReadSize;
  VSize size = 0;
  return VFile(fPath).GetSize(size) == VE_OK ? size : 0;
}

VError VFileStream::DoOpenWriting() {
  auto replacer = std::make_unique<VFileReplacer>(fPath);
  if (VError error = replacer->Open(); error != VE_OK) return error;
  fReplacer = std::move(replacer);
  fBuffer.clear();
  fBufferStart = 0;
  return VE_OK;
}

VError VFileStream::FlushWrites() {
  if (fBuffer.empty()) return VE_OK;
  VError error = fReplacer->WriteAt(fBufferStart, fBuffer.data(), static_cast<VSize>(fBuffer.size()));
  // The start moves past the flushed bytes, so the emptied buffer still ends where the next write
  // in sequence begins.
  fBufferStart += static_cast<VSize>(fBuffer.size());
  fBuffer.clear();
  return error;
}

VError VFileStream::DoPutData(VSize pos, const void* data, VSize count) {
  VSize bufferEnd = fBufferStart + static_cast<VSize>(fBuffer.size());
  if (pos != bufferEnd) {  // writing elsewhere: what is buffered goes first
    if (VError error = FlushWrites(); error != VE_OK) return error;
    fBufferStart = pos;
  }
  // With 60000 bytes buffered, 10000 more would pass 65536, so the 60000 are flushed and the 10000
  // buffered. A block of 70000 goes straight to the file after the flush.
  if (static_cast<VSize>(fBuffer.size()) + count > kBufferSize) {
    if (VError error = FlushWrites(); error != VE_OK) return error;
    if (count >= kBufferSize) {
      VError error = fReplacer->WriteAt(pos, data, count);
      fBufferStart = pos + count;
      return error;
    }
  }
  try {
    fBuffer.append(static_cast<const char*>(data), static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    return kToolboxErrorMemory;
  }
  return VE_OK;
}

VError VFileStream::DoCloseWriting(bool keep) {
  // Without `keep` the buffered bytes are dropped unwritten.
  VError error = keep ? FlushWrites() : VE_OK;
  if (keep && error == VE_OK) error = fReplacer->Commit();
  fReplacer.reset();  // discards whatever was not committed
  fBuffer.clear();
  fBuffer.shrink_to_fit();
  return error;
}

}  // namespace nubo
