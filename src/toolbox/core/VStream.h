// Streams: sequential and positioned access to bytes in files, blobs and memory, with
// typed values in either byte order.
#pragma once

#include <cstring>

#include "toolbox/core/Types.h"
#include "toolbox/core/VByteSwap.h"
#include "toolbox/core/VObject.h"

namespace nubo {

// A stream is closed, open for reading or open for writing. Every operation returns an
// error code; the first error is kept (GetLastError) until the stream is opened again or
// ResetLastError is called, and while it is kept, reads and writes do nothing and return
// it. Reading past the end is an error: the bytes that were missing read as zeros and
// typed values as 0.
//
// Typed values are read and written in the machine's byte order unless swapping is on.
// The swap setting survives opening and closing.
class VStream : public VObject {
 public:
  VStream() = default;
  VStream(const VStream&) = delete;
  VStream& operator=(const VStream&) = delete;
  // Subclasses close themselves in their destructors; unfinished writing is discarded.
  ~VStream() override = default;

  // Opening starts at position 0 and clears the last error. A stream that is already
  // open, in either direction, cannot be opened again.
  VError OpenReading();
  VError CloseReading();
  // Writing starts with no bytes: the stream's target gets exactly what is written.
  VError OpenWriting();
  // With `keep` true the written bytes become the target's content, unless an error
  // occurred while writing; with `keep` false, or after an error, the target keeps what it
  // held before the stream was opened. Returns the kept error or the error of finishing.
  VError CloseWriting(bool keep = true);
  bool IsReading() const { return fState == State::kReading; }
  bool IsWriting() const { return fState == State::kWriting; }

  void SetNeedSwap(bool needSwap) { fNeedSwap = needSwap; }
  bool NeedSwap() const { return fNeedSwap; }
  void SetByteOrder(VByteOrder order) { fNeedSwap = order != kNativeByteOrder; }
  VByteOrder GetByteOrder() const;

  // Reads up to inOutCount bytes; inOutCount becomes the count read. Fewer bytes than
  // asked is an error (the rest of the buffer is zeroed).
  VError GetBytes(void* buffer, VSize& inOutCount);
  VError PutBytes(const void* data, VSize count);

  VError GetByte(uBYTE& value) { return GetValue(value); }
  VError GetByte(sBYTE& value) { return GetValue(value); }
  VError GetWord(sWORD& value) { return GetValue(value); }
  VError GetWord(uWORD& value) { return GetValue(value); }
  VError GetLong(sLONG& value) { return GetValue(value); }
  VError GetLong(uLONG& value) { return GetValue(value); }
  VError GetLong8(sLONG8& value) { return GetValue(value); }
  VError GetLong8(uLONG8& value) { return GetValue(value); }
  VError GetReal(Real& value) { return GetValue(value); }
  VError GetSmallReal(float& value) { return GetValue(value); }

  // Signed values pass through the unsigned forms unchanged.
  VError PutByte(uBYTE value) { return PutValue(value); }
  VError PutWord(uWORD value) { return PutValue(value); }
  VError PutLong(uLONG value) { return PutValue(value); }
  VError PutLong8(uLONG8 value) { return PutValue(value); }
  VError PutReal(Real value) { return PutValue(value); }
  VError PutSmallReal(float value) { return PutValue(value); }

  // The position of the next byte read or written.
  VSize GetPos() const { return fPos; }
  // Reading: any position up to the size. Writing: any position up to the bytes written,
  // so that earlier bytes can be written again.
  VError SetPos(VSize pos);
  // Reading or closed: the bytes of the source. Writing: the bytes written so far.
  VSize GetSize() const;

  VError GetLastError() const { return fLastError; }
  void ResetLastError() { fLastError = VE_OK; }

 protected:
  // The hooks that subclasses give. They are called only in the matching state.
  virtual VError DoOpenReading() = 0;
  virtual VError DoCloseReading() = 0;
  virtual VError DoOpenWriting() = 0;
  virtual VError DoCloseWriting(bool keep) = 0;
  // Reads up to inOutCount bytes at pos, pos being at most the size; fewer only at the end.
  virtual VError DoGetData(VSize pos, void* buffer, VSize& inOutCount) = 0;
  // Writes at pos, pos being at most the bytes written so far.
  virtual VError DoPutData(VSize pos, const void* data, VSize count) = 0;
  // The size of the source while reading or closed.
  virtual VSize DoGetSize() const = 0;

  // For subclass destructors: closes whatever is open, discarding unfinished writing.
  void CloseOnDestruction();

 private:
  enum class State { kClosed, kReading, kWriting };

  VError Fail(VError error);

  template <class T>
  VError GetValue(T& value) {
    unsigned char bytes[sizeof(T)] = {};
    VSize count = sizeof(T);
    VError error = GetBytes(bytes, count);
    if (error != VE_OK) std::memset(bytes, 0, sizeof(T));  // a value cut short reads as 0
    if (fNeedSwap) Reverse(bytes, sizeof(T));
    std::memcpy(&value, bytes, sizeof(T));
    return error;
  }
  template <class T>
  VError PutValue(T value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if (fNeedSwap) Reverse(bytes, sizeof(T));
    return PutBytes(bytes, sizeof(T));
  }
  static void Reverse(unsigned char* bytes, size_t count);

  State fState = State::kClosed;
  VSize fPos = 0;
  VSize fWrittenSize = 0;
  VError fLastError = VE_OK;
  bool fNeedSwap = false;
};

// Reads a block of memory that the caller keeps alive and unchanged while the stream is
// open. It cannot be written.
class VPtrStream : public VStream {
 public:
  VPtrStream(const void* data, VSize size);
  ~VPtrStream() override;

 protected:
  VError DoOpenReading() override { return VE_OK; }
  VError DoCloseReading() override { return VE_OK; }
  VError DoOpenWriting() override { return kToolboxErrorWrite; }
  VError DoCloseWriting(bool) override { return VE_OK; }
  VError DoGetData(VSize pos, void* buffer, VSize& inOutCount) override;
  VError DoPutData(VSize, const void*, VSize) override { return kToolboxErrorWrite; }
  VSize DoGetSize() const override { return fSize; }

 private:
  const unsigned char* fData;
  VSize fSize;
};

}  // namespace nubo
