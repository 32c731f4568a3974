/*
 * Runs three modal dialogs, for system settings, sound settings and the hero's name. Each edits a
 * model that holds its own copy: Draw puts the player's input into the model, and the Show
 * function takes it over only when the dialog ends with 1, the value of the OK button. Volume bars
 * are the exception to working on a copy alone, as moving one also goes straight to the
 * SoundOutput, so cancelling has to send the stored levels again. The system dialog compares old
 * and new settings to find what the script, message window and display must be told.
 */
#include "game/settings_dialogs.h"

#include <algorithm>
#include <cstring>

#include "game/game_data.h"
#include "game/gui_script.h"
#include "game/sound_by_name.h"
#include "game/sound_volume.h"
#include "game/story_display.h"
#include "game/story_state.h"
#include "platform/game_window.h"
#include "platform/sjis.h"
#include "scene/message_token.h"
#include "scene/message_window.h"
#include "sound/sound_system.h"
#include "sound/stream.h"

namespace {
constexpr const char* kFallbackFace = "ＭＳ 明朝";
constexpr int kColourMax = 255;
constexpr int kColourPage = 16;
constexpr int kVolumeTop = 100;
constexpr int kVolumePage = 10;
constexpr int kColourColumnWidth = 36;  // a colour bar with its name over it

void CopyFace(char (&field)[32], std::string_view face) {
  // A face name longer than the field is cut at a whole character.
  SjisCopyBounded(field, sizeof field, face);
}
}  // namespace

// ---- System settings ----

SystemSettingsModel::SystemSettingsModel(const GameSettings& settings, const std::vector<std::string>& faceList)
    : copy(settings), faces(faceList) {
  // The length is bounded because a name that fills the field may have no NUL.
  const std::string_view face(copy.fontName, strnlen(copy.fontName, sizeof copy.fontName));
  // The loop stops at the first match, so of two equal names the earlier is selected.
  for (size_t i = 0; i < faces.size() && font_ < 0; ++i)
    if (faces[i] == face) font_ = int(i);
  // Runs only when the stored face is not in the list. If the fallback is missing too, nothing is
  // selected, and Result still writes the fallback's name.
  for (size_t i = 0; i < faces.size() && font_ < 0; ++i)
    if (faces[i] == kFallbackFace) font_ = int(i);
}

// Points into copy, so writing through it edits the model. The order of the bars must match the
// names in Draw; any other number gives null.
uint8_t* SystemSettingsModel::Colour(int bar) {
  switch (bar) {
    case 0: return &copy.windowR;
    case 1: return &copy.windowG;
    case 2: return &copy.windowB;
    case 3: return &copy.windowAlpha;
    default: return nullptr;
  }
}

int SystemSettingsModel::Position(int bar) const {
  uint8_t* value = const_cast<SystemSettingsModel*>(this)->Colour(bar);
  // Bar positions run against the values: position 0 is the full 255, and a blue of 240 sits at
  // 15. The cast is only there to share Colour; nothing is written.
  return value ? kColourMax - *value : 0;
}

void SystemSettingsModel::SetPosition(int bar, int position) {
  // Clamping before the subtraction keeps the result within a byte: position 300 counts as 255 and
  // stores 0. An unknown bar is ignored.
  if (uint8_t* value = Colour(bar)) *value = uint8_t(kColourMax - std::clamp(position, 0, kColourMax));
}

// Changes only the copy, so the defaults are dropped again on cancel. The bars follow because Draw
// asks for their positions anew: 223, 223, 15 and 95.
void SystemSettingsModel::DefaultColour() {
  copy.windowR = 32;
  copy.windowG = 32;
  copy.windowB = 240;
  copy.windowAlpha = 160;
}

// An index outside the list clears the selection, which Result turns into the fallback face.
void SystemSettingsModel::SelectFont(int index) { font_ = index >= 0 && size_t(index) < faces.size() ? index : -1; }

