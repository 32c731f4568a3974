/*
 * Runs the back log as a loop of its own: ShowBackLog waits a frame, hands the input to Step and
 * goes on until Step answers false. The constructor cuts the session's log into display lines
 * once. From then on top_, the first line on view, ties the rest together: Redraw paints from it,
 * ClickAt maps the pointer through it, and a drag of the thumb sets it. Lines and voices refer to
 * the log by index, so the log must not change while the screen is open.
 */
#include "game/back_log_screen.h"

#include <algorithm>

#include "base/debug.h"
#include "base/error.h"
#include "base/frame_wait.h"
#include "base/input.h"
#include "game/game_data.h"
#include "game/gui_script.h"
#include "game/sound_by_name.h"
#include "game/sound_volume.h"
#include "pixel/blt_params.h"
#include "scene/buffered_screen.h"
#include "scene/canvas_sprite.h"
#include "scene/cell_sprite.h"
#include "scene/node_message.h"
#include "scene/text_pane.h"
#include "scene/widget_resources.h"
#include "sound/sound_system.h"

namespace {

constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;
constexpr int16_t kShadeLevel = 192;
constexpr int32_t kPaneX = 124;
// Room for the longest display line: 46 bytes at 12 pixels each, a two-byte character taking 24.
constexpr int32_t kPaneWidth = 552;
constexpr int32_t kFontSize = 24;
constexpr const char kFace[] = "ＭＳ 明朝";
constexpr uint32_t kPaneStyle = 0x8000;  // antialiased only
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int32_t kBarX = 688;
constexpr int32_t kBarY = 16;
constexpr int32_t kThumbX = 692;
constexpr int32_t kIconX = 24;
constexpr Rect kUpArrow{688, 16, 720, 36};
constexpr Rect kDownArrow{688, 564, 720, 584};
constexpr int32_t kThumbWidth = 24;
// The thumb's lowest top is 532, and 532 + 32 = 564 is where the down arrow begins, so height,
// travel and arrows have to change together.
constexpr int32_t kThumbHeight = 32;
constexpr uint32_t kLeaveKeys = kInputRightClick | kInputEscape;

const SpriteCell kBarCell{32, 568, 0, 0, {0, 240, 32, 808}, 0};
const SpriteCell kThumbCell{kThumbWidth, kThumbHeight, 0, 0, {32, 240, 56, 272}, 0};
const SpriteCell kIconACell{48, 48, 0, 0, {40, 376, 88, 424}, 0};
const SpriteCell kIconBCell{48, 48, 0, 0, {88, 376, 136, 424}, 0};

}  // namespace

BackLogScreen::BackLogScreen(GuiScript& gui) : gui_(gui) {
  const auto& log = gui_.Session().backLog;
  lines_ = BackLogLines(log);
  voices_ = BackLogVoices(log, lines_);
  top_ = BackLogMaxTop(lines_.size());

  shade_.Reset(new CanvasSprite(kScreenWidth, kScreenHeight));
  shade_->Params().mode = BltMode(BlitOp::Blend);
  shade_->Params().level = kShadeLevel;
  MainScreen->AddChild(shade_.Get());

  pane_.Reset(new TextPane(kPaneWidth, kScreenHeight));
  pane_->SetFont(kFontSize, 0, kFace);
  pane_->SetStyle(kPaneStyle);
  pane_->SetPos(float(kPaneX), 0);
  MainScreen->AddChild(pane_.Get());

  bar_.Reset(new CellSprite(SystemImage, &kBarCell, kBltSourceAlpha));
  bar_->SetPos(float(kBarX), float(kBarY));
  MainScreen->AddChild(bar_.Get());

  if (top_ > 0) {
    thumb_.Reset(new CellSprite(SystemImage, &kThumbCell, kBltSourceAlpha));
    MainScreen->AddChild(thumb_.Get());
    MoveThumb(BackLogThumbY(top_, lines_.size()));
  }
  Redraw();
}

BackLogScreen::~BackLogScreen() {
  pane_.Reset();
  shade_.Reset();
  bar_.Reset();
  thumb_.Reset();
  StopStream(GetStreamChannelId(kVoiceChannel));
}

// Limits clicks to the icons Redraw paints. An icon is two lines high, so the last row that holds
// one whole is row 23 counted from 0: 552 to 600, the pane's bottom.
bool BackLogScreen::IconShown(const BackLogVoice& voice) const {
  return voice.icon != VoiceIcon::Unknown && voice.line >= top_ && voice.line < top_ + kBackLogVisibleLines - 1;
}

