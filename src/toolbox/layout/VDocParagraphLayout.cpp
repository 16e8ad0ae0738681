// The paragraph layout: runs the stages, keeps their result while its inputs hold, and
// answers positions, carets and dumps from the lines.
#include "toolbox/layout/VDocParagraphLayout.h"

#include <unicode/brkiter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <memory_resource>

#include "toolbox/layout/ParagraphStages.h"

namespace nubo {

using namespace layoutimpl;

// What the lines were made from, and the lines.
struct VDocParagraphLayout::State {
  bool valid = false;
  VString text;
  VRefPtr<VTreeTextStyle> runs;
  VTextStyle base;
  ParagraphSettings settings;
  bool withoutCache = false;
  ShownText shown;
  bool shownIsText = false;  // the text shows as it is: `shown.text` is left empty
  PlacedParagraph placed;
  std::u16string_view Shown() const { return shownIsText ? text.view() : std::u16string_view(shown.text); }
};

namespace {

// The room each thread keeps for a paragraph's shaped words; longer paragraphs take more.
constexpr size_t kArenaRoom = size_t{64} * 1024;

bool SameRuns(const VTreeTextStyle* a, const VTreeTextStyle* b) {
  if (!a || !b) return a == b;
  return a->IsSameAs(*b);
}

// Grapheme boundaries of the text in [start, end), start and end included.
std::vector<sLONG> Graphemes(const VString& text, sLONG start, sLONG end) {
  std::vector<sLONG> bounds{start};
  // Making an iterator costs far more than running it: each thread keeps one.
  thread_local UErrorCode status = U_ZERO_ERROR;
  thread_local std::unique_ptr<icu::BreakIterator> iterator(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_SUCCESS(status) && iterator && end - start > 1) {
    icu::UnicodeString piece(false, reinterpret_cast<const UChar*>(text.GetCPointer() + start), end - start);
    iterator->setText(piece);
    for (int32_t at = iterator->next(); at != icu::BreakIterator::DONE; at = iterator->next())
      if (start + at < end) bounds.push_back(start + at);
  }
  bounds.push_back(end);
  return bounds;
}

// Once the lines are placed only the shown text and, where it is not the text itself, the map
// from text positions to it are asked for: the rest goes, which for a document is a tenth of
// the memory its lines take.
void KeepWhatQueriesNeed(ShownText& shown) {
  std::vector<sLONG>().swap(shown.shownToText);
  std::vector<Item>().swap(shown.items);
  const auto& map = shown.textToShown;
  bool identity = map.size() == shown.text.size() + 1;
  for (size_t i = 0; identity && i < map.size(); ++i) identity = map[i] == static_cast<sLONG>(i);
  if (identity) std::vector<sLONG>().swap(shown.textToShown);
}

// The shown character of a text position, after KeepWhatQueriesNeed.
sLONG ShownIndex(const ShownText& shown, std::u16string_view shownText, sLONG position) {
  if (shown.textToShown.empty()) return std::clamp<sLONG>(position, 0, static_cast<sLONG>(shownText.size()));
  return shown.textToShown[static_cast<size_t>(
      std::clamp<sLONG>(position, 0, static_cast<sLONG>(shown.textToShown.size()) - 1))];
}

void AppendNumber(std::string& out, GReal value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", std::abs(value) < 0.05 ? 0.0 : value);
  out += buffer;
}

void AppendShown(std::string& out, std::u16string_view text) {
  VString piece;
  for (UniChar c : text) {
    if (c == kTab)
      piece.AppendCString("\\t");
    else if (IsHardBreak(c))
      piece.AppendCString("\\n");
    else if (c == kSoftHyphen)
      continue;
    else if (c == kObjectReplacementChar)
      piece.AppendCString("[box]");
    else
      piece.AppendUniChar(c);
  }
  out += piece.ToUTF8();
}

}  // namespace

namespace {

// Whether a cluster is what the one before it implies: the next character, in the same
// direction, starting where it ends.
bool Follows(const VLayoutCluster& previous, const VLayoutCluster& cluster) {
  if (cluster.length != 1 || cluster.isBreak || previous.isBreak || cluster.rightToLeft != previous.rightToLeft ||
      cluster.left != previous.right)
    return false;
  return cluster.rightToLeft ? cluster.textStart + 1 == previous.textStart : cluster.textStart == previous.TextEnd();
}

}  // namespace

void VLayoutGlyphs::Reserve(size_t count) { fGlyphs.reserve(count); }

void VLayoutGlyphs::ShrinkToFit() {
  fGlyphs.shrink_to_fit();
  fOdd.shrink_to_fit();
}

void VLayoutGlyphs::CopyTo(std::vector<VGlyph>& out) const {
  out.resize(fGlyphs.size());
  for (size_t i = 0; i < fGlyphs.size(); ++i)
    out[i] = {fGlyphs[i].id, VGlyphPoint(std::bit_cast<float>(fGlyphs[i].x), 0)};
  for (const Odd& odd : fOdd) out[odd.index] = odd.glyph;
}

const VGlyphRun& VLayoutGlyphRun::GetGlyphRun(VGlyphRun& scratch) const {
  if (packed.GetCount() == 0) return glyphs;
  scratch.font = glyphs.font;
  scratch.advance = glyphs.advance;
  packed.CopyTo(scratch.glyphs);
  return scratch;
}

VLayoutClusters::VLayoutClusters(const std::vector<VLayoutCluster>& clusters) {
  // The whole ones are gathered in room each thread keeps, then allocated once at their size.
  thread_local std::vector<Whole> whole;
  whole.clear();
  if (clusters.empty()) return;
  fRights.resize(clusters.size());
  float* rights = fRights.data();
  rights[0] = clusters.front().right;
  fFirst = clusters.front();
  for (size_t i = 1; i < clusters.size(); ++i) {
    rights[i] = clusters[i].right;
    if (!Follows(clusters[i - 1], clusters[i])) whole.push_back({static_cast<uint32_t>(i), clusters[i]});
  }
  if (!whole.empty()) fWhole.assign(whole.begin(), whole.end());
}

std::vector<VLayoutCluster> VLayoutClusters::Get() const {
  std::vector<VLayoutCluster> clusters;
  clusters.reserve(fRights.size());
  if (fRights.empty()) return clusters;
  clusters.push_back(fFirst);
  auto whole = fWhole.begin();
  for (size_t i = 1; i < fRights.size(); ++i) {
    if (whole != fWhole.end() && whole->index == i) {
      clusters.push_back((whole++)->cluster);
      continue;
    }
    const VLayoutCluster& previous = clusters.back();
    VLayoutCluster cluster;
    cluster.textStart = previous.rightToLeft ? previous.textStart - 1 : previous.TextEnd();
    cluster.left = previous.right;
    cluster.right = fRights[i];
    cluster.length = 1;
    cluster.rightToLeft = previous.rightToLeft;
    clusters.push_back(cluster);
  }
  return clusters;
}

VDocParagraphLayout::VDocParagraphLayout(const VDocParagraph* paragraph)
    : fParagraph(paragraph), fState(std::make_unique<State>()) {}

VDocParagraphLayout::~VDocParagraphLayout() = default;

void VDocParagraphLayout::Invalidate() { fState->valid = false; }

bool VDocParagraphLayout::Layout(const VParagraphLayoutOptions& options) {
  if (!fParagraph) return false;
  const VDocParagraph& paragraph = *fParagraph;
  State& state = *fState;
  ParagraphSettings settings;
  VTextStyle base;
  {
    const VDocPropertyReader properties(paragraph);
    settings = ResolveParagraphSettings(paragraph, properties, options);
    base = ParagraphBaseStyle(properties);
  }
  if (state.valid && state.settings == settings && state.withoutCache == options.shapeWithoutCache &&
      state.text == paragraph.GetText() && state.base.IsSameFormat(base) &&
      SameRuns(state.runs.Get(), paragraph.GetStyles()))
    return false;

  state.text = paragraph.GetText();
  state.runs = paragraph.GetStyles() ? VRefPtr<VTreeTextStyle>::Adopt(new VTreeTextStyle(*paragraph.GetStyles()))
                                     : VRefPtr<VTreeTextStyle>();
  state.base = base;
  state.settings = settings;
  state.withoutCache = options.shapeWithoutCache;
  state.shown = CollectRuns(paragraph, settings, state.base, options.document);
  // The glyphs of the words, which go once the lines are placed, come from one arena per
  // paragraph, which starts in room that each thread keeps, unless a layout that callbacks
  // led into from the middle of another one has it.
  thread_local std::vector<std::byte> arenaRoom(kArenaRoom);
  thread_local bool arenaRoomTaken = false;
  const bool ownsRoom = !std::exchange(arenaRoomTaken, true);
  struct RoomRelease {
    bool owns;
    ~RoomRelease() {
      if (owns) arenaRoomTaken = false;
    }
  } release{ownsRoom};
  std::pmr::monotonic_buffer_resource arena =
      ownsRoom ? std::pmr::monotonic_buffer_resource(arenaRoom.data(), arenaRoom.size())
               : std::pmr::monotonic_buffer_resource();
  std::vector<Segment> segments = ShapeSegments(state.shown, options.shapeWithoutCache, &arena);
  std::vector<LineDraft> drafts = BreakLines(state.shown, segments, settings);
  state.placed = PlaceLines(state.shown, segments, drafts, settings, options);
  KeepWhatQueriesNeed(state.shown);
  // Most paragraphs show their text as it is, which is then kept once.
  state.shownIsText = state.shown.textToShown.empty() && state.shown.text == state.text.view();
  if (state.shownIsText) std::u16string().swap(state.shown.text);
  state.valid = true;
  return true;
}

const std::vector<VLayoutLine>& VDocParagraphLayout::GetLines() const { return fState->placed.lines; }
const std::vector<VLayoutRunStyle>& VDocParagraphLayout::GetRunStyles() const { return fState->shown.styles; }
const VLayoutListMarker& VDocParagraphLayout::GetListMarker() const { return fState->placed.marker; }
GReal VDocParagraphLayout::GetHeight() const { return fState->placed.height; }
VRefPtr<VFont> VDocParagraphLayout::GetParagraphFont() const { return fState->shown.paragraphFont; }

sLONG VDocParagraphLayout::GetCharIndexFromPos(const VPoint& point) const {
  const auto& lines = fState->placed.lines;
  if (lines.empty()) return 0;
  size_t index = 0;
  while (index + 1 < lines.size() && point.GetY() >= lines[index].top + lines[index].height) ++index;
  const VLayoutLine& line = lines[index];
  if (line.clusters.IsEmpty()) return line.textStart;
  // The cluster under the point, or the nearest one.
  const std::vector<VLayoutCluster> clusters = line.clusters.Get();
  const VLayoutCluster* hit = &clusters.front();
  for (const VLayoutCluster& cluster : clusters) {
    hit = &cluster;
    if (point.GetX() < cluster.right) break;
  }
  if (hit->isBreak) return hit->textStart;
  std::vector<sLONG> bounds = Graphemes(fState->text, hit->textStart, hit->TextEnd());
  const auto pieces = static_cast<GReal>(bounds.size() - 1);
  GReal width = hit->right - hit->left;
  GReal fraction = width > 0 ? std::clamp((point.GetX() - hit->left) / width, 0.0, 1.0) : 0;
  if (hit->rightToLeft) fraction = 1 - fraction;
  auto k = static_cast<size_t>(std::lround(fraction * pieces));
  sLONG position = bounds[k];
  // After the last character of a line that wraps, the caret belongs to this line's end.
  return std::clamp(position, line.textStart, std::max(line.textStart, line.textEnd));
}

VCaretMetrics VDocParagraphLayout::GetCaretMetricsFromCharIndex(sLONG position) const {
  VCaretMetrics caret;
  const auto& lines = fState->placed.lines;
  if (lines.empty()) return caret;
  size_t index = 0;
  while (index + 1 < lines.size() && position >= lines[index].textEnd) ++index;
  const VLayoutLine& line = lines[index];
  caret.line = static_cast<sLONG>(index);
  caret.top = line.baseline - line.ascent;
  caret.bottom = line.baseline + line.descent;
  caret.x = fState->settings.rightToLeft ? line.left + line.width : line.left;
  const VLayoutCluster* after = nullptr;  // the cluster that ends at the position
  const std::vector<VLayoutCluster> clusters = line.clusters.Get();
  for (const VLayoutCluster& cluster : clusters) {
    if (position >= cluster.textStart && position < cluster.TextEnd()) {
      std::vector<sLONG> bounds = Graphemes(fState->text, cluster.textStart, cluster.TextEnd());
      size_t k = 0;
      while (k + 1 < bounds.size() && bounds[k + 1] <= position) ++k;
      GReal fraction = static_cast<GReal>(k) / static_cast<GReal>(bounds.size() - 1);
      if (cluster.rightToLeft) fraction = 1 - fraction;
      caret.x = cluster.left + fraction * (cluster.right - cluster.left);
      return caret;
    }
    if (cluster.TextEnd() == position) after = &cluster;
  }
  if (after) caret.x = after->rightToLeft ? after->left : after->right;
  return caret;
}

bool VDocParagraphLayout::IsRightToLeft() const { return fState->settings.rightToLeft; }

std::vector<sLONG> VDocParagraphLayout::GetCaretStops() const {
  const VString& text = fState->text;
  sLONG length = text.GetLength();
  // The end mark's end is the next paragraph's start; the last paragraph has no end mark.
  const bool endMark = length > 0 && text[length - 1] == kParagraphEnd;
  if (length == 0) return {0};
  std::vector<sLONG> stops = Graphemes(text, 0, length);
  if (endMark) stops.pop_back();
  return stops;
}

sLONG VDocParagraphLayout::MoveCharIndexVisually(sLONG position, bool toRight) const {
  const auto& lines = fState->placed.lines;
  if (lines.empty()) return kLeavesParagraph;
  const std::vector<sLONG> stops = GetCaretStops();
  const VCaretMetrics caret = GetCaretMetricsFromCharIndex(position);
  const VLayoutLine& line = lines[static_cast<size_t>(caret.line)];
  const bool lastLine = static_cast<size_t>(caret.line) + 1 == lines.size();
  // The stop of the same line nearest to the caret on the side asked for.
  sLONG best = kLeavesParagraph;
  GReal bestX = 0;
  constexpr GReal kSamePlace = 1e-3;
  for (sLONG stop : stops) {
    if (stop == position || stop < line.textStart || (stop >= line.textEnd && !lastLine)) continue;
    const GReal x = GetCaretMetricsFromCharIndex(stop).x;
    const bool beyond = toRight ? x > caret.x + kSamePlace : x < caret.x - kSamePlace;
    if (beyond && (best == kLeavesParagraph || (toRight ? x < bestX : x > bestX))) {
      best = stop;
      bestX = x;
    }
  }
  if (best != kLeavesParagraph) return best;
  // Past the line's edge: on to the line that follows or precedes in the reading order.
  const bool forward = toRight != fState->settings.rightToLeft;
  if (forward) {
    if (lastLine) return kLeavesParagraph;
    const auto next = std::lower_bound(stops.begin(), stops.end(), line.textEnd);
    return next != stops.end() ? *next : kLeavesParagraph;
  }
  if (caret.line == 0) return kLeavesParagraph;
  const auto before = std::lower_bound(stops.begin(), stops.end(), line.textStart);
  return before != stops.begin() ? *(before - 1) : kLeavesParagraph;
}

void VDocParagraphLayout::GetRangeRects(sLONG start, sLONG end, std::vector<VRect>& out) const {
  if (end <= start) return;
  for (const VLayoutLine& line : fState->placed.lines) {
    if (line.textEnd <= start || line.textStart >= end) continue;
    // The clusters of the range make stretches of the line, which bidi text may break up.
    GReal left = 0, right = 0;
    bool open = false;
    auto flush = [&] {
      if (open) out.push_back(VRect(left, line.top, right - left, line.height));
      open = false;
    };
    for (const VLayoutCluster& cluster : line.clusters.Get()) {
      const bool inside = cluster.textStart < end && cluster.TextEnd() > start;
      if (!inside) {
        flush();
        continue;
      }
      if (open && std::abs(cluster.left - right) < 1e-3) {
        right = cluster.right;
      } else {
        flush();
        left = cluster.left;
        right = cluster.right;
        open = true;
      }
    }
    flush();
  }
}

VString VDocParagraphLayout::Dump(bool withRuns) const {
  const State& state = *fState;
  std::string out;
  const VLayoutListMarker& marker = state.placed.marker;
  if (marker.present) {
    out += "marker \"" + marker.text.ToUTF8() + "\" x=";
    AppendNumber(out, marker.text.IsEmpty() ? marker.box.bounds.GetX() : marker.run.x);
    out += " w=";
    AppendNumber(out, marker.text.IsEmpty() ? marker.box.bounds.GetWidth() : marker.run.glyphs.advance);
    out += "\n";
  }
  for (size_t i = 0; i < state.placed.lines.size(); ++i) {
    const VLayoutLine& line = state.placed.lines[i];
    out += "line " + std::to_string(i) + " [" + std::to_string(line.textStart) + "," + std::to_string(line.textEnd) +
           ") y=";
    AppendNumber(out, line.baseline);
    out += " h=";
    AppendNumber(out, line.height);
    out += " x=";
    AppendNumber(out, line.left);
    out += " w=";
    AppendNumber(out, line.width);
    out += " \"";
    const std::u16string_view shown = state.Shown();
    sLONG from = ShownIndex(state.shown, shown, line.textStart);
    sLONG to = ShownIndex(state.shown, shown, line.textEnd);
    if (i + 1 == state.placed.lines.size()) to = static_cast<sLONG>(shown.size());
    AppendShown(out, shown.substr(static_cast<size_t>(from), static_cast<size_t>(std::max(0, to - from))));
    out += line.hyphenated ? "-\"" : "\"";
    out += "\n";
    if (!withRuns) continue;
    for (const VLayoutGlyphRun& run : line.runs) {
      out += run.isDecoration ? "  deco"
                              : "  run [" + std::to_string(run.textStart) + "," + std::to_string(run.textEnd) + ")";
      out += " x=";
      AppendNumber(out, run.x);
      out += " w=";
      AppendNumber(out, run.glyphs.advance);
      if (run.glyphs.font) {
        out += " \"" + run.glyphs.font->GetActualFamilyName().ToUTF8() + "\" ";
        AppendNumber(out, run.glyphs.font->GetSize());
      }
      if (run.baselineShift != 0) {
        out += " shift=";
        AppendNumber(out, run.baselineShift);
      }
      if (run.rightToLeft) out += " rtl";
      out += " glyphs=" + std::to_string(run.GetGlyphCount()) + "\n";
    }
    for (const VLayoutInlineBox& box : line.boxes) {
      out += "  box @" + std::to_string(box.textPosition) + " x=";
      AppendNumber(out, box.bounds.GetX());
      out += " y=";
      AppendNumber(out, box.bounds.GetY());
      out += " w=";
      AppendNumber(out, box.bounds.GetWidth());
      out += " h=";
      AppendNumber(out, box.bounds.GetHeight());
      out += "\n";
    }
    for (GReal bar : line.barTabs) {
      out += "  bar x=";
      AppendNumber(out, bar);
      out += "\n";
    }
  }
  return VString(out);
}

}  // namespace nubo
