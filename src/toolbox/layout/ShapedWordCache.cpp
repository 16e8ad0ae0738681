#include "toolbox/layout/ShapedWordCache.h"

#include <hb.h>

#include <atomic>
#include <memory_resource>
#include <mutex>
#include <shared_mutex>
#include <string_view>
#include <unordered_map>

#include "toolbox/graphics/FontInternals.h"

namespace nubo::layoutimpl {

namespace {

// What a lookup compares, without owning its text.
struct KeyView {
  const void* face;  // the font file: entries are in its design units
  std::u16string_view text;
  bool rightToLeft;
  uint32_t script;
};

// The entries' keys and nodes live in one pool of their own: a document's words are looked up
// hundreds of thousands of times, and kept together they stay in the processor's caches
// instead of lying scattered among the layouts.
struct Key {
  const void* face;
  std::pmr::u16string text;
  bool rightToLeft;
  uint32_t script;
  KeyView View() const { return {face, text, rightToLeft, script}; }
};

struct KeyHash {
  using is_transparent = void;
  size_t operator()(const KeyView& key) const {
    size_t hash = std::hash<std::u16string_view>{}(key.text);
    hash ^= std::hash<const void*>{}(key.face) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    return hash ^ (static_cast<size_t>(key.script) << 1) ^ static_cast<size_t>(key.rightToLeft);
  }
  size_t operator()(const Key& key) const { return (*this)(key.View()); }
};

struct KeyEqual {
  using is_transparent = void;
  static bool Same(const KeyView& a, const KeyView& b) {
    return a.face == b.face && a.rightToLeft == b.rightToLeft && a.script == b.script && a.text == b.text;
  }
  bool operator()(const Key& a, const Key& b) const { return Same(a.View(), b.View()); }
  bool operator()(const KeyView& a, const Key& b) const { return Same(a, b.View()); }
  bool operator()(const Key& a, const KeyView& b) const { return Same(a.View(), b); }
};

struct Entry {
  std::shared_ptr<const std::vector<UnitGlyph>> glyphs;
  VRefPtr<VFont> font;  // keeps the font file, which the key points to, alive
};

struct Cache {
  std::shared_mutex mutex;
  std::pmr::unsynchronized_pool_resource pool;  // written under the exclusive lock only
  using Map = std::pmr::unordered_map<Key, Entry, KeyHash, KeyEqual>;
  Map entries{&pool};
  std::atomic<uint64_t> hits{0};
  std::atomic<uint64_t> misses{0};
};

// Empties the cache and gives its pool's memory back; the exclusive lock is held.
void Clear(Cache& cache) {
  {
    // The emptied map takes the place of the full one, which goes with its buckets.
    Cache::Map emptied(&cache.pool);
    cache.entries.swap(emptied);
  }
  cache.pool.release();
}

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

std::shared_ptr<const std::vector<UnitGlyph>> ShapeCached(const ShapeRequest& request) {
  if (!request.font || !*request.font) return std::make_shared<const std::vector<UnitGlyph>>();
  Cache& cache = GetCache();
  const KeyView key{&(*request.font)->GetFile(), request.text, request.rightToLeft, request.script};
  {
    std::shared_lock lock(cache.mutex);
    auto found = cache.entries.find(key);
    if (found != cache.entries.end()) {
      cache.hits.fetch_add(1, std::memory_order_relaxed);
      return found->second.glyphs;
    }
  }
  cache.misses.fetch_add(1, std::memory_order_relaxed);
  auto glyphs = std::make_shared<const std::vector<UnitGlyph>>(ShapeUncached(request));
  std::unique_lock lock(cache.mutex);
  if (cache.entries.size() >= kShapedWordCacheCapacity) Clear(cache);
  cache.entries.emplace(Key{key.face, std::pmr::u16string(key.text, &cache.pool), key.rightToLeft, key.script},
                        Entry{glyphs, *request.font});
  return glyphs;
}

ShapedWordCacheStats GetShapedWordCacheStats() {
  Cache& cache = GetCache();
  std::shared_lock lock(cache.mutex);
  return {cache.hits.load(), cache.misses.load(), cache.entries.size()};
}

void ClearShapedWordCache() {
  Cache& cache = GetCache();
  std::unique_lock lock(cache.mutex);
  Clear(cache);
}

}  // namespace nubo::layoutimpl
