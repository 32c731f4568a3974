/*
 * Opens the game window and keeps one streaming texture of the client size, which game frames are
 * copied into and later drawn from. StartVideo comes first because it sets the size that Open and
 * CreateRenderer use, and DestroyRenderer belongs before Close. A frame enters through the nested
 * presenter into Upload, which grows the dirty rectangle; DrawPicture then copies the texture to
 * its place and Present shows it and paces. GameRect alone decides where the picture lies, and
 * both coordinate conversions build on it, so drawing and pointer positions agree.
 */
#include "platform/window_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/renderer_choice.h"

namespace {

// Whether an OpenGL renderer draws on the processor (Mesa's llvmpipe, softpipe or swrast, as under
// Xvfb or on a machine without a GPU driver).
bool RendersOnProcessor(SDL_Renderer* renderer) {
  // The prefix test also admits SDL's "opengles2". The renderer must already exist, since
  // glGetString answers only with a current GL context; an unreadable name counts as not drawing
  // on the processor.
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

// SDL's render drivers by SDL's index: a driver whose facts SDL cannot give keeps its place, unnamed.
std::vector<std::string> SdlRenderDrivers() {
  std::vector<std::string> names;
  const int n = SDL_GetNumRenderDrivers();
  for (int i = 0; i < n; ++i) {
    SDL_RendererInfo info;
    names.emplace_back(SDL_GetRenderDriverInfo(i, &info) == 0 && info.name ? info.name : "");
  }
  return names;
}

// An explicit driver index leaves nothing to decide, so the other facts stay empty and the search
// for GPU devices is skipped.
RendererFacts WindowRendererFacts(int requested) {
  RendererFacts facts;
  facts.requestedIndex = requested;
  if (requested >= 0) return facts;
  facts.drivers = SdlRenderDrivers();
  if (const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER)) facts.hintedDriver = hint;
  if (const char* video = SDL_GetCurrentVideoDriver()) facts.videoDriver = video;
  if (const char* display = SDL_getenv("DISPLAY")) facts.displayName = display;
  facts.devices = FindGpuDevices();
  return facts;
}

// Answers -1 when SDL has no such driver. SDL_CreateRenderer would take -1 as "choose for me", so
// the caller checks the sign before using it.
int SoftwareDriverIndex() {
  const std::vector<std::string> names = SdlRenderDrivers();
  const auto it = std::find(names.begin(), names.end(), "software");
  return it != names.end() ? int(it - names.begin()) : -1;
}

}  // namespace

uint32_t WindowPresenter::SdlWindowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

bool WindowPresenter::StartVideo(int clientWidth, int clientHeight) {
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // a signal ends the process, as for any other program
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // SDL counts subsystem starts, so this one is paired with the quit in Close. On failure the
  // stored size and state stay as they were.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
  clientWidth_ = clientWidth;
  clientHeight_ = clientHeight;
  fullScreen_ = false;
  dirty_ = {};
  return true;
}

bool WindowPresenter::Open(std::string_view titleCp932, int barRows) {
  barRows_ = barRows;
  std::string title = Cp932ToUtf8(titleCp932);
  int height = clientHeight_ + barRows;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, clientWidth_, height,
                             SDL_WINDOW_SHOWN);
  if (!window_) return false;
  SDL_StartTextInput();
  SDL_RaiseWindow(window_);
  return true;
}

