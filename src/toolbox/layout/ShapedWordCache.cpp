#include "toolbox/layout/ShapedWordCache.h"

#include <hb.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "toolbox/graphics/FontInternals.h"

namespace nubo::layoutimpl {

namespace {

// A table starts with this many slots and doubles when it is half full.
constexpr size_t kInitialSlots = 1024;

// What a lookup compares; its hash is worked out once, before any lock is taken.
struct Key {
  const void* face;  // the font file: entries are in its design units
  std::u16string_view text;
  bool rightToLeft;
  uint32_t script;
  uint64_t hash;
};

uint64_t Mix(uint64_t value) {
  value ^= value >> 33;
  value *= 0xff51afd7ed558ccdULL;
  value ^= value >> 33;
  value *= 0xc4ceb9fe1a85ec53ULL;
  return value ^ (value >> 33);
}

// Never 0, which marks an empty slot.
uint64_t HashOf(const void* face, std::u16string_view text, bool rightToLeft, uint32_t script) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (char16_t c : text) hash = (hash ^ c) * 0x100000001b3ULL;
  hash ^= Mix(reinterpret_cast<uintptr_t>(face) ^ (static_cast<uint64_t>(script) << 1) ^ (rightToLeft ? 1 : 0));
  hash = Mix(hash);
  return hash != 0 ? hash : 1;
}

// Entries lie in a pool of fixed chunks that never move: each is one piece of a chunk, its
// key, its text and its glyphs, so that a lookup that finds it reads one place. A slot of the
// table holds the top half of its entry's hash and where the entry starts in the pool, plus
// one; 0 is an empty slot.
constexpr size_t kEntryHeader =
    5;  // words: the face (two), the script, the text's length and direction, the glyph count
constexpr uint32_t kRightToLeftBit = 0x80000000u;
constexpr size_t kWordsPerGlyph = sizeof(UnitGlyph) / sizeof(uint32_t);
static_assert(sizeof(UnitGlyph) % sizeof(uint32_t) == 0);
constexpr size_t kChunkBits = 18;
constexpr size_t kChunkWords = size_t{1} << kChunkBits;  // a megabyte
// Past this many chunks the cache starts again, as it does past its capacity of words.
constexpr size_t kMostChunks = 512;

// How many words have their memory asked for at once, few enough that what they read stays
// at hand until they are looked up; an entry of a short word fills about kLinesPrefetched
// cache lines.
constexpr size_t kWordsFetchedTogether = 32;
constexpr size_t kCacheLine = 64;
constexpr size_t kLinesPrefetched = 3;

uint32_t Tag(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }
size_t TextWords(size_t length) { return (length + 1) / 2; }

// The slots of a table; a slot once filled never changes.
struct SlotTable {
  explicit SlotTable(size_t size) : mask(size - 1), slots(new std::atomic<uint64_t>[size]()) {}
  size_t Size() const { return mask + 1; }
  const size_t mask;  // the size, a power of two, less one
  const std::unique_ptr<std::atomic<uint64_t>[]> slots;
};

// One filling of the cache, from empty to full. Lookups read it without a lock: an entry is
// written whole before the slot that names it is filled (a release store that the lookup's
// acquire load pairs with), and neither the entry nor a table that lookups may still read
// goes away before the generation does. Adding takes the cache's lock.
class Generation {
 public:
  Generation() {
    fTables.push_back(std::make_unique<SlotTable>(kInitialSlots));
    fTable.store(fTables.back().get());
  }

  const SlotTable& Table() const { return *fTable.load(std::memory_order_acquire); }

  const uint32_t* EntryAt(uint64_t slot) const {
    const size_t offset = (slot & 0xFFFFFFFFu) - 1;
    return fChunks[offset >> kChunkBits].get() + (offset & (kChunkWords - 1));
  }

  bool Matches(uint64_t slot, const Key& key) const {
    if (static_cast<uint32_t>(slot >> 32) != Tag(key.hash)) return false;
    const uint32_t* entry = EntryAt(slot);
    const void* face = nullptr;
    std::memcpy(&face, entry, sizeof face);
    const uint32_t lengthAndDirection =
        static_cast<uint32_t>(key.text.size()) | (key.rightToLeft ? kRightToLeftBit : 0);
    return face == key.face && entry[2] == key.script && entry[3] == lengthAndDirection &&
           std::memcmp(entry + kEntryHeader, key.text.data(), key.text.size() * sizeof(char16_t)) == 0;
  }

  // The slot of the table that holds the key, or the empty one where it would go, and what
  // it holds.
  std::pair<size_t, uint64_t> Find(const SlotTable& table, const Key& key) const {
    for (size_t at = key.hash & table.mask;; at = (at + 1) & table.mask) {
      const uint64_t slot = table.slots[at].load(std::memory_order_acquire);
      if (slot == 0 || Matches(slot, key)) return {at, slot};
    }
  }

  // Adds the entry's glyphs to `out`.
  void AppendGlyphs(uint64_t slot, std::vector<UnitGlyph>& out) const {
    const uint32_t* entry = EntryAt(slot);
    const size_t textLength = entry[3] & ~kRightToLeftBit;
    const size_t start = out.size();
    out.resize(start + entry[4]);
    std::memcpy(static_cast<void*>(out.data() + start), entry + kEntryHeader + TextWords(textLength),
                entry[4] * sizeof(UnitGlyph));
  }

