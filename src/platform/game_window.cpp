#include "platform/game_window.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <map>

#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/dialog_host.h"
#include "platform/imgui_font.h"
#include "platform/imgui_renderer.h"
#include "platform/imgui_setup.h"
#include "platform/input_device.h"
#include "platform/input_script.h"
#include "platform/quit_signal.h"
#include "platform/renderer_choice.h"
#include "platform/shown_characters.h"

namespace {

constexpr int kQuitKeyCode = 0x58;  // F12, in the system's key codes

// Whether an OpenGL renderer draws on the processor (Mesa's llvmpipe, softpipe or swrast, as under
// Xvfb or on a machine without a GPU driver).
bool RendersOnProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  constexpr unsigned kGlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
  if (!name) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (std::strstr(name, soft)) return true;
  return false;
}

RendererFacts WindowRendererFacts(int requested) {
  RendererFacts facts;
  facts.requestedIndex = requested;
  if (requested >= 0) return facts;
  const int n = SDL_GetNumRenderDrivers();
  for (int i = 0; i < n; ++i) {
    SDL_RendererInfo info;
    facts.drivers.emplace_back(SDL_GetRenderDriverInfo(i, &info) == 0 && info.name ? info.name : "");
  }
  if (const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER)) facts.hintedDriver = hint;
  if (const char* video = SDL_GetCurrentVideoDriver()) facts.videoDriver = video;
  if (const char* display = SDL_getenv("DISPLAY")) facts.displayName = display;
  facts.devices = FindGpuDevices();
  return facts;
}

int SoftwareDriverIndex() {
  int n = SDL_GetNumRenderDrivers();
  for (int i = 0; i < n; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0) return i;
  }
  return -1;
}

}  // namespace

