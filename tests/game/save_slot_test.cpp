/*
 * Writes, reads, relabels and deletes save slots as real files in the test folder, and checks both
 * the bytes on disk and the state a load leaves behind. A save draws on the committed variables,
 * the session's screen blocks, the given script's page and the shown background, and raw offsets
 * into the file then pin the format down. Loads run on files made by SaveToSlot, or by
 * EncodeSaveSlot where a test needs back-log texts or a file to damage. The fixture compiles a
 * script first, because a stored page has to exist in it for a load to succeed.
 */
#include "game/save_slot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include "archive/archive_fixture.h"
#include "game/save_thumbnail.h"
#include "save_test_support.h"
#include "scene/cell_sprite.h"
#include "script/script_command.h"
#include "script/text_script.h"
#include "surface/image_fixtures.h"
#include "surface/surface.h"

namespace {

// Returns a std::string so that embedded NULs take part in the comparison. There is no bounds
// check: offset + n must lie within the file.
std::string At(const std::vector<uint8_t>& f, size_t offset, size_t n) {
  return std::string(reinterpret_cast<const char*>(f.data()) + offset, n);
}
// Assembles the bytes little-endian whatever the host's order: 7, 0, 0, 0 gives 7.
uint32_t U32At(const std::vector<uint8_t>& f, size_t offset) {
  return uint32_t(f[offset]) | uint32_t(f[offset + 1]) << 8 | uint32_t(f[offset + 2]) << 16 |
         uint32_t(f[offset + 3]) << 24;
}
// The range is half-open: AllZero(f, 10, 40) looks at bytes 10 to 39. An empty range counts as
// zero.
bool AllZero(const std::vector<uint8_t>& f, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (f[i] != 0) return false;
  return true;
}

// Lets unique_ptr end a surface through Release() instead of delete.
struct SurfaceRelease {
  void operator()(Surface* s) const { s->Release(); }
};
struct NodeDestroy {
  void operator()(CellSprite* s) const { s->Destroy(); }
};

// An 800 x 600 background, the top half one colour and the bottom half another, shown by the
// script's background sprite as during a run.
class ShownBackground {
 public:
  // The display receives a raw pointer to the sprite, so this object has to stay alive across the
  // saves that are meant to show it.
  ShownBackground(GuiScript& gui, uint32_t top, uint32_t bottom) : gui_(gui), surface_(CreateSurface(32)) {
    surface_->Create(800, 600);
    const Rect upper{0, 0, 800, 300}, lower{0, 300, 800, 600};
    surface_->FillRect(&upper, top, 255);
    surface_->FillRect(&lower, bottom, 255);
    sprite_.reset(new CellSprite(surface_.get(), nullptr, 0));
    gui_.display.backgroundSprite = sprite_.get();
  }
  // The display lets go of the sprite before the members die. They die in reverse order of
  // declaration, so the sprite goes before the surface it was built on.
  ~ShownBackground() { gui_.display.backgroundSprite = nullptr; }

 private:
  GuiScript& gui_;
  std::unique_ptr<Surface, SurfaceRelease> surface_;
  std::unique_ptr<CellSprite, NodeDestroy> sprite_;
};

// B, G, R of a thumbnail pixel in the file; row 0 is the bottom row.
uint32_t FilePixel(const std::vector<uint8_t>& f, size_t fileRow, size_t x) {
  // Skips the 40-byte bitmap header, then counts rows of 140 pixels at four bytes each. Row 104,
  // column 70 is at 60 + 40 + 104 * 560 + 280 = 58620.
  const size_t at = kSaveThumbnailOffset + 40 + fileRow * kThumbnailWidth * 4 + x * 4;
  return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8 | uint32_t(f[at + 2]) << 16;
}

// Adds a compiled script to the save folder and collects its page numbers, so that tests can store
// pages which a load accepts.
class SaveSlot : public SaveTest {
 protected:
  // Four pages: the breaks after the first three lines can be resumed from.
  void SetUp() override {
    SaveTest::SetUp();
    script_.Compile(Sjis(u8"一\n\n二\n\n三\n\n四\n"), "t.txt");
    for (const ScriptCommand* node = script_.FirstCommand(); node; node = node->NextCommand())
      if (node->type == CMD_PAGE) pages_.push_back(node->page);
    // A fatal failure here keeps the test body from running, so the tests can index pages_[0] and
    // pages_[1] without a check of their own.
    ASSERT_GE(pages_.size(), 3u);
  }
  // Encodes a loadable file directly, since SaveToSlot would not store the back-log text. The
  // damage cases count their offsets from exactly these contents, so a change here moves them.
  std::vector<uint8_t> ValidFile() {
    SaveSlotData data;
    data.page = pages_[1];
    data.blocks[kStateBackground].kind = 2;
    std::memcpy(data.blocks[kStateBackground].name, "abc0001", 7);
    data.backLog = {"one"};
    data.variables = {{"COUNT", 5}, {"LOOP", -2}};
    return EncodeSaveSlot(data);
  }

