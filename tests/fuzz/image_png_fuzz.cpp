// Any bytes through the PNG decoder and into a 32-bit surface.
#include "image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzDecoder(DecodePngDib, data, size);
}
