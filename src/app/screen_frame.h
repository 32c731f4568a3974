// What the frame function updates and draws while the game runs: the world root with the main
// screen under it.
#pragma once
#include "app/frame.h"

class ScreenFrame : public FrameScene {
 public:
  void Update() override;
  bool Draw() override;
  int32_t SkipReload() const override;
  int32_t SkipCounter() const override;
  void SetSkip(int32_t reload, int32_t counter) override;
  void Repaint(const Rect& rect) override;
};
