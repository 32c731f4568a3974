/*
 * Encodes small HBM files in memory, loads them into a 16-bit surface and checks the pixels or the
 * refusal. Pixel bytes carry their own row and column, so rows loaded in the wrong order show up
 * as wrong values. The refusal tests run many bad inputs through one surface, which must answer 0
 * and stay usable for the next call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "surface/image_fixtures.h"
#include "surface/surface.h"

namespace {

std::unique_ptr<Surface, void (*)(Surface*)> NewSurface(int bpp) {
  return {CreateSurface(bpp), [](Surface* s) { s->Release(); }};
}

// Padded rows whose first pixel holds the row number.
ByteVec NumberedRows(int width, int height, bool bottomFirst) {
  // A width of 3 needs 6 bytes and is padded to 8; the pad bytes stay 0.
  const size_t stride = Padded(static_cast<size_t>(width) * 2);
  ByteVec rows(stride * static_cast<size_t>(height), 0);
  for (int i = 0; i < height; ++i) {
    // With height 5 and the bottom row first, stored row 0 carries image row 4.
    const int imageRow = bottomFirst ? height - 1 - i : i;
    for (int x = 0; x < width; ++x) {
      // Row 4, column 2 gives 66. Values stay distinct while width and height are at most 16.
      rows[static_cast<size_t>(i) * stride + static_cast<size_t>(x) * 2] = static_cast<uint8_t>(imageRow * 16 + x);
      rows[static_cast<size_t>(i) * stride + static_cast<size_t>(x) * 2 + 1] = 0x80;
    }
  }
  return rows;
}

}  // namespace

// A negative height makes a top-down bitmap; the flag still says how the file stores its rows.
TEST(ImageHbm, EveryFlagCombinationPutsTheTopRowOnTop) {
  // 0x0F sets neither of the two bits used by the other values, so it must load like 0x00.
  for (uint8_t flags : {0x00, 0x10, 0x20, 0x30, 0x0F}) {
    for (int storedHeight : {5, -5}) {
      for (int width : {2, 3}) {
        SCOPED_TRACE(std::to_string(flags) + " width " + std::to_string(width) + " height " +
                     std::to_string(storedHeight));
        const int height = 5;
        const ByteVec file = EncodeHbm({width, storedHeight, flags, NumberedRows(width, height, (flags & 0x20) != 0)});
        auto surface = NewSurface(16);
        ASSERT_EQ(surface->LoadHbm(file.data(), file.size()), 1);
        EXPECT_EQ(surface->GetHeight(), storedHeight);
        EXPECT_EQ(surface->GetAbsPitch(), width == 3 ? 8 : 4);
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x) {
            const uint8_t* p = surface->PixelAddress(x, y);
            EXPECT_EQ(p[0], y * 16 + x);
            EXPECT_EQ(p[1], 0x80);
          }
      }
    }
  }
}

TEST(ImageHbm, ShortDamagedAndUnsizedFilesAreRefused) {
  const ByteVec rows = NumberedRows(3, 4, false);
  const ByteVec plain = EncodeHbm({3, 4, 0x00, rows});
  const ByteVec packed = EncodeHbm({3, 4, 0x10, rows});
  auto surface = NewSurface(16);
  for (size_t n : {size_t{0}, size_t{15}, size_t{16}, plain.size() - 1})
    EXPECT_EQ(surface->LoadHbm(plain.data(), n), 0);
  for (size_t n : {size_t{19}, size_t{20}, packed.size() - 1}) EXPECT_EQ(surface->LoadHbm(packed.data(), n), 0);
  // The stream is whole but unpacks to 28 bytes, four short of the 4 rows of 8 that the header
  // asks for.
  const ByteVec shortStream = EncodeHbm({3, 4, 0x10, ByteVec(rows.begin(), rows.end() - 4)});
  EXPECT_EQ(surface->LoadHbm(shortStream.data(), shortStream.size()), 0);
  for (HbmSpec unsized : {HbmSpec{0, 4, 0, rows}, HbmSpec{-3, 4, 0, rows}, HbmSpec{3, 0, 0, rows},
                          HbmSpec{3, INT32_MIN, 0, rows}, HbmSpec{3, 0x7FFFFFFF, 0, rows}}) {
    const ByteVec file = EncodeHbm(unsized);
    EXPECT_EQ(surface->LoadHbm(file.data(), file.size()), 0);
  }
  ByteVec bad = packed;
  bad[22] ^= 0xFF;
  EXPECT_EQ(surface->LoadHbm(bad.data(), bad.size()), 0);
  bad = packed;
  bad[16] = 0xFF;  // compressed size past the file
  EXPECT_EQ(surface->LoadHbm(bad.data(), bad.size()), 0);
  EXPECT_EQ(NewSurface(32)->LoadHbm(plain.data(), plain.size()), 0);
}

TEST(ImageHbm, AStreamTooSmallToFillThePictureIsRefusedBeforeAllocating) {
  auto surface = NewSurface(16);
  const ByteVec small = EncodeHbm({3, 4, 0x10, NumberedRows(3, 4, false)});
  // This load gives the surface a picture, so the width check at the end can show that the refused
  // load left it alone.
  ASSERT_EQ(surface->LoadHbm(small.data(), small.size()), 1);
  // 8000 x 8000 pixels declared over a stream of a few bytes.
  ByteVec huge = small;
  // 8000 rows of 16000 bytes would need 128,000,000 bytes.
  const int32_t side = 8000;
  std::memcpy(huge.data() + 4, &side, 4);
  std::memcpy(huge.data() + 8, &side, 4);
  EXPECT_EQ(surface->LoadHbm(huge.data(), huge.size()), 0);
  EXPECT_EQ(surface->GetWidth(), 3);
}
