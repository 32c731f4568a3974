/*
 * Checks the bitmap class from creation to file: the header and grey table it builds, where each
 * pixel lies in memory for both row orders, which sizes it refuses, and the BMP files it saves.
 * The device context tests follow the count kept by GetDC and ReleaseDC and the rule that a bitmap
 * is selected into one context at a time. Expected offsets and sizes are worked out by hand from
 * rows padded to 4 bytes.
 */
#include "surface/dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/dib_section.h"
#include "platform/memory_dc.h"
#include "support/test_support.h"
#include "surface/surface32.h"

namespace {

// Binary mode keeps line-end bytes as they are. A file that cannot be opened gives an empty
// vector, which the callers' size checks then catch.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Copies the bytes because offsets such as 2 and 10 are not aligned for a 32-bit read. The caller
// must have checked that four bytes exist at that offset.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, &b[at], 4);
  return v;
}

}  // namespace

TEST(Dib, HeaderAndGreyRampForEachDepth) {
  // The step spreads the greys from 0 to 255: 15 * 17 = 255 at 4 bits. The stride is the row size
  // rounded up to 4 bytes: five 4-bit pixels take 20 bits, so 3 bytes, so 4.
  struct Case {
    int bpp;
    uint32_t entries;
    int step;
    int32_t stride;  // for width 5
  } cases[] = {{1, 2, 255, 4}, {4, 16, 17, 4}, {8, 256, 1, 8}, {16, 0, 0, 12}, {24, 0, 0, 16}, {32, 0, 0, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bpp);
    Dib dib(c.bpp);
    ASSERT_EQ(dib.Create(5, 3), 1);
    ASSERT_EQ(dib.HeaderBlockSize(), 40 + c.entries * 4);
    const uint8_t* h = dib.HeaderBlock();
    const uint8_t expected[16] = {40, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0, 1, 0, static_cast<uint8_t>(c.bpp), 0};
    EXPECT_EQ(std::memcmp(h, expected, 16), 0);
    // These bytes include the colours-used field, so it stays 0 even for depths that have a table.
    for (int i = 16; i < 40; ++i) EXPECT_EQ(h[i], 0) << i;
    for (uint32_t i = 0; i < c.entries; ++i) {
      const uint8_t grey = static_cast<uint8_t>(i * c.step);
      const uint8_t entry[4] = {grey, grey, grey, 0};
      EXPECT_EQ(std::memcmp(h + 40 + i * 4, entry, 4), 0) << i;
    }
    EXPECT_EQ(dib.GetAbsPitch(), c.stride);
    EXPECT_EQ(dib.GetPitch(), -c.stride);
    EXPECT_EQ(dib.ImageBytes(), static_cast<size_t>(c.stride) * 3);
    // Bottom-up: the last row is the first in memory, which starts on a cache line, zeroed.
    const uint8_t* bits = dib.PixelAddress(0, 2);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bits) % 64, 0u);
    for (size_t i = 0; i < dib.ImageBytes(); ++i) ASSERT_EQ(bits[i], 0) << i;
  }
}

TEST(Dib, PixelAddressBottomUpAndTopDown) {
  Dib up(32), down(32);
  ASSERT_EQ(up.Create(3, 4), 1);
  ASSERT_EQ(down.Create(3, -4), 1);
  EXPECT_EQ(up.GetPitch(), -12);
  EXPECT_EQ(down.GetPitch(), 12);
  EXPECT_EQ(up.GetHeight(), 4);
  EXPECT_EQ(down.GetHeight(), -4);
  // Row 0 is the last row in memory bottom-up, the first top-down.
  EXPECT_EQ(up.PixelAddress(0, 0), up.Bits() + 3 * 12);
  // Row 3 is the first in memory here, so only the column counts: 2 * 4 = 8 bytes.
  EXPECT_EQ(up.PixelAddress(2, 3), up.Bits() + 8);
  EXPECT_EQ(down.PixelAddress(0, 0), down.Bits());
  EXPECT_EQ(down.PixelAddress(2, 3), down.Bits() + 3 * 12 + 8);
  // Adding the signed pitch moves one row down the picture, also when that means going back in
  // memory.
  EXPECT_EQ(up.PixelAddress(0, 1) + up.GetPitch(), up.PixelAddress(0, 2));
  Dib sixteen(16);
  ASSERT_EQ(sixteen.Create(3, 2), 1);
  // Three 16-bit pixels take 6 bytes, padded to 8; row 0 is the second row in memory and column 1
  // adds 2.
  EXPECT_EQ(sixteen.PixelAddress(1, 0), sixteen.Bits() + 8 + 2);
}

