#include "game/back_log_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "base/error.h"
#include "base/frame_wait.h"
#include "base/input.h"
#include "base/settings.h"
#include "game/picture_fixture.h"
#include "game/sound_by_name.h"
#include "game/sound_volume.h"
#include "platform/message_box.h"
#include "scene/buffered_screen.h"
#include "scene/canvas_sprite.h"
#include "sound/ogg_fixture.h"
#include "sound/sound_system.h"

namespace {

constexpr uint32_t kIconA = 0xFF0000, kIconB = 0x00FF00;
constexpr int kVoiceFrames = 30000;

InputSnapshot Pointer(int32_t x, int32_t y, uint32_t pressed = 0, uint32_t repeat = 0, uint32_t held = 0) {
  InputSnapshot input;
  input.pointerX = x;
  input.pointerY = y;
  input.pressed = pressed;
  input.repeat = repeat;
  input.held = held;
  return input;
}
InputSnapshot Keys(uint32_t pressed, uint32_t repeat = 0) { return Pointer(400, 300, pressed, repeat); }
InputSnapshot Wheel(int32_t wheel) {
  InputSnapshot input = Keys(0);
  input.wheel = wheel;
  return input;
}

class BackLog : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    const Rect a{40, 376, 88, 424}, b{88, 376, 136, 424};
    sheet_->FillRect(&a, kIconA, 255);
    sheet_->FillRect(&b, kIconB, 255);
    sound_ = std::make_unique<OfflineSound>();
    std::vector<FixtureFile> files;
    for (const char* name : {"voice/A1.ogg", "voice/B2.ogg"})
      files.push_back({name, EncodeOgg(TonePcm(1, 22050, kVoiceFrames), 1, 22050)});
    game_.soundArchive = OpenArchive(WriteImage(soundDir_, BuildArchive({}, files), "sound.saf"));
    ASSERT_NE(game_.soundArchive, nullptr);
    SettingsBlock.voiceOn = 1;
    SettingsBlock.voiceVolume = 100;
    SetMessageBoxHook([this](std::string_view text, std::string_view, unsigned) {
      boxes_.push_back(std::string(text));
      return boxAnswer_;
    });
    // Whatever the game shows under the shade: white.
    under_ = new CanvasSprite(800, 600);
    under_->FillRect(nullptr, 0xFFFFFF, 255);
    MainScreen->AddChild(under_);
    WaitFrame();
  }
  void TearDown() override {
    SetMessageBoxHook(nullptr);
    under_->Destroy();
    sound_.reset();
    ArchiveClose(game_.soundArchive);
    game_.soundArchive = nullptr;
    StoryTest::TearDown();
  }
  // n entries of one line each ("n" and its number), the voices given to the first ones.
  void Fill(int n, std::vector<std::optional<std::string>> voices = {}) {
    for (int i = 0; i < n; ++i)
      session_.backLog.push_back(
          {"message " + std::to_string(i), size_t(i) < voices.size() ? voices[size_t(i)] : std::nullopt});
  }
  // Whether the row of the pane (24 pixels) shows white text over the shade.
  bool RowLit(int row) const {
    for (int y = 24 * row; y < 24 * row + 24; ++y)
      for (int x = 124; x < 676; ++x)
        if (IsBright(Shown(x, y))) return true;
    return false;
  }
  static bool IsBright(uint32_t rgb) {
    return (rgb >> 16 & 0xFF) > 0xC0 && (rgb >> 8 & 0xFF) > 0xC0 && (rgb & 0xFF) > 0xC0;
  }
  // The icon's colour through the shade (over the white under it, a quarter shows).
  bool ShowsIcon(int x, int y, uint32_t colour) const {
    const uint32_t rgb = Shown(x, y);
    for (int shift : {16, 8, 0}) {
      const uint32_t channel = rgb >> shift & 0xFF;
      if ((colour >> shift & 0xFF) ? channel < 0xE0 : channel > 0x50) return false;
    }
    return true;
  }
  bool VoicePlaying() const { return IsStreamPlaying(GetStreamChannelId(kVoiceChannel)); }

  TempDir soundDir_;
  std::unique_ptr<OfflineSound> sound_;
  std::vector<std::string> boxes_;
  int boxAnswer_ = IDIGNORE;
  CanvasSprite* under_ = nullptr;
};

