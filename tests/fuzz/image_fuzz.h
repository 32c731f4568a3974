// The body shared by the decoder fuzz targets: any bytes through a decoder, then into a 32-bit
// surface. Library message boxes are answered at once and their debug lines dropped.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/debug_output.h"
#include "platform/message_box.h"
#include "surface/image_decoders.h"
#include "surface/surface.h"

template <typename Decoder>
int FuzzDecoder(Decoder decode, const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    SetDebugSink([](std::string_view) {});
    SetMessageBoxHook([](std::string_view, std::string_view, unsigned) { return IDOK; });
    return true;
  }();
  (void)quiet;
  const auto dib = decode(data, size);
  // Converting a huge picture is only memory traffic; the decoder is what is under test.
  if (dib && dib->Size() <= (size_t{64} << 20)) {
    Surface* surface = CreateSurface(32);
    surface->LoadBitmap(*dib);
    surface->Release();
  }
  return 0;
}
