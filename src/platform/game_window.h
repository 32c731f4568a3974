// The game's one window over SDL2: a client area of the game's size with the menu bar drawn by
// Dear ImGui above it (in full screen the picture is scaled to the desktop, letterboxed, and the
// bar shows over it), accelerators, the message queue the game's window procedure reads, the
// streaming texture frames are presented into, and the nested ImGui loop of message boxes and
// dialogs. Client coordinates exclude the menu bar.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/imgui_layer.h"
#include "platform/menu.h"
#include "platform/menu_bar.h"
#include "platform/modal_loop.h"
#include "platform/presenter.h"
#include "platform/rect.h"
#include "platform/window_message.h"
#include "platform/window_messages.h"
#include "platform/window_presenter.h"

class Dialog;
class DialogHost;
class InputDevice;
class InputScript;

class GameWindow {
 public:
  static GameWindow& Get();

  // Opens the window centred on the desktop, with the menu (may be null) above the client area.
  bool Create(std::string_view titleCp932, int clientWidth, int clientHeight, Menu* menu, WindowProcedure* procedure);
  void Destroy();
  bool Exists() const;
  // SDL's id of the window, 0 while there is none.
  uint32_t SdlWindowId() const;
  int ClientWidth() const;
  int ClientHeight() const;

  // The menu bar: null removes it (in a window the window shrinks by the bar).
  void SetMenu(Menu* menu);
  Menu* GetMenu() const;
  // Redraws the bar after items changed (the bar is drawn every frame, so this only asks for one).
  void DrawMenuBar();
  int MenuBarHeight() const;
  void SetAccelerators(std::vector<Accelerator> accelerators);

  // The SDL render drivers, in SDL's order.
  std::vector<std::string> RenderDriverNames() const;
  // Creates the renderer on a driver (-1: SDL's choice) with the client's streaming texture; false
  // with the reason in *error when it cannot.
  bool CreateRenderer(int driverIndex, std::string* error);
  void DestroyRenderer();
  bool HasRenderer() const;
  bool HasVsync() const;
  // Desktop full screen; false when SDL refuses (the window stays as it was).
  bool SetFullScreen(bool on);
  bool IsFullScreen() const;
  // The desktop's refresh rate, 0 when unknown.
  int DesktopRefreshRate() const;
  // The refresh rate frames are paced to where the renderer has no vsync (0: the desktop's or 60).
  void SetRefreshRate(int hz);

  // The presenter frames go to: the one SetPresenter gave, else the window's own while it has a
  // renderer; null when there is neither.
  Presenter* WindowPresenter();
  // Frames go to presenter instead of the window's own (a test's recording presenter); null gives
  // the window's own back.
  void SetPresenter(Presenter* presenter);

  // While a script is set the window reads it instead of SDL's event queue; null removes it.
  void SetInputScript(InputScript* script);
  InputScript* GetInputScript() const;
  // The device the window's keyboard and mouse events go to (Create resets it); null: none.
  void SetInputDevice(InputDevice* device);

  // The host modal dialogs run in; null (the start) runs none.
  void SetDialogHost(DialogHost* host);
  DialogHost* GetDialogHost() const;
  // Runs the dialog in the host; without a host it answers the dialog's close result.
  int RunDialog(Dialog& dialog);

  // The start of a message pump: shows what was presented (waiting for the refresh when a frame was
  // drawn), reads the pending input events and turns them into messages.
  void BeginPump();
  bool PeekMessage(WindowMessage* out);
  // Blocks until input arrives (the inactive application's pump).
  void WaitMessage();
  intptr_t SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  void PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // What a window does with a message nobody handled.
  intptr_t DefaultHandler(uint32_t message, uintptr_t wParam, intptr_t lParam);
  void ShowSystemCursor(bool shown);

  // Runs body in a nested loop over the game window until it is done. Window messages other than
  // activation, paint and pointer moves are dropped meanwhile (the window is disabled); the close
  // button is handed to the window between the loop's passes. A quit signal, or the quit check
  // answering true, interrupts the body.
  void RunModal(ModalBody& body);
  bool InModalLoop() const;
  // What the nested loops ask besides the quit signal (null: nothing).
  void SetQuitCheck(bool (*check)());

  // Under the virtual clock each pump advances it by this step (ms).
  void SetVirtualPumpStep(uint32_t ms);

  // For the dialog host: forgets the control rectangles and group boxes, notes one (window
  // coordinates; NoteDialogGroup's too), and
  // uploads a picture (0xAARRGGBB words, top row first) into the renderer's texture of that id,
  // answering it as an ImGui texture (null without a renderer).
  void ClearDialogRects();
  void NoteDialogRect(int id, int part, float left, float top, float right, float bottom);
  void NoteDialogGroup(const Rect& frame, const Rect& caption, int gapLeft, int gapRight);
  void* DialogTexture(int id, const uint32_t* pixels, int width, int height);

  // The rooms.
  ::WindowPresenter& Screen() { return screen_; }
  MenuBar& Bar() { return bar_; }
  WindowMessages& Messages() { return messages_; }
  ModalLoop& Modal() { return modal_; }

 private:
  friend class WindowProbe;
  GameWindow();

  // The frame's ImGui content: the bar, then what the caller draws over it. EndImGuiFrame answers
  // whether the frame showed characters the font lacked: the atlas is then rebuilt with them and
  // the frame must be made again before it is drawn.
  void NewImGuiFrame();
  bool EndImGuiFrame();
  // The picture, then the bar (from its strip when it can) and the rest of ImGui's drawing.
  void DrawScene();
  // A frame drawn afresh for a test to read back, a running dialog shown in it, inert.
  void DrawForReading();
  // One frame of the window: ImGui (menu bar and modal content) over the presented picture.
  bool Render(ModalBody* body);
  // Whether the window shows something other than what it last presented: new game pixels, a bar or
  // box that may have changed (input, window events), an open menu, or a lost render target.
  bool NeedsPresent() const;

  ::WindowPresenter screen_;  // the type, not WindowPresenter() above
  ImGuiLayer imgui_;
  MenuBar bar_;
  WindowMessages messages_;
  ModalLoop modal_;
};

// Installs the message-box presenter that draws boxes in the game window with ImGui (used while the
// window has a renderer); without one a box gets a small window of its own (message_box_window.h),
// else SDL's own box, else stderr.
void InstallWindowMessageBoxes();

// The dialog host that draws in the game window (ImGui in the nested loop).
DialogHost* WindowDialogHost();