struct GameWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::unique_ptr<ImGuiSdlRenderer> imguiRenderer;
  ImGuiContext* imgui = nullptr;
  WindowProcedure* procedure = nullptr;
  Presenter* presenterOverride = nullptr;
  InputScript* inputScript = nullptr;
  InputDevice* device = nullptr;
  DialogHost* dialogHost = nullptr;
  Menu* menu = nullptr;
  std::vector<Accelerator> accelerators;
  std::deque<WindowMessage> messages;
  std::deque<SDL_Event> deferred;  // events held back until ImGui has seen the frame before them

  int clientWidth = 800;
  int clientHeight = 600;
  int barHeight = 22;
  bool fullScreen = false;
  bool vsync = false;
  bool barCache = true;
  int refreshRate = 0;
  double nextRefreshMs = 0;
  uint32_t virtualStep = 17;
  uint32_t lastImGuiMs = 0;
  int modalDepth = 0;
  // The close button under a nested loop, handled by the loop between its passes.
  bool closePending = false;
  bool (*quitCheck)() = nullptr;
  bool pointerInWindow = false;
  bool focused = true;
  int windowX = 0, windowY = 0;  // the pointer, window coordinates

  // What was uploaded to the texture since it was last shown, and whether a frame was drawn since
  // the last pump.
  Rect dirty;
  bool uploaded = false;  // a picture went to a texture
  bool frameDrawn = false;
  uint64_t presents = 0;
  bool textureFiltered = false;
  bool needImGuiFrame = true;
  std::vector<char32_t> fontCharacters;  // what the menu font's atlas holds beside ASCII
  bool popupOpen = false;
  bool closeMenus = false;    // Escape was pressed over an open menu
  int hoverOpenedTitle = -1;  // the bar's menu that the pointer opened by passing over its title
  bool wantMouse = false;
  bool buttonSeen[5] = {};    // a press ImGui has not had a frame for yet
  bool keySeen[512] = {};     // likewise for keys, by scancode
  bool pointerMoved = false;  // the pointer moved since ImGui's last frame

  std::map<uint32_t, Rect> itemRects;  // window coordinates
  std::map<size_t, Rect> titleRects;
  std::map<uint32_t, Rect> separatorRects;  // window coordinates, by the id of the item before
  std::map<std::pair<int, int>, Rect> dialogRects;
  std::vector<DialogGroupBox> dialogGroups;
  std::map<int, SDL_Texture*> dialogTextures;
  std::vector<ModalBody*> modalStack;  // the running nested loops, innermost last

  struct WindowPresenterImpl : Presenter {
    Impl* impl;
    explicit WindowPresenterImpl(Impl* i) : impl(i) {}
    void Present(const void* rows, ptrdiff_t pitch, const Rect& rect) override { impl->Upload(rows, pitch, rect); }
    void MarkFrameDrawn() override { impl->frameDrawn = true; }
  } presenter{this};

  bool MenuShown() const { return menu != nullptr; }
  int GameTop() const { return !fullScreen && MenuShown() ? barHeight : 0; }

  SDL_Rect GameRect() const {
    if (!fullScreen) return SDL_Rect{0, GameTop(), clientWidth, clientHeight};
    int w = 0, h = 0;
    if (renderer)
      SDL_GetRendererOutputSize(renderer, &w, &h);
    else
      SDL_GetWindowSize(window, &w, &h);
    if (w <= 0 || h <= 0) return SDL_Rect{0, 0, clientWidth, clientHeight};
    double scale = std::min(double(w) / clientWidth, double(h) / clientHeight);
    int sw = int(clientWidth * scale), sh = int(clientHeight * scale);
    return SDL_Rect{(w - sw) / 2, (h - sh) / 2, sw, sh};
  }

  void WindowToClient(int wx, int wy, int* cx, int* cy) const {
    SDL_Rect g = GameRect();
    if (!fullScreen || g.w <= 0 || g.h <= 0) {
      *cx = wx - g.x;
      *cy = wy - g.y;
      return;
    }
    *cx = int(std::floor(double(wx - g.x) * clientWidth / g.w));
    *cy = int(std::floor(double(wy - g.y) * clientHeight / g.h));
  }

  void ClientToWindow(int cx, int cy, int* wx, int* wy) const {
    SDL_Rect g = GameRect();
    if (!fullScreen || clientWidth <= 0 || clientHeight <= 0) {
      *wx = cx + g.x;
      *wy = cy + g.y;
      return;
    }
    *wx = g.x + int(std::lround((cx + 0.5) * g.w / clientWidth));
    *wy = g.y + int(std::lround((cy + 0.5) * g.h / clientHeight));
  }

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
    return pointerInWindow && !wantMouse && cx >= 0 && cy >= 0 && cx < clientWidth && cy < clientHeight;
  }

  void UpdatePointer() {
    int cx = 0, cy = 0;
    WindowToClient(windowX, windowY, &cx, &cy);
    if (device) device->Pointer(cx, cy, PointerOverGame());
  }

  // An open menu of the bar (not a modal box) takes the keyboard.
  bool MenuOpen() const { return popupOpen && modalDepth == 0; }

  void PointerMessages() {
    int cx = 0, cy = 0;
    WindowToClient(windowX, windowY, &cx, &cy);
    bool inClient = cx >= 0 && cy >= 0 && cx < clientWidth && cy < clientHeight;
    Post(WM_SETCURSOR, 0, MakeLParam(inClient ? HTCLIENT : 0, WM_MOUSEMOVE));
    // In full screen the bar, once shown, and its open menus lie over the picture; as over a
    // window's menu bar, moves there are not the client's (the bar stays until the pointer
    // comes back to the picture).
    if (fullScreen && MenuShown() && (windowY < barHeight || MenuOpen())) return;
    // Above the picture counts as its top row (the full-screen bar shows at the top edge).
    Post(WM_MOUSEMOVE, 0, MakeLParam(uint32_t(std::max(cx, 0)), uint32_t(std::max(cy, 0))));
  }

  bool Accelerate(const SDL_KeyboardEvent& key) {
    int code = KeyCodeFromScancode(key.keysym.scancode);
    if (code == 0x9C) code = 0x1C;  // either Enter
    bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0, alt = (key.keysym.mod & KMOD_ALT) != 0;
    for (const Accelerator& a : accelerators) {
      if (a.keyCode == code && a.ctrl == ctrl && a.alt == alt) {
        Post(WM_COMMAND, a.command, 0);
        return true;
      }
    }
    return false;
  }

  // Feeds one event to the devices, ImGui and the message queue. Answers false when the event
  // has to wait for the next ImGui frame (ImGui samples buttons once per frame).
  bool Process(const SDL_Event& e) {
    ImGuiIO* io = imgui ? &ImGui::GetIO() : nullptr;
    switch (e.type) {
      case SDL_QUIT: Post(WM_CLOSE, 0, 0); break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        ForgetStrip();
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
        if (!down && buttonSeen[b] && imgui && renderer) return false;
        // Whether a press is the game's depends on what lies under the pointer, which ImGui knows
        // only after a frame at the pointer's new place (it may have left the bar or a closed menu).
        if (down && pointerMoved && imgui && renderer) return false;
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
        if (!down && e.key.keysym.scancode < 512 && keySeen[e.key.keysym.scancode] && imgui && renderer) return false;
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
          if (code == 0x01) closeMenus = true;  // Escape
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
      e.window.windowID = window ? SDL_GetWindowID(window) : 0;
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

  void DrawMenuEntries(std::vector<MenuEntry>& entries, bool enabled, int depth) {
    size_t position = 0;
    uint32_t previousId = 0;
    for (MenuEntry& e : entries) {
      std::string label = MenuLabelUtf8(e.label) + "##" + std::to_string(e.id) + "_" + std::to_string(position);
      switch (e.kind) {
        case MenuEntry::kSeparator: MenuSeparator(previousId); break;
        case MenuEntry::kPopup: {
          bool open = depth == 0 ? BeginBarMenu(label, position, enabled && e.enabled)
                                 : ImGui::BeginMenu(label.c_str(), enabled && e.enabled);
          if (open && depth == 0 && closeMenus) ImGui::CloseCurrentPopup();
          if (open) {
            DrawMenuEntries(e.children, enabled, depth + 1);
            ImGui::EndMenu();
          }
          break;
        }
        case MenuEntry::kItem: {
          bool clicked = ImGui::MenuItem(label.c_str(), nullptr, e.checked, enabled && e.enabled);
          itemRects[e.id] = LastItemRect();
          if (clicked) Post(WM_COMMAND, e.id, 0);
          break;
        }
      }
      previousId = e.id;
      ++position;
    }
  }

  // A line with room above and below it: ImGui's own separator touches the highlight of the item
  // over it.
  void MenuSeparator(uint32_t afterId) {
    constexpr float kRoom = 5.0f;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(1, kRoom));  // the line spans the menu, whatever its width
    ImGuiWindow* popup = ImGui::GetCurrentWindow();
    const float left = popup->Pos.x + ImGui::GetStyle().WindowPadding.x * 0.5f;
    const float right = popup->Pos.x + popup->Size.x - ImGui::GetStyle().WindowPadding.x * 0.5f;
    const float y = std::floor(at.y + kRoom * 0.5f);
    ImGui::GetWindowDrawList()->AddLine(ImVec2(left, y + 0.5f), ImVec2(right, y + 0.5f),
                                        ImGui::GetColorU32(ImGuiCol_Separator));
    separatorRects[afterId] = Rect{int(left), int(y), int(right), int(y) + 1};
  }

  // A menu of the bar. ImGui takes a click on the title of an open menu as the second click that
  // closes it, even when the menu opened only because the pointer passed over the title while
  // another was open; as on a desktop's menu bar, that click keeps it open instead.
  bool BeginBarMenu(const std::string& label, size_t position, bool enabled) {
    ImGuiIO& io = ImGui::GetIO();
    const bool wasOpen = ImGui::IsPopupOpen(label.c_str());
    const bool clicked = io.MouseClicked[0] && OverTitle(position);
    const bool keep = clicked && wasOpen && int(position) == hoverOpenedTitle;
    if (keep) io.MouseClicked[0] = false;
    bool open = ImGui::BeginMenu(label.c_str(), enabled);
    if (keep) io.MouseClicked[0] = true;
    // An open menu's title is the item before its popup: its place is kept from when it was closed.
    if (!open) titleRects[position] = LastItemRect();
    // ImGui may open a menu one frame after it is asked to.
    const bool nowOpen = open || ImGui::IsPopupOpen(label.c_str());
    if (clicked)
      hoverOpenedTitle = -1;
    else if (nowOpen && !wasOpen)
      hoverOpenedTitle = int(position);
    return open;
  }

  // Whether the pointer is over a title of the bar, where it was last drawn.
  bool OverTitle(size_t position) const {
    auto it = titleRects.find(position);
    if (it == titleRects.end()) return false;
    const Rect& r = it->second;
    return ImGui::IsMouseHoveringRect(ImVec2(float(r.left), float(r.top)), ImVec2(float(r.right), float(r.bottom)),
                                      false);
  }

  static Rect LastItemRect() {
    ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    return Rect{int(a.x), int(a.y), int(b.x), int(b.y)};
  }

  // A rectangle of the window in client coordinates (scaled in full screen).
  Rect WindowRectToClient(const Rect& r) const {
    Rect c;
    WindowToClient(r.left, r.top, &c.left, &c.top);
    WindowToClient(r.right, r.bottom, &c.right, &c.bottom);
    return c;
  }

  void NewImGuiFrame() {
    ImGuiIO& io = ImGui::GetIO();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    io.DisplaySize = ImVec2(float(w), float(h));
    uint32_t now = TimeGetTime();
    float dt = float(now - lastImGuiMs) / 1000.0f;
    io.DeltaTime = dt > 0.0005f ? std::min(dt, 1.0f) : 0.0005f;
    lastImGuiMs = now;
    ImGui::NewFrame();
    if (MenuShown() && ImGui::BeginMainMenuBar()) {
      DrawMenuEntries(menu->Entries(), modalDepth == 0, 0);
      ImGui::EndMainMenuBar();
    }
    closeMenus = false;
  }

  // Answers whether the frame showed characters the font lacked: the atlas is then rebuilt with them
  // and the frame must be made again before it is drawn.
  bool EndImGuiFrame() {
    ImGui::Render();
    ImGuiIO& io = ImGui::GetIO();
    popupOpen = ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    wantMouse = io.WantCaptureMouse;
    for (bool& b : buttonSeen) b = false;
    pointerMoved = false;
    for (bool& k : keySeen) k = false;
    UpdatePointer();
    needImGuiFrame = false;
    if (!TakeShownCharacters(&fontCharacters)) return false;
    BuildImGuiFont(kWindowFontSize, fontCharacters);
    imguiRenderer->CreateFontTexture();
    ForgetStrip();  // a new font texture may have the old one's address
    return true;
  }

  // Copies a rectangle of the presented surface straight into the texture; the next pump shows it.
  void Upload(const void* rows, ptrdiff_t pitch, const Rect& rect) {
    const Rect r = IntersectRect(rect, Rect{0, 0, clientWidth, clientHeight});
    if (r.IsEmpty() || !rows || !texture) return;
    SDL_Rect area{r.left, r.top, r.Width(), r.Height()};
    void* pixels = nullptr;
    int texturePitch = 0;
    if (SDL_LockTexture(texture, &area, &pixels, &texturePitch) != 0) return;
    const auto* src = static_cast<const uint8_t*>(rows) + static_cast<ptrdiff_t>(r.top) * pitch + ptrdiff_t{r.left} * 4;
    auto* dst = static_cast<uint8_t*>(pixels);
    for (int y = 0; y < r.Height(); ++y, src += pitch, dst += texturePitch)
      std::memcpy(dst, src, size_t(r.Width()) * 4);
    SDL_UnlockTexture(texture);
    dirty = UnionRect(dirty, r);
    uploaded = true;
  }

  // The whole picture must come again (a new texture, or its pixels lost): the game repaints it.
  void RequestRepaint() {
    Post(WM_PAINT, 0, 0);
    needImGuiFrame = true;
  }

  void DrawScene() {
    const bool pictureTopChanged = !dirty.IsEmpty() && dirty.top == 0;
    dirty = {};
    SDL_Rect g = GameRect();
    const ImDrawData* data = ImGui::GetDrawData();
    const bool fromStrip = StripShowsBar(data, g);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    // The strip and the picture cover a window of their size: nothing shows through to clear.
    if (!fromStrip || w != clientWidth || h != barHeight + clientHeight) {
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
    }
    // Shown at its own size the picture needs no filtering (a software renderer samples much
    // faster without it); scaled in full screen it is filtered.
    bool scaled = g.w != clientWidth || g.h != clientHeight;
    if (scaled != textureFiltered) {
      SDL_SetTextureScaleMode(texture, scaled ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
      textureFiltered = scaled;
    }
    SDL_RenderCopy(renderer, texture, nullptr, &g);
    if (fromStrip && DrawStrip(data, pictureTopChanged)) return;
    if (fromStrip) {
      SDL_Rect bar{0, 0, clientWidth, barHeight};
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderFillRect(renderer, &bar);
    }
    imguiRenderer->Render(data);
  }

  // The menu bar alone (no menu or box open) is drawn from the strip of its last drawing while it
  // and the picture's first row, which its lower edge shades, are unchanged: a software renderer
  // spends more on the bar's triangles than on all the rest of a present.
  SDL_Texture* strip = nullptr;
  int stripWidth = 0;
  std::vector<uint8_t> stripKey, drawKey;

  int StripRows() const { return barHeight + 1; }

  // Whether the data is the bar alone over the picture at its own place; makes its key.
  bool StripShowsBar(const ImDrawData* data, const SDL_Rect& picture) {
    return barCache && MenuShown() && !fullScreen && picture.y == barHeight && picture.w == clientWidth &&
           DrawDataKey(data, StripRows(), &drawKey);
  }

  // Copies the strip into the window, drawn first when the bar or the picture's first row changed.
  bool DrawStrip(const ImDrawData* data, bool pictureTopChanged) {
    if (!strip || stripWidth != clientWidth) {
      ForgetStrip();
      strip = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, clientWidth, StripRows());
      if (!strip) return false;
      SDL_SetTextureBlendMode(strip, SDL_BLENDMODE_NONE);
      stripWidth = clientWidth;
    }
    if (pictureTopChanged || drawKey != stripKey) {
      // The same drawing as into the window, into the strip.
      SDL_Texture* target = SDL_GetRenderTarget(renderer);
      if (SDL_SetRenderTarget(renderer, strip) != 0) return false;
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      SDL_Rect top{0, 0, clientWidth, 1}, under{0, barHeight, clientWidth, 1};
      SDL_RenderCopy(renderer, texture, &top, &under);
      imguiRenderer->Render(data);
      SDL_SetRenderTarget(renderer, target);
      stripKey.swap(drawKey);
    }
    SDL_Rect area{0, 0, clientWidth, StripRows()};
    return SDL_RenderCopy(renderer, strip, nullptr, &area) == 0;
  }

  void ForgetStrip() {
    if (strip) SDL_DestroyTexture(strip);
    strip = nullptr;
    stripKey.clear();
  }

  double RefreshPeriodMs() const { return 1000.0 / (refreshRate > 0 ? refreshRate : 60); }

  // Waits for the next tick of the refresh timer.
  void WaitRefreshTimer() {
    if (IsVirtualClock()) return;
    double period = RefreshPeriodMs();
    double now = TimeGetTime();
    if (nextRefreshMs > now + period || nextRefreshMs < now - period) nextRefreshMs = now;
    if (nextRefreshMs > now) SleepMs(uint32_t(nextRefreshMs - now + 0.5));
    nextRefreshMs += period;
  }

  // After a present: a present that waited for the vertical blank sets the pace; one that returned
  // at once (a renderer that claims vsync but does not block, or no vsync) is paced by the timer.
  void PaceAfterPresent(double presentMs) {
    if (IsVirtualClock()) return;
    double period = RefreshPeriodMs();
    if (vsync && presentMs >= period / 4) {
      nextRefreshMs = double(TimeGetTime()) + period;
      return;
    }
    WaitRefreshTimer();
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
    if (!renderer) return body ? body->Frame() : false;
    bool done = false;
    for (int pass = 0; pass < 2; ++pass) {
      NewImGuiFrame();
      for (ModalBody* outer : modalStack)
        if (outer != body) outer->DrawBehind();
      done = body ? body->Frame() : false;
      if (!EndImGuiFrame() || done) break;
    }
    DrawScene();
    uint64_t start = SDL_GetPerformanceCounter();
    SDL_RenderPresent(renderer);
    ++presents;
    PaceAfterPresent(double(SDL_GetPerformanceCounter() - start) * 1000.0 / double(SDL_GetPerformanceFrequency()));
    return done;
  }

  // Whether the window shows something other than what it last presented: new game pixels, a bar or
  // box that may have changed (input, window events), an open menu, or a lost render target.
  bool NeedsPresent() const { return !dirty.IsEmpty() || needImGuiFrame || popupOpen; }
};

