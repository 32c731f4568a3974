// Textured triangles and quadrilaterals: each destination pixel inside the polygon is one call of the
// plain row operation of the record's mode, with the source pixel found by interpolating the source
// coordinates along the edges and across each row.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pixel/row_ops.h"
#include "surface/blit_dispatch.h"
#include "surface/edge_stepper.h"
#include "surface/surface.h"

namespace {

// The source coordinates at the two ends of a destination edge.
struct SourceEdge {
  int32_t u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// A polygon edge with the source edge that belongs to it.
struct MappedEdge {
  EdgeStepper dst;
  SourceEdge src;
};

MappedEdge EdgeBetween(const Point16* dst, const Point16* src, int from, int to) {
  MappedEdge e;
  e.dst.Setup(dst[from].x, dst[from].y, dst[to].x, dst[to].y);
  e.src = {src[from].x, src[from].y, src[to].x, src[to].y};
  return e;
}

// A 16.16 value of a double, limited to the int32 range (NaN gives 0).
int32_t FixedFrom(double value) {
  if (!(value == value)) return 0;
  return static_cast<int32_t>(std::clamp(std::trunc(value), double(INT32_MIN), double(INT32_MAX)));
}

// Source coordinate at row y along an edge: the integer product divided in floating point.
double Along(int32_t c0, int32_t c1, const EdgeStepper& e, int32_t y) {
  const int64_t product = int64_t{c1 - c0} * (y - e.y0);
  return double(c0) + double(product) / double(e.y1 - e.y0);
}

class PolygonDrawer {
 public:
  // False when nothing may be drawn: no routine for the mode, no source, or a source or mask of
  // another depth than the destination.
  bool Prepare(Surface& dst, Surface* src, const Rect* clip, const BltParams* params) {
    dst_ = &dst;
    src_ = src;
    const int depth = dst.GetBpp() ? dst.GetBpp() : dst.DepthRequested();
    params_ = params ? *params : BltParams{};
    PrepareBltParams(depth, params_);
    op_ = RowOpAt(depth == 16 ? RowOps16 : RowOps32, params_.mode);
    if (!op_ || !src || src->GetBpp() != depth) return false;
    const BlitOp op = BlitOp(params_.mode & kBltOpMask);
    readable_ = src->Bounds();
    if (op == BlitOp::MaskFade || op == BlitOp::MaskCut) {
      mask_ = params_.maskSurface;
      if (!mask_ || mask_->GetBpp() != depth) return false;
      readable_ = IntersectRect(readable_, mask_->Bounds());
    }
    // Only pixels of the surface are written, whatever clip the caller gives.
    clip_ = IntersectRect(clip ? *clip : dst.ClipRect(), dst.Bounds());
    return true;
  }

  // Rows from up to (not including) to between edges a and b; nothing when either is horizontal.
  void Rows(int32_t from, int32_t to, const MappedEdge& a, const MappedEdge& b) {
    if (a.dst.IsHorizontal() || b.dst.IsHorizontal()) return;
    for (int32_t y = std::max(from, clip_.top); y < std::min(to, clip_.bottom); ++y) Span(y, a, b);
  }

  // Adds the bounding box of the destination points, cut to the clip, to the dirty rectangle.
  void MarkDirty(const Point16* points, int count) {
    Rect box{points[0].x, points[0].y, points[0].x + 1, points[0].y + 1};
    for (int i = 1; i < count; ++i)
      box = UnionRect(box, Rect{points[i].x, points[i].y, points[i].x + 1, points[i].y + 1});
    box = IntersectRect(box, clip_);
    if (!box.IsEmpty()) dst_->AddDirty(&box);
  }

