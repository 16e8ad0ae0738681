// VMemory: blocks of plain memory that cross library boundaries: one library allocates, another
// frees.
#pragma once

#include "toolbox/core/Types.h"

namespace nubo {

class VMemory {
 public:
  // A block of at least `size` bytes, not cleared; null when the size is negative or the
  // memory cannot be had. The tag names the block's purpose ('comp', ...) for whoever
  // debugs memory; it does not change the allocation.
  static void* NewPtr(VSize size, OsType tag);
  // Frees a block from NewPtr; null is allowed.
  static void DisposePtr(void* block);
};

}  // namespace nubo
