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
#include "platform/window_presenter.h"
#include "platform/window_probe.h"

namespace {

constexpr int kQuitKeyCode = 0x58;  // F12, in the system's key codes

}  // namespace

struct GameWindow::Impl {
  ::WindowPresenter screen;  // the type, not GameWindow::WindowPresenter()
  MenuBar bar{screen};
  ImGuiLayer imgui;
  WindowProcedure* procedure = nullptr;
  InputScript* inputScript = nullptr;
  InputDevice* device = nullptr;
  DialogHost* dialogHost = nullptr;
  std::deque<WindowMessage> messages;
  std::deque<SDL_Event> deferred;  // events held back until ImGui has seen the frame before them

  uint32_t virtualStep = 17;
  int modalDepth = 0;
  // The close button under a nested loop, handled by the loop between its passes.
  bool closePending = false;
  bool (*quitCheck)() = nullptr;
  bool pointerInWindow = false;
  bool focused = true;
  int windowX = 0, windowY = 0;  // the pointer, window coordinates

  bool needImGuiFrame = true;
  bool wantMouse = false;
  bool buttonSeen[5] = {};    // a press ImGui has not had a frame for yet
  bool keySeen[512] = {};     // likewise for keys, by scancode
  bool pointerMoved = false;  // the pointer moved since ImGui's last frame

  std::map<std::pair<int, int>, Rect> dialogRects;
  std::vector<DialogGroupBox> dialogGroups;
  std::map<int, SDL_Texture*> dialogTextures;
  std::vector<ModalBody*> modalStack;  // the running nested loops, innermost last

  bool MenuShown() const { return bar.Shown(); }
  void WindowToClient(int wx, int wy, int* cx, int* cy) const { screen.WindowToClient(wx, wy, cx, cy); }
  void ClientToWindow(int cx, int cy, int* wx, int* wy) const { screen.ClientToWindow(cx, cy, wx, wy); }

  void Post(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (modalDepth > 0) {
      // The window is disabled under a modal loop: only these reach it, at once.
      if (message == WM_ACTIVATE || message == WM_ACTIVATEAPP || message == WM_PAINT || message == WM_MOUSEMOVE ||
          message == WM_SETCURSOR) {
        if (procedure) procedure->HandleMessage(message, wParam, lParam);
      }
      // Closing still asks: the question shows over the loop's content.
      if (message == WM_CLOSE) closePending = true;
      return;
    }
    messages.push_back({message, wParam, lParam});
  }

  // Whether the pointer is over the game's picture and not over the menu bar, a menu or a box.
  bool PointerOverGame() const {
    int cx = 0, cy = 0;
    WindowToClient(windowX, windowY, &cx, &cy);
    return pointerInWindow && !wantMouse && cx >= 0 && cy >= 0 && cx < screen.ClientWidth() &&
           cy < screen.ClientHeight();
  }

  void UpdatePointer() {
    int cx = 0, cy = 0;
    WindowToClient(windowX, windowY, &cx, &cy);
    if (device) device->Pointer(cx, cy, PointerOverGame());
  }

  // An open menu of the bar (not a modal box) takes the keyboard.
  bool MenuOpen() const { return bar.PopupOpen() && modalDepth == 0; }

  void PointerMessages() {
    int cx = 0, cy = 0;
    WindowToClient(windowX, windowY, &cx, &cy);
    bool inClient = cx >= 0 && cy >= 0 && cx < screen.ClientWidth() && cy < screen.ClientHeight();
    Post(WM_SETCURSOR, 0, MakeLParam(inClient ? HTCLIENT : 0, WM_MOUSEMOVE));
    // In full screen the bar, once shown, and its open menus lie over the picture; as over a
    // window's menu bar, moves there are not the client's (the bar stays until the pointer
    // comes back to the picture).
    if (screen.IsFullScreen() && MenuShown() && (windowY < bar.MenuBarHeight() || MenuOpen())) return;
    // Above the picture counts as its top row (the full-screen bar shows at the top edge).
    Post(WM_MOUSEMOVE, 0, MakeLParam(uint32_t(std::max(cx, 0)), uint32_t(std::max(cy, 0))));
  }

  bool Accelerate(const SDL_KeyboardEvent& key) {
    int code = KeyCodeFromScancode(key.keysym.scancode);
    bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0, alt = (key.keysym.mod & KMOD_ALT) != 0;
    uint32_t command = 0;
    if (!bar.Accelerate(code, ctrl, alt, &command)) return false;
    Post(WM_COMMAND, command, 0);
    return true;
  }