GameSettings SystemSettingsModel::Result() const {
  // The font is kept as an index while the dialog runs and becomes a name only here; copy.fontName
  // still holds the old face until then.
  GameSettings result = copy;
  CopyFace(result.fontName, font_ >= 0 ? std::string_view(faces[size_t(font_)]) : kFallbackFace);
  return result;
}

// Sorts the differences by who must act: the bits go to the script, while the screen mode and the
// window colours have flags of their own.
SystemSettingsEffects CompareSystemSettings(const GameSettings& before, const GameSettings& after) {
  SystemSettingsEffects effects;
  effects.toggleScreen = before.screenMode != after.screenMode;
  if (before.fastGraphics != after.fastGraphics) effects.changedBits |= kSettingsChangedGraphics;
  if (before.stopSkipAtUnread != after.stopSkipAtUnread) effects.changedBits |= kSettingsChangedStopSkip;
  if (before.cancelSkipOnChoice != after.cancelSkipOnChoice) effects.changedBits |= kSettingsChangedCancelSkip;
  effects.repaintWindow = before.windowR != after.windowR || before.windowG != after.windowG ||
                          before.windowB != after.windowB || before.windowAlpha != after.windowAlpha;
  // The comparison ends at the NUL, so leftover bytes behind equal names do not count as a font
  // change.
  if (std::strncmp(before.fontName, after.fontName, sizeof before.fontName) != 0)
    effects.changedBits |= kSettingsChangedFont;
  return effects;
}

void SystemSettingsDialog::Draw(DialogControls& ui) {
  // A reference, so the radio buttons and check boxes below write directly into the model's copy.
  GameSettings& s = model_.copy;
  ui.BeginGroup("スクリーンモード");
  if (ui.RadioButton(kSystemWindowed, "ウィンドウ", s.screenMode == 0)) s.screenMode = 0;
  ui.SameLine();
  if (ui.RadioButton(kSystemFullScreen, "全画面", s.screenMode != 0)) s.screenMode = 1;
  ui.EndGroup();
  ui.SameLine();
  ui.BeginGroup("グラフィック表示");
  if (ui.RadioButton(kSystemNormalGraphics, "通常", s.fastGraphics == 0)) s.fastGraphics = 0;
  ui.SameLine();
  if (ui.RadioButton(kSystemFastGraphics, "高速", s.fastGraphics != 0)) s.fastGraphics = 1;
  ui.EndGroup();

  ui.BeginGroup("テキスト背景");
  static constexpr const char* kBarNames[] = {"R", "G", "B", "透過"};
  // The control ids are kSystemColourFirst plus the bar's number, so the four ids must stay
  // consecutive and in the order of kBarNames.
  for (int bar = 0; bar < 4; ++bar) {
    if (bar) ui.SameLine();
    ui.BeginColumn(kColourColumnWidth);
    ui.Label(kSystemColourFirst + bar, kBarNames[bar]);
    // The position is worked out again from the colour on every call, so the model stays the only
    // place where it is kept.
    int position = model_.Position(bar);
    if (ui.Trackbar(kSystemColourFirst + bar, &position, 0, kColourMax, kColourPage, true))
      model_.SetPosition(bar, position);
    ui.EndColumn();
  }
  ui.SameLine();
  // Drawn after the bars, so it already shows a colour changed in this same call. The fourth bar's
  // value is not part of it.
  ui.ColourBox(kSystemPreview, s.windowR, s.windowG, s.windowB, 96, 96);
  ui.SameLine();
  if (ui.Button(kSystemDefaultColour, "Default")) model_.DefaultColour();
  ui.EndGroup();

  ui.BeginGroup("テキスト表示");
  ui.Label(kSystemFont, "フォント指定");
  int font = model_.FontSelection();
  if (ui.ComboBox(kSystemFont, model_.faces, &font)) model_.SelectFont(font);
  // The check boxes work on bools, while the settings store 0 or 1, hence the temporaries and the
  // conversion back.
  bool stop = s.stopSkipAtUnread != 0, cancel = s.cancelSkipOnChoice != 0;
  if (ui.CheckBox(kSystemStopSkip, "未読でスキップ等を止める", &stop)) s.stopSkipAtUnread = stop ? 1 : 0;
  if (ui.CheckBox(kSystemCancelSkip, "選択時にスキップ等を解除", &cancel)) s.cancelSkipOnChoice = cancel ? 1 : 0;
  ui.EndGroup();
  if (ui.Button(1, "OK")) End(1);
}

