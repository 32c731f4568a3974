// Picture codes in save files: a code too short to compose is refused; a character picture's
// block keeps what the character stands on after its code's NUL, and a load composes it again.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "game/picture_commands.h"
#include "game/picture_fixture.h"
#include "game/save_file.h"
#include "game/save_slot.h"
#include "game/save_slot_format.h"
#include "game/story_display.h"
#include "game/story_state.h"
#include "script/script_command.h"

namespace {

// Only blocks that name a composed picture need the full seven characters: the background of kind
// 2 or 3 and the second character of kind 1. Background kinds 0 and 1 are plain screens, and a
// music name may be short.
TEST(PictureSaveCodes, ShortPictureCodesAreRefusedOnLoad) {
  const struct {
    int block;
    uint8_t kind;
    const char* name;
    bool refused;
  } cases[] = {
      {kStateBackground, 2, "B010000", false}, {kStateBackground, 2, "B01000", true},
      {kStateBackground, 3, "A0102", true},    {kStateBackground, 3, "A010203", false},
      {kStateBackground, 1, "", false},        {kStateBackground, 0, "B", false},
      {kStateSecondCharacter, 1, "B", true},   {kStateSecondCharacter, 0, "B", false},
      {kStateMusic, 1, "BGM", false},
  };
  for (const auto& c : cases) {
    SaveSlotData data;
    data.blocks[size_t(c.block)].kind = c.kind;
    std::strcpy(data.blocks[size_t(c.block)].name, c.name);
    EXPECT_EQ(HasShortPictureCode(c.block, data.blocks[size_t(c.block)]), c.refused) << c.block << c.name;
    // One short code is enough to refuse the whole slot.
    EXPECT_EQ(DecodeSaveSlot(EncodeSaveSlot(data), nullptr).has_value(), !c.refused) << c.block << c.name;
  }
}

std::string Field(std::string bytes) {
  bytes.resize(sizeof(ScreenStateBlock::name), '\0');
  return bytes;
}

// What a file holds after a name's NUL: only a character picture's backdrop code in the background
// block is read (and written again); anything else loads as if the bytes were zeros.
TEST(PictureSaveCodes, OnlyACharacterPicturesBackdropFollowsItsCode) {
  using namespace std::string_literals;
  const struct {
    int block;
    uint8_t kind;
    std::string stored, name, backdrop;
  } cases[] = {
      {kStateBackground, 3, "A000101\0B011000\0"s, "A000101", "B011000"},
      {kStateBackground, 3, "A000101\0WHITE\0"s, "A000101", "WHITE"},
      {kStateBackground, 3, "A000101\0H010000\0"s, "A000101", "H010000"},
      {kStateBackground, 3, "A000101"s, "A000101", ""},  // written before backdrops were kept
      {kStateBackground, 3, "A000101\0\xA5\xA5\xA5\xA5\xA5\xA5\xA5\0"s, "A000101", ""},
      {kStateBackground, 3, "A000101\0"s + std::string(23, 'B'), "A000101", ""},  // no NUL after it
      {kStateBackground, 3, "A000101\0B01100\0"s, "A000101", ""},
      {kStateBackground, 3, "A000101\0B0110000\0"s, "A000101", ""},
      {kStateBackground, 3, "A000101\0../0000\0"s, "A000101", ""},
      {kStateBackground, 3, "A000101\0\0B011000\0"s, "A000101", ""},
      {kStateBackground, 2, "B011000\0B011000\0"s, "B011000", ""},
      {kStateSecondCharacter, 1, "B000100\0B011000\0"s, "B000100", ""},
      {kStateMusic, 1, "BGM01\0B011000\0"s, "BGM01", ""},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> file = EncodeSaveSlot({});
    const size_t at = kSaveBlocksOffset + sizeof(ScreenStateBlock) * size_t(c.block);
    file[at] = c.kind;
    const std::string stored = Field(c.stored);
    std::copy(stored.begin(), stored.end(), file.begin() + std::ptrdiff_t(at + 1));
    std::string why;
    const std::optional<SaveSlotData> data = DecodeSaveSlot(file, &why);
    ASSERT_TRUE(data) << c.name << ": " << why;
    const ScreenStateBlock& block = data->blocks[size_t(c.block)];
    EXPECT_EQ(block.Name(), c.name);
    EXPECT_EQ(block.Backdrop(), c.backdrop) << c.name;
    const std::string kept = c.backdrop.empty() ? c.name : c.name + '\0' + c.backdrop;
    EXPECT_EQ(std::string(block.name, sizeof block.name), Field(kept)) << c.name;
    // Written again as read; bytes the session may still hold past a name are not written.
    SaveSlotData again = *data;
    std::memcpy(again.blocks[size_t(c.block)].name, stored.data(), stored.size());
    const std::vector<uint8_t> rewritten = EncodeSaveSlot(again);
    EXPECT_EQ(std::string(rewritten.begin() + std::ptrdiff_t(at + 1), rewritten.begin() + std::ptrdiff_t(at + 32)),
              Field(kept))
        << c.name;
  }
}

// Saved and loaded by the game's own slot code, in a folder of the test's own.
class PictureSaveLoad : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
    std::filesystem::create_directory("save");
    game_.characterXTable = {{'A', 200}};
    UsePictures({
        {"B010000", Solid(40, 30, kRed)},
        {"B011000", Patch(40, 30, {0, 0, 10, 10}, kGreen)},
        {"A000100", Patch(20, 30, {0, 0, 10, 30}, kBlue)},
        {"A000001", Patch(20, 30, {0, 0, 10, 5}, kWhite)},
    });
  }
  void TearDown() override {
    std::filesystem::current_path(home_);
    StoryTest::TearDown();
  }
  ScriptCommand* Run(uint8_t type, const std::string& arg) { return Node(type, {arg})->Execute(); }
  // A new run after a load: the display afresh, the blocks from the slot, the picture presented.
  void LoadAndShow(int slot) {
    session_.ClearScreenState();
    script_->display.Destroy();
    script_->display.Build();
    script_->pendingPicture = kPictureShown;
    ASSERT_TRUE(LoadSaveSlot(slot, *script_));
    RestoreScreenPicture(*script_);
    PlayScreenTransition(*script_);
  }
  std::vector<uint32_t> Probes() const { return {Shown(20, 20), Shown(2, 2), Shown(205, 20), Shown(205, 2)}; }
  static std::vector<uint8_t> FileBytes(const std::string& path) {
    return ReadFileBounded(path, kSaveSlotFileLimit).value_or(std::vector<uint8_t>());
  }

  static constexpr uint32_t kRed = 0xC00000, kGreen = 0x00C000, kBlue = 0x0000C0, kWhite = 0xFFFFFF;
  std::filesystem::path home_;
};

