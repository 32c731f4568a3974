#include "app/frame.h"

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

int32_t MenuRequest = 0;
int32_t QuitConfirmed = 0;
int32_t AppActive = 1;
int32_t DrawSuspendCount = 0;

namespace {
FrameScene* scene = nullptr;
uint32_t frameCounters[2] = {};

// A quit signal ends the run as F12 does, wherever the pump runs.
void QuitOnSignal() {
  if (QuitSignalled()) ThrowException("main", __LINE__, 1, "Quit");
}

void DispatchPending(GameWindow& window) {
  QuitOnSignal();
  WindowMessage m;
  while (window.PeekMessage(&m)) {
    window.SendMessage(m.message, m.wParam, m.lParam);
    if (QuitConfirmed) ThrowException("main", __LINE__, 1, "Quit");
    QuitOnSignal();
  }
}
}  // namespace

void SetFrameScene(FrameScene* s) { scene = s; }
FrameScene* CurrentFrameScene() { return scene; }

void PumpMessages() {
  GameWindow& window = GameWindow::Get();
  window.BeginPump();
  DispatchPending(window);
  // An inactive application waits for its messages instead of spinning; frames stop meanwhile.
  while (!AppActive) {
    window.WaitMessage();
    DispatchPending(window);
  }
}

void TakeMenuRequest() {
  if (MenuRequest >= 1 && MenuRequest <= 3) {
    int32_t code = MenuRequest - 1;
    MenuRequest = 0;
    throw ScriptException{code};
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
  ReadInputState(InputState);
  if (InputState.held & kInputF12) ThrowException("main", __LINE__, 1, "Quit");
  RunACT(0, 0);
  RunACT(1, 1);
  if (scene) scene->Update();
  RunACT(2, 2);
  if (DrawSuspendCount == 0) {
    uint32_t t0 = TimeGetTime();
    if (scene) {
      bool rendered = scene->Draw();
      if (rendered) {
        if (Presenter* presenter = CurrentPresenter()) presenter->MarkFrameDrawn();
      }
      // Automatic frame skip: one skipped frame per 16 ms the drawing took.
      if (FrameSkipSetting == 0 && scene->SkipCounter() == scene->SkipReload()) {
        int32_t skip = int32_t((TimeGetTime() - t0) / 16);
        scene->SetSkip(skip, skip);
      }
    }
    RunACT(3, 3);
    RunACT(4, 4);
  }
  RunACT(5, 14);
  RunACT(15, 15);
}

int32_t WaitFrame() {
  if (!YieldToWorkers()) {
    SleepMs(0);
    return 0;
  }
  DoFrame();
  return 1;
}

int32_t WaitFrameSkip() {
  ++DrawSuspendCount;
  return WaitFrame();
}

int32_t WaitFrameUnskip() {
  if (DrawSuspendCount > 0) --DrawSuspendCount;
  return WaitFrame();
}

int32_t FrameCounterTask(ACT*, uint32_t message, intptr_t, intptr_t) {
  if (message == kACTRunBefore) {
    ++frameCounters[0];
    ++frameCounters[1];
  }
  return 0;
}

uint32_t FrameCount() { return frameCounters[0]; }
