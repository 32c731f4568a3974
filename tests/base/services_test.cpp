/*
 * Checks the small shared helpers: random numbers, timing, rectangle hits, memory swaps, linked
 * lists, path parts and whole-file access. The tests are independent of each other. The timing
 * test switches the process to a virtual clock and must switch it back, and the file test works
 * inside a temporary folder.
 */
#include "base/services.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "support/test_support.h"

// The same seed must replay the same numbers, so code that relies on the sequence stays
// repeatable.
TEST(Random, SequenceFromSeedOne) {
  SeedRandom(1);
  EXPECT_EQ(Random(), 41);
  EXPECT_EQ(Random(), 18467);
  EXPECT_EQ(Random(), 6334);
  SeedRandom(1);
  EXPECT_EQ(Random(), 41);
}

TEST(TimeCounter, ElapsedUnderTheVirtualClock) {
  UseVirtualClock(true, 1000);
  TimeCounter t;
  t.Start();
  EXPECT_TRUE(t.Elapsed(0));
  EXPECT_FALSE(t.Elapsed(1));
  AdvanceVirtualClock(16);
  EXPECT_TRUE(t.Elapsed(16));
  EXPECT_FALSE(t.Elapsed(17));

  // The 32-bit clock wraps between start and reading. Unsigned subtraction still gives the true
  // span: 0x100 - 0xFFFFFF00 is 0x200, or 512 ms.
  SetVirtualClock(0xFFFFFF00u);
  t.Start();
  SetVirtualClock(0x100);
  EXPECT_EQ(t.ElapsedMs(), 512u);
  EXPECT_TRUE(t.Elapsed(512));
  EXPECT_FALSE(t.Elapsed(513));

  SleepMs(20);  // under the virtual clock a sleep moves the clock
  EXPECT_EQ(TimeGetTime(), 0x114u);
  UseVirtualClock(false);
}

// Left and top edges belong to a rectangle, right and bottom edges do not. The point 10,5 is
// therefore outside the first but inside the second, and 20,5 is in neither.
TEST(HitTestRects, EdgesAndOrder) {
  Rect rects[] = {{0, 0, 10, 10}, {5, 5, 20, 20}};
  EXPECT_EQ(HitTestRects(rects, 2, 0, 0), 0);
  EXPECT_EQ(HitTestRects(rects, 2, 7, 7), 0);   // overlap: the first wins
  EXPECT_EQ(HitTestRects(rects, 2, 10, 5), 1);  // right edge of the first is outside it
  EXPECT_EQ(HitTestRects(rects, 2, 20, 5), -1);
  EXPECT_EQ(HitTestRects(rects, 2, 5, 20), -1);
}

TEST(SwapMemory, OddSizes) {
  char a[] = "abcdefghijklmnopq";
  char b[] = "ABCDEFGHIJKLMNOPQ";
  // Seven bytes is no multiple of a machine word. The eighth letter onward must stay put in both
  // buffers.
  SwapMemory(a, b, 7);
  EXPECT_STREQ(a, "ABCDEFGhijklmnopq");
  EXPECT_STREQ(b, "abcdefgHIJKLMNOPQ");
}

struct ListNode {
  ListNode* next = nullptr;
  int value = 0;
};

// Appending to a null list makes the node the head; otherwise the head stays the same. An index
// past the end gives null.
TEST(Lists, AppendAndNth) {
  ListNode n1{nullptr, 1}, n2{nullptr, 2};
  ListNode* head = ListAppend<ListNode>(nullptr, &n1);
  EXPECT_EQ(head, &n1);
  head = ListAppend(head, &n2);
  EXPECT_EQ(head, &n1);
  EXPECT_EQ(ListNth(head, 1), &n2);
  EXPECT_EQ(ListNth(head, 3), nullptr);
  EXPECT_EQ(ListNth(head, 0), &n1);
}

// A part given as nullopt keeps what the path has. A new extension gets its dot if it lacks one,
// so "dat" and ".e" both work, and a folder "d" gets its trailing backslash.
TEST(ReplacePathParts, Cases) {
  EXPECT_EQ(ReplacePathParts("C:\\dir\\a.exe", std::nullopt, std::nullopt, "", ""), "C:\\dir\\");
  EXPECT_EQ(ReplacePathParts("a.exe", std::nullopt, std::nullopt, "", ""), "");
  EXPECT_EQ(ReplacePathParts("/opt/game/soranagi03", std::nullopt, std::nullopt, "", ""), "/opt/game/");
  EXPECT_EQ(ReplacePathParts("dir\\ソ.txt", std::nullopt, std::nullopt, std::nullopt, "dat"), "dir\\ソ.dat");
  EXPECT_EQ(ReplacePathParts("x", "", "d", "n", ".e"), "d\\n.e");
  // The trail byte 0x5C of ソ is no separator.
  EXPECT_EQ(ReplacePathParts("ソ", std::nullopt, std::nullopt, std::nullopt, std::nullopt), "ソ");
}

TEST(Files, RegularFilesOnly) {
  TempDir dir;
  std::string path = dir.Write("ソ.bin", "hello");
  EXPECT_TRUE(FileExists(dir.Prefix() + "ソ.bin"));
  EXPECT_FALSE(FileExists(dir.Prefix() + "missing"));
  EXPECT_FALSE(FileExists(dir.Path().string()));  // a folder is not a file
  auto data = LoadWholeFile(dir.Prefix() + "ソ.bin");
  ASSERT_TRUE(data);
  EXPECT_EQ(std::string(data->begin(), data->end()), "hello");
  char buf[5];
  EXPECT_TRUE(ReadFileToBuffer(path, buf, 5));
  char big[6];
  // The file holds 5 bytes, and a read that cannot fill the 6 asked for counts as a failure.
  EXPECT_FALSE(ReadFileToBuffer(path, big, 6));
  EXPECT_TRUE(WriteBufferToFile(dir.Prefix() + "out", "abc", 3));
  EXPECT_EQ(LoadWholeFile(dir.Prefix() + "out")->size(), 3u);
  // Writing does not create the folders on the way.
  EXPECT_FALSE(WriteBufferToFile(dir.Prefix() + "no/such/folder/out", "abc", 3));
}
