/*
 * Packs 2x2 bitmaps of six depths into memory blocks and checks what the 16-bit and 32-bit
 * surfaces make of them. Each entry of kSources pairs raw image bytes with the pixels expected in
 * either surface; Pack turns it into a block, and At reads the result by picture position, so one
 * set of expected values serves both row orders. The other tests pass the rows in their own buffer
 * or expect a refusal, reported as 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "surface/surface16.h"
#include "surface/surface32.h"

namespace {

// In 5-bit channels the first entry becomes blue 0x10>>3 = 2, green 4, red 6, so 6<<10 | 4<<5 | 2
// = 0x1882, as into16 expects.
const RgbQuad kPalette[3] = {{0x10, 0x20, 0x30, 0}, {0xFF, 0x80, 0x08, 0}, {0x08, 0x10, 0xF8, 0}};

struct Source {
  int bpp;
  // With a colour table, zero stands for the full size of the depth, so paletteEntries must then
  // supply all 2 or 16 entries.
  uint32_t clrUsed;
  uint32_t paletteEntries;           // entries written after the header
  std::vector<uint8_t> top, bottom;  // the two image rows, unpadded
  uint16_t into16[4];                // top-left, top-right, bottom-left, bottom-right
  uint32_t into32[4];
};

// A 2x2 packed DIB: header, colour table (the entries of kPalette, then zeros), rows padded to 4
// bytes, bottom row first unless topDown.
std::vector<uint8_t> Pack(const Source& s, bool topDown) {
  BitmapInfoHeader h;
  h.width = 2;
  h.height = topDown ? -2 : 2;
  h.bitCount = static_cast<uint16_t>(s.bpp);
  h.clrUsed = s.clrUsed;
  std::vector<uint8_t> block(40);
  std::memcpy(block.data(), &h, 40);
  for (uint32_t i = 0; i < s.paletteEntries; ++i) {
    RgbQuad q = i < 3 ? kPalette[i] : RgbQuad{};
    block.insert(block.end(), {q.blue, q.green, q.red, q.reserved});
  }
  auto row = [&](const std::vector<uint8_t>& r) {
    std::vector<uint8_t> padded = r;
    // Rounds up to a multiple of 4: the 6 bytes of a 24-bit row become 8.
    padded.resize((r.size() + 3) / 4 * 4, 0);
    block.insert(block.end(), padded.begin(), padded.end());
  };
  row(topDown ? s.top : s.bottom);
  row(topDown ? s.bottom : s.top);
  return block;
}

// The fourth byte of a 32-bit source pixel arrives inverted in the 32-bit surface: 0x00 gives
// 0xFF, 0x80 gives 0x7F. In the 16-bit surface the pixel with 0x00 gets the top bit, while the one
// with 0x01 does not.
const Source kSources[] = {
    {1, 0, 2, {0x80}, {0x40}, {0x061F, 0x1882, 0x1882, 0x061F}, {0x000880FF, 0x00302010, 0x00302010, 0x000880FF}},
    {4, 0, 16, {0x21}, {0x0F}, {0x7C41, 0x061F, 0x1882, 0x0000}, {0x00F81008, 0x000880FF, 0x00302010, 0}},
    // Index 5 lies past the three entries the table has: black.
    {8, 3, 3, {1, 5}, {0, 2}, {0x061F, 0x0000, 0x1882, 0x7C41}, {0x000880FF, 0, 0x00302010, 0x00F81008}},
    {16,
     0,
     0,
     {0x1F, 0x80, 0x21, 0x04},
     {0xFF, 0x7F, 0, 0},
     {0x801F, 0x0421, 0x7FFF, 0},
     {0xFF0000FF, 0x00090909, 0x00FFFFFF, 0}},
    {24,
     0,
     0,
     {0x10, 0x20, 0x30, 0xFF, 0x80, 0x08},
     {0x08, 0x10, 0xF8, 0, 0, 0},
     {0x1882, 0x061F, 0x7C41, 0},
     {0x00302010, 0x000880FF, 0x00F81008, 0}},
    {32,
     0,
     0,
     {0x10, 0x20, 0x30, 0x00, 0xFF, 0x80, 0x08, 0xFF},
     {0x08, 0x10, 0xF8, 0x80, 0, 0, 0, 0x01},
     {0x9882, 0x061F, 0x7C41, 0x0000},
     {0xFF302010, 0x000880FF, 0x7FF81008, 0xFE000000}},
};

template <typename T>
T At(const Surface& s, int x, int y) {
  T v;
  std::memcpy(&v, s.PixelAddress(x, y), sizeof v);
  return v;
}

}  // namespace

TEST(Conversion, EveryDepthIntoBothSurfacesBothRowOrders) {
  for (const Source& src : kSources) {
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(testing::Message() << src.bpp << " bits" << (topDown ? ", top-down" : ""));
      const auto block = Pack(src, topDown);
      Surface16 s16;
      Surface32 s32;
      ASSERT_EQ(s16.ConvertTo16(block.data(), block.size()), 1);
      ASSERT_EQ(s32.ConvertTo32(block.data(), block.size()), 1);
      EXPECT_EQ(s32.GetHeight(), 2);  // created bottom-up whatever the source
      EXPECT_EQ(s16.ClipRect(), (Rect{0, 0, 2, 2}));
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(At<uint16_t>(s16, i % 2, i / 2), src.into16[i]) << i;
        EXPECT_EQ(At<uint32_t>(s32, i % 2, i / 2), src.into32[i]) << i;
      }
    }
  }
}

TEST(Conversion, RowsGivenApartFromTheHeader) {
  // The 24-bit source has no colour table, so the rows start right at byte 40.
  const auto block = Pack(kSources[4], false);
  const std::vector<uint8_t> header(block.begin(), block.begin() + 40);
  const std::vector<uint8_t> rows(block.begin() + 40, block.end());
  Surface32 s;
  ASSERT_EQ(s.ConvertTo32(header.data(), header.size(), rows.data(), rows.size()), 1);
  EXPECT_EQ(At<uint32_t>(s, 0, 0), 0x00302010u);
  EXPECT_EQ(s.ConvertTo32(header.data(), header.size(), rows.data(), rows.size() - 1), 0);
}

TEST(Conversion, RefusesWhatItCannotRead) {
  Surface32 s;
  Surface16 s16;
  auto block = Pack(kSources[5], false);
  EXPECT_EQ(s.ConvertTo32(block.data(), block.size() - 1), 0);  // rows cut short
  EXPECT_EQ(s.ConvertTo32(block.data(), 39), 0);
  EXPECT_EQ(s.ConvertTo32(nullptr, 0), 0);
  EXPECT_EQ(s.ConvertTo16(block.data(), block.size()), 0);  // 16-bit pixels into a 32-bit bitmap
  EXPECT_EQ(s16.ConvertTo32(block.data(), block.size()), 0);
  auto patch = [&](size_t at, uint32_t v) {
    auto b = block;
    std::memcpy(&b[at], &v, 4);
    return b;
  };
  // Offsets are those of the header fields: 0 header size, 4 width, 8 height, 14 bit count, 16
  // compression, 32 colours used. 0x40000000 colours of 4 bytes make 2^32 bytes, which wraps to 0
  // in 32-bit arithmetic.
  for (const auto& bad : {patch(14, 2), patch(14, 7), patch(16, 1) /* run-length */, patch(32, 0x40000000), patch(4, 0),
                          patch(8, 0), patch(0, 12), patch(0, 400)}) {
    EXPECT_EQ(s.ConvertTo32(bad.data(), bad.size()), 0);
  }
  // The refused calls created no bitmap, and the surface still accepts the intact block
  // afterwards.
  EXPECT_EQ(s.GetWidth(), 0);
  EXPECT_EQ(s.ConvertTo32(block.data(), block.size()), 1);
}
