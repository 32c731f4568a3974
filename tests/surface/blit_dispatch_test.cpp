/*
 * Checks what Blt and BltCell work out before any pixel is drawn. The fixture fills the four
 * row-operation tables with recorders, so a blit leaves behind RowCall entries with the addresses,
 * pitches, size and adjusted parameters it passed on. Each test sets clips, origins, modes or
 * table slots, blits, and compares the recorded calls, the return value and the dirty rectangle.
 * The last test compares pixels instead.
 */
#include "surface/blit_dispatch.h"

#include <gtest/gtest.h>

#include <cstring>

#include "blit_tables.h"
#include "pixel/blt_params.h"
#include "surface/sprite_cell.h"
#include "surface/surface16.h"
#include "surface/surface32.h"

namespace {

class BlitDispatch : public testing::Test {
 protected:
  // The tables, MMXInUse and the call list live outside the fixture, so each test has to start by
  // setting them again. The recorder's number ends up in RowCall::table: 0 for a plain routine, 1
  // for a vector one. With MMXInUse at 0 the plain tables are used until a test turns it on.
  void SetUp() override {
    TablesGuard::ClearAll();
    MMXInUse = 0;
    RecordedCalls().clear();
    for (RowOp* t : {RowOps16, RowOps32}) std::fill(t, t + kRowOpTableSize, RecordRow<0>);
    for (RowOp* t : {RowOps16MMX, RowOps32MMX}) std::fill(t, t + kRowOpTableSize, RecordRow<1>);
    ASSERT_EQ(dst32.Create(40, 30), 1);
    // The negative height makes this surface top-down while dst32 is bottom-up, so the two pitches
    // have opposite signs.
    ASSERT_EQ(src32.Create(20, -10), 1);
    ASSERT_EQ(dst16.Create(40, 30), 1);
    ASSERT_EQ(src16.Create(20, 10), 1);
  }
  std::vector<RowCall>& Calls() { return RecordedCalls(); }

  TablesGuard guard;
  Surface32 dst32, src32;
  Surface16 dst16, src16;
};

BltParams Params(uint32_t mode, int16_t level = 0) {
  BltParams p;
  p.mode = mode;
  p.level = level;
  return p;
}

}  // namespace

TEST_F(BlitDispatch, PointersPitchesAndDirty) {
  // Right and bottom edges are exclusive: 7 - 2 = 5 columns and 5 - 3 = 2 rows. Drawn at (10, 12),
  // they make a dirty rectangle that ends at (15, 14).
  const Rect part{2, 3, 7, 5};
  ASSERT_EQ(dst32.Blt(10, 12, &src32, &part, nullptr, nullptr), 1);
  ASSERT_EQ(Calls().size(), 1u);
  const RowCall& c = Calls()[0];
  EXPECT_EQ(c.table, 0);
  EXPECT_EQ(c.dst, dst32.PixelAddress(10, 12));
  EXPECT_EQ(c.src, src32.PixelAddress(2, 3));
  EXPECT_EQ(c.mask, nullptr);
  EXPECT_EQ(c.width, 5);
  EXPECT_EQ(c.height, 2);
  // Pitches count bytes: 40 pixels of 4 bytes make 160, and the source's 20 make 80.
  EXPECT_EQ(c.dstPitch, -160);  // bottom-up destination
  EXPECT_EQ(c.srcPitch, 80);    // top-down source
  EXPECT_EQ(c.maskPitch, 0);
  EXPECT_EQ(c.params.mode, 0u);  // no record: a plain copy
  EXPECT_EQ(dst32.DirtyRect(), (Rect{10, 12, 15, 14}));
}