GameWindow::GameWindow() : impl_(std::make_unique<Impl>()) {}

GameWindow& GameWindow::Get() {
  static GameWindow* window = new GameWindow;
  return *window;
}

bool GameWindow::Create(std::string_view titleCp932, int clientWidth, int clientHeight, Menu* menu,
                        WindowProcedure* procedure) {
  Impl& m = *impl_;
  if (m.window) return false;
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // a signal ends the process, as for any other program
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
  m.clientWidth = clientWidth;
  m.clientHeight = clientHeight;
  m.menu = menu;
  m.procedure = procedure;
  m.fullScreen = false;
  m.dirty = {};

  TakeShownCharacters(&m.fontCharacters);
  m.imgui = CreateWindowImGui(m.fontCharacters);
  m.barHeight = int(kWindowFontSize + ImGui::GetStyle().FramePadding.y * 2.0f);

  std::string title = Cp932ToUtf8(titleCp932);
  int height = clientHeight + (menu ? m.barHeight : 0);
  m.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, clientWidth, height,
                              SDL_WINDOW_SHOWN);
  if (!m.window) {
    ImGui::DestroyContext(m.imgui);
    m.imgui = nullptr;
    return false;
  }
  SDL_StartTextInput();
  SDL_RaiseWindow(m.window);
  m.focused = true;
  if (m.device) m.device->Reset();
  m.lastImGuiMs = TimeGetTime();
  return true;
}

