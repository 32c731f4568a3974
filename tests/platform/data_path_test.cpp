/*
 * Checks how a data file name, which may be CP932, use backslashes or differ in case, becomes a
 * path on disk. The tests build small trees in a TempDir and resolve names against them with
 * ResolveDataPath; the table's names also go through OpenDataFile, so both must accept or refuse
 * the same ones. IsSafeDataName is tried on names alone, with no files behind them.
 */
#include "platform/data_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace {
TEST(DataPath, ResolvesNamesAsTheDataMeansThem) {
  TempDir dir;
  dir.Write("Data/BG/Sky.png", "sky");
  dir.Write(u8"Data/音声/声.ogg", "voice");
  dir.Write("Data/sub/file", "f");
  // A directory that is named like a picture: it exists, but "folder.png" must still be refused
  // because it is no file.
  std::filesystem::create_directories(dir.Path() / "Data/folder.png");
  // A file whose name on disk is CP932 bytes rather than UTF-8.
  std::string rawName = Sjis(u8"画像.bmp");
  dir.Write("Data/" + rawName, "raw");
  const std::string folder = dir.Prefix() + "Data";

  // The name with an embedded NUL is built with its length, 12, because a plain literal would end
  // at the NUL and resolve as "BG/Sky.png".
  struct Case {
    std::string name;
    std::string expected;  // the file's relative path under Data, or empty when refused
  } cases[] = {
      {"BG/Sky.png", "BG/Sky.png"},
      {"bg/sky.PNG", "BG/Sky.png"},
      {"bg\\sky.png", "BG/Sky.png"},
      {"bg//sky.png", "BG/Sky.png"},
      {"./bg/./sky.png", "BG/Sky.png"},
      {Sjis(u8"音声\\声.ogg"), u8"音声/声.ogg"},
      {rawName, rawName},
      {"folder.png", ""},
      {"bg", ""},
      {"bg/", ""},
      {"bg/missing.png", ""},
      {"../Data/BG/Sky.png", ""},
      {"sub/../BG/Sky.png", ""},
      {"sub\\..\\BG\\Sky.png", ""},
      {"/BG/Sky.png", ""},
      {"\\BG\\Sky.png", ""},
      {"C:BG/Sky.png", ""},
      {"c:\\BG\\Sky.png", ""},
      {std::string("BG/Sky.png\0x", 12), ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    auto path = ResolveDataPath(folder, c.name);
    if (c.expected.empty()) {
      EXPECT_EQ(path, std::nullopt) << c.name;
      EXPECT_FALSE(OpenDataFile(folder, c.name).IsValid()) << c.name;
    } else {
      ASSERT_TRUE(path.has_value()) << c.name;
      // Compares the files rather than the spelling of the paths, so a resolved path may be
      // written differently as long as it leads to the expected file.
      EXPECT_TRUE(std::filesystem::equivalent(*path, dir.Path() / "Data" / c.expected)) << c.name;
      EXPECT_TRUE(OpenDataFile(folder, c.name).IsValid()) << c.name;
    }
  }
}

TEST(DataPath, KanjiWithABackslashTrailByteIsOneComponent) {
  TempDir dir;
  // The second byte of this character is 0x5C.
  std::string name = Sjis(u8"表.txt");
  // Guards the premise: had the conversion given another trail byte, the lookup below would prove
  // nothing about backslashes.
  ASSERT_EQ(name[1], '\\');
  dir.Write(u8"表.txt", "t");
  EXPECT_TRUE(ResolveDataPath(dir.Path().string(), name).has_value());
}

TEST(DataPath, SafeNames) {
  EXPECT_TRUE(IsSafeDataName("bg/a.png"));
  // Two dots inside a longer component are part of a name; only a component that is exactly ".."
  // steps up, as in "a/.." below.
  EXPECT_TRUE(IsSafeDataName("a..b"));
  EXPECT_TRUE(IsSafeDataName(Sjis(u8"表:")));  // a trail byte, then ':' is no drive
  EXPECT_FALSE(IsSafeDataName(".."));
  EXPECT_FALSE(IsSafeDataName("a/.."));
  EXPECT_FALSE(IsSafeDataName("d:"));
}

TEST(DataPath, CaseOnlyTwinsResolveTheSameWayEveryTime) {
  TempDir dir;
  dir.Write("A.txt", "upper");
  dir.Write("a.txt", "lower");
  // Neither file matches "A.TXT" exactly, so both are candidates. Which one wins is left open; the
  // second call only has to pick the same one.
  auto first = ResolveDataPath(dir.Path().string(), "A.TXT");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(ResolveDataPath(dir.Path().string(), "A.TXT"), first);
  EXPECT_EQ(ResolveDataPath(dir.Path().string(), "a.txt"), dir.Prefix() + "a.txt");  // exact first
}
}  // namespace