  std::vector<int32_t> pages_;
};

}  // namespace

TEST_F(SaveSlot, OneCommittedVariableIsLaidOutByteForByte) {
  Commit("COUNT", 5);
  LiveVariables.SetInt("COUNT", 9);  // changed since the page break: not saved
  script_.currentPage = 7;
  SetBlock(kStateBackground, 2, "abc0001");
  SetBlock(kStateMusic, 1, "bgm01");
  ASSERT_EQ(SaveToSlot(script_, 1, "first"), 1);
  const std::vector<uint8_t> f = FileBytes("save/save01.dat");
  // The blocks start at 65636; five of 32 bytes reach 65796, and 12 bytes of back log and
  // variables end the file at 65808.
  ASSERT_EQ(f.size(), 65808u);
  EXPECT_EQ(U32At(f, 0), 0u);
  // The explicit length keeps the NUL in the expected string; built from the literal alone, it
  // would stop there.
  EXPECT_EQ(At(f, 4, 6), std::string("first\0", 6));
  EXPECT_TRUE(AllZero(f, 10, 40));
  EXPECT_GE(U32At(f, 40) & 0xFFFF, 2000u);  // the year
  EXPECT_EQ(U32At(f, 56), 7u);
  // A bitmap header: 40 bytes long, 140 pixels wide, 105 rows, one plane, 32 bits per pixel. A
  // positive row count means that the bottom row is stored first.
  const uint8_t header[16] = {40, 0, 0, 0, 140, 0, 0, 0, 105, 0, 0, 0, 1, 0, 32, 0};
  EXPECT_EQ(At(f, 60, 16), std::string(reinterpret_cast<const char*>(header), 16));
  EXPECT_TRUE(AllZero(f, 76, 100));
  EXPECT_TRUE(AllZero(f, 100, 58900));  // nothing shown: a black thumbnail
  EXPECT_TRUE(AllZero(f, 58900, 65636));
  // The literal is split because a, b, c and the digits are hex digits too, and would be read as
  // part of the \x02 escape. One kind byte, seven of name and 24 zeros fill the 32-byte block.
  EXPECT_EQ(At(f, 65636, 32), std::string("\x02"
                                          "abc0001") +
                                  std::string(24, '\0'));
  EXPECT_EQ(At(f, 65636 + 32, 32), std::string(32, '\0'));
  EXPECT_EQ(At(f, 65636 + 64, 32), std::string("\x01"
                                               "bgm01") +
                                       std::string(26, '\0'));
  // The first NUL is the empty string that ends an empty back log. Then come COUNT with its NUL,
  // the value 5 in four bytes, and an empty name that ends the variables: 1 + 6 + 4 + 1 = 12.
  EXPECT_EQ(At(f, 65796, 12), std::string("\0COUNT\0\x05\0\0\0\0", 12));
  EXPECT_FALSE(Exists("save/save01.dat.tmp"));
}

