#include "platform/window_messages.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/imgui_layer.h"
#include "platform/imgui_setup.h"
#include "platform/input_device.h"
#include "platform/input_script.h"
#include "platform/menu_bar.h"
#include "platform/shown_characters.h"
#include "platform/window_presenter.h"

struct WindowMessages::Deferred : std::deque<SDL_Event> {};

WindowMessages::WindowMessages(WindowPresenter& screen, ImGuiLayer& imgui, MenuBar& bar)
    : screen_(screen), imgui_(imgui), bar_(bar), deferred_(std::make_unique<Deferred>()) {}

WindowMessages::~WindowMessages() = default;

bool WindowMessages::PeekMessage(WindowMessage* out) {
  if (messages_.empty()) return false;
  *out = messages_.front();
  messages_.pop_front();
  return true;
}

intptr_t WindowMessages::SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return procedure_ ? procedure_->HandleMessage(message, wParam, lParam) : 0;
}

void WindowMessages::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  messages_.push_back({message, wParam, lParam});
}

intptr_t WindowMessages::DefaultHandler(uint32_t message, uintptr_t, intptr_t) {
  if (message == WM_SETCURSOR) screen_.ShowSystemCursor(true);
  return 0;
}

void WindowMessages::Open(WindowProcedure* procedure) { procedure_ = procedure; }

void WindowMessages::ResetDevice() {
  if (device_) device_->Reset();
}

void WindowMessages::Close() {
  messages_.clear();
  deferred_->clear();
  closePending_ = false;
  procedure_ = nullptr;
  // The next window starts with no key, button or pointer of this one (a relaunch in the same
  // process would otherwise carry a held Ctrl into every scripted key).
  pointerInWindow_ = false;
  windowX_ = windowY_ = 0;
  wantMouse_ = false;
  std::fill(std::begin(buttonSeen_), std::end(buttonSeen_), false);
  std::fill(std::begin(keySeen_), std::end(keySeen_), false);
  pointerMoved_ = false;
  scriptedMods_ = 0;
  batchHadEvents_ = false;
}

void WindowMessages::AwaitEvent(uint32_t timeoutMs) {
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, int(timeoutMs))) deferred_->push_back(e);
}

bool WindowMessages::HasDeferred() const { return !deferred_->empty(); }

void WindowMessages::StepVirtualClock() {
  if (IsVirtualClock()) AdvanceVirtualClock(pumpStep_);
}

void WindowMessages::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (enabled && closePending_) {
    closePending_ = false;
    messages_.push_back({WM_CLOSE, 0, 0});
  }
}

void WindowMessages::HandPendingClose() {
  if (!closePending_) return;
  closePending_ = false;
  if (procedure_) procedure_->HandleMessage(WM_CLOSE, 0, 0);
}

void WindowMessages::AfterFrame() {
  wantMouse_ = imgui_.WantsMouse();
  for (bool& b : buttonSeen_) b = false;
  pointerMoved_ = false;
  for (bool& k : keySeen_) k = false;
  UpdatePointer();
}

void WindowMessages::RequestRepaint() {
  Post(WM_PAINT, 0, 0);
  screen_.RequestFrame();
}

void WindowMessages::Post(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!enabled_) {
    // The window is disabled under a nested loop: only these reach it, at once.
    if (message == WM_ACTIVATE || message == WM_ACTIVATEAPP || message == WM_PAINT || message == WM_MOUSEMOVE ||
        message == WM_SETCURSOR) {
      if (procedure_) procedure_->HandleMessage(message, wParam, lParam);
    }
    // Closing still asks: the question shows over the loop's content.
    if (message == WM_CLOSE) closePending_ = true;
    return;
  }
  messages_.push_back({message, wParam, lParam});
}

// Whether the pointer is over the game's picture and not over the menu bar, a menu or a box.
bool WindowMessages::PointerOverGame() const {
  int cx = 0, cy = 0;
  screen_.WindowToClient(windowX_, windowY_, &cx, &cy);
  return pointerInWindow_ && !wantMouse_ && cx >= 0 && cy >= 0 && cx < screen_.ClientWidth() &&
         cy < screen_.ClientHeight();
}