  // Feeds one event to the devices, ImGui and the message queue. Answers false when the event
  // has to wait for the next ImGui frame (ImGui samples buttons once per frame).
  bool Process(const SDL_Event& e) {
    ImGuiIO* io = imgui.Exists() ? &ImGui::GetIO() : nullptr;
    switch (e.type) {
      case SDL_QUIT: Post(WM_CLOSE, 0, 0); break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        bar.ForgetStrip();
        RequestRepaint();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: Post(WM_CLOSE, 0, 0); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused = true;
            if (device) device->Focus(true);
            if (io) io->AddFocusEvent(true);
            Post(WM_ACTIVATEAPP, 1, 0);
            Post(WM_ACTIVATE, WA_ACTIVE, 0);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            focused = false;
            if (device) device->Focus(false);
            if (io) io->AddFocusEvent(false);
            Post(WM_ACTIVATE, WA_INACTIVE, 0);
            Post(WM_ACTIVATEAPP, 0, 0);
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            needImGuiFrame = true;
            Post(WM_PAINT, 0, 0);
            break;
          case SDL_WINDOWEVENT_ENTER:
            pointerInWindow = true;
            pointerMoved = true;
            UpdatePointer();
            break;
          case SDL_WINDOWEVENT_LEAVE:
            pointerInWindow = false;
            pointerMoved = true;
            if (io) io->MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
            UpdatePointer();
            break;
          default: break;
        }
        needImGuiFrame = true;
        break;
      case SDL_MOUSEMOTION:
        pointerInWindow = true;
        pointerMoved = true;
        windowX = e.motion.x;
        windowY = e.motion.y;
        if (io) io->MousePos = ImVec2(float(e.motion.x), float(e.motion.y));
        if (device) device->Motion(e.motion.xrel, e.motion.yrel);
        UpdatePointer();
        PointerMessages();
        needImGuiFrame = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                : e.button.button == SDL_BUTTON_RIGHT  ? 1
                : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                       : -1;
        if (b < 0) break;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (!down && buttonSeen[b] && imgui.Exists() && screen.HasRenderer()) return false;
        // Whether a press is the game's depends on what lies under the pointer, which ImGui knows
        // only after a frame at the pointer's new place (it may have left the bar or a closed menu).
        if (down && pointerMoved && imgui.Exists() && screen.HasRenderer()) return false;
        if (io) io->MouseDown[b] = down;
        buttonSeen[b] = down;
        if (device) device->Button(b, down, modalDepth == 0 && PointerOverGame());
        needImGuiFrame = true;
        break;
      }
      case SDL_MOUSEWHEEL:
        if (io) io->MouseWheel += float(e.wheel.y);
        if (device) device->Wheel(e.wheel.y * 120);
        needImGuiFrame = true;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        // A release in the pump of its press waits for ImGui's frame, which then sees the press.
        if (!down && e.key.keysym.scancode < 512 && keySeen[e.key.keysym.scancode] && imgui.Exists() &&
            screen.HasRenderer())
          return false;
        if (e.key.keysym.scancode < 512) keySeen[e.key.keysym.scancode] = down;
        if (io && e.key.keysym.scancode < 512) {
          io->KeysDown[e.key.keysym.scancode] = down;
          SDL_Keymod mod = SDL_Keymod(e.key.keysym.mod);
          io->KeyShift = (mod & KMOD_SHIFT) != 0;
          io->KeyCtrl = (mod & KMOD_CTRL) != 0;
          io->KeyAlt = (mod & KMOD_ALT) != 0;
        }
        const int code = KeyCodeFromScancode(e.key.keysym.scancode);
        needImGuiFrame = true;
        if (!down) {
          if (device) device->Key(code, false);
          break;
        }
        // A key that sends a menu command is the command's: Alt+Enter does not also advance the text.
        if (Accelerate(e.key)) break;
        // F12 quits at once, an open menu or not; the menu takes every other key.
        if (MenuOpen() && code != kQuitKeyCode) {
          if (code == 0x01) bar.CloseMenus();  // Escape
          break;
        }
        if (device) device->Key(code, true, modalDepth == 0);
        // The characters a key press types besides text input.
        switch (e.key.keysym.scancode) {
          case SDL_SCANCODE_RETURN:
          case SDL_SCANCODE_KP_ENTER: Post(WM_CHAR, 0x0D, 1); break;
          case SDL_SCANCODE_BACKSPACE: Post(WM_CHAR, 0x08, 1); break;
          case SDL_SCANCODE_TAB: Post(WM_CHAR, 0x09, 1); break;
          case SDL_SCANCODE_ESCAPE: Post(WM_CHAR, 0x1B, 1); break;
          default: break;
        }
        break;
      }
      case SDL_TEXTINPUT: {
        if (io) io->AddInputCharactersUTF8(e.text.text);
        NoteShownUtf8(e.text.text);
        for (unsigned char c : Utf8ToCp932(e.text.text)) Post(WM_CHAR, c, 1);
        needImGuiFrame = true;
        break;
      }
      default: break;
    }
    return true;
  }

  SDL_Event FromScript(const ScriptedEvent& s, uint16_t* mods) {
    SDL_Event e{};
    auto windowEvent = [&](uint8_t ev) {
      e.type = SDL_WINDOWEVENT;
      e.window.event = ev;
      e.window.windowID = screen.SdlWindowId();
    };
    switch (s.kind) {
      case ScriptedEvent::kKeyDown:
      case ScriptedEvent::kKeyUp: {
        bool down = s.kind == ScriptedEvent::kKeyDown;
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = SDL_Scancode(ScancodeFromKeyCode(s.a));
        uint16_t bit = 0;
        switch (e.key.keysym.scancode) {
          case SDL_SCANCODE_LCTRL: bit = KMOD_LCTRL; break;
          case SDL_SCANCODE_RCTRL: bit = KMOD_RCTRL; break;
          case SDL_SCANCODE_LALT: bit = KMOD_LALT; break;
          case SDL_SCANCODE_RALT: bit = KMOD_RALT; break;
          case SDL_SCANCODE_LSHIFT: bit = KMOD_LSHIFT; break;
          case SDL_SCANCODE_RSHIFT: bit = KMOD_RSHIFT; break;
          default: break;
        }
        *mods = down ? uint16_t(*mods | bit) : uint16_t(*mods & ~bit);
        e.key.keysym.mod = *mods;
        break;
      }
      case ScriptedEvent::kMove: {
        int wx = 0, wy = 0;
        ClientToWindow(s.a, s.b, &wx, &wy);
        e.type = SDL_MOUSEMOTION;
        e.motion.x = wx;
        e.motion.y = wy;
        e.motion.xrel = wx - windowX;
        e.motion.yrel = wy - windowY;
        break;
      }
      case ScriptedEvent::kButtonDown:
      case ScriptedEvent::kButtonUp:
        e.type = s.kind == ScriptedEvent::kButtonDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = uint8_t(s.a == 0 ? SDL_BUTTON_LEFT : s.a == 1 ? SDL_BUTTON_RIGHT : SDL_BUTTON_MIDDLE);
        e.button.x = windowX;
        e.button.y = windowY;
        break;
      case ScriptedEvent::kWheel:
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = s.a;
        break;
      case ScriptedEvent::kText:
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, s.text.c_str(), sizeof e.text.text);
        break;
      case ScriptedEvent::kClose: windowEvent(SDL_WINDOWEVENT_CLOSE); break;
      case ScriptedEvent::kFocus: windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); break;
      case ScriptedEvent::kBlur: windowEvent(SDL_WINDOWEVENT_FOCUS_LOST); break;
      case ScriptedEvent::kLeave: windowEvent(SDL_WINDOWEVENT_LEAVE); break;
      case ScriptedEvent::kExpose: windowEvent(SDL_WINDOWEVENT_EXPOSED); break;
    }
    return e;
  }

  uint16_t scriptedMods = 0;
  bool batchHadEvents = false;  // the last batch taken from the script held events

  // Takes the events available now (the script's next batch, or SDL's queue). Answers false when
  // events were held back for the next ImGui frame.
  bool Consume(bool takeBatch) {
    while (!deferred.empty()) {
      if (!Process(deferred.front())) return false;
      deferred.pop_front();
    }
    if (InputScript* script = inputScript) {
      if (takeBatch) {
        std::vector<ScriptedEvent> batch = script->TakeBatch();
        batchHadEvents = !batch.empty();
        for (const ScriptedEvent& s : batch) deferred.push_back(FromScript(s, &scriptedMods));
      }
      SDL_PumpEvents();
      SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // live events are not the script's
    } else {
      SDL_Event e;
      while (SDL_PollEvent(&e)) deferred.push_back(e);
    }
    while (!deferred.empty()) {
      if (!Process(deferred.front())) return false;
      deferred.pop_front();
    }
    return true;
  }

  void NewImGuiFrame() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(screen.Renderer(), &w, &h);
    imgui.BeginFrame(w, h);
    for (uint32_t command : bar.Draw(modalDepth == 0)) Post(WM_COMMAND, command, 0);
  }

  // Answers whether the frame showed characters the font lacked: the atlas is then rebuilt with them
  // and the frame must be made again before it is drawn.
  bool EndImGuiFrame() {
    imgui.EndFrame();
    bar.NoteFrame();
    wantMouse = imgui.WantsMouse();
    for (bool& b : buttonSeen) b = false;
    pointerMoved = false;
    for (bool& k : keySeen) k = false;
    UpdatePointer();
    needImGuiFrame = false;
    if (!imgui.UpdateFont()) return false;
    bar.ForgetStrip();  // a new font texture may have the old one's address
    return true;
  }

  // The whole picture must come again (a new texture, or its pixels lost): the game repaints it.
  void RequestRepaint() {
    Post(WM_PAINT, 0, 0);
    needImGuiFrame = true;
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
  bool NeedsPresent() const { return screen.HasDirty() || needImGuiFrame || bar.PopupOpen(); }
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
  m.procedure = procedure;

  m.imgui.Create();
  m.bar.Open(menu);

  if (!m.screen.Open(titleCp932, menu ? m.bar.MenuBarHeight() : 0)) {
    m.imgui.Destroy();
    return false;
  }
  m.focused = true;
  if (m.device) m.device->Reset();
  m.imgui.StartClock();
  return true;
}