TEST_F(BlitDispatch, NullSourceRectangle) {
  src32.SetClipRect({1, 1, 5, 4});
  ASSERT_EQ(dst32.Blt(0, 0, &src32, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(Calls().back().src, src32.PixelAddress(1, 1));  // 32 bits: the source's clip rectangle
  EXPECT_EQ(Calls().back().width, 4);
  // The same clip as on the 32-bit source, so the full 20 by 10 recorded below shows that this
  // depth ignores it.
  src16.SetClipRect({1, 1, 5, 4});
  ASSERT_EQ(dst16.Blt(0, 0, &src16, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(Calls().back().src, src16.PixelAddress(0, 0));  // 16 bits: the whole source
  EXPECT_EQ(Calls().back().width, 20);
  EXPECT_EQ(Calls().back().height, 10);
}

TEST_F(BlitDispatch, SixteenBitRecordAdjustments) {
  // 0x20000 asks for an inverted mask. At 16 bits the flag is taken out of the mode and turned
  // into an all-ones invert value, and bit 15 is set in masks: 0x1234 becomes 0x9234.
  BltParams p = Params(0x20000 | 5, 8);
  p.masks = 0x1234;
  p.invert = 0x55;
  p.maskSurface = &src16;
  ASSERT_EQ(dst16.Blt(0, 0, &src16, nullptr, nullptr, &p), 1);
  RowCall c = Calls().back();
  EXPECT_EQ(c.params.mode, 5u);
  EXPECT_EQ(c.params.invert, ~uint64_t{0});
  EXPECT_EQ(c.params.masks, 0x9234u);
  EXPECT_EQ(c.mask, src16.PixelAddress(0, 0));
  EXPECT_EQ(c.maskPitch, src16.GetPitch());
  // Without the flag invert becomes 0, whatever the caller had put there.
  p.mode = 5;
  ASSERT_EQ(dst16.Blt(0, 0, &src16, nullptr, nullptr, &p), 1);
  EXPECT_EQ(Calls().back().params.invert, 0u);  // always overwritten
  EXPECT_EQ(p.invert, 0x55u);                   // the caller's record is not touched
}

TEST_F(BlitDispatch, ThirtyTwoBitRecordAdjustments) {
  // At 32 bits 0x20000 is dropped from the mode too, but 0x40000 stays and invert passes through
  // as given. The top byte of masks is forced to FF.
  BltParams p = Params(0x40000 | 0x20000 | 3, 100);
  p.masks = 0x00123456;
  p.invert = 0x55;
  ASSERT_EQ(dst32.Blt(0, 0, &src32, nullptr, nullptr, &p), 1);
  EXPECT_EQ(Calls().back().params.mode, 0x40003u);
  EXPECT_EQ(Calls().back().params.masks, 0xFF123456u);
  EXPECT_EQ(Calls().back().params.invert, 0x55u);
  // 0x10000 replaces the caller's masks value with all ones.
  p.mode = 0x10000 | 3;
  ASSERT_EQ(dst32.Blt(0, 0, &src32, nullptr, nullptr, &p), 1);
  EXPECT_EQ(Calls().back().params.masks, 0xFFFFFFFFu);
}

TEST_F(BlitDispatch, OddWidthSplitsBetweenVectorAndPlain) {
  MMXInUse = 1;
  // The 32-bit vector routine gets the even part of the width, 4 of 5, and the plain one finishes
  // the last column. Both calls cover the same 3 rows, and the second starts at column 4 in source
  // and destination alike.
  const Rect five{0, 0, 5, 3};
  ASSERT_EQ(dst32.Blt(0, 0, &src32, &five, nullptr, nullptr), 1);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].table, 1);
  EXPECT_EQ(Calls()[0].width, 4);
  EXPECT_EQ(Calls()[1].table, 0);
  EXPECT_EQ(Calls()[1].width, 1);
  EXPECT_EQ(Calls()[1].dst, dst32.PixelAddress(4, 0));
  EXPECT_EQ(Calls()[1].src, src32.PixelAddress(4, 0));
  EXPECT_EQ(Calls()[1].height, 3);

  Calls().clear();
  // The even part of a width of 1 is 0, so no vector call is made at all.
  const Rect one{0, 0, 1, 3};
  ASSERT_EQ(dst32.Blt(0, 0, &src32, &one, nullptr, nullptr), 1);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].table, 0);

  // Without a vector routine for the slot the plain one draws the whole width.
  Calls().clear();
  // Slot 0 is the one a blit without a record uses.
  RowOps32MMX[0] = nullptr;
  ASSERT_EQ(dst32.Blt(0, 0, &src32, &five, nullptr, nullptr), 1);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].width, 5);

  // The 16-bit vector table takes the whole width.
  Calls().clear();
  ASSERT_EQ(dst16.Blt(0, 0, &src16, &five, nullptr, nullptr), 1);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].table, 1);
  EXPECT_EQ(Calls()[0].width, 5);
}

