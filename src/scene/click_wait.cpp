// The pane's click-wait cursor: a task that blinks a four-cell cursor beside the pane and finishes
// on an advance press, on a held skip key after the auto-advance time, or when the voice it waits
// for stops.
#include "base/frame_wait.h"
#include "base/input.h"
#include "platform/clock.h"
#include "scene/cell_sprite.h"
#include "scene/node_group.h"
#include "scene/task_run.h"
#include "scene/text_pane.h"
#include "scene/voice_channel.h"
#include "scene/widget_resources.h"

namespace {

// The cells lie side by side in one row of the sheet: Cursor16(64) reads (64, 16)-(80, 32), the
// first cell of the second table.
constexpr SpriteCell Cursor16(int32_t x) { return {16, 16, 0, 0, {x, 16, x + 16, 32}, 0}; }
constexpr SpriteCell kCursorCells[2][4] = {
    {Cursor16(0), Cursor16(16), Cursor16(32), Cursor16(48)},
    {Cursor16(64), Cursor16(80), Cursor16(96), Cursor16(112)},
};
constexpr uint32_t kBlinkMs = 100;
constexpr uint32_t kEndingInput = kInputLeftClick | kInputEnter | kInputEscape;  // 0x1030

// Owned by the task through its extra pointer and deleted on kACTDestroyed. frameTime holds the
// last blink while waiting, then the start of the hold once a skip key is down.
struct ClickWaitRecord {
  int32_t frame = 0;
  CellSprite* cursor = nullptr;
  const SpriteCell* cells = nullptr;
  VoiceChannelStatus* voices = nullptr;  // never null while voicePlaying
  bool voicePlaying = false;
  int32_t channel = -1;
  uint32_t frameTime = 0;
  int32_t autoAdvanceTime = 0;
  uint32_t endingBits = 0;
};

constexpr int32_t kPhaseWaiting = 0;
constexpr int32_t kPhaseSkipHeld = 1;
constexpr int32_t kPhaseEnding = 2;

void StepPhaseWaiting(ACT* task, ClickWaitRecord& r) {
  const uint32_t now = TimeGetTime();
  // The unsigned difference stays right when the millisecond clock wraps: from 0xFFFFFFF0 to 0x54
  // is 100.
  if (now - r.frameTime >= kBlinkMs) {
    r.frameTime = now;
    r.cursor->SetCell(&r.cells[r.frame]);
    // frame is the next cell to show. The sprite is built on cell 0 and the first blink sets cell
    // 0 again, so cell 1 appears only after two periods, about 200 ms.
    r.frame = (r.frame + 1) % 4;
  }
  r.endingBits = InputState().pressed;
  if (r.autoAdvanceTime == 0) r.endingBits &= ~uint32_t(kInputSkipMask);
  // Tested before the keys: a voice that has stopped ends the wait with 0 bits, even if a key went
  // down in the same step.
  if (r.voicePlaying && !r.voices->IsPlaying(r.channel)) {
    r.endingBits = 0;
    task->status = kPhaseEnding;
  } else if (r.endingBits & kEndingInput) {
    task->status = kPhaseEnding;
  } else if (r.autoAdvanceTime != 0 && (InputState().held & kInputSkipMask)) {
    // From here the blinking stops and frameTime times the hold: with autoAdvanceTime 500, a hold
    // begun at 2000 ends in the first step at or after 2500.
    r.frameTime = now;
    task->status = kPhaseSkipHeld;
  }
}

int32_t ClickWaitProc(ACT* task, uint32_t message, intptr_t a, intptr_t b) {
  auto* record = static_cast<ClickWaitRecord*>(task->extra);
  switch (message) {
    case kACTCreated:
      task->extra = nullptr;
      task->status = kPhaseWaiting;
      break;
    case kACTDestroyed:
      if (record) {
        if (record->cursor) record->cursor->Destroy();
        delete record;
        task->extra = nullptr;
      }
      break;
    case kACTRunBefore:
      if (!record) break;
      switch (task->status) {
        case kPhaseWaiting: StepPhaseWaiting(task, *record); break;
        case kPhaseSkipHeld:
          if (record->autoAdvanceTime >= 0 && TimeGetTime() - record->frameTime >= uint32_t(record->autoAdvanceTime))
            task->status = kPhaseEnding;
          break;
        case kPhaseEnding:
          // Runs in the step after the wait ended; a press thus also cuts off a voice that is
          // still playing.
          if (record->voicePlaying) record->voices->Stop(record->channel);
          record->cursor->Hide();
          task->status = kACTFinished;
          break;
      }
      break;
    case kClickWaitQuery:
      if (a != 0) return int32_t(a);
      if (record && b) *reinterpret_cast<uint32_t*>(b) = record->endingBits;
      break;
  }
  return 0;
}

}  // namespace

ACT* TextPane::MakeClickWait(int32_t cursorType, int32_t voiceChannel) {
  ACTHolder task(MakeACT(ClickWaitProc, this));
  auto* record = new ClickWaitRecord;
  task->extra = record;
  // Types other than 1 take the first table rather than read past the two.
  record->cells = kCursorCells[cursorType == 1 ? 1 : 0];
  record->cursor = new CellSprite(SystemImage, &record->cells[0], 0);
  if (NodeGroup* parent = Parent()) parent->AddChild(record->cursor);
  // The cursor is a sibling of the pane, so both share coordinates: a 700 x 150 pane at (20, 400)
  // puts it at (720, 550).
  record->cursor->SetPos(PosX() + float(Dib::GetWidth()), PosY() + float(Dib::GetHeight()));
  record->cursor->Params().mode = kBltSourceAlpha;
  record->autoAdvanceTime = autoAdvanceTime;
  if (voiceChannel != -1 && voiceChannels) {
    record->voices = voiceChannels;
    record->channel = voiceChannel;
    // Sampled once, so a channel that is silent now never ends the wait.
    record->voicePlaying = voiceChannels->IsPlaying(voiceChannel);
  }
  record->frameTime = TimeGetTime();
  return task.release();
}

uint32_t TextPane::WaitClick(int32_t cursorType, int32_t voiceChannel) {
  ACTHolder task(MakeClickWait(cursorType, voiceChannel));
  StepTaskToEnd(task.get());
  uint32_t bits = 0;
  // Read while the task still lives, because its record is deleted with it.
  SendACT(task.get(), kClickWaitQuery, 0, reinterpret_cast<intptr_t>(&bits));
  return bits;
}
