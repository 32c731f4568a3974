#include "app/program_entry.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/game_app.h"
#include "base/command_line.h"
#include "base/debug.h"
#include "platform/file.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/process_args.h"
#include "platform/quit_signal.h"
#include "scene/matrix_stack.h"
#include "surface/surface_table.h"

namespace {
GameApp* runningApp = nullptr;
}  // namespace

GameApp* RunningApp() { return runningApp; }

int WinMain(int argc, const char* const* argv) {
  const std::string commandLine = JoinProcessArguments(argc, argv);
  ParsedCommandLine start;
  ParseProgramPath(commandLine, start);
  const std::string folder = AbsoluteFolder(start.programFolder);
  InstanceLock instance;
  if (!instance.Acquire(folder, "soranagi03.lock")) {
    // Another copy running from the same folder: nothing happens, no settings are touched.
    if (instance.HeldElsewhere()) return 0;
    // Any other failure is told, and the game starts all the same.
    InstanceLockReport report = DescribeInstanceLockFailure(folder, "soranagi03.lock", instance.Error());
    std::fwrite(report.line.data(), 1, report.line.size(), stderr);
    DeferMessageBox(report.box, "そらなぎ３", MB_OK | MB_ICONWARNING);
  }

  // A quit signal ends the game in order, as F12 does.
  InstallQuitSignals();
  struct SignalsBack {
    ~SignalsBack() { RemoveQuitSignals(); }
  } signalsBack;

  InitMatrixStack(128);
  ClearSurfaceTable();
  int exitCode = 0;
  auto app = std::make_unique<GameApp>();
  runningApp = app.get();
  try {
    exitCode = app->Run(commandLine);
  } catch (const ExceptionHandle& e) {
    runningApp = nullptr;
    app.reset();
    if (e.type != kQuitErrorType)
      ErrorBox("そらなぎ３ Exception Error", "Type: %d\r\nSource: %s\r\nLine: %d\r\nPtr: %p\r\nMessage: %s", e.type,
               e.source, e.line, reinterpret_cast<void*>(intptr_t(e.parameter)), e.message);
    exitCode = 1;
  }
  runningApp = nullptr;
  app.reset();
  FreeMatrixStack();
  return exitCode;
}
