#include "base/settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/cp932.h"
#include "platform/ini_file.h"
#include "platform/sjis.h"

namespace {
// These values have to agree with the fallback texts in kKeys and the defaults in ReadColor, or a
// reset and a missing file would give different settings. The "2" of FullScreen agrees with the 0
// here, since only "1" selects full screen.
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
int32_t WindowedAtExit = -1;

namespace {
uint8_t screenModeRead = 0;  // FullScreen as the file gave it, before the W switch
bool speedsApplied = false;
int32_t appliedMessageIndex = 0;
int32_t appliedAutoIndex = 0;
}  // namespace

namespace {
// How a key's text becomes its value.
enum class Kind {
  ScreenMode,  // exactly "1" gives 1, anything else 0
  Flag,        // a byte, written back as "1" or "0"
  Byte,        // a byte, negative numbers give 0 and those past 255 give 255, written back with %d
  Int,         // a 32-bit value, negative numbers give the default, written back with %d
  Color,       // "%d,%d,%d,%d" into R, G, B, alpha
  Font,        // the face name
};

// ScreenMode, Flag and Byte keys store through byte, Int keys through number. Color and Font keys
// have neither pointer, because they fill several fields or an array of SettingsBlock directly, so
// a new key needs the pointer that its kind uses.
struct Key {
  const char* name;
  const char* fallback;
  Kind kind;
  uint8_t* byte;
  int32_t* number;
};

// In file order; Options follows them on reading and is never written.
const Key kKeys[] = {
    {"FullScreen", "2", Kind::ScreenMode, &SettingsBlock.screenMode, nullptr},
    {"DisplaySpeed", "0", Kind::Flag, &SettingsBlock.fastGraphics, nullptr},
    {"TextSkip1", "1", Kind::Flag, &SettingsBlock.stopSkipAtUnread, nullptr},
    {"TextSkip2", "1", Kind::Flag, &SettingsBlock.cancelSkipOnChoice, nullptr},
    {"BaseColor", "64,64,240,160", Kind::Color, nullptr, nullptr},
    {"FontName", "ＭＳ 明朝", Kind::Font, nullptr, nullptr},
    {"EnableVoice", "1", Kind::Byte, &SettingsBlock.voiceOn, nullptr},
    {"EnableBgm", "1", Kind::Byte, &SettingsBlock.bgmOn, nullptr},
    {"EnableSe", "1", Kind::Byte, &SettingsBlock.seOn, nullptr},
    {"MainVolume", "50", Kind::Byte, &SettingsBlock.masterVolume, nullptr},
    {"BgmVolume", "50", Kind::Byte, &SettingsBlock.bgmVolume, nullptr},
    {"VoiceVolume", "50", Kind::Byte, &SettingsBlock.voiceVolume, nullptr},
    {"SeVolume", "50", Kind::Byte, &SettingsBlock.seVolume, nullptr},
    {"SkipFrame", "1", Kind::Int, nullptr, &FrameSkipSetting},
    {"RefreshRate", "0", Kind::Int, nullptr, &RefreshRateSetting},
    {"SoundFreq", "0", Kind::Int, nullptr, &SoundFreqSetting},
    {"SoundPriority", "0", Kind::Int, nullptr, &SoundPrioritySetting},
    {"StreamSize", "4", Kind::Int, nullptr, &StreamSizeValue},
    {"MessageWait", "2", Kind::Int, nullptr, &MessageWaitIndex},
    {"MessageSkip", "3", Kind::Int, nullptr, &AutoSpeedIndex},
};
// A number above 255 for a byte key, as the file gave it; 0 when it fit (see ReadKey).
int32_t wideByteRead[std::size(kKeys)] = {};

size_t KeyIndex(const Key& key) { return static_cast<size_t>(&key - kKeys); }

// "%d,%d,%d,%d": the numbers up to the first one that is missing or not followed by a comma;
// the components the text does not give keep their defaults.
void ReadColor(std::string_view text) {
  // In the order of the text. "10,20" sets red to 10 and green to 20, then stops at the end of the
  // text, leaving blue at 240 and alpha at 160.
  uint8_t* parts[] = {&SettingsBlock.windowR, &SettingsBlock.windowG, &SettingsBlock.windowB,
                      &SettingsBlock.windowAlpha};
  const uint8_t defaults[] = {64, 64, 240, 160};
  for (int i = 0; i < 4; ++i) *parts[i] = defaults[i];
  size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    size_t digits = at;
    if (digits < text.size() && (text[digits] == '-' || text[digits] == '+')) ++digits;
    // A component without a digit ends the reading before anything is stored, so a lone sign
    // leaves the default in place.
    if (digits >= text.size() || text[digits] < '0' || text[digits] > '9') return;
    *parts[i] = static_cast<uint8_t>(ParseSettingNumber(text.substr(at)));
    // ParseSettingNumber does not tell how far it read, so the digits are passed over again here
    // to find the comma.
    at = digits;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    if (at >= text.size() || text[at] != ',') return;
    ++at;
  }
}

void ReadKey(const Key& key, const std::string& text) {
  bool empty = text.empty();  // the key exists without a value: the default applies
  int32_t n = ParseSettingNumber(empty ? key.fallback : text);
  switch (key.kind) {
    case Kind::ScreenMode:
      *key.byte = text == "1" ? 1 : 0;
      screenModeRead = *key.byte;
      break;
    case Kind::Flag: *key.byte = static_cast<uint8_t>(n); break;
    case Kind::Byte:
      // A number past the byte is kept at its top rather than wrapped (a volume of 300 would be
      // 44), and written back as the file gave it while the byte stays there.
      *key.byte = static_cast<uint8_t>(std::clamp(n, 0, 255));
      wideByteRead[KeyIndex(key)] = n > 255 ? n : 0;
      break;
    case Kind::Int: *key.number = n < 0 ? ParseSettingNumber(key.fallback) : n; break;
    case Kind::Color: ReadColor(empty ? key.fallback : text); break;
    case Kind::Font:
      SjisCopyBounded(SettingsBlock.fontName, sizeof SettingsBlock.fontName, empty ? key.fallback : text);
      break;
  }
}

std::string KeyText(const Key& key) {
  char buffer[64];
  switch (key.kind) {
    case Kind::ScreenMode:
      // A start-up that stopped before the display keeps the player's choice.
      if (WindowedAtExit < 0) return screenModeRead ? "1" : "0";
      return WindowedAtExit == 0 ? "1" : "0";
    case Kind::Flag: return *key.byte ? "1" : "0";
    case Kind::Byte: {
      const int32_t wide = wideByteRead[KeyIndex(key)];
      std::snprintf(buffer, sizeof buffer, "%d", wide > 255 && *key.byte == 255 ? wide : *key.byte);
      return buffer;
    }
    case Kind::Int: std::snprintf(buffer, sizeof buffer, "%d", *key.number); return buffer;
    case Kind::Color:
      std::snprintf(buffer, sizeof buffer, "%d,%d,%d,%d", SettingsBlock.windowR, SettingsBlock.windowG,
                    SettingsBlock.windowB, SettingsBlock.windowAlpha);
      return buffer;
    case Kind::Font:
      return std::string(SettingsBlock.fontName, strnlen(SettingsBlock.fontName, sizeof SettingsBlock.fontName));
  }
  return {};
}
}  // namespace

