/*
 * Checks how the row routines are laid out in the 16-bit and 32-bit tables and how the vector
 * switch behaves. A slot is the operation plus 16 times the flag policy, and RowOpAt finds it from
 * a mode word. InitBlitters runs before each test, since it sets the processor flags and the
 * vector tables that the tests compare.
 */
#include <gtest/gtest.h>

#include "pixel/row16.h"
#include "pixel/row16_variants.h"
#include "pixel/row32.h"
#include "pixel/row32_variants.h"
#include "pixel/row_ops.h"

namespace {

// Restores the process-wide flags and the vector table after a test changes them.
class BlittersTest : public ::testing::Test {
 protected:
  // The flags are saved after InitBlitters, so TearDown puts back the detected values and not
  // those left by an earlier test.
  void SetUp() override {
    InitBlitters();
    available_ = MMXAvailable;
    in_use_ = MMXInUse;
  }
  void TearDown() override {
    MMXAvailable = available_;
    MMXInUse = in_use_;
  }
  int available_ = 0, in_use_ = 0;
};

TEST_F(BlittersTest, InitSetsBothFlagsFromTheProcessorTest) {
  EXPECT_EQ(MMXAvailable, CheckMMX());
  EXPECT_EQ(MMXInUse, CheckMMX());
#if defined(__x86_64__)
  EXPECT_EQ(CheckMMX(), 1);
#endif
}

TEST_F(BlittersTest, SwitchingOffKeepsAvailabilityAndCanSwitchBackOn) {
  if (MMXAvailable == 0) GTEST_SKIP() << "no vector unit";
  SetUseMMX(0);
  EXPECT_EQ(MMXInUse, 0);
  EXPECT_EQ(MMXAvailable, 1);
  SetUseMMX(1);
  EXPECT_EQ(MMXInUse, 1);
}

TEST_F(BlittersTest, CannotSwitchOnWithoutProcessorSupport) {
  // Plays a processor without vector support; the request to switch on must then have no effect.
  MMXAvailable = 0;
  MMXInUse = 0;
  SetUseMMX(1);
  EXPECT_EQ(MMXInUse, 0);
}

TEST_F(BlittersTest, ThirtyTwoBitTablesHoldTheEightOperationsInEveryPolicy) {
  for (uint32_t slot = 0; slot < 64; ++slot) {
    uint32_t op = slot & 15;
    // Operations 0 to 5, 10 and 11 make the eight; the other slots stay null.
    bool exists = op <= 5 || op == 10 || op == 11;
    EXPECT_EQ(RowOps32[slot] != nullptr, exists) << slot;
    EXPECT_EQ(RowOps32MMX[slot] != nullptr, exists) << slot;
    EXPECT_EQ(RowOps32VectorScalar[slot] != nullptr, exists) << slot;
  }
  for (uint32_t policy = 1; policy < 4; ++policy) {
    // Operation 11 shares one routine among all four policies.
    EXPECT_EQ(RowOps32[11 + 16 * policy], RowOps32[11]);
    EXPECT_EQ(RowOps32MMX[11 + 16 * policy], RowOps32MMX[11]);
  }
  // 34 is operation 2 under policy 2: 2 + 16 * 2.
  EXPECT_EQ(RowOps32[34], &Row32BlendAlphaCut);
  EXPECT_EQ(RowOps32SSE2[48], &Row32CopyAlphaKeepMMX);
}

TEST_F(BlittersTest, SixteenBitTablesHoldFourteenOperationsInEveryPolicy) {
  for (uint32_t slot = 0; slot < 64; ++slot) {
    const bool exists = (slot & 15) <= 13;
    EXPECT_EQ(RowOps16[slot] != nullptr, exists) << slot;
    EXPECT_EQ(RowOps16MMX[slot] != nullptr, exists) << slot;
    EXPECT_EQ(RowOps16SSE2[slot] != nullptr, exists) << slot;
    // Each slot has a routine of its own.
    for (uint32_t other = 0; exists && other < slot; ++other) {
      // Null slots are left out by the loop condition, as they would compare equal to each other.
      EXPECT_NE(RowOps16[slot], RowOps16[other]) << slot << " " << other;
    }
  }
  EXPECT_EQ(RowOps16[0], &Row16Copy);
  EXPECT_EQ(RowOps16[34], &Row16BlendFlagSet);
  EXPECT_EQ(RowOps16[61], &Row16AndFlagInv);
  EXPECT_EQ(RowOps16SSE2[0], &Row16CopyMMX);
  EXPECT_EQ(RowOps16SSE2[17], &Row16BrightFlagClrMMX);
  EXPECT_EQ(RowOps16SSE2[61], &Row16AndFlagInvMMX);
  const Row16Table* wide = Row16AVX2Routines();
  // The AVX2 getter returns null where that set cannot be used, and the table then has to equal
  // the SSE2 one.
  const Row16Table& expected = wide ? *wide : RowOps16SSE2;
  for (int slot = 0; slot < 64; ++slot) EXPECT_EQ(RowOps16MMX[slot], expected[slot]) << slot;
}

TEST_F(BlittersTest, ModeWordPicksTheSlot) {
  EXPECT_EQ(BltMode(BlitOp::Blend, kPolicyAlphaCut), 0x22u);
  // Flag bits above the slot are ignored, so the same routine is found with them set.
  EXPECT_EQ(RowOpAt(RowOps32, 0x22 | kBltSourceAlpha | kBltNoBlendShortcut), RowOps32[34]);
  EXPECT_EQ(RowOpAt(RowOps32, 64), nullptr);
  // The low six bits of 0xC2 would name slot 2, but with bits 6 and 7 set there must be no
  // routine.
  EXPECT_EQ(RowOpAt(RowOps32, 0xC2), nullptr);
  EXPECT_EQ(RowOpAt(RowOps32, BltMode(BlitOp::MaskCut)), nullptr);
}

TEST_F(BlittersTest, VectorTableIsTheWidestTheProcessorRuns) {
  const Row32Table* wide = Row32AVX2Routines();
  const Row32Table& expected = wide ? *wide : RowOps32SSE2;
  for (int slot = 0; slot < 64; ++slot) EXPECT_EQ(RowOps32MMX[slot], expected[slot]) << slot;
}

}  // namespace
