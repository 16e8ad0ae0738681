// Shaped words, shared by every layout of the process.
//
// A word is shaped together with the characters beside it (its neighbouring spaces), because
// fonts kern against spaces: the key is the whole text that was shaped, so an entry never
// depends on where the word stands. Glyphs are kept in the font's design units, which makes
// one entry serve every size of the face. Safe for every thread: lookups take no lock, and
// only keeping a newly shaped word does, so that layouts on many threads read it side by side.
//
// Entries lie in a pool that never moves, each its key, text and glyphs side by side, found
// through a small table of part of their hashes: a lookup reads its slot and then one place
// of the pool.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolbox/graphics/VFont.h"

namespace nubo::layoutimpl {

// A glyph in design units; `cluster` indexes the shaped text.
struct UnitGlyph {
  uint32_t glyphID = 0;
  int32_t cluster = 0;
  int32_t advance = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
};

// What to shape. It points into the caller's font and text, which outlive the call.
struct ShapeRequest {
  const VRefPtr<VFont>* font = nullptr;
  std::u16string_view text;  // the word with the characters around it
  bool rightToLeft = false;
  uint32_t script = 0;  // HarfBuzz script tag
};

// The cache holds at most this many words; past it, it starts again empty.
constexpr size_t kShapedWordCacheCapacity = 200000;

// The glyphs of several requests, one after the other: request i's are Of(i).
struct ShapedWords {
  std::vector<UnitGlyph> glyphs;
  std::vector<size_t> starts;  // one per request, and one for the end

  std::span<const UnitGlyph> Of(size_t request) const {
    return std::span<const UnitGlyph>(glyphs).subspan(starts[request], starts[request + 1] - starts[request]);
  }
};

// Glyphs of each request in logical order, from the cache or shaped now, in place of what
// `out` held. The words of a paragraph are asked for together, so that their entries are
// fetched from memory side by side rather than one after the other.
void ShapeCached(std::span<const ShapeRequest> requests, ShapedWords& out);
// Shapes without the cache.
std::vector<UnitGlyph> ShapeUncached(const ShapeRequest& request);

void ClearShapedWordCache();

}  // namespace nubo::layoutimpl
