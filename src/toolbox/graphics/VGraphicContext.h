// VGraphicContext: drawing on cairo. A context measures only (no pixels are kept), draws into
// an ARGB bitmap that the caller can read back, or prints: it draws pages of a PDF document.
// Coordinates are user units; a bitmap context maps them to pixels by its scale (a page laid
// out in points and drawn at 96 dpi uses the scale 96/72), a printing context's unit is the point.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolbox/core/VObject.h"
#include "toolbox/core/VString.h"
#include "toolbox/graphics/VColor.h"
#include "toolbox/graphics/VFont.h"
#include "toolbox/graphics/VGeometry.h"
#include "toolbox/graphics/VPicture.h"

namespace nubo {

constexpr GReal kScreenDpi = 96.0;

// Standard line patterns: solid, and dashes in multiples of the line width.
enum VLineStdPattern : sLONG {
  kLinePatternSolid = 1000,
  kLinePatternDot = 1001,
  kLinePatternDash = 1002,
  kLinePatternDashDot = 1003,
};
// Standard fill patterns.
enum VFillStdPattern : sLONG {
  kFillPatternSolid = 0,
  kFillPatternEmpty = 1,  // fills leave the surface as it is
};

// A path of straight and cubic segments, in user units.
class VGraphicPath {
 public:
  enum class Op { kMove, kLine, kCurve, kClose };
  struct Segment {
    Op op;
    VPoint points[3];
  };
  void BeginSubPathAt(const VPoint& point) { fSegments.push_back({Op::kMove, {point}}); }
  void AddLineTo(const VPoint& point) { fSegments.push_back({Op::kLine, {point}}); }
  void AddBezierTo(const VPoint& control1, const VPoint& control2, const VPoint& end) {
    fSegments.push_back({Op::kCurve, {control1, control2, end}});
  }
  void CloseSubPath() { fSegments.push_back({Op::kClose, {}}); }
  const std::vector<Segment>& GetSegments() const { return fSegments; }
  bool IsEmpty() const { return fSegments.empty(); }

 private:
  std::vector<Segment> fSegments;
};

namespace gcimpl {
struct State;
}

class VGraphicContext : public VObject, public IRefCountable {
 public:
  // A context for measuring text and shapes; what is drawn on it is not kept. `reserved` must be 0.
  static VRefPtr<VGraphicContext> CreateForComputingMetrics(sLONG reserved = 0);
  // A context that draws into a transparent ARGB bitmap of width × height pixels, a user unit
  // being `scale` pixels. Null, with kToolboxErrorLimit, for a size outside the picture limits.
  static VRefPtr<VGraphicContext> CreateBitmapGraphicContext(sLONG width, sLONG height, GReal scale = 1.0);
  // A printing context: what is drawn goes to the page started last (StartPrintedPage), in
  // points from its top left, and FinishPrinting gives the pages as a PDF document.
  static VRefPtr<VGraphicContext> CreatePrintingGraphicContext();

  // Drawing is always available on this toolbox.
  static constexpr bool IsDrawingEnabled() { return true; }
  // The screen's resolution in pixels per inch.
  static GReal GetLogPixelsY() { return kScreenDpi; }

  bool IsMeasuringOnly() const;
  bool IsPrintingContext() const;

  // Printing: ends the page before, if any, and starts one of width × height points, with the
  // transform and the clip back at their start. Nothing on other contexts or for an empty size.
  void StartPrintedPage(GReal width, GReal height);
  sLONG GetPrintedPageCount() const;
  // Ends the document and gives its bytes; the context draws nothing afterwards. Fails with
  // kToolboxErrorBadData on another context or before a page was started.
  VError FinishPrinting(std::string& outPDF);