 private:
  void Span(int32_t y, const MappedEdge& a, const MappedEdge& b) {
    const int32_t xa = a.dst.XAt(y), xb = b.dst.XAt(y);
    // Which texel a pixel near a boundary takes depends on this mix of precisions.
    const float uA = static_cast<float>(Along(a.src.u0, a.src.u1, a.dst, y));
    const double vA = Along(a.src.v0, a.src.v1, a.dst, y);
    const double uB = Along(b.src.u0, b.src.u1, b.dst, y);
    const float vB = static_cast<float>(Along(b.src.v0, b.src.v1, b.dst, y));
    const int64_t u = FixedFrom(65536.0 * uA), v = FixedFrom(65536.0 * vA);
    const int64_t n = std::abs(int64_t{xb} - xa);
    int64_t du = 0, dv = 0;
    if (n > 0) {
      du = FixedFrom(65536.0 * (uB - double(uA)) / double(n));
      dv = FixedFrom(65536.0 * (double(vB) - vA) / double(n));
    }
    const int64_t step = xb >= xa ? 1 : -1;
    // Pixels clipped away still advance the source coordinates: only the steps inside are visited.
    int64_t kFirst = 0, kLast = n;
    if (step > 0) {
      kFirst = std::max<int64_t>(kFirst, int64_t{clip_.left} - xa);
      kLast = std::min<int64_t>(kLast, int64_t{clip_.right} - 1 - xa);
    } else {
      kFirst = std::max<int64_t>(kFirst, int64_t{xa} - (int64_t{clip_.right} - 1));
      kLast = std::min<int64_t>(kLast, int64_t{xa} - clip_.left);
    }
    for (int64_t k = kFirst; k <= kLast; ++k) {
      const int64_t sx = (u + du * k) >> 16, sy = (v + dv * k) >> 16;
      if (sx < readable_.left || sx >= readable_.right || sy < readable_.top || sy >= readable_.bottom) continue;
      const int32_t x = static_cast<int32_t>(xa + step * k);
      const auto px = static_cast<int32_t>(sx), py = static_cast<int32_t>(sy);
      op_(dst_->PixelAddress(x, y), src_->PixelAddress(px, py), mask_ ? mask_->PixelAddress(px, py) : nullptr, 1,
          &params_, 0, 0, 0, 1);
    }
  }

  Surface* dst_ = nullptr;
  Surface* src_ = nullptr;
  Surface* mask_ = nullptr;
  RowOp op_ = nullptr;
  BltParams params_;
  Rect clip_;
  Rect readable_;
};

}  // namespace

int Surface::BltTriangle(const Point16 dst[3], Surface* source, const Point16 src[3], const Rect* clip,
                         const BltParams* params) {
  PolygonDrawer drawer;
  if (!drawer.Prepare(*this, source, clip, params)) return 0;
  int order[3] = {0, 1, 2};
  std::stable_sort(order, order + 3, [dst](int a, int b) { return dst[a].y < dst[b].y; });
  const int top = order[0], middle = order[1], bottom = order[2];
  const MappedEdge longEdge = EdgeBetween(dst, src, top, bottom);
  drawer.Rows(dst[top].y, dst[middle].y, EdgeBetween(dst, src, top, middle), longEdge);
  drawer.Rows(dst[middle].y, dst[bottom].y, EdgeBetween(dst, src, middle, bottom), longEdge);
  drawer.MarkDirty(dst, 3);
  return 1;
}

int Surface::BltQuad(const Point16 dst[4], Surface* source, const Point16 src[4], const Rect* clip,
                     const BltParams* params) {
  PolygonDrawer drawer;
  if (!drawer.Prepare(*this, source, clip, params)) return 0;
  int top = 0;
  for (int i = 1; i < 4; ++i)
    if (dst[i].y < dst[top].y) top = i;
  // Chain A walks forward from the top vertex, chain B backward.
  int aCurrent = top, aNext = (top + 1) % 4;
  int bCurrent = top, bNext = (top + 3) % 4;
  int32_t start = dst[top].y;
  for (int segment = 0; segment < 3; ++segment) {
    const bool aEnds = dst[aNext].y <= dst[bNext].y;
    const int32_t end = aEnds ? dst[aNext].y : dst[bNext].y;
    drawer.Rows(start, end, EdgeBetween(dst, src, aCurrent, aNext), EdgeBetween(dst, src, bCurrent, bNext));
    if (aEnds) {
      aCurrent = aNext;
      aNext = (aNext + 1) % 4;
    } else {
      bCurrent = bNext;
      bNext = (bNext + 3) % 4;
    }
    start = end;
  }
  drawer.MarkDirty(dst, 4);
  return 1;
}
