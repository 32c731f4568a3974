// The screen the game draws on: it makes its own 32-bit back surface and presents only every
// (interval + 1)-th frame.
#pragma once
#include "scene/screen.h"

class BufferedScreen : public Screen {
 public:
  BufferedScreen() : Screen(nullptr, nullptr) {}

  // A new 32-bit back surface of w x h.
  void SetSize(int32_t width, int32_t height) override;
  Surface* Snapshot() override;
  // The screen's Draw: renders, presents and commits when the skip counter is 0, then counts.
  void Draw(DrawContext* context) override { Present(context); }
  void Present(DrawContext* context);
  // Whether the last Present rendered (was not skipped).
  bool LastPresentRendered() const { return rendered_; }

 private:
  bool rendered_ = false;
};

// The 800 x 600 screen under the world root, made at start-up.
extern BufferedScreen* MainScreen;
