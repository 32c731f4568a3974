/*
 * Checks the 32-bit fills and SetAlpha32 by building the expected buffer pixel by pixel and
 * comparing all bytes, so a write outside the rectangle fails as well.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pixel/row32.h"
#include "row32_test_rows.h"

namespace {

using FillFn = void (*)(void*, int, int, uint32_t, int);

TEST(Fill32, FillsTheRectangleAndNothingElse) {
  for (FillFn fill : {FillFn{Fill32}, FillFn{Fill32MMX}}) {
    for (int width : {2, 4, 6, 10}) {
      for (bool bottom_up : {false, true}) {
        PixelRows rows(width, 3, 1, bottom_up);
        PixelRows want = rows;
        for (int y = 0; y < 3; ++y)
          for (int x = 0; x < width; ++x) want.Set(x, y, 0x80123456);
        // The top byte 0x80 is part of the value and must be stored as given.
        fill(rows.First(), width, rows.Pitch(), 0x80123456, 3);
        EXPECT_EQ(rows.Bytes(), want.Bytes()) << width;
      }
    }
  }
}

TEST(Fill32, WidthZeroStoresNothing) {
  PixelRows rows(2, 2);
  PixelRows before = rows;
  Fill32(rows.First(), 0, rows.Pitch(), 0, 2);
  EXPECT_EQ(rows.Bytes(), before.Bytes());
}

TEST(SetAlpha32, ReplacesOnlyTheTransparencyByte) {
  PixelRows rows(3, 2, 2, true);
  rows.Set(0, 0, Pixel32(255, 1, 2, 3));
  rows.Set(2, 1, Pixel32(7, 200, 100, 50));
  PixelRows want = rows;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) want.Set(x, y, (want.Get(x, y) & 0x00FFFFFF) | 0x40000000);
  // Only the low byte of the argument counts: 0x1240 gives a transparency of 0x40.
  SetAlpha32(rows.First(), 3, rows.Pitch(), 2, 0x1240);
  EXPECT_EQ(rows.Bytes(), want.Bytes());
  // A single pixel on one row, set to 0; its colour 1, 2, 3 must remain.
  SetAlpha32(rows.First(), 1, rows.Pitch(), 1, 0);
  EXPECT_EQ(rows.Get(0, 0), Pixel32(0, 1, 2, 3));
}

}  // namespace
