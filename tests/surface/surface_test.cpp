/*
 * Checks surface objects at both depths: creation and reference counts, clip and dirty rectangles,
 * fills, transparency changes and duplication. Pixels are written and read back through
 * PixelAddress, which counts rows from the top whichever way the bitmap is stored, so the same
 * expectations serve positive and negative heights. Fills are run with MMXInUse at 0 and at 1 and
 * must give identical pixels. That switch and the blitter tables are shared global state, so tests
 * that change them hold a TablesGuard.
 */
#include "surface/surface.h"

#include <gtest/gtest.h>

#include <cstring>

#include "blit_tables.h"
#include "surface/surface16.h"
#include "surface/surface32.h"

namespace {

// T must have the surface's pixel size, two bytes for 16-bit and four for 32-bit, since sizeof v
// bytes are copied. The memcpy reads the pixel from raw bytes without aliasing or alignment
// trouble. Coordinates are not checked here.
template <typename T>
T At(const Surface& s, int x, int y) {
  T v;
  std::memcpy(&v, s.PixelAddress(x, y), sizeof v);
  return v;
}

template <typename T>
void Put(Surface& s, int x, int y, T v) {
  std::memcpy(s.PixelAddress(x, y), &v, sizeof v);
}

}  // namespace

TEST(Surface, CreateAndReferenceCounting) {
  EXPECT_EQ(CreateSurface(8), nullptr);
  EXPECT_EQ(CreateSurface(24), nullptr);
  // Only the change in the global count is tested, so surfaces that are already alive do not
  // matter.
  const int live = LiveSurfaces;
  Surface* s = CreateSurface(32);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(LiveSurfaces, live + 1);
  EXPECT_EQ(s->GetWidth(), 0);
  EXPECT_EQ(s->RefCount(), 1);
  EXPECT_EQ(s->AddRef(), 2);
  EXPECT_EQ(s->Release(), 1);
  // Dropping the last reference also takes the surface off the live count, so s must not be used
  // after this.
  EXPECT_EQ(s->Release(), 0);
  EXPECT_EQ(LiveSurfaces, live);
}

TEST(Surface, ClipRectangleOfBothRowOrders) {
  Surface32 up, down;
  up.SetDirtyRect({1, 1, 2, 2});
  ASSERT_EQ(up.Create(7, 5), 1);
  ASSERT_EQ(down.Create(7, -5), 1);
  EXPECT_EQ(up.ClipRect(), (Rect{0, 0, 7, 5}));
  EXPECT_EQ(down.ClipRect(), (Rect{0, 0, 7, 5}));
  EXPECT_EQ(up.DirtyRect(), (Rect{1, 1, 2, 2}));  // left as it was
  EXPECT_EQ(down.DirtyRect(), Rect{});
  EXPECT_EQ(down.PixelAddress(0, 0), down.Bits());
  // A row is 7 pixels of 4 bytes, 28 bytes. With a positive height the bottom row is stored first,
  // so the top row starts 4 rows into the bitmap.
  EXPECT_EQ(up.PixelAddress(0, 0), up.Bits() + 4 * 28);
  EXPECT_EQ(down.Bounds(), (Rect{0, 0, 7, 5}));
}

TEST(Surface, AddDirty) {
  struct Case {
    Rect before, added, after;
  } cases[] = {
      {{}, {2, 3, 4, 5}, {2, 3, 4, 5}},
      {{2, 3, 4, 5}, {6, 6, 8, 8}, {2, 3, 8, 8}},
      {{2, 3, 4, 5}, {5, 5, 5, 9}, {2, 3, 4, 5}},  // an empty rectangle adds nothing
      {{}, {20, 20, 30, 30}, {}},                  // outside the clip
      {{}, {-5, -5, 3, 3}, {0, 0, 3, 3}},          // cut to the clip
      {{8, 8, 9, 9}, {12, 0, 20, 2}, {8, 0, 10, 9}},
  };
  for (const Case& c : cases) {
    Surface32 s;
    ASSERT_EQ(s.Create(10, 10), 1);
    s.SetDirtyRect(c.before);
    // The last case shows the order: the union {8, 0, 20, 9} is formed first and then cut to the
    // 10x10 clip, giving {8, 0, 10, 9}. Cutting the added rectangle first would leave it empty and
    // the dirty area unchanged.
    s.AddDirty(&c.added);
    EXPECT_EQ(s.DirtyRect(), c.after);
  }
  Surface32 s;
  ASSERT_EQ(s.Create(10, -6), 1);
  s.SetClipRect({2, 2, 4, 4});
  s.AddDirty(nullptr);
  // Null marks the whole surface, not just the smaller clip set above.
  EXPECT_EQ(s.DirtyRect(), (Rect{0, 0, 10, 6}));
}

