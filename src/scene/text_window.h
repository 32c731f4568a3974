// A layer holding a background canvas and a text pane inside margins, opened and closed at once or
// with an effect (fade, horizontal or vertical wipe) run as a task.
#pragma once
#include <cstdint>

#include "scene/layer.h"

struct ACT;
class CanvasSprite;
class TextPane;

enum TextWindowEffect : int32_t {
  kWindowEffectNone = 0,
  kWindowEffectFade = 1,
  kWindowEffectWipeX = 2,  // opens from the centre column outwards
  kWindowEffectWipeY = 3,  // from the centre row
};

class TextWindow : public Layer {
 public:
  // A w x h opaque black background blended at level 128, then a pane of the size inside the
  // margins at (left, top); antialias gives the pane smooth glyphs.
  TextWindow(int32_t width, int32_t height, int32_t left, int32_t right, int32_t top, int32_t bottom,
             int32_t antialias);

  // Tasks that the caller steps once per frame wait until their status is kACTFinished, then frees.
  // Freed before the end, a task puts the window back as it was before the effect began.
  ACT* MakeOpenAct();
  ACT* MakeCloseAct();
  // Make the task and step it to the end.
  void Open();
  void Close();

  // Fills the background with the colour at opacity 1; styles 1 and 2 add the SYSTEM sheet's four
  // corners; other styles have no corners.
  void SetFrameStyle(int32_t style, uint32_t colour);

  CanvasSprite* Background() const { return background_; }
  TextPane* Pane() const { return pane_; }

  int32_t effect = kWindowEffectNone;
  int32_t baseCharDelay = 0;  // milliseconds per character before the speed factor
  int32_t frameStyle = 0;
  uint32_t frameColour = 0;

 private:
  CanvasSprite* background_;
  TextPane* pane_;
};