// In Shift-JIS the sixteen kana take 32 bytes. After a leading x, a cut at byte 30 would fall
// inside a character, so 1 + 14 * 2 = 29 bytes are kept.
TEST_F(SaveSlot, CommentsKeepThirtyBytesWithoutSplittingACharacter) {
  const struct {
    std::string comment, stored;
  } cases[] = {
      {"", ""},
      {std::string(30, 'a'), std::string(30, 'a')},
      {std::string(31, 'b'), std::string(30, 'b')},
      {Sjis(u8"ああああああああああああああああ"), Sjis(u8"あああああああああああああああ")},  // 32 bytes to 30
      {"x" + Sjis(u8"いいいいいいいいいいいいいいいい"), "x" + Sjis(u8"いいいいいいいいいいいいいい")},  // 29, not 30
  };
  for (const auto& c : cases) {
    ASSERT_EQ(SaveToSlot(script_, 2, c.comment), 1);
    std::array<uint8_t, kSaveListHeadSize> head{};
    ASSERT_EQ(ReadSaveSlotHeader(2, head), 1);
    EXPECT_EQ(DecodeSaveSlotHead(head).comment, c.stored);
    const std::vector<uint8_t> f = FileBytes("save/save02.dat");
    // The field is zero from the end of the text up to byte 40, so nothing of the longer comment
    // saved by an earlier case shows through.
    EXPECT_TRUE(AllZero(f, 4 + c.stored.size(), 40));
  }
}

TEST_F(SaveSlot, CommentChangeKeepsTheRest) {
  Commit("COUNT", 5);
  ASSERT_EQ(SaveToSlot(script_, 3, "old comment"), 1);
  const std::vector<uint8_t> before = FileBytes("save/save03.dat");
  ASSERT_EQ(SetSaveSlotComment(3, "new"), 1);
  const std::vector<uint8_t> after = FileBytes("save/save03.dat");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(At(after, 4, 36), std::string("new") + std::string(33, '\0'));
  // Everything behind the comment field stays the same, the save time included: a new comment does
  // not make the save look newer.
  EXPECT_EQ(At(after, 40, after.size() - 40), At(before, 40, before.size() - 40));
  // A slot without a file yields 0, and no file is created for it.
  EXPECT_EQ(SetSaveSlotComment(4, "none"), 0);
  EXPECT_FALSE(Exists("save/save04.dat"));
}

TEST_F(SaveSlot, ThumbnailShowsTheBackgroundBottomRowFirst) {
  ShownBackground shown(script_, 0xFF0000, 0x0000FF);  // red over blue
  ASSERT_EQ(SaveToSlot(script_, 5, ""), 1);
  const std::vector<uint8_t> f = FileBytes("save/save05.dat");
  EXPECT_EQ(FilePixel(f, 0, 0), 0x0000FFu);
  EXPECT_EQ(FilePixel(f, 0, 139), 0x0000FFu);
  EXPECT_EQ(FilePixel(f, 104, 70), 0xFF0000u);
  // The dialog's preview loads the block as it stands.
  std::array<uint8_t, kSaveThumbnailBlockSize> block{};
  ASSERT_EQ(ReadSaveSlotThumbnail(5, block), 1);
  std::unique_ptr<Surface, SurfaceRelease> preview(CreateSurface(32));
  ASSERT_EQ(preview->LoadBitmap(block.data(), block.size()), 1);
  EXPECT_EQ(preview->GetWidth(), kThumbnailWidth);
  EXPECT_EQ(preview->GetRows(), kThumbnailHeight);
  // Pixels lie in memory as B, G, R, so index 2 is red and index 0 is blue. Row 0 of the loaded
  // surface is the top, unlike row 0 of the file.
  EXPECT_EQ(preview->PixelAddress(3, 0)[2], 0xFF);    // top row red
  EXPECT_EQ(preview->PixelAddress(3, 104)[0], 0xFF);  // bottom row blue
}

