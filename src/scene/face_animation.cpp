/*
 * Loads cells and frame lists from a definition, then drives two child sprites from them. Update
 * runs the blink by itself, one step per call, while the mouth moves when NextMouthFrame is
 * called. Both go through ShowFrame, which checks the indices and places the sprite. The sprites
 * point into cells_, which is filled in the constructor and not changed afterwards.
 */
#include "scene/face_animation.h"

#include "archive/def_parse.h"
#include "base/services.h"
#include "scene/cell_sprite.h"

namespace {

constexpr int kRestMin = 30;
// The remainder is 0 to 59, so a rest lasts 30 to 89 updates: a random 125 gives 5 + 30 = 35.
constexpr int kRestSpread = 60;

// The integers of one entry: the entry's first n children.
void ReadEntry(const DEFELEM& entry, int32_t (&out)[4]) {
  for (int32_t i = 0; i < 4; ++i) out[i] = entry.GetArray(i)->Int();
}

std::vector<FaceAnimation::Frame> ReadFrames(const DEFELEM& section, const char* name) {
  const DEFELEM* list = section.GetName(name);
  std::vector<FaceAnimation::Frame> frames;
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    int32_t v[4];
    ReadEntry(*list->GetArray(i), v);
    // Reorders the entry's cell, x, y, duration into the frame's fields: (2, 10, 20, 5) becomes x
    // 10, y 20, cell 2, duration 5.
    frames.push_back({static_cast<int16_t>(v[1]), static_cast<int16_t>(v[2]), static_cast<int16_t>(v[0]),
                      static_cast<int16_t>(v[3])});
  }
  return frames;
}

}  // namespace

FaceAnimation::FaceAnimation(const DefParse& definition, Surface* sheet) : random_(Random) {
  // Everything is read before anything is made, so a bad definition leaves nothing behind.
  const DEFELEM* section = definition.GetSection("ANIM");
  const DEFELEM* textures = section->GetName("anim_tex");
  for (int32_t i = 0; i < textures->GetCount(); ++i) {
    int32_t v[4];
    ReadEntry(*textures->GetArray(i), v);
    SpriteCell cell;
    cell.width = static_cast<int16_t>(v[2]);
    cell.height = static_cast<int16_t>(v[3]);
    // Width and height become right and bottom edges: (64, 0, 32, 16) gives 64, 0, 96, 16.
    cell.source = {v[0], v[1], v[0] + v[2], v[1] + v[3]};
    cells_.push_back(cell);
  }
  eyeFrames_ = ReadFrames(*section, "eye_anim");
  mouthFrames_ = ReadFrames(*section, "mouth_anim");

  eyeSprite_ = new CellSprite(sheet, nullptr, 0);
  eyeSprite_->Hide();
  AddChild(eyeSprite_);
  mouthSprite_ = new CellSprite(sheet, nullptr, 0);
  mouthSprite_->Hide();
  AddChild(mouthSprite_);
}

void FaceAnimation::ShowFrame(CellSprite* sprite, const std::vector<Frame>& frames, int32_t index, bool running) {
  if (index < 0 || size_t(index) >= frames.size()) {
    sprite->Hide();
    return;
  }
  const Frame& f = frames[size_t(index)];
  if (f.cell < 0 || size_t(f.cell) >= cells_.size()) {
    sprite->Hide();
    return;
  }
  sprite->SetCell(&cells_[size_t(f.cell)]);
  sprite->SetPos(f.x, f.y);
  // When the animation is not running, the cell and position are still set but a hidden sprite
  // stays hidden.
  if (running) sprite->Show();
}

void FaceAnimation::ShowEyeFrame(int32_t index) { ShowFrame(eyeSprite_, eyeFrames_, index, blinking_ != 0); }

void FaceAnimation::ShowMouthFrame(int32_t index) { ShowFrame(mouthSprite_, mouthFrames_, index, lipSync_ != 0); }

void FaceAnimation::StartBlink() {
  // A second start during a blink is ignored, so it does not restart the frames.
  if (blinking_) return;
  blinking_ = 1;
  // Update increments before use, so -1 makes its first step land on frame 0 and load that frame's
  // duration.
  eyeFrame_ = -1;
  wait_ = 0;
  pause_ = 0;
  ShowEyeFrame(0);
}

void FaceAnimation::StartLipSync() {
  if (lipSync_) return;
  lipSync_ = 1;
  mouthFrame_ = -1;
  ShowMouthFrame(0);
}

// The index advances even while lip sync is off. With no frames it stays 0, which ShowFrame
// answers by hiding the sprite.
void FaceAnimation::NextMouthFrame() {
  ++mouthFrame_;
  if (mouthFrame_ >= static_cast<int32_t>(mouthFrames_.size())) mouthFrame_ = 0;
  if (lipSync_) ShowMouthFrame(mouthFrame_);
}

void FaceAnimation::Update() {
  if (blinking_) {
    // Each update does one thing: count down the frame, count down the rest, or advance.
    if (wait_ > 0) {
      --wait_;
    } else if (pause_ > 0) {
      --pause_;
    } else if (++eyeFrame_ >= static_cast<int32_t>(eyeFrames_.size())) {
      // The last frame stays on screen through the rest.
      pause_ = static_cast<int32_t>(static_cast<uint32_t>(random_ ? random_() : Random()) % kRestSpread) + kRestMin;
      // The increment after the rest comes before the frame is shown, so later rounds open with
      // frame 1.
      eyeFrame_ = 0;
    } else {
      wait_ = eyeFrames_[size_t(eyeFrame_)].duration;
      ShowEyeFrame(eyeFrame_);
    }
  }
  Layer::Update();
}
