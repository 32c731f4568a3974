// Any bytes as an HBM file into a 16-bit surface.
#include <cstddef>
#include <cstdint>

#include "surface/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Surface* surface = CreateSurface(16);
  surface->LoadHbm(data, size);
  surface->Release();
  return 0;
}
