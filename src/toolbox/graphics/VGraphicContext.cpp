/*
 * Draws shapes, text and pictures through one cairo context, onto a bitmap, into PDF pages or onto
 * a tiny surface used for measuring. Colours, dashes and crisp edges wait in Attributes until
 * something is drawn, while line width, transform and clip live in cairo, so saving and restoring
 * must treat both together. Shapes build a path in cairo that PaintPath fills or strokes and uses
 * up. A printing context takes StartPrintedPage before each page and FinishPrinting at the end,
 * after which it only measures.
 */
#include "toolbox/graphics/VGraphicContext.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "toolbox/core/VErrorBase.h"
#include "toolbox/core/VFile.h"
#include "toolbox/graphics/FontInternals.h"
#include "toolbox/graphics/PictureInternals.h"

namespace nubo {
namespace gcimpl {

// What SaveClip keeps besides cairo's own state.
struct Attributes {
  VColor fill = VColor_black;
  VColor line = VColor_black;
  VColor text = VColor_black;
  bool fillEmpty = false;
  bool crisp = false;
  std::vector<GReal> dashes;  // in line widths when fromStdPattern
  // When true, PaintPath multiplies the dashes by the width in force at drawing, so a later
  // SetLineWidth rescales a standard pattern but not one from SetLineDashPattern.
  bool dashesInLineWidths = false;
};

struct State {
  cairo_surface_t* surface = nullptr;
  sLONG layers = 0;  // transparency layers begun and not ended
  cairo_t* cr = nullptr;
  bool measuringOnly = false;
  // A printing context writes its pages as PDF into `printed`.
  bool printing = false;
  sLONG printedPages = 0;
  std::string printed;
  Attributes attributes;
  std::vector<Attributes> saved;
  ~State() {
    // This body runs before the members are destroyed, so a PDF surface released here can still
    // write into printed.
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
  }
};

}  // namespace gcimpl

namespace {

constexpr GReal kDefaultLineWidth = 1.0;

void SetSourceColor(cairo_t* cr, const VColor& color) {
  constexpr double kChannel = 255.0;
  cairo_set_source_rgba(cr, color.GetRed() / kChannel, color.GetGreen() / kChannel, color.GetBlue() / kChannel,
                        color.GetAlpha() / kChannel);
}

// Takes over the caller's reference to the surface. What the state held before is overwritten
// without being released, so FinishPrinting destroys the old pair first.
void AttachSurface(gcimpl::State& state, cairo_surface_t* surface, bool measuringOnly) {
  state.surface = surface;
  state.cr = cairo_create(surface);
  state.measuringOnly = measuringOnly;
  cairo_set_line_width(state.cr, kDefaultLineWidth);
  // Outlines as designed: positions in points never depend on the pixel grid.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(state.cr, options);
  cairo_font_options_destroy(options);
}

std::unique_ptr<gcimpl::State> MakeState(cairo_surface_t* surface, bool measuringOnly) {
  auto state = std::make_unique<gcimpl::State>();
  AttachSurface(*state, surface, measuringOnly);
  return state;
}

void AppendPath(cairo_t* cr, const VGraphicPath& path) {
  // A path left over in cairo would otherwise be painted or clipped together with this one.
  cairo_new_path(cr);
  for (const auto& s : path.GetSegments()) {
    const VPoint* p = s.points;
    switch (s.op) {
      case VGraphicPath::Op::kMove:
        cairo_move_to(cr, p[0].GetX(), p[0].GetY());
        break;
      case VGraphicPath::Op::kLine:
        cairo_line_to(cr, p[0].GetX(), p[0].GetY());
        break;
      case VGraphicPath::Op::kCurve:
        cairo_curve_to(cr, p[0].GetX(), p[0].GetY(), p[1].GetX(), p[1].GetY(), p[2].GetX(), p[2].GetY());
        break;
      case VGraphicPath::Op::kClose:
        cairo_close_path(cr);
        break;
    }
  }
}

cairo_filter_t FilterFor(VInterpolationMode mode) {
  switch (mode) {
    case kInterpolationModeNearest:
      return CAIRO_FILTER_NEAREST;
    case kInterpolationModeSmooth:
      return CAIRO_FILTER_BEST;
    default:
      return CAIRO_FILTER_GOOD;
  }
}

// Where the last whole tile at or before `position` starts, tiles of `size` lying edge to edge
// from `origin`.
GReal TileStartBefore(GReal origin, GReal size, GReal position) {
  // floor also steps back for positions before the origin: with origin 10 and size 20, position 55
  // gives 50 and position 5 gives -10.
  return origin + std::floor((position - origin) / size) * size;
}

}  // namespace

VGraphicContext::VGraphicContext(std::unique_ptr<gcimpl::State> state) : fState(std::move(state)) {}
VGraphicContext::~VGraphicContext() = default;

VRefPtr<VGraphicContext> VGraphicContext::CreateForComputingMetrics(sLONG reserved) {
  cairo_surface_t* surface = picimpl::CreateImageSurface(1, 1);
  if (!surface) return nullptr;
  return MakeRef<VGraphicContext>(MakeState(surface, true));
}

VRefPtr<VGraphicContext> VGraphicContext::CreateBitmapGraphicContext(sLONG width, sLONG height, GReal scale) {
  // Written as a negation so that NaN is refused too.
  if (!(scale > 0) || !std::isfinite(scale)) {
    _ThrowError(kToolboxErrorBadData);
    return nullptr;
  }
  cairo_surface_t* surface = picimpl::CreateImageSurface(width, height);
  if (!surface) {
    _ThrowError(kToolboxErrorLimit);
    return nullptr;
  }
  auto state = MakeState(surface, false);
  // Width and height are pixels, so 200 pixels at scale 2 show 100 user units.
  cairo_scale(state->cr, scale, scale);
  return MakeRef<VGraphicContext>(std::move(state));
}

// Points are PDF's own unit: a printed page of 1 × 1 until the first one is started.
constexpr double kFirstPrintedPageSize = 1;

// cairo calls this with each piece of PDF. An exception must not pass through its C code, so a
// failed allocation becomes a status, which FinishPrinting later finds on the surface.
cairo_status_t AppendPrinted(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  } catch (const std::bad_alloc&) {
    return CAIRO_STATUS_NO_MEMORY;
  }
}

