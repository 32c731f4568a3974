// The application's start-up and teardown around the game main.
#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "app/display.h"
#include "app/frame.h"
#include "app/game_app.h"
#include "app/menu_resource.h"
#include "app/program_entry.h"
#include "app/screen_frame.h"
#include "base/act.h"
#include "base/command_line.h"
#include "base/debug.h"
#include "base/idle_pump.h"
#include "base/input.h"
#include "base/settings.h"
#include "game/game_data.h"
#include "game/menu_items.h"
#include "game/sound_volume.h"
#include "pixel/row_ops.h"
#include "platform/file.h"
#include "platform/font.h"
#include "platform/game_window.h"
#include "platform/message_box.h"
#include "scene/buffered_screen.h"
#include "scene/transform_group.h"
#include "scene/widget_resources.h"
#include "sound/sound_system.h"

namespace {
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

ScreenFrame screenFrame;

// Setting 1 gives 22050 and 2 gives 11025; 0 and any value out of range fall to 44100.
int32_t SampleRate(int32_t setting) {
  switch (setting) {
    case 1: return 22050;
    case 2: return 11025;
    default: return 44100;
  }
}

void WriteExceptionLines(const ExceptionHandle& e) {
  DebugPrintf("Exception Error:\n");
  DebugPrintf("    Type: %d\n", e.type);
  DebugPrintf("  Source: %s\n", e.source);
  DebugPrintf("    Line: %d\n", e.line);
  DebugPrintf("     Ptr: %p\n", reinterpret_cast<void*>(intptr_t(e.parameter)));
  DebugPrintf(" Message: %s\n", e.message);
}
}  // namespace

int GameApp::Run(std::string_view processCommandLine) {
  // This comes before the window because the debug level read here decides whether the menu gets
  // its debug popup.
  ReadCommandLineAndSettings(processCommandLine, commandLine_);
  game.debugLevel = commandLine_.debugLevel;
  // This function owns the font and DefaultFont only borrows it, so DefaultFont goes back to null
  // before the font is freed, both when the window fails and at the end.
  std::unique_ptr<Font> font = CreateGothicFont(16);
  DefaultFont = font.get();
  if (!CreateGameWindow(commandLine_.debugLevel != 0)) {
    DefaultFont = nullptr;
    ThrowException("main", __LINE__, 0, "ウィンドウを作成できません。");
  }
  InstallWindowMessageBoxes();
  Window()->Modal().SetDialogHost(WindowDialogHost());
  // Boxes put off before there was a window, such as WinMain's warning about the instance lock,
  // show here, once the window's boxes and dialog host are in place.
  ShowDeferredMessageBoxes();
  // Both hooks capture this object, so they are taken out again after Main.
  SetMenuItemEnabler([this](uint32_t id, bool enabled) { EnableMenuBarItem(id, enabled); });
  SetMenuItemLabeler([this](uint32_t id, std::string_view label) { return RelabelMenuBarItem(id, label); });
  game.systemArchive = game.scriptArchive = game.soundArchive = nullptr;
  WorldRoot = nullptr;
  MainScreen = nullptr;
  // GameMain opens "system.saf", "../data/" and "save" by relative path, so the working directory
  // has to be set before Main.
  if (!commandLine_.programFolder.empty()) ChangeDirectory(commandLine_.programFolder);

  settingsWritten_ = false;
  // Main's 0 or 1 is dropped: an error that ended the game comes back through hasError_, and the
  // exit code depends on the kept files alone.
  Main();
  WriteSettingsAtExit();  // after a start-up failure; the teardown wrote them otherwise
  Window()->Modal().SetDialogHost(nullptr);
  SetMenuItemEnabler(nullptr);
  SetMenuItemLabeler(nullptr);
  DefaultFont = nullptr;
  // Thrown only now, so that the teardown, the settings and the hooks are finished before the
  // error reaches WinMain.
  if (hasError_) {
    hasError_ = false;
    throw error_;
  }
  return game.keptFiles.AllWritten() ? 0 : kExitFilesNotKept;
}

void GameApp::WriteSettingsAtExit() {
  // The flag is set before the write, so the second call does nothing even if the first write
  // failed.
  if (std::exchange(settingsWritten_, true)) return;
  NoteExitSpeedIndices(game.speeds.MessageSpeedIndex(), game.speeds.AutoSpeedIndex());
  game.keptFiles.Write(kSettingsFileName, "今回変更した設定は保存されていません。", [this] {
    int error = 0;
    // A failure that left no error number becomes EIO; otherwise it would answer 0 and pass for
    // success.
    return WriteSettingsBack(commandLine_, &error) ? 0 : (error ? error : EIO);
  });
}

void GameApp::EnableMenuBarItem(uint32_t id, bool enabled) {
  Menu* menu = MainMenu();
  if (!menu) return;
  menu->Enable(id, enabled);
  if (Window()) Window()->Bar().DrawMenuBar();
}

std::string GameApp::RelabelMenuBarItem(uint32_t id, std::string_view label) {
  Menu* menu = MainMenu();
  MenuEntry* item = menu ? menu->Find(id) : nullptr;
  if (!item) return {};
  // The answer is the label that was replaced; without a menu or a matching item it is an empty
  // string.
  std::string before = std::exchange(item->label, std::string(label));
  if (Window()) Window()->Bar().DrawMenuBar();
  return before;
}