void GameWindow::Destroy() {
  Impl& m = *impl_;
  DestroyRenderer();
  if (m.imgui) {
    ImGui::DestroyContext(m.imgui);
    m.imgui = nullptr;
  }
  if (m.window) {
    SDL_StopTextInput();
    SDL_DestroyWindow(m.window);
    m.window = nullptr;
  }
  m.messages.clear();
  m.deferred.clear();
  m.closePending = false;
  m.itemRects.clear();
  m.titleRects.clear();
  m.separatorRects.clear();
  m.menu = nullptr;
  m.procedure = nullptr;
  m.dirty = {};
  m.uploaded = false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool GameWindow::Exists() const { return impl_->window != nullptr; }
uint32_t GameWindow::SdlWindowId() const { return impl_->window ? SDL_GetWindowID(impl_->window) : 0; }
int GameWindow::ClientWidth() const { return impl_->clientWidth; }
int GameWindow::ClientHeight() const { return impl_->clientHeight; }

void GameWindow::SetMenu(Menu* menu) {
  Impl& m = *impl_;
  bool had = m.menu != nullptr;
  m.menu = menu;
  if (m.window && !m.fullScreen && had != (menu != nullptr))
    SDL_SetWindowSize(m.window, m.clientWidth, m.clientHeight + (menu ? m.barHeight : 0));
  m.needImGuiFrame = true;
}

Menu* GameWindow::GetMenu() const { return impl_->menu; }
void GameWindow::DrawMenuBar() { impl_->needImGuiFrame = true; }
int GameWindow::MenuBarHeight() const { return impl_->barHeight; }
void GameWindow::SetAccelerators(std::vector<Accelerator> accelerators) {
  impl_->accelerators = std::move(accelerators);
}

std::vector<std::string> GameWindow::RenderDriverNames() const {
  std::vector<std::string> names;
  int n = SDL_GetNumRenderDrivers();
  for (int i = 0; i < n; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0) names.emplace_back(info.name ? info.name : "");
  }
  return names;
}