void BackLogScreen::Redraw() {
  const auto& log = gui_.Session().backLog;
  pane_->SetPen(0, 0);
  pane_->Clear(0);
  // The icons are painted onto the shade itself, so refilling it is what removes those of the
  // previous top line.
  shade_->FillRect(nullptr, 0, 255);
  for (size_t i = size_t(top_), drawn = 0; i < lines_.size() && drawn < size_t(kBackLogVisibleLines); ++i, ++drawn) {
    if (!lines_[i].blank) pane_->Print(nullptr, kWhite, 0, lines_[i].Text(log), nullptr, nullptr, kKeepHeroNameCodes);
    pane_->NewLine();
  }
  // Icons whose top lies on the pane, from the first visible line up to the one before the last.
  BltParams params;
  params.mode = kBltSourceAlpha;
  for (const BackLogVoice& voice : voices_) {
    if (voice.line < top_ || voice.line >= top_ + kBackLogVisibleLines - 1) continue;
    if (voice.icon == VoiceIcon::Unknown) {
      AssertBox("BackLog", "script/scr_gui", 3407, "ボイス番号が規定外です");
      continue;
    }
    const SpriteCell& cell = voice.icon == VoiceIcon::A ? kIconACell : kIconBCell;
    shade_->BltCell(kIconX, voice.rect.top - kBackLogLinePitch * top_, SystemImage, cell, nullptr, &params);
  }
  shade_->MarkChanged(kChangeAppearance);
  pane_->MarkChanged(kChangeAppearance);
}

void BackLogScreen::MoveThumb(int32_t y) {
  thumbY_ = y;
  if (thumb_) thumb_->SetPos(float(kThumbX), float(y));
}

// A left press that hits no icon, on an arrow for instance, stops the voice. Step calls this
// before it scrolls, while top_ still matches the picture the player clicked on.
void BackLogScreen::ClickAt(int32_t x, int32_t y) {
  for (const BackLogVoice& voice : voices_) {
    if (!IconShown(voice)) continue;
    Rect hit = voice.rect;
    hit.Offset(0, -kBackLogLinePitch * top_);
    if (!hit.Contains(x, y)) continue;
    PlayStream(gui_.Game(), kVoiceChannel, *gui_.Session().backLog[voice.entry].voice, 0,
               gui_.skipMode != SkipMode::Off);
    return;
  }
  StopStream(GetStreamChannelId(kVoiceChannel));
}

bool BackLogScreen::Step(const InputSnapshot& input) {
  const int32_t x = input.pointerX, y = input.pointerY;
  if (grab_) {
    if (input.held & kInputLeftClick) {
      const int32_t thumbY = std::clamp(y - *grab_, kBackLogThumbTop, kBackLogThumbBottom);
      const int32_t top = BackLogTopAtThumb(thumbY, lines_.size());
      if (top != top_) {
        top_ = top;
        Redraw();
      }
      // The thumb follows the pointer instead of snapping to its line's position. Returning here
      // also means that the leave keys do nothing during a drag.
      MoveThumb(thumbY);
      return true;
    }
    grab_.reset();
  }
  const bool leftRepeat = (input.repeat & kInputLeftClick) != 0;
  if (thumb_ && leftRepeat && Rect{kThumbX, thumbY_, kThumbX + kThumbWidth, thumbY_ + kThumbHeight}.Contains(x, y)) {
    grab_ = y - thumbY_;
    return true;
  }
  if (input.pressed & kInputLeftClick) ClickAt(x, y);

  const int32_t lineCount = int32_t(lines_.size());
  bool scrolled = false;
  if (top_ > 0 && ((input.repeat & kInputUp) || (leftRepeat && kUpArrow.Contains(x, y)) || input.wheel > 0)) {
    --top_;
    scrolled = true;
  }
  // Ends at the same top as BackLogMaxTop: with 30 lines, 5 + 25 < 30 fails. Up and down in one
  // frame cancel out unless top_ was 0.
  if (top_ + kBackLogVisibleLines < lineCount &&
      ((input.repeat & kInputDown) || (leftRepeat && kDownArrow.Contains(x, y)) || input.wheel < 0)) {
    ++top_;
    scrolled = true;
  }
  if (scrolled) {
    Redraw();
    MoveThumb(BackLogThumbY(top_, lines_.size()));
  }
  return (input.pressed & kLeaveKeys) == 0;
}

void ShowBackLog(GuiScript& gui) {
  std::optional<ScriptException> held;
  {
    // This block ends the screen's life, taking down the sprites and the voice, before a held
    // exception is thrown on or the closing frame is waited for.
    BackLogScreen screen(gui);
    try {
      do WaitFrame();
      while (screen.Step(InputState()));
    } catch (const ScriptException& e) {
      held = e;
    }
  }
  if (held) throw *held;
  WaitFrame();
}
