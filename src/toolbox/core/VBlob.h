// Blobs: byte containers, and a stream over one.
#pragma once

#include <string>
#include <string_view>

#include "toolbox/core/VStream.h"

namespace nubo {

// A block of bytes that can be read and written at any offset.
class VBlob : public VObject {
 public:
  // The most bytes a blob holds; growing past it fails instead of exhausting memory.
  static constexpr VSize kMaxSize = VSize(1) << 32;

  virtual VSize GetSize() const = 0;
  // Copies up to count bytes from offset; outCopied (when given) receives how many.
  // An offset outside the blob is an error.
  virtual VError GetData(void* buffer, VSize count, VSize offset, VSize* outCopied = nullptr) const = 0;
  // Writes count bytes at offset, growing the blob; offset may be at most the size.
  virtual VError PutData(const void* data, VSize count, VSize offset) = 0;
  // Shortens the blob, or lengthens it with zeros.
  virtual VError SetSize(VSize size) = 0;

  bool IsEmpty() const { return GetSize() == 0; }
  void Clear() { SetSize(0); }
  // The blob's content becomes a copy of the bytes.
  VError FromData(const void* data, VSize size);
};

// A blob whose bytes lie in one block of memory. It either owns its bytes or, when made
// over a block, borrows it: the caller keeps the block alive and unchanged while the blob
// refers to it, and the first change copies the bytes into the blob's own memory.
class VBlobWithPtr : public VBlob {
 public:
  VBlobWithPtr() = default;
  // Borrows the block (not copied).
  VBlobWithPtr(const void* data, VSize size);
  VBlobWithPtr(VBlobWithPtr&& other) noexcept;
  VBlobWithPtr& operator=(VBlobWithPtr&& other) noexcept;
  VBlobWithPtr(const VBlobWithPtr&) = delete;
  VBlobWithPtr& operator=(const VBlobWithPtr&) = delete;

  VSize GetSize() const override { return fBorrowed ? fBorrowedSize : static_cast<VSize>(fOwned.size()); }
  VError GetData(void* buffer, VSize count, VSize offset, VSize* outCopied = nullptr) const override;
  VError PutData(const void* data, VSize count, VSize offset) override;
  VError SetSize(VSize size) override;

  // The bytes, valid until the blob changes.
  const void* GetDataPtr() const { return fBorrowed ? fBorrowed : fOwned.data(); }
  std::string_view GetBytes() const { return {static_cast<const char*>(GetDataPtr()), static_cast<size_t>(GetSize())}; }
  // Writable bytes; a borrowed block is copied first (null when that fails).
  void* GetWritableDataPtr();
  // Takes over the bytes of a string without copying.
  void AdoptBytes(std::string&& bytes);
  void Swap(VBlobWithPtr& other) noexcept;

 private:
  VError Own();

  std::string fOwned;
  const void* fBorrowed = nullptr;
  VSize fBorrowedSize = 0;
};

// A stream over a blob. Reading reads the blob as it is; writing replaces the blob's
// content when the stream is closed with its bytes kept, and leaves it untouched otherwise.
// The blob must outlive the stream.
class VBlobStream : public VStream {
 public:
  explicit VBlobStream(VBlob* blob) : fBlob(blob) {}
  ~VBlobStream() override;

 protected:
  VError DoOpenReading() override { return fBlob ? VE_OK : kToolboxErrorRead; }
  VError DoCloseReading() override { return VE_OK; }
  VError DoOpenWriting() override;
  VError DoCloseWriting(bool keep) override;
  VError DoGetData(VSize pos, void* buffer, VSize& inOutCount) override;
  VError DoPutData(VSize pos, const void* data, VSize count) override;
  VSize DoGetSize() const override { return fBlob ? fBlob->GetSize() : 0; }

 private:
  VBlob* fBlob;
  VBlobWithPtr fPending;  // what is being written, until it is kept
};

}  // namespace nubo
