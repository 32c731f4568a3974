/*
 * Builds the state that the text tests draw and wait on, then takes it down. SetUp notes the free
 * task count straight after InitACT, and TearDown compares against it before FreeAllACT runs, so a
 * task a test forgot to free still shows.
 */
#include "text_fixture.h"

#include <cstring>

#include "base/input.h"
#include "pixel/row_ops.h"
#include "platform/clock.h"
#include "scene/matrix_stack.h"
#include "scene/widget_resources.h"
#include "surface/surface32.h"

uint32_t SheetColour(int x, int y) {
  return uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t((x + y) & 0xFF);
}

uint32_t PixelAt(const Surface& surface, int x, int y) {
  uint32_t p;
  std::memcpy(&p, surface.PixelAddress(x, y), 4);
  return p;
}

void TextTest::SetUp() {
  InitBlitters();
  InitMatrixStack(128);
  InitACT();
  freeTasks_ = FreeACTCount();
  UseVirtualClock(true, 1000);
  DefaultFont = &font_;
  sheet_ = new Surface32;
  sheet_->Create(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const uint32_t p = SheetColour(x, y);
      std::memcpy(sheet_->PixelAddress(x, y), &p, 4);
    }
  SystemImage = sheet_;
}

void TextTest::TearDown() {
  EXPECT_EQ(FreeACTCount(), freeTasks_) << "a task was not freed";
  SystemImage = nullptr;
  sheet_->Release();
  DefaultFont = nullptr;
  FreeAllACT();
  FreeMatrixStack();
  UseVirtualClock(false);
}

// The virtual clock starts at 1000, so a test's first reading is 0.
uint32_t TestNow() { return TimeGetTime() - 1000; }

uint32_t TextTest::Now() const { return TestNow(); }
