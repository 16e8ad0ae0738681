// Fourth stage: each line's pieces in visual order, aligned and justified, with their glyph
// runs, boxes and clusters; the line's height and baseline; the list marker.
//
// A line's height is the tallest ascent with its line gap (or picture) plus the deepest
// descent of what it holds; a percentage line height multiplies that, an absolute one
// replaces it. The text rests on the bottom of its line: what a line height adds goes above it.
#include <unicode/ubidi.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "toolbox/document/DocEnums.h"
#include "toolbox/layout/ParagraphStages.h"

namespace nubo::layoutimpl {

namespace {

// Runs closer than this (in points) follow each other.
constexpr GReal kJoinTolerance = 1e-6;

// One segment, or a line-end hyphen, on a line.
struct Piece {
  const Segment* segment = nullptr;  // null for the hyphen
  const Item* item = nullptr;
  uint8_t level = 0;
  GReal width = 0;
  GReal stretchPerSpace = 0;
};

sLONG TextPosition(const ShownText& shown, sLONG shownIndex, sLONG textLength) {
  if (shown.showsText) return std::min(shownIndex, textLength);
  return shownIndex < static_cast<sLONG>(shown.shownToText.size()) ? shown.shownToText[static_cast<size_t>(shownIndex)]
                                                                   : textLength;
}

// A font's line gap lies above its ascent: a picture taller than both takes it in. Raised
// and lowered text (superscripts, subscripts) is measured at its own size but where the
// baseline lies, so that it adds no space to its line, as word processors lay it out.
struct VerticalMetrics {
  GReal ascent = 0;
  GReal descent = 0;
  GReal above = 0;  // the tallest ascent with its line gap
  void Add(const VFont* font) {
    if (!font) return;
    ascent = std::max(ascent, font->GetAscent());
    descent = std::max(descent, font->GetDescent());
    above = std::max(above, font->GetAscent() + font->GetMetrics().lineGap);
  }
  void AddBox(GReal height, GReal drop) {
    ascent = std::max(ascent, height - drop);
    descent = std::max(descent, drop);
    above = std::max(above, height - drop);
  }
};

// How far below the baseline an inline picture's bottom lies: on the baseline, or with its
// top at the text's top, its middle at the middle of the text's lower case, or its bottom at
// the text's bottom.
GReal PictureDrop(const InlinePicture& picture, const VFont* font) {
  if (!font) return 0;
  switch (picture.verticalAlign) {
    case kStyleJustTop:
      return picture.height - font->GetAscent();
    case kStyleJustMiddle:
      return (picture.height - font->GetMetrics().xHeight) / 2;
    case kStyleJustBottom:
      return font->GetDescent();
    default:
      return 0;
  }
}

// Spaces that justification may stretch: those after the line's last tab, before its
// trailing spaces.
sLONG CountStretchableSpaces(const ShownText& shown, const std::vector<Piece>& pieces, sLONG hangFrom) {
  size_t first = 0;
  for (size_t i = 0; i < pieces.size(); ++i)
    if (pieces[i].segment && pieces[i].segment->kind == SegmentKind::kTab) first = i + 1;
  sLONG count = 0;
  for (size_t i = first; i < pieces.size(); ++i) {
    if (!pieces[i].segment || pieces[i].segment->kind != SegmentKind::kText) continue;
    for (const ShapedGlyph& glyph : pieces[i].segment->glyphs)
      if (glyph.cluster < hangFrom && IsTrailingSpace(shown.text[static_cast<size_t>(glyph.cluster)])) ++count;
  }
  return count;
}

// What placing a line works in, kept by each thread with the room it grew for the next
// paragraph: placing runs no callbacks, so no other placing can start while one uses it.
struct PlacerRoom {
  std::vector<Piece> pieces;             // the line's
  std::vector<int32_t> order;            // the line's pieces in visual order
  std::vector<UBiDiLevel> levels;        // their bidi levels
  std::vector<VLayoutCluster> clusters;  // the line's
  std::vector<sLONG> clusterStarts;      // of the text piece being placed
};

[[gnu::noinline]] PlacerRoom& ThreadPlacerRoom() {
  thread_local PlacerRoom room;
  return room;
}

class LinePlacer {
 public:
  LinePlacer(const ShownText& shown, const ParagraphSettings& settings, sLONG textLength)
      : fShown(shown), fSettings(settings), fTextLength(textLength) {}