TEST_F(SaveSlot, ABackgroundImageUsesItsThumbnailFromTheScriptArchive) {
  PngSpec green;
  green.colourType = PNG_COLOR_TYPE_RGB;
  green.rows = {{0, 200, 0}};
  const ByteVec png = EncodePng(green);
  const auto image = BuildArchive({}, {{"thumb/abc.png", std::string(png.begin(), png.end())}});
  ArchiveHolder archive(OpenArchive(WriteImage(dir_, image, "script.saf")));
  ASSERT_TRUE(archive);
  game_.scriptArchive = archive.get();
  // Both halves are blue, so a green sample (200 is 0xC8) must come from the archive's picture,
  // whichever row is read.
  ShownBackground shown(script_, 0x0000FF, 0x0000FF);
  // The digits at the end of abc0102 play no part in finding thumb/abc.png. A different kind, or a
  // name without a picture, falls back to what the background sprite shows.
  const struct {
    uint8_t kind;
    const char* name;
    uint32_t pixel;
  } cases[] = {
      {2, "abc0102", 0x00C800},  // thumb/abc
      {2, "ABC0300", 0x00C800},  // found without regard to case
      {2, "xyz0001", 0x0000FF},  // no thumbnail: the background
      {3, "abc0102", 0x0000FF},  // a character picture: the background
      {0, "", 0x0000FF},
  };
  for (const auto& c : cases) {
    SetBlock(kStateBackground, c.kind, c.name);
    ASSERT_EQ(SaveToSlot(script_, 6, ""), 1);
    EXPECT_EQ(FilePixel(FileBytes("save/save06.dat"), 50, 70), c.pixel) << c.name;
  }
  // The archive holder is local to this test, while game_ lives on in the fixture, so the borrowed
  // pointer is cleared before the holder goes.
  game_.scriptArchive = nullptr;
}

TEST_F(SaveSlot, ALoadInANewPassRestoresPageVariablesAndBlocksWithAnEmptyBackLog) {
  Commit("COUNT", 5);
  Commit("LOOP", 2);
  script_.currentPage = pages_[1];
  SetBlock(kStateBackground, 2, "abc0001");
  SetBlock(kStateSecondCharacter, 1, "chr0203");
  SetBlock(kStateEffect2, 2, "wave");
  session_.AddBackLogEntry({"shown before the save", std::string("v01")});
  ASSERT_EQ(SaveToSlot(script_, 8, "round trip"), 1);
  // Copied now, because ResetGame replaces the whole session.
  const ScreenState saved = session_.screenState;

  ResetGame();
  // A variable of the new pass that the save does not know. The load has to drop it, and Live then
  // reports -999 for a missing entry.
  Commit("OTHER", 1);
  ASSERT_TRUE(LoadSaveSlot(8, script_));
  EXPECT_EQ(session_.resumePage, pages_[1]);
  EXPECT_EQ(Live("COUNT"), 5);
  EXPECT_EQ(Live("LOOP"), 2);
  EXPECT_EQ(Live("OTHER"), -999);
  EXPECT_EQ(SavedVariables.size(), 2u);
  EXPECT_EQ(SavedVariables.Find(VAR_INTEGER, "COUNT")->value, 5);
  for (size_t i = 0; i < kScreenStateBlocks; ++i) {
    EXPECT_EQ(session_.screenState[i].kind, saved[i].kind);
    EXPECT_STREQ(session_.screenState[i].name, saved[i].name);
  }
  EXPECT_TRUE(session_.backLog.empty());
}

TEST_F(SaveSlot, StoredTextsBecomeBackLogEntriesWithoutVoice) {
  SaveSlotData data;
  data.page = pages_[0];
  data.backLog = {"one", "two"};
  // Goes around SaveToSlot, which leaves the back log out, to show that a load still takes in
  // texts when a file has them.
  WriteBytes("save/save09.dat", EncodeSaveSlot(data));
  ASSERT_TRUE(LoadSaveSlot(9, script_));
  ASSERT_EQ(session_.backLog.size(), 2u);
  EXPECT_EQ(session_.backLog[0].text, "one");
  EXPECT_EQ(session_.backLog[1].text, "two");
  EXPECT_FALSE(session_.backLog[1].voice.has_value());
}

