// Shared set-up of the text widget tests: blit tables, the matrix stack, the task pool, a virtual
// clock driven by a frame wait that plays scripted input, the default font and a synthetic SYSTEM
// sheet.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "base/act.h"
#include "support/test_frames.h"
#include "surface/glyph_test_fonts.h"

class Surface32;

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Time since the test began.
  uint32_t Now() const;

  // Each frame advances the clock by a millisecond and clears the newly pressed word.
  TestFrames frames_{1, true};
  DotFont font_{16, 12};
  Surface32* sheet_ = nullptr;
  int freeTasks_ = 0;
};

// Milliseconds since the fixture started the virtual clock.
uint32_t TestNow();

// The sheet's pixel at (x, y): 0x00RRGGBB made from the position, opaque.
uint32_t SheetColour(int x, int y);
// A 32-bit pixel as 0xTTRRGGBB.
uint32_t PixelAt(const Surface& surface, int x, int y);