  // `holdsMarker`: the line shows the paragraph's list marker, whose font counts towards its
  // height.
  VLayoutLine Place(const std::vector<Segment>& segments, const LineDraft& draft, GReal top, bool holdsMarker) {
    VLayoutLine line;
    line.textStart = TextPosition(fShown, draft.shownStart, fTextLength);
    line.textEnd = TextPosition(fShown, draft.shownEnd, fTextLength);
    line.top = top;
    line.hyphenated = draft.hyphenated;

    std::vector<Piece>& pieces = fPieces;
    pieces.clear();
    size_t clusterCount = 0;
    fGlyphsLeft = 0;
    for (sLONG s = draft.firstSegment; s < draft.endSegment; ++s) {
      const Segment& segment = segments[static_cast<size_t>(s)];
      const Item& item = fShown.items[static_cast<size_t>(segment.item)];
      pieces.push_back({&segment, &item, item.level, segment.width, 0});
      fGlyphsLeft += segment.glyphs.size();
      clusterCount += segment.kind == SegmentKind::kText ? segment.glyphs.size() : 1;
    }
    // Room for every cluster and glyph at once; what ligatures leave over goes at the end.
    fClusters.clear();
    fClusters.reserve(clusterCount);
    GReal hang = pieces.empty() ? 0 : pieces.back().segment->trailingWidth;
    sLONG hangFrom = draft.shownEnd;
    if (!pieces.empty()) {
      const Segment& last = *pieces.back().segment;
      hangFrom = last.end;
      while (hangFrom > last.start && IsTrailingSpace(fShown.text[static_cast<size_t>(hangFrom - 1)])) --hangFrom;
    }
    if (draft.hyphenated && !pieces.empty()) {
      const Piece& last = pieces.back();
      pieces.push_back({nullptr, last.item, last.level, last.segment->hyphenWidth, 0});
      hang = 0;  // the hyphen stands after the soft hyphen, which has no trailing spaces
    }

    GReal contentWidth = -hang;
    for (const Piece& piece : pieces) contentWidth += piece.width;
    contentWidth = std::max<GReal>(0, contentWidth);

    // Alignment. Natural alignment is the start side of the paragraph's direction.
    sLONG align = fSettings.align;
    bool justify = align == kStyleJustJustify && !draft.endsParagraph && !draft.hardBreak;
    GReal stretch = 0;
    if (justify) {
      sLONG spaces = CountStretchableSpaces(fShown, pieces, hangFrom);
      GReal extra = draft.available - contentWidth;
      if (spaces > 0 && extra > 0) stretch = extra / spaces;
      contentWidth += stretch * spaces;
    }
    const bool rtl = fSettings.rightToLeft;
    GReal boxLeft = rtl ? fSettings.width - draft.start - draft.available : draft.start;
    GReal slack = draft.available - contentWidth;
    GReal offset = 0;
    if (align == kStyleJustRight || ((align == kStyleJustNone || align == kStyleJustJustify) && rtl))
      offset = slack;
    else if (align == kStyleJustCenter)
      offset = slack / 2;
    if (align == kStyleJustJustify && justify) offset = 0;
    if (slack < 0 && !rtl) offset = 0;
    line.left = boxLeft + offset;
    line.width = contentWidth;

    // Visual order: the logical one on a line of left-to-right text only.
    std::vector<int32_t>& order = fOrder;
    order.resize(pieces.size());
    std::iota(order.begin(), order.end(), 0);
    if (std::any_of(pieces.begin(), pieces.end(), [](const Piece& piece) { return piece.level != 0; })) {
      std::vector<UBiDiLevel>& levels = fLevels;
      levels.clear();
      for (const Piece& piece : pieces) levels.push_back(piece.level);
      ubidi_reorderVisual(levels.data(), static_cast<int32_t>(levels.size()), order.data());
    }

    VerticalMetrics metrics;
    GReal x = line.left;
    // Trailing spaces of a right-aligned line hang past its right edge: they start after the
    // visible content, wherever they are in visual order.
    for (int32_t index : order) {
      Piece& piece = pieces[static_cast<size_t>(index)];
      if (justify && piece.segment && piece.segment->kind == SegmentKind::kText) piece.stretchPerSpace = stretch;
      x = PlacePiece(line, piece, x, hangFrom, metrics);
    }
    if (fClusters.empty() && line.boxes.empty()) {
      // The empty line after a paragraph's last line break holds only its mark: it is as tall
      // as the mark's font, as word processors make it.
      const Item* item =
          draft.shownStart >= static_cast<sLONG>(fShown.text.size()) ? nullptr : ItemAt(draft.shownStart);
      metrics.Add(item ? item->font.Get() : fShown.markFont ? fShown.markFont.Get() : fShown.paragraphFont.Get());
    }
    if (metrics.ascent == 0 && metrics.descent == 0) metrics.Add(fShown.paragraphFont.Get());
    if (holdsMarker) metrics.Add(fShown.markFont.Get());

    GReal natural = metrics.above + metrics.descent;
    line.height = fSettings.lineHeightIsPercent ? natural * fSettings.lineHeight / 100 : fSettings.lineHeight;
    line.ascent = metrics.ascent;
    line.descent = metrics.descent;
    line.baseline = top + line.height - metrics.descent;
    for (VLayoutInlineBox& box : line.boxes)
      box.bounds = VRect(box.bounds.GetX(), line.baseline + box.bounds.GetY() - box.bounds.GetHeight(),
                         box.bounds.GetWidth(), box.bounds.GetHeight());
    for (const TabStop& stop : fSettings.tabs)
      if (stop.type == kTabBar && stop.offset <= fSettings.width)
        line.barTabs.push_back(rtl ? fSettings.width - stop.offset : stop.offset);
    line.clusters = VLayoutClusters(fClusters);
    // A line keeps its glyphs for as long as it stands: none of the room they grew in.
    for (VLayoutGlyphRun& run : line.runs) run.packed.ShrinkToFit();
    return line;
  }

