// The stages of laying out a paragraph and what passes between them. For the layout's own
// source files; no third-party type appears here.
#pragma once

#include <memory_resource>
#include <string_view>
#include <vector>

#include "toolbox/document/DocEnums.h"
#include "toolbox/document/VDocParagraph.h"
#include "toolbox/document/css/VDimensionCSS.h"
#include "toolbox/layout/VDocParagraphLayout.h"

namespace nubo::layoutimpl {

constexpr UniChar kSoftHyphen = 0x00AD;
constexpr UniChar kHyphenMinus = 0x002D;
constexpr UniChar kTab = 0x0009;
constexpr UniChar kLineFeed = 0x000A;
constexpr UniChar kLineSeparator = 0x2028;
constexpr UniChar kSpace = 0x0020;
constexpr UniChar kNoBreakSpace = 0x00A0;

inline bool IsHardBreak(UniChar c) { return c == kParagraphEnd || c == kLineFeed || c == kLineSeparator; }
inline bool IsSpace(UniChar c) { return c == kSpace || c == kNoBreakSpace || c == 0x3000; }

// A tab stop of the paragraph, in points from its left edge.
struct TabStop {
  GReal offset = 0;
  sLONG type = kTabLeft;
  UniChar leader = 0;
  bool operator==(const TabStop&) const = default;
};

// What the paragraph's properties say about its lines, resolved to points.
struct ParagraphSettings {
  GReal width = 0;
  GReal textIndent = 0;
  sLONG align = 0;  // eStyleJust
  bool rightToLeft = false;
  bool lineHeightIsPercent = true;
  GReal lineHeight = 100;     // a percentage, or points
  std::vector<TabStop> tabs;  // in ascending offset; bar tabs included
  TabStop defaultTab;         // its offset is the interval
  sLONG listStyleType = 0;
  VString listFormat;  // the marker of a custom list
  VString listFontName;
  VString listImage;
  GReal listImageHeight = 0;  // 0: the text's ascent
  sLONG listNumber = 1;
  VPagingValues paging;  // known only for a paragraph that shows paging expressions
  bool operator==(const ParagraphSettings&) const = default;
};
// `properties` reads the paragraph's.
ParagraphSettings ResolveParagraphSettings(const VDocParagraph& paragraph, const VDocPropertyReader& properties,
                                           const VParagraphLayoutOptions& options);

// ---- Collect runs ----

// A run's font and the rest of what it needs, resolved.
struct ResolvedRun {
  VRefPtr<VFont> font;      // the run's own font at its drawn size
  GReal fontSize = 0;       // the size asked for, before superscript and small caps
  sLONG verticalAlign = 0;  // kCharVerticalAlign...
  sLONG transform = 0;      // eTextTransform
  sLONG style = 0;          // index into the run styles
};

// One item: shown characters of one font, size, script and direction.
struct Item {
  sLONG start = 0;  // shown characters [start, end)
  sLONG end = 0;
  VRefPtr<VFont> font;
  uint8_t level = 0;        // bidi embedding level; odd is right to left
  uLONG script = 0;         // HarfBuzz script tag
  GReal baselineShift = 0;  // points, below the baseline when positive
  sLONG style = 0;
  sLONG box = -1;  // an inline picture: index into ShownText::boxes
};

struct InlinePicture {
  GReal width = 0;  // of its border box: the picture, its padding and its borders
  GReal height = 0;
  VRefPtr<VPictureData> picture;
  VRefPtr<const VDocNode> node;   // the picture node, whose box is drawn round the picture
  sLONG verticalAlign = 0;        // eStyleJust against the text around it: baseline, top, middle or bottom
  VRefPtr<VFont> textFont;        // the font of the text around it
  VBackgroundPicture background;  // the picture node's own background
};

// The paragraph's characters as they show: references replaced by what they show, text
// transforms applied. Each shown character knows its text position and each text position
// its first shown character; where the text shows as it is, both maps are left empty.
struct ShownText {
  std::u16string text;
  bool showsText = false;          // each shown character is the text's at its own position
  std::vector<sLONG> shownToText;  // one per shown character
  std::vector<sLONG> textToShown;  // one per text position, plus one for the end
  std::vector<Item> items;         // in logical order, covering the text
  std::vector<InlinePicture> boxes;
  std::vector<VLayoutRunStyle> styles;
  VRefPtr<VFont> paragraphFont;  // the font of the paragraph itself (empty lines, markers)
  // The font of the paragraph's end mark: the paragraph's own formatting under what its runs
  // all share. A list marker takes it, and lends its height to the first line.
  VRefPtr<VFont> markFont;
};
// The paragraph's own character formatting, which its runs refine, read through `paragraph`.
VTextStyle ParagraphBaseStyle(const VDocPropertyReader& paragraph);
// Pictures in the text are read under the base folder of `document`, else of the paragraph's;
// `base` is the paragraph's ParagraphBaseStyle.
ShownText CollectRuns(const VDocParagraph& paragraph, const ParagraphSettings& settings, const VTextStyle& base,
                      const VDocText* document);

// ---- Shape ----

// Where a line may end, and must: one per shown character, before it, and one for the end.
struct BreakOpportunity {
  bool allowed = false;
  bool mandatory = false;
  bool operator==(const BreakOpportunity&) const = default;
};
std::vector<BreakOpportunity> FindBreakOpportunities(std::u16string_view text);
// The same through the full line-breaking rules, which FindBreakOpportunities shortens for
// plain text.
std::vector<BreakOpportunity> FindBreakOpportunitiesByRules(std::u16string_view text);

// One shaped glyph in points, relative to the start of its segment; `cluster` is a shown index.
struct ShapedGlyph {
  uLONG glyphID = 0;
  sLONG cluster = 0;
  GReal advance = 0;
  GReal offsetX = 0;
  GReal offsetY = 0;  // up when positive
};

enum class SegmentKind { kText, kTab, kHardBreak, kBox };

// The unit of line breaking: shown characters of one item up to a break opportunity (a word
// with its trailing spaces), a tab, a hard break or a picture.
struct Segment {
  sLONG start = 0;
  sLONG end = 0;
  sLONG item = 0;
  SegmentKind kind = SegmentKind::kText;
  bool breakAfter = false;               // a line may end after it
  bool mandatoryBreak = false;           // a line must end after it
  std::pmr::vector<ShapedGlyph> glyphs;  // logical order
  GReal width = 0;                       // every glyph
  GReal trailingWidth = 0;               // its trailing spaces, which hang at a line's end
  bool softHyphen = false;               // ends in a soft hyphen
  GReal hyphenWidth = 0;                 // the hyphen it shows when a line ends there
  UniChar leader = 0;                    // a tab's leader character, once its line is broken
};

// The segments' glyphs come from `arena`, which outlives them.
std::vector<Segment> ShapeSegments(const ShownText& shown, bool withoutCache, std::pmr::memory_resource* arena);
// Sets a text segment's widths from its glyphs.
void MeasureSegment(const ShownText& shown, Segment& segment);
// Spaces that hang past the end of a line and that justification stretches.
inline bool IsTrailingSpace(UniChar c) { return c == kSpace || c == 0x3000; }
// A glyph run of the text in the font, for markers, hyphens and leaders.
VGlyphRun ShapeLabel(const VRefPtr<VFont>& font, const VString& text);

// ---- Break lines ----

// One line as breaking leaves it: whole segments, the last one possibly cut inside.
struct LineDraft {
  sLONG firstSegment = 0;
  sLONG endSegment = 0;  // past the last one
  sLONG shownStart = 0;  // [shownStart, shownEnd)
  sLONG shownEnd = 0;
  GReal start = 0;  // the line's box: offset from the paragraph's left, width
  GReal available = 0;
  bool hyphenated = false;  // ends at a soft hyphen, which shows
  bool endsParagraph = false;
  bool hardBreak = false;
};

// Greedy filling; a segment longer than a line is cut between graphemes. Segments that a
// line cuts are replaced by their two parts.
std::vector<LineDraft> BreakLines(const ShownText& shown, std::vector<Segment>& segments,
                                  const ParagraphSettings& settings);
// Where a line box starts and how wide it is.
void GetLineBox(const ParagraphSettings& settings, bool firstLine, GReal& outStart, GReal& outWidth);
// The width of a tab at `x` (points from the paragraph's left, in the line's direction), with
// the width of what follows it up to the next tab and, for a decimal tab, up to its decimal
// separator. The stop it goes to comes back in `outStop`.
GReal ComputeTabWidth(const ParagraphSettings& settings, GReal x, GReal followingWidth, GReal beforeDecimal,
                      TabStop& outStop);

// ---- Place lines ----

struct PlacedParagraph {
  std::vector<VLayoutLine> lines;
  VLayoutListMarker marker;
  GReal height = 0;
};
PlacedParagraph PlaceLines(const ShownText& shown, const std::vector<Segment>& segments,
                           const std::vector<LineDraft>& drafts, const ParagraphSettings& settings,
                           const VParagraphLayoutOptions& options);

}  // namespace nubo::layoutimpl
