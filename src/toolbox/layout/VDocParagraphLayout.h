// The lines of one paragraph.
//
// A paragraph is laid out in four stages, a file each: its runs are collected into the text
// as shown (CollectRuns.cpp), the words are shaped (ShapeWords.cpp), the lines are broken
// (BreakLines.cpp) and placed (PlaceLines.cpp). Everything is in points with unhinted metrics,
// so zoom and resolution never move a line break. Positions are the paragraph's own: 0 is its
// first character.
//
// A layout keeps its lines until the paragraph's text, runs or properties, or the width,
// change; Layout then does the work again. Shaped words are cached for every paragraph of the
// process, so laying out a paragraph again costs mostly the words it has never seen.
#pragma once

#include <array>
#include <bit>
#include <functional>
#include <memory>
#include <vector>

#include "toolbox/core/VObject.h"
#include "toolbox/core/VString.h"
#include "toolbox/graphics/VFont.h"
#include "toolbox/graphics/VGeometry.h"
#include "toolbox/graphics/VPictureData.h"
#include "toolbox/layout/BackgroundPicture.h"

namespace nubo {

class VDocNode;
class VDocParagraph;
class VDocText;
class VGraphicContext;

// A list marker stands this far before the start of the text, in points (80 twips).
constexpr GReal kListMarkerGap = 4.0;
// Superscript and subscript are drawn at this fraction of the run's size, their baseline
// raised or lowered by these fractions of it.
constexpr GReal kScriptSizeRatio = 2.0 / 3.0;
constexpr GReal kSuperscriptRiseRatio = 1.0 / 3.0;
constexpr GReal kSubscriptDropRatio = 1.0 / 6.0;
// Small capitals are capitals at this fraction of the run's size.
constexpr GReal kSmallCapsSizeRatio = 0.7;
// A picture drawn at the screen's resolution: its pixels are this many points each.
constexpr GReal kPicturePointsPerPixel = 72.0 / 96.0;

// How one run of characters is drawn: what the layout resolved from the paragraph and its
// runs. Colours are 0xAARRGGBB; a transparent background draws nothing.
struct VLayoutRunStyle {
  uLONG color = 0xFF000000;
  uLONG backColor = 0;
  uLONG shadowColor = 0;  // transparent: no shadow
  GReal shadowX = 0;      // the shadow's offset in points, right and down
  GReal shadowY = 0;
  bool underline = false;
  sLONG underlineStyle = 0;  // kLineStyle...
  uLONG underlineColor = 0;  // kUnsetColor: the text's colour
  bool lineThrough = false;
  sLONG lineThroughStyle = 0;
  uLONG lineThroughColor = 0;
  bool operator==(const VLayoutRunStyle&) const = default;
};

// The glyphs of words, kept small: ids in 16 bits, which is all a font has, x in single
// precision, side by side in one allocation, and apart the few glyphs that stand off the
// baseline or have a wider id.
class VLayoutGlyphs {
 public:
  void Reserve(size_t count);
  // Inline: every glyph of a document passes here.
  void Append(const VGlyph& glyph) {
    constexpr uLONG kWidest = 0xFFFF;
    const bool odd = glyph.glyphID > kWidest || glyph.position.GetY() != 0;
    if (odd) fOdd.push_back({static_cast<uint32_t>(fGlyphs.size()), glyph});
    fGlyphs.push_back({static_cast<uint16_t>(odd ? 0 : glyph.glyphID),
                       std::bit_cast<std::array<uint16_t, 2>>(static_cast<float>(glyph.position.GetX()))});
  }
  size_t GetCount() const { return fGlyphs.size(); }
  // Gives back the room that appending left over.
  void ShrinkToFit();
  // Replaces what `out` holds with the glyphs as they were appended.
  void CopyTo(std::vector<VGlyph>& out) const;