TEST_F(BackLog, OpensAtTheNewestLinesOverTheShadedScreenWithTheThumbAtTheBottom) {
  Fill(100);
  BackLogScreen screen(*script_);
  WaitFrame();
  EXPECT_EQ(screen.LineCount(), 200u);
  EXPECT_EQ(screen.Top(), 175);
  ASSERT_TRUE(screen.HasThumb());
  EXPECT_EQ(screen.ThumbY(), 532);
  // Line 175 is a blank line, 176 the text of entry 88.
  EXPECT_FALSE(RowLit(0));
  EXPECT_TRUE(RowLit(1));
  EXPECT_TRUE(RowLit(23));
  EXPECT_FALSE(RowLit(24));
  // Black at level 192 over white leaves a quarter of it.
  const uint32_t shaded = Shown(10, 590);
  EXPECT_NEAR(int(shaded & 0xFF), 0x40, 2);
  EXPECT_EQ(shaded, Shown(600, 590));
  // The scroll bar and the thumb are cells of the sheet.
  EXPECT_EQ(Shown(690, 300), 0x3366CCu);
  EXPECT_EQ(Shown(700, 540), 0x3366CCu);
}

TEST_F(BackLog, UpTo25LinesThereIsNoThumbAndNoScrolling) {
  const struct {
    int entries;
    bool twoLines;  // one entry more of two text lines
    size_t lines;
    bool thumb;
  } cases[] = {{0, false, 0, false}, {11, true, 25, false}, {12, false, 24, false}, {13, false, 26, true}};
  for (const auto& c : cases) {
    session_.backLog.clear();
    Fill(c.entries);
    if (c.twoLines) session_.backLog.push_back({"one\ntwo", std::nullopt});
    BackLogScreen screen(*script_);
    EXPECT_EQ(screen.LineCount(), c.lines) << c.entries;
    EXPECT_EQ(screen.HasThumb(), c.thumb) << c.entries;
    if (c.thumb) continue;
    for (const InputSnapshot& input : {Keys(0, kInputUp), Keys(0, kInputDown), Wheel(120), Wheel(-120),
                                       Pointer(700, 20, 0, kInputLeftClick), Pointer(700, 570, 0, kInputLeftClick)}) {
      EXPECT_TRUE(screen.Step(input));
      EXPECT_EQ(screen.Top(), 0) << c.entries;
    }
  }
}

TEST_F(BackLog, ScrollingStopsAtTheFirstLineAndWhenTheLastLineIsTheLastVisible) {
  Fill(30);  // 60 lines, tops 0 to 35
  BackLogScreen screen(*script_);
  for (int i = 0; i < 40; ++i) {
    EXPECT_TRUE(screen.Step(Keys(0, kInputUp)));
    const int32_t top = std::max(35 - i - 1, 0);
    ASSERT_EQ(screen.Top(), top) << i;
    EXPECT_EQ(screen.ThumbY(), 36 + top * 496 / 35) << i;
  }
  WaitFrame();
  EXPECT_TRUE(RowLit(0));
  EXPECT_FALSE(RowLit(1));
  for (int i = 0; i < 40; ++i) screen.Step(Keys(0, kInputDown));
  EXPECT_EQ(screen.Top(), 35);
  EXPECT_EQ(screen.ThumbY(), 532);
  WaitFrame();
  EXPECT_FALSE(RowLit(24));  // the last line is the blank one after the newest entry
  EXPECT_TRUE(RowLit(23));
}