bool ShowSystemSettings(GameData& game, bool fullScreen, void (*toggleScreen)()) {
  // Takes the mode from the real display before the model copies the record. The comparison after
  // OK then sees only what the player changed, not an outdated stored mode. This assignment stays
  // in place even when the dialog is cancelled.
  SettingsBlock.screenMode = fullScreen ? 1 : 0;
  SystemSettingsModel model(SettingsBlock, game.fixedFontNames);
  SystemSettingsDialog dialog(model);
  if (GameWindow::Get().Modal().RunDialog(dialog) != 1) return false;
  const GameSettings after = model.Result();
  // Must run before SettingsBlock is overwritten, or both sides would be equal and no effect would
  // be found.
  const SystemSettingsEffects effects = CompareSystemSettings(SettingsBlock, after);
  SettingsBlock = after;
  // Added with OR, so bits set earlier and still waiting in the script are not lost.
  if (game.currentScript) game.currentScript->settingsChanged |= effects.changedBits;
  if (effects.repaintWindow && game.currentScript)
    ApplyMessageWindowColor(game.currentScript->display.messageWindow, SettingsBlock);
  // The toggle reads the display, not the record: it goes last, with the record in place.
  if (effects.toggleScreen && toggleScreen) toggleScreen();
  return true;
}

// ---- Sound settings ----

int32_t SoundLevel(SoundVolume which, int volume) {
  // The on/off switches are left out here, so that a bar can be heard while it is being moved;
  // SwitchedLevel is the variant that respects them.
  switch (which) {
    case kVolumeMaster: return MasterLevel(volume);
    case kVolumeMusic: return MusicLevel(volume);
    case kVolumeVoice: return VoiceLevel(volume);
    case kVolumeEffects: return EffectLevel(volume);
  }
  return 0;
}

SoundSettingsModel::SoundSettingsModel(const GameSettings& settings, SoundOutput& output, bool effect1Looping)
    : copy(settings), output_(output), effect1Looping_(effect1Looping) {}

// Volume and SetVolume dereference the result, so they may be called only with the four values
// listed here.
uint8_t* SoundSettingsModel::Field(SoundVolume which) {
  switch (which) {
    case kVolumeMaster: return &copy.masterVolume;
    case kVolumeMusic: return &copy.bgmVolume;
    case kVolumeVoice: return &copy.voiceVolume;
    case kVolumeEffects: return &copy.seVolume;
  }
  return nullptr;
}

// Only the displayed number is limited. A stored 120 shows as 100, yet stays 120 in the copy until
// its bar is moved.
int SoundSettingsModel::Volume(SoundVolume which) const {
  // A volume above 100 from the settings file shows at the end of the bar.
  return std::min<int>(*const_cast<SoundSettingsModel*>(this)->Field(which), kVolumeTop);
}

void SoundSettingsModel::SetVolume(SoundVolume which, int volume) {
  // The same clamped number goes to the copy and to the output, so what is heard matches what is
  // stored: a request for 130 becomes 100 in both.
  const int v = std::clamp(volume, 0, kVolumeTop);
  *Field(which) = uint8_t(v);
  output_.Level(which, SoundLevel(which, v));
}

void SoundSettingsModel::TestVoice() { output_.TestVoice(VoiceLevel(copy.voiceVolume)); }

void SoundSettingsModel::TestEffect() {
  // The test stops whatever plays on its channel. While the first effect channel holds a looping
  // sound, the second is used so that the loop goes on.
  output_.TestEffect(effect1Looping_ ? kEffect2Channel : kEffect1Channel, EffectLevel(copy.seVolume));
}