// At 32 bits, 32767 x 32767 needs 4,294,705,156 bytes, more than a signed 32-bit count can hold,
// although neither side is as long as the refused 40000.
TEST(Dib, RefusedSizesLeaveNothingToDrawThrough) {
  const struct {
    int32_t w, h;
  } bad[] = {{0, 5}, {5, 0}, {-1, 5}, {40000, 1}, {1, -40000}, {32767, 32767}, {INT32_MAX, 1}};
  for (const auto& b : bad) {
    SCOPED_TRACE(testing::Message() << b.w << "x" << b.h);
    Dib dib(32);
    // A valid bitmap comes first, so the checks below show that a refused Create also drops the
    // old one.
    ASSERT_EQ(dib.Create(8, 8), 1);
    EXPECT_EQ(dib.Create(b.w, b.h), 0);
    EXPECT_EQ(dib.Header(), nullptr);
    EXPECT_EQ(dib.Bits(), nullptr);
    EXPECT_EQ(dib.GetWidth(), 0);
    EXPECT_EQ(dib.GetPitch(), 0);
    EXPECT_EQ(dib.GetDC(), nullptr);
  }
  Dib odd(7);
  EXPECT_EQ(odd.Create(4, 4), 0);
}

TEST(Dib, DeviceContextLockCount) {
  Dib dib(32);
  EXPECT_EQ(dib.ReleaseDC(), 0);    // no DC yet
  EXPECT_EQ(dib.GetDC(), nullptr);  // no bitmap to select
  ASSERT_EQ(dib.Create(4, 4), 1);
  MemoryDC* dc = dib.GetDC();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->Bitmap()->Bits(), dib.Bits());
  EXPECT_EQ(dib.GetDC(), dc);
  EXPECT_EQ(dib.DcLockCount(), 2);
  // ReleaseDC returns the locks still held, and a surplus call stays at 0 instead of going
  // negative.
  EXPECT_EQ(dib.ReleaseDC(), 1);
  EXPECT_EQ(dib.ReleaseDC(), 0);
  EXPECT_EQ(dib.ReleaseDC(), 0);
  // A DC handed out before a re-create draws into the new bitmap.
  dc = dib.GetDC();
  ASSERT_EQ(dib.Create(6, 2), 1);
  EXPECT_EQ(dc->Bitmap()->Bits(), dib.Bits());
  EXPECT_EQ(dc->Bitmap()->Width(), 6);
  EXPECT_EQ(dib.ReleaseDC(), 0);
}

TEST(MemoryDC, BitmapSelectedIntoOneContextAtATime) {
  BitmapInfoHeader h;
  h.width = 2;
  h.height = 2;
  h.bitCount = 32;
  auto bitmap = DibSection::Create(h);
  ASSERT_TRUE(bitmap);
  auto a = MemoryDC::Create();
  auto b = MemoryDC::Create();
  EXPECT_EQ(a->Bitmap(), DibSection::Stock());
  EXPECT_EQ(a->SelectBitmap(bitmap.get()), DibSection::Stock());
  EXPECT_EQ(bitmap->SelectedInto(), a.get());
  // A null result means the selection was refused; on success the bitmap held before is returned.
  // The refused context keeps its stock bitmap.
  EXPECT_EQ(b->SelectBitmap(bitmap.get()), nullptr);
  EXPECT_EQ(b->Bitmap(), DibSection::Stock());
  EXPECT_EQ(a->SelectBitmap(DibSection::Stock()), bitmap.get());
  EXPECT_EQ(bitmap->SelectedInto(), nullptr);
  EXPECT_EQ(b->SelectBitmap(bitmap.get()), DibSection::Stock());
  // Destroying a context also frees the bitmap selected into it for use elsewhere.
  b.reset();
  EXPECT_EQ(bitmap->SelectedInto(), nullptr);
  // A bitmap deleted while selected leaves its DC holding the stock bitmap.
  EXPECT_EQ(a->SelectBitmap(bitmap.get()), DibSection::Stock());
  bitmap.reset();
  EXPECT_EQ(a->Bitmap(), DibSection::Stock());
}

