/*
 * Implements a byte container that either owns a string or borrows the caller's block, and a
 * stream over a blob. Changing single bytes or setting a nonzero size goes through Own, which
 * first turns a borrowed block into a private copy. The stream reads straight from its blob but
 * collects written bytes in a pending one, which replaces the blob's content only at closing.
 */
#include "toolbox/core/VBlob.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace nubo {

// Emptying comes first because PutData never shortens: 4 bytes written over 10 would leave the
// last 6 in place.
VError VBlob::FromData(const void* data, VSize size) {
  if (size < 0 || (size > 0 && data == nullptr)) return kToolboxErrorBadData;
  if (VError error = SetSize(0); error != VE_OK) return error;
  return PutData(data, size, 0);
}

// A null pointer or a size of 0 or less gives an empty owning blob, so a set fBorrowed means at
// least one byte.
VBlobWithPtr::VBlobWithPtr(const void* data, VSize size)
    : fBorrowed(data != nullptr && size > 0 ? data : nullptr), fBorrowedSize(fBorrowed ? size : 0) {}

VBlobWithPtr::VBlobWithPtr(VBlobWithPtr&& other) noexcept { Swap(other); }

// The old bytes end up in taken and are freed on return. Self-assignment keeps the content, which
// travels to taken and back.
VBlobWithPtr& VBlobWithPtr::operator=(VBlobWithPtr&& other) noexcept {
  VBlobWithPtr taken(std::move(other));
  Swap(taken);
  return *this;
}

void VBlobWithPtr::Swap(VBlobWithPtr& other) noexcept {
  fOwned.swap(other.fOwned);
  std::swap(fBorrowed, other.fBorrowed);
  std::swap(fBorrowedSize, other.fBorrowedSize);
}

void VBlobWithPtr::AdoptBytes(std::string&& bytes) {
  fOwned = std::move(bytes);
  fBorrowed = nullptr;
  fBorrowedSize = 0;
}

VError VBlobWithPtr::Own() {
  if (!fBorrowed) return VE_OK;
  try {
    fOwned.assign(static_cast<const char*>(fBorrowed), static_cast<size_t>(fBorrowedSize));
  } catch (const std::bad_alloc&) {
    // The borrowed pointer is still set here, so after a failed copy the blob reads as before.
    return kToolboxErrorMemory;
  }
  fBorrowed = nullptr;
  fBorrowedSize = 0;
  return VE_OK;
}

void* VBlobWithPtr::GetWritableDataPtr() { return Own() == VE_OK ? fOwned.data() : nullptr; }

VError VBlobWithPtr::GetData(void* buffer, VSize count, VSize offset, VSize* outCopied) const {
  if (outCopied) *outCopied = 0;
  VSize size = GetSize();
  if (count < 0 || offset < 0 || offset > size || (count > 0 && buffer == nullptr)) return kToolboxErrorBadData;
  // With 10 bytes, offset 8 and count 5 copy 2; offset 10 copies none and still succeeds.
  VSize copied = std::min(count, size - offset);
  if (copied > 0) std::memcpy(buffer, static_cast<const char*>(GetDataPtr()) + offset, static_cast<size_t>(copied));
  if (outCopied) *outCopied = copied;
  return VE_OK;
}

VError VBlobWithPtr::PutData(const void* data, VSize count, VSize offset) {
  if (count < 0 || offset < 0 || offset > GetSize() || (count > 0 && data == nullptr)) return kToolboxErrorBadData;
  // Compared by subtraction, since offset + count could overflow.
  if (count > kMaxSize - offset) return kToolboxErrorLimit;
  if (count == 0) return VE_OK;
  if (VError error = Own(); error != VE_OK) return error;
  try {
    size_t end = static_cast<size_t>(offset + count);
    if (end > fOwned.size()) fOwned.resize(end);
  } catch (const std::bad_alloc&) {
    return kToolboxErrorMemory;
  }
  std::memmove(fOwned.data() + offset, data, static_cast<size_t>(count));
  return VE_OK;
}

VError VBlobWithPtr::SetSize(VSize size) {
  if (size < 0) return kToolboxErrorBadData;
  if (size > kMaxSize) return kToolboxErrorLimit;
  if (size == 0) {  // dropping everything never needs a copy
    AdoptBytes(std::string());
    return VE_OK;
  }
  if (VError error = Own(); error != VE_OK) return error;
  try {
    fOwned.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return kToolboxErrorMemory;
  }
  return VE_OK;
}

// Must be called here: from the base destructor, virtual calls would no longer reach this class's
// overrides.
VBlobStream::~VBlobStream() { CloseOnDestruction(); }

VError VBlobStream::DoOpenWriting() {
  if (!fBlob) return kToolboxErrorWrite;
  fPending.Clear();
  return VE_OK;
}

VError VBlobStream::DoCloseWriting(bool keep) {
  VError error = VE_OK;
  if (keep && fBlob) {
    if (auto* target = dynamic_cast<VBlobWithPtr*>(fBlob)) {
      // Exchanges buffers without copying; the old content lands in fPending and is dropped by the
      // Clear below.
      target->Swap(fPending);
    } else {
      error = fBlob->FromData(fPending.GetDataPtr(), fPending.GetSize());
    }
  }
  fPending.Clear();
  return error;
}

VError VBlobStream::DoGetData(VSize pos, void* buffer, VSize& inOutCount) {
  VSize copied = 0;
  VError error = fBlob->GetData(buffer, inOutCount, pos, &copied);
  inOutCount = copied;
  return error;
}

VError VBlobStream::DoPutData(VSize pos, const void* data, VSize count) { return fPending.PutData(data, count, pos); }

}  // namespace nubo