void WindowPresenter::Close() {
  if (window_) {
    SDL_StopTextInput();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  barRows_ = 0;
  dirty_ = {};
  uploaded_ = false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Only a bar that appears or vanishes resizes the window; going from 20 rows to 24 just moves the
// picture. In full screen the number is merely stored, and SetFullScreen applies it on the way
// back.
void WindowPresenter::SetBarRows(int rows) {
  const bool had = barRows_ != 0;
  barRows_ = rows;
  if (window_ && !fullScreen_ && had != (rows != 0)) SDL_SetWindowSize(window_, clientWidth_, clientHeight_ + rows);
}

std::vector<std::string> WindowPresenter::RenderDriverNames() const { return SdlRenderDrivers(); }

bool WindowPresenter::CreateRenderer(int driverIndex, std::string* error) {
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, IsVirtualClock() ? "0" : "1");
  auto create = [&](int index) {
    renderer_ = SDL_CreateRenderer(window_, index, IsVirtualClock() ? 0 : SDL_RENDERER_PRESENTVSYNC);
    // A driver that refuses vsync is tried again without it. Under the virtual clock the first
    // attempt already asked for none.
    if (!renderer_ && !IsVirtualClock()) renderer_ = SDL_CreateRenderer(window_, index, 0);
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
    if (!renderer_) create(driverIndex);
  } else {
    create(choice.index);
    // The GL renderer's name can be read only once a context exists, so this plan creates the
    // renderer first and then judges it.
    if (renderer_ && choice.plan == RendererPlan::ProbeOpenGl && RendersOnProcessor(renderer_)) {
      int index = SoftwareDriverIndex();
      if (index >= 0) {
        // A window holds one renderer at a time, so the GL one goes before the software one is
        // made. If that fails, the driver first asked for is created again.
        SDL_DestroyRenderer(renderer_);
        software(index);
        if (!renderer_) create(driverIndex);
      }
    }
  }
  if (!renderer_) {
    if (error) *error = SDL_GetError();
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  // Vsync is read back from the renderer instead of assumed from the request, because Present
  // hands this flag to the pacer.
  vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  texture_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, clientWidth_, clientHeight_);
  return true;
}

void WindowPresenter::ClearPicture() {
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  textureFiltered_ = false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
    // Cleared row by row because the texture's pitch may be wider than the picture's 4 bytes per
    // pixel.
    for (int y = 0; y < clientHeight_; ++y)
      std::memset(static_cast<uint8_t*>(pixels) + y * pitch, 0, size_t(clientWidth_) * 4);
    SDL_UnlockTexture(texture_);
  }
}

// The texture goes first: destroying a renderer frees its textures too, which would leave texture_
// pointing at freed memory.
void WindowPresenter::DestroyRenderer() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  vsync_ = false;
}

bool WindowPresenter::SetFullScreen(bool on) {
  if (!window_) return false;
  if (on == fullScreen_) return true;
  if (on) {
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    fullScreen_ = true;
  } else {
    if (SDL_SetWindowFullscreen(window_, 0) != 0) return false;
    fullScreen_ = false;
    // The bar may have come or gone during full screen, so the window size is worked out again
    // from the present barRows_.
    SDL_SetWindowSize(window_, clientWidth_, clientHeight_ + barRows_);
  }
  RequestFrame();
  return true;
}

