// The box model of blocks and the drawing of their backgrounds and borders.
#include <algorithm>
#include <cstdio>

#include "toolbox/document/DocEnums.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/layout/VDocBlockLayout.h"

namespace nubo {

namespace {

constexpr GReal kPercent = 100.0;
// A dotted side has square dots as long as the side is wide; a dashed side dashes three
// times that long.
constexpr GReal kDashLengthRatio = 3.0;
// A double side is two lines, each a third of the width, with a third between them.
constexpr GReal kDoubleLineRatio = 1.0 / 3.0;
// Groove, ridge, inset and outset shade a side with its colour darkened or lightened by this
// fraction.
constexpr GReal kShadeRatio = 0.5;
constexpr uLONG kOpaqueAlpha = 0xFF000000;
// Frames: a hairline of grey dots.
constexpr uLONG kFrameColor = 0xFF9A9A9A;
constexpr GReal kFrameWidth = 0.5;
constexpr GReal kFrameDot = 1.5;

VBoxEdges EdgesFrom(const sRectDimensionCSS& rect, GReal reference) {
  return {LengthToPoints(rect.left, reference), LengthToPoints(rect.top, reference),
          LengthToPoints(rect.right, reference), LengthToPoints(rect.bottom, reference)};
}

bool IsVisibleStyle(sLONG style) { return style > kBorderStyleHidden; }

uLONG Shade(uLONG argb, bool darker) {
  uLONG result = argb & kOpaqueAlpha;
  for (int shift = 0; shift <= 16; shift += 8) {
    const GReal channel = static_cast<GReal>((argb >> shift) & 0xFF);
    const GReal shaded = darker ? channel * (1 - kShadeRatio) : channel + (255 - channel) * kShadeRatio;
    result |= static_cast<uLONG>(std::clamp<GReal>(shaded, 0, 255)) << shift;
  }
  return result;
}

// Draws one band of a side: a line along it, `inset` from the box's outer edge, `width` wide.
void StrokeSide(VGraphicContext& gc, const VRect& box, eCSSSide side, GReal inset, GReal width, uLONG color,
                const std::vector<GReal>& dashes) {
  if (width <= 0) return;
  gc.SetLineColor(VColor(color));
  gc.SetLineWidth(width);
  gc.SetLineDashPattern(dashes);
  const GReal d = inset + width / 2;
  switch (side) {
    case kCSSSideLeft:
      gc.DrawLine(VPoint(box.GetLeft() + d, box.GetTop()), VPoint(box.GetLeft() + d, box.GetBottom()));
      break;
    case kCSSSideRight:
      gc.DrawLine(VPoint(box.GetRight() - d, box.GetTop()), VPoint(box.GetRight() - d, box.GetBottom()));
      break;
    case kCSSSideTop:
      gc.DrawLine(VPoint(box.GetLeft(), box.GetTop() + d), VPoint(box.GetRight(), box.GetTop() + d));
      break;
    case kCSSSideBottom:
      gc.DrawLine(VPoint(box.GetLeft(), box.GetBottom() - d), VPoint(box.GetRight(), box.GetBottom() - d));
      break;
  }
  gc.SetLineDashPattern({});
}

bool IsTopOrLeft(eCSSSide side) { return side == kCSSSideTop || side == kCSSSideLeft; }

// Draws one band of a rounded border: a frame `inset` in from the box's outer edge, `width`
// wide, its corners following the box's radius.
void FrameRoundBand(VGraphicContext& gc, const VRect& box, GReal inset, GReal width, GReal radius, uLONG color) {
  if (width <= 0) return;
  const GReal d = inset + width / 2;
  const VRect frame(box.GetLeft() + d, box.GetTop() + d, box.GetWidth() - 2 * d, box.GetHeight() - 2 * d);
  const GReal r = std::max<GReal>(0, radius - d);
  gc.SetLineColor(VColor(color));
  gc.SetLineWidth(width);
  gc.FrameRoundRect(frame, r, r);
}

// A rounded border of one style, width and colour all round, in the bands its style has.
void DrawRoundBorder(VGraphicContext& gc, const VRect& box, GReal width, sLONG style, uLONG color, GReal radius) {
  switch (style) {
    case kBorderStyleDouble: {
      const GReal line = width * kDoubleLineRatio;
      FrameRoundBand(gc, box, 0, line, radius, color);
      FrameRoundBand(gc, box, width - line, line, radius, color);
      return;
    }
    case kBorderStyleGroove:
    case kBorderStyleRidge: {
      const bool outerDark = style == kBorderStyleGroove;
      FrameRoundBand(gc, box, 0, width / 2, radius, Shade(color, outerDark));
      FrameRoundBand(gc, box, width / 2, width / 2, radius, Shade(color, !outerDark));
      return;
    }
    case kBorderStyleDotted:
      gc.SetLineDashPattern({width, width});
      break;
    case kBorderStyleDashed:
      gc.SetLineDashPattern({width * kDashLengthRatio, width * kDashLengthRatio});
      break;
    default:
      break;
  }
  FrameRoundBand(gc, box, 0, width, radius, color);
  gc.SetLineDashPattern({});
}

void DrawSide(VGraphicContext& gc, const VRect& box, eCSSSide side, GReal width, sLONG style, uLONG color) {
  switch (style) {
    case kBorderStyleDotted:
      StrokeSide(gc, box, side, 0, width, color, {width, width});
      break;
    case kBorderStyleDashed:
      StrokeSide(gc, box, side, 0, width, color, {width * kDashLengthRatio, width * kDashLengthRatio});
      break;
    case kBorderStyleDouble: {
      const GReal line = width * kDoubleLineRatio;
      StrokeSide(gc, box, side, 0, line, color, {});
      StrokeSide(gc, box, side, width - line, line, color, {});
      break;
    }
    case kBorderStyleGroove:
    case kBorderStyleRidge: {
      // A groove is cut in: its outer half dark, its inner half light; a ridge the reverse.
      const bool outerDark = style == kBorderStyleGroove;
      StrokeSide(gc, box, side, 0, width / 2, Shade(color, outerDark), {});
      StrokeSide(gc, box, side, width / 2, width / 2, Shade(color, !outerDark), {});
      break;
    }
    case kBorderStyleInset:
    case kBorderStyleOutset: {
      // Light comes from the top left: an inset box has its top and left sides in shadow.
      const bool dark = (style == kBorderStyleInset) == IsTopOrLeft(side);
      StrokeSide(gc, box, side, 0, width, Shade(color, dark), {});
      break;
    }
    default:
      StrokeSide(gc, box, side, 0, width, color, {});
      break;
  }
}

}  // namespace

GReal LengthToPoints(const VDimensionCSS& length, GReal reference) {
  if (length.IsEmpty()) return 0;
  if (length.IsPercent()) return length.GetNumber() * reference / kPercent;
  return length.GetNumber(kCSSUnitPoint);
}

VBoxModel VBoxModel::FromNode(const VDocNode& boxNode, GReal referenceWidth) {
  const VDocPropertyReader node(boxNode);
  VBoxModel box;
  box.margin = EdgesFrom(node.GetMargin(), referenceWidth);
  box.padding = EdgesFrom(node.GetPadding(), referenceWidth);
  box.borderStyle = node.GetBorderStyle();
  box.borderColor = node.GetBorderColor();
  const VBoxEdges widths = EdgesFrom(node.GetBorderWidth(), referenceWidth);
  box.border = {IsVisibleStyle(box.borderStyle.left) ? widths.left : 0,
                IsVisibleStyle(box.borderStyle.top) ? widths.top : 0,
                IsVisibleStyle(box.borderStyle.right) ? widths.right : 0,
                IsVisibleStyle(box.borderStyle.bottom) ? widths.bottom : 0};
  box.radius = LengthToPoints(node.GetBorderRadius(), referenceWidth);
  box.background = node.GetBackgroundColor();
  return box;
}

VBoxEdges VBoxModel::PaddingFrom(const VDocNode& node, GReal referenceWidth) {
  return EdgesFrom(node.GetPadding(), referenceWidth);
}

void DrawBoxBackground(VGraphicContext& gc, const VRect& borderBox, uLONG color, GReal radius) {
  if (VColor(color).IsTransparent()) return;
  gc.SetFillColor(VColor(color));
  if (radius > 0)
    gc.FillRoundRect(borderBox, radius, radius);
  else
    gc.FillRect(borderBox);
}

void DrawBoxBorders(VGraphicContext& gc, const VRect& borderBox, const VBoxEdges& widths, const sRectCSS& styles,
                    const sRectCSS& colors, GReal radius) {
  const bool uniform = styles.IsUniform() && colors.IsUniform() && widths.left == widths.top &&
                       widths.left == widths.right && widths.left == widths.bottom;
  if (radius > 0 && uniform && IsVisibleStyle(styles.left) && widths.left > 0) {
    DrawRoundBorder(gc, borderBox, widths.left, styles.left, static_cast<uLONG>(colors.left), radius);
    return;
  }
  const GReal sideWidths[] = {widths.left, widths.top, widths.right, widths.bottom};
  for (sLONG s = 0; s < kCSSSideCount; ++s) {
    const auto side = static_cast<eCSSSide>(s);
    if (!IsVisibleStyle(styles[side]) || sideWidths[s] <= 0) continue;
    DrawSide(gc, borderBox, side, sideWidths[s], styles[side], static_cast<uLONG>(colors[side]));
  }
}

void DrawBoxFrame(VGraphicContext& gc, const VRect& box) {
  if (box.IsEmpty()) return;
  gc.SetLineColor(VColor(kFrameColor));
  gc.SetLineWidth(kFrameWidth);
  gc.SetLineDashPattern({kFrameDot, kFrameDot});
  VRect frame = box;
  frame.Inset(kFrameWidth / 2, kFrameWidth / 2);
  gc.FrameRect(frame);
  gc.SetLineDashPattern({});
}

}  // namespace nubo

namespace nubo {

std::string FormatLength(GReal points) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", points + 0.0);  // + 0.0 turns -0 into 0
  std::string result(text);
  return result == "-0.0" ? "0.0" : result;
}

}  // namespace nubo