TEST_F(BlitDispatch, BlendShortcuts) {
  // Mode 2 at level 0 would leave the colours as they are, so the blit reports success without
  // calling a routine or marking anything dirty.
  BltParams p = Params(2, 0);
  ASSERT_EQ(dst32.Blt(0, 0, &src32, nullptr, nullptr, &p), 1);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(dst32.DirtyRect(), Rect{});
  // At level 256 the blend is swapped for the copy in slot 0. The first blit is recorded as call
  // 0; the second runs after slot 0 got a recorder with another number, which proves which slot
  // was used.
  p.level = 256;
  ASSERT_EQ(dst32.Blt(0, 0, &src32, nullptr, nullptr, &p), 1);
  RowOps32[0] = RecordRow<1>;  // tell slot 0 from slot 2
  ASSERT_EQ(dst32.Blt(0, 0, &src32, nullptr, nullptr, &p), 1);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[1].table, 1);
  EXPECT_EQ(Calls()[1].params.mode & 0xFF, 0u);
  // 0x10000000 turns the shortcuts off, so even level 0 reaches slot 2, whose recorder still
  // answers 0.
  p = Params(0x10000000 | 2, 0);
  ASSERT_EQ(dst32.Blt(0, 0, &src32, nullptr, nullptr, &p), 1);
  ASSERT_EQ(Calls().size(), 3u);
  EXPECT_EQ(Calls()[2].table, 0);
  EXPECT_EQ(Calls()[2].params.level, 0);
  // Other policies and the 16-bit blit have no shortcut.
  p = Params(0x12, 0);
  ASSERT_EQ(dst32.Blt(0, 0, &src32, nullptr, nullptr, &p), 1);
  p = Params(2, 0);
  ASSERT_EQ(dst16.Blt(0, 0, &src16, nullptr, nullptr, &p), 1);
  // Three calls from before plus one for each of the two blits above.
  EXPECT_EQ(Calls().size(), 5u);
}

TEST_F(BlitDispatch, TableIndexAndEmptySlots) {
  struct Case {
    uint32_t mode;
    // What Blt returns, and also the number of row calls expected, since a refused blit makes
    // none.
    int result;
  } cases[] = {{0x22, 1}, {0x40, 0}, {0xFF, 0}, {0x06, 0}, {0x3D, 0}};
  // Modes 6 and 0x3D fail because their slots are emptied here. SetUp filled the tables to their
  // full size, so 0x40 and 0xFF must fail as indexes instead.
  RowOps32[6] = RowOps32[0x3D] = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Calls().clear();
    // Cleared for each case, or the rectangle left by the successful one would hide whether a
    // failure marks anything.
    dst32.SetDirtyRect({});
    BltParams p = Params(c.mode, 10);
    // A mask is supplied so that no case is refused merely for the lack of one.
    p.maskSurface = &src32;
    EXPECT_EQ(dst32.Blt(0, 0, &src32, nullptr, nullptr, &p), c.result);
    EXPECT_EQ(Calls().size(), static_cast<size_t>(c.result));
    if (!c.result) {
      EXPECT_EQ(dst32.DirtyRect(), Rect{});
    }
  }
  MMXInUse = 1;
  // The plain slot 6 is empty as well, so there is nothing to fall back on.
  RowOps32MMX[6] = nullptr;
  BltParams p = Params(0x06, 10);
  p.maskSurface = &src32;
  EXPECT_EQ(dst32.Blt(0, 0, &src32, nullptr, nullptr, &p), 0);
  // The plain 16-bit slot 0x2D still holds a recorder, yet 0 is expected: unlike the 32-bit blit,
  // this depth does not fall back to the plain table.
  RowOps16MMX[0x2D] = nullptr;
  p = Params(0x2D);
  EXPECT_EQ(dst16.Blt(0, 0, &src16, nullptr, nullptr, &p), 0);
}

