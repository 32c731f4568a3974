// A story pass over the game window under SDL's dummy driver: the world root and main screen drawn
// by the frame, a blank SYSTEM sheet, and the scenario files in a plain script folder.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/display.h"
#include "app/frame.h"
#include "app/game_app.h"
#include "app/screen_frame.h"
#include "archive/archive.h"
#include "base/act.h"
#include "base/input.h"
#include "base/settings.h"
#include "game/game_data.h"
#include "pixel/row_ops.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "platform/game_window.h"
#include "platform/input_script.h"
#include "platform/message_box.h"
#include "scene/buffered_screen.h"
#include "scene/matrix_stack.h"
#include "scene/transform_group.h"
#include "scene/widget_resources.h"
#include "support/test_support.h"
#include "surface/surface.h"

class StoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseVirtualClock(true, 5000);
    GameWindow::Get().SetInputScript(&script);
    SetMessageBoxHook([](std::string_view, std::string_view, unsigned) { return int(IDOK); });
    ResetSettings();
    font = CreateGothicFont(16);
    DefaultFont = font.get();
    ASSERT_TRUE(app.CreateGameWindow(false));
    ASSERT_EQ(0, display.Init(app.Window(), 800, 600, 24, false, nullptr, 0));
    InitBlitters();
    InitMatrixStack(128);
    InitACT();
    InitInput(InputParams{});
    WorldRoot = new TransformGroup;
    MainScreen = new BufferedScreen;
    MainScreen->SetSize(800, 600);
    WorldRoot->AddChild(MainScreen);
    SetFrameScene(&frame);
    SystemImage = CreateSurface(32);
    SystemImage->Create(800, 816);
    dir.Write("iv.txt", "//\n");
    // A pass reads and writes save00.dat in the working folder, as the game does in its own.
    home = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
  }
  void TearDown() override {
    std::filesystem::current_path(home);
    ArchiveClose(app.game.scriptArchive);
    app.game.scriptArchive = nullptr;
    SystemImage->Release();
    SystemImage = nullptr;
    SetFrameScene(nullptr);
    WorldRoot->Destroy();
    WorldRoot = MainScreen = nullptr;
    FreeAllACT();
    FreeMatrixStack();
    display.ReleaseAll();
    app.Destroy();
    DefaultFont = nullptr;
    SetMessageBoxHook(nullptr);
    GameWindow::Get().SetInputScript(nullptr);
    UseVirtualClock(false);
  }
  // The scenario as the pass's _start.txt.
  void UseScenario(std::string_view text) {
    dir.Write("_start.txt", text);
    ArchiveClose(app.game.scriptArchive);
    app.game.scriptArchive = ArchiveOpenDirectory(dir.Path().string());
    ASSERT_NE(app.game.scriptArchive, nullptr);
  }

  TempDir dir;
  std::filesystem::path home;
  InputScript script;
  GameApp app;
  Display display{16};
  ScreenFrame frame;
  std::unique_ptr<Font> font;
};