 private:
  const Item* ItemAt(sLONG shownIndex) const {
    for (const Item& item : fShown.items)
      if (shownIndex >= item.start && shownIndex < item.end) return &item;
    return fShown.items.empty() ? nullptr : &fShown.items.back();
  }

  // Adds to the clusters of the line being placed. Inline: every cluster of a document passes
  // here, nearly all of them characters of their own.
  [[gnu::always_inline]] void AddCluster(sLONG shownStart, sLONG shownEnd, GReal left, GReal right, bool rtl,
                                         bool isBreak = false) {
    sLONG start = TextPosition(fShown, shownStart, fTextLength), end = TextPosition(fShown, shownEnd, fTextLength);
    if (shownEnd >= static_cast<sLONG>(fShown.text.size())) end = fTextLength;
    if (start == end) {
      AddClusterOfNoPosition(start, left, right, rtl, isBreak);
      return;
    }
    PushCluster(start, end, left, right, rtl, isBreak);
  }

  // Shown characters of one text position (a reference showing several) are one cluster.
  [[gnu::noinline]] void AddClusterOfNoPosition(sLONG start, GReal left, GReal right, bool rtl, bool isBreak) {
    if (!fClusters.empty() && fClusters.back().textStart == start) {
      fClusters.back().left = std::min(fClusters.back().left, static_cast<float>(left));
      fClusters.back().right = std::max(fClusters.back().right, static_cast<float>(right));
      return;
    }
    for (VLayoutCluster& cluster : fClusters)
      if (cluster.textStart == start) {
        cluster.left = std::min(cluster.left, static_cast<float>(left));
        cluster.right = std::max(cluster.right, static_cast<float>(right));
        return;
      }
    PushCluster(start, start + 1, left, right, rtl, isBreak);
  }

  void PushCluster(sLONG start, sLONG end, GReal left, GReal right, bool rtl, bool isBreak) {
    VLayoutCluster cluster;
    cluster.textStart = start;
    cluster.left = static_cast<float>(left);
    cluster.right = static_cast<float>(right);
    cluster.length = static_cast<uint16_t>(std::min(end - start, VLayoutCluster::kMaxLength));
    cluster.rightToLeft = rtl;
    cluster.isBreak = isBreak;
    fClusters.push_back(cluster);
  }