VRefPtr<VGraphicContext> VGraphicContext::CreatePrintingGraphicContext() {
  // Made before the surface because cairo keeps the address of printed; moving the unique_ptr
  // later does not change that address.
  auto state = std::make_unique<gcimpl::State>();
  // The surface writes into the state, which outlives it.
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(AppendPrinted, &state->printed, kFirstPrintedPageSize, kFirstPrintedPageSize);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    _ThrowError(kToolboxErrorMemory);
    return nullptr;
  }
  AttachSurface(*state, surface, false);
  state->printing = true;
  return MakeRef<VGraphicContext>(std::move(state));
}

bool VGraphicContext::IsMeasuringOnly() const { return fState->measuringOnly; }
bool VGraphicContext::IsPrintingContext() const { return fState->printing; }
bool VGraphicContext::HasBitmap() const { return !fState->measuringOnly && !fState->printing; }

void VGraphicContext::StartPrintedPage(GReal width, GReal height) {
  if (!fState->printing || !(width > 0) || !(height > 0)) return;
  // The page before must be emitted first, as the new size applies to the page about to be drawn.
  // The first call only resizes the page that came with the surface.
  if (fState->printedPages > 0) cairo_show_page(fState->cr);
  cairo_pdf_surface_set_size(fState->surface, width, height);
  // A page begins without the transform and clip of the page before; colours, dashes and line
  // width carry over.
  cairo_identity_matrix(fState->cr);
  cairo_reset_clip(fState->cr);
  ++fState->printedPages;
}

sLONG VGraphicContext::GetPrintedPageCount() const { return fState->printedPages; }

// A job without pages gives kToolboxErrorBadData, and so does a second call, since printing is
// false by then. outPDF stays empty on failure.
VError VGraphicContext::FinishPrinting(std::string& outPDF) {
  outPDF.clear();
  if (!fState->printing || fState->printedPages == 0) return _ThrowError(kToolboxErrorBadData);
  // The order matters: the context lets go of the surface, finishing makes cairo write the end of
  // the PDF through AppendPrinted, and only then are the status final and printed complete.
  cairo_destroy(fState->cr);
  cairo_surface_finish(fState->surface);
  const cairo_status_t status = cairo_surface_status(fState->surface);
  cairo_surface_destroy(fState->surface);
  // What is drawn afterwards is measured only.
  AttachSurface(*fState, picimpl::CreateImageSurface(1, 1), true);
  fState->printing = false;
  if (status != CAIRO_STATUS_SUCCESS) return _ThrowError(kToolboxErrorMemory);
  outPDF = std::move(fState->printed);
  return VE_OK;
}

