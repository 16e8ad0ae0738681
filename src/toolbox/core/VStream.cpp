/*
 * Drives a stream through its closed, reading and writing states and keeps position, size and
 * first error, leaving the bytes themselves to the Do hooks. GetBytes and PutBytes hand fPos to
 * the hook and advance it by what was moved; typed values pass through them too. VPtrStream
 * supplies the hooks for a block of memory.
 */
#include "toolbox/core/VStream.h"

#include <algorithm>
#include <limits>

namespace nubo {

VByteOrder VStream::GetByteOrder() const {
  if (!fNeedSwap) return kNativeByteOrder;
  return kNativeByteOrder == VByteOrder::kBigEndian ? VByteOrder::kLittleEndian : VByteOrder::kBigEndian;
}

// Keeps only the first error but returns the one passed in, so the caller sees the failure at
// hand.
VError VStream::Fail(VError error) {
  if (fLastError == VE_OK) fLastError = error;
  return error;
}

VError VStream::OpenReading() {
  if (fState != State::kClosed) return kToolboxErrorRead;
  fLastError = VE_OK;
  fPos = 0;
  VError error = DoOpenReading();
  // The state changes only after the hook succeeds, so a failed opening leaves the stream closed
  // and it can be tried again.
  if (error != VE_OK) return Fail(error);
  fState = State::kReading;
  return VE_OK;
}

VError VStream::CloseReading() {
  if (fState != State::kReading) return kToolboxErrorRead;
  fState = State::kClosed;
  fPos = 0;
  return DoCloseReading();
}

VError VStream::OpenWriting() {
  if (fState != State::kClosed) return kToolboxErrorWrite;
  fLastError = VE_OK;
  fPos = 0;
  fWrittenSize = 0;
  VError error = DoOpenWriting();
  if (error != VE_OK) return Fail(error);
  fState = State::kWriting;
  return VE_OK;
}

VError VStream::CloseWriting(bool keep) {
  if (fState != State::kWriting) return kToolboxErrorWrite;
  fState = State::kClosed;
  fPos = 0;
  // A kept error turns keep into a discard. The hook still runs, and the kept error outranks
  // whatever it returns.
  bool commit = keep && fLastError == VE_OK;
  VError error = DoCloseWriting(commit);
  if (fLastError != VE_OK) return fLastError;
  return Fail(error);
}

// The hooks are virtual, so the subclass destructor must call this while its own overrides are
// still in effect.
void VStream::CloseOnDestruction() {
  if (fState == State::kWriting) {
    fState = State::kClosed;
    DoCloseWriting(false);
  } else if (fState == State::kReading) {
    fState = State::kClosed;
    DoCloseReading();
  }
}

VError VStream::GetBytes(void* buffer, VSize& inOutCount) {
  VSize wanted = inOutCount;
  inOutCount = 0;
  if (wanted < 0 || (wanted > 0 && buffer == nullptr)) return Fail(kToolboxErrorBadData);
  auto* bytes = static_cast<unsigned char*>(buffer);
  VError error = fLastError;
  if (error == VE_OK && fState != State::kReading) error = Fail(kToolboxErrorRead);
  if (error == VE_OK && wanted > 0) {
    VSize count = wanted;
    error = DoGetData(fPos, bytes, count);
    // With 5 bytes left and 8 wanted, fPos moves by 5, the result is kToolboxErrorRead and the
    // last 3 bytes of the buffer are zeroed below.
    count = std::clamp<VSize>(count, 0, wanted);
    fPos += count;
    inOutCount = count;
    if (error == VE_OK && count < wanted) error = kToolboxErrorRead;  // past the end
    if (error != VE_OK) Fail(error);
  }
  if (inOutCount < wanted) std::fill(bytes + inOutCount, bytes + wanted, 0);
  return error;
}

VError VStream::PutBytes(const void* data, VSize count) {
  if (fLastError != VE_OK) return fLastError;
  if (fState != State::kWriting) return Fail(kToolboxErrorWrite);
  if (count < 0 || (count > 0 && data == nullptr)) return Fail(kToolboxErrorBadData);
  if (count == 0) return VE_OK;
  // Compared by subtraction because fPos + count could itself overflow.
  if (count > std::numeric_limits<VSize>::max() - fPos) return Fail(kToolboxErrorLimit);
  VError error = DoPutData(fPos, data, count);
  if (error != VE_OK) return Fail(error);
  fPos += count;
  // Going back does not shrink the size: with 100 bytes written, 4 more at position 10 leave fPos
  // at 14 and the size at 100.
  fWrittenSize = std::max(fWrittenSize, fPos);
  return VE_OK;
}

void VStream::Reverse(unsigned char* bytes, size_t count) { std::reverse(bytes, bytes + count); }

VError VStream::SetPos(VSize pos) {
  if (fLastError != VE_OK) return fLastError;
  if (fState == State::kClosed) return Fail(kToolboxErrorRead);
  if (pos < 0 || pos > GetSize()) return Fail(IsWriting() ? kToolboxErrorWrite : kToolboxErrorRead);
  fPos = pos;
  return VE_OK;
}

VSize VStream::GetSize() const { return fState == State::kWriting ? fWrittenSize : DoGetSize(); }

VPtrStream::VPtrStream(const void* data, VSize size)
    : fData(static_cast<const unsigned char*>(data)), fSize(data != nullptr && size > 0 ? size : 0) {}

VPtrStream::~VPtrStream() { CloseOnDestruction(); }

// SetPos and GetBytes keep pos within fSize, so the difference is never negative.
VError VPtrStream::DoGetData(VSize pos, void* buffer, VSize& inOutCount) {
  inOutCount = std::min(inOutCount, fSize - pos);
  std::memcpy(buffer, fData + pos, static_cast<size_t>(inOutCount));
  return VE_OK;
}

}  // namespace nubo
