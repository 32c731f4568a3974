/*
 * Copies DIB and BMP pixels into device surfaces, and makes surfaces sized to an image before
 * filling them. Each copy first checks the image or converts it to a 32-bit Dib, so an image that
 * cannot be read costs no restore and no lock. The copies then meet in CopyRows, which locks the
 * surface, limits the area and calls back row by row. The reload functions pick a copy by depth,
 * and the create functions call the reloads. The free-list helper at the end shares nothing with
 * the rest.
 */
#include "surface/device_fill.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/bitmap_info.h"
#include "platform/clock.h"
#include "platform/device_surface.h"
#include "surface/bmp_file.h"
#include "surface/dib.h"

namespace {

// A lock that stays busy this many times in a row gives the copy up rather than hang the program.
constexpr int kLockAttempts = 200;

// The rows of a DIB, every part checked to lie inside the bytes given.
struct DibRows {
  int32_t width = 0;
  int32_t rows = 0;
  // Set from a negative height. It decides which end of memory Row starts from: with 3 rows stored
  // bottom-up, image row 0 is memory row 2; stored top-down it is memory row 0.
  bool topDown = false;
  int bpp = 0;
  size_t stride = 0;
  const uint8_t* bits = nullptr;
  // Image row y, counted from the top.
  const uint8_t* Row(int32_t y) const { return bits + static_cast<size_t>(topDown ? y : rows - 1 - y) * stride; }
};

// With bits null the rows are sought inside dib, so dibSize must then cover them too. The view
// points into the caller's memory and is valid only as long as that is.
std::optional<DibRows> ViewDib(const void* dib, size_t dibSize, const void* bits, size_t bitsSize) {
  if (!dib || dibSize < sizeof(BitmapInfoHeader)) return std::nullopt;
  const BitmapInfoHeader h = ReadBitmapInfoHeader(dib);
  if (h.size < sizeof(BitmapInfoHeader) || h.size > dibSize || h.compression != 0) return std::nullopt;
  // INT32_MIN has no positive counterpart in 32 bits, so negating it below would overflow.
  if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) return std::nullopt;
  DibRows v;
  v.width = h.width;
  v.topDown = h.height < 0;
  v.rows = v.topDown ? -h.height : h.height;
  v.bpp = h.bitCount;
  const auto stride = DibRowBytes(v.width, v.bpp);
  if (!stride) return std::nullopt;
  v.stride = *stride;
  size_t available = bitsSize;
  if (!bits) {
    const uint8_t* first = BmpBits(dib, dibSize);
    if (!first) return std::nullopt;
    bits = first;
    available = dibSize - static_cast<size_t>(first - static_cast<const uint8_t*>(dib));
  }
  // Both factors come from the header, so the product is formed in 64 bits and held against the
  // bytes present. Row relies on this and checks nothing itself.
  if (static_cast<uint64_t>(v.stride) * static_cast<uint64_t>(v.rows) > available) return std::nullopt;
  v.bits = static_cast<const uint8_t*>(bits);
  return v;
}

// Sleeps between tries while the device is still drawing: at most 200 tries with 199 sleeps. Any
// other result is returned at once, and the last busy result goes to the caller.
int32_t LockForWrite(DeviceSurface* surface, uint8_t** bits, int32_t* pitch) {
  for (int attempt = 1;; ++attempt) {
    const int32_t result = surface->Lock(bits, pitch);
    if (result != kDeviceStillDrawing || attempt >= kLockAttempts) return result;
    SleepMs(1);
  }
}

