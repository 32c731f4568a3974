// A layer that animates a face from a definition file: the eyes blink through their frames with a
// random rest between blinks, the mouth steps through its frames on request (lip sync).
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "scene/layer.h"
#include "surface/sprite_cell.h"

class CellSprite;
class DefParse;
class Surface;

class FaceAnimation : public Layer {
 public:
  // One step of an animation: where the sprite stands in the layer, which cell it shows, how many
  // updates it stays.
  struct Frame {
    int16_t x = 0;
    int16_t y = 0;
    int16_t cell = 0;
    int16_t duration = 0;
  };
  // The numbers the rest between blinks is drawn from (0 to 0x7FFF).
  using RandomSource = std::function<int()>;

  // Reads section "ANIM": "anim_tex" entries (left, top, width, height) and "eye_anim" and
  // "mouth_anim" entries (cell, x, y, duration), each an array of integers; a missing section, name
  // or index raises the definition file's error. The eye and mouth sprites show cells of the sheet
  // and stay hidden until their animation starts.
  FaceAnimation(const DefParse& definition, Surface* sheet);

  // A frame outside the array, or one whose cell is outside the cells, hides the sprite.
  void ShowEyeFrame(int32_t index);
  void ShowMouthFrame(int32_t index);
  void StartBlink();
  void StartLipSync();
  // The next mouth frame, wrapping to the first; shown only while lip sync is on.
  void NextMouthFrame();
  // One blink step while blinking, then the layer's own update.
  void Update() override;

  void SetRandomSource(RandomSource source) { random_ = std::move(source); }

  const std::vector<SpriteCell>& Cells() const { return cells_; }
  const std::vector<Frame>& EyeFrames() const { return eyeFrames_; }
  const std::vector<Frame>& MouthFrames() const { return mouthFrames_; }
  int32_t Wait() const { return wait_; }
  int32_t Pause() const { return pause_; }
  int32_t EyeFrame() const { return eyeFrame_; }
  int32_t MouthFrame() const { return mouthFrame_; }
  bool Blinking() const { return blinking_ != 0; }
  bool LipSync() const { return lipSync_ != 0; }
  CellSprite* EyeSprite() const { return eyeSprite_; }
  CellSprite* MouthSprite() const { return mouthSprite_; }

 private:
  void ShowFrame(CellSprite* sprite, const std::vector<Frame>& frames, int32_t index, bool running);

  std::vector<SpriteCell> cells_;
  std::vector<Frame> eyeFrames_;
  std::vector<Frame> mouthFrames_;
  int32_t wait_ = 0;
  int32_t pause_ = 0;
  int32_t eyeFrame_ = 0;
  int32_t mouthFrame_ = 0;
  int32_t blinking_ = 0;
  int32_t lipSync_ = 0;
  CellSprite* eyeSprite_ = nullptr;
  CellSprite* mouthSprite_ = nullptr;
  RandomSource random_;
};