TEST(Dib, SaveBmpWritesBottomRowFirstForBothRowOrders) {
  TempDir dir;
  for (int32_t sign : {1, -1}) {
    SCOPED_TRACE(sign);
    Surface32 s;
    ASSERT_EQ(s.Create(2, 2 * sign), 1);
    const uint32_t pixels[2][2] = {{0x00112233, 0xFF445566}, {0x00778899, 0x80AABBCC}};  // [y][x], y = 0 top
    for (int y = 0; y < 2; ++y) std::memcpy(s.PixelAddress(0, y), pixels[y], 8);
    const std::string path = dir.Prefix() + "out.bmp";
    ASSERT_EQ(s.SaveBmp(path), 1);
    const auto b = ReadAll(path);
    // 14 bytes of file header and 40 of bitmap header make 54; each row of two 24-bit pixels takes
    // 6 bytes, padded to 8.
    ASSERT_EQ(b.size(), 54u + 2 * 8);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(U32(b, 2), 70u);
    EXPECT_EQ(U32(b, 6), 0u);
    EXPECT_EQ(U32(b, 10), 54u);
    EXPECT_EQ(U32(b, 14), 40u);
    EXPECT_EQ(U32(b, 18), 2u);
    EXPECT_EQ(U32(b, 22), 2u);  // rows are written bottom-up, so the height is positive
    EXPECT_EQ(b[26], 1);
    EXPECT_EQ(b[28], 24);
    // The bottom row comes first, each pixel as blue, green, red: 0x00778899 becomes 99 88 77. The
    // top byte of a pixel is not written.
    const uint8_t rows[16] = {0x99, 0x88, 0x77, 0xCC, 0xBB, 0xAA, 0, 0, 0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0, 0};
    EXPECT_EQ(std::memcmp(&b[54], rows, 16), 0);
  }
}

TEST(Dib, SaveBmpWidensSixteenBitPixels) {
  TempDir dir;
  Dib d(16);
  ASSERT_EQ(d.Create(1, 1), 1);
  // Red 1, green 16 and blue 31 under a set top bit; they are saved as 9, 128 and 255, and the top
  // bit leaves no trace.
  const uint16_t p = 0x8000 | (1 << 10) | (16 << 5) | 31;
  std::memcpy(d.Bits(), &p, 2);
  const std::string path = dir.Prefix() + "16.bmp";
  ASSERT_EQ(d.SaveBmp(path), 1);
  const auto b = ReadAll(path);
  ASSERT_EQ(b.size(), 58u);
  EXPECT_EQ(b[54], 255);
  EXPECT_EQ(b[55], 128);
  EXPECT_EQ(b[56], 9);
  EXPECT_EQ(b[57], 0);
  EXPECT_EQ(d.SaveBmp(dir.Prefix() + "missing/folder/x.bmp"), 0);
}

TEST(Dib, ThumbnailLayout) {
  Surface32 thumb;
  ASSERT_EQ(thumb.Create(140, 105), 1);
  EXPECT_EQ(thumb.HeaderBlockSize(), 40u);
  // A row takes 140 * 4 = 560 bytes and needs no padding, and 560 * 105 = 58800.
  EXPECT_EQ(thumb.ImageBytes(), 58800u);
  EXPECT_EQ(thumb.Header()->height, 105);
  EXPECT_EQ(thumb.Header()->bitCount, 32);
  // The raw rows start with the bottom row of the picture.
  EXPECT_EQ(thumb.PixelAddress(0, 104), thumb.Bits());
  EXPECT_EQ(thumb.PixelAddress(0, 0), thumb.Bits() + 104 * 560);
}