  // Ask for the memory a lookup of the key reads, ahead of the lookup: first its slot, then,
  // once the slot is at hand, the start of the entry it names.
  static void PrefetchSlot(const SlotTable& table, const Key& key) {
    __builtin_prefetch(&table.slots[key.hash & table.mask]);
  }
  void PrefetchEntry(const SlotTable& table, const Key& key) const {
    const uint64_t slot = table.slots[key.hash & table.mask].load(std::memory_order_acquire);
    if (slot == 0) return;
    const auto* entry = reinterpret_cast<const char*>(EntryAt(slot));
    for (size_t line = 0; line < kLinesPrefetched; ++line) __builtin_prefetch(entry + line * kCacheLine);
  }

  static size_t EntryWords(size_t textLength, size_t glyphCount) {
    return kEntryHeader + TextWords(textLength) + glyphCount * kWordsPerGlyph;
  }
  // Whether an entry of this size fits in a chunk at all.
  static bool CanKeep(size_t textLength, size_t glyphCount) {
    return textLength < kRightToLeftBit && EntryWords(textLength, glyphCount) <= kChunkWords;
  }
  // Whether the entry fits in what is left, counted in words and in room.
  bool HasRoomFor(size_t textLength, size_t glyphCount) const {
    if (fEntries >= kShapedWordCacheCapacity) return false;
    return fUsed + EntryWords(textLength, glyphCount) <= kChunkWords * fChunkCount || fChunkCount < kMostChunks;
  }

  // Keeps the glyphs of a key that the table lacks, which CanKeep and HasRoomFor allowed;
  // the caller holds the cache's lock.
  void Add(const Key& key, const std::vector<UnitGlyph>& glyphs, const VRefPtr<VFont>& font) {
    const SlotTable& table = Table();
    const auto [at, found] = Find(table, key);
    if (found != 0) return;  // another thread shaped it meanwhile
    const size_t words = EntryWords(key.text.size(), glyphs.size());
    if (fUsed + words > kChunkWords * fChunkCount) {
      // An entry never straddles two chunks: the rest of this one stays empty.
      fChunks[fChunkCount++] = std::make_unique<uint32_t[]>(kChunkWords);
      fUsed = kChunkWords * (fChunkCount - 1);
    }
    const size_t start = fUsed;
    fUsed += words;
    uint32_t* entry = fChunks[start >> kChunkBits].get() + (start & (kChunkWords - 1));
    std::memcpy(entry, &key.face, sizeof key.face);
    entry[2] = key.script;
    entry[3] = static_cast<uint32_t>(key.text.size()) | (key.rightToLeft ? kRightToLeftBit : 0);
    entry[4] = static_cast<uint32_t>(glyphs.size());
    std::memcpy(entry + kEntryHeader, key.text.data(), key.text.size() * sizeof(char16_t));
    std::memcpy(entry + kEntryHeader + TextWords(key.text.size()), glyphs.data(), glyphs.size() * sizeof(UnitGlyph));
    table.slots[at].store((static_cast<uint64_t>(Tag(key.hash)) << 32) | (start + 1), std::memory_order_release);
    fFonts.try_emplace(key.face, font);
    if (++fEntries * 2 > table.Size()) Grow(table);
  }

 private:
  // A table twice the size takes the entries; lookups that began in the old one finish there.
  void Grow(const SlotTable& old) {
    auto table = std::make_unique<SlotTable>(old.Size() * 2);
    for (size_t i = 0; i < old.Size(); ++i) {
      const uint64_t slot = old.slots[i].load(std::memory_order_relaxed);
      if (slot == 0) continue;
      const uint32_t* entry = EntryAt(slot);
      const void* face = nullptr;
      std::memcpy(&face, entry, sizeof face);
      const size_t length = entry[3] & ~kRightToLeftBit;
      const std::u16string_view text(reinterpret_cast<const char16_t*>(entry + kEntryHeader), length);
      size_t at = HashOf(face, text, (entry[3] & kRightToLeftBit) != 0, entry[2]) & table->mask;
      while (table->slots[at].load(std::memory_order_relaxed) != 0) at = (at + 1) & table->mask;
      table->slots[at].store(slot, std::memory_order_relaxed);
    }
    fTable.store(table.get(), std::memory_order_release);
    fTables.push_back(std::move(table));
  }

  std::atomic<const SlotTable*> fTable{nullptr};
  std::vector<std::unique_ptr<SlotTable>> fTables;  // every table made, the current one last
  std::unique_ptr<uint32_t[]> fChunks[kMostChunks];
  size_t fChunkCount = 0;
  size_t fUsed = 0;  // words of the pool taken, counted across chunks
  size_t fEntries = 0;
  std::unordered_map<const void*, VRefPtr<VFont>> fFonts;  // keep the font files keys point to alive
};

// The cache: the generation lookups read, and the lock that adding takes.
class Cache {
 public:
  // The generation to look words up in, held for as long as the caller reads it.
  std::shared_ptr<const Generation> Current() const {
    const std::lock_guard<std::mutex> lock(fCurrentLock);
    return fCurrent;
  }