int GameApp::Main() {
  InitACT();
  const uint32_t version = GetDirectXVersion();
  DebugPrintf("DirectX=%X\n", version);
  // The version is compared in hexadecimal: 0x700 passes, while 0x600 ends the start-up here.
  if (version < 0x700) {
    ShowMessageBox("このゲームをプレイするには DirectX7か、それ以上のバーションをインストールする必要があります。",
                   "エラー", MB_OK);
    return 1;
  }

  auto display = std::make_unique<Display>(16);
  if (display->Init(Window(), kScreenWidth, kScreenHeight, 24, SettingsBlock.screenMode != 0,
                    commandLine_.switchFlags.selectDriver ? SelectDisplayDriver : nullptr, RefreshRateSetting) != 0) {
    ShowMessageBox("ディスプレイの初期化に失敗しました。", "エラー", MB_OK);
    return 1;
  }
  // In full screen the bar starts hidden, but menu_ stays known to MainWindow, which puts it back
  // when the pointer reaches the top edge.
  if (!display->IsWindowed()) Window()->Bar().SetMenu(nullptr);
  display->Clear(0);
  InitBlitters();
  if (commandLine_.switchFlags.noMmx) SetUseMMX(0);

  WorldRoot = new TransformGroup;
  WorldRoot->SetPos(0, 0);

  SoundConfig config;
  config.enable = commandLine_.soundSwitch;
  config.sampleRate = SampleRate(SoundFreqSetting);
  config.highPriority = SoundPrioritySetting > 0 ? 1 : 0;
  config.streamSizeSetting = StreamSizeValue;
  // Non-zero is failure here, while InitInput below fails with 0. Each failed step undoes what was
  // built before it; the display goes with its unique_ptr, and the window has not been given a
  // pointer to it yet.
  if (SoundInit(Window(), config) != 0) {
    WorldRoot->Destroy();
    WorldRoot = nullptr;
    return 1;
  }
  if (frame.input.InitInput(InputParams{}) == 0) {
    WorldRoot->Destroy();
    WorldRoot = nullptr;
    SoundTerm();
    return 1;
  }
  ApplyBgmVolume(SettingsBlock.bgmOn);
  ApplyVoiceVolume(SettingsBlock.voiceOn);
  ApplySeVolume(SettingsBlock.seOn);

  game.speeds.SetMessageSpeed(MessageWaitIndex);
  game.speeds.SetAutoSpeed(AutoSpeedIndex);
  // Read back from game.speeds, as WriteSettingsAtExit does, so the start and exit values come
  // from the same getters.
  NoteAppliedSpeedIndices(game.speeds.MessageSpeedIndex(), game.speeds.AutoSpeedIndex());
  menu_.CheckRadio(kCmdMessageSlow, kCmdMessageFastest, MessageSpeedItem(MessageWaitIndex));
  menu_.CheckRadio(kCmdAutoNone, kCmdAutoFastest, AutoSpeedItem(AutoSpeedIndex));

  MainScreen = new BufferedScreen;
  MainScreen->SetSize(kScreenWidth, kScreenHeight);
  SetCursorShape(0);
  menu_.CheckRadio(kCmdSpeedNormal, kCmdSpeedAuto, FrameSkipItem(FrameSkipSetting));
  const int32_t skip = FrameSkipReload(FrameSkipSetting);
  MainScreen->SetSkip(skip, skip);
  WorldRoot->AddChild(MainScreen);
  // From here WM_PAINT is answered through the screen; until both pointers are set it goes to the
  // base window.
  SetDisplay(display.get());
  SetScreen(&screenFrame);
  SetFrameScene(&screenFrame);
  SetIdlePump(IdlePump);

  // Errors are held here so that the teardown below runs in every one of these cases. A quit
  // arrives as an ExceptionHandle too, but it is a normal end and is not recorded; any other is
  // copied to error_ for Run to throw.
  try {
    GameMain(game, commandLine_.switchFlags.useArchives);
  } catch (const ExceptionHandle& e) {
    if (e.type != kQuitErrorType) {
      WriteExceptionLines(e);
      hasError_ = true;
      error_ = e;
    }
  } catch (const ScriptException&) {
    // A scenario request raised where no story pass runs ends the run like a quit.
  }

  // The idle pump, the scene and the window's screen are unhooked first, so that no pump or paint
  // reaches the screen once it is destroyed. MainScreen then goes before WorldRoot, its parent.
  SetIdlePump(nullptr);
  SetFrameScene(nullptr);
  SetScreen(nullptr);
  MainScreen->Destroy();
  MainScreen = nullptr;
  FreeAllACT();
  WorldRoot->Destroy();
  WorldRoot = nullptr;
  // Taken before the display mode is restored and before the settings are written.
  WindowedAtExit = display->IsWindowed() ? 1 : 0;
  display->RestoreDisplayMode();
  // While the window can still draw the box that tells of a failure.
  WriteSettingsAtExit();
  // The window's pointer is cleared before the display it points to is freed.
  SetDisplay(nullptr);
  display.reset();
  SoundTerm();
  return 0;
}
