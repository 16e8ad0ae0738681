#include "toolbox/core/VMemory.h"

#include <cstdlib>
#include <limits>

namespace nubo {

void* VMemory::NewPtr(VSize size, OsType tag) {
  if (size < 0 || static_cast<uLONG8>(size) > std::numeric_limits<size_t>::max()) return nullptr;
  // malloc(0) may give null; a block of zero bytes is still a block.
  return std::malloc(size == 0 ? 1 : static_cast<size_t>(size));
}

void VMemory::DisposePtr(void* block) { std::free(block); }

}  // namespace nubo
