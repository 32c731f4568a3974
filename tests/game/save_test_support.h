// The save tests run in a folder of their own with a "save" folder in it, and every global a save
// reads or restores starts and ends empty.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_data.h"
#include "game/global_save.h"
#include "game/story_display.h"
#include "game/story_state.h"
#include "scene/message_token.h"
#include "script/interpreter.h"
#include "script/variables.h"
#include "support/test_support.h"

class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
    std::filesystem::create_directory("save");
    ResetGame();
  }
  void TearDown() override {
    ResetGame();
    std::filesystem::current_path(home_);
  }

  static void ResetGame() {
    for (ScreenStateBlock& block : ScreenState) block = {};
    BackLog.clear();
    SeenBackgroundCodes.clear();
    LiveVariables.Clear();
    SavedVariables.Clear();
    std::memset(PageReadBits, 0, sizeof PageReadBits);
    CurrentPage = 0;
    ResumePage = -1;
    LastSavedSlot = -1;
    SetHeroNames("", "");
    ResetGlobalSaveGuard();
    ScriptArchive = nullptr;
    BackgroundSprite = nullptr;
  }

  // Sets a variable and commits it as a page break does.
  static void Commit(std::string_view name, int32_t value) {
    LiveVariables.SetInt(name, value);
    SnapshotVariables();
  }
  static int32_t Live(std::string_view name) {
    const VarEntry* entry = LiveVariables.Find(VAR_INTEGER, name);
    return entry ? entry->value : -999;
  }
  static void SetBlock(ScreenStateIndex index, uint8_t kind, std::string_view name) {
    ScreenState[index] = {};
    ScreenState[index].kind = kind;
    std::memcpy(ScreenState[index].name, name.data(), name.size());
  }

  static std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

  TempDir dir_;
  std::filesystem::path home_;
};
