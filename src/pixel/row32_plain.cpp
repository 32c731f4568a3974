// The plain 32-bit row operations, one pixel at a time.
#include "pixel/row32.h"
#include "pixel/row32_scalar.h"
#include "pixel/row32_slots.h"

using Row32PlainFamily = Row32Scalar<Row32Form::Plain>;
// The empty suffix leaves the bare names, such as Row32Copy and Row32XorAlphaCut.
SN_ROW32_DEFINE_ALL(Row32PlainFamily, )

void Fill32(void* dst, int width, int pitch, uint32_t value, int height) {
  // Width counts pixels and pitch counts bytes, so the row pointer stays a byte pointer; a
  // negative pitch steps to lower addresses.
  uint8_t* row = static_cast<uint8_t*>(dst);
  for (int y = 0; y < height; ++y, row += pitch)
    for (int x = 0; x < width; ++x) StorePixel32(row + 4 * x, value);
}

// Replaces the T byte and keeps the colour by reading each pixel back; only the low byte of value
// counts, so 0x180 stores 0x80.
void SetAlpha32(void* dst, int width, int pitch, int height, uint32_t value) {
  const uint32_t t = (value & 0xFF) << 24;
  uint8_t* row = static_cast<uint8_t*>(dst);
  for (int y = 0; y < height; ++y, row += pitch)
    for (int x = 0; x < width; ++x) StorePixel32(row + 4 * x, (LoadPixel32(row + 4 * x) & 0x00FFFFFFu) | t);
}
