/*
 * Checks the settings and hero-name dialogs at two levels. The model tests call the models and the
 * compare and apply functions directly, with sound requests caught in a recorder. The SettingsView
 * tests run the real dialogs modally and feed them clicks and keys through a list of steps, where
 * a later step checks what an earlier step's input did. In both, edits go into the model's copy,
 * which is read back after the dialog ends.
 */
#include "game/settings_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "game/sound_volume.h"

namespace {

// Red and green are 64, while DefaultColour sets 32, so a test can tell that the default was
// applied. All volumes are 50 and all sounds are on, which gives the sound tests a known starting
// point.
GameSettings Defaults() {
  GameSettings s{};
  s.windowR = 64;
  s.windowG = 64;
  s.windowB = 240;
  s.windowAlpha = 160;
  std::strcpy(s.fontName, "ＭＳ 明朝");
  s.voiceOn = s.bgmOn = s.seOn = 1;
  s.masterVolume = s.bgmVolume = s.voiceVolume = s.seVolume = 50;
  return s;
}

// Notes each request in call order instead of making a sound. In levels the first number is the
// SoundVolume value: 0 master, 1 music, 2 voice, 3 effects.
struct Recorded : SoundOutput {
  void Level(SoundVolume which, int32_t level) override { levels.push_back({int(which), level}); }
  void TestVoice(int32_t level) override { voice.push_back(level); }
  void TestEffect(int channel, int32_t level) override { effects.push_back({channel, level}); }
  std::vector<std::pair<int, int32_t>> levels, effects;
  std::vector<int32_t> voice;
};

TEST(SystemSettingsModel, TrackbarsShowTheirTopAs255AndDefaultSetsTheColour) {
  std::vector<std::string> faces{"IPAGothic", "ＭＳ 明朝"};
  SystemSettingsModel model(Defaults(), faces);
  EXPECT_EQ(1, model.FontSelection());
  // A trackbar counts from the top, the setting from the bottom: 64 stands at position 191.
  EXPECT_EQ(255 - 64, model.Position(0));
  model.SetPosition(0, 0);  // the top
  EXPECT_EQ(255, model.copy.windowR);
  // 255 - 300 would be -45; the setting stops at 0.
  model.SetPosition(3, 300);  // below the bottom stops there
  EXPECT_EQ(0, model.copy.windowAlpha);
  model.DefaultColour();
  GameSettings result = model.Result();
  // Alpha is back at 160 as well, although it had just been moved to 0: the default covers all
  // four trackbars.
  EXPECT_EQ((std::vector<int>{32, 32, 240, 160}),
            (std::vector<int>{result.windowR, result.windowG, result.windowB, result.windowAlpha}));
  model.SelectFont(0);
  EXPECT_STREQ("IPAGothic", model.Result().fontName);
  // With nothing selected, the result has the opening font name again and not the face picked a
  // step before.
  model.SelectFont(-1);
  EXPECT_STREQ("ＭＳ 明朝", model.Result().fontName);
  // A face name longer than the field is cut to it, at a whole character.
  std::vector<std::string> longFaces{std::string(30, 'a') + "あ"};
  SystemSettingsModel cut(Defaults(), longFaces);
  cut.SelectFont(0);
  // The kana takes two bytes here and would need bytes 31 and 32, so the name ends after the
  // thirty letters.
  EXPECT_EQ(std::string(30, 'a'), cut.Result().fontName);
}

TEST(SystemSettingsModel, ChangesGiveTheirBitsTheToggleAndTheRepaint) {
  GameSettings before = Defaults();
  struct Case {
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    void (*change)(GameSettings&);
    bool toggle, repaint;
    uint32_t bits;
  };
  const Case cases[] = {
      {[](GameSettings&) {}, false, false, 0},
      {[](GameSettings& s) { s.screenMode = 1; }, true, false, 0},
      {[](GameSettings& s) { s.fastGraphics = 1; }, false, false, kSettingsChangedGraphics},
      {[](GameSettings& s) { s.stopSkipAtUnread = 1; }, false, false, kSettingsChangedStopSkip},
      {[](GameSettings& s) { s.cancelSkipOnChoice = 1; }, false, false, kSettingsChangedCancelSkip},
      {[](GameSettings& s) { s.windowAlpha = 1; }, false, true, 0},
      {[](GameSettings& s) { std::strcpy(s.fontName, "IPAGothic"); }, false, false, kSettingsChangedFont},
  };
  for (const Case& c : cases) {
    // Starts from the unchanged settings each time, so the exact comparison below also catches a
    // bit or flag that belongs to another setting.
    GameSettings after = before;
    c.change(after);
    SystemSettingsEffects e = CompareSystemSettings(before, after);
    EXPECT_EQ(c.toggle, e.toggleScreen);
    EXPECT_EQ(c.repaint, e.repaintWindow);
    EXPECT_EQ(c.bits, e.changedBits);
  }
}

TEST(SoundSettingsModel, LevelsApplyAtOnceAndCancelRestoresTheSwitchedLevels) {
  Recorded out;
  GameSettings settings = Defaults();
  settings.bgmOn = 0;
  SoundSettingsModel model(settings, out, false);
  model.SetVolume(kVolumeMusic, 0);  // Home
  model.SetVolume(kVolumeMusic, 150);
  model.SetVolume(kVolumeVoice, 30);
  ASSERT_EQ(3u, out.levels.size());
  EXPECT_EQ(0, out.levels[0].second);
  // 150 is held at 100, and 100 * 255 / 100 / 10 gives 25.
  EXPECT_EQ(25, out.levels[1].second);  // 100 at most: music reaches level 25, switch or not
  EXPECT_EQ(VoiceLevel(30), out.levels[2].second);
  out.levels.clear();
  // The settings passed in were never touched by the model, so this is what Cancel returns to.
  // Music comes back as 0 because its switch is off, whatever its volume.
  RestoreSoundLevels(settings, out);
  EXPECT_EQ(
      (std::vector<std::pair<int, int32_t>>{{0, MasterLevel(50)}, {1, 0}, {2, VoiceLevel(50)}, {3, EffectLevel(50)}}),
      out.levels);
}

TEST(SoundSettingsModel, OkAppliesWhatChangedSilentWhereSwitchedOff) {
  Recorded out;
  GameSettings before = Defaults();
  GameSettings after = before;
  after.seOn = 0;
  after.voiceVolume = 80;
  after.bgmOn = 0;
  after.bgmVolume = 90;  // switched off: stays silent
  // ApplySoundSettings writes the global SettingsBlock, which other tests use too, so it is put
  // back at the end.
  const GameSettings saved = SettingsBlock;
  ApplySoundSettings(before, after, out);
  EXPECT_EQ(0, SettingsBlock.seOn);
  // There is no entry for 0, since the master volume did not change.
  EXPECT_EQ((std::vector<std::pair<int, int32_t>>{{1, 0}, {2, VoiceLevel(80)}, {3, 0}}), out.levels);
  SettingsBlock = saved;
}

TEST(SoundSettingsModel, TestsPlayAtTheDialogsLevelsOnTheFreeEffectChannel) {
  Recorded out;
  GameSettings settings = Defaults();
  settings.voiceOn = 0;
  SoundSettingsModel model(settings, out, false);
  model.SetVolume(kVolumeVoice, 100);
  model.TestVoice();
  model.TestEffect();
  // The last argument moves the test effect from channel 1 to channel 2. The voice test above
  // plays at 255 even though the voice is switched off.
  SoundSettingsModel looping(settings, out, true);
  looping.TestEffect();
  EXPECT_EQ((std::vector<int32_t>{255}), out.voice);
  EXPECT_EQ((std::vector<std::pair<int, int32_t>>{{1, EffectLevel(50)}, {2, EffectLevel(50)}}), out.effects);
}

TEST(HeroNameModel, BothPartsAreNeededAndEachKeepsEightBytes) {
  HeroNameModel model("やまだ", "たろうさん");
  // Five kana are ten bytes; four of them fill the eight.
  EXPECT_EQ(std::string("たろうさ"), model.second);
  EXPECT_TRUE(model.Ok());
  model.first.clear();
  EXPECT_FALSE(model.Ok());
}

class SettingsView : public DialogWindowTest {};

TEST_F(SettingsView, SystemSettingsRadiosTrackbarKeysDefaultAndFont) {
  std::vector<std::string> faces{"IPAGothic", "ＭＳ 明朝"};
  SystemSettingsModel model(Defaults(), faces);
  SystemSettingsDialog dialog(model);
  // RunDialog blocks until the dialog ends, so the steps have to be in place before it is called.
  steps = {
      [&](InputScript& s) {
        Click(s, kSystemFullScreen);
        Click(s, kSystemFastGraphics);
        Click(s, kSystemStopSkip);
        Click(s, kSystemColourFirst + 1);  // G takes the focus
      },
      [&](InputScript& s) {
        EXPECT_EQ(1, model.copy.screenMode);
        EXPECT_EQ(1, model.copy.fastGraphics);
        EXPECT_EQ(1, model.copy.stopSkipAtUnread);
        Key(s, kHome);  // the top: 255
      },
      [&](InputScript& s) {
        EXPECT_EQ(255, model.copy.windowG);
        Key(s, kEnd);
      },
      [&](InputScript& s) {
        EXPECT_EQ(0, model.copy.windowG);
        // The default colour brings green from 0 to 32. The font list is opened here, its first
        // entry is picked in the next step, and the click on 1 confirms.
        Click(s, kSystemDefaultColour);
        Click(s, kSystemFont);
      },
      [&](InputScript& s) { Click(s, kSystemFont, 0); },
      [&](InputScript& s) { Click(s, 1); },
  };
  EXPECT_EQ(1, window.Modal().RunDialog(dialog));
  GameSettings r = model.Result();
  EXPECT_EQ(32, r.windowG);
  EXPECT_EQ(160, r.windowAlpha);
  EXPECT_STREQ("IPAGothic", r.fontName);
}

TEST_F(SettingsView, SoundSettingsHomeSilencesTheMusicAtOnceAndEscapeCancels) {
  Recorded out;
  SoundSettingsModel model(Defaults(), out, true);
  SoundSettingsDialog dialog(model);
  steps = {
      [&](InputScript& s) {
        Click(s, kSoundMusicOff);
        Click(s, kSoundVolumeFirst + 1);
      },
      [&](InputScript& s) {
        out.levels.clear();
        // Home means silence on a volume trackbar, whereas on a colour trackbar it means 255.
        Key(s, kHome);
      },
      [&](InputScript& s) {
        ASSERT_FALSE(out.levels.empty());
        EXPECT_EQ((std::pair<int, int32_t>{1, 0}), out.levels.back());
        Key(s, kEnd);
        Click(s, kSoundTestEffect);
      },
      [&](InputScript& s) { Key(s, kEscape); },
  };
  EXPECT_EQ(-1, window.Modal().RunDialog(dialog));
  // Escape makes RunDialog return -1 but does not roll the model's copy back: the edits are still
  // in it.
  EXPECT_EQ(0, model.copy.bgmOn);
  EXPECT_EQ(100, model.copy.bgmVolume);
  ASSERT_EQ(1u, out.effects.size());
  EXPECT_EQ(2, out.effects[0].first);
}

TEST_F(SettingsView, HeroNameOkIsGreyedUntilBothPartsAreTyped) {
  HeroNameModel model("", "");
  HeroNameDialog dialog(model);
  steps = {
      [&](InputScript& s) {
        // Clicking OK while it is greyed must not end the dialog, which the next step checks.
        Click(s, 1);
        Click(s, kHeroNameFirst);
      },
      [&](InputScript& s) {
        EXPECT_FALSE(dialog.Ended());
        // Seven kana are typed as UTF-8, but the limit counts two bytes for each, so four of them
        // stay.
        s.Type(u8"すずきいちろう");
      },
      [&](InputScript& s) { Click(s, 1); },
      [&](InputScript& s) {
        EXPECT_FALSE(dialog.Ended());
        Click(s, kHeroNameSecond);
      },
      [&](InputScript& s) { s.Type(u8"はな"); },
      [&](InputScript& s) { Key(s, kEnter); },
  };
  EXPECT_EQ(1, window.Modal().RunDialog(dialog));
  EXPECT_EQ(std::string("すずきい"), model.first);
  EXPECT_EQ(std::string("はな"), model.second);
}

}  // namespace
