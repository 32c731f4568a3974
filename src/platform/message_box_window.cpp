#include "platform/message_box_window.h"

#include <SDL.h>
#include <imgui.h>
#include <strings.h>

#include <algorithm>
#include <cfloat>
#include <deque>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/imgui_font.h"
#include "platform/imgui_renderer.h"
#include "platform/imgui_setup.h"
#include "platform/input_device.h"
#include "platform/input_script.h"
#include "platform/message_box_body.h"
#include "platform/quit_signal.h"

namespace {

// The room a box may take while it is laid out, before its window exists.
constexpr float kLayoutRoom = 4096.0f;

// One input of the box's window, from SDL's queue or from a script.
struct BoxInput {
  enum Kind { kKey, kButton, kMove, kLeave, kClose, kRedraw } kind;
  int code = 0;  // scancode, or button index (0 left, 1 right, 2 middle)
  bool down = false;
  int x = 0, y = 0;
};

// The ImGui context of a box's window, current while it lives; the one before is current after.
class BoxContext {
 public:
  explicit BoxContext(const std::vector<char32_t>& characters)
      : previous_(ImGui::GetCurrentContext()), context_(CreateWindowImGui(characters)) {
    // The display is the box's own window: a box that fits it is not cut down to leave a margin.
    ImGui::GetStyle().DisplaySafeAreaPadding = ImVec2(0, 0);
  }
  ~BoxContext() {
    ImGui::DestroyContext(context_);
    ImGui::SetCurrentContext(previous_);
  }
  BoxContext(const BoxContext&) = delete;
  BoxContext& operator=(const BoxContext&) = delete;

 private:
  ImGuiContext* previous_;
  ImGuiContext* context_;
};

// Runs frames off screen until the box keeps its size: an auto-sized ImGui window settles in a few.
void SettleLayout(MessageBoxBody& body) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(kLayoutRoom, kLayoutRoom);
  io.DeltaTime = 1.0f / 60.0f;
  Rect last{-1, -1, -1, -1};
  for (int i = 0; i < 8; ++i) {
    ImGui::NewFrame();
    body.Frame();
    ImGui::EndFrame();
    if (body.BoxRect() == last) break;
    last = body.BoxRect();
  }
}