bool GameWindow::CreateRenderer(int driverIndex, std::string* error) {
  Impl& m = *impl_;
  if (!m.window) {
    if (error) *error = "no window";
    return false;
  }
  DestroyRenderer();
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, IsVirtualClock() ? "0" : "1");
  auto create = [&](int index) {
    m.renderer = SDL_CreateRenderer(m.window, index, IsVirtualClock() ? 0 : SDL_RENDERER_PRESENTVSYNC);
    if (!m.renderer && !IsVirtualClock()) m.renderer = SDL_CreateRenderer(m.window, index, 0);
  };
  // When OpenGL would only rasterize on the processor, SDL's own software renderer does the same
  // work without a GL pipeline and its threads: the primary driver takes it, presenting through
  // the window system's shared memory rather than a GL texture.
  auto software = [&](int index) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    create(index);
  };
  const RendererChoice choice = ChooseRenderer(WindowRendererFacts(driverIndex));
  if (choice.plan == RendererPlan::Software) {
    software(choice.index);
    if (!m.renderer) create(driverIndex);
  } else {
    create(choice.index);
    if (m.renderer && choice.plan == RendererPlan::ProbeOpenGl && RendersOnProcessor(m.renderer)) {
      int index = SoftwareDriverIndex();
      if (index >= 0) {
        SDL_DestroyRenderer(m.renderer);
        software(index);
        if (!m.renderer) create(driverIndex);
      }
    }
  }
  if (!m.renderer) {
    if (error) *error = SDL_GetError();
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(m.renderer, &info);
  m.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  m.texture =
      SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, m.clientWidth, m.clientHeight);
  m.imguiRenderer = std::make_unique<ImGuiSdlRenderer>(m.renderer);
  if (!m.texture || !m.imguiRenderer->CreateFontTexture()) {
    if (error) *error = SDL_GetError();
    DestroyRenderer();
    return false;
  }
  SDL_SetTextureScaleMode(m.texture, SDL_ScaleModeNearest);
  m.textureFiltered = false;
  // A new texture starts black; when a picture was shown before, the game repaints it.
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(m.texture, nullptr, &pixels, &pitch) == 0) {
    for (int y = 0; y < m.clientHeight; ++y)
      std::memset(static_cast<uint8_t*>(pixels) + y * pitch, 0, size_t(m.clientWidth) * 4);
    SDL_UnlockTexture(m.texture);
  }
  if (m.uploaded) m.RequestRepaint();
  m.needImGuiFrame = true;
  return true;
}