namespace {
// The level with the switches applied: a kind that is off gives 0 whatever its volume. The master
// volume has no switch.
int32_t SwitchedLevel(const GameSettings& s, SoundVolume which) {
  switch (which) {
    case kVolumeMaster: return MasterLevel(s.masterVolume);
    case kVolumeMusic: return s.bgmOn ? MusicLevel(s.bgmVolume) : 0;
    case kVolumeVoice: return s.voiceOn ? VoiceLevel(s.voiceVolume) : 0;
    case kVolumeEffects: return s.seOn ? EffectLevel(s.seVolume) : 0;
  }
  return 0;
}
}  // namespace

void ApplySoundSettings(const GameSettings& before, const GameSettings& after, SoundOutput& output) {
  SettingsBlock = after;
  const bool changed[4] = {
      before.masterVolume != after.masterVolume,
      before.bgmOn != after.bgmOn || before.bgmVolume != after.bgmVolume,
      before.voiceOn != after.voiceOn || before.voiceVolume != after.voiceVolume,
      before.seOn != after.seOn || before.seVolume != after.seVolume,
  };
  for (int i = 0; i < 4; ++i)
    if (changed[i]) output.Level(SoundVolume(i), SwitchedLevel(after, SoundVolume(i)));
}

void RestoreSoundLevels(const GameSettings& settings, SoundOutput& output) {
  // Sends all four levels without comparing, since the settings do not record which bars were
  // moved.
  for (int i = 0; i < 4; ++i) output.Level(SoundVolume(i), SwitchedLevel(settings, SoundVolume(i)));
}

void SoundSettingsDialog::Draw(DialogControls& ui) {
  GameSettings& s = model_.copy;
  // One on/off pair. The "on" button has the id given here and the "off" button the next one, so
  // the two ids must be adjacent.
  struct Switch {
    const char* caption;
    int on;
    uint8_t* value;
  };
  const Switch switches[] = {
      {"ボイス", kSoundVoiceOn, &s.voiceOn}, {"ＢＧＭ", kSoundMusicOn, &s.bgmOn}, {"効果音", kSoundEffectsOn, &s.seOn}};
  for (size_t i = 0; i < std::size(switches); ++i) {
    if (i) ui.SameLine();
    ui.BeginGroup(switches[i].caption);
    // Choosing a button changes only the copy; unlike the volume bars, it sends nothing to the
    // output.
    if (ui.RadioButton(switches[i].on, "あり", *switches[i].value != 0)) *switches[i].value = 1;
    ui.SameLine();
    if (ui.RadioButton(switches[i].on + 1, "なし", *switches[i].value == 0)) *switches[i].value = 0;
    ui.EndGroup();
  }
  // Four rows of a name, "-", the bar and "+": one column each, so the bars line up.
  static constexpr const char* kNames[] = {"全体音量", "BGM", "ボイス", "効果音"};
  ui.BeginColumn();
  for (int i = 0; i < 4; ++i) ui.Label(kSoundVolumeFirst + i, kNames[i]);
  ui.EndColumn();
  ui.SameLine();
  ui.BeginColumn();
  for (int i = 0; i < 4; ++i) ui.Label(kSoundVolumeFirst + i, "-", kStartLabelPart);
  ui.EndColumn();
  ui.SameLine();
  ui.BeginColumn();
  for (int i = 0; i < 4; ++i) {
    // The row number is used as a SoundVolume, so kNames must keep the order of that enum. The
    // position here is the volume itself, not reversed as for the colours.
    int position = model_.Volume(SoundVolume(i));
    if (ui.Trackbar(kSoundVolumeFirst + i, &position, 0, kVolumeTop, kVolumePage, false))
      model_.SetVolume(SoundVolume(i), position);
  }
  ui.EndColumn();
  ui.SameLine();
  ui.BeginColumn();
  for (int i = 0; i < 4; ++i) ui.Label(kSoundVolumeFirst + i, "+", kEndLabelPart);
  ui.EndColumn();
  ui.BeginGroup("テスト");
  if (ui.Button(kSoundTestVoice, "ボイス")) model_.TestVoice();
  ui.SameLine();
  if (ui.Button(kSoundTestEffect, "効果音")) model_.TestEffect();
  ui.EndGroup();
  if (ui.Button(1, "OK")) End(1);
}

