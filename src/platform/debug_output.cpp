/*
 * Sends each line to the installed sink, or to stderr when none is set.
 */
#include "platform/debug_output.h"

#include <cstdio>
#include <mutex>

#include "platform/cp932.h"

namespace {
std::mutex sinkLock;
DebugSink sink;
}  // namespace

void OutputDebugString(std::string_view cp932) {
  // The lock is held while the sink runs, so a sink must not call either function here.
  std::lock_guard guard(sinkLock);
  if (sink) {
    sink(cp932);
    return;
  }
  std::string text = Cp932ToUtf8(cp932);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void SetDebugSink(DebugSink s) {
  std::lock_guard guard(sinkLock);
  sink = std::move(s);
}