  GReal PlacePiece(VLayoutLine& line, const Piece& piece, GReal x, sLONG hangFrom, VerticalMetrics& metrics) {
    const Item& item = *piece.item;
    const bool rtl = (piece.level & 1) != 0;
    if (!piece.segment) {  // the hyphen of a soft hyphen
      VLayoutGlyphRun run;
      run.glyphs = ShapeLabel(item.font, VString::FromUniChar(kHyphenMinus));
      run.x = x;
      run.baselineShift = item.baselineShift;
      run.style = item.style;
      run.isDecoration = true;
      line.runs.push_back(std::move(run));
      metrics.Add(item.font.Get());
      return x + piece.width;
    }
    const Segment& segment = *piece.segment;
    switch (segment.kind) {
      case SegmentKind::kBox: {
        const InlinePicture& picture = fShown.boxes[static_cast<size_t>(item.box)];
        // Until the baseline is known, a box's top holds how far its bottom lies below it.
        const GReal drop = PictureDrop(picture, picture.textFont ? picture.textFont.Get() : item.font.Get());
        line.boxes.push_back({VRect(x, drop, picture.width, picture.height),
                              TextPosition(fShown, segment.start, fTextLength), picture.picture, picture.background,
                              picture.node});
        AddCluster(segment.start, segment.end, x, x + picture.width, rtl);
        metrics.AddBox(picture.height, drop);
        return x + picture.width;
      }
      case SegmentKind::kHardBreak:
        AddCluster(segment.start, segment.end, x, x, rtl, true);
        metrics.Add(item.font.Get());
        return x;
      case SegmentKind::kTab:
        AddCluster(segment.start, segment.end, x, x + segment.width, rtl);
        metrics.Add(item.font.Get());
        if (segment.leader) PlaceLeader(line, item, segment.leader, x, x + segment.width);
        return x + segment.width;
      case SegmentKind::kText:
        break;
    }
    VLayoutGlyphRun run;  // its font is set only when it is not joined to the run before
    run.x = x;
    run.baselineShift = item.baselineShift;
    run.textStart = TextPosition(fShown, segment.start, fTextLength);
    run.textEnd = segment.end >= item.end && segment.end >= static_cast<sLONG>(fShown.text.size())
                      ? fTextLength
                      : TextPosition(fShown, segment.end, fTextLength);
    run.rightToLeft = rtl;
    run.style = item.style;
    metrics.Add(item.font.Get());
    GReal pen = 0;
    sLONG coreEnd = segment.end;
    while (coreEnd > segment.start && IsTrailingSpace(fShown.text[static_cast<size_t>(coreEnd - 1)])) --coreEnd;
    const auto& glyphs = segment.glyphs;
    const size_t count = glyphs.size();
    fGlyphsLeft -= count;
    // Words that follow each other in one font and style go straight into one run.
    VLayoutGlyphRun* joined = JoinableRun(line, run, item.font.Get());
    const GReal shift = joined ? run.x - joined->x : 0;
    VLayoutGlyphs& out = joined ? joined->packed : run.packed;
    if (!joined) out.Reserve(count + fGlyphsLeft);
    // Clusters of consecutive glyphs, in visual order. Left-to-right glyphs in the order of
    // their characters, as nearly all are, end each cluster where the next one starts.
    sLONG clusterStart = -1;
    GReal clusterLeft = 0;
    const bool inOrder = !rtl && std::is_sorted(glyphs.begin(), glyphs.end(),
                                                [](const auto& a, const auto& b) { return a.cluster < b.cluster; });
    if (!inOrder) CollectClusterStarts(glyphs);
    auto clusterEnd = [&](sLONG cluster, sLONG next) { return inOrder ? next : ClusterEnd(cluster, segment.end); };
    for (size_t k = 0; k < count; ++k) {
      const ShapedGlyph& glyph = glyphs[rtl ? count - 1 - k : k];
      if (glyph.cluster != clusterStart) {
        if (clusterStart >= 0)
          AddCluster(clusterStart, clusterEnd(clusterStart, glyph.cluster), x + clusterLeft, x + pen, rtl);
        clusterStart = glyph.cluster;
        clusterLeft = pen;
      }
      // Placed as at the start of its own word, then moved to where the run starts.
      const VGlyphPoint own = MakeGlyphPoint(pen + glyph.offsetX, -glyph.offsetY);
      out.Append({glyph.glyphID, MakeGlyphPoint(own.GetX() + shift, own.GetY())});
      GReal before = pen;
      pen += glyph.advance;
      if (piece.stretchPerSpace > 0 && glyph.cluster < hangFrom &&
          IsTrailingSpace(fShown.text[static_cast<size_t>(glyph.cluster)]))
        pen += piece.stretchPerSpace;
      if (glyph.cluster >= coreEnd) run.spaceWidth += pen - before;
    }
    if (clusterStart >= 0)
      AddCluster(clusterStart, clusterEnd(clusterStart, segment.end), x + clusterLeft, x + pen, rtl);
    if (joined) {
      joined->glyphs.advance = shift + pen;
      joined->textEnd = run.textEnd;
      joined->spaceWidth = run.spaceWidth;
    } else {
      run.glyphs.font = item.font;
      run.glyphs.advance = pen;
      line.runs.push_back(std::move(run));
    }
    return x + pen;
  }