void WindowMessages::UpdatePointer() {
  int cx = 0, cy = 0;
  screen_.WindowToClient(windowX_, windowY_, &cx, &cy);
  if (device_) device_->Pointer(cx, cy, PointerOverGame());
}

// An open menu of the bar (not a nested loop's box) takes the keyboard.
bool WindowMessages::MenuOpen() const { return bar_.PopupOpen() && enabled_; }

void WindowMessages::PointerMessages() {
  int cx = 0, cy = 0;
  screen_.WindowToClient(windowX_, windowY_, &cx, &cy);
  bool inClient = cx >= 0 && cy >= 0 && cx < screen_.ClientWidth() && cy < screen_.ClientHeight();
  Post(WM_SETCURSOR, 0, MakeLParam(inClient ? HTCLIENT : 0, WM_MOUSEMOVE));
  // In full screen the bar, once shown, and its open menus lie over the picture; as over a
  // window's menu bar, moves there are not the client's (the bar stays until the pointer
  // comes back to the picture).
  if (screen_.IsFullScreen() && bar_.Shown() && (windowY_ < bar_.MenuBarHeight() || MenuOpen())) return;
  // Above the picture counts as its top row (the full-screen bar shows at the top edge).
  Post(WM_MOUSEMOVE, 0, MakeLParam(uint32_t(std::max(cx, 0)), uint32_t(std::max(cy, 0))));
}

bool WindowMessages::Accelerate(const SDL_KeyboardEvent& key) {
  int code = KeyCodeFromScancode(key.keysym.scancode);
  bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0, alt = (key.keysym.mod & KMOD_ALT) != 0;
  uint32_t command = 0;
  if (!bar_.Accelerate(code, ctrl, alt, &command)) return false;
  Post(WM_COMMAND, command, 0);
  return true;
}