 private:
  // Six bytes: the id, and the x in two halves, which keep the pair at 16-bit alignment.
  struct Packed {
    uint16_t id = 0;
    std::array<uint16_t, 2> x{};
  };
  static_assert(sizeof(Packed) == 6);
  struct Odd {
    uint32_t index = 0;
    VGlyph glyph;
  };
  std::vector<Packed> fGlyphs;
  std::vector<Odd> fOdd;  // by index
};

// Glyphs of one font on a line. Glyph positions are relative to (x, the line's baseline +
// baselineShift); `glyphs.advance` is the run's width.
struct VLayoutGlyphRun {
  VGlyphRun glyphs;
  GReal x = 0;
  GReal baselineShift = 0;  // below the baseline when positive (subscript), above when negative
  sLONG textStart = 0;      // the characters the glyphs come from
  sLONG textEnd = 0;
  bool rightToLeft = false;
  GReal spaceWidth = 0;       // of its trailing spaces, which a word underline leaves out
  sLONG style = 0;            // index into VDocParagraphLayout::GetRunStyles
  bool isDecoration = false;  // a tab leader or a line-end hyphen: no characters of its own
  // The glyphs of words are packed here, and `glyphs.glyphs` is empty; decorations and
  // markers keep theirs in `glyphs`.
  VLayoutGlyphs packed;
  size_t GetGlyphCount() const { return glyphs.glyphs.size() + packed.GetCount(); }
  // The run's glyphs as a graphic context draws them: `glyphs`, or `scratch` filled.
  const VGlyphRun& GetGlyphRun(VGlyphRun& scratch) const;
};

// A box inside a line: a picture in the text or a picture bullet. Bounds are relative to the
// paragraph's top left.
struct VLayoutInlineBox {
  VRect bounds;             // the border box
  sLONG textPosition = -1;  // the character it stands for; -1 for a list marker
  VRefPtr<VPictureData> picture;
  VBackgroundPicture background;  // the picture node's own background
  VRefPtr<const VDocNode> node;   // the picture node, for its padding, borders and colour; null for a marker
};

// The horizontal extent of one cluster of characters, for hit testing and carets. Visual
// order, left to right. There is one for nearly every character of a document, so it is
// small: its edges are kept in single precision, which places them well within a thousandth
// of a point, and its length in 16 bits (a longer cluster is cut short).
struct VLayoutCluster {
  static constexpr sLONG kMaxLength = 0xFFFF;
  sLONG textStart = 0;
  float left = 0;
  float right = 0;
  uint16_t length = 0;
  bool rightToLeft = false;
  bool isBreak = false;  // a line break: the caret stands before it, never after
  sLONG TextEnd() const { return textStart + length; }
};

// The clusters of a line, kept small. Nearly every cluster is one character that follows the
// one before it, in the text and on the line, in the same direction: of those only the right
// edge is kept, and the others are kept whole.
class VLayoutClusters {
 public:
  VLayoutClusters() = default;
  explicit VLayoutClusters(const std::vector<VLayoutCluster>& clusters);
  // All of them, in visual order.
  std::vector<VLayoutCluster> Get() const;
  bool IsEmpty() const { return fRights.empty(); }
  size_t GetCount() const { return fRights.size(); }

 private:
  struct Whole {
    uint32_t index = 0;
    VLayoutCluster cluster;
  };
  std::vector<float> fRights;  // one per cluster
  VLayoutCluster fFirst;       // the first cluster, which follows none
  std::vector<Whole> fWhole;   // the later clusters that do not follow the one before, by index
};

struct VLayoutLine {
  sLONG textStart = 0;  // [textStart, textEnd): the characters of the line, its end mark
  sLONG textEnd = 0;    // or trailing spaces included
  GReal top = 0;        // from the paragraph's top
  GReal height = 0;
  GReal baseline = 0;  // from the paragraph's top
  GReal ascent = 0;
  GReal descent = 0;
  GReal left = 0;           // where the first cluster starts
  GReal width = 0;          // from `left` to the end of the last visible cluster (trailing spaces hang)
  bool hyphenated = false;  // ends at a soft hyphen, which shows as a hyphen
  std::vector<VLayoutGlyphRun> runs;
  std::vector<VLayoutInlineBox> boxes;
  VLayoutClusters clusters;
  std::vector<GReal> barTabs;  // x of the vertical lines that bar tabs draw
};

// A paragraph's marker when it is in a list: its text or picture, where it lies.
struct VLayoutListMarker {
  VString text;
  VLayoutGlyphRun run;   // the marker's glyphs, x from the paragraph's left, on the first line
  VLayoutInlineBox box;  // a picture bullet
  bool present = false;
};

// The number of the page a paragraph shows on and the document's page count, for the
// references that show them (paging expressions); 0 where they are not known, as in draft
// and embedded layouts, which leaves those references showing what they showed.
struct VPagingValues {
  sLONG pageNumber = 0;
  sLONG pageCount = 0;
  bool IsKnown() const { return pageNumber > 0; }
  bool operator==(const VPagingValues&) const = default;
};

class VSpanTextRef;
class VDocNode;

// A reference whose value depends on the pages: an expression that reads the page number
// or the page count.
bool IsPagingExpression(const VSpanTextRef& reference);
// Whether the paragraphs of a node (a paragraph, a container, a table) hold a paging
// expression over [start, end) of the node's text; an end below 0 is the node's end.
bool HasPagingExpressions(const VDocNode& node, sLONG start = 0, sLONG end = -1);
// What a paging expression shows on a page: the host's value through the span-reference
// delegate, with the page number and count as its variables; without a delegate, or when
// the host computes nothing, a bare page variable shows its number.
VString EvaluatePagingExpression(const VSpanTextRef& reference, const VPagingValues& paging);

struct VParagraphLayoutOptions {
  GReal width = 0;       // available width in points
  sLONG listNumber = 1;  // the number a numbered list marker shows
  VPagingValues paging;
  // Gives the picture of a picture bullet (the list style image's URL); null when none.
  std::function<VRefPtr<VPictureData>(const VString& url)> pictureResolver;
  // Shapes every item whole, without the shaped-word cache: the plain path that the cached
  // one is checked against.
  bool shapeWithoutCache = false;
  // The document whose folder the pictures in the text are read from; null: the paragraph's.
  const VDocText* document = nullptr;
};

// What drawing shows besides the document itself.
struct VDrawOptions {
  // Paragraph marks, line breaks, tabs, spaces and page, column and section breaks as symbols.
  bool hiddenCharacters = false;
  // The outlines of containers, cells and pictures, which have none of their own.
  bool frames = false;
};

struct VCaretMetrics {
  GReal x = 0;
  GReal top = 0;
  GReal bottom = 0;
  sLONG line = 0;
};

class VDocParagraphLayout {
 public:
  // The layout keeps a reference to the paragraph.
  explicit VDocParagraphLayout(const VDocParagraph* paragraph);
  ~VDocParagraphLayout();
  VDocParagraphLayout(const VDocParagraphLayout&) = delete;
  VDocParagraphLayout& operator=(const VDocParagraphLayout&) = delete;

