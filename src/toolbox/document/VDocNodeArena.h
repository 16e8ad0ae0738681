// The memory a copy of a subtree makes its nodes in. A copy of a document makes tens of
// thousands of nodes at once and drops them at once; taken one by one from the heap they
// cost more than copying them. An arena carves them from a few blocks (chunks) instead.
//
// A chunk counts what lives in it and goes back to the heap when the last of it is gone, so
// a node keeps the usual lifetime of a counted object: one that outlives its copy (moved to
// another document, held by a layout) keeps its chunk, and only its chunk, alive.
#pragma once

#include <atomic>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace nubo {

class VDocNodeArena {
 public:
  class Chunk;

  // Every object and array starts at a multiple of this.
  static constexpr size_t kAlignment = alignof(std::max_align_t);
  static constexpr size_t RoundUp(size_t size) { return (size + kAlignment - 1) / kAlignment * kAlignment; }

  VDocNodeArena() = default;
  ~VDocNodeArena();
  VDocNodeArena(const VDocNodeArena&) = delete;
  VDocNodeArena& operator=(const VDocNodeArena&) = delete;

  // Memory for one object of `size` bytes, aligned for any object, in the current chunk.
  void* Allocate(size_t size) {
    size = RoundUp(size);
    if (!fChunk || fUsed + size > fChunk->fCapacity) StartChunk(size);
    void* memory = fChunk->Bytes() + fUsed;
    fUsed += size;
    return memory;
  }
  // Once the object is made in the memory Allocate gave: the chunk it lies in, which keeps
  // the memory until Chunk::Release is called once for it. An object that failed to be made
  // is not held, and its memory goes with the chunk.
  Chunk* HoldCurrentChunk() {
    fChunk->fLive.fetch_add(1, std::memory_order_relaxed);
    return fChunk;
  }

  // Reserves room for `count` elements in an empty list whose allocator is VDocArenaAllocator,
  // in the arena: a copy's lists of children are made with its nodes.
  template <class T, class Allocator>
  void Reserve(std::vector<T, Allocator>& list, size_t count);

  // Memory for an array of the lists' allocator: in the arena that Reserve names on this
  // thread, else on the heap. Either way the array says where it lies, so freeing it needs
  // no allocator state.
  static void* AllocateArray(size_t size);
  static void FreeArray(void* array);

  class Chunk {
   public:
    // Gives back the memory of one object; the last one frees the chunk.
    void Release();

   private:
    friend class VDocNodeArena;
    explicit Chunk(size_t capacity) : fCapacity(capacity) {}
    static Chunk* Make(size_t capacity);
    std::byte* Bytes() { return reinterpret_cast<std::byte*>(this) + kHeaderBytes; }

    // What was carved from the chunk and still lives, and one more while the arena fills it.
    std::atomic<size_t> fLive{1};
    size_t fCapacity;

   public:
    // The bytes of a chunk follow its header.
    static constexpr size_t kHeaderBytes = 2 * sizeof(size_t);
  };

 private:
  // Chunks grow from small, so that copying a row costs little, to a size at which one node
  // that outlives its copy keeps little else alive.
  static constexpr size_t kFirstChunkBytes = size_t{2} * 1024;
  static constexpr size_t kMaxChunkBytes = size_t{64} * 1024;

  void StartChunk(size_t size);

  // The arena that the next array of this thread comes from, while Reserve runs. A host may
  // load the library at run time, so the variable keeps the default thread-local model.
  static thread_local VDocNodeArena* sArrayArena;

  Chunk* fChunk = nullptr;  // the chunk being filled
  size_t fUsed = 0;
  size_t fNextCapacity = kFirstChunkBytes;
};

// The allocator of lists that a copy makes in its arena (see VDocNodeArena::Reserve). All
// of them are equal: each frees any array.
template <class T>
class VDocArenaAllocator {
 public:
  using value_type = T;
  VDocArenaAllocator() = default;
  template <class U>
  VDocArenaAllocator(const VDocArenaAllocator<U>&) {}

  T* allocate(size_t count) { return static_cast<T*>(VDocNodeArena::AllocateArray(count * sizeof(T))); }
  void deallocate(T* array, size_t) { VDocNodeArena::FreeArray(array); }
  template <class U>
  bool operator==(const VDocArenaAllocator<U>&) const {
    return true;
  }
};

template <class T, class Allocator>
void VDocNodeArena::Reserve(std::vector<T, Allocator>& list, size_t count) {
  static_assert(std::is_same_v<Allocator, VDocArenaAllocator<T>>);
  struct Scope {
    explicit Scope(VDocNodeArena* arena) { sArrayArena = arena; }
    ~Scope() { sArrayArena = nullptr; }
  } scope(this);
  list.reserve(count);
}

}  // namespace nubo
