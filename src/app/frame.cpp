#include "app/frame.h"

#include <algorithm>

#include "app/worker_threads.h"
#include "base/act.h"
#include "base/error.h"
#include "base/idle_pump.h"
#include "base/input.h"
#include "base/settings.h"
#include "platform/clock.h"
#include "platform/game_window.h"
#include "platform/presenter.h"
#include "platform/quit_signal.h"

namespace {
FrameState ownState;
// Never null, since InstallFrameState turns null into ownState; the functions here use it
// unchecked.
FrameState* state = &ownState;

// A request the next frame unwinds the scenario with.
ScriptRequest UnwindingRequest(MenuRequest request) {
  switch (request) {
    case MenuRequest::BackToTitle: return ScriptRequest::BackToTitle;
    case MenuRequest::LoadSlot: return ScriptRequest::LoadSlot;
    // Callers test IsUnwindingRequest first, so only StepBack is left for this case.
    default: return ScriptRequest::StepBack;
  }
}

bool IsUnwindingRequest(MenuRequest request) {
  return request == MenuRequest::BackToTitle || request == MenuRequest::LoadSlot || request == MenuRequest::StepBack;
}
// F12, the confirmed close box and a quit signal end the run wherever the pump runs (also in a run
// of commands without a frame, and right after a dialog or a box they came during), and at every
// pump after: a quit that something took for the end of its own loop still ends the game. F12 is
// looked at once the messages are answered; nothing feeds the keys between that and the frame's
// snapshot, so the frame needs no look of its own.
bool QuitAsked(FrameState& frame, bool lookAtKey) {
  if (lookAtKey && frame.input.QuitKeyDown()) frame.quitKeyPressed = true;
  return frame.quitConfirmed || frame.quitKeyPressed || QuitSignalled();
}

void QuitIfAsked(FrameState& frame, bool lookAtKey) {
  if (!QuitAsked(frame, lookAtKey)) return;
  frame.quitRaised = true;
  ThrowException("main", __LINE__, kQuitErrorType, "Quit");
}

void DispatchPending(GameWindow& window, FrameState& frame) {
  QuitIfAsked(frame, false);
  WindowMessage m;
  while (window.Messages().PeekMessage(&m)) {
    window.Messages().SendMessage(m.message, m.wParam, m.lParam);
    QuitIfAsked(frame, false);
  }
  QuitIfAsked(frame, true);
}

void PumpMessagesFor(FrameState& frame) {
  GameWindow& window = GameWindow::Get();
  window.BeginPump();
  DispatchPending(window, frame);
  // An inactive application waits for its messages instead of spinning; frames stop meanwhile.
  while (!frame.appActive) {
    window.WaitMessage();
    DispatchPending(window, frame);
  }
}

void TakeMenuRequest(FrameState& frame) {
  if (IsUnwindingRequest(frame.menuRequest)) {
    const ScriptRequest request = UnwindingRequest(frame.menuRequest);
    frame.menuRequest = MenuRequest::None;
    throw ScriptException{request};
  }
}

}  // namespace

void InstallFrameState(FrameState* s) {
  state = s ? s : &ownState;
  SetFrameWait(s);
}
FrameState& CurrentFrameState() { return *state; }

void SetFrameScene(FrameScene* s) { state->scene = s; }
FrameScene* CurrentFrameScene() { return state->scene; }

bool QuitPending() { return QuitAsked(*state, true) && !state->quitRaised; }

bool QuitUnderway() { return QuitAsked(*state, false); }

void PumpMessages() { PumpMessagesFor(*state); }

void IdlePump() {
  PumpMessagesFor(*state);
  TakeMenuRequest(*state);
}

void FrameState::DoFrame() {
  CountFrame();
  PumpMessagesFor(*this);
  TakeMenuRequest(*this);
  input.ReadInputState();
  FrameScene* const frameScene = scene;
  RunACT(0, 0);
  RunACT(1, 1);
  if (frameScene) frameScene->Update();
  RunACT(2, 2);
  if (drawSuspendCount == 0) {
    uint32_t t0 = TimeGetTime();
    if (frameScene) {
      bool rendered = frameScene->Draw();
      if (rendered) {
        if (Presenter* presenter = GameWindow::Get().Screen().FramePresenter()) presenter->MarkFrameDrawn();
      }
      // Automatic frame skip: one skipped frame per 16 ms the drawing took.
      if (FrameSkipSetting == 0 && frameScene->SkipCounter() == frameScene->SkipReload()) {
        int32_t skip = int32_t(std::min<uint32_t>((TimeGetTime() - t0) / 16, kMaxFrameSkip - 1));
        frameScene->SetSkip(skip, skip);
      }
    }
    RunACT(3, 3);
    RunACT(4, 4);
  }
  RunACT(5, 14);
  RunACT(15, 15);
}

int32_t FrameSkipReload(int32_t setting) {
  if (setting == 0) return 1;
  return std::clamp(setting, 1, kMaxFrameSkip) - 1;
}

const InputSnapshot& FrameState::Snapshot() const { return input.State(); }

int32_t FrameState::RunFrame() {
  if (!YieldToWorkers()) {
    SleepMs(0);
    return 0;
  }
  DoFrame();
  return 1;
}

int32_t WaitFrameSkip() {
  // Raised before the wait, so this frame already goes undrawn. Calls nest, and each needs its own
  // WaitFrameUnskip.
  ++state->drawSuspendCount;
  return WaitFrame();
}

int32_t WaitFrameUnskip() {
  // The test keeps an unpaired call from making the count negative, which would stop drawing
  // because DoFrame draws only at 0.
  if (state->drawSuspendCount > 0) --state->drawSuspendCount;
  return WaitFrame();
}

int32_t FrameCounterTask(ACT*, uint32_t message, intptr_t, intptr_t) {
  if (message == kACTRunBefore) ++state->frameCount;
  return 0;
}

uint32_t FrameCount() { return state->frameCount; }