void GameWindow::Destroy() {
  Impl& m = *impl_;
  DestroyRenderer();
  m.imgui.Destroy();
  m.screen.Close();
  m.messages.clear();
  m.deferred.clear();
  m.closePending = false;
  m.bar.Close();
  m.procedure = nullptr;
}

bool GameWindow::Exists() const { return impl_->screen.Exists(); }
uint32_t GameWindow::SdlWindowId() const { return impl_->screen.SdlWindowId(); }
int GameWindow::ClientWidth() const { return impl_->screen.ClientWidth(); }
int GameWindow::ClientHeight() const { return impl_->screen.ClientHeight(); }

void GameWindow::SetMenu(Menu* menu) {
  impl_->bar.SetMenu(menu);
  impl_->needImGuiFrame = true;
}

Menu* GameWindow::GetMenu() const { return impl_->bar.GetMenu(); }
void GameWindow::DrawMenuBar() { impl_->needImGuiFrame = true; }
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
  if (m.screen.Uploaded()) m.RequestRepaint();
  m.needImGuiFrame = true;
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

bool GameWindow::SetFullScreen(bool on) {
  Impl& m = *impl_;
  const bool was = m.screen.IsFullScreen();
  if (!m.screen.SetFullScreen(on)) return false;
  if (m.screen.IsFullScreen() != was) m.needImGuiFrame = true;
  return true;
}

