// Any bytes as a BMP file into 16- and 32-bit surfaces, and through the palette and bitmap helpers.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/dib_section.h"
#include "surface/bmp_file.h"
#include "surface/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int bpp : {16, 32}) {
    Surface* surface = CreateSurface(bpp);
    surface->LoadBmp(data, size);
    surface->Release();
  }
  PaletteEntry palette[256];
  PaletteFromBmp(data, size, palette, 0, 256);
  PaletteFromDib(data, size, palette, 3, 300);
  (void)BitmapFromBmp(data, size, true);
  (void)BmpBits(data, size);
  return 0;
}
