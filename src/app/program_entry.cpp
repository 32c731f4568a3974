#include "app/program_entry.h"

#include <memory>

#include "app/game_app.h"
#include "base/command_line.h"
#include "base/debug.h"
#include "platform/instance_lock.h"
#include "platform/process_args.h"
#include "scene/matrix_stack.h"
#include "surface/surface_table.h"

Display* MainDisplay = nullptr;

namespace {
GameApp* runningApp = nullptr;
}  // namespace

GameApp* RunningApp() { return runningApp; }

int WinMain(int argc, const char* const* argv) {
  const std::string commandLine = JoinProcessArguments(argc, argv);
  // Another copy running from the same folder: nothing happens, no settings are touched.
  ParseProgramPath(commandLine);
  InstanceLock instance;
  if (!instance.Acquire(ProgramFolder, "soranagi03.lock")) return 0;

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
