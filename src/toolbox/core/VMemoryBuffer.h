// A growable block of bytes owned by its holder: the memory target of writers and of
// the host's binary storage.
#pragma once

#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "toolbox/core/Types.h"

namespace nubo {

class VMemoryBuffer {
 public:
  // The most bytes a buffer holds; appending past it fails instead of exhausting memory.
  static constexpr VSize kMaxSize = VSize(1) << 32;

  VMemoryBuffer() = default;

  const void* GetDataPtr() const { return fBytes.data(); }
  void* GetDataPtr() { return fBytes.data(); }
  VSize GetDataSize() const { return static_cast<VSize>(fBytes.size()); }
  std::string_view GetBytes() const { return fBytes; }
  bool IsEmpty() const { return fBytes.empty(); }

  // False, with the buffer unchanged, when the bytes cannot be added.
  bool AddData(const void* data, VSize size) {
    if (size < 0 || size > kMaxSize - GetDataSize()) return false;
    try {
      fBytes.append(static_cast<const char*>(data), static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  bool SetDataSize(VSize size) {
    if (size < 0 || size > kMaxSize) return false;
    try {
      fBytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  void Clear() { fBytes.clear(); }
  // Hands the bytes to the caller and leaves the buffer empty.
  std::string TakeBytes() { return std::exchange(fBytes, std::string()); }

 private:
  std::string fBytes;
};

}  // namespace nubo