TEST(Surface, FillOpacityRules) {
  // Only the low byte of the opacity counts: zero sets the pixel's top bit, anything else clears
  // it. So 0x100 acts as 0, and the top bit of the colour passed in is ignored, turning 0x9234
  // into 0x1234.
  struct Case16 {
    uint32_t colour, opacity;
    uint16_t pixel;
  } cases16[] = {
      {0x1234, 0, 0x9234}, {0x1234, 1, 0x1234}, {0x1234, 255, 0x1234}, {0x1234, 0x100, 0x9234}, {0x9234, 7, 0x1234}};
  for (const auto& c : cases16) {
    Surface16 s;
    ASSERT_EQ(s.Create(3, 2), 1);
    s.FillRect(nullptr, c.colour, c.opacity);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(At<uint16_t>(s, x, y), c.pixel);
  }
  // The top byte becomes 255 minus the low byte of the opacity, replacing whatever the colour held
  // there. For 0x140 the low byte is 64, and 255 - 64 = 191, or 0xBF.
  struct Case32 {
    uint32_t colour, opacity, pixel;
  } cases32[] = {{0x00112233, 255, 0x00112233},
                 {0x00112233, 0, 0xFF112233},
                 {0xAB112233, 255, 0x00112233},
                 {0x00112233, 0x140, 0xBF112233},
                 {0x00112233, 128, 0x7F112233}};
  for (int vector : {0, 1}) {
    TablesGuard guard;
    MMXInUse = vector;
    for (const auto& c : cases32) {
      Surface32 s;
      ASSERT_EQ(s.Create(3, 2), 1);
      s.FillRect(nullptr, c.colour, c.opacity);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(At<uint32_t>(s, x, y), c.pixel);
    }
  }
}

TEST(Surface, FillRectanglesAndDirty) {
  for (int vector : {0, 1}) {
    TablesGuard guard;
    MMXInUse = vector;
    Surface32 s;
    ASSERT_EQ(s.Create(6, 4), 1);
    s.FillRect(nullptr, 0, 255);
    // The full fill has marked everything dirty; clearing that lets the next check see only the
    // small rectangle.
    s.SetDirtyRect({});
    s.FillRectXYWH(1, 1, 3, 2, 0x00FFFFFF, 255);  // odd width: the vector fill and the last column
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x)
        EXPECT_EQ(At<uint32_t>(s, x, y), (x >= 1 && x < 4 && y >= 1 && y < 3) ? 0x00FFFFFFu : 0u) << x << "," << y;
    EXPECT_EQ(s.DirtyRect(), (Rect{1, 1, 4, 3}));
    // A rectangle reaching past the surface is cut to it; an empty one does nothing.
    const Rect wide{-2, 3, 100, 10};
    // Cut to the surface this is {0, 3, 6, 4}; joined with the earlier {1, 1, 4, 3} it makes the
    // dirty area {0, 1, 6, 4}.
    s.FillRect(&wide, 0x00000001, 255);
    EXPECT_EQ(At<uint32_t>(s, 0, 3), 1u);
    EXPECT_EQ(At<uint32_t>(s, 5, 3), 1u);
    EXPECT_EQ(s.DirtyRect(), (Rect{0, 1, 6, 4}));
    const Rect empty{2, 2, 2, 3};
    s.FillRect(&empty, 0x00000002, 255);
    EXPECT_EQ(At<uint32_t>(s, 2, 2), 0x00FFFFFFu);
    s.FillRect(nullptr, 0, 0);
    EXPECT_EQ(s.DirtyRect(), (Rect{0, 0, 6, 4}));
  }
  Surface32 none;
  none.FillRect(nullptr, 0, 0);  // no bitmap: nothing to fill
  EXPECT_EQ(none.DirtyRect(), Rect{});
}

TEST(Surface, SetTransparencyKeepsColours) {
  Surface16 s16;
  ASSERT_EQ(s16.Create(2, 1), 1);
  Put<uint16_t>(s16, 0, 0, 0x1234);
  Put<uint16_t>(s16, 1, 0, 0x9234);
  const Rect left{0, 0, 1, 1};
  s16.SetTransparency(&left, 0);
  EXPECT_EQ(At<uint16_t>(s16, 0, 0), 0x9234);
  EXPECT_EQ(At<uint16_t>(s16, 1, 0), 0x9234);
  EXPECT_EQ(s16.DirtyRect(), left);
  // The low byte of 0x101 is 1, so the top bit is cleared on both pixels.
  s16.SetTransparency(nullptr, 0x101);
  EXPECT_EQ(At<uint16_t>(s16, 0, 0), 0x1234);
  EXPECT_EQ(At<uint16_t>(s16, 1, 0), 0x1234);

  Surface32 s32;
  ASSERT_EQ(s32.Create(2, 1), 1);
  Put<uint32_t>(s32, 0, 0, 0xFF445566);
  Put<uint32_t>(s32, 1, 0, 0x00445566);
  s32.SetTransparency(nullptr, 255);
  EXPECT_EQ(At<uint32_t>(s32, 0, 0), 0x00445566u);
  s32.SetTransparency(nullptr, 0x140);
  EXPECT_EQ(At<uint32_t>(s32, 1, 0), 0xBF445566u);
  // Left equals right, so nothing is touched; otherwise opacity 0 would have made the top byte
  // 0xFF.
  const Rect empty{1, 0, 1, 1};
  s32.SetTransparency(&empty, 0);
  EXPECT_EQ(At<uint32_t>(s32, 1, 0), 0xBF445566u);
}

