// Separable resampling of 32-bit pictures (thumbnails, scaled pictures).
#include <cstring>

#include "surface/surface32.h"

namespace {

// Resamples a line of `from` pixels (step bytes apart) into `to` pixels: the nearest source pixel
// when stretching, the truncated mean of each byte over the covered source pixels otherwise.
void ResampleLine(const uint8_t* src, ptrdiff_t srcStep, int64_t from, uint8_t* dst, ptrdiff_t dstStep, int64_t to) {
  for (int64_t j = 0; j < to; ++j, dst += dstStep) {
    if (to > from) {
      std::memcpy(dst, src + (j * from / to) * srcStep, 4);
      continue;
    }
    const int64_t start = j * from / to;
    const int64_t end = (j + 1) * from / to;
    uint32_t sum[4] = {0, 0, 0, 0};
    for (int64_t i = start; i < end; ++i)
      for (int c = 0; c < 4; ++c) sum[c] += src[i * srcStep + c];
    const auto count = static_cast<uint32_t>(end - start);
    for (int c = 0; c < 4; ++c) dst[c] = static_cast<uint8_t>(sum[c] / count);
  }
}

bool InsideSource(Surface* source, const Rect& rect) {
  return source && source->GetBpp() == 32 && !rect.IsEmpty() && rect.left >= 0 && rect.top >= 0 &&
         rect.right <= source->GetWidth() && rect.bottom <= source->GetRows();
}

Surface32* NewSurface32(int32_t width, int32_t height) {
  auto* s = new Surface32;
  if (!s->Create(width, height)) {
    s->Release();
    return nullptr;
  }
  return s;
}

}  // namespace

Surface32* ResampleWidth(int32_t newWidth, Surface* source, const Rect& rect) {
  if (!InsideSource(source, rect) || newWidth <= 0) return nullptr;
  Surface32* out = NewSurface32(newWidth, rect.Height());
  if (!out) return nullptr;
  for (int32_t i = 0; i < rect.Height(); ++i)
    ResampleLine(source->PixelAddress(rect.left, rect.top + i), 4, rect.Width(), out->PixelAddress(0, i), 4, newWidth);
  return out;
}

Surface32* ResampleHeight(const Rect& rect, int32_t newHeight, Surface* source) {
  if (!InsideSource(source, rect) || newHeight <= 0) return nullptr;
  Surface32* out = NewSurface32(rect.Width(), newHeight);
  if (!out) return nullptr;
  for (int32_t j = 0; j < rect.Width(); ++j)
    ResampleLine(source->PixelAddress(rect.left + j, rect.top), source->GetPitch(), rect.Height(),
                 out->PixelAddress(j, 0), out->GetPitch(), newHeight);
  return out;
}

void Surface32::StretchBlt(const Rect& destination, Surface* source, const Rect& sourceRect) {
  // A rectangle outside the source would be read out of bounds; cutting it would change the scale.
  if (!InsideSource(source, sourceRect) || destination.IsEmpty()) return;
  // Sides beyond an int32 cannot be made; measured in 64 bits so they cannot overflow either.
  const int64_t width = int64_t{destination.right} - destination.left;
  const int64_t height = int64_t{destination.bottom} - destination.top;
  if (width > INT32_MAX || height > INT32_MAX) return;
  Surface* p = sourceRect.Width() == width ? source->Duplicate(2, &sourceRect)
                                           : ResampleWidth(static_cast<int32_t>(width), source, sourceRect);
  if (!p) return;
  Surface* q =
      sourceRect.Height() == height ? p->Duplicate(0) : ResampleHeight(p->ClipRect(), static_cast<int32_t>(height), p);
  if (q) {
    Blt(destination.left, destination.top, q, nullptr, nullptr, nullptr);
    q->Release();
  }
  p->Release();
}
