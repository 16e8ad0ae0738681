// Drawing a laid-out paragraph: text backgrounds, then glyphs and pictures, then underlines
// and line-throughs (one function for both), bar tabs and the list marker.
#include <algorithm>

#include "toolbox/document/TextStyleTypes.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/layout/ImageBackground.h"
#include "toolbox/layout/ParagraphStages.h"

namespace nubo {

namespace {

// Semi-transparent lines are drawn at this opacity.
constexpr uBYTE kSemiTransparentAlpha = 0x80;
// Double lines: two lines of the thickness, this many thicknesses apart (centre to centre).
constexpr GReal kDoubleLineSpacing = 2.0;
// The thinnest line drawn, in points.
constexpr GReal kMinLineThickness = 0.5;
constexpr GReal kBarTabThickness = 0.5;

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
  Decoration under{style.underline, style.underlineStyle, style.underlineColor};
  Decoration through{style.lineThrough, style.lineThroughStyle, style.lineThroughColor};
  if (under.on && under.style == kLineStyleWord) {
    // A run is one word with its trailing spaces: the line leaves the spaces out.
    under.style = kLineStyleSolid;
    GReal wordLeft = run.rightToLeft ? left + run.spaceWidth : left;
    GReal wordRight = run.rightToLeft ? right : std::min(right, left + run.glyphs.advance - run.spaceWidth);
    DrawDecoration(gc, under, style.color, wordLeft, wordRight, baseline + metrics.underlinePosition,
                   metrics.underlineThickness);
  } else {
    DrawDecoration(gc, under, style.color, left, right, baseline + metrics.underlinePosition,
                   metrics.underlineThickness);
  }
  DrawDecoration(gc, through, style.color, left, right, baseline - metrics.strikeoutPosition,
                 metrics.strikeoutThickness);
}

}  // namespace

void VDocParagraphLayout::Draw(VGraphicContext& gc, const VPoint& origin) const {
  const auto& lines = GetLines();
  const auto& styles = GetRunStyles();
  auto styleOf = [&](sLONG index) {
    return index >= 0 && index < static_cast<sLONG>(styles.size()) ? styles[static_cast<size_t>(index)]
                                                                   : VLayoutRunStyle();
  };
  for (const VLayoutLine& line : lines) {
    for (const VLayoutGlyphRun& run : line.runs) {
      VLayoutRunStyle style = styleOf(run.style);
      if (run.isDecoration || VColor(style.backColor).IsTransparent()) continue;
      gc.SetFillColor(VColor(style.backColor));
      gc.FillRect(VRect(origin.GetX() + run.x, origin.GetY() + line.top, run.glyphs.advance, line.height));
    }
    for (const VLayoutGlyphRun& run : line.runs) {
      VLayoutRunStyle style = styleOf(run.style);
      gc.SetTextColor(VColor(style.color));
      gc.DrawGlyphRun(run.glyphs, VPoint(origin.GetX() + run.x, origin.GetY() + line.baseline + run.baselineShift));
      if (!run.isDecoration) DrawRunDecorations(gc, run, style, line, origin);
    }
    for (const VLayoutInlineBox& box : line.boxes) {
      const VRect bounds(origin.GetX() + box.bounds.GetX(), origin.GetY() + box.bounds.GetY(), box.bounds.GetWidth(),
                         box.bounds.GetHeight());
      if (box.background) DrawBackgroundPicture(gc, *box.node, *box.background, bounds);
      if (box.picture) gc.DrawPictureData(*box.picture, bounds);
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
      gc.SetTextColor(VColor(styleOf(marker.run.style).color));
      gc.DrawGlyphRun(marker.run.glyphs, VPoint(origin.GetX() + marker.run.x, origin.GetY() + lines.front().baseline));
    }
  }
}

}  // namespace nubo