void GameWindow::DestroyRenderer() {
  Impl& m = *impl_;
  for (auto& [id, texture] : m.dialogTextures) SDL_DestroyTexture(texture);
  m.dialogTextures.clear();
  m.ForgetStrip();
  m.imguiRenderer.reset();
  if (m.texture) SDL_DestroyTexture(m.texture);
  m.texture = nullptr;
  if (m.renderer) SDL_DestroyRenderer(m.renderer);
  m.renderer = nullptr;
  m.vsync = false;
}

bool GameWindow::HasRenderer() const { return impl_->renderer != nullptr; }
bool GameWindow::HasVsync() const { return impl_->vsync; }

bool GameWindow::SetFullScreen(bool on) {
  Impl& m = *impl_;
  if (!m.window) return false;
  if (on == m.fullScreen) return true;
  if (on) {
    if (SDL_SetWindowFullscreen(m.window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    m.fullScreen = true;
  } else {
    if (SDL_SetWindowFullscreen(m.window, 0) != 0) return false;
    m.fullScreen = false;
    SDL_SetWindowSize(m.window, m.clientWidth, m.clientHeight + (m.menu ? m.barHeight : 0));
  }
  m.needImGuiFrame = true;
  return true;
}

bool GameWindow::IsFullScreen() const { return impl_->fullScreen; }

int GameWindow::DesktopRefreshRate() const {
  SDL_DisplayMode mode{};
  int display = impl_->window ? SDL_GetWindowDisplayIndex(impl_->window) : 0;
  if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

void GameWindow::SetRefreshRate(int hz) { impl_->refreshRate = hz; }
Presenter* GameWindow::WindowPresenter() {
  if (impl_->presenterOverride) return impl_->presenterOverride;
  return impl_->renderer ? &impl_->presenter : nullptr;
}
void GameWindow::SetPresenter(Presenter* presenter) { impl_->presenterOverride = presenter; }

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
  if (!m.window) return;
  bool drawn = m.frameDrawn;
  m.frameDrawn = false;
  if (IsVirtualClock()) AdvanceVirtualClock(m.virtualStep);
  bool complete = m.Consume(true);
  // A drawn frame that changed nothing is not presented again, only paced.
  if (m.NeedsPresent())
    m.Render(nullptr);
  else if (drawn && m.renderer)
    m.WaitRefreshTimer();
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
  if (!m.window) return;
  if (m.inputScript) {
    if (IsVirtualClock()) AdvanceVirtualClock(m.virtualStep);
    m.Consume(true);
  } else {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 100)) m.deferred.push_back(e);
    m.Consume(false);
  }
  if (m.needImGuiFrame || !m.dirty.IsEmpty()) m.Render(nullptr);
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

void GameWindow::ShowSystemCursor(bool shown) {
  if (impl_->window) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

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
  if (m.renderer) m.Render(nullptr);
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
    if (!m.renderer) {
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

bool GameWindow::ReadClient(FrameImage* out) {
  Impl& m = *impl_;
  if (!m.renderer || out->Width() != m.clientWidth || out->Height() != m.clientHeight) return false;
  m.DrawForReading();
  SDL_Rect g = m.GameRect();
  bool ok =
      g.w == m.clientWidth && g.h == m.clientHeight &&
      SDL_RenderReadPixels(m.renderer, &g, SDL_PIXELFORMAT_ARGB8888, out->Pixels().data(), m.clientWidth * 4) == 0;
  SDL_RenderPresent(m.renderer);
  return ok;
}

bool GameWindow::ReadMenuBar(std::vector<uint32_t>* out) {
  Impl& m = *impl_;
  if (!m.renderer || !m.MenuShown() || m.fullScreen) return false;
  m.DrawForReading();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(m.renderer, &w, &h);
  out->assign(size_t(w) * size_t(m.barHeight + 1), 0);
  SDL_Rect bar{0, 0, w, m.barHeight + 1};
  bool ok = SDL_RenderReadPixels(m.renderer, &bar, SDL_PIXELFORMAT_ARGB8888, out->data(), w * 4) == 0;
  SDL_RenderPresent(m.renderer);
  return ok;
}

void GameWindow::SetMenuBarCache(bool on) { impl_->barCache = on; }

uint64_t GameWindow::PresentCount() const { return impl_->presents; }

bool GameWindow::MenuItemRect(uint32_t id, Rect* out) const {
  auto it = impl_->itemRects.find(id);
  if (it == impl_->itemRects.end()) return false;
  *out = impl_->WindowRectToClient(it->second);
  return true;
}

bool GameWindow::DialogControlRect(int id, Rect* out, int part) const {
  auto it = impl_->dialogRects.find({id, part});
  if (it == impl_->dialogRects.end()) return false;
  *out = it->second;
  return true;
}

void GameWindow::ClearDialogRects() {
  impl_->dialogRects.clear();
  impl_->dialogGroups.clear();
}

void GameWindow::NoteDialogGroup(const Rect& frame, const Rect& caption, int gapLeft, int gapRight) {
  Impl& m = *impl_;
  DialogGroupBox box{m.WindowRectToClient(frame), m.WindowRectToClient(caption), 0, 0};
  int y = 0;
  m.WindowToClient(gapLeft, frame.top, &box.gapLeft, &y);
  m.WindowToClient(gapRight, frame.top, &box.gapRight, &y);
  m.dialogGroups.push_back(box);
}

std::vector<GameWindow::DialogGroupBox> GameWindow::DialogGroups() const { return impl_->dialogGroups; }

bool GameWindow::MenuSeparatorRect(uint32_t afterId, Rect* out) const {
  auto it = impl_->separatorRects.find(afterId);
  if (it == impl_->separatorRects.end()) return false;
  *out = impl_->WindowRectToClient(it->second);
  return true;
}

void GameWindow::NoteDialogRect(int id, int part, float left, float top, float right, float bottom) {
  int l = 0, t = 0, r = 0, b = 0;
  impl_->WindowToClient(int(left), int(top), &l, &t);
  impl_->WindowToClient(int(right), int(bottom), &r, &b);
  impl_->dialogRects[{id, part}] = Rect{l, t, r, b};
}

void* GameWindow::DialogTexture(int id, const uint32_t* pixels, int width, int height) {
  Impl& m = *impl_;
  if (!m.renderer || width <= 0 || height <= 0) return nullptr;
  SDL_Texture*& texture = m.dialogTextures[id];
  int w = 0, h = 0;
  if (texture && (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0 || w != width || h != height)) {
    SDL_DestroyTexture(texture);
    texture = nullptr;
  }
  if (!texture)
    texture = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!texture) return nullptr;
  SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
  return texture;
}

bool GameWindow::MenuTitleRect(size_t position, Rect* out) const {
  auto it = impl_->titleRects.find(position);
  if (it == impl_->titleRects.end()) return false;
  *out = impl_->WindowRectToClient(it->second);
  return true;
}
