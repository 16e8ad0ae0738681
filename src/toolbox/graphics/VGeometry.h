// Geometry of drawing: points, rectangles and affine transforms, in points or pixels as the
// caller decides. Rectangles are left, top, width and height; y grows downwards.
#pragma once

#include <cmath>

#include "toolbox/core/Types.h"

namespace nubo {

template <class T>
class VPointOf {
 public:
  constexpr VPointOf() = default;
  constexpr VPointOf(T x, T y) : fX(x), fY(y) {}
  template <class U>
  constexpr explicit VPointOf(const VPointOf<U>& other)
      : fX(static_cast<T>(other.GetX())), fY(static_cast<T>(other.GetY())) {}

  constexpr T GetX() const { return fX; }
  constexpr T GetY() const { return fY; }
  void SetX(T x) { fX = x; }
  void SetY(T y) { fY = y; }
  void SetPosBy(T dx, T dy) {
    fX += dx;
    fY += dy;
  }

  constexpr bool operator==(const VPointOf& other) const = default;
  constexpr VPointOf operator+(const VPointOf& other) const { return {fX + other.fX, fY + other.fY}; }
  constexpr VPointOf operator-(const VPointOf& other) const { return {fX - other.fX, fY - other.fY}; }

 private:
  T fX{};
  T fY{};
};

using VPoint = VPointOf<GReal>;

class VRect {
 public:
  constexpr VRect() = default;
  // A negative width or height is taken as 0.
  constexpr VRect(GReal left, GReal top, GReal width, GReal height)
      : fX(left), fY(top), fWidth(width > 0 ? width : 0), fHeight(height > 0 ? height : 0) {}
  static VRect FromEdges(GReal left, GReal top, GReal right, GReal bottom) {
    return VRect(left, top, right - left, bottom - top);
  }

  constexpr GReal GetX() const { return fX; }
  constexpr GReal GetY() const { return fY; }
  constexpr GReal GetLeft() const { return fX; }
  constexpr GReal GetTop() const { return fY; }
  constexpr GReal GetRight() const { return fX + fWidth; }
  constexpr GReal GetBottom() const { return fY + fHeight; }
  constexpr GReal GetWidth() const { return fWidth; }
  constexpr GReal GetHeight() const { return fHeight; }
  VPoint GetTopLeft() const { return {fX, fY}; }
  VPoint GetBotRight() const { return {GetRight(), GetBottom()}; }

  void SetPosTo(GReal left, GReal top) {
    fX = left;
    fY = top;
  }
  void SetPosBy(GReal dx, GReal dy) {
    fX += dx;
    fY += dy;
  }

  // Nothing inside: no width or no height.
  constexpr bool IsEmpty() const { return fWidth <= 0 || fHeight <= 0; }
  // True when the point lies inside: left and top edges included, right and bottom excluded.
  bool HitTest(const VPoint& point) const {
    return point.GetX() >= fX && point.GetX() < GetRight() && point.GetY() >= fY && point.GetY() < GetBottom();
  }
  bool Contains(const VRect& other) const {
    return other.fX >= fX && other.fY >= fY && other.GetRight() <= GetRight() && other.GetBottom() <= GetBottom();
  }
  bool Overlaps(const VRect& other) const { return !Intersection(other).IsEmpty(); }

  // Moves every edge inwards by dx horizontally and dy vertically; negative values grow the
  // rectangle. Shrinking past nothing leaves an empty rectangle at the centre.
  void Inset(GReal dx, GReal dy);
  // Makes the edges integral. With roundToNearest false the result covers the rectangle (the
  // near edges go down, the far edges up), which suits clipping and invalidating; with it
  // true every edge goes to the nearest integer.
  void NormalizeToInt(bool roundToNearest);

  // The smallest rectangle holding both; an empty operand adds nothing.
  VRect Union(const VRect& other) const;
  // The common part; empty (at this rectangle's origin) when they do not overlap.
  VRect Intersection(const VRect& other) const;
  void SetUnion(const VRect& other) { *this = Union(other); }

  constexpr bool operator==(const VRect& other) const = default;

 private:
  GReal fX = 0;
  GReal fY = 0;
  GReal fWidth = 0;
  GReal fHeight = 0;
};

// Where a new transform goes relative to the one it is combined with.
enum class VMatrixOrder {
  kPrepend = 0,  // the new transform applies first, then the existing one
  kAppend = 1,   // the existing transform applies first, then the new one
};

// x' = a·x + c·y + e,  y' = b·x + d·y + f.
class VAffineTransform {
 public:
  constexpr VAffineTransform() = default;
  constexpr VAffineTransform(GReal a, GReal b, GReal c, GReal d, GReal e, GReal f)
      : fA(a), fB(b), fC(c), fD(d), fE(e), fF(f) {}
  static constexpr VAffineTransform MakeTranslation(GReal dx, GReal dy) { return {1, 0, 0, 1, dx, dy}; }
  static constexpr VAffineTransform MakeScaling(GReal sx, GReal sy) { return {sx, 0, 0, sy, 0, 0}; }
  static VAffineTransform MakeRotation(GReal radians);

  constexpr GReal GetA() const { return fA; }
  constexpr GReal GetB() const { return fB; }
  constexpr GReal GetC() const { return fC; }
  constexpr GReal GetD() const { return fD; }
  constexpr GReal GetE() const { return fE; }
  constexpr GReal GetF() const { return fF; }

  bool IsIdentity() const { return *this == VAffineTransform(); }
  GReal GetDeterminant() const { return fA * fD - fB * fC; }

  VPoint TransformPoint(const VPoint& point) const {
    return {fA * point.GetX() + fC * point.GetY() + fE, fB * point.GetX() + fD * point.GetY() + fF};
  }
  // The bounding rectangle of the transformed corners.
  VRect TransformRect(const VRect& rect) const;

  // The transform that applies `first`, then `then`.
  static VAffineTransform Compose(const VAffineTransform& first, const VAffineTransform& then);
  void Multiply(const VAffineTransform& other, VMatrixOrder order = VMatrixOrder::kPrepend);
  void Translate(GReal dx, GReal dy, VMatrixOrder order = VMatrixOrder::kPrepend) {
    Multiply(MakeTranslation(dx, dy), order);
  }
  void Scale(GReal sx, GReal sy, VMatrixOrder order = VMatrixOrder::kPrepend) { Multiply(MakeScaling(sx, sy), order); }

  // False, with the transform unchanged, when it cannot be inverted (it flattens the plane).
  bool Invert();

  constexpr bool operator==(const VAffineTransform& other) const = default;

 private:
  GReal fA = 1, fB = 0, fC = 0, fD = 1, fE = 0, fF = 0;
};

}  // namespace nubo
