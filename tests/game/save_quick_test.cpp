#include <gtest/gtest.h>

#include <filesystem>

#include "game/quick_save.h"
#include "game/save_slot.h"
#include "save_test_support.h"

namespace {

class QuickSaveRing : public SaveTest {
 protected:
  // The page stored in a slot file, or -1 when there is no such file.
  static int32_t PageOf(int slot) {
    const std::vector<uint8_t> f = FileBytes(SaveSlotPath(slot));
    if (f.size() < 60) return -1;
    return int32_t(f[56] | f[57] << 8 | f[58] << 16 | f[59] << 24);
  }
  static std::string Text(const std::string& path) {
    const std::vector<uint8_t> f = FileBytes(path);
    return std::string(f.begin(), f.end());
  }
  static void Marker(int slot, const std::string& text) {
    WriteBytes(SaveSlotPath(slot), std::vector<uint8_t>(text.begin(), text.end()));
  }
};

}  // namespace

TEST_F(QuickSaveRing, TheFirstQuickSaveIsSlotNinetyOne) {
  EXPECT_EQ(FindNewestQuickSave(), -1);
  CurrentPage = 4;
  ASSERT_EQ(QuickSave(script_), 1);
  EXPECT_EQ(PageOf(91), 4);
  EXPECT_EQ(FindNewestQuickSave(), 90);
  for (int slot = 92; slot <= 99; ++slot) EXPECT_FALSE(SaveSlotExists(slot));
  EXPECT_FALSE(Exists(kQuickSavePath));
  EXPECT_FALSE(Exists("save/quick.dat.tmp"));
  // The quick save's comment is empty.
  const std::vector<uint8_t> f = FileBytes("save/save91.dat");
  EXPECT_EQ(f[4], 0);
}

TEST_F(QuickSaveRing, TheTenthQuickSavePushesTheOldestOut) {
  for (int32_t page = 1; page <= 10; ++page) {
    CurrentPage = page;
    ASSERT_EQ(QuickSave(script_), 1);
  }
  for (int slot = 91; slot <= 99; ++slot) EXPECT_EQ(PageOf(slot), 10 - (slot - 91)) << slot;
  EXPECT_FALSE(Exists("save/save100.dat"));
  EXPECT_EQ(FindNewestQuickSave(), 90);
}

TEST_F(QuickSaveRing, MissingSlotsArePassedOverAndTheOthersKeepTheirOrder) {
  Marker(91, "newer");
  Marker(93, "older");
  Marker(90, "not in the ring");
  CurrentPage = 6;
  ASSERT_EQ(QuickSave(script_), 1);
  EXPECT_EQ(PageOf(91), 6);
  EXPECT_EQ(Text("save/save92.dat"), "newer");
  EXPECT_FALSE(SaveSlotExists(93));
  EXPECT_EQ(Text("save/save94.dat"), "older");
  EXPECT_EQ(Text("save/save90.dat"), "not in the ring");
  EXPECT_EQ(FindNewestQuickSave(), 90);
  std::filesystem::remove("save/save91.dat");
  std::filesystem::remove("save/save92.dat");
  EXPECT_EQ(FindNewestQuickSave(), 93);
}

TEST_F(QuickSaveRing, ASlotThatWillNotMoveStopsTheRingWithoutLosingASave) {
  Marker(98, "eighth");
  std::filesystem::create_directory("save/save99.dat");  // nothing can be renamed over it
  DebugCapture debug;
  EXPECT_EQ(QuickSave(script_), 0);
  EXPECT_EQ(Text("save/save98.dat"), "eighth");
  EXPECT_FALSE(SaveSlotExists(91));
  EXPECT_NE(debug.All().find("cannot move slot 98"), std::string::npos);
}

TEST_F(QuickSaveRing, AFailedWriteLeavesTheRingAsItWas) {
  if (!Exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Marker(91, "newest");
  std::filesystem::create_symlink("/dev/full", "save/quick.dat.tmp");
  EXPECT_EQ(QuickSave(script_), 0);
  EXPECT_EQ(Text("save/save91.dat"), "newest");
  EXPECT_FALSE(SaveSlotExists(92));
  EXPECT_FALSE(Exists(kQuickSavePath));
}
