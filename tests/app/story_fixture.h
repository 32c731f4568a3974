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
    GameWindow::Get().Messages().SetInputScript(&script);
    SetMessageBoxHook([](std::string_view, std::string_view, unsigned) { return int(IDOK); });
    ResetSettings();
    font = CreateGothicFont(16);
    DefaultFont = font.get();
    ASSERT_TRUE(app.CreateGameWindow(false));
    ASSERT_EQ(0, display.Init(app.Window(), 800, 600, 24, false, nullptr, 0));
    InitBlitters();
    InitMatrixStack(128);
    InitACT();
    app.frame.input.InitInput(InputParams{});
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
    GameWindow::Get().Messages().SetInputScript(nullptr);
    UseVirtualClock(false);
  }
  // The scenario as the pass's _start.txt.
  void UseScenario(std::string_view text) {
    dir.Write("_start.txt", text);
    ArchiveClose(app.game.scriptArchive);
    app.game.scriptArchive = ArchiveOpenDirectory(dir.Path().string());
    ASSERT_NE(app.game.scriptArchive, nullptr);
  }

  // A plain title sheet, and the title passed through its start button: the input waits out the
  // fade-in, clicks the button, and waits out the fade-out.
  InputScript& PassTheTitle() {
    dir.Write("title/title.bmp", PlainBmp(800, 1176));
    return script.Idle(16).ClickAt(572, 372).Idle(16);
  }
  // A 24-bit bottom-up BMP in one grey.
  static std::string PlainBmp(int w, int h) {
    const int pitch = (w * 3 + 3) & ~3;
    std::string bmp(size_t(54 + pitch * h), '\x80');
    auto put = [&](size_t at, uint32_t v, int bytes) {
      for (int i = 0; i < bytes; ++i) bmp[at + size_t(i)] = char(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put(2, uint32_t(bmp.size()), 4);
    put(6, 0, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint32_t(w), 4);
    put(22, uint32_t(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(30, 0, 4);
    put(34, uint32_t(pitch * h), 4);
    put(38, 0, 4);
    put(42, 0, 4);
    put(46, 0, 4);
    put(50, 0, 4);
    return bmp;
  }

  TempDir dir;
  std::filesystem::path home;
  InputScript script;
  GameApp app;
  Display display{16};
  ScreenFrame frame;
  std::unique_ptr<Font> font;
};