TEST_F(PictureSaveLoad, ALoadShowsTheCharacterOverTheBackgroundSheWasDrawnOn) {
  Run(CMD_GRP, "B011000");
  Run(CMD_CHR, "A000101");
  PlayScreenTransition(*script_);
  const std::vector<uint32_t> shown = Probes();
  ASSERT_EQ(shown, (std::vector<uint32_t>{kRed, kGreen, kBlue, kWhite}));
  ASSERT_EQ(SaveToSlot(*script_, 1, ""), 1);
  const std::vector<uint8_t> file = FileBytes("save/save01.dat");
  EXPECT_EQ(std::string(file.begin() + std::ptrdiff_t(kSaveBlocksOffset),
                        file.begin() + std::ptrdiff_t(kSaveBlocksOffset + 32)),
            std::string("\x03"
                        "A000101\0B011000",
                        16) +
                std::string(16, '\0'));

  Run(CMD_GRP, "BLACK");
  LoadAndShow(1);
  EXPECT_EQ(Probes(), shown);
  EXPECT_EQ(session_.screenState[kStateBackground].Backdrop(), "B011000");
}

TEST_F(PictureSaveLoad, FilesWithoutABackdropOrWithGarbageAfterTheCodeLoadAsBefore) {
  Run(CMD_GRP, "B011000");
  Run(CMD_CHR, "A000101");
  ASSERT_EQ(SaveToSlot(*script_, 1, ""), 1);
  const std::vector<uint8_t> saved = FileBytes("save/save01.dat");
  const size_t tail = kSaveBlocksOffset + 1 + 8;  // past the character code's NUL
  const struct {
    const char* what;
    uint8_t fill;
    size_t count;
  } cases[] = {
      {"zeros, as written before backdrops were kept", 0x00, 23},
      {"garbage ended by the field's NUL", 0xA5, 22},
      {"garbage to the field's end", 0x42, 23},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> file = saved;
    std::fill_n(file.begin() + std::ptrdiff_t(tail), 23, 0);
    std::fill_n(file.begin() + std::ptrdiff_t(tail), c.count, c.fill);
    ASSERT_TRUE(ReplaceFileContents("save/save02.dat", file));
    LoadAndShow(2);
    // The character over black, as such a file has always loaded.
    EXPECT_EQ(Probes(), (std::vector<uint32_t>{0, 0, kBlue, kWhite})) << c.what;
    EXPECT_EQ(session_.screenState[kStateBackground].Name(), "A000101") << c.what;
    EXPECT_EQ(session_.screenState[kStateBackground].Backdrop(), "") << c.what;
  }
}

}  // namespace
