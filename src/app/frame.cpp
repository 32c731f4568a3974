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
FrameState* state = &ownState;

// F12, the confirmed close box and a quit signal end the run wherever the pump runs (also in a run
// of commands without a frame, and right after a dialog or a box they came during), and at every
// pump after: a quit that something took for the end of its own loop still ends the game. F12 is
// looked at once the messages are answered, as the frame does.
bool QuitAsked(bool lookAtKey) {
  if (lookAtKey && state->input.QuitKeyDown()) state->quitKeyPressed = true;
  return state->quitConfirmed || state->quitKeyPressed || QuitSignalled();
}

void QuitIfAsked(bool lookAtKey) {
  if (!QuitAsked(lookAtKey)) return;
  state->quitRaised = true;
  ThrowException("main", __LINE__, kQuitErrorType, "Quit");
}

void DispatchPending(GameWindow& window) {
  QuitIfAsked(false);
  WindowMessage m;
  while (window.Messages().PeekMessage(&m)) {
    window.Messages().SendMessage(m.message, m.wParam, m.lParam);
    QuitIfAsked(false);
  }
  QuitIfAsked(true);
}

// A request the next frame unwinds the scenario with.
ScriptRequest UnwindingRequest(MenuRequest request) {
  switch (request) {
    case MenuRequest::BackToTitle: return ScriptRequest::BackToTitle;
    case MenuRequest::LoadSlot: return ScriptRequest::LoadSlot;
    default: return ScriptRequest::StepBack;
  }
}

bool IsUnwindingRequest(MenuRequest request) {
  return request == MenuRequest::BackToTitle || request == MenuRequest::LoadSlot || request == MenuRequest::StepBack;
}
}  // namespace

void InstallFrameState(FrameState* s) {
  state = s ? s : &ownState;
  SetFrameWait(s);
}
FrameState& CurrentFrameState() { return *state; }

void SetFrameScene(FrameScene* s) { state->scene = s; }
FrameScene* CurrentFrameScene() { return state->scene; }

bool QuitPending() { return QuitAsked(true) && !state->quitRaised; }

bool QuitUnderway() { return QuitAsked(false); }

void PumpMessages() {
  GameWindow& window = GameWindow::Get();
  window.BeginPump();
  DispatchPending(window);
  // An inactive application waits for its messages instead of spinning; frames stop meanwhile.
  while (!state->appActive) {
    window.WaitMessage();
    DispatchPending(window);
  }
}

void TakeMenuRequest() {
  if (IsUnwindingRequest(state->menuRequest)) {
    const ScriptRequest request = UnwindingRequest(state->menuRequest);
    state->menuRequest = MenuRequest::None;
    throw ScriptException{request};
  }
}

void IdlePump() {
  PumpMessages();
  TakeMenuRequest();
}

void DoFrame() {
  CountFrame();
  PumpMessages();
  TakeMenuRequest();
  state->input.ReadInputState();
  if (state->input.State().held & kInputF12) {
    state->quitKeyPressed = true;
    QuitIfAsked(false);
  }
  FrameScene* scene = state->scene;
  RunACT(0, 0);
  RunACT(1, 1);
  if (scene) scene->Update();
  RunACT(2, 2);
  if (state->drawSuspendCount == 0) {
    uint32_t t0 = TimeGetTime();
    if (scene) {
      bool rendered = scene->Draw();
      if (rendered) {
        if (Presenter* presenter = GameWindow::Get().Screen().FramePresenter()) presenter->MarkFrameDrawn();
      }
      // Automatic frame skip: one skipped frame per 16 ms the drawing took.
      if (FrameSkipSetting == 0 && scene->SkipCounter() == scene->SkipReload()) {
        int32_t skip = int32_t(std::min<uint32_t>((TimeGetTime() - t0) / 16, kMaxFrameSkip - 1));
        scene->SetSkip(skip, skip);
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
  ++state->drawSuspendCount;
  return WaitFrame();
}

int32_t WaitFrameUnskip() {
  if (state->drawSuspendCount > 0) --state->drawSuspendCount;
  return WaitFrame();
}

int32_t FrameCounterTask(ACT*, uint32_t message, intptr_t, intptr_t) {
  if (message == kACTRunBefore) ++state->frameCount;
  return 0;
}

uint32_t FrameCount() { return state->frameCount; }
