/*
 * Checks that the quit handlers note one signal, let the next one kill the process, and can be
 * removed again.
 */
#include "platform/quit_signal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

// The first of SIGTERM, SIGINT and SIGHUP is only noted; the next one ends the process as it would
// without the handlers.
TEST(QuitSignals, TheFirstIsNotedAndTheSecondTakesTheDefaultAction) {
  for (int first : {SIGTERM, SIGINT, SIGHUP}) {
    // The second signal ends the process, so each round runs in a child and the parent reads how
    // it died. Exit codes 2, 3 and 4 tell which step went wrong.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      InstallQuitSignals();
      if (QuitSignalled() != 0) _exit(2);
      raise(first);
      if (QuitSignalled() != first) _exit(3);
      // Always SIGINT, so the rounds cover both a repeated signal and a different one.
      raise(SIGINT);
      _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << first << ": exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGINT) << "signal " << first;
  }
}

TEST(QuitSignals, RemovingPutsBackWhatWasThere) {
  struct sigaction before = {};
  sigaction(SIGHUP, nullptr, &before);
  InstallQuitSignals();
  struct sigaction during = {};
  sigaction(SIGHUP, nullptr, &during);
  EXPECT_NE(during.sa_handler, before.sa_handler);
  RemoveQuitSignals();
  struct sigaction after = {};
  sigaction(SIGHUP, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}
