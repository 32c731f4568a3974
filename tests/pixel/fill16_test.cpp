/*
 * Runs the plain and the vector form of the 16-bit fill, flag set and flag clear over small
 * rectangles. Every pixel inside is compared with its expected value, and OnlyRectangleChanged
 * compares the rest of the buffer with the starting copy. Widths, shifts and both row orders are
 * combined, so the vector forms meet their whole steps and their remainders.
 */
#include <gtest/gtest.h>

#include "pixel/row16.h"
#include "row16_test_rows.h"

namespace {

struct FillForm {
  const char* name;
  // Takes the first pixel, width, pitch, colour and number of rows; set and clear take the same
  // without the colour.
  void (*fill)(void*, int, int, uint16_t, int);
  void (*set)(void*, int, int, int);
  void (*clear)(void*, int, int, int);
};
const FillForm kForms[] = {{"plain", Fill16, SetFlag16, ClearFlag16},
                           {"vector", Fill16MMX, SetFlag16MMX, ClearFlag16MMX}};

// Widths 1-7 are the vector form's remainder alone; the wider ones add whole steps before it.
const int kWidths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 31, 32, 33, 41};

PixelRows16 Patterned(int width, int height, int shift, bool bottom_up) {
  PixelRows16 rows(width, height, shift, bottom_up);
  // The cast keeps the low 16 bits, which gives pixels with and without bit 15: x 0 is 0x9E37, x 1
  // is 0x3C6E. Setting and clearing the flag therefore both have something to change.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) rows.Set(x, y, static_cast<uint16_t>(0x9E37 * (x + 1) + 0x79B9 * y));
  return rows;
}

TEST(Fill16, EachFormChangesExactlyTheRectangle) {
  for (const FillForm& form : kForms) {
    for (int width : kWidths) {
      for (int shift : {0, 1, 3}) {
        for (bool bottom_up : {false, true}) {
          SCOPED_TRACE(std::string(form.name) + " width " + std::to_string(width) + " shift " + std::to_string(shift) +
                       (bottom_up ? " bottom-up" : ""));
          const PixelRows16 start = Patterned(width, 3, shift, bottom_up);
          PixelRows16 filled = start, set = start, cleared = start;
          form.fill(filled.First(), width, filled.Pitch(), 0x8421, 3);
          form.set(set.First(), width, set.Pitch(), 3);
          form.clear(cleared.First(), width, cleared.Pitch(), 3);
          PixelRows16 original = start;
          for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < width; ++x) {
              ASSERT_EQ(filled.Get(x, y), 0x8421);
              // Only bit 15 may differ; the 15 colour bits have to survive.
              ASSERT_EQ(set.Get(x, y), original.Get(x, y) | 0x8000);
              ASSERT_EQ(cleared.Get(x, y), original.Get(x, y) & 0x7FFF);
            }
          }
          EXPECT_TRUE(OnlyRectangleChanged(start, filled));
          EXPECT_TRUE(OnlyRectangleChanged(start, set));
          EXPECT_TRUE(OnlyRectangleChanged(start, cleared));
        }
      }
    }
  }
}

TEST(Fill16, WidthZeroWritesNothing) {
  for (const FillForm& form : kForms) {
    const PixelRows16 start = Patterned(4, 2, 0, false);
    PixelRows16 rows = start;
    form.fill(rows.First(), 0, rows.Pitch(), 0x1234, 2);
    form.set(rows.First(), 0, rows.Pitch(), 2);
    form.clear(rows.First(), 0, rows.Pitch(), 2);
    // The three calls share one buffer, so a stray write by any of them shows here.
    EXPECT_EQ(rows.Bytes(), start.Bytes()) << form.name;
  }
}

}  // namespace
