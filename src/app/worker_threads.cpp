/*
 * Passes a turn between the main thread and worker threads, like coroutines. On the main thread
 * YieldToWorkers resumes each table entry and waits until that worker suspends or ends; called on
 * a worker, it acts on the pending command and parks the worker. The turn is held in resumed and
 * running, guarded by the record's lock. The table and the thread's closure each hold a reference,
 * so a record outlives its entry while its thread is parked.
 */
#include "app/worker_threads.h"

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "app/frame.h"
#include "base/error.h"
#include "platform/clock.h"

struct WorkerThread {
  std::mutex lock;
  std::condition_variable changed;
  bool resumed = false;  // the main thread let it run
  bool ended = false;
  int32_t command = kWorkerNone;
  int32_t running = 0;
  std::thread thread;
};

namespace {

struct EndWorker {};

std::array<std::shared_ptr<WorkerThread>, kWorkerTableSize> table;
// One more than the table index, so 0 means that no worker has the turn: while table[2] runs this
// is 3.
int currentEntry = 0;  // 1-16 while a worker runs
// Set on worker threads only; YieldToWorkers tells by it which side is calling.
thread_local WorkerThread* self = nullptr;

void Resume(WorkerThread& w) {
  std::lock_guard<std::mutex> guard(w.lock);
  // Set here and not by the worker: otherwise the main thread's wait for running == 0 could end
  // before the worker had even woken.
  w.running = 1;
  w.resumed = true;
  w.changed.notify_all();
}

// On the worker: hand control back and wait until the main thread resumes it.
void Suspend(WorkerThread& w) {
  std::unique_lock<std::mutex> guard(w.lock);
  w.running = 0;
  w.resumed = false;
  w.changed.notify_all();
  w.changed.wait(guard, [&] { return w.resumed; });
}

void Release(std::shared_ptr<WorkerThread>& entry) {
  if (!entry) return;
  if (entry->thread.joinable()) {
    bool ended;
    {
      std::lock_guard<std::mutex> guard(entry->lock);
      ended = entry->ended;
    }
    // Joining a parked thread would block, since nothing resumes it once its entry is gone.
    if (ended)
      entry->thread.join();
    else
      entry->thread.detach();  // still parked: it keeps its own reference to the record
  }
  entry.reset();
}

bool HasEnded(WorkerThread& w) {
  std::lock_guard<std::mutex> guard(w.lock);
  return w.ended;
}

}  // namespace

void ClearThreadTable() {
  for (auto& entry : table) entry.reset();
  currentEntry = 0;
}

WorkerThread* CreateWorkerThread(WorkerStart start, void* argument) {
  for (auto& entry : table) {
    if (entry) continue;
    auto w = std::make_shared<WorkerThread>();
    w->thread = std::thread([w, start, argument] {
      self = w.get();
      {
        std::unique_lock<std::mutex> guard(w->lock);
        w->changed.wait(guard, [&] { return w->resumed; });
      }
      // An exception leaving a thread function ends the whole process, so all of them stop here;
      // EndWorker is how YieldToWorkers unwinds a worker told to end.
      try {
        start(argument);
      } catch (const EndWorker&) {
      } catch (...) {
      }
      std::lock_guard<std::mutex> guard(w->lock);
      w->ended = true;
      w->running = 0;
      w->changed.notify_all();
    });
    entry = w;
    return w.get();
  }
  return nullptr;
}

void KillWorkerThreads() {
  for (size_t i = 0; i < table.size(); ++i) {
    auto& entry = table[i];
    if (!entry || HasEnded(*entry)) continue;
    currentEntry = int(i) + 1;
    {
      std::lock_guard<std::mutex> guard(entry->lock);
      entry->command = kWorkerEnd;
    }
    Resume(*entry);
    // Gives the worker time to unwind; one that has not ended by then is detached by Release.
    SleepMs(10);
  }
  for (auto& entry : table) Release(entry);
  currentEntry = 0;
}

void SetWorkerCommand(WorkerThread* thread, int32_t command) {
  for (auto& entry : table) {
    if (entry.get() != thread) continue;
    if (HasEnded(*entry)) {
      Release(entry);
      return;
    }
    std::lock_guard<std::mutex> guard(entry->lock);
    entry->command = command;
    return;
  }
}

WorkerThread* GetCurrentWorkerThread() {
  return currentEntry > 0 && table[size_t(currentEntry - 1)] ? table[size_t(currentEntry - 1)].get() : nullptr;
}

int GetWorkerState(WorkerThread* thread) {
  for (auto& entry : table) {
    if (!entry || entry.get() != thread) continue;
    std::lock_guard<std::mutex> guard(entry->lock);
    if (entry->ended) return 0;
    return entry->running == 1 ? 2 : 1;
  }
  return 0;
}

int YieldToWorkers() {
  if (self) {
    WorkerThread& w = *self;
    for (;;) {
      int32_t command;
      {
        std::lock_guard<std::mutex> guard(w.lock);
        command = w.command;
        w.command = kWorkerNone;
      }
      if (command == kWorkerEnd) throw EndWorker{};
      if (command == kWorkerAbort) throw ScriptException{ScriptRequest::ReprintMessage};
      Suspend(w);
      std::lock_guard<std::mutex> guard(w.lock);
      // A command set while the worker was parked sends it round the loop again, so it is acted on
      // before the worker's code continues.
      if (w.command == kWorkerNone) return 0;
    }
  }
  for (size_t i = 0; i < table.size(); ++i) {
    auto& entry = table[i];
    if (!entry) continue;
    if (HasEnded(*entry)) {
      Release(entry);
      continue;
    }
    currentEntry = int(i) + 1;
    Resume(*entry);
    for (;;) {
      std::unique_lock<std::mutex> guard(entry->lock);
      if (entry->changed.wait_for(guard, std::chrono::milliseconds(1),
                                  [&] { return entry->running == 0 || entry->ended; }))
        break;
      // Unlocked while messages are handled, so the worker can take the lock in Suspend meanwhile.
      guard.unlock();
      PumpMessages();
    }
    if (HasEnded(*entry)) Release(entry);
  }
  currentEntry = 0;
  return 1;
}