void ResetSettings() {
  SettingsBlock = kDefaultSettings;
  FrameSkipSetting = 1;
  RefreshRateSetting = 0;
  SoundFreqSetting = 0;
  SoundPrioritySetting = 0;
  StreamSizeValue = 4;
  MessageWaitIndex = 2;
  AutoSpeedIndex = 3;
  WindowedAtExit = -1;
  screenModeRead = 0;
  for (int32_t& value : wideByteRead) value = 0;
  speedsApplied = false;
}

int32_t ParseSettingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping at 2147483648 inside the loop keeps a long run of digits from overflowing 64 bits.
    // The cap is one above INT32_MAX so that negation can still reach INT32_MIN; the clamp below
    // brings a positive value down to 2147483647.
    if (value > int64_t{INT32_MAX} + 1) value = int64_t{INT32_MAX} + 1;
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

std::string ReadSettings(const IniFile& ini) {
  for (const Key& key : kKeys) ReadKey(key, ini.GetString(kSettingsSection, key.name, key.fallback));
  return ini.GetString(kSettingsSection, "Options", "");
}

// Options is not in the table, so whatever the file holds for it is left alone.
void WriteSettings(IniFile& ini) {
  for (const Key& key : kKeys) ini.Set(kSettingsSection, key.name, KeyText(key));
}

std::string LoadSettingsFile(std::string_view path) {
  IniFile ini;
  ini.Load(path);  // a missing file reads as empty: every key takes its default
  return ReadSettings(ini);
}

bool SaveSettingsFile(std::string_view path, int* error) {
  IniFile ini;
  ini.Load(path);
  WriteSettings(ini);
  int cause = 0;
  if (ini.Save(path, &cause)) return true;
  std::string line =
      "The settings could not be written to '" + Cp932ToUtf8(path) + "': " + std::strerror(cause) + ".\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  if (error) *error = cause;
  return false;
}

void NoteAppliedSpeedIndices(int32_t messageIndex, int32_t autoIndex) {
  speedsApplied = true;
  appliedMessageIndex = messageIndex;
  appliedAutoIndex = autoIndex;
}

// Compares with what was applied, not with what the file held. If the file says 9 and 3 was
// applied, leaving at 3 keeps the 9 for the file, while leaving at 1 stores 1. Each index is
// decided on its own.
void NoteExitSpeedIndices(int32_t messageIndex, int32_t autoIndex) {
  if (!speedsApplied) return;
  if (messageIndex != appliedMessageIndex) MessageWaitIndex = messageIndex;
  if (autoIndex != appliedAutoIndex) AutoSpeedIndex = autoIndex;
}