// Rectangles wide enough for whole vector steps and a remainder, on a bottom-up and a top-down surface.
TEST(Surface, SixteenBitFillAndTransparencyInBothForms) {
  for (int vector : {0, 1}) {
    for (int height : {5, -5}) {
      TablesGuard guard;
      MMXInUse = vector;
      Surface16 s;
      ASSERT_EQ(s.Create(23, height), 1);
      s.FillRect(nullptr, 0x1234, 0);
      EXPECT_EQ(s.DirtyRect(), (Rect{0, 0, 23, 5}));
      s.SetDirtyRect({});
      const Rect inner{1, 1, 20, 4};  // 19 pixels a row
      s.FillRect(&inner, 0x0421, 255);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 23; ++x)
          ASSERT_EQ(At<uint16_t>(s, x, y), (x >= 1 && x < 20 && y >= 1 && y < 4) ? 0x0421 : 0x9234)
              << vector << " " << x << "," << y;
      EXPECT_EQ(s.DirtyRect(), inner);
      const Rect band{0, 2, 23, 3};
      // Inside the band 0x0421 gains the top bit and becomes 0x8421, while pixels filled with
      // opacity 0 already have it and stay 0x9234.
      s.SetTransparency(&band, 0);
      EXPECT_EQ(At<uint16_t>(s, 5, 2), 0x8421);
      EXPECT_EQ(At<uint16_t>(s, 22, 2), 0x9234);
      s.SetTransparency(nullptr, 1);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 23; ++x)
          ASSERT_EQ(At<uint16_t>(s, x, y), (x >= 1 && x < 20 && y >= 1 && y < 4) ? 0x0421 : 0x1234)
              << vector << " " << x << "," << y;
      EXPECT_EQ(s.DirtyRect(), (Rect{0, 0, 23, 5}));
    }
  }
}

TEST(Surface, Duplicate) {
  TablesGuard guard;
  // Duplicate(2) draws its copy through the blitter tables, which is why the same call gives null
  // once they are cleared below.
  UseCopyOnly();
  Surface32 s;
  ASSERT_EQ(s.Create(4, -3), 1);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) Put<uint32_t>(s, x, y, static_cast<uint32_t>(0x80000000 | (y << 8) | x));

  // Mode 0 makes no new surface; it returns the same one with one more reference.
  EXPECT_EQ(s.Duplicate(0), &s);
  EXPECT_EQ(s.RefCount(), 2);
  EXPECT_EQ(s.Duplicate(3), nullptr);

  // Mode 1 gives a separate surface of the same size and row order, holding one reference that the
  // caller must release.
  Surface* blank = s.Duplicate(1);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->GetBpp(), 32);
  EXPECT_EQ(blank->GetWidth(), 4);
  EXPECT_EQ(blank->GetHeight(), -3);
  EXPECT_EQ(blank->RefCount(), 1);
  blank->Release();

  const Rect part{1, 1, 4, 3};
  Surface* copy = s.Duplicate(2, &part);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetWidth(), 3);
  EXPECT_EQ(copy->GetHeight(), 2);
  // The copy's origin is the rectangle's corner, so its pixel (0, 0) is the source's (1, 1),
  // 0x80000101.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(At<uint32_t>(*copy, x, y), 0x80000000u | ((y + 1) << 8) | (x + 1));
  copy->Release();
  Surface* whole = s.Duplicate(2);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(At<uint32_t>(*whole, 3, 2), 0x80000203u);
  whole->Release();

  // A copy that cannot be drawn is not handed out as one.
  TablesGuard::ClearAll();
  EXPECT_EQ(s.Duplicate(2), nullptr);
  const Rect empty{2, 2, 2, 2};
  EXPECT_EQ(s.Duplicate(2, &empty), nullptr);
}

TEST(Surface, DuplicateOfARectangleWiderThanAnySideGivesNull) {
  Surface32 s;
  ASSERT_EQ(s.Create(4, 4), 1);
  const int live = LiveSurfaces;
  // The width is 2^32 - 1 and the height of the next rectangle 2^31 + 1, neither of which fits a
  // 32-bit int.
  const Rect wide{INT32_MIN, 0, INT32_MAX, 2};
  const Rect tall{0, -2, 2, INT32_MAX};
  EXPECT_EQ(s.Duplicate(2, &wide), nullptr);
  EXPECT_EQ(s.Duplicate(2, &tall), nullptr);
  // The refused copies must leave no surface behind.
  EXPECT_EQ(LiveSurfaces, live);
}