bool GameWindow::IsFullScreen() const { return impl_->screen.IsFullScreen(); }
int GameWindow::DesktopRefreshRate() const { return impl_->screen.DesktopRefreshRate(); }
void GameWindow::SetRefreshRate(int hz) { impl_->screen.SetRefreshRate(hz); }
Presenter* GameWindow::WindowPresenter() { return impl_->screen.FramePresenter(); }
void GameWindow::SetPresenter(Presenter* presenter) { impl_->screen.SetPresenter(presenter); }

void GameWindow::SetInputScript(InputScript* script) { impl_->inputScript = script; }
void GameWindow::SetInputDevice(InputDevice* device) { impl_->device = device; }
InputScript* GameWindow::GetInputScript() const { return impl_->inputScript; }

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
  if (IsVirtualClock()) AdvanceVirtualClock(m.virtualStep);
  bool complete = m.Consume(true);
  // A drawn frame that changed nothing is not presented again, only paced.
  if (m.NeedsPresent())
    m.Render(nullptr);
  else if (drawn && m.screen.HasRenderer())
    m.screen.WaitRefreshTimer();
  // Presses and releases within one pump each get their ImGui frame.
  while (!complete) {
    complete = m.Consume(false);
    m.Render(nullptr);
  }
}

bool GameWindow::PeekMessage(WindowMessage* out) {
  Impl& m = *impl_;
  if (m.messages.empty()) return false;
  *out = m.messages.front();
  m.messages.pop_front();
  return true;
}