void VGraphicContext::SetFillColor(const VColor& color) { fState->attributes.fill = color; }
void VGraphicContext::SetLineColor(const VColor& color) { fState->attributes.line = color; }
void VGraphicContext::SetTextColor(const VColor& color) { fState->attributes.text = color; }

void VGraphicContext::SetLineWidth(GReal width) {
  // Zero, negative, NaN and infinite widths all become 0, with which cairo strokes nothing.
  cairo_set_line_width(fState->cr, width > 0 && std::isfinite(width) ? width : 0);
}

void VGraphicContext::SetLineDashPattern(const std::vector<GReal>& dashes) {
  fState->attributes.dashes.clear();
  for (GReal dash : dashes)
    if (!(dash >= 0) || !std::isfinite(dash)) return;  // a bad pattern draws solid
  fState->attributes.dashes = dashes;
  fState->attributes.dashesInLineWidths = false;
}

void VGraphicContext::SetLineStdPattern(sLONG pattern) {
  struct PatternEntry {
    sLONG pattern;
    std::vector<GReal> dashes;
  };
  // Lengths alternate on and off: a dash at line width 2 is 6 long with gaps of 4. A pattern not
  // listed leaves the dashes empty, which draws a solid line.
  static const PatternEntry kPatterns[] = {
      {kLinePatternDot, {1, 1}}, {kLinePatternDash, {3, 2}}, {kLinePatternDashDot, {3, 2, 1, 2}}};
  fState->attributes.dashes.clear();
  for (const PatternEntry& entry : kPatterns)
    if (entry.pattern == pattern) fState->attributes.dashes = entry.dashes;
  fState->attributes.dashesInLineWidths = true;
}

void VGraphicContext::SetFillStdPattern(sLONG pattern) { fState->attributes.fillEmpty = pattern == kFillPatternEmpty; }

bool VGraphicContext::EnableShapeCrispEdges(bool enable) { return std::exchange(fState->attributes.crisp, enable); }

void VGraphicContext::Translate(GReal dx, GReal dy) { cairo_translate(fState->cr, dx, dy); }
void VGraphicContext::Scale(GReal sx, GReal sy) {
  // A zero factor would make the matrix singular and put the cairo context into a lasting error
  // state. Negative factors pass and mirror.
  if (sx != 0 && sy != 0) cairo_scale(fState->cr, sx, sy);
}
VAffineTransform VGraphicContext::GetTransform() const {
  cairo_matrix_t m;
  cairo_get_matrix(fState->cr, &m);
  return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}
void VGraphicContext::SetTransform(const VAffineTransform& t) {
  // Invert runs on a copy just to learn whether the matrix has an inverse; cairo would enter its
  // error state on one that has none, so such a transform is ignored.
  VAffineTransform check = t;
  if (!check.Invert()) return;
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, t.GetA(), t.GetB(), t.GetC(), t.GetD(), t.GetE(), t.GetF());
  cairo_set_matrix(fState->cr, &matrix);
}

void VGraphicContext::SaveClip() {
  cairo_save(fState->cr);
  fState->saved.push_back(fState->attributes);
}
void VGraphicContext::RestoreClip() {
  if (fState->saved.empty()) return;
  cairo_restore(fState->cr);
  fState->attributes = std::move(fState->saved.back());
  fState->saved.pop_back();
}
void VGraphicContext::BeginTransparencyLayer() {
  // cairo_push_group also saves cairo's state, so SaveClip and RestoreClip must balance inside a
  // layer. The attributes are not part of that: a colour set within the layer stays after it.
  cairo_push_group(fState->cr);
  ++fState->layers;
}
void VGraphicContext::EndTransparencyLayer(GReal opacity) {
  if (fState->layers == 0) return;
  --fState->layers;
  // The pop brings back the state of the push and makes the layer the source. Painting it once
  // fades overlapping shapes as a whole, not one through the other.
  cairo_pop_group_to_source(fState->cr);
  cairo_paint_with_alpha(fState->cr, std::clamp<GReal>(opacity, 0, 1));
}
void VGraphicContext::ClipRect(const VRect& rect) {
  // Clipping narrows the current clip and cannot widen it; RestoreClip is the way back.
  cairo_rectangle(fState->cr, rect.GetLeft(), rect.GetTop(), rect.GetWidth(), rect.GetHeight());
  cairo_clip(fState->cr);
}
void VGraphicContext::ClipPath(const VGraphicPath& path) {
  AppendPath(fState->cr, path);
  cairo_clip(fState->cr);
}

