/*
 * Checks a pool of fixed-size blocks that grows by whole chunks and sends requests larger than a
 * block to the heap. Most checks compare GetStats before or after a run of Allocate and Free
 * calls. Sizes are counted in bytes with a header for each block, so expected values are multiples
 * of block size plus header.
 */
#include "base/memory_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {
struct Stats {
  size_t used = 0, free = 0, total = 0, chunks = 0;
};
Stats StatsOf(MemoryPool& pool) {
  Stats s;
  pool.GetStats(&s.used, &s.free, &s.total, &s.chunks);
  return s;
}
// Bytes one 24-byte block really takes up in a chunk.
constexpr size_t kStride24 = 24 + MemoryPool::kHeaderSize;
}  // namespace

TEST(MemoryPool, FreshPoolHasOneFreeChunk) {
  MemoryPool pool(24, 4096);
  Stats s = StatsOf(pool);
  EXPECT_EQ(s.used, 0u);
  EXPECT_EQ(s.free, 4096 * kStride24);
  EXPECT_EQ(s.total, 4096 * kStride24);
  EXPECT_EQ(s.chunks, 1u);
  pool.GetStats(nullptr, nullptr, nullptr, nullptr);  // every output is optional
}

// Sizes go up to the next multiple of 8, so 13 becomes 16 and 25 becomes 32, while 16, 24 and 0
// stay.
TEST(MemoryPool, BlockSizeIsRoundedUp) {
  struct Case {
    uint32_t asked, block;
  } cases[] = {{13, 16}, {16, 16}, {1, 8}, {0, 0}, {24, 24}, {25, 32}};
  for (const Case& c : cases) {
    MemoryPool pool(c.asked, 4);
    EXPECT_EQ(pool.BlockSize(), c.block) << c.asked;
  }
}

TEST(MemoryPool, UsedCountsHeadersAndReturnsToZero) {
  MemoryPool pool(24, 4096);
  void* a = pool.Allocate(24);
  // One byte still takes a whole block, so the two allocations together count as two full strides.
  void* b = pool.Allocate(1);
  ASSERT_TRUE(pool.Contains(a));
  ASSERT_TRUE(pool.Contains(b));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % alignof(void*), 0u);
  EXPECT_EQ(StatsOf(pool).used, 2 * kStride24);
  pool.Free(a);
  pool.Free(a);  // a second free is ignored
  EXPECT_EQ(pool.LiveCount(), 1u);
  pool.Free(b);
  pool.Free(nullptr);
  EXPECT_EQ(StatsOf(pool).used, 0u);
  EXPECT_EQ(pool.LiveCount(), 0u);
}

TEST(MemoryPool, LargerRequestsComeFromTheHeap) {
  MemoryPool pool(24, 4096);
  // AllocBlock serves pool blocks alone and answers null for 25 bytes. Allocate takes the same
  // request to the heap, which leaves the pool's used count at 0.
  EXPECT_EQ(pool.AllocBlock(25), nullptr);
  void* p = pool.Allocate(25);
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(pool.Contains(p));
  EXPECT_EQ(StatsOf(pool).used, 0u);
  pool.Free(p);  // back to the heap: the sanitizer build reports a leak otherwise
}

TEST(MemoryPool, SecondChunkIsGivenBackWhenTheLastBlockIsFreed) {
  MemoryPool pool(16, 4096);
  std::vector<void*> blocks;
  // One block more than a chunk of 4096 holds, which forces the second chunk.
  for (int i = 0; i < 4097; ++i) blocks.push_back(pool.Allocate(16));
  Stats full = StatsOf(pool);
  EXPECT_EQ(full.chunks, 2u);
  EXPECT_EQ(full.used, 4097 * (16 + MemoryPool::kHeaderSize));
  // Free in a scrambled order; the rebuilt list must still hand blocks out in address order.
  std::reverse(blocks.begin(), blocks.end());
  std::swap(blocks[0], blocks[2000]);
  for (void* p : blocks) pool.Free(p);
  Stats empty = StatsOf(pool);
  EXPECT_EQ(empty.chunks, 1u);
  EXPECT_EQ(empty.used, 0u);
  EXPECT_EQ(empty.total, 4096 * (16 + MemoryPool::kHeaderSize));
  auto* first = static_cast<std::byte*>(pool.Allocate(16));
  auto* second = static_cast<std::byte*>(pool.Allocate(16));
  // Neighbours in address order lie exactly one stride apart.
  EXPECT_EQ(second - first, static_cast<ptrdiff_t>(16 + MemoryPool::kHeaderSize));
  pool.Free(first);
  pool.Free(second);
}

// Five blocks at two per chunk need three chunks. Init drops them all without a Free for each, and
// the new size 12 is rounded to 16.
TEST(MemoryPool, InitStartsOverWithOneChunk) {
  MemoryPool pool(8, 2);
  for (int i = 0; i < 5; ++i) pool.Allocate(8);
  EXPECT_EQ(StatsOf(pool).chunks, 3u);
  pool.Init(12, 3);
  Stats s = StatsOf(pool);
  EXPECT_EQ(s.chunks, 1u);
  EXPECT_EQ(s.used, 0u);
  EXPECT_EQ(s.total, 3 * (16 + MemoryPool::kHeaderSize));
}

// The counter rises in the constructor and falls in the destructor, so it shows that PoolNew and
// PoolDelete run them besides taking and returning the block.
TEST(MemoryPool, TypedObjectsAreConstructedAndDestroyed) {
  struct Counted {
    int* count;
    explicit Counted(int* c) : count(c) { ++*count; }
    ~Counted() { --*count; }
  };
  MemoryPool pool(sizeof(Counted), 4);
  int live = 0;
  Counted* a = PoolNew<Counted>(pool, &live);
  EXPECT_EQ(live, 1);
  EXPECT_TRUE(pool.Contains(a));
  PoolDelete(pool, a);
  EXPECT_EQ(live, 0);
  EXPECT_EQ(StatsOf(pool).used, 0u);
}