  // Lays the paragraph out, unless nothing it depends on changed since the last time. True
  // when the lines were made anew.
  bool Layout(const VParagraphLayoutOptions& options);
  // Forgets the lines: the next Layout makes them anew.
  void Invalidate();

  const std::vector<VLayoutLine>& GetLines() const;
  const std::vector<VLayoutRunStyle>& GetRunStyles() const;
  const VLayoutListMarker& GetListMarker() const;
  GReal GetHeight() const;
  // The paragraph's own font, which empty lines and list markers use; null before Layout.
  VRefPtr<VFont> GetParagraphFont() const;

  // The text position nearest to a point (relative to the paragraph's top left), never inside
  // a grapheme.
  sLONG GetCharIndexFromPos(const VPoint& point) const;
  // Where the caret stands before the character at a position.
  VCaretMetrics GetCaretMetricsFromCharIndex(sLONG position) const;
  // The caret stops of the paragraph: grapheme boundaries, without the end mark's end.
  std::vector<sLONG> GetCaretStops() const;
  // The caret stop beside a position as its line shows it, to the right or to the left; past
  // the line's edge, the nearest stop of the next or previous line in the paragraph's
  // direction. kLeavesParagraph when the move goes past the paragraph's first or last line.
  static constexpr sLONG kLeavesParagraph = -1;
  sLONG MoveCharIndexVisually(sLONG position, bool toRight) const;
  // The rectangles [start, end) covers, one for each stretch of a line, relative to the
  // paragraph's top left; an empty range covers nothing.
  void GetRangeRects(sLONG start, sLONG end, std::vector<VRect>& out) const;
  bool IsRightToLeft() const;

  // A readable account of the lines, one per line and one per run, for tests:
  //   line 0 [0,12) y=10.7 h=13.8 x=0 w=55.3 "Hello world "
  //     run [0,12) x=0 font="Liberation Serif" 12 glyphs=12
  // With `withRuns` false only the line rows are written.
  VString Dump(bool withRuns = false) const;

  // Draws backgrounds, shadows, glyphs, pictures and lines with the paragraph's top left at
  // `origin`, and what the options show.
  void Draw(VGraphicContext& context, const VPoint& origin, const VDrawOptions& options = {}) const;

  struct State;

 private:
  VRefPtr<const VDocParagraph> fParagraph;
  std::unique_ptr<State> fState;
};

// The marker text of a list item: `number` in the list style's numbering, or its bullet.
// Numbers outside what a numbering can write (below 1 for letters and roman numerals, for
// instance) are written in decimal.
VString FormatListMarker(sLONG listStyleType, sLONG number);
// The character a bullet list style shows; empty for the other styles.
VString GetListBullet(sLONG listStyleType);

}  // namespace nubo
