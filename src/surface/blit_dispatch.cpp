/*
 * Copies or combines a rectangle of pixels between surfaces of one depth. BltPlacement finds which
 * source pixels exist and where they land, Surface::Blt cuts that to the clip and the surface,
 * PrepareBltParams completes a private copy of the parameters, and a row operation picked from a
 * table by the mode writes the pixels. Placement and clip count from the destination's origin,
 * while pixel addresses count from its first pixel, so the origin is added just before addressing.
 * The result is 1 also when clipping leaves nothing to draw.
 */
#include "surface/blit_dispatch.h"

#include <cstring>
#include <optional>
#include <vector>

#include "pixel/row_ops.h"
#include "surface/clip.h"
#include "surface/surface.h"

// Level 600 for Blend becomes 512 at depth 32 and 32 at other depths; a negative level becomes 0.
int16_t ClampBltLevel(int depth, BlitOp op, int16_t level) {
  using enum BlitOp;
  int16_t top = -1;
  if (depth == 32) {
    if (op == Bright || op == Blend || op == MaskFade)
      top = 512;
    else if (op == Add || op == Sub || op == Xor || op == BlendDstAlpha)
      top = 256;
  } else {
    if (op == Bright || op == MaskFade)
      top = 64;
    else if ((op >= Blend && op <= BlendSrcFlag) || op == BlendDstFlag || op == BlendDstKey)
      top = 32;
  }
  if (top < 0) return level;  // the operation does not read its level
  return std::clamp<int16_t>(level, 0, top);
}

void PrepareBltParams(int depth, BltParams& p) {
  p.level = ClampBltLevel(depth, BlitOp(p.mode & kBltOpMask), p.level);
  if (depth == 16) {
    // Read before the flag is cleared below; the mode that remains selects the row operation.
    p.invert = (p.mode & kBltInvertMask) ? ~uint64_t{0} : 0;
    p.mode &= ~kBltInvertMask;
    p.masks |= 0x8000;
  } else {
    p.mode &= ~kBltInvertMask;
    p.masks |= 0xFF000000u;
    // Without a colour key the masks word keeps every bit, replacing the value completed above.
    if (!(p.mode & kBltColorKey)) p.masks = 0xFFFFFFFFu;
  }
}

namespace {

// A rectangle of pixels copied out of a surface, for a blit that reads what it writes.
struct PixelCopy {
  std::vector<uint8_t> bytes;
  int pitch = 0;
  PixelCopy(const uint8_t* from, int fromPitch, int rowBytes, int rows)
      : bytes(static_cast<size_t>(rowBytes) * static_cast<size_t>(rows)), pitch(rowBytes) {
    // Rows are packed without padding, and the signed offset lets a source with a negative pitch
    // work.
    for (int r = 0; r < rows; ++r)
      std::memcpy(&bytes[static_cast<size_t>(r) * static_cast<size_t>(rowBytes)], from + ptrdiff_t{r} * fromPitch,
                  static_cast<size_t>(rowBytes));
  }
};

bool Overlaps(const Rect64& a, const Rect64& b) { return !Intersect(a, b).IsEmpty(); }

}  // namespace

Rect64 BltPlacement(int64_t x, int64_t y, const Rect& given, const Surface& src, const Surface* mask, Rect64* read) {
  // Only pixels that exist are read: the source rectangle is cut to the source (and mask).
  Rect64 readable(src.Bounds());
  if (mask) readable = Intersect(readable, Rect64(mask->Bounds()));
  const Rect64 s = Intersect(Rect64(given), readable);
  if (read) *read = s;
  if (s.IsEmpty()) return {};
  // A cut on the left or top moves the landing point as far: with x = 10, given.left = -3 and
  // readable pixels from 0, x0 is 13.
  const int64_t x0 = x + (s.left - given.left), y0 = y + (s.top - given.top);
  return {x0, y0, x0 + (s.right - s.left), y0 + (s.bottom - s.top)};
}

