/*
 * Steps a task once per frame; one already finished returns without waiting.
 */
#include "scene/task_run.h"

#include "base/frame_wait.h"

void StepTaskToEnd(ACT* task) {
  while (task->status != kACTFinished) {
    RunACTNode(task);
    WaitFrame();
  }
}
