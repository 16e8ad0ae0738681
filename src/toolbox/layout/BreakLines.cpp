// Third stage: segments go onto lines greedily. A line ends at the last break opportunity
// whose text fits; trailing spaces hang past the end; a soft hyphen where a line ends shows a
// hyphen, which must fit too. A word longer than a whole line is cut between graphemes.
// Tabs take their width from the stop they reach, which for right, centre and decimal stops
// depends on the text after them.
#include <unicode/brkiter.h>

#include <algorithm>
#include <memory>
#include <set>

#include "toolbox/layout/ParagraphStages.h"

namespace nubo::layoutimpl {

namespace {

// Widths closer than this count as equal: sums of glyph advances differ in their last bits.
constexpr GReal kFitTolerance = 1e-6;

bool IsDecimalSeparator(UniChar c) { return c == u'.' || c == u','; }

// The width of the text segments after a tab, up to the next tab or hard break, without the
// last one's trailing spaces; and the part of it before the first decimal separator.
void MeasureAfterTab(const ShownText& shown, const std::vector<Segment>& segments, size_t tab, GReal& outWidth,
                     GReal& outBeforeDecimal) {
  outWidth = 0;
  outBeforeDecimal = -1;
  GReal trailing = 0;
  for (size_t s = tab + 1; s < segments.size(); ++s) {
    const Segment& segment = segments[s];
    if (segment.kind == SegmentKind::kTab || segment.kind == SegmentKind::kHardBreak) break;
    if (outBeforeDecimal < 0 && segment.kind == SegmentKind::kText) {
      GReal before = 0;
      for (const ShapedGlyph& glyph : segment.glyphs) {
        if (IsDecimalSeparator(shown.text[static_cast<size_t>(glyph.cluster)])) {
          outBeforeDecimal = outWidth + before;
          break;
        }
        before += glyph.advance;
      }
    }
    outWidth += segment.width;
    trailing = segment.trailingWidth;
  }
  outWidth -= trailing;
  if (outBeforeDecimal < 0) outBeforeDecimal = outWidth;
}

// Calls `visit` with each grapheme boundary of [start, end), in order, while it returns true.
template <class Visit>
void ForEachGraphemeBoundary(const std::u16string& text, sLONG start, sLONG end, const Visit& visit) {
  // Making an iterator costs far more than running it: each thread keeps one.
  thread_local UErrorCode status = U_ZERO_ERROR;
  thread_local std::unique_ptr<icu::BreakIterator> iterator(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !iterator) return;
  icu::UnicodeString piece(false, reinterpret_cast<const UChar*>(text.data() + start), end - start);
  iterator->setText(piece);
  for (int32_t at = iterator->first(); at != icu::BreakIterator::DONE; at = iterator->next())
    if (!visit(start + at)) return;
}

bool IsGraphemeBoundary(const std::u16string& text, sLONG start, sLONG end, sLONG position) {
  bool found = false;
  ForEachGraphemeBoundary(text, start, end, [&](sLONG bound) {
    found = bound == position;
    return bound < position;
  });
  return found;
}

// Where a text segment too wide for the `room` left on its line may be cut: at the last
// grapheme boundary inside it that begins a cluster and leaves what is before it within the
// room; on a line that must take something, at the first such boundary when none fits; else
// -1. Only as much of the segment is read as the room reaches (and the first boundary past it),
// so that a word many lines long is cut in time linear in its length.
sLONG FindCut(const ShownText& shown, const Segment& segment, GReal room, bool mustTake) {
  // The cluster starts inside the segment that fit, in order (the glyphs are in logical
  // order), and the first that does not.
  std::vector<sLONG> fitting;
  sLONG beyond = segment.end;
  GReal width = 0;
  sLONG cluster = -1;
  for (const ShapedGlyph& glyph : segment.glyphs) {
    if (glyph.cluster != cluster && glyph.cluster > segment.start && glyph.cluster < segment.end) {
      if (width > room) {
        beyond = glyph.cluster;
        break;
      }
      fitting.push_back(glyph.cluster);
    }
    cluster = glyph.cluster;
    width += glyph.advance;
  }
  sLONG cut = -1;
  size_t next = 0, glyph = 0;
  ForEachGraphemeBoundary(shown.text, segment.start, segment.end, [&](sLONG bound) {
    if (bound < beyond) {
      while (next < fitting.size() && fitting[next] < bound) ++next;
      if (next < fitting.size() && fitting[next] == bound) cut = bound;
      return true;
    }
    // Past the room: only a line that must take something takes the first cut there.
    if (cut >= 0 || !mustTake || bound >= segment.end) return false;
    while (glyph < segment.glyphs.size() && segment.glyphs[glyph].cluster < bound) ++glyph;
    if (glyph < segment.glyphs.size() && segment.glyphs[glyph].cluster == bound) cut = bound;
    return cut < 0;
  });
  return cut;
}

// Cuts segments[index] at the position: it keeps what is before, a new one after it the rest.
void CutSegment(const ShownText& shown, std::vector<Segment>& segments, size_t index, sLONG position) {
  Segment after = segments[index];
  Segment& before = segments[index];
  after.start = position;
  std::erase_if(after.glyphs, [&](const ShapedGlyph& g) { return g.cluster < position; });
  before.end = position;
  std::erase_if(before.glyphs, [&](const ShapedGlyph& g) { return g.cluster >= position; });
  before.breakAfter = true;
  before.mandatoryBreak = false;
  before.hyphenWidth = 0;
  MeasureSegment(shown, before);
  MeasureSegment(shown, after);
  segments.insert(segments.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(after));
}

}  // namespace

void GetLineBox(const ParagraphSettings& settings, bool firstLine, GReal& outStart, GReal& outWidth) {
  // A positive indent moves the first line in; a negative one leaves it at the margin and
  // moves the others in.
  GReal indent = settings.textIndent;
  outStart = indent >= 0 ? (firstLine ? indent : 0) : (firstLine ? 0 : -indent);
  outWidth = std::max<GReal>(0, settings.width - outStart);
}

GReal ComputeTabWidth(const ParagraphSettings& settings, GReal x, GReal followingWidth, GReal beforeDecimal,
                      TabStop& outStop) {
  const TabStop* found = nullptr;
  for (const TabStop& stop : settings.tabs)
    if (stop.type != kTabBar && stop.offset > x + kFitTolerance) {
      found = &stop;
      break;
    }
  if (found) {
    outStop = *found;
  } else {
    // Default stops every interval past the last stop of the paragraph's own.
    GReal interval = settings.defaultTab.offset;
    GReal from = settings.tabs.empty() ? x : std::max(x, settings.tabs.back().offset);
    outStop = settings.defaultTab;
    outStop.offset = interval > 0 ? (std::floor((from + kFitTolerance) / interval) + 1) * interval : x;
  }
  GReal width = outStop.offset - x;
  switch (outStop.type) {
    case kTabRight:
      width -= followingWidth;
      break;
    case kTabCenter:
      width -= followingWidth / 2;
      break;
    case kTabDecimal:
      width -= beforeDecimal;
      break;
    default:
      break;
  }
  return std::max<GReal>(0, width);
}

std::vector<LineDraft> BreakLines(const ShownText& shown, std::vector<Segment>& segments,
                                  const ParagraphSettings& settings) {
  std::vector<LineDraft> lines;
  size_t next = 0;
  while (next < segments.size() || lines.empty()) {
    LineDraft line;
    GetLineBox(settings, lines.empty(), line.start, line.available);
    line.firstSegment = static_cast<sLONG>(next);
    GReal x = 0;  // from the line's start
    size_t end = next;
    size_t lastBreak = SIZE_MAX;  // the segment after which the line may end and fit
    for (size_t s = next; s < segments.size(); ++s) {
      Segment& segment = segments[s];
      if (segment.kind == SegmentKind::kTab) {
        GReal following = 0, beforeDecimal = 0;
        MeasureAfterTab(shown, segments, s, following, beforeDecimal);
        TabStop stop;
        segment.width = ComputeTabWidth(settings, line.start + x, following, beforeDecimal, stop);
        segment.leader = stop.leader;
      }
      GReal visibleEnd = x + segment.width - segment.trailingWidth;
      bool overflows = visibleEnd > line.available + kFitTolerance;
      if (overflows && s > next && lastBreak != SIZE_MAX) {
        end = lastBreak + 1;
        break;
      }
      if (overflows && lastBreak == SIZE_MAX && segment.kind == SegmentKind::kText) {
        // No break opportunity since the line began: cut this segment between graphemes,
        // keeping at least one grapheme on an empty line.
        const sLONG cut = FindCut(shown, segment, line.available + kFitTolerance - x, s == next);
        if (cut >= 0) {
          CutSegment(shown, segments, s, cut);
          end = s + 1;
          break;
        }
        // Between two segments that hold one word, only where a grapheme ends.
        if (s > next && IsGraphemeBoundary(shown.text, segments[s - 1].start, segment.end, segment.start)) {
          end = s;
          break;
        }
      }
      x += segment.width;
      end = s + 1;
      if (segment.mandatoryBreak) break;
      GReal hyphen = segment.softHyphen ? segment.hyphenWidth : 0;
      if (segment.breakAfter && x - segment.trailingWidth + hyphen <= line.available + kFitTolerance) lastBreak = s;
    }
    line.endSegment = static_cast<sLONG>(end);
    if (end > next) {
      line.shownStart = segments[next].start;
      line.shownEnd = segments[end - 1].end;
      const Segment& last = segments[end - 1];
      line.hardBreak = last.kind == SegmentKind::kHardBreak;
      line.hyphenated = last.softHyphen && end < segments.size();
    } else {
      line.shownStart = line.shownEnd = static_cast<sLONG>(shown.text.size());
    }
    next = end;
    line.endsParagraph = next >= segments.size();
    lines.push_back(line);
    // A paragraph that ends in a line break ends with an empty line.
    if (line.endsParagraph && line.hardBreak) {
      LineDraft empty;
      GetLineBox(settings, false, empty.start, empty.available);
      empty.firstSegment = empty.endSegment = static_cast<sLONG>(segments.size());
      empty.shownStart = empty.shownEnd = static_cast<sLONG>(shown.text.size());
      empty.endsParagraph = true;
      lines.back().endsParagraph = false;
      lines.push_back(empty);
      break;
    }
  }
  return lines;
}

}  // namespace nubo::layoutimpl
