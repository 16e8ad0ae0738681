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

std::set<sLONG> GraphemeBoundaries(const std::u16string& text, sLONG start, sLONG end) {
  std::set<sLONG> bounds;
  // Making an iterator costs far more than running it: each thread keeps one.
  thread_local UErrorCode status = U_ZERO_ERROR;
  thread_local std::unique_ptr<icu::BreakIterator> iterator(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !iterator) return bounds;
  icu::UnicodeString piece(false, reinterpret_cast<const UChar*>(text.data() + start), end - start);
  iterator->setText(piece);
  for (int32_t at = iterator->first(); at != icu::BreakIterator::DONE; at = iterator->next()) bounds.insert(start + at);
  return bounds;
}

// Where a segment may be cut: grapheme boundaries inside it that begin a cluster.
std::vector<sLONG> CutPositions(const ShownText& shown, const Segment& segment) {
  std::set<sLONG> clusterStarts;
  for (const ShapedGlyph& glyph : segment.glyphs) clusterStarts.insert(glyph.cluster);
  std::vector<sLONG> cuts;
  for (sLONG bound : GraphemeBoundaries(shown.text, segment.start, segment.end))
    if (bound > segment.start && bound < segment.end && clusterStarts.count(bound)) cuts.push_back(bound);
  return cuts;
}

// The width of the segment's glyphs before each of the increasing positions, in one pass: a
// word longer than many lines is cut once a line, each time at the last of all its positions
// that fits.
std::vector<GReal> WidthsBefore(const Segment& segment, const std::vector<sLONG>& positions) {
  std::vector<std::pair<sLONG, GReal>> advances;
  advances.reserve(segment.glyphs.size());
  for (const ShapedGlyph& glyph : segment.glyphs) advances.emplace_back(glyph.cluster, glyph.advance);
  std::stable_sort(advances.begin(), advances.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<GReal> widths;
  widths.reserve(positions.size());
  GReal width = 0;
  size_t next = 0;
  for (sLONG position : positions) {
    for (; next < advances.size() && advances[next].first < position; ++next) width += advances[next].second;
    widths.push_back(width);
  }
  return widths;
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
        std::vector<sLONG> cuts = CutPositions(shown, segment);
        const std::vector<GReal> widths = WidthsBefore(segment, cuts);
        sLONG cut = -1;
        for (size_t i = 0; i < cuts.size(); ++i)
          if (x + widths[i] <= line.available + kFitTolerance) cut = cuts[i];
        if (cut < 0 && s == next && !cuts.empty()) cut = cuts.front();
        if (cut >= 0) {
          CutSegment(shown, segments, s, cut);
          end = s + 1;
          break;
        }
        // Between two segments that hold one word, only where a grapheme ends.
        if (s > next && GraphemeBoundaries(shown.text, segments[s - 1].start, segment.end).count(segment.start)) {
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
