// The back-log screen: the pass's past messages over the darkened game screen, newest at the
// bottom, with a scroll bar and an icon beside every message that had a voice, which plays that
// voice again.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "game/back_log_layout.h"
#include "game/typed_holders.h"

class CanvasSprite;
class CellSprite;
class GuiScript;
class TextPane;
struct InputSnapshot;

// The screen's sprites on the main screen and its scroll state, from opening to teardown.
class BackLogScreen {
 public:
  // Builds the sprites and shows the newest lines.
  explicit BackLogScreen(GuiScript& gui);
  // Takes the sprites down and stops the voice channel.
  ~BackLogScreen();
  BackLogScreen(const BackLogScreen&) = delete;
  BackLogScreen& operator=(const BackLogScreen&) = delete;

  // Acts on one frame's input; answers false when the player leaves.
  bool Step(const InputSnapshot& input);

  int32_t Top() const { return top_; }
  size_t LineCount() const { return lines_.size(); }
  bool HasThumb() const { return thumb_.Get() != nullptr; }
  int32_t ThumbY() const { return thumbY_; }
  bool Dragging() const { return grab_.has_value(); }

 private:
  void Redraw();
  void MoveThumb(int32_t y);
  bool IconShown(const BackLogVoice& voice) const;
  void ClickAt(int32_t x, int32_t y);

  GuiScript& gui_;
  std::vector<BackLogLine> lines_;
  std::vector<BackLogVoice> voices_;
  int32_t top_ = 0;
  int32_t thumbY_ = kBackLogThumbTop;
  std::optional<int32_t> grab_;  // pointer y less the thumb's top, while dragging
  TypedNodeHolder<CanvasSprite> shade_;
  TypedNodeHolder<TextPane> pane_;
  TypedNodeHolder<CellSprite> bar_;
  TypedNodeHolder<CellSprite> thumb_;
};

// Runs the screen until the right button or Esc. A ScriptException raised meanwhile is thrown on
// after the screen is torn down.
void ShowBackLog(GuiScript& gui);