  // The cluster starts of a segment's glyphs, in ascending order. Glyphs come in logical
  // order, so they are nearly always sorted already.
  void CollectClusterStarts(const std::pmr::vector<ShapedGlyph>& glyphs) {
    fClusterStarts.clear();
    for (const ShapedGlyph& glyph : glyphs) fClusterStarts.push_back(glyph.cluster);
    if (!std::is_sorted(fClusterStarts.begin(), fClusterStarts.end()))
      std::sort(fClusterStarts.begin(), fClusterStarts.end());
    fNextClusterStart = 0;
  }

  // The logical end of a cluster of the segment whose starts were collected: the next
  // cluster's start, or the segment's end.
  sLONG ClusterEnd(sLONG cluster, sLONG segmentEnd) {
    // The first start past the cluster. Left-to-right clusters come in ascending order, so the
    // search goes on from where the last one ended; right-to-left ones go back and search.
    size_t& next = fNextClusterStart;
    if (next > 0 && fClusterStarts[next - 1] > cluster)
      next = static_cast<size_t>(std::upper_bound(fClusterStarts.begin(), fClusterStarts.end(), cluster) -
                                 fClusterStarts.begin());
    else
      while (next < fClusterStarts.size() && fClusterStarts[next] <= cluster) ++next;
    return next < fClusterStarts.size() && fClusterStarts[next] < segmentEnd ? fClusterStarts[next] : segmentEnd;
  }

  // Words of one font, style and direction that follow each other on a line make one run:
  // fewer runs to keep and to draw. Words underlined or struck through word by word stay
  // apart, since their lines leave out the spaces between them. The run a word joins, or null.
  VLayoutGlyphRun* JoinableRun(VLayoutLine& line, const VLayoutGlyphRun& run, const VFont* font) const {
    if (line.runs.empty() || run.rightToLeft) return nullptr;
    VLayoutGlyphRun& previous = line.runs.back();
    if (previous.isDecoration || previous.rightToLeft || previous.glyphs.font.Get() != font ||
        previous.style != run.style || previous.baselineShift != run.baselineShift ||
        previous.textEnd != run.textStart || std::abs(previous.x + previous.glyphs.advance - run.x) > kJoinTolerance)
      return nullptr;
    const VLayoutRunStyle& style = fShown.styles[static_cast<size_t>(run.style)];
    if ((style.underline && style.underlineStyle == kLineStyleWord) ||
        (style.lineThrough && style.lineThroughStyle == kLineStyleWord))
      return nullptr;
    return &previous;
  }

  // Leader characters fill a tab, each on a multiple of its own width from the paragraph's
  // left, so that leaders of several lines line up.
  void PlaceLeader(VLayoutLine& line, const Item& item, UniChar leader, GReal from, GReal to) {
    VGlyphRun one = ShapeLabel(item.font, VString::FromUniChar(leader));
    if (one.glyphs.empty() || one.advance <= 0) return;
    VLayoutGlyphRun run;
    run.glyphs.font = item.font;
    run.x = 0;
    run.baselineShift = item.baselineShift;
    run.style = item.style;
    run.isDecoration = true;
    for (GReal at = std::ceil(from / one.advance) * one.advance; at + one.advance <= to + 1e-6; at += one.advance)
      for (const VGlyph& glyph : one.glyphs)
        run.glyphs.glyphs.push_back({glyph.glyphID, MakeGlyphPoint(at + glyph.position.GetX(), glyph.position.GetY())});
    if (run.glyphs.glyphs.empty()) return;
    run.glyphs.advance = to;
    line.runs.push_back(std::move(run));
  }

