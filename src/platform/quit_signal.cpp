/*
 * Turns the first quit signal into a number that the program polls. OnQuitSignal sets noted and
 * resets the actions, so catching another signal takes a new InstallQuitSignals.
 */
#include "platform/quit_signal.h"

#include <csignal>
#include <iterator>

namespace {
constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};
volatile std::sig_atomic_t noted = 0;
struct sigaction previous[std::size(kQuitSignals)];
bool installed = false;

void OnQuitSignal(int signal) {
  noted = signal;
  // Only async-signal-safe calls here: the next one of these takes the default action.
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  for (int s : kQuitSignals) sigaction(s, &fallback, nullptr);
}
}  // namespace

void InstallQuitSignals() {
  noted = 0;
  struct sigaction action = {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // Holds back the other quit signals until the handler has finished resetting the actions.
  for (int s : kQuitSignals) sigaddset(&action.sa_mask, s);
  action.sa_flags = SA_RESTART;
  // Only the first install saves the old actions; a repeated one would save OnQuitSignal itself,
  // and Remove would put that back.
  for (size_t i = 0; i < std::size(kQuitSignals); ++i)
    sigaction(kQuitSignals[i], &action, installed ? nullptr : &previous[i]);
  installed = true;
}

void RemoveQuitSignals() {
  noted = 0;
  if (!installed) return;
  for (size_t i = 0; i < std::size(kQuitSignals); ++i) sigaction(kQuitSignals[i], &previous[i], nullptr);
  installed = false;
}

int QuitSignalled() { return noted; }
