/*
 * Checks views that map part of a file into memory. A FileView is opened on a path, or attached to
 * a File that is already open, in mode 0 for reading or 1 for writing, and Map then gives a
 * pointer to the wanted range. The last test covers the helper that fills a file with zeros.
 */
#include "platform/file_view.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {
TEST(FileView, MapsFromTheGranularityBelowTheOffset) {
  TempDir dir;
  size_t g = AllocationGranularity();
  std::string bytes(g + 200, 'a');
  bytes[g + 4] = 'X';
  std::string path = dir.Write("f.bin", bytes);
  FileView view;
  ASSERT_TRUE(view.Open(path, 0));
  uint8_t* data = view.Map(g + 4, 100);
  ASSERT_NE(data, nullptr);
  // The offset g + 4 is no multiple of the granularity, so the mapping starts at g and the
  // returned pointer lies 4 bytes into it.
  EXPECT_EQ(data, view.Base() + 4);
  EXPECT_EQ(data[0], 'X');
  EXPECT_EQ(view.Length(), 100u);
}

TEST(FileView, ReadOnlyViewsStayInsideTheFile) {
  TempDir dir;
  std::string path = dir.Write("f.bin", "0123456789");
  std::string empty = dir.Write("empty.bin", "");
  FileView view;
  ASSERT_TRUE(view.Open(path, 0));
  EXPECT_NE(view.Map(0, 10), nullptr);
  EXPECT_EQ(view.Map(5, 6), nullptr);
  // The end of this range wraps round to 2, which would pass a check that merely adds offset and
  // length.
  EXPECT_EQ(view.Map(UINT64_MAX - 2, 5), nullptr);
  EXPECT_EQ(view.Map(0, 0), nullptr);
  ASSERT_TRUE(view.Open(empty, 0));
  EXPECT_EQ(view.Map(0, 1), nullptr);
  EXPECT_FALSE(view.Open(path, 2));
  EXPECT_FALSE(view.Open(dir.Prefix() + "missing", 0));
}

TEST(FileView, WritableViewsGrowTheFileWithZeros) {
  TempDir dir;
  std::string path = dir.Prefix() + "new.bin";
  {
    FileView view;
    ASSERT_TRUE(view.Open(path, 1));
    uint8_t* data = view.Map(0, 5000);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(view.FileSize(), 5000u);
    for (size_t i = 0; i < 5000; ++i) ASSERT_EQ(data[i], 0) << i;
    data[4999] = 'E';
  }
  // Reads through a separate File once the view is gone, so the growth and the written byte must
  // have reached the file itself.
  File file = File::OpenRead(path);
  ASSERT_EQ(file.Size(), 5000);
  char last = 0;
  EXPECT_EQ(file.ReadAt(&last, 1, 4999), 1);
  EXPECT_EQ(last, 'E');
}

TEST(FileView, AttachedFilesStayOpen) {
  TempDir dir;
  File file = File::OpenRead(dir.Write("f.bin", "abc"));
  {
    FileView view;
    ASSERT_TRUE(view.Attach(file, 0));
    EXPECT_NE(view.Map(0, 3), nullptr);
  }
  char c = 0;
  EXPECT_EQ(file.ReadAt(&c, 1, 0), 1);
  EXPECT_EQ(c, 'a');
}

TEST(FileView, ZeroWriterWritesInPieces) {
  TempDir dir;
  File file = File::CreateWrite(dir.Prefix() + "z.bin");
  ASSERT_TRUE(WriteZeroBytes(file, 70000));
  EXPECT_EQ(file.Size(), 70000);
}
}  // namespace