// Whether the current font has every character of the text (line feeds are no glyphs).
bool HasGlyphs(std::string_view text) {
  for (size_t start = 0; start <= text.size();) {
    size_t end = std::min(text.find('\n', start), text.size());
    if (!ImGuiFontHasGlyphs(text.substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

// The characters the box shows beside ASCII: its text, its caption and its buttons' labels.
std::vector<char32_t> BoxCharacters(std::string_view text, std::string_view caption, unsigned flags) {
  std::u32string all = Cp932ToUtf32(text) + Cp932ToUtf32(caption);
  for (const MessageBoxButton& b : MessageBoxButtons(flags)) all += Utf8ToUtf32(b.label);
  return std::vector<char32_t>(all.begin(), all.end());
}

// A box laid out for a window of its own, in an ImGui context of its own (current while it lives),
// whose font holds what the box shows.
struct LaidOutBox {
  LaidOutBox(std::string_view text, std::string_view caption, unsigned flags)
      : flags(flags),
        body(text, caption, flags, MessageBoxBody::Placement::kFillsWindow),
        context(BoxCharacters(text, caption, flags)) {
    SettleLayout(body);
  }

  MessageBoxWindowLayout Layout() const {
    MessageBoxWindowLayout layout;
    layout.width = std::max(1, int(body.BoxRect().right));
    layout.height = std::max(1, int(body.BoxRect().bottom));
    layout.buttons = body.ButtonRects();
    layout.fontHasGlyphs = HasGlyphs(body.TextUtf8());
    for (const MessageBoxButton& b : MessageBoxButtons(flags))
      layout.fontHasGlyphs = layout.fontHasGlyphs && HasGlyphs(b.label);
    return layout;
  }

  unsigned flags;
  MessageBoxBody body;
  BoxContext context;
};

// The window an event is for; 0 for events of no window.
uint32_t WindowIdOf(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTEDITING: return e.edit.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    default: return 0;
  }
}

class BoxWindow {
 public:
  BoxWindow(MessageBoxBody& body, uint32_t owner) : body_(body), owner_(owner), lastMs_(TimeGetTime()) {}

  ~BoxWindow() {
    const bool hadKeyboard = window_ && SDL_GetKeyboardFocus() == window_;
    imgui_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    // The keyboard goes back to the owner (where no window manager gives it back, it goes nowhere).
    if (SDL_Window* owner = hadKeyboard ? SDL_GetWindowFromID(owner_) : nullptr) SDL_SetWindowInputFocus(owner);
    // What came for other windows (the game window's focus and paint) waits for them; what is left
    // of this window's goes with it.
    SDL_Event e;
    SDL_PumpEvents();
    while (SDL_PollEvent(&e)) Take(e);
    for (SDL_Event& other : aside_) SDL_PushEvent(&other);
  }
  BoxWindow(const BoxWindow&) = delete;
  BoxWindow& operator=(const BoxWindow&) = delete;

  bool Create(const MessageBoxWindowLayout& layout) {
    int width = layout.width, height = layout.height;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      width = std::min(width, usable.w);
      height = std::min(height, usable.h);
    }
    window_ = SDL_CreateWindow(body_.CaptionUtf8().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_SHOWN);
    if (!window_) return false;
    id_ = SDL_GetWindowID(window_);
    if (SDL_Window* owner = SDL_GetWindowFromID(owner_)) SDL_SetWindowModalFor(window_, owner);
    // A software renderer presenting through the window system's shared memory: a box needs no GPU.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return false;
    imgui_ = std::make_unique<ImGuiSdlRenderer>(renderer_);
    if (!imgui_->CreateFontTexture()) return false;
    SDL_RaiseWindow(window_);
    return true;
  }

  int Run(InputScript* script) {
    if (Pass()) return body_.Answer();
    for (;;) {
      if (QuitSignalled()) {
        body_.Interrupt();
        return body_.Answer();
      }
      if (script) {
        const bool pending = !script->Empty() || !pending_.empty();
        std::vector<ScriptedEvent> batch = script->TakeBatch();
        if (!pending && batch.empty() && script->Empty()) {
          body_.Abandon();
          return body_.Answer();
        }
        for (const ScriptedEvent& s : batch) FromScript(s);
      } else {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 100)) Take(e);
        while (SDL_PollEvent(&e)) Take(e);
        if (pending_.empty()) continue;
      }
      // Each pass takes what ImGui can see in one frame; a press and its release get a frame each.
      do {
        Feed();
        if (closeAsked_) {
          closeAsked_ = false;
          if (body_.Close()) return body_.Answer();
        }
        if (Pass()) return body_.Answer();
      } while (!pending_.empty());
    }
  }

 private:
  void Take(const SDL_Event& e) {
    const uint32_t id = WindowIdOf(e);
    const bool key = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
    // Keys while no window has the keyboard are the box's: it is the one waiting for an answer.
    if (id != id_ && !(key && id == 0)) {
      aside_.push_back(e);
      return;
    }
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // A key held from before the box repeats: only a press of its own answers it.
        if (!e.key.repeat) pending_.push_back({BoxInput::kKey, int(e.key.keysym.scancode), e.type == SDL_KEYDOWN});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const int b = SdlButtonIndex(e.button.button);
        if (b >= 0) pending_.push_back({BoxInput::kButton, b, e.type == SDL_MOUSEBUTTONDOWN});
        break;
      }
      case SDL_MOUSEMOTION: pending_.push_back({BoxInput::kMove, 0, false, e.motion.x, e.motion.y}); break;
      case SDL_WINDOWEVENT:
        pending_.push_back({e.window.event == SDL_WINDOWEVENT_CLOSE   ? BoxInput::kClose
                            : e.window.event == SDL_WINDOWEVENT_LEAVE ? BoxInput::kLeave
                                                                      : BoxInput::kRedraw});
        break;
      default: break;
    }
  }

  void FromScript(const ScriptedEvent& s) {
    switch (s.kind) {
      case ScriptedEvent::kKeyDown:
      case ScriptedEvent::kKeyUp:
        pending_.push_back({BoxInput::kKey, ScancodeFromKeyCode(s.a), s.kind == ScriptedEvent::kKeyDown});
        break;
      case ScriptedEvent::kButtonDown:
      case ScriptedEvent::kButtonUp:
        pending_.push_back({BoxInput::kButton, s.a, s.kind == ScriptedEvent::kButtonDown});
        break;
      case ScriptedEvent::kMove: pending_.push_back({BoxInput::kMove, 0, false, s.a, s.b}); break;
      case ScriptedEvent::kLeave: pending_.push_back({BoxInput::kLeave}); break;
      case ScriptedEvent::kClose: pending_.push_back({BoxInput::kClose}); break;
      case ScriptedEvent::kFocus:
      case ScriptedEvent::kBlur:
      case ScriptedEvent::kExpose: pending_.push_back({BoxInput::kRedraw}); break;
      case ScriptedEvent::kWheel:
      case ScriptedEvent::kText: break;  // a box has nothing to scroll or type into
    }
  }

  // Hands the pending inputs to ImGui up to the first that must wait for the next frame: ImGui
  // samples keys and buttons once a frame, so a second change of one within a frame would be lost.
  void Feed() {
    ImGuiIO& io = ImGui::GetIO();
    while (!pending_.empty()) {
      const BoxInput& in = pending_.front();
      switch (in.kind) {
        case BoxInput::kKey:
          if (in.code <= 0 || in.code >= int(std::size(io.KeysDown))) break;
          if (keyChanged_[size_t(in.code)]) return;
          keyChanged_[size_t(in.code)] = true;
          io.KeysDown[in.code] = in.down;
          break;
        case BoxInput::kButton:
          if (in.code < 0 || in.code >= 3) break;
          if (buttonChanged_[size_t(in.code)]) return;
          buttonChanged_[size_t(in.code)] = true;
          io.MouseDown[in.code] = in.down;
          break;
        case BoxInput::kMove: io.MousePos = ImVec2(float(in.x), float(in.y)); break;
        case BoxInput::kLeave: io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX); break;
        case BoxInput::kClose: closeAsked_ = true; break;
        case BoxInput::kRedraw: break;
      }
      pending_.pop_front();
    }
  }

  // One frame of the box, drawn and shown; answers whether the box is answered.
  bool Pass() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    BeginWindowImGuiFrame(w, h, &lastMs_);
    const bool done = body_.Frame();
    ImGui::Render();
    const ImVec4 background = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    SDL_SetRenderDrawColor(renderer_, Uint8(background.x * 255.0f), Uint8(background.y * 255.0f),
                           Uint8(background.z * 255.0f), 255);
    SDL_RenderClear(renderer_);
    imgui_->Render(ImGui::GetDrawData());
    SDL_RenderPresent(renderer_);
    std::fill(std::begin(keyChanged_), std::end(keyChanged_), false);
    std::fill(std::begin(buttonChanged_), std::end(buttonChanged_), false);
    return done;
  }

  MessageBoxBody& body_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<ImGuiSdlRenderer> imgui_;
  uint32_t id_ = 0;
  uint32_t owner_;
  uint32_t lastMs_;
  std::deque<BoxInput> pending_;
  std::vector<SDL_Event> aside_;
  bool keyChanged_[512] = {};
  bool buttonChanged_[3] = {};
  bool closeAsked_ = false;
};

}  // namespace

MessageBoxRoute ChooseMessageBoxRoute(bool windowCanDraw, const char* videoDriver) {
  if (windowCanDraw) return MessageBoxRoute::kGameWindow;
  if (videoDriver && (strcasecmp(videoDriver, "dummy") == 0 || strcasecmp(videoDriver, "offscreen") == 0))
    return MessageBoxRoute::kStderr;
  return MessageBoxRoute::kOwnWindow;
}

MessageBoxWindowLayout LayOutMessageBoxWindow(std::string_view text, std::string_view caption, unsigned flags) {
  LaidOutBox box(text, caption, flags);
  return box.Layout();
}

int ShowMessageBoxWindow(std::string_view text, std::string_view caption, unsigned flags, uint32_t owner,
                         InputScript* script) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the game's own quit signals stay in place
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
  int answer = 0;
  {
    LaidOutBox box(text, caption, flags);
    BoxWindow window(box.body, owner);
    if (window.Create(box.Layout())) answer = window.Run(script);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return answer;
}