  const ShownText& fShown;
  const ParagraphSettings& fSettings;
  sLONG fTextLength;
  PlacerRoom& fRoom = ThreadPlacerRoom();
  std::vector<Piece>& fPieces = fRoom.pieces;
  std::vector<int32_t>& fOrder = fRoom.order;
  std::vector<UBiDiLevel>& fLevels = fRoom.levels;
  std::vector<VLayoutCluster>& fClusters = fRoom.clusters;
  std::vector<sLONG>& fClusterStarts = fRoom.clusterStarts;
  size_t fNextClusterStart = 0;  // in fClusterStarts: the first past the cluster last ended
  size_t fGlyphsLeft = 0;        // the glyphs of the line's text pieces not yet placed
};

void PlaceMarker(const ShownText& shown, const ParagraphSettings& settings, const VParagraphLayoutOptions& options,
                 const VLayoutLine& first, VLayoutListMarker& marker) {
  if (settings.listStyleType == kListStyleNone) return;
  GReal start = 0, available = 0;
  GetLineBox(settings, true, start, available);
  // The marker's far edge stands kListMarkerGap before where the first line's text starts.
  GReal edge = settings.rightToLeft ? settings.width - start + kListMarkerGap : start - kListMarkerGap;
  VRefPtr<VFont> textFont = shown.items.empty() ? shown.paragraphFont : shown.items.front().font;
  if (!settings.listImage.IsEmpty() && options.pictureResolver) {
    if (VRefPtr<VPictureData> picture = options.pictureResolver(settings.listImage);
        picture && picture->GetWidth() > 0 && picture->GetHeight() > 0) {
      GReal height = settings.listImageHeight > 0 ? settings.listImageHeight : (textFont ? textFont->GetAscent() : 0);
      GReal width = height * picture->GetWidth() / picture->GetHeight();
      GReal left = settings.rightToLeft ? edge : edge - width;
      marker.box = {VRect(left, first.baseline - height, width, height), -1, picture, {}, nullptr};
      marker.present = true;
      return;
    }
  }
  marker.text = settings.listStyleType == kListStyleCustom
                    ? settings.listFormat
                    : FormatListMarker(settings.listStyleType, settings.listNumber);
  if (marker.text.IsEmpty()) return;
  VRefPtr<VFont> font = textFont;
  if (!settings.listFontName.IsEmpty() && textFont && VFont::FontExists(settings.listFontName, textFont->GetFace())) {
    font =
        VFont::RetainFontFromFullName(settings.listFontName, textFont->GetSize(), kFontDefaultDpi, textFont->GetFace());
  }
  marker.run.glyphs = ShapeLabel(font, marker.text);
  marker.run.x = settings.rightToLeft ? edge : edge - marker.run.glyphs.advance;
  marker.run.style = shown.items.empty() ? 0 : shown.items.front().style;
  marker.run.isDecoration = true;
  marker.present = true;
}

}  // namespace

PlacedParagraph PlaceLines(const ShownText& shown, const std::vector<Segment>& segments,
                           const std::vector<LineDraft>& drafts, const ParagraphSettings& settings,
                           const VParagraphLayoutOptions& options) {
  PlacedParagraph placed;
  sLONG textLength = shown.showsText             ? static_cast<sLONG>(shown.text.size())
                     : shown.textToShown.empty() ? 0
                                                 : static_cast<sLONG>(shown.textToShown.size()) - 1;
  LinePlacer placer(shown, settings, textLength);
  placed.lines.reserve(drafts.size());
  GReal top = 0;
  const bool showsMarker = settings.listStyleType != kListStyleNone && settings.listImage.IsEmpty();
  for (size_t i = 0; i < drafts.size(); ++i) {
    placed.lines.push_back(placer.Place(segments, drafts[i], top, i == 0 && showsMarker));
    top += placed.lines.back().height;
  }
  placed.height = top;
  if (!placed.lines.empty()) PlaceMarker(shown, settings, options, placed.lines.front(), placed.marker);
  return placed;
}

}  // namespace nubo::layoutimpl
