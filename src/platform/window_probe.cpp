/*
 * Reads back the window's pixels and the rectangles its menu bar and dialogs recorded, straight
 * from the one GameWindow. The pixel readers draw a fresh frame, read it and then present it,
 * while the rectangle lookups draw nothing and answer from the last drawing. A lookup that finds
 * nothing returns false and leaves *out alone.
 */
#include "platform/window_probe.h"

#include <SDL.h>

// The image must already have the client's size. In full screen it succeeds only if the picture
// happens to be shown unscaled.
bool WindowProbe::ReadClient(FrameImage* out) {
  GameWindow& window = GameWindow::Get();
  const WindowPresenter& screen = window.screen_;
  const int width = screen.ClientWidth(), height = screen.ClientHeight();
  if (!screen.HasRenderer() || out->Width() != width || out->Height() != height) return false;
  window.DrawForReading();
  SDL_Rect g = screen.GameRect();
  bool ok = g.w == width && g.h == height &&
            SDL_RenderReadPixels(screen.Renderer(), &g, SDL_PIXELFORMAT_ARGB8888, out->Pixels().data(), width * 4) == 0;
  // Presents after reading, since the back buffer's contents are undefined once presented. Calling
  // SDL directly bypasses the pacing and the count in WindowPresenter::Present.
  SDL_RenderPresent(screen.Renderer());
  return ok;
}

bool WindowProbe::ReadMenuBar(std::vector<uint32_t>* out) {
  GameWindow& window = GameWindow::Get();
  SDL_Renderer* renderer = window.screen_.Renderer();
  const int rows = window.bar_.MenuBarHeight() + 1;
  if (!renderer || !window.bar_.Shown() || window.screen_.IsFullScreen()) return false;
  window.DrawForReading();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  // Sized by the renderer's output width, so the caller divides the word count by the rows to
  // learn the width.
  out->assign(size_t(w) * size_t(rows), 0);
  SDL_Rect bar{0, 0, w, rows};
  bool ok = SDL_RenderReadPixels(renderer, &bar, SDL_PIXELFORMAT_ARGB8888, out->data(), w * 4) == 0;
  SDL_RenderPresent(renderer);
  return ok;
}

void WindowProbe::SetMenuBarCache(bool on) { GameWindow::Get().bar_.cache_ = on; }

uint64_t WindowProbe::PresentCount() { return GameWindow::Get().screen_.presents_; }

bool WindowProbe::MenuItemRect(uint32_t id, Rect* out) {
  const GameWindow& window = GameWindow::Get();
  auto it = window.bar_.itemRects_.find(id);
  if (it == window.bar_.itemRects_.end()) return false;
  *out = window.screen_.WindowRectToClient(it->second);
  return true;
}

bool WindowProbe::MenuTitleRect(size_t position, Rect* out) {
  const GameWindow& window = GameWindow::Get();
  auto it = window.bar_.titleRects_.find(position);
  if (it == window.bar_.titleRects_.end()) return false;
  *out = window.screen_.WindowRectToClient(it->second);
  return true;
}

bool WindowProbe::MenuSeparatorRect(uint32_t afterId, Rect* out) {
  const GameWindow& window = GameWindow::Get();
  auto it = window.bar_.separatorRects_.find(afterId);
  if (it == window.bar_.separatorRects_.end()) return false;
  *out = window.screen_.WindowRectToClient(it->second);
  return true;
}

// Keyed by id and part together, so a list box's row 2 is {id, 2} and the whole control {id, -1}.
// Unlike the menu's rectangles, these are handed out without conversion.
bool WindowProbe::DialogControlRect(int id, Rect* out, int part) {
  const GameWindow& window = GameWindow::Get();
  auto it = window.modal_.dialogRects_.find({id, part});
  if (it == window.modal_.dialogRects_.end()) return false;
  *out = it->second;
  return true;
}

std::vector<DialogGroupBox> WindowProbe::DialogGroups() { return GameWindow::Get().modal_.dialogGroups_; }
