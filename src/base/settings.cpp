#include "base/settings.h"

#include <cstring>

namespace {
constexpr GameSettings kDefaultSettings = {0, 0, 1, 1, 64, 64, 240, 160, "ＭＳ 明朝", 1, 1, 1, 50, 50, 50, 50, 0};
}  // namespace

GameSettings SettingsBlock = kDefaultSettings;
int32_t FrameSkipSetting = 1;
int32_t RefreshRateSetting = 0;
int32_t SoundFreqSetting = 0;
int32_t SoundPrioritySetting = 0;
int32_t StreamSizeValue = 4;
int32_t MessageWaitIndex = 2;
int32_t AutoSpeedIndex = 3;
int32_t WindowedAtExit = 1;

void ResetSettings() {
  SettingsBlock = kDefaultSettings;
  FrameSkipSetting = 1;
  RefreshRateSetting = 0;
  SoundFreqSetting = 0;
  SoundPrioritySetting = 0;
  StreamSizeValue = 4;
  MessageWaitIndex = 2;
  AutoSpeedIndex = 3;
  WindowedAtExit = 1;
}
