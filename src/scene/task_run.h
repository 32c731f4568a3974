// Running a task that the waiting code steps itself (not attached to a layer): once before each
// frame wait until it reports that it has finished. Holders free the task on every way out, also
// when a frame wait or a step throws, so no record of the small pool is lost.
#pragma once
#include <memory>

#include "base/act.h"

struct ACTFree {
  void operator()(ACT* task) const { FreeACT(task); }
};
using ACTHolder = std::unique_ptr<ACT, ACTFree>;

// Steps the task and waits a frame while its status is not kACTFinished.
void StepTaskToEnd(ACT* task);
// StepTaskToEnd, then frees the task.
inline void RunTaskToEnd(ACTHolder task) { StepTaskToEnd(task.get()); }
