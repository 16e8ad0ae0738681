// Second stage: the shown text cut at its break opportunities into segments, each shaped.
//
// A segment is a word with its trailing spaces. Fonts kern against spaces, so a word is
// shaped with what surrounds it: the character before it, its trailing spaces, and, when it
// has none, the character after it. The last trailing space kerns against the next word, so
// its glyph is the one the next word's shaping gives its leading space. Shaped that way the
// words of an item are as wide as the item shaped whole (which ShapeItemWhole does, for
// checks), and every shaped word can be cached whatever its place.
#include <unicode/brkiter.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <memory>
#include <span>

#include "toolbox/graphics/FontInternals.h"
#include "toolbox/layout/ParagraphStages.h"
#include "toolbox/layout/ShapedWordCache.h"

namespace nubo::layoutimpl {

namespace {

// ICU's rule status for a mandatory break.
constexpr int32_t kLineBreakHardFirst = UBRK_LINE_HARD;
constexpr int32_t kLineBreakHardLimit = UBRK_LINE_HARD_LIMIT;
constexpr char16_t kSlash = u'/';
constexpr char16_t kHyphen = u'-';

// Marks that close or follow what stands before them: closing brackets, stops and commas,
// "!", "?" and "/". A line never begins with one that a space parts from its word ("mapper /
// port", "Bonjour !"), as the Unicode line-breaking rules have it.
bool ClosesWhatPrecedes(char16_t c) {
  switch (u_getIntPropertyValue(c, UCHAR_LINE_BREAK)) {
    case U_LB_CLOSE_PUNCTUATION:
    case U_LB_CLOSE_PARENTHESIS:
    case U_LB_EXCLAMATION:
    case U_LB_INFIX_NUMERIC:
    case U_LB_BREAK_SYMBOLS:
      return true;
    default:
      return false;
  }
}

// The characters of plain text, for which the line-breaking rules come down to a few: ASCII
// letters and digits, spaces, full stops, commas and paragraph ends.
constexpr size_t kPlainRange = 128;
constexpr std::array<bool, kPlainRange> kPlainForBreaking = [] {
  std::array<bool, kPlainRange> plain{};
  for (size_t c = 0; c < kPlainRange; ++c)
    plain[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == kSpace || c == '.' ||
               c == ',' || c == kParagraphEnd;
  return plain;
}();

bool IsStopOrComma(char16_t c) { return c == '.' || c == ','; }

// A stop or comma before a digit begins a number (".5"), which a line may begin with.
bool BeginsNumber(std::u16string_view text, size_t at) {
  return at + 1 < text.size() && text[at + 1] >= '0' && text[at + 1] <= '9';
}

// Plain text may break after its spaces, before anything but a space, a paragraph end or a
// stop or comma that begins no number, and at its end; it must break after a paragraph end.
// False for text that is not plain, with `breaks` then holding nothing of use.
bool FindPlainBreakOpportunities(std::u16string_view text, std::vector<BreakOpportunity>& breaks) {
  for (size_t at = 0; at < text.size(); ++at) {
    const char16_t c = text[at];
    if (c >= kPlainRange || !kPlainForBreaking[c]) return false;
    if (at == 0) continue;
    const char16_t before = text[at - 1];
    if (before == kParagraphEnd)
      breaks[at] = {true, true};
    else if (before == kSpace && c != kSpace && c != kParagraphEnd && (!IsStopOrComma(c) || BeginsNumber(text, at)))
      breaks[at].allowed = true;
  }
  if (!text.empty()) breaks[text.size()] = {true, text.back() == kParagraphEnd};
  return true;
}

}  // namespace

std::vector<BreakOpportunity> FindBreakOpportunitiesByRules(std::u16string_view text) {
  std::vector<BreakOpportunity> breaks(text.size() + 1);
  // Making an iterator costs far more than running it: each thread keeps one.
  thread_local UErrorCode status = U_ZERO_ERROR;
  thread_local std::unique_ptr<icu::BreakIterator> iterator(
      icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !iterator) return breaks;
  icu::UnicodeString ustring(false, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()));
  iterator->setText(ustring);
  for (int32_t at = iterator->next(); at != icu::BreakIterator::DONE; at = iterator->next()) {
    int32_t status = iterator->getRuleStatus();
    const bool mandatory = status >= kLineBreakHardFirst && status < kLineBreakHardLimit;
    // A path or "and/or" stays whole, as word processors keep it: no line ends after a slash.
    if (!mandatory && at > 0 && static_cast<size_t>(at) < text.size() && text[static_cast<size_t>(at) - 1] == kSlash)
      continue;
    breaks[static_cast<size_t>(at)] = {true, mandatory};
  }
  // Latin text breaks at every space, as word processors break it, whatever punctuation stands
  // before the space: "( word" may end a line after its space; "word !" may not, since no line
  // begins with a closing mark. A line may end after the hyphens inside a word too, before a
  // digit as well ("555-1234"); that is not added for hyphens that begin a word ("-5").
  for (size_t at = 1; at < text.size(); ++at) {
    const char16_t next = text[at];
    if (next == kSpace || next == kHyphen || IsHardBreak(next)) continue;
    if (text[at - 1] == kSpace) {
      if (!ClosesWhatPrecedes(next)) breaks[at].allowed = true;
    } else if (text[at - 1] == kHyphen) {
      size_t first = at - 1;
      while (first > 0 && text[first - 1] == kHyphen) --first;
      if (first > 0 && text[first - 1] != kSpace && !IsHardBreak(text[first - 1])) breaks[at].allowed = true;
    }
  }
  return breaks;
}

std::vector<BreakOpportunity> FindBreakOpportunities(std::u16string_view text) {
  std::vector<BreakOpportunity> breaks(text.size() + 1);
  if (FindPlainBreakOpportunities(text, breaks)) return breaks;
  return FindBreakOpportunitiesByRules(text);
}

namespace {

GReal PointsPerUnit(const Item& item) { return item.font ? fontimpl::GetPointsPerUnit(*item.font) : 0; }

void AppendGlyphs(std::pmr::vector<ShapedGlyph>& out, std::span<const UnitGlyph> glyphs, sLONG textOrigin, sLONG from,
                  sLONG to, GReal scale) {
  out.reserve(out.size() + glyphs.size());
  for (const UnitGlyph& glyph : glyphs) {
    sLONG cluster = textOrigin + glyph.cluster;
    if (cluster < from || cluster >= to) continue;
    out.push_back({glyph.glyphID, cluster, glyph.advance * scale, glyph.offsetX * scale, glyph.offsetY * scale});
  }
}

// The request that shapes [start, end) of an item with its context; `outOrigin` is the shown
// index of the request's first character.
ShapeRequest MakeRequest(const ShownText& shown, const Item& item, sLONG start, sLONG end, sLONG& outOrigin) {
  const UniChar* text = shown.text.data();
  sLONG from = start, to = end;
  if (from > item.start) {
    U16_BACK_1(text, item.start, from);
  }
  if (to < item.end && !IsTrailingSpace(text[to - 1])) {
    U16_FWD_1(text, to, item.end);
  }
  outOrigin = from;
  ShapeRequest request;
  request.font = &item.font;
  request.text = std::u16string_view(shown.text).substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
  request.rightToLeft = (item.level & 1) != 0;
  request.script = item.script;
  return request;
}

// What shaping an item works in, kept by each thread with the room it grew. Reaching a
// thread's own variable from a shared library costs a call, which the compiler would repeat
// at every use of the variable it saw: an item asks once.
struct ItemRoom {
  std::vector<ShapeRequest> requests;
  std::vector<sLONG> origins;  // of each request's text
  ShapedWords words;
};

[[gnu::noinline]] ItemRoom& ThreadItemRoom() {
  thread_local ItemRoom room;
  return room;
}

// Shapes the text segments of one item, word by word, through the cache.
void ShapeItemByWords(const ShownText& shown, const Item& item, std::vector<Segment>& segments, size_t first,
                      size_t last) {
  // The item's words, asked for together; the room of both is kept for the next item.
  ItemRoom& room = ThreadItemRoom();
  std::vector<ShapeRequest>& requests = room.requests;
  std::vector<sLONG>& origins = room.origins;
  ShapedWords& words = room.words;
  requests.clear();
  origins.clear();
  for (size_t s = first; s < last; ++s) {
    const Segment& segment = segments[s];
    if (segment.kind != SegmentKind::kText) continue;
    sLONG origin = 0;
    requests.push_back(MakeRequest(shown, item, segment.start, segment.end, origin));
    origins.push_back(origin);
  }
  ShapeCached(requests, words);

  const GReal scale = PointsPerUnit(item);
  Segment* previousSegment = nullptr;
  size_t word = 0;
  for (size_t s = first; s < last; ++s) {
    Segment& segment = segments[s];
    if (segment.kind != SegmentKind::kText) {
      previousSegment = nullptr;
      continue;
    }
    const sLONG origin = origins[word];
    const std::span<const UnitGlyph> glyphs = words.Of(word++);
    AppendGlyphs(segment.glyphs, glyphs, origin, segment.start, segment.end, scale);
    // The previous word's last space, as it kerns against this word.
    if (previousSegment && previousSegment->end == segment.start && origin < segment.start &&
        IsTrailingSpace(shown.text[static_cast<size_t>(segment.start - 1)])) {
      auto& before = previousSegment->glyphs;
      before.erase(
          std::remove_if(before.begin(), before.end(), [&](const ShapedGlyph& g) { return g.cluster >= origin; }),
          before.end());
      AppendGlyphs(before, glyphs, origin, origin, segment.start, scale);
    }
    previousSegment = &segment;
  }
  // Measured once their glyphs are final: a word's last space changes with the word after it.
  for (size_t s = first; s < last; ++s)
    if (segments[s].kind == SegmentKind::kText) MeasureSegment(shown, segments[s]);
}

// Shapes one item at once and hands each segment its glyphs: the plain path.
void ShapeItemWhole(const ShownText& shown, const Item& item, std::vector<Segment>& segments, size_t first,
                    size_t last) {
  ShapeRequest request;
  request.font = &item.font;
  request.text = std::u16string_view(shown.text)
                     .substr(static_cast<size_t>(item.start), static_cast<size_t>(item.end - item.start));
  request.rightToLeft = (item.level & 1) != 0;
  request.script = item.script;
  std::vector<UnitGlyph> glyphs = ShapeUncached(request);
  for (size_t s = first; s < last; ++s) {
    Segment& segment = segments[s];
    if (segment.kind != SegmentKind::kText) continue;
    AppendGlyphs(segment.glyphs, glyphs, item.start, segment.start, segment.end, PointsPerUnit(item));
    MeasureSegment(shown, segment);
  }
}

}  // namespace

void MeasureSegment(const ShownText& shown, Segment& segment) {
  segment.width = 0;
  segment.trailingWidth = 0;
  sLONG coreEnd = segment.end;
  while (coreEnd > segment.start && IsTrailingSpace(shown.text[static_cast<size_t>(coreEnd - 1)])) --coreEnd;
  for (ShapedGlyph& glyph : segment.glyphs) {
    if (shown.text[static_cast<size_t>(glyph.cluster)] == kSoftHyphen) glyph.advance = 0;
    segment.width += glyph.advance;
    if (glyph.cluster >= coreEnd) segment.trailingWidth += glyph.advance;
  }
  segment.softHyphen = coreEnd > segment.start && shown.text[static_cast<size_t>(coreEnd - 1)] == kSoftHyphen;
}

VGlyphRun ShapeLabel(const VRefPtr<VFont>& font, const VString& text) { return fontimpl::ShapeText(font, text); }

std::vector<Segment> ShapeSegments(const ShownText& shown, bool withoutCache, std::pmr::memory_resource* arena) {
  std::vector<Segment> segments;
  std::vector<BreakOpportunity> breaks = FindBreakOpportunities(shown.text);
  // Room for all of them at once, in nearly every paragraph: a word and its space take
  // several characters, and each item ends one.
  constexpr size_t kCharactersPerSegment = 3;
  segments.reserve(shown.text.size() / kCharactersPerSegment + shown.items.size() + 1);
  for (size_t itemIndex = 0; itemIndex < shown.items.size(); ++itemIndex) {
    const Item& item = shown.items[itemIndex];
    const size_t first = segments.size();
    auto add = [&](sLONG start, sLONG end, SegmentKind kind) {
      Segment segment{.glyphs = std::pmr::vector<ShapedGlyph>(arena)};
      segment.start = start;
      segment.end = end;
      segment.item = static_cast<sLONG>(itemIndex);
      segment.kind = kind;
      segment.breakAfter = breaks[static_cast<size_t>(end)].allowed;
      segment.mandatoryBreak = breaks[static_cast<size_t>(end)].mandatory || kind == SegmentKind::kHardBreak;
      segments.push_back(std::move(segment));
    };
    if (item.box >= 0) {
      add(item.start, item.end, SegmentKind::kBox);
      segments.back().width = shown.boxes[static_cast<size_t>(item.box)].width;
      continue;
    }
    sLONG start = item.start;
    for (sLONG i = item.start; i < item.end; ++i) {
      UniChar c = shown.text[static_cast<size_t>(i)];
      bool special = c == kTab || IsHardBreak(c);
      if (special) {
        if (start < i) add(start, i, SegmentKind::kText);
        // A CR LF pair is one hard break.
        sLONG end = i + 1;
        if (c == kParagraphEnd && end < item.end && shown.text[static_cast<size_t>(end)] == kLineFeed) ++end;
        add(i, end, c == kTab ? SegmentKind::kTab : SegmentKind::kHardBreak);
        i = end - 1;
        start = end;
      } else if (i + 1 < item.end && breaks[static_cast<size_t>(i) + 1].allowed) {
        add(start, i + 1, SegmentKind::kText);
        start = i + 1;
      }
    }
    if (start < item.end) add(start, item.end, SegmentKind::kText);
    if (withoutCache)
      ShapeItemWhole(shown, item, segments, first, segments.size());
    else
      ShapeItemByWords(shown, item, segments, first, segments.size());
    if (item.font) {
      GReal hyphen = -1;
      for (size_t s = first; s < segments.size(); ++s) {
        if (!segments[s].softHyphen) continue;
        if (hyphen < 0) hyphen = ShapeLabel(item.font, VString::FromUniChar(kHyphenMinus)).advance;
        segments[s].hyphenWidth = hyphen;
      }
    }
  }
  return segments;
}

}  // namespace nubo::layoutimpl