  void Add(const Key& key, const std::vector<UnitGlyph>& glyphs, const VRefPtr<VFont>& font) {
    if (!Generation::CanKeep(key.text.size(), glyphs.size())) return;  // too long a text to keep
    const std::lock_guard<std::mutex> lock(fAddLock);
    if (!fCurrent->HasRoomFor(key.text.size(), glyphs.size())) StartAgain();
    fCurrent->Add(key, glyphs, font);
  }

  void Clear() {
    const std::lock_guard<std::mutex> lock(fAddLock);
    StartAgain();
  }

 private:
  // Lookups that hold the full generation go on reading it; it goes once the last lets go.
  void StartAgain() {
    auto fresh = std::make_shared<Generation>();
    const std::lock_guard<std::mutex> lock(fCurrentLock);
    fCurrent = std::move(fresh);
  }

  mutable std::mutex fCurrentLock;
  std::mutex fAddLock;
  // The pointer changes under both locks, so either reads it; what it points to grows under
  // the adding lock alone, and lookups read that with neither.
  std::shared_ptr<Generation> fCurrent = std::make_shared<Generation>();
};

Cache& GetCache() {
  static Cache* cache = new Cache;  // used by layouts that static destructors may release
  return *cache;
}

// The calling thread's shaping buffer: made once, it keeps the room that earlier words grew.
hb_buffer_t* ThreadBuffer() {
  struct Destroy {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
  };
  thread_local std::unique_ptr<hb_buffer_t, Destroy> buffer(hb_buffer_create());
  return buffer.get();
}

Key MakeKey(const ShapeRequest& request) {
  if (!request.font || !*request.font) return Key{nullptr, {}, false, 0, 0};
  const void* face = &(*request.font)->GetFile();
  return Key{face, request.text, request.rightToLeft, request.script,
             HashOf(face, request.text, request.rightToLeft, request.script)};
}

// The calling thread's keys. Reaching a thread's own variable from a shared library costs a
// call, which the compiler would repeat at every use of the variable it saw.
[[gnu::noinline]] std::vector<Key>& ThreadKeys() {
  thread_local std::vector<Key> keys;
  return keys;
}

}  // namespace

std::vector<UnitGlyph> ShapeUncached(const ShapeRequest& request) {
  std::vector<UnitGlyph> glyphs;
  if (!request.font || !*request.font || request.text.empty()) return glyphs;
  hb_buffer_t* buffer = ThreadBuffer();
  hb_buffer_clear_contents(buffer);
  const auto length = static_cast<int>(request.text.size());
  hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(request.text.data()), length, 0, length);
  hb_buffer_set_direction(buffer, request.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, static_cast<hb_script_t>(request.script));
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(fontimpl::GetHBFont(**request.font), buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  glyphs.reserve(count);
  for (unsigned i = 0; i < count; ++i)
    glyphs.push_back({infos[i].codepoint, static_cast<int32_t>(infos[i].cluster), positions[i].x_advance,
                      positions[i].x_offset, positions[i].y_offset});
  // Right-to-left text comes out in visual order; the layout keeps logical order.
  if (request.rightToLeft) std::reverse(glyphs.begin(), glyphs.end());
  return glyphs;
}

void ShapeCached(std::span<const ShapeRequest> requests, ShapedWords& out) {
  out.glyphs.clear();
  out.starts.assign(1, 0);
  std::vector<Key>& keys = ThreadKeys();  // its room kept for the next paragraph
  keys.clear();
  for (const ShapeRequest& request : requests) keys.push_back(MakeKey(request));
  Cache& cache = GetCache();
  const std::shared_ptr<const Generation> generation = cache.Current();
  const SlotTable* table = &generation->Table();
  for (size_t i = 0; i < requests.size(); ++i) {
    if (i % kWordsFetchedTogether == 0) {
      // The slots of the next words are asked for together, then the entries they name: the
      // reads overlap instead of each waiting for the one before.
      const size_t end = std::min(keys.size(), i + kWordsFetchedTogether);
      for (size_t k = i; k < end; ++k) Generation::PrefetchSlot(*table, keys[k]);
      for (size_t k = i; k < end; ++k) generation->PrefetchEntry(*table, keys[k]);
    }
    if (keys[i].face) {
      const uint64_t slot = generation->Find(*table, keys[i]).second;
      if (slot != 0) {
        generation->AppendGlyphs(slot, out.glyphs);
      } else {
        // Shaped outside the lock, which is taken only to keep the result.
        const std::vector<UnitGlyph> glyphs = ShapeUncached(requests[i]);
        out.glyphs.insert(out.glyphs.end(), glyphs.begin(), glyphs.end());
        cache.Add(keys[i], glyphs, *requests[i].font);
        table = &generation->Table();  // the table may have grown
      }
    }
    out.starts.push_back(out.glyphs.size());
  }
}

void ClearShapedWordCache() { GetCache().Clear(); }

}  // namespace nubo::layoutimpl
