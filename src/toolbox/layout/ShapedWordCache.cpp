#include "toolbox/layout/ShapedWordCache.h"

#include <hb.h>

#include <atomic>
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

// One entry: its key, with the text in the text pool, and where its glyphs lie.
struct Slot {
  uint64_t hash = 0;  // 0: empty
  const void* face = nullptr;
  uint32_t textStart = 0;
  uint32_t textLength = 0;
  uint32_t glyphStart = 0;
  uint32_t glyphCount = 0;
  uint32_t script = 0;
  bool rightToLeft = false;
};

struct Cache {
  std::shared_mutex mutex;
  std::vector<Slot> slots = std::vector<Slot>(kInitialSlots);  // a power of two
  std::u16string texts;
  std::vector<UnitGlyph> glyphs;
  std::unordered_map<const void*, VRefPtr<VFont>> fonts;  // keep the font files keys point to alive
  size_t entries = 0;
  std::atomic<uint64_t> hits{0};
  std::atomic<uint64_t> misses{0};

  bool Matches(const Slot& slot, const Key& key) const {
    return slot.hash == key.hash && slot.face == key.face && slot.rightToLeft == key.rightToLeft &&
           slot.script == key.script && slot.textLength == key.text.size() &&
           std::u16string_view(texts).substr(slot.textStart, slot.textLength) == key.text;
  }

  // The slot that holds the key, or the empty one where it would go.
  size_t Find(const Key& key) const {
    const size_t mask = slots.size() - 1;
    for (size_t at = key.hash & mask;; at = (at + 1) & mask)
      if (slots[at].hash == 0 || Matches(slots[at], key)) return at;
  }

  void Grow() {
    std::vector<Slot> old(slots.size() * 2);
    old.swap(slots);
    const size_t mask = slots.size() - 1;
    for (const Slot& slot : old) {
      if (slot.hash == 0) continue;
      size_t at = slot.hash & mask;
      while (slots[at].hash != 0) at = (at + 1) & mask;
      slots[at] = slot;
    }
  }

  // Empties the cache and gives its memory back; the exclusive lock is held.
  void Clear() {
    std::vector<Slot>(kInitialSlots).swap(slots);
    std::u16string().swap(texts);
    std::vector<UnitGlyph>().swap(glyphs);
    fonts.clear();
    entries = 0;
  }
};

Cache& GetCache() {
  static Cache* cache = new Cache;  // used by layouts that static destructors may release
  return *cache;
}

}  // namespace

std::vector<UnitGlyph> ShapeUncached(const ShapeRequest& request) {
  std::vector<UnitGlyph> glyphs;
  if (!request.font || !*request.font || request.text.empty()) return glyphs;
  hb_buffer_t* buffer = hb_buffer_create();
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
  hb_buffer_destroy(buffer);
  // Right-to-left text comes out in visual order; the layout keeps logical order.
  if (request.rightToLeft) std::reverse(glyphs.begin(), glyphs.end());
  return glyphs;
}

void ShapeCached(const ShapeRequest& request, std::vector<UnitGlyph>& out) {
  out.clear();
  if (!request.font || !*request.font) return;
  Cache& cache = GetCache();
  const void* face = &(*request.font)->GetFile();
  const Key key{face, request.text, request.rightToLeft, request.script,
                HashOf(face, request.text, request.rightToLeft, request.script)};
  {
    std::shared_lock lock(cache.mutex);
    const Slot& slot = cache.slots[cache.Find(key)];
    if (slot.hash != 0) {
      cache.hits.fetch_add(1, std::memory_order_relaxed);
      const auto first = cache.glyphs.begin() + slot.glyphStart;
      out.assign(first, first + slot.glyphCount);
      return;
    }
  }
  cache.misses.fetch_add(1, std::memory_order_relaxed);
  out = ShapeUncached(request);
  std::unique_lock lock(cache.mutex);
  if (cache.entries >= kShapedWordCacheCapacity) cache.Clear();
  // The pools' offsets are 32 bits: past that they start again too.
  if (cache.texts.size() + key.text.size() > UINT32_MAX || cache.glyphs.size() + out.size() > UINT32_MAX) cache.Clear();
  Slot& slot = cache.slots[cache.Find(key)];
  if (slot.hash != 0) return;  // another thread shaped it meanwhile
  slot = {key.hash,
          face,
          static_cast<uint32_t>(cache.texts.size()),
          static_cast<uint32_t>(key.text.size()),
          static_cast<uint32_t>(cache.glyphs.size()),
          static_cast<uint32_t>(out.size()),
          key.script,
          key.rightToLeft};
  cache.texts.append(key.text);
  cache.glyphs.insert(cache.glyphs.end(), out.begin(), out.end());
  cache.fonts.try_emplace(face, *request.font);
  if (++cache.entries * 2 > cache.slots.size()) cache.Grow();
}

ShapedWordCacheStats GetShapedWordCacheStats() {
  Cache& cache = GetCache();
  std::shared_lock lock(cache.mutex);
  return {cache.hits.load(), cache.misses.load(), cache.entries};
}

void ClearShapedWordCache() {
  Cache& cache = GetCache();
  std::unique_lock lock(cache.mutex);
  cache.Clear();
}

}  // namespace nubo::layoutimpl