int WindowPresenter::DesktopRefreshRate() const {
  SDL_DisplayMode mode{};
  int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

Presenter* WindowPresenter::FramePresenter() {
  if (presenterOverride_) return presenterOverride_;
  return renderer_ ? &presenter_ : nullptr;
}

void WindowPresenter::ShowSystemCursor(bool shown) {
  if (window_) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

// In full screen the smaller of the two ratios keeps the whole picture visible, centred. An 800 x
// 600 client on 1920 x 1080 gives min(2.4, 1.8) = 1.8, so 1440 x 1080 at (240, 0).
SDL_Rect WindowPresenter::GameRect() const {
  if (!fullScreen_) return SDL_Rect{0, GameTop(), clientWidth_, clientHeight_};
  int w = 0, h = 0;
  if (renderer_)
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  else
    SDL_GetWindowSize(window_, &w, &h);
  if (w <= 0 || h <= 0) return SDL_Rect{0, 0, clientWidth_, clientHeight_};
  double scale = std::min(double(w) / clientWidth_, double(h) / clientHeight_);
  int sw = int(clientWidth_ * scale), sh = int(clientHeight_ * scale);
  return SDL_Rect{(w - sw) / 2, (h - sh) / 2, sw, sh};
}

// Rounds down, not toward zero, so points just left of or above the picture stay negative. With
// the picture at x 240 and 1440 wide for 800, window x 239 gives -0.56 and becomes -1; truncation
// would make it client column 0.
void WindowPresenter::WindowToClient(int wx, int wy, int* cx, int* cy) const {
  SDL_Rect g = GameRect();
  if (!fullScreen_ || g.w <= 0 || g.h <= 0) {
    *cx = wx - g.x;
    *cy = wy - g.y;
    return;
  }
  *cx = int(std::floor(double(wx - g.x) * clientWidth_ / g.w));
  *cy = int(std::floor(double(wy - g.y) * clientHeight_ / g.h));
}

// Aims at the middle of the client pixel so that WindowToClient leads back to the same one. At
// scale 1.8, column 3 gives 3.5 * 1.8 = 6.3, offset 6, which converts back to 3; without the half
// it would be offset 5 and come back as 2.
void WindowPresenter::ClientToWindow(int cx, int cy, int* wx, int* wy) const {
  SDL_Rect g = GameRect();
  if (!fullScreen_ || clientWidth_ <= 0 || clientHeight_ <= 0) {
    *wx = cx + g.x;
    *wy = cy + g.y;
    return;
  }
  *wx = g.x + int(std::lround((cx + 0.5) * g.w / clientWidth_));
  *wy = g.y + int(std::lround((cy + 0.5) * g.h / clientHeight_));
}

Rect WindowPresenter::WindowRectToClient(const Rect& r) const {
  Rect c;
  WindowToClient(r.left, r.top, &c.left, &c.top);
  WindowToClient(r.right, r.bottom, &c.right, &c.bottom);
  return c;
}

// rows is the top left of the whole surface, not of rect, and rect is clipped to the client area
// first. A failed lock returns before dirty_ and uploaded_ change.
void WindowPresenter::Upload(const void* rows, ptrdiff_t pitch, const Rect& rect) {
  const Rect r = IntersectRect(rect, Rect{0, 0, clientWidth_, clientHeight_});
  if (r.IsEmpty() || !rows || !texture_) return;
  SDL_Rect area{r.left, r.top, r.Width(), r.Height()};
  void* pixels = nullptr;
  int texturePitch = 0;
  if (SDL_LockTexture(texture_, &area, &pixels, &texturePitch) != 0) return;
  // The source is offset to the clipped corner: left 100, top 50 at pitch 3200 starts 160400 bytes
  // in. The locked pixels already begin at that corner, so dst needs no offset.
  const auto* src = static_cast<const uint8_t*>(rows) + static_cast<ptrdiff_t>(r.top) * pitch + ptrdiff_t{r.left} * 4;
  auto* dst = static_cast<uint8_t*>(pixels);
  for (int y = 0; y < r.Height(); ++y, src += pitch, dst += texturePitch) std::memcpy(dst, src, size_t(r.Width()) * 4);
  SDL_UnlockTexture(texture_);
  dirty_ = UnionRect(dirty_, r);
  uploaded_ = true;
}

Rect WindowPresenter::TakeDirty() {
  const Rect dirty = dirty_;
  dirty_ = {};
  return dirty;
}

bool WindowPresenter::TakeFrameDrawn() {
  const bool drawn = frameDrawn_;
  frameDrawn_ = false;
  return drawn;
}

void WindowPresenter::DrawPicture(const SDL_Rect& place) {
  // Shown at its own size the picture needs no filtering (a software renderer samples much
  // faster without it); scaled in full screen it is filtered.
  bool scaled = place.w != clientWidth_ || place.h != clientHeight_;
  // textureFiltered_ mirrors the texture's scale mode, so the mode is set only when it changes;
  // ClearPicture resets both together.
  if (scaled != textureFiltered_) {
    SDL_SetTextureScaleMode(texture_, scaled ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    textureFiltered_ = scaled;
  }
  SDL_RenderCopy(renderer_, texture_, nullptr, &place);
}

void WindowPresenter::Present() {
  uint64_t start = SDL_GetPerformanceCounter();
  SDL_RenderPresent(renderer_);
  ++presents_;
  // The pacer gets the milliseconds spent inside the present call: 160000 ticks at 10000000 per
  // second are 16 ms.
  pacer_.PaceAfterPresent(double(SDL_GetPerformanceCounter() - start) * 1000.0 / double(SDL_GetPerformanceFrequency()),
                          vsync_);
}