void GameWindow::WaitMessage() {
  Impl& m = *impl_;
  if (!m.screen.Exists()) return;
  if (m.inputScript) {
    if (IsVirtualClock()) AdvanceVirtualClock(m.virtualStep);
    m.Consume(true);
  } else {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 100)) m.deferred.push_back(e);
    m.Consume(false);
  }
  if (m.needImGuiFrame || m.screen.HasDirty()) m.Render(nullptr);
}

intptr_t GameWindow::SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return impl_->procedure ? impl_->procedure->HandleMessage(message, wParam, lParam) : 0;
}

void GameWindow::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  impl_->messages.push_back({message, wParam, lParam});
}

intptr_t GameWindow::DefaultHandler(uint32_t message, uintptr_t, intptr_t) {
  if (message == WM_SETCURSOR) ShowSystemCursor(true);
  return 0;
}

void GameWindow::ShowSystemCursor(bool shown) { impl_->screen.ShowSystemCursor(shown); }

void GameWindow::RunModal(ModalBody& body) {
  Impl& m = *impl_;
  ++m.modalDepth;
  m.modalStack.push_back(&body);
  struct Leave {
    Impl& m;
    bool left = false;
    void Now() {
      if (left) return;
      left = true;
      --m.modalDepth;
      m.modalStack.pop_back();
      m.needImGuiFrame = true;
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
  m.wantMouse = false;
}

void GameWindow::Impl::RunModalLoop(Impl& m, ModalBody& body, const std::function<bool()>& pass) {
  auto quitting = [&m] { return QuitSignalled() || (m.quitCheck && m.quitCheck()); };
  for (;;) {
    if (m.closePending) {
      m.closePending = false;
      if (m.procedure) m.procedure->HandleMessage(WM_CLOSE, 0, 0);
    }
    if (quitting()) {
      body.Interrupt();
      return;
    }
    InputScript* script = m.inputScript;
    bool complete = true;
    if (script) {
      // The script's driver may add events as it takes the batch; with none left, the loop ends
      // as closing it would.
      const bool pending = !script->Empty() || !m.deferred.empty();
      if (IsVirtualClock()) AdvanceVirtualClock(m.virtualStep);
      complete = m.Consume(true);
      if (!pending && !m.batchHadEvents && script->Empty() && m.deferred.empty()) {
        body.Abandon();
        m.Render(&body);
        return;
      }
    } else {
      SDL_Event e;
      if (m.deferred.empty() && SDL_WaitEventTimeout(&e, 50)) m.deferred.push_back(e);
      complete = m.Consume(false);
    }
    if (!m.screen.HasRenderer()) {
      body.Abandon();
      return;
    }
    if (pass()) return;
    // A key pressed and released within one batch is seen between its passes.
    while (!complete && !quitting()) {
      complete = m.Consume(false);
      if (pass()) return;
    }
  }
}

bool GameWindow::InModalLoop() const { return impl_->modalDepth > 0; }
void GameWindow::SetQuitCheck(bool (*check)()) { impl_->quitCheck = check; }
void GameWindow::SetVirtualPumpStep(uint32_t ms) { impl_->virtualStep = ms; }

void GameWindow::ClearDialogRects() {
  impl_->dialogRects.clear();
  impl_->dialogGroups.clear();
}

void GameWindow::NoteDialogGroup(const Rect& frame, const Rect& caption, int gapLeft, int gapRight) {
  Impl& m = *impl_;
  DialogGroupBox box{m.screen.WindowRectToClient(frame), m.screen.WindowRectToClient(caption), 0, 0};
  int y = 0;
  m.WindowToClient(gapLeft, frame.top, &box.gapLeft, &y);
  m.WindowToClient(gapRight, frame.top, &box.gapRight, &y);
  m.dialogGroups.push_back(box);
}

void GameWindow::NoteDialogRect(int id, int part, float left, float top, float right, float bottom) {
  int l = 0, t = 0, r = 0, b = 0;
  impl_->WindowToClient(int(left), int(top), &l, &t);
  impl_->WindowToClient(int(right), int(bottom), &r, &b);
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