void GameSoundOutput::Level(SoundVolume which, int32_t level) {
  const int32_t decibels = VolumeToDecibels(level);
  switch (which) {
    case kVolumeMaster: SetMasterVolume(decibels); break;
    case kVolumeMusic: SetStreamVolume(GetStreamChannelId(kMusicChannel), decibels); break;
    case kVolumeVoice: SetStreamVolume(GetStreamChannelId(kVoiceChannel), decibels); break;
    case kVolumeEffects:
      // Effects play on two channels, and both get the level so that they stay equally loud.
      SetStreamVolume(GetStreamChannelId(kEffect1Channel), decibels);
      SetStreamVolume(GetStreamChannelId(kEffect2Channel), decibels);
      break;
  }
}

void GameSoundOutput::TestVoice(int32_t level) {
  // Played even with voices switched off: the player is choosing a level.
  StopStreamChannel(kVoiceChannel);
  PlaySoundFile(game_, kVoiceChannel, "voice/V_TEST", 0, kNormalSpeed, 0, VolumeToDecibels(level));
}

void GameSoundOutput::TestEffect(int channel, int32_t level) {
  StopStreamChannel(channel);
  PlaySoundFile(game_, channel, "se/INS02", 0, kNormalSpeed, 0, VolumeToDecibels(level));
}

bool ShowSoundSettings(GameData& game) {
  GameSoundOutput output(game);
  const GuiScript* gui = game.currentScript;
  // Read once, when the dialog opens, to choose the test channel. Without a running script nothing
  // counts as looping, and the first effect channel is used.
  const bool looping = gui && gui->Session().screenState[kStateEffect1].kind == KindCode(EffectKind::Looping);
  SoundSettingsModel model(SettingsBlock, output, looping);
  SoundSettingsDialog dialog(model);
  if (GameWindow::Get().Modal().RunDialog(dialog) != 1) {
    // SettingsBlock still holds the values from before the dialog, so sending them undoes what the
    // bars did to the output.
    RestoreSoundLevels(SettingsBlock, output);
    return false;
  }
  // OK stores the switches and the volumes the bars set.
  ApplySoundSettings(SettingsBlock, model.copy, output);
  return true;
}

// ---- Hero name ----

HeroNameModel::HeroNameModel(std::string firstPart, std::string secondPart)
    : first(SjisTruncate(firstPart, kHeroNameEditLimit)), second(SjisTruncate(secondPart, kHeroNameEditLimit)) {}

void HeroNameDialog::Draw(DialogControls& ui) {
  ui.Text("主人公の名前を入力してください");
  ui.Label(kHeroNameFirst, "姓");
  ui.SameLine();
  ui.EditText(kHeroNameFirst, &model_.first, kHeroNameEditLimit);
  ui.Label(kHeroNameSecond, "名");
  ui.SameLine();
  ui.EditText(kHeroNameSecond, &model_.second, kHeroNameEditLimit);
  // Applies to the OK button that follows, so it must stay directly before it.
  if (!model_.Ok()) ui.DisableNext();
  // Ok is asked again here, so that a press cannot end the dialog with names the model refuses.
  if (ui.Button(1, "OK") && model_.Ok()) End(1);
  ui.SameLine();
  // Any result other than 1 counts as cancelled in ShowHeroNameDialog.
  if (ui.Button(2, "ｷｬﾝｾﾙ")) End(-1);
}

bool ShowHeroNameDialog() {
  // The lengths are bounded by the buffer size, so a part that fills its buffer without a NUL is
  // still read correctly.
  HeroNameModel model(std::string(HeroNamePart1, strnlen(HeroNamePart1, kHeroNameSize)),
                      std::string(HeroNamePart2, strnlen(HeroNamePart2, kHeroNameSize)));
  HeroNameDialog dialog(model);
  // The names are checked once more whatever ended the dialog with 1. On false the stored names
  // stay as they were.
  if (GameWindow::Get().Modal().RunDialog(dialog) != 1 || !model.Ok()) return false;
  SetHeroNames(model.first, model.second);
  return true;
}