TEST_F(BackLog, TheWheelTheArrowsAndTheCursorKeysScrollOneLineAFrame) {
  Fill(50);  // tops 0 to 75
  const struct {
    const char* what;
    InputSnapshot input;
    int32_t moved;
  } cases[] = {
      {"wheel up", Wheel(120), -1},
      {"wheel up by three notches", Wheel(360), -1},
      {"wheel down", Wheel(-120), 1},
      {"cursor up", Keys(0, kInputUp), -1},
      {"cursor down", Keys(0, kInputDown), 1},
      {"cursor up only pressed, no repeat", Keys(kInputUp), 0},
      {"up arrow", Pointer(700, 20, 0, kInputLeftClick), -1},
      {"up arrow's last row", Pointer(719, 35, 0, kInputLeftClick), -1},
      {"below the up arrow", Pointer(700, 36, 0, kInputLeftClick), 0},
      {"down arrow", Pointer(700, 570, 0, kInputLeftClick), 1},
      {"right of the down arrow", Pointer(720, 570, 0, kInputLeftClick), 0},
      {"down arrow held without a repeat", Pointer(700, 570, 0, 0, kInputLeftClick), 0},
  };
  for (const auto& c : cases) {
    BackLogScreen screen(*script_);
    for (int i = 0; i < 30; ++i) screen.Step(Keys(0, kInputUp));
    ASSERT_EQ(screen.Top(), 45);
    EXPECT_TRUE(screen.Step(c.input));
    EXPECT_EQ(screen.Top(), 45 + c.moved) << c.what;
    EXPECT_EQ(screen.ThumbY(), BackLogThumbY(45 + c.moved, 100)) << c.what;
  }
}

TEST_F(BackLog, DraggingTheThumbMovesItWithThePointerAndPicksTheTopLine) {
  Fill(100);  // tops 0 to 175
  BackLogScreen screen(*script_);
  // Taken 8 pixels below its top.
  EXPECT_TRUE(screen.Step(Pointer(700, 540, kInputLeftClick, kInputLeftClick, kInputLeftClick)));
  EXPECT_TRUE(screen.Dragging());
  EXPECT_EQ(screen.Top(), 175);
  const struct {
    int32_t pointerY, thumbY, top;
  } moves[] = {{300, 292, 90}, {301, 293, 90}, {0, 36, 0}, {-50, 36, 0}, {45, 37, 0}, {2000, 532, 175}, {308, 300, 93}};
  for (const auto& m : moves) {
    // Nothing but the drag counts meanwhile: not the wheel, the keys or Esc.
    InputSnapshot input = Pointer(700, m.pointerY, kInputEscape, kInputUp, kInputLeftClick);
    input.wheel = 120;
    EXPECT_TRUE(screen.Step(input));
    EXPECT_EQ(screen.ThumbY(), m.thumbY) << m.pointerY;
    EXPECT_EQ(screen.Top(), m.top) << m.pointerY;
  }
  WaitFrame();
  EXPECT_EQ(Shown(700, 301), 0x3366CCu);
  // Letting go ends the drag, and that frame's other input counts again.
  EXPECT_TRUE(screen.Step(Keys(0, kInputUp)));
  EXPECT_FALSE(screen.Dragging());
  EXPECT_EQ(screen.Top(), 92);
  EXPECT_EQ(screen.ThumbY(), BackLogThumbY(92, 200));
  // A press beside the thumb does not take it.
  screen.Step(Pointer(691, BackLogThumbY(92, 200) + 5, kInputLeftClick, kInputLeftClick, kInputLeftClick));
  EXPECT_FALSE(screen.Dragging());
}

TEST_F(BackLog, EscOrARightClickLeaves) {
  Fill(3);
  BackLogScreen screen(*script_);
  const struct {
    const char* what;
    uint32_t pressed;
    bool stays;
  } cases[] = {{"nothing", 0, true},
               {"left click", kInputLeftClick, true},
               {"Enter", kInputEnter, true},
               {"Esc", kInputEscape, false},
               {"right click", kInputRightClick, false}};
  for (const auto& c : cases) EXPECT_EQ(screen.Step(Keys(c.pressed)), c.stays) << c.what;
}