int Surface::Blt(int32_t x, int32_t y, Surface* src, const Rect* sourceRect, const Rect* clip,
                 const BltParams* params) {
  Surface& dst = *this;
  const int depth = dst.GetBpp() ? dst.GetBpp() : dst.DepthRequested();
  if (!src || src->GetBpp() != depth) return 0;
  const Rect given = sourceRect ? *sourceRect : depth == 16 ? src->Bounds() : src->ClipRect();
  // The source's clip only decides whether to draw at all; the pixels read are cut to its bounds,
  // not to this clip.
  if (IntersectRect(given, src->ClipRect()).IsEmpty()) return 0;

  BltParams p = params ? *params : BltParams{};
  const BlitOp op = BlitOp(p.mode & kBltOpMask);
  Surface* mask = nullptr;
  if (op == BlitOp::MaskFade || op == BlitOp::MaskCut) {
    mask = p.maskSurface;
    if (!mask || mask->GetBpp() != depth) return 0;
  }

  Rect64 s;
  Rect64 d = BltPlacement(x, y, given, *src, mask, &s);
  if (d.IsEmpty()) return 1;
  const int64_t x0 = d.left, y0 = d.top;

  // The clip given replaces the surface's own; either way only pixels of the surface are written.
  const int64_t ox = dst.OriginX(), oy = dst.OriginY();
  d = Intersect(d, Rect64(clip ? *clip : dst.ClipRect()));
  // The surface's own area seen from its origin: width 640 with origin 100 spans -100 to 540.
  d = Intersect(d, Rect64{-ox, -oy, dst.GetWidth() - ox, dst.GetRows() - oy});
  if (d.IsEmpty()) return 1;
  const Rect drawn = d.ToRect();
  // What the clip took off the left is skipped in the source too: x0 = -5 cut to 0 starts reading
  // 5 pixels further in.
  const int32_t sx = static_cast<int32_t>(s.left + (d.left - x0));
  const int32_t sy = static_cast<int32_t>(s.top + (d.top - y0));
  const int width = drawn.Width();
  const int height = drawn.Height();

  PrepareBltParams(depth, p);
  if (depth != 16) {
    if ((p.mode & kBltIndexMask) == static_cast<uint32_t>(BlitOp::Blend) && !(p.mode & kBltNoBlendShortcut)) {
      // Nothing would change, so no row runs and nothing is marked dirty. The level is already
      // clamped, so a negative one ends here too.
      if (p.level == 0) return 1;
      if (p.level == 256) p.mode &= ~kBltIndexMask;  // a full-strength blend is a copy
    }
  }

  // Either whole does the full width, or vector does the even part and last the odd column.
  RowOp whole = nullptr, vector = nullptr, last = nullptr;
  if (depth == 16) {
    whole = RowOpAt(MMXInUse ? RowOps16MMX : RowOps16, p.mode);
  } else if (MMXInUse && (vector = RowOpAt(RowOps32MMX, p.mode))) {
    last = RowOpAt(RowOps32, p.mode);
  } else {
    whole = RowOpAt(RowOps32, p.mode);
  }
  // The table has no such operation; nothing has been written yet.
  if (!whole && !vector) return 0;

  const int bytes = depth / 8;
  const uint8_t* sp = src->PixelAddress(sx, sy);
  const uint8_t* mp = mask ? mask->PixelAddress(sx, sy) : nullptr;
  int srcPitch = src->GetPitch();
  int maskPitch = mask ? mask->GetPitch() : 0;
  uint8_t* dp = dst.PixelAddress(static_cast<int32_t>(d.left + ox), static_cast<int32_t>(d.top + oy));

  // A blit of a surface onto itself reads from a copy where it would read pixels it has written.
  const Rect64 written{d.left + ox, d.top + oy, d.right + ox, d.bottom + oy};
  const Rect64 read{sx, sy, int64_t{sx} + width, int64_t{sy} + height};
  // Held here rather than in a vector: most blits need neither, and should not allocate.
  std::optional<PixelCopy> srcCopy, maskCopy;
  if (src == &dst && Overlaps(read, written)) {
    // The copy lives in the optional until the function returns, which keeps this pointer valid;
    // its pitch is the packed row, so the old one must be replaced.
    sp = srcCopy.emplace(sp, srcPitch, width * bytes, height).bytes.data();
    srcPitch = srcCopy->pitch;
  }
  if (mask == &dst && Overlaps(read, written)) {
    mp = maskCopy.emplace(mp, maskPitch, width * bytes, height).bytes.data();
    maskPitch = maskCopy->pitch;
  }

  const int dstPitch = dst.GetPitch();
  if (whole) {
    whole(dp, sp, mp, width, &p, dstPitch, srcPitch, maskPitch, height);
  } else {
    // Only 32-bit pixels come this way: width 7 gives 6 columns to vector and one to last, 6 * 4 =
    // 24 bytes in, over the full height.
    const int even = width & ~1;
    if (even) vector(dp, sp, mp, even, &p, dstPitch, srcPitch, maskPitch, height);
    if ((width & 1) && last)
      last(dp + even * 4, sp + even * 4, mp ? mp + even * 4 : nullptr, 1, &p, dstPitch, srcPitch, maskPitch, height);
  }
  // The dirty rectangle counts from the origin, as the clip does.
  dst.AddDirty(&drawn);
  return 1;
}
