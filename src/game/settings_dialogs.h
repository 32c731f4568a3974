// The settings dialogs of the menu: system settings (resource 113: screen mode, graphics, the
// message window's colour, the font, the skip options), sound settings (115: switches, volumes
// and the two tests) and the hero's name (116). Each edits a copy; the models are plain state
// machines, the views draw them with the dialog controls.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/settings.h"
#include "platform/dialog_host.h"

struct GameData;

// ---- System settings ----

enum SystemSettingsControl : int {
  kSystemWindowed = 1028,
  kSystemFullScreen = 1029,
  kSystemNormalGraphics = 1030,
  kSystemFastGraphics = 1031,
  kSystemColourFirst = 1032,  // R, G, B, transparency trackbars: 1032 to 1035
  kSystemDefaultColour = 1036,
  kSystemFont = 1037,
  kSystemStopSkip = 1043,
  kSystemCancelSkip = 1044,
  kSystemPreview = 1045,
};

class SystemSettingsModel {
 public:
  SystemSettingsModel(const GameSettings& settings, const std::vector<std::string>& faces);

  // The colour trackbars (0 R, 1 G, 2 B, 3 transparency) over 0 to 255 with the top at 255: a
  // trackbar's position is 255 - the value.
  int Position(int bar) const;
  void SetPosition(int bar, int position);
  void DefaultColour();
  // The face list's selection (-1 none).
  int FontSelection() const { return font_; }
  void SelectFont(int index);
  // What OK stores: the selected face, "ＭＳ 明朝" when none is selected.
  GameSettings Result() const;

  GameSettings copy;
  const std::vector<std::string>& faces;

 private:
  uint8_t* Colour(int bar);
  int font_ = -1;
};

// What a changed system setting asks of the running game.
struct SystemSettingsEffects {
  bool toggleScreen = false;   // send the screen-mode toggle
  bool repaintWindow = false;  // the message window takes the new colour
  uint32_t changedBits = 0;    // SettingsChanged bits
};
SystemSettingsEffects CompareSystemSettings(const GameSettings& before, const GameSettings& after);

class SystemSettingsDialog : public Dialog {
 public:
  explicit SystemSettingsDialog(SystemSettingsModel& model) : model_(model) {}
  int ResourceId() const override { return 113; }
  std::string Title() const override { return "システム設定"; }
  int CloseResult() const override { return -1; }
  void Draw(DialogControls& ui) override;

 private:
  SystemSettingsModel& model_;
};

// Runs dialog 113 on a copy of the settings (its screen mode taken from fullScreen) and applies
// what changed: the screen toggle through toggleScreen, the message window's colour, the
// SettingsChanged bits for the pass's script. Answers whether OK was pressed.
bool ShowSystemSettings(GameData& game, bool fullScreen, void (*toggleScreen)());

// ---- Sound settings ----

enum SoundSettingsControl : int {
  kSoundVoiceOn = 1046,
  kSoundVoiceOff = 1047,
  kSoundMusicOn = 1048,
  kSoundMusicOff = 1049,
  kSoundEffectsOn = 1050,
  kSoundEffectsOff = 1051,
  kSoundVolumeFirst = 1052,  // master, music, voice, effects trackbars: 1052 to 1055
  kSoundTestVoice = 1056,
  kSoundTestEffect = 1057,
};
enum SoundVolume : int { kVolumeMaster = 0, kVolumeMusic = 1, kVolumeVoice = 2, kVolumeEffects = 3 };

// Where the sound dialog's levels go (0-255 levels, as the settings' volumes scale to).
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  virtual void Level(SoundVolume which, int32_t level) = 0;
  virtual void TestVoice(int32_t level) = 0;
  virtual void TestEffect(int channel, int32_t level) = 0;
};

class SoundSettingsModel {
 public:
  // effect1Looping: a looping effect plays on effect channel 1, so the test uses channel 2.
  SoundSettingsModel(const GameSettings& settings, SoundOutput& output, bool effect1Looping);
  int Volume(SoundVolume which) const;
  // Within 0 to 100; the level applies at once, whatever the switches say.
  void SetVolume(SoundVolume which, int volume);
  void TestVoice();
  void TestEffect();

  GameSettings copy;

 private:
  uint8_t* Field(SoundVolume which);
  SoundOutput& output_;
  bool effect1Looping_;
};

// The level a volume gives (the settings' scaling).
int32_t SoundLevel(SoundVolume which, int volume);
// After OK: the copy becomes the settings and every category whose switch or volume changed gets
// its level, silent while switched off.
void ApplySoundSettings(const GameSettings& before, const GameSettings& after, SoundOutput& output);
// After Cancel: the settings' own levels again, silent where switched off.
void RestoreSoundLevels(const GameSettings& settings, SoundOutput& output);

class SoundSettingsDialog : public Dialog {
 public:
  explicit SoundSettingsDialog(SoundSettingsModel& model) : model_(model) {}
  int ResourceId() const override { return 115; }
  std::string Title() const override { return "サウンド設定"; }
  int CloseResult() const override { return -1; }
  void Draw(DialogControls& ui) override;

 private:
  SoundSettingsModel& model_;
};

// The sound layer's channels: master, music, voice and both effect channels; the tests play
// "V_TEST" and "INS02".
class GameSoundOutput : public SoundOutput {
 public:
  explicit GameSoundOutput(const GameData& game) : game_(game) {}
  void Level(SoundVolume which, int32_t level) override;
  void TestVoice(int32_t level) override;
  void TestEffect(int channel, int32_t level) override;

 private:
  const GameData& game_;
};

bool ShowSoundSettings(GameData& game);

// ---- Hero name ----

enum HeroNameControl : int { kHeroNameFirst = 1061, kHeroNameSecond = 1062 };
inline constexpr size_t kHeroNameEditLimit = 8;

class HeroNameModel {
 public:
  HeroNameModel(std::string first, std::string second);
  // Whether OK takes the names: only with both parts given. With a part empty OK is greyed, so
  // the dialog stays open until both are typed or it is cancelled.
  bool Ok() const { return !first.empty() && !second.empty(); }

  std::string first;
  std::string second;
};

class HeroNameDialog : public Dialog {
 public:
  explicit HeroNameDialog(HeroNameModel& model) : model_(model) {}
  int ResourceId() const override { return 116; }
  std::string Title() const override { return "名前変更"; }
  int CloseResult() const override { return -1; }
  void Draw(DialogControls& ui) override;

 private:
  HeroNameModel& model_;
};

// Dialog 116 on the hero's two names; OK with both given makes them the names.
bool ShowHeroNameDialog();
