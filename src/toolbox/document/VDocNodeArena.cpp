/*
 * Hands out memory from counted chunks. The arena holds its current chunk and an array holds the
 * chunk it lies in, so the memory can outlive the arena. The last Release frees a chunk whole.
 */
#include "toolbox/document/VDocNodeArena.h"

#include <algorithm>
#include <new>
#include <utility>

namespace nubo {

namespace {

static_assert(VDocNodeArena::Chunk::kHeaderBytes >= sizeof(VDocNodeArena::Chunk) &&
              VDocNodeArena::Chunk::kHeaderBytes % VDocNodeArena::kAlignment == 0);

// An array follows the chunk it lies in (null for the heap), aligned for any object.
constexpr size_t kArrayHeaderBytes = VDocNodeArena::RoundUp(sizeof(VDocNodeArena::Chunk*));

VDocNodeArena::Chunk*& ChunkOfArray(void* array) {
  return *reinterpret_cast<VDocNodeArena::Chunk**>(static_cast<std::byte*>(array) - kArrayHeaderBytes);
}

}  // namespace

thread_local VDocNodeArena* VDocNodeArena::sArrayArena = nullptr;

VDocNodeArena::~VDocNodeArena() {
  if (fChunk) fChunk->Release();
}

void* VDocNodeArena::AllocateArray(size_t size) {
  // Takes the thread's arena for this one array; the next one comes from the heap unless an arena
  // is named again.
  VDocNodeArena* arena = std::exchange(sArrayArena, nullptr);
  std::byte* memory = static_cast<std::byte*>(arena ? arena->Allocate(kArrayHeaderBytes + size)
                                                    : ::operator new(kArrayHeaderBytes + size));
  void* array = memory + kArrayHeaderBytes;
  ChunkOfArray(array) = arena ? arena->HoldCurrentChunk() : nullptr;
  return array;
}

void VDocNodeArena::FreeArray(void* array) {
  if (Chunk* chunk = ChunkOfArray(array)) {
    chunk->Release();
    return;
  }
  ::operator delete(static_cast<void*>(static_cast<std::byte*>(array) - kArrayHeaderBytes));
}

void VDocNodeArena::StartChunk(size_t size) {
  // Made before the old chunk is given up, so a failed allocation leaves the arena as it was.
  Chunk* chunk = Chunk::Make(std::max(size, fNextCapacity));
  if (fChunk) fChunk->Release();
  fChunk = chunk;
  fUsed = 0;
  fNextCapacity = std::min(fNextCapacity * 2, kMaxChunkBytes);
}

VDocNodeArena::Chunk* VDocNodeArena::Chunk::Make(size_t capacity) {
  void* memory = ::operator new(kHeaderBytes + capacity);
  return new (memory) Chunk(capacity);
}

void VDocNodeArena::Chunk::Release() {
  // Acquire-release order lets the last holder see what other threads wrote before their release.
  if (fLive.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  this->~Chunk();
  ::operator delete(static_cast<void*>(this));
}

}  // namespace nubo
