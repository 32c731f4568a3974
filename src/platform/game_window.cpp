#include "platform/game_window.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <map>

#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/dialog_host.h"
#include "platform/imgui_layer.h"
#include "platform/imgui_renderer.h"
#include "platform/input_device.h"
#include "platform/input_script.h"
#include "platform/menu_bar.h"
#include "platform/modal_loop.h"
#include "platform/quit_signal.h"
#include "platform/shown_characters.h"
#include "platform/window_messages.h"
#include "platform/window_presenter.h"
#include "platform/window_probe.h"

struct GameWindow::Impl {
  ::WindowPresenter screen;  // the type, not GameWindow::WindowPresenter()
  MenuBar bar{screen};
  ImGuiLayer imgui;
  WindowMessages messages{screen, imgui, bar};
  ModalLoop modal{screen, messages, [this](ModalBody* body) { return Render(body); }};

  void NewImGuiFrame() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(screen.Renderer(), &w, &h);
    imgui.BeginFrame(w, h);
    for (uint32_t command : bar.Draw(!modal.InModalLoop())) messages.PostMessage(WM_COMMAND, command, 0);
  }

  // Answers whether the frame showed characters the font lacked: the atlas is then rebuilt with them
  // and the frame must be made again before it is drawn.
  bool EndImGuiFrame() {
    imgui.EndFrame();
    bar.NoteFrame();
    messages.AfterFrame();
    screen.FrameMade();
    if (!imgui.UpdateFont()) return false;
    bar.ForgetStrip();  // a new font texture may have the old one's address
    return true;
  }

  void DrawScene() {
    const Rect dirty = screen.TakeDirty();
    const bool pictureTopChanged = !dirty.IsEmpty() && dirty.top == 0;
    SDL_Rect g = screen.GameRect();
    const ImDrawData* data = imgui.DrawData();
    const bool fromStrip = bar.StripShowsBar(data, g);
    SDL_Renderer* renderer = screen.Renderer();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    // The strip and the picture cover a window of their size: nothing shows through to clear.
    if (!fromStrip || w != screen.ClientWidth() || h != bar.MenuBarHeight() + screen.ClientHeight()) {
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
    }
    screen.DrawPicture(g);
    if (fromStrip && bar.DrawStrip(data, pictureTopChanged, imgui.Renderer())) return;
    if (fromStrip) {
      SDL_Rect area{0, 0, screen.ClientWidth(), bar.MenuBarHeight()};
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderFillRect(renderer, &area);
    }
    imgui.Renderer().Render(data);
  }

  // A frame drawn afresh for a test to read back, a running dialog shown in it, inert.
  void DrawForReading() {
    for (int pass = 0; pass < 2; ++pass) {
      NewImGuiFrame();
      for (ModalBody* body : modal.Running()) body->DrawBehind();
      if (!EndImGuiFrame()) break;
    }
    DrawScene();
  }

  // One frame of the window: ImGui (menu bar and modal content) over the presented picture.
  bool Render(ModalBody* body) {
    if (!screen.HasRenderer()) return body ? body->Frame() : false;
    bool done = false;
    for (int pass = 0; pass < 2; ++pass) {
      NewImGuiFrame();
      for (ModalBody* outer : modal.Running())
        if (outer != body) outer->DrawBehind();
      done = body ? body->Frame() : false;
      if (!EndImGuiFrame() || done) break;
    }
    DrawScene();
    screen.Present();
    return done;
  }

  // Whether the window shows something other than what it last presented: new game pixels, a bar or
  // box that may have changed (input, window events), an open menu, or a lost render target.
  bool NeedsPresent() const { return screen.HasDirty() || screen.FrameRequested() || bar.PopupOpen(); }
};

GameWindow::GameWindow() : impl_(std::make_unique<Impl>()) {}

GameWindow& GameWindow::Get() {
  static GameWindow* window = new GameWindow;
  return *window;
}

bool GameWindow::Create(std::string_view titleCp932, int clientWidth, int clientHeight, Menu* menu,
                        WindowProcedure* procedure) {
  Impl& m = *impl_;
  if (m.screen.Exists()) return false;
  if (!m.screen.StartVideo(clientWidth, clientHeight)) return false;
  m.messages.Open(procedure);

  m.imgui.Create();
  m.bar.Open(menu);

  if (!m.screen.Open(titleCp932, menu ? m.bar.MenuBarHeight() : 0)) {
    m.imgui.Destroy();
    return false;
  }
  m.messages.ResetDevice();
  m.imgui.StartClock();
  return true;
}

void GameWindow::Destroy() {
  Impl& m = *impl_;
  DestroyRenderer();
  m.imgui.Destroy();
  m.screen.Close();
  m.messages.Close();
  m.bar.Close();
}

