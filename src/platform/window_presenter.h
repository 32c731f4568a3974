// The game window itself: the SDL window, its renderer and the streaming texture the game's frames
// are presented into, full screen (the picture scaled to the desktop and letterboxed), where the
// picture lies in the window, and the presents with their pacing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/present_pacer.h"
#include "platform/presenter.h"
#include "platform/rect.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

class WindowPresenter {
 public:
  WindowPresenter() = default;
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  bool Exists() const { return window_ != nullptr; }
  // SDL's id of the window, 0 while there is none.
  uint32_t SdlWindowId() const;
  int ClientWidth() const { return clientWidth_; }
  int ClientHeight() const { return clientHeight_; }

  // The SDL render drivers, each at its SDL index (empty where SDL cannot name one).
  std::vector<std::string> RenderDriverNames() const;
  bool HasRenderer() const { return renderer_ != nullptr; }
  // Desktop full screen; false when SDL refuses (the window stays as it was).
  bool SetFullScreen(bool on);
  bool IsFullScreen() const { return fullScreen_; }
  // The desktop's refresh rate, 0 when unknown.
  int DesktopRefreshRate() const;
  // The refresh rate frames are paced to where the renderer has no vsync (0: 60).
  void SetRefreshRate(int hz) { pacer_.SetRefreshRate(hz); }

  // The presenter frames go to: the one SetPresenter gave, else the window's own while it has a
  // renderer; null when there is neither.
  Presenter* FramePresenter();
  // Frames go to presenter instead of the window's own (a test's recording presenter); null gives
  // the window's own back.
  void SetPresenter(Presenter* presenter) { presenterOverride_ = presenter; }
  void ShowSystemCursor(bool shown);

  // For the window's other parts.
  // SDL's video and events, with the game's hints, for a client area of this size.
  bool StartVideo(int clientWidth, int clientHeight);
  // Opens the window centred on the desktop, barRows taller than the client area for the menu bar.
  bool Open(std::string_view titleCp932, int barRows);
  // Closes the window and stops SDL's video.
  void Close();
  // The rows the menu bar takes above the picture in a window, 0 without a bar; the window grows or
  // shrinks by them when the bar comes or goes.
  void SetBarRows(int rows);
  // Creates the renderer on a driver (-1: SDL's choice) and the client's streaming texture (null
  // when it cannot be made); false with the reason in *error when there is no renderer.
  bool CreateRenderer(int driverIndex, std::string* error);
  void DestroyRenderer();
  // A new texture is black and shown unscaled.
  void ClearPicture();
  SDL_Window* Window() const { return window_; }
  SDL_Renderer* Renderer() const { return renderer_; }
  SDL_Texture* Picture() const { return texture_; }

  // Where the picture lies in the window.
  SDL_Rect GameRect() const;
  void WindowToClient(int wx, int wy, int* cx, int* cy) const;
  void ClientToWindow(int cx, int cy, int* wx, int* wy) const;
  // A rectangle of the window in client coordinates (scaled in full screen).
  Rect WindowRectToClient(const Rect& r) const;

  // What was uploaded since the picture was last drawn (forgotten when taken); whether a picture was
  // ever uploaded to the texture; and whether a frame was drawn since the last pump (forgotten when
  // taken).
  bool HasDirty() const { return !dirty_.IsEmpty(); }
  Rect TakeDirty();
  bool Uploaded() const { return uploaded_; }
  bool TakeFrameDrawn();
  // What shows over the picture may have changed (input, the bar, a box, the window itself): the
  // next pump makes a frame of the window and presents it. Asked until a frame is made.
  void RequestFrame() { frameRequested_ = true; }
  bool FrameRequested() const { return frameRequested_; }
  void FrameMade() { frameRequested_ = false; }
  // Copies the picture into its place in the window, filtered only when scaled.
  void DrawPicture(const SDL_Rect& place);
  // Shows what was drawn, then paces.
  void Present();
  // Waits for the next tick of the refresh timer.
  void WaitRefreshTimer() { pacer_.WaitRefreshTimer(); }

 private:
  friend class WindowProbe;

  // Copies a rectangle of the presented surface straight into the texture; the next pump shows it.
  void Upload(const void* rows, ptrdiff_t pitch, const Rect& rect);
  int GameTop() const { return !fullScreen_ ? barRows_ : 0; }

  struct OwnPresenter : Presenter {
    WindowPresenter* screen;
    explicit OwnPresenter(WindowPresenter* s) : screen(s) {}
    void Present(const void* rows, ptrdiff_t pitch, const Rect& rect) override { screen->Upload(rows, pitch, rect); }
    void MarkFrameDrawn() override { screen->frameDrawn_ = true; }
  } presenter_{this};

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  Presenter* presenterOverride_ = nullptr;
  int clientWidth_ = 800;
  int clientHeight_ = 600;
  int barRows_ = 0;
  bool fullScreen_ = false;
  bool vsync_ = false;
  bool textureFiltered_ = false;
  Rect dirty_;
  bool uploaded_ = false;  // a picture went to a texture
  bool frameDrawn_ = false;
  bool frameRequested_ = true;
  uint64_t presents_ = 0;
  PresentPacer pacer_;
};
