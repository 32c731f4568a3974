// The player's settings: the shared block the menu dialogs edit, the separate numeric settings, and
// reading and writing them in section "SORANAGI03" of the settings file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class IniFile;

// Shared by the shell, the menu dialogs (which edit copies) and the front end. 48 bytes.
struct GameSettings {
  uint8_t screenMode;          // 1 full screen, 0 window                       FullScreen
  uint8_t fastGraphics;        // non-zero: the fast graphics mode              DisplaySpeed
  uint8_t stopSkipAtUnread;    // skipping stops at unread pages                TextSkip1
  uint8_t cancelSkipOnChoice;  // skipping is cancelled at a choice             TextSkip2
  uint8_t windowR;             // message-window background colour              BaseColor
  uint8_t windowG;
  uint8_t windowB;
  uint8_t windowAlpha;  // message-window transparency value
  char fontName[32];    // message font face, NUL-terminated CP932       FontName
  uint8_t voiceOn;      //                                               EnableVoice
  uint8_t bgmOn;        //                                               EnableBgm
  uint8_t seOn;         //                                               EnableSe
  // 0 to 100 as the dialogs set them; larger values from the file are kept, a number past 255 as
  // 255 (written back as the file gave it while it stays there), as for the switches above.
  uint8_t masterVolume;
  uint8_t bgmVolume;
  uint8_t voiceVolume;
  uint8_t seVolume;
  uint8_t reserved;
};
static_assert(sizeof(GameSettings) == 48);

extern GameSettings SettingsBlock;

// What the system settings dialog changed, as bits the run of the scenario reacts to; the run
// keeps them and clears each one when it has reacted.
enum SettingsChanged : uint32_t {
  kSettingsChangedGraphics = 0x2,
  kSettingsChangedStopSkip = 0x4,    // stop skip at unread
  kSettingsChangedCancelSkip = 0x8,  // cancel skip on choice
  kSettingsChangedFont = 0x10,
};

// Stored without upper bounds; users clamp where a value selects a table entry or divides.
extern int32_t FrameSkipSetting;      // SkipFrame: 0 automatic, N draw one frame in N
extern int32_t RefreshRateSetting;    // RefreshRate
extern int32_t SoundFreqSetting;      // SoundFreq: 0 44100, 1 22050, 2 11025, other 44100
extern int32_t SoundPrioritySetting;  // SoundPriority: > 0 high-priority sound thread
extern int32_t StreamSizeValue;       // StreamSize, handed to the sound layer at start-up
extern int32_t MessageWaitIndex;      // MessageWait: message speed index (0-3 when valid)
extern int32_t AutoSpeedIndex;        // MessageSkip: auto speed index (0-4 when valid)
// Set when a display reached the teardown (1 windowed, 0 full screen) and written back as FullScreen;
// -1 until then, and FullScreen is written back as it was read.
extern int32_t WindowedAtExit;

// The section every key lives in.
inline constexpr const char kSettingsSection[] = "SORANAGI03";

// Resets the block and the globals to the values a missing settings file gives.
void ResetSettings();

// Reads every key from the loaded file into the block and the globals; answers the Options value.
std::string ReadSettings(const IniFile& ini);
// Writes every key but Options into the loaded file, keeping everything else in it.
void WriteSettings(IniFile& ini);

// Reads the settings file at path (a missing file gives the defaults); answers the Options value.
std::string LoadSettingsFile(std::string_view path);
// Writes the keys back into the file at path, keeping its other keys, sections and comments.
// A file that cannot be written is reported on stderr; answers false then, with the cause (an
// errno value) in *error.
bool SaveSettingsFile(std::string_view path, int* error = nullptr);

// A decimal number as the settings read it: leading blanks, an optional sign, then digits up to the
// first other character; 0 without digits; saturated to the 32-bit range.
int32_t ParseSettingNumber(std::string_view text);

// The speed indices as the front end applied them at start-up. Until they are noted, the indices
// read from the file are written back untouched (a start-up that stopped early keeps the player's
// speeds); after, the indices at exit replace them only when the player chose another speed.
void NoteAppliedSpeedIndices(int32_t messageIndex, int32_t autoIndex);
void NoteExitSpeedIndices(int32_t messageIndex, int32_t autoIndex);
