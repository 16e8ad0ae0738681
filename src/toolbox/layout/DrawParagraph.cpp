// Drawing a laid-out paragraph: text backgrounds, then shadows, glyphs and pictures, then
// underlines and line-throughs (one function for both), bar tabs and the list marker; last,
// when they are shown, the symbols of hidden characters and the frames of pictures.
#include <algorithm>
#include <map>

#include "toolbox/document/TextStyleTypes.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/layout/ParagraphStages.h"
#include "toolbox/layout/VDocBlockLayout.h"

namespace nubo {

namespace {

// Semi-transparent lines are drawn at this opacity.
constexpr uBYTE kSemiTransparentAlpha = 0x80;
// Double lines: two lines of the thickness, this many thicknesses apart (centre to centre).
constexpr GReal kDoubleLineSpacing = 2.0;
// The thinnest line drawn, in points.
constexpr GReal kMinLineThickness = 0.5;
constexpr GReal kBarTabThickness = 0.5;

// Hidden characters are drawn in this colour, each with its own symbol.
constexpr uLONG kHiddenCharacterColor = 0xFF5B7FC4;
constexpr char16_t kPilcrow = 0x00B6;      // a paragraph's end
constexpr char16_t kReturnArrow = 0x21B5;  // a line break
constexpr char16_t kRightArrow = 0x2192;   // a tab
constexpr char16_t kMiddleDot = 0x00B7;    // a space
constexpr char16_t kDegreeSign = 0x00B0;   // a no-break space

// The symbol that shows a character of the text, or 0 for one that shows itself.
using layoutimpl::IsHardBreak;

char16_t HiddenSymbol(UniChar c, bool endsParagraph) {
  using namespace layoutimpl;
  if (c == kParagraphEnd && endsParagraph) return kPilcrow;
  if (IsHardBreak(c)) return kReturnArrow;
  if (c == kTab) return kRightArrow;
  if (c == kNoBreakSpace) return kDegreeSign;
  if (IsSpace(c)) return kMiddleDot;
  return 0;
}

struct Decoration {
  bool on;
  sLONG style;
  uLONG color;
};

void DrawDecoration(VGraphicContext& gc, const Decoration& decoration, uLONG textColor, GReal left, GReal right,
                    GReal y, GReal thickness) {
  if (!decoration.on || right <= left) return;
  thickness = std::max(thickness, kMinLineThickness);
  VColor color(decoration.color == kUnsetColor || decoration.color == 0 ? textColor : decoration.color);
  if (decoration.style == kLineStyleSemiTransparent) color = color.WithAlpha(kSemiTransparentAlpha);
  gc.SetLineColor(color);
  gc.SetLineWidth(thickness);
  switch (decoration.style) {
    case kLineStyleDotted:
      gc.SetLineStdPattern(kLinePatternDot);
      break;
    case kLineStyleDashed:
      gc.SetLineStdPattern(kLinePatternDash);
      break;
    default:
      gc.SetLineStdPattern(kLinePatternSolid);
      break;
  }
  if (decoration.style == kLineStyleDouble) {
    GReal half = thickness * kDoubleLineSpacing / 2;
    gc.DrawLine(VPoint(left, y - half), VPoint(right, y - half));
    gc.DrawLine(VPoint(left, y + half), VPoint(right, y + half));
  } else {
    gc.DrawLine(VPoint(left, y), VPoint(right, y));
  }
  gc.SetLineStdPattern(kLinePatternSolid);
}

void DrawRunDecorations(VGraphicContext& gc, const VLayoutGlyphRun& run, const VLayoutRunStyle& style,
                        const VLayoutLine& line, const VPoint& origin) {
  if (!run.glyphs.font || (!style.underline && !style.lineThrough)) return;
  const VFontMetrics& metrics = run.glyphs.font->GetMetrics();
  GReal baseline = origin.GetY() + line.baseline + run.baselineShift;
  GReal left = origin.GetX() + run.x, right = left + run.glyphs.advance;
  // The spaces that hang past the line's end are not underlined.
  if (run.textEnd >= line.textEnd && !run.rightToLeft) {
    GReal lineRight = origin.GetX() + line.left + line.width;
    right = std::min(right, std::max(left, lineRight));
  }
  // A run is one word with its trailing spaces: a word line leaves the spaces out.
  const GReal wordLeft = run.rightToLeft ? left + run.spaceWidth : left;
  const GReal wordRight = run.rightToLeft ? right : std::min(right, left + run.glyphs.advance - run.spaceWidth);
  auto draw = [&](Decoration decoration, GReal y, GReal thickness) {
    const bool word = decoration.style == kLineStyleWord;
    if (word) decoration.style = kLineStyleSolid;
    DrawDecoration(gc, decoration, style.color, word ? wordLeft : left, word ? wordRight : right, y, thickness);
  };
  draw({style.underline, style.underlineStyle, style.underlineColor}, baseline + metrics.underlinePosition,
       metrics.underlineThickness);
  draw({style.lineThrough, style.lineThroughStyle, style.lineThroughColor}, baseline - metrics.strikeoutPosition,
       metrics.strikeoutThickness);
}

// The font of the text at a position of the line: its run's, else the paragraph's.
VRefPtr<VFont> FontAt(const VLayoutLine& line, sLONG position, const VRefPtr<VFont>& paragraphFont) {
  for (const VLayoutGlyphRun& run : line.runs)
    if (!run.isDecoration && run.glyphs.font && position >= run.textStart && position < run.textEnd)
      return run.glyphs.font;
  return paragraphFont;
}

// Symbols shaped once for each font of a paragraph, in that font or, when it lacks them, in
// one of its size that has them.
class SymbolShaper {
 public:
  const VGlyphRun* Get(const VRefPtr<VFont>& font, char16_t symbol) {
    if (!font) return nullptr;
    auto [entry, fresh] = fRuns.try_emplace({font.Get(), symbol});
    if (fresh) {
      VRefPtr<VFont> drawing = font;
      if (!font->HasGlyph(symbol))
        if (VRefPtr<VFont> fallback = font->RetainFallbackFont(symbol)) drawing = fallback;
      entry->second = layoutimpl::ShapeLabel(drawing, VString::FromUniChar(symbol));
    }
    return &entry->second;
  }

