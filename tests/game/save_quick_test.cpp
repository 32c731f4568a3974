#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "game/quick_save.h"
#include "game/save_file.h"
#include "game/save_slot.h"
#include "platform/file.h"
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
  script_.currentPage = 4;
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
    script_.currentPage = page;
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
  script_.currentPage = 6;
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

namespace {
// Every slot of the ring, by the page its save holds; 0 for an empty slot, -2 for a file that is
// not a save the game can load.
std::vector<int32_t> RingPages() {
  std::vector<int32_t> pages;
  for (int slot = kFirstQuickSlot; slot <= kLastQuickSlot; ++slot) {
    if (!SaveSlotExists(slot)) {
      pages.push_back(0);
      continue;
    }
    std::optional<std::vector<uint8_t>> bytes = ReadFileBounded(SaveSlotPath(slot), kSaveSlotFileLimit);
    std::optional<SaveSlotData> data = bytes ? DecodeSaveSlot(*bytes, nullptr) : std::nullopt;
    pages.push_back(data ? data->page : -2);
  }
  return pages;
}

// Saves of the given pages in the ring's slots (0 leaves a slot empty).
void MakeRing(const std::vector<int32_t>& pages) {
  for (size_t i = 0; i < pages.size(); ++i) {
    if (pages[i] == 0) continue;
    SaveSlotData data;
    data.page = pages[i];
    const std::vector<uint8_t> bytes = EncodeSaveSlot(data);
    std::ofstream(SaveSlotPath(kFirstQuickSlot + int(i)), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
}

// The ring after a quick save of page: each save one slot older, the oldest gone.
std::vector<int32_t> Rotated(const std::vector<int32_t>& pages, int32_t page) {
  std::vector<int32_t> after = {page};
  after.insert(after.end(), pages.begin(), pages.end() - 1);
  return after;
}
}  // namespace

// The program killed after any number of changes to its files: at the next start every save the
// ring held is still there and loads, in its order, and the new one is there too once it was whole.
TEST_F(QuickSaveRing, AKillAtAnyMomentKeepsEverySaveAndTheNextStartFinishesTheRing) {
  DebugCapture debug;
  // Full (the oldest goes under the one moved over it), with gaps and the oldest alone at the end
  // (it is removed), and empty.
  const std::vector<std::vector<int32_t>> rings = {
      {1, 2, 3, 4, 5, 6, 7, 8, 9},
      {1, 0, 3, 0, 0, 6, 7, 0, 9},
      {0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const std::vector<int32_t>& ring : rings) {
    bool whole = false;
    for (int64_t changes = 0; !whole; ++changes) {
      ASSERT_LT(changes, 200);
      std::filesystem::remove_all("save");
      std::filesystem::create_directory("save");
      MakeRing(ring);
      script_.currentPage = 100;
      LimitFileChanges(changes);
      whole = QuickSave(script_) == 1;
      LimitFileChanges(-1);
      const bool written = Exists(kQuickSavePath) || RingPages()[0] == 100;

      FinishQuickSaveRotation();  // the next start
      const std::vector<int32_t> expected = written ? Rotated(ring, 100) : ring;
      EXPECT_EQ(RingPages(), expected) << "killed after " << changes << " changes";
      EXPECT_FALSE(Exists(kQuickSavePath));
      EXPECT_FALSE(Exists(kQuickSaveStepPath));

      // The ring goes on as if nothing had happened.
      script_.currentPage = 200;
      ASSERT_EQ(QuickSave(script_), 1);
      EXPECT_EQ(RingPages(), Rotated(expected, 200)) << "killed after " << changes << " changes";
    }
  }
}

TEST_F(QuickSaveRing, ARingThatWillNotMoveKeepsTheWaitingSave) {
  DebugCapture debug;
  Marker(98, "eighth");
  std::filesystem::create_directory("save/save99.dat");
  script_.currentPage = 1;
  EXPECT_EQ(QuickSave(script_), 0);
  // The first save waits in quick.dat; the next quick save does not write over it.
  script_.currentPage = 2;
  EXPECT_EQ(QuickSave(script_), 0);
  std::optional<std::vector<uint8_t>> bytes = ReadFileBounded(kQuickSavePath, kSaveSlotFileLimit);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(DecodeSaveSlot(*bytes, nullptr)->page, 1);
  // Once the way is clear the ring takes it.
  std::filesystem::remove("save/save99.dat");
  EXPECT_EQ(FinishQuickSaveRotation(), 1);
  EXPECT_EQ(PageOf(91), 1);
  EXPECT_EQ(Text("save/save99.dat"), "eighth");
}

TEST_F(QuickSaveRing, AQuickFileThatIsNoSaveStaysOutOfTheRing) {
  DebugCapture debug;
  Marker(91, "newest");
  WriteBytes(kQuickSavePath, {1, 2, 3});
  EXPECT_EQ(FinishQuickSaveRotation(), 0);
  EXPECT_EQ(Text("save/save91.dat"), "newest");
  EXPECT_FALSE(SaveSlotExists(92));
  script_.currentPage = 3;
  ASSERT_EQ(QuickSave(script_), 1);
  EXPECT_EQ(PageOf(91), 3);
  EXPECT_EQ(Text("save/save92.dat"), "newest");
}

// The record of the ring's next step is on the disk before that step runs: when it cannot be
// flushed there, the ring does not move and the new save waits whole in quick.dat.
TEST_F(QuickSaveRing, AStepRecordThatCannotReachTheDiskStopsTheRing) {
  Marker(91, "newest");
  script_.currentPage = 4;
  ASSERT_EQ(WriteSaveFile(script_, kQuickSavePath, ""), 1);
  FailFileSyncs(EIO);
  const int rotated = RotateQuickSaves();
  FailFileSyncs(0);
  EXPECT_EQ(rotated, 0);
  EXPECT_EQ(Text("save/save91.dat"), "newest");
  EXPECT_FALSE(SaveSlotExists(92));
  EXPECT_FALSE(Exists(kQuickSaveStepPath));
  EXPECT_TRUE(Exists(kQuickSavePath));
  // Once the disk takes it again, the next start finishes the ring.
  EXPECT_EQ(FinishQuickSaveRotation(), 1);
  EXPECT_EQ(PageOf(91), 4);
  EXPECT_EQ(Text("save/save92.dat"), "newest");
}
