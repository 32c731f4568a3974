// Where drawn frames go: the copy of a back-surface rectangle to the window. Pixels are 32-bit
// B, G, R, T rows (T is transparency, not shown). The window's presenter shows what it got at the
// start of the next message pump; a test can give the window a recording presenter instead.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/rect.h"

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Copies rect of the surface whose top row starts at rows (pitch bytes from one row to the next,
  // negative for a bottom-up surface) to the same rectangle of the window's client area. The parts
  // outside the client area are dropped.
  virtual void Present(const void* rows, ptrdiff_t pitch, const Rect& rect) = 0;
  // A frame was drawn (whether or not it changed anything): the next pump waits for the refresh.
  virtual void MarkFrameDrawn() {}
};

// The client area's picture held in memory, 0xTTRRGGBB words row by row.
class FrameImage {
 public:
  FrameImage(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * size_t(height)) {}
  int Width() const { return width_; }
  int Height() const { return height_; }
  uint32_t At(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
  const uint32_t* Row(int y) const { return &pixels_[size_t(y) * size_t(width_)]; }
  std::vector<uint32_t>& Pixels() { return pixels_; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }
  // Copies the part of rect inside the image; answers the copied rectangle (empty when none).
  Rect CopyFrom(const void* rows, ptrdiff_t pitch, const Rect& rect);

 private:
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
};

// Keeps every presented rectangle in an image of the client area, and counts what it got.
class RecordingPresenter : public Presenter {
 public:
  explicit RecordingPresenter(int width = 800, int height = 600) : image_(width, height) {}
  void Present(const void* rows, ptrdiff_t pitch, const Rect& rect) override;
  void MarkFrameDrawn() override { ++framesDrawn_; }
  const FrameImage& Image() const { return image_; }
  const std::vector<Rect>& Rects() const { return rects_; }
  int FramesDrawn() const { return framesDrawn_; }
  void ClearLog() {
    rects_.clear();
    framesDrawn_ = 0;
  }

 private:
  FrameImage image_;
  std::vector<Rect> rects_;
  int framesDrawn_ = 0;
};