// Restores and locks the surface, then hands each of the rows both have, top row first, to
// write(surface row, image row y, columns); the columns are those both have.
template <typename Write>
int32_t CopyRows(DeviceSurface* surface, int32_t imageWidth, int32_t imageRows, Write write) {
  surface->Restore();
  uint8_t* bits = nullptr;
  int32_t pitch = 0;
  const int32_t result = LockForWrite(surface, &bits, &pitch);
  if (result != kDeviceOk) return result;
  // Callers have already matched the depth to 8, 16, 24 or 32, so this divisor is at least 1.
  const int bytes = surface->Bpp() / 8;
  // The pitch may be negative, hence abs. It also caps the columns so that a write stays within
  // one surface row: a pitch of 100 at 3 bytes a pixel allows 33 columns.
  const int32_t columns = std::min({imageWidth, surface->Width(), std::abs(pitch) / bytes});
  const int32_t rows = std::min(imageRows, surface->Height());
  for (int32_t y = 0; y < rows; ++y) write(bits + ptrdiff_t{y} * pitch, y, columns);
  surface->Unlock();
  return result;
}

// A DIB of imageBpp bits into a surface of surfaceBpp bits by writePixel(surface pixel, image pixel).
template <typename WritePixel>
int32_t CopyDib(DeviceSurface* surface, int imageBpp, int surfaceBpp, const void* dib, size_t dibSize, const void* bits,
                size_t bitsSize, WritePixel writePixel) {
  if (!surface || surface->Bpp() != surfaceBpp) return kDeviceFailed;
  const auto v = ViewDib(dib, dibSize, bits, bitsSize);
  if (!v || v->bpp != imageBpp) return kDeviceFailed;
  const int in = imageBpp / 8, out = surfaceBpp / 8;
  return CopyRows(surface, v->width, v->rows, [&](uint8_t* row, int32_t y, int32_t columns) {
    const uint8_t* from = v->Row(y);
    // Source and target advance by their own pixel sizes: for 24 into 32 bits, pixel 5 is read at
    // byte 15 and written at byte 20.
    for (int32_t x = 0; x < columns; ++x) writePixel(row + x * out, from + x * in);
  });
}

}  // namespace

uint32_t SurfaceCreationCaps(uint32_t caps) {
  return (caps & kCapsTexture) ? kCapsTexture : caps | kCapsOffscreenPlain;
}

// The bytes are palette indices and go over unchanged; the DIB's colour table is neither applied
// nor passed on.
int32_t CopyDib8ToSurface(DeviceSurface* surface, const void* dib, size_t dibSize, const void* bits, size_t bitsSize) {
  return CopyDib(surface, 8, 8, dib, dibSize, bits, bitsSize, [](uint8_t* d, const uint8_t* s) { *d = *s; });
}

int32_t CopyDib24ToSurface(DeviceSurface* surface, const void* dib, size_t dibSize, const void* bits, size_t bitsSize) {
  return CopyDib(surface, 24, 24, dib, dibSize, bits, bitsSize, [](uint8_t* d, const uint8_t* s) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
  });
}

int32_t CopyDib24ToSurface32(DeviceSurface* surface, const void* dib, size_t dibSize, const void* bits,
                             size_t bitsSize) {
  return CopyDib(surface, 24, 32, dib, dibSize, bits, bitsSize, [](uint8_t* d, const uint8_t* s) {
    d[0] = s[0];  // blue
    d[1] = s[1];  // green
    d[2] = s[2];  // red
    d[3] = 0;
  });
}

// Passes the header with its table and the rows as two separate blocks, because a file may leave a
// gap between them. The 24-bit test is left to CopyDib.
int32_t CopyBmp24ToSurface(DeviceSurface* surface, const void* file, size_t size) {
  const auto info = BmpInfoFromFile(file, size);
  if (!info) return kDeviceFailed;
  const auto* p = static_cast<const uint8_t*>(file);
  return CopyDib24ToSurface(surface, p + info->headerOffset, info->tableEnd - info->headerOffset, p + info->bitsOffset,
                            size - info->bitsOffset);
}