 private:
  std::map<std::pair<const VFont*, char16_t>, VGlyphRun> fRuns;
};

void DrawHiddenCharacters(VGraphicContext& gc, const std::vector<VLayoutLine>& lines, const VString& text,
                          const VRefPtr<VFont>& paragraphFont, const VPoint& origin) {
  gc.SetTextColor(VColor(kHiddenCharacterColor));
  SymbolShaper shaper;
  const sLONG length = text.GetLength();
  for (const VLayoutLine& line : lines)
    for (const VLayoutCluster& cluster : line.clusters.Get()) {
      if (cluster.textStart < 0 || cluster.textStart >= length) continue;
      const char16_t symbol = HiddenSymbol(text[cluster.textStart], cluster.textStart == length - 1);
      if (symbol == 0) continue;
      const VGlyphRun* run = shaper.Get(FontAt(line, cluster.textStart, paragraphFont), symbol);
      if (!run) continue;
      // Marks of breaks stand after the text; the others in the middle of what they stand for.
      const bool isBreak = symbol == kPilcrow || symbol == kReturnArrow;
      const GReal x = isBreak ? (cluster.rightToLeft ? cluster.right - run->advance : cluster.left)
                              : (cluster.left + cluster.right - run->advance) / 2;
      gc.DrawGlyphRun(*run, VPoint(origin.GetX() + x, origin.GetY() + line.baseline));
    }
  // The paragraph's end mark is not part of its text: its symbol follows the last line, on
  // the side where the line ends.
  if (lines.empty()) return;
  const VLayoutLine& last = lines.back();
  const std::vector<VLayoutCluster> clusters = last.clusters.Get();
  if (!clusters.empty() && clusters.back().isBreak && clusters.back().textStart < length &&
      IsHardBreak(text[clusters.back().textStart]))
    return;
  const VGlyphRun* run = shaper.Get(FontAt(last, length - 1, paragraphFont), kPilcrow);
  if (!run) return;
  GReal x = last.left;
  const VLayoutCluster* logicalLast = nullptr;
  for (const VLayoutCluster& cluster : clusters)
    if (!logicalLast || cluster.textStart > logicalLast->textStart) logicalLast = &cluster;
  const bool rightToLeft = logicalLast && logicalLast->rightToLeft;
  for (const VLayoutCluster& cluster : clusters)
    x = rightToLeft ? std::min<GReal>(x, cluster.left) : std::max<GReal>(x, cluster.right);
  if (rightToLeft) x -= run->advance;
  gc.DrawGlyphRun(*run, VPoint(origin.GetX() + x, origin.GetY() + last.baseline));
}

// A picture in the line in its box: the box's colour and background picture, the picture in
// the content box inside its padding and borders, then the borders.
void DrawInlineBox(VGraphicContext& gc, const VLayoutInlineBox& box, const VRect& bounds) {
  if (!box.node) {
    if (box.background.picture) DrawBackgroundPicture(gc, box.background, VBackgroundBoxes::Uniform(bounds));
    if (box.picture) gc.DrawPictureData(*box.picture, bounds);
    return;
  }
  const VBoxModel frame = VBoxModel::FromNode(*box.node, bounds.GetWidth());
  DrawBoxBackground(gc, bounds, frame.background, frame.radius);
  if (box.background.picture) DrawBackgroundPicture(gc, box.background, VBackgroundBoxes::Uniform(bounds));
  const GReal left = frame.border.left + frame.padding.left, top = frame.border.top + frame.padding.top;
  const VRect content(bounds.GetLeft() + left, bounds.GetTop() + top,
                      std::max<GReal>(0, bounds.GetWidth() - left - frame.border.right - frame.padding.right),
                      std::max<GReal>(0, bounds.GetHeight() - top - frame.border.bottom - frame.padding.bottom));
  if (box.picture) gc.DrawPictureData(*box.picture, content);
  DrawBoxBorders(gc, bounds, frame.border, frame.borderStyle, frame.borderColor, frame.radius);
}

}  // namespace

void VDocParagraphLayout::Draw(VGraphicContext& gc, const VPoint& origin, const VDrawOptions& options) const {
  const auto& lines = GetLines();
  const auto& styles = GetRunStyles();
  auto styleOf = [&](sLONG index) {
    return index >= 0 && index < static_cast<sLONG>(styles.size()) ? styles[static_cast<size_t>(index)]
                                                                   : VLayoutRunStyle();
  };
  VGlyphRun scratch;  // a run's glyphs unpacked, its room kept for the next run
  for (const VLayoutLine& line : lines) {
    for (const VLayoutGlyphRun& run : line.runs) {
      VLayoutRunStyle style = styleOf(run.style);
      if (run.isDecoration || VColor(style.backColor).IsTransparent()) continue;
      gc.SetFillColor(VColor(style.backColor));
      gc.FillRect(VRect(origin.GetX() + run.x, origin.GetY() + line.top, run.glyphs.advance, line.height));
    }
    // Shadows lie under every glyph of the line, as they would under a browser's text.
    for (const VLayoutGlyphRun& run : line.runs) {
      VLayoutRunStyle style = styleOf(run.style);
      if (VColor(style.shadowColor).IsTransparent()) continue;
      gc.SetTextColor(VColor(style.shadowColor));
      const VPoint shifted(origin.GetX() + style.shadowX, origin.GetY() + style.shadowY);
      gc.DrawGlyphRun(run.GetGlyphRun(scratch),
                      VPoint(shifted.GetX() + run.x, shifted.GetY() + line.baseline + run.baselineShift));
      if (run.isDecoration) continue;
      // Underlines and line-throughs cast the shadow too, in its colour.
      VLayoutRunStyle shadow = style;
      shadow.color = shadow.underlineColor = shadow.lineThroughColor = style.shadowColor;
      DrawRunDecorations(gc, run, shadow, line, shifted);
    }
    for (const VLayoutGlyphRun& run : line.runs) {
      VLayoutRunStyle style = styleOf(run.style);
      gc.SetTextColor(VColor(style.color));
      gc.DrawGlyphRun(run.GetGlyphRun(scratch),
                      VPoint(origin.GetX() + run.x, origin.GetY() + line.baseline + run.baselineShift));
      if (!run.isDecoration) DrawRunDecorations(gc, run, style, line, origin);
    }
    for (const VLayoutInlineBox& box : line.boxes) {
      const VRect bounds(origin.GetX() + box.bounds.GetX(), origin.GetY() + box.bounds.GetY(), box.bounds.GetWidth(),
                         box.bounds.GetHeight());
      DrawInlineBox(gc, box, bounds);
      if (options.frames) DrawBoxFrame(gc, bounds);
    }
    for (GReal bar : line.barTabs) {
      gc.SetLineColor(VColor(VColor::kBlackRGBA));
      gc.SetLineWidth(kBarTabThickness);
      gc.DrawLine(VPoint(origin.GetX() + bar, origin.GetY() + line.top),
                  VPoint(origin.GetX() + bar, origin.GetY() + line.top + line.height));
    }
  }
  const VLayoutListMarker& marker = GetListMarker();
  if (marker.present && !lines.empty()) {
    if (marker.box.picture) {
      const VRect& b = marker.box.bounds;
      gc.DrawPictureData(*marker.box.picture,
                         VRect(origin.GetX() + b.GetX(), origin.GetY() + b.GetY(), b.GetWidth(), b.GetHeight()));
    } else {
      const VLayoutRunStyle style = styleOf(marker.run.style);
      const VPoint at(origin.GetX() + marker.run.x, origin.GetY() + lines.front().baseline);
      if (!VColor(style.shadowColor).IsTransparent()) {
        gc.SetTextColor(VColor(style.shadowColor));
        gc.DrawGlyphRun(marker.run.glyphs, VPoint(at.GetX() + style.shadowX, at.GetY() + style.shadowY));
      }
      gc.SetTextColor(VColor(style.color));
      gc.DrawGlyphRun(marker.run.glyphs, at);
    }
  }
  if (options.hiddenCharacters && fParagraph)
    DrawHiddenCharacters(gc, lines, fParagraph->GetText(), GetParagraphFont(), origin);
}

}  // namespace nubo