// Feeds one event to the devices, ImGui and the message queue. Answers false when the event
// has to wait for the next ImGui frame (ImGui samples buttons once per frame).
bool WindowMessages::Process(const SDL_Event& e) {
  ImGuiIO* io = imgui_.Exists() ? &ImGui::GetIO() : nullptr;
  switch (e.type) {
    case SDL_QUIT: Post(WM_CLOSE, 0, 0); break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      bar_.ForgetStrip();
      RequestRepaint();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: Post(WM_CLOSE, 0, 0); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (device_) device_->Focus(true);
          if (io) io->AddFocusEvent(true);
          Post(WM_ACTIVATEAPP, 1, 0);
          Post(WM_ACTIVATE, WA_ACTIVE, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (device_) device_->Focus(false);
          if (io) io->AddFocusEvent(false);
          Post(WM_ACTIVATE, WA_INACTIVE, 0);
          Post(WM_ACTIVATEAPP, 0, 0);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          screen_.RequestFrame();
          Post(WM_PAINT, 0, 0);
          break;
        case SDL_WINDOWEVENT_ENTER:
          pointerInWindow_ = true;
          pointerMoved_ = true;
          UpdatePointer();
          break;
        case SDL_WINDOWEVENT_LEAVE:
          pointerInWindow_ = false;
          pointerMoved_ = true;
          if (io) io->MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
          UpdatePointer();
          break;
        default: break;
      }
      screen_.RequestFrame();
      break;
    case SDL_MOUSEMOTION:
      pointerInWindow_ = true;
      pointerMoved_ = true;
      windowX_ = e.motion.x;
      windowY_ = e.motion.y;
      if (io) io->MousePos = ImVec2(float(e.motion.x), float(e.motion.y));
      if (device_) device_->Motion(e.motion.xrel, e.motion.yrel);
      UpdatePointer();
      PointerMessages();
      screen_.RequestFrame();
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int b = SdlButtonIndex(e.button.button);
      if (b < 0) break;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (!down && buttonSeen_[b] && imgui_.Exists() && screen_.HasRenderer()) return false;
      // Whether a press is the game's depends on what lies under the pointer, which ImGui knows
      // only after a frame at the pointer's new place (it may have left the bar or a closed menu).
      if (down && pointerMoved_ && imgui_.Exists() && screen_.HasRenderer()) return false;
      if (io) io->MouseDown[b] = down;
      buttonSeen_[b] = down;
      if (device_) device_->Button(b, down, enabled_ && PointerOverGame());
      screen_.RequestFrame();
      break;
    }
    case SDL_MOUSEWHEEL:
      if (io) io->MouseWheel += float(e.wheel.y);
      if (device_) device_->Wheel(e.wheel.y * 120);
      screen_.RequestFrame();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      // A release in the pump of its press waits for ImGui's frame, which then sees the press.
      if (!down && e.key.keysym.scancode < 512 && keySeen_[e.key.keysym.scancode] && imgui_.Exists() &&
          screen_.HasRenderer())
        return false;
      if (e.key.keysym.scancode < 512) keySeen_[e.key.keysym.scancode] = down;
      if (io && e.key.keysym.scancode < 512) {
        io->KeysDown[e.key.keysym.scancode] = down;
        SDL_Keymod mod = SDL_Keymod(e.key.keysym.mod);
        io->KeyShift = (mod & KMOD_SHIFT) != 0;
        io->KeyCtrl = (mod & KMOD_CTRL) != 0;
        io->KeyAlt = (mod & KMOD_ALT) != 0;
      }
      const int code = KeyCodeFromScancode(e.key.keysym.scancode);
      screen_.RequestFrame();
      if (!down) {
        if (device_) device_->Key(code, false);
        break;
      }
      // A key that sends a menu command is the command's: Alt+Enter does not also advance the text.
      if (Accelerate(e.key)) break;
      // F12 quits at once, an open menu or not; the menu takes every other key.
      if (MenuOpen() && code != kKeyF12) {
        if (code == 0x01) bar_.CloseMenus();  // Escape
        break;
      }
      if (device_) device_->Key(code, true, enabled_);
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
      screen_.RequestFrame();
      break;
    }
    default: break;
  }
  return true;
}

SDL_Event WindowMessages::FromScript(const ScriptedEvent& s, uint16_t* mods) {
  SDL_Event e{};
  auto windowEvent = [&](uint8_t ev) {
    e.type = SDL_WINDOWEVENT;
    e.window.event = ev;
    e.window.windowID = screen_.SdlWindowId();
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
      screen_.ClientToWindow(s.a, s.b, &wx, &wy);
      e.type = SDL_MOUSEMOTION;
      e.motion.x = wx;
      e.motion.y = wy;
      e.motion.xrel = wx - windowX_;
      e.motion.yrel = wy - windowY_;
      break;
    }
    case ScriptedEvent::kButtonDown:
    case ScriptedEvent::kButtonUp:
      e.type = s.kind == ScriptedEvent::kButtonDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.button = uint8_t(s.a == 0 ? SDL_BUTTON_LEFT : s.a == 1 ? SDL_BUTTON_RIGHT : SDL_BUTTON_MIDDLE);
      e.button.x = windowX_;
      e.button.y = windowY_;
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

bool WindowMessages::Consume(bool takeBatch) {
  while (!deferred_->empty()) {
    if (!Process(deferred_->front())) return false;
    deferred_->pop_front();
  }
  if (InputScript* script = inputScript_) {
    if (takeBatch) {
      std::vector<ScriptedEvent> batch = script->TakeBatch();
      batchHadEvents_ = !batch.empty();
      for (const ScriptedEvent& s : batch) deferred_->push_back(FromScript(s, &scriptedMods_));
    }
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // live events are not the script's
  } else {
    SDL_Event e;
    while (SDL_PollEvent(&e)) deferred_->push_back(e);
  }
  while (!deferred_->empty()) {
    if (!Process(deferred_->front())) return false;
    deferred_->pop_front();
  }
  return true;
}