TEST_F(BackLog, TheVoiceLetterPicksTheIconBesideTheEntrysFirstLine) {
  // 30 entries, tops 0 to 35: entry i starts at line 2i.
  Fill(30, {"A1", std::nullopt, "b2"});
  session_.backLog[16].voice = "a9";  // line 32
  session_.backLog[17].voice = "B9";  // line 34
  BackLogScreen screen(*script_);
  for (int i = 0; i < 35; ++i) screen.Step(Keys(0, kInputUp));
  WaitFrame();
  auto shownRed = [&](int x, int y) { return ShowsIcon(x, y, kIconA); };
  auto shownGreen = [&](int x, int y) { return ShowsIcon(x, y, kIconB); };
  EXPECT_TRUE(shownRed(48, 24));  // A at line 0
  EXPECT_TRUE(shownRed(71, 47));
  EXPECT_FALSE(shownRed(48, 48));
  EXPECT_FALSE(shownRed(72, 24));
  EXPECT_TRUE(shownGreen(48, 4 * 24 + 24));  // b at line 4
  EXPECT_FALSE(shownRed(48, 2 * 24 + 30) || shownGreen(48, 2 * 24 + 30));
  // Scrolled to line 10: line 32 is the 23rd row, line 34 the last, where no icon is drawn.
  for (int i = 0; i < 10; ++i) screen.Step(Keys(0, kInputDown));
  WaitFrame();
  EXPECT_TRUE(shownRed(48, 22 * 24 + 24));
  EXPECT_FALSE(shownGreen(48, 24 * 24 + 10));
  EXPECT_FALSE(shownRed(48, 10));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(BackLog, AnotherLetterShowsTheAssertionBoxAndNoIconWhateverTheAnswer) {
  const int livingSurfaces = LiveSurfaces;
  ::Node* const last = MainScreen->GetLastChild();
  for (int answer : {IDIGNORE, IDRETRY}) {
    boxes_.clear();
    boxAnswer_ = answer;
    session_.backLog.clear();
    Fill(3, {"V1", "A1"});
    {
      BackLogScreen screen(*script_);
      WaitFrame();
      ASSERT_EQ(boxes_.size(), 1u) << answer;
      EXPECT_NE(boxes_[0].find("Assert(BackLog);"), std::string::npos) << boxes_[0];
      EXPECT_NE(boxes_[0].find("File script/scr_gui, line 3407.  ボイス番号が規定外です"), std::string::npos) << answer;
      EXPECT_FALSE(ShowsIcon(48, 24, kIconA) || ShowsIcon(48, 24, kIconB));
      EXPECT_TRUE(ShowsIcon(48, 72, kIconA));
      // The place of the missing icon plays nothing; the A icon below it does.
      screen.Step(Pointer(48, 30, kInputLeftClick));
      EXPECT_FALSE(VoicePlaying());
      screen.Step(Pointer(48, 60, kInputLeftClick));
      EXPECT_TRUE(VoicePlaying());
      // Each redraw with the entry in sight asks again.
      screen.Step(Wheel(120));
      EXPECT_EQ(boxes_.size(), 1u);
    }
    EXPECT_FALSE(VoicePlaying());
  }
  // Abort leaves the screen at once with its error, and takes down what it built.
  boxAnswer_ = IDABORT;
  try {
    BackLogScreen screen(*script_);
    FAIL() << "no error";
  } catch (const ExceptionHandle& e) {
    EXPECT_NE(std::string(e.message).find("Assert(BackLog);"), std::string::npos);
  }
  EXPECT_EQ(MainScreen->GetLastChild(), last);
  EXPECT_EQ(LiveSurfaces, livingSurfaces);
}

TEST_F(BackLog, AClickOnAnIconPlaysItsVoiceFromTheStartAndAnyOtherClickStopsIt) {
  // Entry i starts at line 2i; 30 entries, tops 0 to 35, the screen opens at 35.
  Fill(30);
  session_.backLog[18].voice = "A1";  // line 36, row 1
  session_.backLog[19].voice = "B2";  // line 38, row 3
  session_.backLog[29].voice = "A1";  // line 58, row 23
  session_.backLog[17].voice = "B2";  // line 34, above the top
  BackLogScreen screen(*script_);
  screen.Step(Pointer(30, 24 + 47, kInputLeftClick));
  EXPECT_TRUE(VoicePlaying());
  EXPECT_EQ(game_.nowPlaying.Name(kVoiceChannel), "A1");
  const int32_t first = GetStreamChannelId(kVoiceChannel);
  sound_->Run(44100);
  ASSERT_TRUE(VoicePlaying());
  EXPECT_GT(GetStreamChannel(kVoiceChannel)->playedBytes, 0u);
  // Again while it plays: from the start.
  screen.Step(Pointer(60, 30, kInputLeftClick));
  EXPECT_NE(GetStreamChannelId(kVoiceChannel), first);
  EXPECT_EQ(GetStreamChannel(kVoiceChannel)->playedBytes, 0u);
  screen.Step(Pointer(48, 3 * 24 + 10, kInputLeftClick));
  EXPECT_EQ(game_.nowPlaying.Name(kVoiceChannel), "B2");
  EXPECT_TRUE(VoicePlaying());
  // Beside the icon, a row the icon of line 34 would reach into, the scroll bar: each only stops.
  for (const auto& at : {Pointer(72, 3 * 24 + 10, kInputLeftClick), Pointer(48, 10, kInputLeftClick),
                         Pointer(700, 20, kInputLeftClick)}) {
    PlayStream(game_, kVoiceChannel, "A1", 1);
    ASSERT_TRUE(VoicePlaying());
    screen.Step(at);
    EXPECT_FALSE(VoicePlaying()) << at.pointerX << "," << at.pointerY;
  }
  screen.Step(Pointer(48, 23 * 24 + 10, kInputLeftClick));
  EXPECT_TRUE(VoicePlaying());
  // One line up the newest entry starts on the last row, where its icon is not drawn: no icon to
  // click there either.
  screen.Step(Keys(0, kInputUp));
  ASSERT_EQ(screen.Top(), 34);
  screen.Step(Pointer(48, 24 * 24 + 10, kInputLeftClick));
  EXPECT_FALSE(VoicePlaying());
}

TEST_F(BackLog, WithVoicesOffOrWhileSkippingAClickOnAnIconOnlyStopsTheVoice) {
  Fill(2, {"A1"});
  const struct {
    const char* what;
    uint8_t voiceOn;
    SkipMode skip;
    uint32_t held;
    bool plays;
  } cases[] = {{"voices on", 1, SkipMode::Off, 0, true},
               {"voices off", 0, SkipMode::Off, 0, false},
               {"skip button", 1, SkipMode::Button, 0, false},
               {"Shift skip", 1, SkipMode::Shift, 0, false},
               {"a Shift key held", 1, SkipMode::Off, kInputLeftShift, false}};
  for (const auto& c : cases) {
    BackLogScreen screen(*script_);
    PlayStream(game_, kVoiceChannel, "B2", 1);
    SettingsBlock.voiceOn = c.voiceOn;
    script_->skipMode = c.skip;
    TestInput().held = c.held;
    screen.Step(Pointer(48, 10, kInputLeftClick, 0, c.held));
    EXPECT_EQ(VoicePlaying(), c.plays) << c.what;
    if (c.plays) {
      EXPECT_EQ(game_.nowPlaying.Name(kVoiceChannel), "A1");
    }
    SettingsBlock.voiceOn = 1;
    script_->skipMode = SkipMode::Off;
    TestInput().held = 0;
  }
}

TEST_F(BackLog, ShowBackLogRunsUntilEscAndWaitsOneFrameAfter) {
  Fill(40, {"A1"});
  ::Node* const last = MainScreen->GetLastChild();
  const int livingSurfaces = LiveSurfaces;
  int closed = 0;
  frames_.onFrame = [&](int n) {
    if (n == 2) PlayStream(game_, kVoiceChannel, "A1", 1);
    if (n == 3) TestInput().repeat = kInputUp;
    if (n == 4) TestInput().repeat = 0;
    if (n == 5) TestInput().pressed = kInputEscape;
    if (n == 6) closed = MainScreen->GetLastChild() == last && !VoicePlaying();
  };
  ShowBackLog(*script_);
  EXPECT_EQ(frames_.count, 6);
  EXPECT_TRUE(closed);
  EXPECT_EQ(LiveSurfaces, livingSurfaces);
}

TEST_F(BackLog, AScriptExceptionTearsTheScreenDownAndIsThrownOn) {
  Fill(40, {"A1"});
  ::Node* const last = MainScreen->GetLastChild();
  frames_.onFrame = [&](int n) {
    if (n == 1) PlayStream(game_, kVoiceChannel, "A1", 1);
    if (n == 3) throw ScriptException{ScriptRequest::StepBack};
  };
  try {
    ShowBackLog(*script_);
    FAIL() << "nothing thrown";
  } catch (const ScriptException& e) {
    EXPECT_EQ(e.code, ScriptRequest::StepBack);
  }
  // No frame after the request.
  EXPECT_EQ(frames_.count, 3);
  EXPECT_EQ(MainScreen->GetLastChild(), last);
  EXPECT_FALSE(VoicePlaying());
}

}  // namespace