TEST_F(BlitDispatch, GivenClipReplacesTheSurfaceClip) {
  dst32.SetClipRect({0, 0, 5, 5});
  // The blit starts at (6, 6), so this clip cuts 2 columns and 2 rows off the front, and the
  // source starts at (2, 2). The surface's own clip ends at 5 and would have left nothing.
  const Rect clip{8, 8, 12, 11};
  ASSERT_EQ(dst32.Blt(6, 6, &src32, nullptr, &clip, nullptr), 1);
  const RowCall& c = Calls().back();
  EXPECT_EQ(c.dst, dst32.PixelAddress(8, 8));
  EXPECT_EQ(c.src, src32.PixelAddress(2, 2));
  EXPECT_EQ(c.width, 4);
  EXPECT_EQ(c.height, 3);
  // Without one the surface's own clip applies; a blit clipped away entirely answers 1.
  Calls().clear();
  EXPECT_EQ(dst32.Blt(6, 6, &src32, nullptr, nullptr, nullptr), 1);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(BlitDispatch, OriginMovesPixelsNotTheDirtyRectangle) {
  // Blit positions are relative to the origin, while PixelAddress takes plain surface coordinates.
  // The dirty rectangle stays in the blit's coordinates.
  dst32.SetOrigin(10, 20);
  const Rect r{0, 0, 4, 4};
  ASSERT_EQ(dst32.Blt(0, 0, &src32, &r, nullptr, nullptr), 1);
  EXPECT_EQ(Calls().back().dst, dst32.PixelAddress(10, 20));
  EXPECT_EQ(dst32.DirtyRect(), (Rect{0, 0, 4, 4}));
  // Only rows that exist are written: 30 rows with the origin at 20 leave 10.
  const Rect tall{0, 0, 4, 10};
  // The clip reaches below the 30 rows so that the surface's edge, not the clip, does the cutting.
  // Row 5 lands on 25, which leaves 5 of the 10 rows. The dirty rectangle therefore ends at 5 + 5
  // = 10, not 15.
  dst32.SetClipRect({0, 0, 40, 40});
  ASSERT_EQ(dst32.Blt(0, 5, &src32, &tall, nullptr, nullptr), 1);
  EXPECT_EQ(Calls().back().height, 5);
  EXPECT_EQ(dst32.DirtyRect(), (Rect{0, 0, 4, 10}));
}

TEST_F(BlitDispatch, CellOffsets) {
  // Offsets are subtracted from the position: 10 - (-3) = 13 and 10 - 5 = 5.
  SpriteCell cell;
  cell.xOffset = -3;
  cell.yOffset = 5;
  cell.source = {1, 2, 4, 6};
  ASSERT_EQ(dst32.BltCell(10, 10, &src32, cell, nullptr, nullptr), 1);
  EXPECT_EQ(Calls().back().dst, dst32.PixelAddress(13, 5));
  EXPECT_EQ(Calls().back().src, src32.PixelAddress(1, 2));
  ASSERT_EQ(dst16.BltCell(10, 10, &src16, cell, nullptr, nullptr), 1);
  EXPECT_EQ(Calls().back().dst, dst16.PixelAddress(13, 5));

  // Offsets that take the position past the int32 range leave the cell off the surface.
  const size_t calls = Calls().size();
  // INT32_MIN - 5 and INT32_MAX + 5 both leave the range; a wrapped result could land back on the
  // surface. The answer is 1, as for a blit clipped away.
  cell.xOffset = 5;
  cell.yOffset = -5;
  EXPECT_EQ(dst32.BltCell(INT32_MIN, INT32_MAX, &src32, cell, nullptr, nullptr), 1);
  EXPECT_EQ(Calls().size(), calls);
}

// A source or mask that can't be used answers 0, unlike a blit that is valid but clipped away,
// which answers 1.
TEST_F(BlitDispatch, UnusableSourcesDrawNothing) {
  EXPECT_EQ(dst32.Blt(0, 0, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(dst32.Blt(0, 0, &src16, nullptr, nullptr, nullptr), 0);  // another depth
  EXPECT_EQ(dst16.Blt(0, 0, &src32, nullptr, nullptr, nullptr), 0);
  // The source is 20 pixels wide, so columns 30 to 40 don't exist in it.
  const Rect outside{30, 0, 40, 5};
  EXPECT_EQ(dst32.Blt(0, 0, &src32, &outside, nullptr, nullptr), 0);
  Surface32 empty;
  EXPECT_EQ(dst32.Blt(0, 0, &empty, nullptr, nullptr, nullptr), 0);
  BltParams fade = Params(5, 100);
  EXPECT_EQ(dst32.Blt(0, 0, &src32, nullptr, nullptr, &fade), 0);  // no mask
  fade.maskSurface = &src16;
  EXPECT_EQ(dst32.Blt(0, 0, &src32, nullptr, nullptr, &fade), 0);  // a mask of another depth
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(dst32.DirtyRect(), Rect{});
}

TEST_F(BlitDispatch, RectanglesCutToTheirSurfaces) {
  // A source rectangle reaching past the source (and its mask) reads only pixels that exist.
  src32.SetClipRect({-100, -100, 100, 100});
  // Two columns and one row lie before the source, so the destination moves from (5, 5) to (7, 6).
  // What remains is the source's 20 columns and rows 0 to 3.
  const Rect wide{-2, -1, 25, 4};
  ASSERT_EQ(dst32.Blt(5, 5, &src32, &wide, nullptr, nullptr), 1);
  EXPECT_EQ(Calls().back().src, src32.PixelAddress(0, 0));
  EXPECT_EQ(Calls().back().dst, dst32.PixelAddress(7, 6));
  EXPECT_EQ(Calls().back().width, 20);
  EXPECT_EQ(Calls().back().height, 4);
  Surface32 mask;
  // The mask is smaller than the source and limits the blit to its own 6 by 3.
  ASSERT_EQ(mask.Create(6, 3), 1);
  BltParams fade = Params(5, 100);
  fade.maskSurface = &mask;
  ASSERT_EQ(dst32.Blt(5, 5, &src32, &wide, nullptr, &fade), 1);
  EXPECT_EQ(Calls().back().mask, mask.PixelAddress(0, 0));
  EXPECT_EQ(Calls().back().width, 6);
  EXPECT_EQ(Calls().back().height, 3);
  // A clip given beyond the destination still writes only its pixels.
  src32.SetClipRect(src32.Bounds());
  const Rect huge{-1000, -1000, 1000, 1000};
  // Three columns fall off the left, leaving 17, and only rows 28 and 29 exist.
  ASSERT_EQ(dst32.Blt(-3, 28, &src32, nullptr, &huge, nullptr), 1);
  EXPECT_EQ(Calls().back().dst, dst32.PixelAddress(0, 28));
  EXPECT_EQ(Calls().back().width, 17);
  EXPECT_EQ(Calls().back().height, 2);
  // Position plus size passes INT32_MAX here; the blit must count as clipped away, so the number
  // of calls stays at 3.
  EXPECT_EQ(dst32.Blt(INT32_MAX - 2, INT32_MAX - 2, &src32, nullptr, &huge, nullptr), 1);
  EXPECT_EQ(Calls().size(), 3u);
}

TEST_F(BlitDispatch, LevelsLimitedToTheOperationRange) {
  struct Case {
    int depth;
    uint32_t mode;
    int16_t level, seen;
  } cases[] = {{32, 1, 600, 512},  {32, 0x12, -4, 0}, {32, 3, 300, 256}, {32, 0x1A, 257, 256},
               {32, 11, 999, 256}, {32, 0, 999, 999}, {16, 1, 65, 64},   {16, 2, 33, 32},
               {16, 5, 100, 64},   {16, 12, -1, 0},   {16, 13, 77, 77},  {32, 2, 300, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << " " << c.mode << " " << c.level);
    BltParams p = Params(c.mode, c.level);
    // Some modes are refused without a mask of the destination's depth, so every case gets one.
    // The cast gives both branches a common pointer type.
    p.maskSurface = c.depth == 32 ? static_cast<Surface*>(&src32) : &src16;
    if (c.depth == 32)
      ASSERT_EQ(dst32.Blt(0, 0, &src32, nullptr, nullptr, &p), 1);
    else
      ASSERT_EQ(dst16.Blt(0, 0, &src16, nullptr, nullptr, &p), 1);
    EXPECT_EQ(Calls().back().params.level, c.seen);
  }
}

// Moving 5 by 3 pixels by (1, 1) within one surface makes (1, 1) both a target and the source for
// (2, 2). A copy that had already overwritten it would spread the wrong pixel.
TEST_F(BlitDispatch, OverlappingBlitOntoItselfReadsTheOriginal) {
  UseCopyOnly();
  for (int depth : {16, 32}) {
    SCOPED_TRACE(depth);
    Surface* s = CreateSurface(depth);
    ASSERT_EQ(s->Create(6, 4), 1);
    const int bytes = depth / 8;
    // The 24 bytes of the widest row stay below the step of 64, and the largest value is 3 * 64 +
    // 23 = 215, so no two bytes are equal and any misplaced pixel shows.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6 * bytes; ++x) s->PixelAddress(0, y)[x] = static_cast<uint8_t>(y * 64 + x);
    Surface* before = CreateSurface(depth);
    ASSERT_EQ(before->Create(6, 4), 1);
    // Both surfaces were created with the same depth and size, so the image can be copied as one
    // block.
    std::memcpy(before->Bits(), s->Bits(), s->ImageBytes());
    const Rect r{0, 0, 5, 3};
    ASSERT_EQ(s->Blt(1, 1, s, &r, nullptr, nullptr), 1);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) {
        // Row 0 and column 0 lie outside the target and must keep their pixels.
        const bool moved = x >= 1 && y >= 1;
        const uint8_t* want = before->PixelAddress(moved ? x - 1 : x, moved ? y - 1 : y);
        EXPECT_EQ(std::memcmp(s->PixelAddress(x, y), want, bytes), 0) << x << "," << y;
      }
    s->Release();
    before->Release();
  }
}
