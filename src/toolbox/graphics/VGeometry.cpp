/*
 * Holds the arithmetic of rectangles and affine transforms that is too long to sit inline. Apart
 * from Inset, the rectangle operations work on edges and rebuild position and size through
 * FromEdges, whose constructor turns a negative extent into 0. Multiply and Invert compute a whole
 * new transform before assigning it, so no coefficient is derived from one already replaced.
 */
#include "toolbox/graphics/VGeometry.h"

#include <algorithm>

namespace nubo {

void VRect::Inset(GReal dx, GReal dy) {
  // The centre is taken before the size changes, because a collapsed axis lands on it: width 10 at
  // x 0 with dx 6 would give -2, and becomes width 0 at x 5.
  GReal centerX = fX + fWidth / 2;
  GReal centerY = fY + fHeight / 2;
  fWidth -= 2 * dx;
  fHeight -= 2 * dy;
  fX += dx;
  fY += dy;
  if (fWidth < 0) {
    fWidth = 0;
    fX = centerX;
  }
  if (fHeight < 0) {
    fHeight = 0;
    fY = centerY;
  }
}

void VRect::NormalizeToInt(bool roundToNearest) {
  GReal left, top, right, bottom;
  if (roundToNearest) {
    // std::round takes halves away from zero, so 0.5 becomes 1 and -0.5 becomes -1.
    left = std::round(GetLeft());
    top = std::round(GetTop());
    right = std::round(GetRight());
    bottom = std::round(GetBottom());
  } else {
    left = std::floor(GetLeft());
    top = std::floor(GetTop());
    right = std::ceil(GetRight());
    bottom = std::ceil(GetBottom());
  }
  *this = FromEdges(left, top, right, bottom);
}

VRect VRect::Union(const VRect& other) const {
  if (other.IsEmpty()) return *this;
  if (IsEmpty()) return other;
  return FromEdges(std::min(GetLeft(), other.GetLeft()), std::min(GetTop(), other.GetTop()),
                   std::max(GetRight(), other.GetRight()), std::max(GetBottom(), other.GetBottom()));
}

VRect VRect::Intersection(const VRect& other) const {
  GReal left = std::max(GetLeft(), other.GetLeft());
  GReal top = std::max(GetTop(), other.GetTop());
  GReal right = std::min(GetRight(), other.GetRight());
  GReal bottom = std::min(GetBottom(), other.GetBottom());
  if (right <= left || bottom <= top) return VRect(fX, fY, 0, 0);
  return FromEdges(left, top, right, bottom);
}

VAffineTransform VAffineTransform::MakeRotation(GReal radians) {
  GReal c = std::cos(radians);
  GReal s = std::sin(radians);
  return {c, s, -s, c, 0, 0};
}

VRect VAffineTransform::TransformRect(const VRect& rect) const {
  // All four corners are needed, as a rotation or shear can make any of them the outermost.
  const VPoint corners[] = {
      TransformPoint({rect.GetLeft(), rect.GetTop()}), TransformPoint({rect.GetRight(), rect.GetTop()}),
      TransformPoint({rect.GetLeft(), rect.GetBottom()}), TransformPoint({rect.GetRight(), rect.GetBottom()})};
  GReal left = corners[0].GetX(), right = left, top = corners[0].GetY(), bottom = top;
  for (const VPoint& p : corners) {
    left = std::min(left, p.GetX());
    right = std::max(right, p.GetX());
    top = std::min(top, p.GetY());
    bottom = std::max(bottom, p.GetY());
  }
  return VRect::FromEdges(left, top, right, bottom);
}

VAffineTransform VAffineTransform::Compose(const VAffineTransform& first, const VAffineTransform& then) {
  return {first.fA * then.fA + first.fB * then.fC,           first.fA * then.fB + first.fB * then.fD,
          first.fC * then.fA + first.fD * then.fC,           first.fC * then.fB + first.fD * then.fD,
          first.fE * then.fA + first.fF * then.fC + then.fE, first.fE * then.fB + first.fF * then.fD + then.fF};
}

void VAffineTransform::Multiply(const VAffineTransform& other, VMatrixOrder order) {
  *this = order == VMatrixOrder::kPrepend ? Compose(other, *this) : Compose(*this, other);
}

bool VAffineTransform::Invert() {
  GReal det = GetDeterminant();
  if (det == 0 || !std::isfinite(det)) return false;
  GReal a = fD / det, b = -fB / det, c = -fC / det, d = fA / det;
  // The old offset goes through the inverted coefficients and is negated: scaling by 2 with offset
  // 10 inverts to 0.5 with offset -5.
  GReal e = -(fE * a + fF * c);
  GReal f = -(fE * b + fF * d);
  *this = VAffineTransform(a, b, c, d, e, f);
  return true;
}

}  // namespace nubo