TEST_F(SaveSlot, DamagedFilesAreRefusedAndChangeNothing) {
  const std::vector<uint8_t> valid = ValidFile();
  // The five blocks take 160 bytes and "one" with its NUL and the empty string five more. From
  // here, 3 bytes cut into COUNT, and 8 leave two of the value's four bytes.
  const size_t vars = kSaveBlocksOffset + 160 + 5;  // after "one", then the empty string
  // Each entry damages one thing. Bytes 64, 68 and 74 are width, row count and depth in the bitmap
  // header; four 0xFF bytes make the row count -1, which means top-down. The kinds allowed depend
  // on the block: 2 is good for the background but refused for music.
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"empty", [](auto& f) { f.clear(); }},
      {"cut after the list head", [](auto& f) { f.resize(56); }},
      {"cut in the thumbnail", [](auto& f) { f.resize(30000); }},
      {"cut in the blocks", [](auto& f) { f.resize(kSaveBlocksOffset + 40); }},
      {"cut in the back log", [](auto& f) { f.resize(kSaveBlocksOffset + 162); }},
      {"cut after the back log", [vars](auto& f) { f.resize(vars); }},
      {"cut in a name", [vars](auto& f) { f.resize(vars + 3); }},
      {"cut in a value", [vars](auto& f) { f.resize(vars + 8); }},
      {"no end of the variables", [](auto& f) { f.pop_back(); }},
      {"huge kind", [](auto& f) { f[kSaveBlocksOffset] = 0xFF; }},
      {"unknown background kind", [](auto& f) { f[kSaveBlocksOffset] = 4; }},
      {"unknown music kind", [](auto& f) { f[kSaveBlocksOffset + 64] = 2; }},
      {"unknown effect kind", [](auto& f) { f[kSaveBlocksOffset + 128] = 3; }},
      {"unterminated name", [](auto& f) { std::fill_n(f.begin() + kSaveBlocksOffset + 33, 31, 'x'); }},
      {"thumbnail width", [](auto& f) { f[64] = 141; }},
      {"thumbnail rows top-down", [](auto& f) { std::fill_n(f.begin() + 68, 4, 0xFF); }},
      {"thumbnail depth", [](auto& f) { f[74] = 24; }},
      {"page that does not exist", [](auto& f) { f[56] = 99; }},
      {"back-log text past the limit",
       [](auto& f) { f.insert(f.begin() + kSaveBlocksOffset + 160, kSaveStringLimit + 1, 'y'); }},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> f = valid;
    c.damage(f);
    WriteBytes("save/save10.dat", f);
    // Every case starts from known state of its own, so that a load which fails halfway would show
    // up as a changed page, variable, block or back log.
    ResetGame();
    Commit("KEPT", 1);
    session_.resumePage = 42;
    SetBlock(kStateBackground, 1, "");
    session_.AddBackLogEntry({"kept", std::nullopt});
    DebugCapture debug;
    EXPECT_FALSE(LoadSaveSlot(10, script_)) << c.what;
    EXPECT_NE(debug.All().find("load:"), std::string::npos) << c.what;
    EXPECT_EQ(session_.resumePage, 42) << c.what;
    EXPECT_EQ(Live("KEPT"), 1) << c.what;
    EXPECT_EQ(SavedVariables.size(), 1u) << c.what;
    EXPECT_EQ(session_.screenState[kStateBackground].kind, 1) << c.what;
    ASSERT_EQ(session_.backLog.size(), 1u) << c.what;
  }
  // The same bytes undamaged do load, so the refusals above are due to the damage. LOOP also shows
  // that negative values survive.
  WriteBytes("save/save10.dat", valid);
  EXPECT_TRUE(LoadSaveSlot(10, script_));
  EXPECT_EQ(Live("LOOP"), -2);
  EXPECT_FALSE(LoadSaveSlot(11, script_));  // no such file
}

