// Cooperative worker threads: a worker runs only while the main thread waits for it inside
// YieldToWorkers, and hands control back (suspends itself) at its own frame waits, so game code
// never runs on two threads at once. Nothing in the game creates one.
#pragma once
#include <cstdint>

struct WorkerThread;  // a worker's handle
using WorkerStart = unsigned (*)(void* argument);

inline constexpr int kWorkerTableSize = 16;
enum WorkerCommand : int32_t { kWorkerNone = 0, kWorkerEnd = 2, kWorkerAbort = 3 };

void ClearThreadTable();
// Starts a suspended worker in the first free entry; null when the table is full.
WorkerThread* CreateWorkerThread(WorkerStart start, void* argument);
void KillWorkerThreads();
void SetWorkerCommand(WorkerThread* thread, int32_t command);
WorkerThread* GetCurrentWorkerThread();
// 0 ended or unknown, 1 suspended, 2 running.
int GetWorkerState(WorkerThread* thread);
// The main thread gives every worker its turn and answers 1; a worker suspends itself (after
// acting on its command) and answers 0.
int YieldToWorkers();
