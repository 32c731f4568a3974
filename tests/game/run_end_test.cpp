/*
 * Runs a short script that starts a music track, an effect and a voice on an offline sound device,
 * ends it in five different ways and checks that no stream is left playing. The fixture packs
 * three short tones into an archive and lends it to the game object. A frame callback notes which
 * channels play and then sets off the ending from inside the run itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "base/error.h"
#include "base/input.h"
#include "base/settings.h"
#include "game/gui_script.h"
#include "picture_fixture.h"
#include "script/script_command.h"
#include "script/text_script.h"
#include "sound/ogg_fixture.h"
#include "sound/sound_system.h"
#include "support/test_support.h"

namespace {

// The story's display over the offline sound device, with music, an effect and a voice to play.
class RunEnd : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    sound_ = std::make_unique<OfflineSound>();
    std::vector<FixtureFile> files;
    for (const char* name : {"bgm/SEA.ogg", "se/BELL.ogg", "voice/V1.ogg"})
      files.push_back({name, EncodeOgg(TonePcm(1, 22050, 4000), 1, 22050)});
    sounds_ = std::make_unique<ArchiveHolder>(OpenArchive(WriteImage(dir_, BuildArchive({}, files), "sound.saf")));
    ASSERT_TRUE(*sounds_);
    game_.soundArchive = sounds_->get();
    SettingsBlock.voiceOn = SettingsBlock.bgmOn = SettingsBlock.seOn = 1;
    SettingsBlock.voiceVolume = SettingsBlock.bgmVolume = SettingsBlock.seVolume = 100;
  }
  // Undoes SetUp in reverse: the game's borrowed pointer goes before the holder that owns the
  // archive, and the archive before the sound device.
  void TearDown() override {
    game_.soundArchive = nullptr;
    sounds_.reset();
    sound_.reset();
    StoryTest::TearDown();
  }

  // One lock covers the whole loop, so the list shows a single moment across the channels.
  static std::vector<int> PlayingChannels() {
    std::vector<int> playing;
    SoundLockGuard guard;
    for (int channel = 0; channel < kStreamChannelCount; ++channel)
      if (IsStreamPlaying(GetStreamChannelId(channel))) playing.push_back(channel);
    return playing;
  }

  std::unique_ptr<OfflineSound> sound_;
  std::unique_ptr<ArchiveHolder> sounds_;
};

// However the run ends, a quit included, its sounds stop with it: nothing plays on under what
// follows (the box that says save00.dat could not be kept, the title).
TEST_F(RunEnd, EveryWayOutOfTheRunStopsItsSounds) {
  enum class Way { End, Quit, BackToTitle, CommandError, RuntimeError };
  struct Row {
    const char* name;
    Way way;
  } rows[] = {
      {"the end of the text", Way::End},       {"a quit", Way::Quit},
      {"back to the title", Way::BackToTitle}, {"a command's error", Way::CommandError},
      {"a runtime error", Way::RuntimeError},
  };
  for (const Row& row : rows) {
    script_ = std::make_unique<GuiScript>(game_, session_);
    Compile(".WAV SEA\n.S1B BELL\n.VOI V1\n" + Sjis(u8"　あ。\n"));
    std::vector<int> atTheWait;
    frames_.count = 0;
    DebugCapture debug;
    frames_.onFrame = [&](int n) {
      if (n != 3) return;
      atTheWait = PlayingChannels();
      // Only End breaks and lets the frame go on; the other ways leave the callback by an
      // exception.
      switch (row.way) {
        case Way::End: TestInput().pressed |= kInputLeftClick; break;
        case Way::Quit: ThrowException("main", 3, kQuitErrorType, "Quit");
        case Way::BackToTitle: throw ScriptException{ScriptRequest::BackToTitle};
        case Way::CommandError: ThrowException("img", 12, 0, "missing %s", "bg01");
        case Way::RuntimeError: ThrowScriptError2(4, "broken");
      }
    };
    try {
      script_->Run(-1);
    } catch (const ExceptionHandle& e) {
      EXPECT_NE(row.way, Way::End) << row.name << ": " << e.message;
      EXPECT_NE(row.way, Way::BackToTitle) << row.name << ": " << e.message;
    }
    // Three streams must have been playing when the ending came, or the empty list checked next
    // would prove nothing.
    EXPECT_EQ(atTheWait.size(), 3u) << row.name;
    EXPECT_EQ(PlayingChannels(), std::vector<int>{}) << row.name;
    EXPECT_FALSE(script_->InRun()) << row.name;
    EXPECT_EQ(script_->display.messageWindow, nullptr) << row.name;
    // The callback holds this row's locals by reference, so it goes before they do.
    frames_.onFrame = nullptr;
  }
}

}  // namespace
