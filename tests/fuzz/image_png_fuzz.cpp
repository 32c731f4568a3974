// Any bytes through the PNG decoder and into a 32-bit surface.
#include <cstddef>
#include <cstdint>

#include "platform/message_box.h"
#include "surface/image_decoders.h"
#include "surface/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (SetMessageBoxHook([](std::string_view, std::string_view, unsigned) { return IDOK; }), true);
  (void)quiet;
  const auto dib = DecodePngDib(data, size);
  if (dib) {
    Surface* surface = CreateSurface(32);
    surface->LoadBitmap(*dib);
    surface->Release();
  }
  return 0;
}
