#include "toolbox/layout/ShapedWordCache.h"

#include <hb.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string_view>
#include <unordered_map>

#include "toolbox/graphics/FontInternals.h"

namespace nubo::layoutimpl {

namespace {

// The table starts with this many slots and doubles when it is half full.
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

// The table holds, per slot, the top half of its entry's hash and where the entry starts in
// the pool, plus one; 0 is an empty slot. An entry is one piece of the pool: its key, its text
// and its glyphs, so that a lookup that finds it reads one place.
constexpr size_t kEntryHeader =
    5;  // words: the face (two), the script, the text's length and direction, the glyph count
constexpr uint32_t kRightToLeftBit = 0x80000000u;
constexpr size_t kWordsPerGlyph = sizeof(UnitGlyph) / sizeof(uint32_t);
static_assert(sizeof(UnitGlyph) % sizeof(uint32_t) == 0);

// How many words have their memory asked for at once, few enough that what they read stays
// at hand until they are looked up; an entry of a short word fills about kLinesPrefetched
// cache lines.
constexpr size_t kWordsFetchedTogether = 32;
constexpr size_t kCacheLine = 64;
constexpr size_t kLinesPrefetched = 3;

uint32_t Tag(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }

struct Cache {
  std::shared_mutex mutex;
  std::vector<uint64_t> slots = std::vector<uint64_t>(kInitialSlots);  // a power of two
  std::vector<uint32_t> pool;
  std::unordered_map<const void*, VRefPtr<VFont>> fonts;  // keep the font files keys point to alive
  size_t entries = 0;

  const uint32_t* EntryAt(uint64_t slot) const { return pool.data() + ((slot & 0xFFFFFFFFu) - 1); }

  static size_t TextWords(size_t length) { return (length + 1) / 2; }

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

  // The slot that holds the key, or the empty one where it would go.
  size_t Find(const Key& key) const {
    const size_t mask = slots.size() - 1;
    for (size_t at = key.hash & mask;; at = (at + 1) & mask)
      if (slots[at] == 0 || Matches(slots[at], key)) return at;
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
  void PrefetchSlot(const Key& key) const { __builtin_prefetch(&slots[key.hash & (slots.size() - 1)]); }
  void PrefetchEntry(const Key& key) const {
    const uint64_t slot = slots[key.hash & (slots.size() - 1)];
    if (slot == 0) return;
    const auto* entry = reinterpret_cast<const char*>(EntryAt(slot));
    for (size_t line = 0; line < kLinesPrefetched; ++line) __builtin_prefetch(entry + line * kCacheLine);
  }

  // Adds the entry at the empty slot `at`, which Find gave.
  void Add(size_t at, const Key& key, const std::vector<UnitGlyph>& glyphs) {
    const size_t start = pool.size();
    pool.resize(start + kEntryHeader + TextWords(key.text.size()) + glyphs.size() * kWordsPerGlyph);
    uint32_t* entry = pool.data() + start;
    std::memcpy(entry, &key.face, sizeof key.face);
    entry[2] = key.script;
    entry[3] = static_cast<uint32_t>(key.text.size()) | (key.rightToLeft ? kRightToLeftBit : 0);
    entry[4] = static_cast<uint32_t>(glyphs.size());
    std::memcpy(entry + kEntryHeader, key.text.data(), key.text.size() * sizeof(char16_t));
    std::memcpy(entry + kEntryHeader + TextWords(key.text.size()), glyphs.data(), glyphs.size() * sizeof(UnitGlyph));
    slots[at] = (static_cast<uint64_t>(Tag(key.hash)) << 32) | (start + 1);
    if (++entries * 2 > slots.size()) Grow();
  }

  void Grow() {
    std::vector<uint64_t> old(slots.size() * 2);
    old.swap(slots);
    const size_t mask = slots.size() - 1;
    for (uint64_t slot : old) {
      if (slot == 0) continue;
      const uint32_t* entry = EntryAt(slot);
      const void* face = nullptr;
      std::memcpy(&face, entry, sizeof face);
      const size_t length = entry[3] & ~kRightToLeftBit;
      const std::u16string_view text(reinterpret_cast<const char16_t*>(entry + kEntryHeader), length);
      size_t at = HashOf(face, text, (entry[3] & kRightToLeftBit) != 0, entry[2]) & mask;
      while (slots[at] != 0) at = (at + 1) & mask;
      slots[at] = slot;
    }
  }

  // Whether an entry of this text and glyph count still fits the pool's 32-bit offsets.
  bool HasRoomFor(size_t textLength, size_t glyphCount) const {
    return pool.size() + kEntryHeader + TextWords(textLength) + glyphCount * kWordsPerGlyph < UINT32_MAX &&
           textLength < kRightToLeftBit;
  }

  // Empties the cache and gives its memory back; the exclusive lock is held.
  void Clear() {
    std::vector<uint64_t>(kInitialSlots).swap(slots);
    std::vector<uint32_t>().swap(pool);
    fonts.clear();
    entries = 0;
  }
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

void ShapeAndKeep(Cache& cache, const ShapeRequest& request, const Key& key, std::vector<UnitGlyph>& out);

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

namespace {

// Shapes a word the cache lacks, adds its glyphs to `out` and keeps them.
void ShapeAndKeep(Cache& cache, const ShapeRequest& request, const Key& key, std::vector<UnitGlyph>& out) {
  const std::vector<UnitGlyph> glyphs = ShapeUncached(request);
  out.insert(out.end(), glyphs.begin(), glyphs.end());
  std::unique_lock lock(cache.mutex);
  if (cache.entries >= kShapedWordCacheCapacity || !cache.HasRoomFor(key.text.size(), glyphs.size())) cache.Clear();
  if (!cache.HasRoomFor(key.text.size(), glyphs.size())) return;  // too long a text to keep
  const size_t at = cache.Find(key);
  if (cache.slots[at] != 0) return;  // another thread shaped it meanwhile
  cache.Add(at, key, glyphs);
  cache.fonts.try_emplace(key.face, *request.font);
}

}  // namespace

void ShapeCached(std::span<const ShapeRequest> requests, ShapedWords& out) {
  out.glyphs.clear();
  out.starts.assign(1, 0);
  std::vector<Key>& keys = ThreadKeys();  // its room kept for the next paragraph
  keys.clear();
  for (const ShapeRequest& request : requests) keys.push_back(MakeKey(request));
  Cache& cache = GetCache();
  std::shared_lock lock(cache.mutex);
  for (size_t i = 0; i < requests.size(); ++i) {
    if (i % kWordsFetchedTogether == 0) {
      // The slots of the next words are asked for together, then the entries they name: the
      // reads overlap instead of each waiting for the one before.
      const size_t end = std::min(keys.size(), i + kWordsFetchedTogether);
      for (size_t k = i; k < end; ++k) cache.PrefetchSlot(keys[k]);
      for (size_t k = i; k < end; ++k) cache.PrefetchEntry(keys[k]);
    }
    if (keys[i].face) {
      const uint64_t slot = cache.slots[cache.Find(keys[i])];
      if (slot != 0) {
        cache.AppendGlyphs(slot, out.glyphs);
      } else {
        lock.unlock();
        ShapeAndKeep(cache, requests[i], keys[i], out.glyphs);
        lock.lock();
      }
    }
    out.starts.push_back(out.glyphs.size());
  }
}

void ClearShapedWordCache() {
  Cache& cache = GetCache();
  std::unique_lock lock(cache.mutex);
  cache.Clear();
}

}  // namespace nubo::layoutimpl
