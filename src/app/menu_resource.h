// The game's menu bar (menu 110) and its accelerators (128).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/game_window.h"
#include "platform/menu.h"

enum MenuCommand : uint32_t {
  kCmdQuit = 40000,
  kCmdToggleScreen = 40001,  // Alt+Enter
  kCmdF10 = 40002,
  kCmdBackToTitle = 40003,
  kCmdSpeedNormal = 40004,
  kCmdSpeed2 = 40005,
  kCmdSpeed4 = 40006,
  kCmdSpeed8 = 40007,
  kCmdSpeed16 = 40008,
  kCmdSpeedAuto = 40009,
  kCmdSave = 40010,
  kCmdLoad = 40011,
  kCmdStepBack = 40012,  // Ctrl+Z
  kCmdVariables = 40013,
  kCmdFlags = 40014,
  kCmdMessageSlow = 40017,
  kCmdMessageFastest = 40020,
  kCmdAutoNone = 40021,
  kCmdAutoSlow = 40022,
  kCmdAutoFastest = 40025,
  kCmdSoundSettings = 40027,
  kCmdSystemSettings = 40028,
  kCmdHeroName = 40029,
  kCmdManual = 40030,
};

// Menu 110; the third popup ("デバッグ") only with debug on.
Menu LoadGameMenu(bool debug);
std::vector<Accelerator> LoadGameAccelerators();

// The items the start-up radio checks go on.
uint32_t MessageSpeedItem(int32_t messageWaitIndex);
uint32_t AutoSpeedItem(int32_t autoSpeedIndex);
uint32_t FrameSkipItem(int32_t frameSkipSetting);
