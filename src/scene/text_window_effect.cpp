// The opening and closing tasks of a text window. A fade moves the background's level by 2 per
// step between 0 and the window's level; a wipe opens from the centre line outwards, or closes
// towards it, by 8 pixels on each side per step. The text is hidden while an effect runs.
#include <algorithm>

#include "base/act.h"
#include "scene/canvas_sprite.h"
#include "scene/text_pane.h"
#include "scene/text_window.h"

namespace {

constexpr int32_t kFadeStep = 2;
constexpr int32_t kWipeStep = 8;

struct EffectRecord {
  TextWindow* window = nullptr;
  bool opening = false;
  int32_t effect = kWindowEffectNone;
  int32_t counter = 0;  // the level of a fade; what is left of the half-size of a wipe
  SpriteCell cell;      // the strip a wipe shows
  int32_t strip = 0;    // the strip's x (horizontal wipe) or y (vertical wipe)
  // The background as it was before the effect: what a fade returns to or a closing wipe puts
  // back, and everything a task freed unfinished restores.
  bool wasShown = false;
  int16_t level = 0;
  SpriteCell savedCell;
  float x = 0, y = 0;
};

// The span of the strip's source along the wiped axis, its extent in the cell, and its position.
struct WipeAxis {
  int32_t& low;
  int32_t& high;
  int16_t& extent;
  float position;  // the background's position along the axis before the effect
};

WipeAxis Axis(EffectRecord& r) {
  Rect& s = r.cell.source;
  if (r.effect == kWindowEffectWipeX) return {s.left, s.right, r.cell.width, r.x};
  return {s.top, s.bottom, r.cell.height, r.y};
}

CanvasSprite& Background(const EffectRecord& r) { return *r.window->Background(); }

void PlaceStrip(EffectRecord& r) {
  CanvasSprite& background = Background(r);
  if (r.effect == kWindowEffectWipeX)
    background.SetPos(float(r.strip), background.PosY());
  else
    background.SetPos(background.PosX(), float(r.strip));
  background.SetCell(&r.cell);
  r.window->Show();
}

void Finish(ACT* task) { task->status = kACTFinished; }

void Start(ACT* task, EffectRecord& r) {
  TextWindow& window = *r.window;
  CanvasSprite& background = *window.Background();
  r.wasShown = window.IsShown();
  r.level = background.Params().level;
  background.GetCell(&r.savedCell);
  r.x = background.PosX();
  r.y = background.PosY();
  if (r.wasShown == r.opening) return Finish(task);  // nothing to open or close
  r.effect = window.effect;
  switch (r.effect) {
    case kWindowEffectFade:
      window.Pane()->Hide();
      r.counter = r.opening ? 0 : r.level;
      return;
    case kWindowEffectWipeX:
    case kWindowEffectWipeY: {
      r.cell = r.savedCell;
      r.cell.xOffset = r.cell.yOffset = 0;
      window.Pane()->Hide();
      WipeAxis axis = Axis(r);
      const int32_t size = axis.high - axis.low;
      const int32_t half = size / 2;
      const bool odd = (size & 1) != 0;
      r.counter = odd ? half : half - 1;
      if (r.opening) {
        // The centre column, or the two centre columns of an even size.
        r.strip = odd ? int32_t(axis.position + float(half)) : int32_t(double(axis.position) + half - 1.0);
        axis.low += odd ? half : half - 1;
        axis.high = axis.low + (odd ? 1 : 2);
        axis.extent = int16_t(axis.high - axis.low);
      } else {
        r.strip = int32_t(axis.position);
      }
      return;
    }
    default:  // no effect, and effects this window does not know
      if (r.opening) {
        window.Show();
        window.Pane()->Show();
      } else {
        window.Hide();
      }
      return Finish(task);
  }
}

void StepFade(ACT* task, EffectRecord& r) {
  TextWindow& window = *r.window;
  CanvasSprite& background = *window.Background();
  if (r.opening) {
    window.Show();
    r.counter = std::min(r.counter, int32_t(r.level));
    background.Params().level = int16_t(r.counter);
    if (r.counter == r.level) {
      window.Show();
      window.Pane()->Show();
      return Finish(task);
    }
    r.counter += kFadeStep;
  } else {
    r.counter = std::max(r.counter, 0);
    background.Params().level = int16_t(r.counter);
    if (r.counter == 0) {
      window.Hide();
      window.Pane()->Show();
      background.Params().level = r.level;
      return Finish(task);
    }
    r.counter -= kFadeStep;
  }
}

void StepWipe(ACT* task, EffectRecord& r) {
  TextWindow& window = *r.window;
  PlaceStrip(r);
  if (r.counter == 0) {
    window.Pane()->Show();
    if (!r.opening) {
      window.Hide();
      Background(r).SetCell(&r.savedCell);
      Background(r).SetPos(r.x, r.y);
    }
    return Finish(task);
  }
  // Opening widens the strip on both sides and moves it back; closing narrows it.
  const int32_t step = r.opening ? kWipeStep : -kWipeStep;
  WipeAxis axis = Axis(r);
  axis.low -= step;
  axis.high += step;
  r.strip -= step;
  r.counter -= kWipeStep;
  if (r.counter < 0) {
    const int32_t over = r.opening ? -r.counter : r.counter;
    axis.low += over;
    axis.high -= over;
    r.strip += over;
    r.counter = 0;
  }
  axis.extent = int16_t(axis.high - axis.low);
}

// Freed before it finished (an exception left the waiting code): the window as before the effect.
void Restore(EffectRecord& r) {
  TextWindow& window = *r.window;
  CanvasSprite& background = *window.Background();
  background.Params().level = r.level;
  background.SetCell(&r.savedCell);
  background.SetPos(r.x, r.y);
  window.Pane()->Show();
  if (r.wasShown)
    window.Show();
  else
    window.Hide();
}

int32_t WindowEffectProc(ACT* task, uint32_t message, bool opening) {
  auto* record = static_cast<EffectRecord*>(task->extra);
  switch (message) {
    case kACTCreated:
      record = new EffectRecord;
      task->extra = record;
      record->window = static_cast<TextWindow*>(task->data);
      record->opening = opening;
      Start(task, *record);
      break;
    case kACTRunBefore:
      if (!record || task->status == kACTFinished) break;
      if (record->effect == kWindowEffectFade)
        StepFade(task, *record);
      else
        StepWipe(task, *record);
      break;
    case kACTDestroyed:
      if (record && task->status != kACTFinished) Restore(*record);
      delete record;
      task->extra = nullptr;
      break;
  }
  return 0;
}

int32_t WindowOpenProc(ACT* task, uint32_t message, intptr_t, intptr_t) {
  return WindowEffectProc(task, message, true);
}
int32_t WindowCloseProc(ACT* task, uint32_t message, intptr_t, intptr_t) {
  return WindowEffectProc(task, message, false);
}

}  // namespace

ACT* TextWindow::MakeOpenAct() { return MakeACT(WindowOpenProc, this); }

ACT* TextWindow::MakeCloseAct() { return MakeACT(WindowCloseProc, this); }