bool GameWindow::Exists() const { return impl_->screen.Exists(); }
uint32_t GameWindow::SdlWindowId() const { return impl_->screen.SdlWindowId(); }
int GameWindow::ClientWidth() const { return impl_->screen.ClientWidth(); }
int GameWindow::ClientHeight() const { return impl_->screen.ClientHeight(); }

void GameWindow::SetMenu(Menu* menu) { impl_->bar.SetMenu(menu); }

Menu* GameWindow::GetMenu() const { return impl_->bar.GetMenu(); }
void GameWindow::DrawMenuBar() { impl_->bar.DrawMenuBar(); }
int GameWindow::MenuBarHeight() const { return impl_->bar.MenuBarHeight(); }
void GameWindow::SetAccelerators(std::vector<Accelerator> accelerators) {
  impl_->bar.SetAccelerators(std::move(accelerators));
}

std::vector<std::string> GameWindow::RenderDriverNames() const { return impl_->screen.RenderDriverNames(); }

bool GameWindow::CreateRenderer(int driverIndex, std::string* error) {
  Impl& m = *impl_;
  if (!m.screen.Exists()) {
    if (error) *error = "no window";
    return false;
  }
  DestroyRenderer();
  if (!m.screen.CreateRenderer(driverIndex, error)) return false;
  m.imgui.AttachRenderer(m.screen.Renderer());
  if (!m.screen.Picture() || !m.imgui.CreateFontTexture()) {
    if (error) *error = SDL_GetError();
    DestroyRenderer();
    return false;
  }
  // A new texture starts black; when a picture was shown before, the game repaints it.
  m.screen.ClearPicture();
  if (m.screen.Uploaded()) m.messages.RequestRepaint();
  m.screen.RequestFrame();
  return true;
}

void GameWindow::DestroyRenderer() {
  Impl& m = *impl_;
  m.modal.ForgetTextures();
  m.bar.ForgetStrip();
  m.imgui.DetachRenderer();
  m.screen.DestroyRenderer();
}

bool GameWindow::HasRenderer() const { return impl_->screen.HasRenderer(); }
bool GameWindow::HasVsync() const { return impl_->screen.HasVsync(); }

bool GameWindow::SetFullScreen(bool on) { return impl_->screen.SetFullScreen(on); }

bool GameWindow::IsFullScreen() const { return impl_->screen.IsFullScreen(); }
int GameWindow::DesktopRefreshRate() const { return impl_->screen.DesktopRefreshRate(); }
void GameWindow::SetRefreshRate(int hz) { impl_->screen.SetRefreshRate(hz); }
Presenter* GameWindow::WindowPresenter() { return impl_->screen.FramePresenter(); }
void GameWindow::SetPresenter(Presenter* presenter) { impl_->screen.SetPresenter(presenter); }

void GameWindow::SetInputScript(InputScript* script) { impl_->messages.SetInputScript(script); }
void GameWindow::SetInputDevice(InputDevice* device) { impl_->messages.SetInputDevice(device); }
InputScript* GameWindow::GetInputScript() const { return impl_->messages.GetInputScript(); }

void GameWindow::SetDialogHost(DialogHost* host) { impl_->modal.SetDialogHost(host); }
DialogHost* GameWindow::GetDialogHost() const { return impl_->modal.GetDialogHost(); }
int GameWindow::RunDialog(Dialog& dialog) { return impl_->modal.RunDialog(dialog); }

void GameWindow::BeginPump() {
  Impl& m = *impl_;
  if (!m.screen.Exists()) return;
  bool drawn = m.screen.TakeFrameDrawn();
  m.messages.StepVirtualClock();
  bool complete = m.messages.Consume(true);
  // A drawn frame that changed nothing is not presented again, only paced.
  if (m.NeedsPresent())
    m.Render(nullptr);
  else if (drawn && m.screen.HasRenderer())
    m.screen.WaitRefreshTimer();
  // Presses and releases within one pump each get their ImGui frame.
  while (!complete) {
    complete = m.messages.Consume(false);
    m.Render(nullptr);
  }
}

bool GameWindow::PeekMessage(WindowMessage* out) { return impl_->messages.PeekMessage(out); }

void GameWindow::WaitMessage() {
  Impl& m = *impl_;
  if (!m.screen.Exists()) return;
  if (m.messages.GetInputScript()) {
    m.messages.StepVirtualClock();
    m.messages.Consume(true);
  } else {
    m.messages.AwaitEvent(100);
    m.messages.Consume(false);
  }
  if (m.screen.FrameRequested() || m.screen.HasDirty()) m.Render(nullptr);
}