int32_t CopyDibConverted(DeviceSurface* surface, const void* dib, size_t dibSize, const void* bits, size_t bitsSize) {
  if (!surface) return kDeviceFailed;
  const int depth = surface->Bpp();
  if (depth == 8) return CopyDib8ToSurface(surface, dib, dibSize, bits, bitsSize);
  if (depth != 16 && depth != 24 && depth != 32) return kDeviceFailed;
  Dib image(32);
  if (!image.ConvertTo32(dib, dibSize, bits, bitsSize)) return kDeviceFailed;
  const int out = depth / 8;
  return CopyRows(surface, image.GetWidth(), image.GetRows(), [&](uint8_t* row, int32_t y, int32_t columns) {
    for (int32_t x = 0; x < columns; ++x) {
      const uint8_t* s = image.PixelAddress(x, y);  // blue, green, red, transparency
      uint8_t* d = row + x * out;
      if (depth == 16) {
        // Five bits of red, six of green and five of blue: red 255, green 128, blue 0 gives 31 <<
        // 11 | 32 << 5 = 0xFC00, stored as 0x00 then 0xFC.
        const uint16_t v = static_cast<uint16_t>(((s[2] >> 3) << 11) | ((s[1] >> 2) << 5) | (s[0] >> 3));
        d[0] = static_cast<uint8_t>(v);
        d[1] = static_cast<uint8_t>(v >> 8);
      } else {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        if (depth == 32) d[3] = 0;
      }
    }
  });
}

int32_t ReloadSurfaceFromDib(DeviceSurface* surface, const void* dib, size_t dibSize, const void* bits,
                             size_t bitsSize) {
  if (!surface || !dib || dibSize < sizeof(BitmapInfoHeader)) return kDeviceFailed;
  const int image = ReadBitmapInfoHeader(dib).bitCount;
  const int depth = surface->Bpp();
  if (image == 8 && depth == 8) return CopyDib8ToSurface(surface, dib, dibSize, bits, bitsSize);
  if (image == 24 && depth == 32) return CopyDib24ToSurface32(surface, dib, dibSize, bits, bitsSize);
  if (image == 24 && depth == 24) return CopyDib24ToSurface(surface, dib, dibSize, bits, bitsSize);
  return CopyDibConverted(surface, dib, dibSize, bits, bitsSize);
}

int32_t ReloadSurfaceFromBmp(DeviceSurface* surface, const void* file, size_t size) {
  const auto info = BmpInfoFromFile(file, size);
  if (!surface || !info) return kDeviceFailed;
  if (info->header.bitCount == 24 && surface->Bpp() == 24) return CopyBmp24ToSurface(surface, file, size);
  const auto* p = static_cast<const uint8_t*>(file);
  return ReloadSurfaceFromDib(surface, p + info->headerOffset, info->tableEnd - info->headerOffset,
                              p + info->bitsOffset, size - info->bitsOffset);
}

std::unique_ptr<DeviceSurface> CreateSurfaceFromDib(SurfaceDevice* device, const void* dib, size_t dibSize,
                                                    const void* bits, size_t bitsSize, uint32_t caps) {
  if (!device || !dib || dibSize < sizeof(BitmapInfoHeader)) return nullptr;
  const BitmapInfoHeader h = ReadBitmapInfoHeader(dib);
  if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) return nullptr;
  auto surface = device->CreateSurface(h.width, h.height < 0 ? -h.height : h.height, SurfaceCreationCaps(caps));
  // A failed fill does not discard the surface: the caller still gets one of the image's size,
  // without the image in it.
  if (surface) ReloadSurfaceFromDib(surface.get(), dib, dibSize, bits, bitsSize);
  return surface;
}

std::unique_ptr<DeviceSurface> CreateSurfaceFromBmp(SurfaceDevice* device, const void* file, size_t size,
                                                    uint32_t caps) {
  const auto info = BmpInfoFromFile(file, size);
  if (!device || !info) return nullptr;
  const int32_t height = info->header.height;
  auto surface = device->CreateSurface(info->header.width, height < 0 ? -height : height, SurfaceCreationCaps(caps));
  if (surface) ReloadSurfaceFromBmp(surface.get(), file, size);
  return surface;
}

void InitFreeList(FreeListNode* nodes, int n) {
  if (!nodes || n <= 0) return;
  // Each node points to the one below it, so the head of the list is the last node: with n = 3 it
  // runs 2, 1, 0 and ends.
  for (int k = n - 1; k >= 1; --k) nodes[k] = {&nodes[k - 1], 0};
  nodes[0] = {nullptr, 0};
}
