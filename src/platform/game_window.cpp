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
  DialogHost* dialogHost = nullptr;
  int modalDepth = 0;
  bool (*quitCheck)() = nullptr;

  std::map<std::pair<int, int>, Rect> dialogRects;
  std::vector<DialogGroupBox> dialogGroups;
  std::map<int, SDL_Texture*> dialogTextures;
  std::vector<ModalBody*> modalStack;  // the running nested loops, innermost last

  void NewImGuiFrame() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(screen.Renderer(), &w, &h);
    imgui.BeginFrame(w, h);
    for (uint32_t command : bar.Draw(modalDepth == 0)) messages.PostMessage(WM_COMMAND, command, 0);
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

  static void RunModalLoop(Impl& m, ModalBody& body, const std::function<bool()>& pass);

  // A frame drawn afresh for a test to read back, a running dialog shown in it, inert.
  void DrawForReading() {
    for (int pass = 0; pass < 2; ++pass) {
      NewImGuiFrame();
      for (ModalBody* body : modalStack) body->DrawBehind();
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
      for (ModalBody* outer : modalStack)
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
  for (auto& [id, texture] : m.dialogTextures) SDL_DestroyTexture(texture);
  m.dialogTextures.clear();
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

void GameWindow::SetDialogHost(DialogHost* host) { impl_->dialogHost = host; }
DialogHost* GameWindow::GetDialogHost() const { return impl_->dialogHost; }

int GameWindow::RunDialog(Dialog& dialog) {
  if (impl_->dialogHost) return impl_->dialogHost->Run(dialog);
  dialog.Init();
  return dialog.CloseResult();
}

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

void GameWindow::RunModal(ModalBody& body) {
  Impl& m = *impl_;
  ++m.modalDepth;
  m.modalStack.push_back(&body);
  m.messages.SetEnabled(false);
  struct Leave {
    Impl& m;
    bool left = false;
    void Now() {
      if (left) return;
      left = true;
      --m.modalDepth;
      m.modalStack.pop_back();
      m.messages.SetEnabled(m.modalDepth == 0);
      m.screen.RequestFrame();
    }
    ~Leave() { Now(); }
  } leave{m};
  // One pass and what follows it outside the frame.
  auto pass = [&]() {
    bool done = m.Render(&body);
    return body.AfterFrame() || done;
  };
  Impl::RunModalLoop(m, body, pass);
  leave.Now();
  // One frame without the loop's window, after which the pointer is the game's again at once
  // (ImGui counts it over the window of the frame before).
  if (m.screen.HasRenderer()) m.Render(nullptr);
  m.messages.ReleasePointer();
}

void GameWindow::Impl::RunModalLoop(Impl& m, ModalBody& body, const std::function<bool()>& pass) {
  auto quitting = [&m] { return QuitSignalled() || (m.quitCheck && m.quitCheck()); };
  for (;;) {
    m.messages.HandPendingClose();
    if (quitting()) {
      body.Interrupt();
      return;
    }
    InputScript* script = m.messages.GetInputScript();
    bool complete = true;
    if (script) {
      // The script's driver may add events as it takes the batch; with none left, the loop ends
      // as closing it would.
      const bool pending = !script->Empty() || m.messages.HasDeferred();
      m.messages.StepVirtualClock();
      complete = m.messages.Consume(true);
      if (!pending && !m.messages.BatchHadEvents() && script->Empty() && !m.messages.HasDeferred()) {
        body.Abandon();
        m.Render(&body);
        return;
      }
    } else {
      if (!m.messages.HasDeferred()) m.messages.AwaitEvent(50);
      complete = m.messages.Consume(false);
    }
    if (!m.screen.HasRenderer()) {
      body.Abandon();
      return;
    }
    if (pass()) return;
    // A key pressed and released within one batch is seen between its passes.
    while (!complete && !quitting()) {
      complete = m.messages.Consume(false);
      if (pass()) return;
    }
  }
}

bool GameWindow::InModalLoop() const { return impl_->modalDepth > 0; }
void GameWindow::SetQuitCheck(bool (*check)()) { impl_->quitCheck = check; }
void GameWindow::SetVirtualPumpStep(uint32_t ms) { impl_->messages.SetPumpStep(ms); }

void GameWindow::ClearDialogRects() {
  impl_->dialogRects.clear();
  impl_->dialogGroups.clear();
}

void GameWindow::NoteDialogGroup(const Rect& frame, const Rect& caption, int gapLeft, int gapRight) {
  Impl& m = *impl_;
  DialogGroupBox box{m.screen.WindowRectToClient(frame), m.screen.WindowRectToClient(caption), 0, 0};
  int y = 0;
  m.screen.WindowToClient(gapLeft, frame.top, &box.gapLeft, &y);
  m.screen.WindowToClient(gapRight, frame.top, &box.gapRight, &y);
  m.dialogGroups.push_back(box);
}

void GameWindow::NoteDialogRect(int id, int part, float left, float top, float right, float bottom) {
  int l = 0, t = 0, r = 0, b = 0;
  impl_->screen.WindowToClient(int(left), int(top), &l, &t);
  impl_->screen.WindowToClient(int(right), int(bottom), &r, &b);
  impl_->dialogRects[{id, part}] = Rect{l, t, r, b};
}

void* GameWindow::DialogTexture(int id, const uint32_t* pixels, int width, int height) {
  Impl& m = *impl_;
  if (!m.screen.HasRenderer() || width <= 0 || height <= 0) return nullptr;
  SDL_Texture*& texture = m.dialogTextures[id];
  int w = 0, h = 0;
  if (texture && (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0 || w != width || h != height)) {
    SDL_DestroyTexture(texture);
    texture = nullptr;
  }
  if (!texture)
    texture =
        SDL_CreateTexture(m.screen.Renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!texture) return nullptr;
  SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
  return texture;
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
  auto it = m.dialogRects.find({id, part});
  if (it == m.dialogRects.end()) return false;
  *out = it->second;
  return true;
}

std::vector<DialogGroupBox> WindowProbe::DialogGroups() { return GameWindow::Get().impl_->dialogGroups; }
