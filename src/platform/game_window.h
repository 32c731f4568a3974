// The game's one window over SDL2: a client area of the game's size with the menu bar drawn by
// Dear ImGui above it (in full screen the picture is scaled to the desktop, letterboxed, and the
// bar shows over it). Its parts each do one job: the window with its renderer and the presenter
// frames go to (window_presenter.h), the menu bar (menu_bar.h), the input events and message queue
// (window_messages.h), and the nested loops of message boxes and dialogs (modal_loop.h), drawn
// through the window's ImGui (imgui_layer.h). This object owns them, opens and closes them together,
// and runs the pumps that make and present the window's frames. Client coordinates exclude the menu
// bar.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/imgui_layer.h"
#include "platform/menu.h"
#include "platform/menu_bar.h"
#include "platform/modal_loop.h"
#include "platform/window_message.h"
#include "platform/window_messages.h"
#include "platform/window_presenter.h"

class DialogHost;

class GameWindow {
 public:
  static GameWindow& Get();

  // Opens the window centred on the desktop, with the menu (may be null) above the client area.
  bool Create(std::string_view titleCp932, int clientWidth, int clientHeight, Menu* menu, WindowProcedure* procedure);
  void Destroy();
  // Creates the renderer on a driver (-1: SDL's choice) with the client's streaming texture and the
  // ImGui drawing; false with the reason in *error when it cannot.
  bool CreateRenderer(int driverIndex, std::string* error);
  void DestroyRenderer();

  // The start of a message pump: shows what was presented (waiting for the refresh when a frame was
  // drawn), reads the pending input events and turns them into messages.
  void BeginPump();
  // Blocks until input arrives (the inactive application's pump).
  void WaitMessage();
  // Under the virtual clock each pump advances it by this step (ms).
  void SetVirtualPumpStep(uint32_t ms);

  // The rooms.
  WindowPresenter& Screen() { return screen_; }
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
  // One frame of the window: ImGui (menu bar and modal content) over the presented picture; answers
  // the body's pass, false without a renderer (no pass runs).
  bool Render(ModalBody* body);
  // Whether the window shows something other than what it last presented: new game pixels, a bar or
  // box that may have changed (input, window events), an open menu, or a lost render target.
  bool NeedsPresent() const;

  WindowPresenter screen_;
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