TEST_F(SaveSlot, TheListReadsOnlyTheHeadAndThePreviewOnlyAValidThumbnail) {
  ASSERT_EQ(SaveToSlot(script_, 12, "short"), 1);
  std::vector<uint8_t> f = FileBytes("save/save12.dat");
  // 56 bytes end just after the time, which is enough for the list but leaves no thumbnail to
  // read. The later cut to 40 bytes loses the time too, and the head is refused.
  f.resize(56);
  WriteBytes("save/save12.dat", f);
  std::array<uint8_t, kSaveListHeadSize> head{};
  ASSERT_EQ(ReadSaveSlotHeader(12, head), 1);
  EXPECT_EQ(DecodeSaveSlotHead(head).comment, "short");
  EXPECT_GE(DecodeSaveSlotHead(head).time.year, 2000);
  std::array<uint8_t, kSaveThumbnailBlockSize> block{};
  EXPECT_EQ(ReadSaveSlotThumbnail(12, block), 0);
  f.resize(40);
  WriteBytes("save/save12.dat", f);
  EXPECT_EQ(ReadSaveSlotHeader(12, head), 0);
  std::vector<uint8_t> bad = ValidFile();
  // Turns the bitmap header's own size from 40 into 41.
  bad[60] = 41;
  WriteBytes("save/save12.dat", bad);
  EXPECT_EQ(ReadSaveSlotThumbnail(12, block), 0);
  // A comment that fills its field without a NUL ends there.
  std::fill_n(bad.begin() + 4, 36, 'c');
  WriteBytes("save/save12.dat", bad);
  ASSERT_EQ(ReadSaveSlotHeader(12, head), 1);
  EXPECT_EQ(DecodeSaveSlotHead(head).comment, std::string(36, 'c'));
  EXPECT_EQ(ReadSaveSlotHeader(13, head), 0);
}

// The page comes from the script the save is given, whatever another script has reached.
TEST_F(SaveSlot, TheSaveStoresThePageOfTheScriptItIsGiven) {
  // Both scripts share one game and one session, so storing 3 and not 9 shows that the page is
  // read from the argument.
  GuiScript other(game_, session_);
  other.currentPage = 9;
  script_.currentPage = 3;
  ASSERT_EQ(SaveToSlot(script_, 15, ""), 1);
  EXPECT_EQ(U32At(FileBytes("save/save15.dat"), 56), 3u);
}

TEST_F(SaveSlot, AFailedWriteLeavesThePreviousSave) {
  if (!Exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  script_.currentPage = 3;
  ASSERT_EQ(SaveToSlot(script_, 14, "before"), 1);
  const std::vector<uint8_t> before = FileBytes("save/save14.dat");
  // Writes to /dev/full fail as on a full disk.
  std::filesystem::create_symlink("/dev/full", "save/save14.dat.tmp");
  // A different page and comment, so the old file could not stay equal if any of this save reached
  // it.
  script_.currentPage = 4;
  DebugCapture debug;
  EXPECT_EQ(SaveToSlot(script_, 14, "after"), 0);
  EXPECT_EQ(FileBytes("save/save14.dat"), before);
  // exists() follows links and /dev/full exists, so a link left behind would be noticed here.
  EXPECT_FALSE(Exists("save/save14.dat.tmp"));
  EXPECT_NE(debug.All().find("cannot write save/save14.dat"), std::string::npos);
}

TEST_F(SaveSlot, SlotNumbersRunFromOneToNinetyNine) {
  EXPECT_EQ(SaveSlotPath(1), "save/save01.dat");
  EXPECT_EQ(SaveSlotPath(99), "save/save99.dat");
  EXPECT_EQ(SaveSlotPath(0), "");
  EXPECT_EQ(SaveToSlot(script_, 0, ""), 0);
  EXPECT_EQ(SaveToSlot(script_, 100, ""), 0);
  EXPECT_EQ(SaveSlotExists(100), 0);
  ASSERT_EQ(SaveToSlot(script_, 99, ""), 1);
  EXPECT_NE(SaveSlotExists(99), 0);
  // Deleting reports 0 for success and nonzero when there is nothing to delete, the reverse of
  // SaveToSlot's 1 and 0.
  EXPECT_EQ(DeleteSaveSlot(99), 0);
  EXPECT_EQ(SaveSlotExists(99), 0);
  EXPECT_NE(DeleteSaveSlot(99), 0);
}