VRect VGraphicContext::GetClipBounds() const {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_clip_extents(fState->cr, &x1, &y1, &x2, &y2);
  return VRect::FromEdges(x1, y1, x2, y2);
}

// Paints cairo's current path and leaves none behind, so the next shape starts empty.
// Antialiasing, dashes and source are undone by the restore, but the path is not part of what
// cairo saves.
void VGraphicContext::PaintPath(bool fill) {
  cairo_t* cr = fState->cr;
  const gcimpl::Attributes& a = fState->attributes;
  cairo_save(cr);
  cairo_set_antialias(cr, a.crisp ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT);
  if (fill) {
    if (a.fillEmpty) {
      // An empty fill must still drop the path, or it would be drawn with the next shape.
      cairo_new_path(cr);
    } else {
      SetSourceColor(cr, a.fill);
      cairo_fill(cr);
    }
  } else {
    std::vector<double> dashes(a.dashes.begin(), a.dashes.end());
    if (a.dashesInLineWidths)
      for (double& dash : dashes) dash *= cairo_get_line_width(cr);
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
    SetSourceColor(cr, a.line);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void VGraphicContext::Shape(const VRect& rect, bool fill, GReal radiusX, GReal radiusY) {
  cairo_t* cr = fState->cr;
  VRect r = rect;
  if (fState->attributes.crisp) {
    // On whole device pixels; an outline of odd pixel width lies on pixel centres.
    double x1 = r.GetLeft(), y1 = r.GetTop(), x2 = r.GetRight(), y2 = r.GetBottom();
    cairo_user_to_device(cr, &x1, &y1);
    cairo_user_to_device(cr, &x2, &y2);
    double offset = 0;
    if (!fill) {
      // The width in device pixels decides: 1 unit at scale 1 is odd, so the edges move in by 0.5;
      // at scale 2 it is 2 pixels and they stay on whole numbers.
      double width = cairo_get_line_width(cr), unused = 0;
      cairo_user_to_device_distance(cr, &width, &unused);
      offset = std::fmod(std::round(std::fabs(width)), 2.0) == 1.0 ? 0.5 : 0;
    }
    x1 = std::round(x1) + offset, y1 = std::round(y1) + offset, x2 = std::round(x2) - offset,
    y2 = std::round(y2) - offset;
    cairo_device_to_user(cr, &x1, &y1);
    cairo_device_to_user(cr, &x2, &y2);
    // The insets can make the corners cross: device edges 5.1 and 5.3 both round to 5 and become
    // 5.5 and 4.5. Sorting keeps FromEdges from seeing a negative width.
    r = VRect::FromEdges(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  }
  // A radius is cut to half the side, so 30 on a height of 20 becomes 10. Zero or less on either
  // axis gives square corners.
  GReal rx = std::min(radiusX, r.GetWidth() / 2), ry = std::min(radiusY, r.GetHeight() / 2);
  if (rx > 0 && ry > 0) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_translate(cr, r.GetLeft(), r.GetTop());
    // In this scaled space both radii are 1, so circular arcs come out as ellipses. They run
    // clockwise from the top right corner, and cairo joins them with straight lines.
    cairo_scale(cr, rx, ry);
    GReal w = r.GetWidth() / rx, h = r.GetHeight() / ry;
    cairo_arc(cr, w - 1, 1, 1, -M_PI / 2, 0);
    cairo_arc(cr, w - 1, h - 1, 1, 0, M_PI / 2);
    cairo_arc(cr, 1, h - 1, 1, M_PI / 2, M_PI);
    cairo_arc(cr, 1, 1, 1, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    // The path keeps its place when the transform is restored. Doing so before PaintPath keeps the
    // radii from stretching the pen.
    cairo_restore(cr);
  } else {
    cairo_rectangle(cr, r.GetLeft(), r.GetTop(), r.GetWidth(), r.GetHeight());
  }
  PaintPath(fill);
}

void VGraphicContext::FillRect(const VRect& rect) { Shape(rect, true); }
void VGraphicContext::FrameRect(const VRect& rect) { Shape(rect, false); }
void VGraphicContext::FillRoundRect(const VRect& rect, GReal rx, GReal ry) { Shape(rect, true, rx, ry); }
void VGraphicContext::FrameRoundRect(const VRect& rect, GReal rx, GReal ry) { Shape(rect, false, rx, ry); }

void VGraphicContext::DrawLine(const VPoint& from, const VPoint& to) {
  cairo_move_to(fState->cr, from.GetX(), from.GetY());
  cairo_line_to(fState->cr, to.GetX(), to.GetY());
  PaintPath(false);
}

void VGraphicContext::FillPath(const VGraphicPath& path) {
  AppendPath(fState->cr, path);
  PaintPath(true);
}

void VGraphicContext::FramePath(const VGraphicPath& path) {
  AppendPath(fState->cr, path);
  PaintPath(false);
}

VError VGraphicContext::DrawPictureDataTiled(const VPictureData& data, const VRect& tile, const VRect& area,
                                             bool across, bool down, VInterpolationMode mode) {
  VRect shown = area;
  // A direction that does not repeat is cut to the tile's own extent, because the pattern below
  // repeats both ways.
  if (!across) shown = shown.Intersection(VRect(tile.GetLeft(), shown.GetTop(), tile.GetWidth(), shown.GetHeight()));
  if (!down) shown = shown.Intersection(VRect(shown.GetLeft(), tile.GetTop(), shown.GetWidth(), tile.GetHeight()));
  shown = shown.Intersection(GetClipBounds());
  // An empty tile must stop here, as its size is a divisor below.
  if (tile.IsEmpty() || shown.IsEmpty()) return VE_OK;
  VError error = VE_OK;
  cairo_surface_t* source = picimpl::Access::RetainSurface(data, &error);
  if (!source) return error;
  cairo_t* cr = fState->cr;
  const int width = cairo_image_surface_get_width(source), height = cairo_image_surface_get_height(source);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
  // From user space to the picture's pixels: the corner of the last whole tile before what is
  // shown is the picture's origin. Repeating from a corner far away costs time in proportion
  // to the distance.
  const GReal left = across ? TileStartBefore(tile.GetLeft(), tile.GetWidth(), shown.GetLeft()) : tile.GetLeft();
  const GReal top = down ? TileStartBefore(tile.GetTop(), tile.GetHeight(), shown.GetTop()) : tile.GetTop();
  cairo_matrix_t matrix;
  cairo_matrix_init_scale(&matrix, width / tile.GetWidth(), height / tile.GetHeight());
  // The translation applies before the scale: with a tile 50 wide, a picture of 100 pixels and
  // left at 200, user x 225 becomes 25 and then pixel 50.
  cairo_matrix_translate(&matrix, -left, -top);
  cairo_pattern_set_matrix(pattern, &matrix);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, FilterFor(mode));
  cairo_save(cr);
  cairo_rectangle(cr, shown.GetLeft(), shown.GetTop(), shown.GetWidth(), shown.GetHeight());
  cairo_clip(cr);
  cairo_set_source(cr, pattern);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(source);
  return VE_OK;
}

VError VGraphicContext::DrawPictureData(const VPictureData& data, const VRect& rect, VInterpolationMode mode) {
  if (rect.IsEmpty()) return VE_OK;
  VError error = VE_OK;
  cairo_surface_t* source = picimpl::Access::RetainSurface(data, &error);
  if (!source) return error;
  cairo_t* cr = fState->cr;
  int width = cairo_image_surface_get_width(source), height = cairo_image_surface_get_height(source);
  cairo_save(cr);
  // cairo_paint covers everything within the clip and a padded pattern has no end, so the clip
  // alone bounds the picture.
  cairo_rectangle(cr, rect.GetLeft(), rect.GetTop(), rect.GetWidth(), rect.GetHeight());
  cairo_clip(cr);
  cairo_translate(cr, rect.GetLeft(), rect.GetTop());
  cairo_scale(cr, rect.GetWidth() / width, rect.GetHeight() / height);
  cairo_set_source_surface(cr, source, 0, 0);
  // Without padding, the filter would blend the border pixels with transparency and soften the
  // picture's edges.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr), FilterFor(mode));
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(source);
  return VE_OK;
}

void VGraphicContext::DrawGlyphRun(const VGlyphRun& run, const VPoint& origin) {
  if (!run.font || run.glyphs.empty()) return;
  cairo_t* cr = fState->cr;
  std::vector<cairo_glyph_t> glyphs;
  glyphs.reserve(run.glyphs.size());
  // Positions in the run are relative to its origin; cairo wants each glyph's own place in user
  // space.
  for (const VGlyph& glyph : run.glyphs)
    glyphs.push_back({glyph.glyphID, origin.GetX() + glyph.position.GetX(), origin.GetY() + glyph.position.GetY()});
  cairo_save(cr);
  cairo_set_font_face(cr, fontimpl::GetCairoFontFace(*run.font));
  cairo_set_font_size(cr, run.font->GetSize());
  SetSourceColor(cr, fState->attributes.text);
  cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
  cairo_restore(cr);
}

// Returns the advance so that a caller can place further text at origin x plus the result.
GReal VGraphicContext::DrawText(const VString& text, const VRefPtr<VFont>& font, const VPoint& origin) {
  VGlyphRun run = fontimpl::ShapeText(font, text);
  DrawGlyphRun(run, origin);
  return run.advance;
}

sLONG VGraphicContext::GetPixelWidth() const {
  return HasBitmap() ? cairo_image_surface_get_width(fState->surface) : 0;
}
sLONG VGraphicContext::GetPixelHeight() const {
  return HasBitmap() ? cairo_image_surface_get_height(fState->surface) : 0;
}

const uBYTE* VGraphicContext::GetPixelRows(sLONG& outStride) const {
  outStride = 0;
  if (!HasBitmap()) return nullptr;
  // cairo may hold drawing back, so it is flushed before its memory is read directly. The rows
  // belong to the surface, and the stride must be used to step between them as they can be padded.
  cairo_surface_flush(fState->surface);
  outStride = cairo_image_surface_get_stride(fState->surface);
  return cairo_image_surface_get_data(fState->surface);
}

VColor VGraphicContext::GetPixel(sLONG x, sLONG y) const {
  if (x < 0 || y < 0 || x >= GetPixelWidth() || y >= GetPixelHeight()) return VColor_transparent;
  cairo_surface_flush(fState->surface);
  const unsigned char* data = cairo_image_surface_get_data(fState->surface);
  int stride = cairo_image_surface_get_stride(fState->surface);
  uint32_t pixel = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
  uint32_t a = pixel >> 24;
  if (a == 0) return VColor_transparent;
  // Stored channels are multiplied by alpha, and this divides it out with rounding: 64 at alpha
  // 128 gives (16320 + 64) / 128 = 128. Alpha 0 has returned already, so the divisor is never 0.
  auto straight = [a](uint32_t c) { return static_cast<uBYTE>(std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
  return VColor(straight((pixel >> 16) & 0xFF), straight((pixel >> 8) & 0xFF), straight(pixel & 0xFF),
                static_cast<uBYTE>(a));
}

VRefPtr<VPictureData> VGraphicContext::CreatePictureData() const {
  if (!HasBitmap()) return nullptr;
  cairo_surface_t* copy = picimpl::CreateImageSurface(GetPixelWidth(), GetPixelHeight());
  if (!copy) return nullptr;
  cairo_t* cr = cairo_create(copy);
  cairo_set_source_surface(cr, fState->surface, 0, 0);
  // This operator replaces pixels, alpha included, instead of blending, so the copy does not
  // depend on what the new surface held.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  VRefPtr<VPictureData> data = picimpl::Access::CreateMemBitmap(copy);
  cairo_surface_destroy(copy);
  return data;
}

VError VGraphicContext::SaveAsPNG(const VString& posixPath) const {
  // Measuring and printing contexts have no pixels to save and fail before the file is touched.
  if (!HasBitmap()) return _ThrowError(kToolboxErrorWrite, posixPath);
  std::string bytes;
  if (VError error = picimpl::EncodeSurface(fState->surface, "image/png", nullptr, bytes); error != VE_OK)
    return _ThrowError(error, posixPath);
  VFile file{VFilePath(posixPath)};
  return file.WriteAll(bytes);
}

}  // namespace nubo