intptr_t GameWindow::SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return impl_->messages.SendMessage(message, wParam, lParam);
}

void GameWindow::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  impl_->messages.PostMessage(message, wParam, lParam);
}

intptr_t GameWindow::DefaultHandler(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return impl_->messages.DefaultHandler(message, wParam, lParam);
}

void GameWindow::ShowSystemCursor(bool shown) { impl_->screen.ShowSystemCursor(shown); }

void GameWindow::RunModal(ModalBody& body) { impl_->modal.RunModal(body); }
bool GameWindow::InModalLoop() const { return impl_->modal.InModalLoop(); }
void GameWindow::SetQuitCheck(bool (*check)()) { impl_->modal.SetQuitCheck(check); }
void GameWindow::SetVirtualPumpStep(uint32_t ms) { impl_->messages.SetPumpStep(ms); }

void GameWindow::ClearDialogRects() { impl_->modal.ClearDialogRects(); }
void GameWindow::NoteDialogRect(int id, int part, float left, float top, float right, float bottom) {
  impl_->modal.NoteDialogRect(id, part, left, top, right, bottom);
}
void GameWindow::NoteDialogGroup(const Rect& frame, const Rect& caption, int gapLeft, int gapRight) {
  impl_->modal.NoteDialogGroup(frame, caption, gapLeft, gapRight);
}
void* GameWindow::DialogTexture(int id, const uint32_t* pixels, int width, int height) {
  return impl_->modal.DialogTexture(id, pixels, width, height);
}

bool WindowProbe::ReadClient(FrameImage* out) {
  GameWindow::Impl& m = *GameWindow::Get().impl_;
  const WindowPresenter& screen = m.screen;
  const int width = screen.ClientWidth(), height = screen.ClientHeight();
  if (!screen.HasRenderer() || out->Width() != width || out->Height() != height) return false;
  m.DrawForReading();
  SDL_Rect g = screen.GameRect();
  bool ok = g.w == width && g.h == height &&
            SDL_RenderReadPixels(screen.Renderer(), &g, SDL_PIXELFORMAT_ARGB8888, out->Pixels().data(), width * 4) == 0;
  SDL_RenderPresent(screen.Renderer());
  return ok;
}

bool WindowProbe::ReadMenuBar(std::vector<uint32_t>* out) {
  GameWindow::Impl& m = *GameWindow::Get().impl_;
  SDL_Renderer* renderer = m.screen.Renderer();
  const int rows = m.bar.MenuBarHeight() + 1;
  if (!renderer || !m.bar.Shown() || m.screen.IsFullScreen()) return false;
  m.DrawForReading();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  out->assign(size_t(w) * size_t(rows), 0);
  SDL_Rect bar{0, 0, w, rows};
  bool ok = SDL_RenderReadPixels(renderer, &bar, SDL_PIXELFORMAT_ARGB8888, out->data(), w * 4) == 0;
  SDL_RenderPresent(renderer);
  return ok;
}

void WindowProbe::SetMenuBarCache(bool on) { GameWindow::Get().impl_->bar.cache_ = on; }

uint64_t WindowProbe::PresentCount() { return GameWindow::Get().impl_->screen.presents_; }

bool WindowProbe::MenuItemRect(uint32_t id, Rect* out) {
  const GameWindow::Impl& m = *GameWindow::Get().impl_;
  auto it = m.bar.itemRects_.find(id);
  if (it == m.bar.itemRects_.end()) return false;
  *out = m.screen.WindowRectToClient(it->second);
  return true;
}

bool WindowProbe::MenuTitleRect(size_t position, Rect* out) {
  const GameWindow::Impl& m = *GameWindow::Get().impl_;
  auto it = m.bar.titleRects_.find(position);
  if (it == m.bar.titleRects_.end()) return false;
  *out = m.screen.WindowRectToClient(it->second);
  return true;
}

bool WindowProbe::MenuSeparatorRect(uint32_t afterId, Rect* out) {
  const GameWindow::Impl& m = *GameWindow::Get().impl_;
  auto it = m.bar.separatorRects_.find(afterId);
  if (it == m.bar.separatorRects_.end()) return false;
  *out = m.screen.WindowRectToClient(it->second);
  return true;
}

bool WindowProbe::DialogControlRect(int id, Rect* out, int part) {
  const GameWindow::Impl& m = *GameWindow::Get().impl_;
  auto it = m.modal.dialogRects_.find({id, part});
  if (it == m.modal.dialogRects_.end()) return false;
  *out = it->second;
  return true;
}

std::vector<DialogGroupBox> WindowProbe::DialogGroups() { return GameWindow::Get().impl_->modal.dialogGroups_; }