  // Colours and lines.
  void SetFillColor(const VColor& color);
  void SetLineColor(const VColor& color);
  void SetTextColor(const VColor& color);
  void SetLineWidth(GReal width);
  // Dashes and gaps in user units, alternating; empty for a solid line.
  void SetLineDashPattern(const std::vector<GReal>& dashes);
  void SetLineStdPattern(sLONG pattern);
  void SetFillStdPattern(sLONG pattern);
  // Shapes drawn without anti-aliasing, on whole pixels. Returns the previous setting.
  bool EnableShapeCrispEdges(bool enable);

  // Transforms: the new one applies to what is drawn before the current one.
  void Translate(GReal dx, GReal dy);
  void Scale(GReal sx, GReal sy);
  VAffineTransform GetTransform() const;
  void SetTransform(const VAffineTransform& transform);

  // The clip and the other drawing state are saved and restored together; restoring without
  // a save does nothing.
  void SaveClip();
  void RestoreClip();
  void ClipRect(const VRect& rect);
  // Narrows the clip to the inside of a path.
  void ClipPath(const VGraphicPath& path);
  // The smallest rectangle around the clip, in user space.
  VRect GetClipBounds() const;
  // What is drawn between the two calls is composed apart and laid over the surface as one
  // picture with an opacity from 0 to 1. Layers nest; ending without a beginning does nothing.
  void BeginTransparencyLayer();
  void EndTransparencyLayer(GReal opacity);

  // Shapes: Fill paints the inside with the fill colour, Frame strokes the outline with the line colour.
  void FillRect(const VRect& rect);
  void FrameRect(const VRect& rect);
  void FillRoundRect(const VRect& rect, GReal radiusX, GReal radiusY);
  void FrameRoundRect(const VRect& rect, GReal radiusX, GReal radiusY);
  void DrawLine(const VPoint& from, const VPoint& to);
  void FillPath(const VGraphicPath& path);
  void FramePath(const VGraphicPath& path);

  // Pictures, scaled to fill the rectangle.
  VError DrawPictureData(const VPictureData& data, const VRect& rect,
                         VInterpolationMode mode = kInterpolationModeDefault);
  // The picture repeated inside `area`: one copy fills `tile`, the others lie edge to edge
  // beside it, across when `across` and down when `down` (a side that does not repeat keeps
  // the tile's one row or column). However many copies show, it is one drawing operation.
  VError DrawPictureDataTiled(const VPictureData& data, const VRect& tile, const VRect& area, bool across, bool down,
                              VInterpolationMode mode = kInterpolationModeDefault);

  // Shaped glyphs in the text colour, the run's origin on the baseline at `origin`.
  void DrawGlyphRun(const VGlyphRun& run, const VPoint& origin);
  // Shapes the text with the font alone and draws it; returns its advance. For simple labels
  // and checks: layout shapes and draws runs itself.
  GReal DrawText(const VString& text, const VRefPtr<VFont>& font, const VPoint& origin);

  // The bitmap of a bitmap context (nothing for the others).
  sLONG GetPixelWidth() const;
  sLONG GetPixelHeight() const;
  // The pixel's colour with straight alpha; transparent outside the bitmap.
  VColor GetPixel(sLONG x, sLONG y) const;
  // The bitmap's rows as they are, for a host to copy to its screen: 32-bit pixels in native
  // byte order with premultiplied alpha (0xAARRGGBB as a word), `outStride` bytes a row. Null
  // for a measuring context. Valid until the next drawing call or the context's end.
  const uBYTE* GetPixelRows(sLONG& outStride) const;
  // The bitmap as picture data (a copy), or null for a measuring context.
  VRefPtr<VPictureData> CreatePictureData() const;
  VError SaveAsPNG(const VString& posixPath) const;

  ~VGraphicContext() override;
  explicit VGraphicContext(std::unique_ptr<gcimpl::State> state);

 private:
  bool HasBitmap() const;
  void Shape(const VRect& rect, bool fill, GReal radiusX = 0, GReal radiusY = 0);
  void PaintPath(bool fill);
  std::unique_ptr<gcimpl::State> fState;
};

}  // namespace nubo
