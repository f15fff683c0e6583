/*
 * Runs a test call in a forked child and reports how it ended. The parent waits on a pipe whose
 * write end only the child holds, so end of file there means the child is gone, and a deadline on
 * that wait decides a timeout. CallEndName gives each result as text.
 */
#include "bounded_call.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace testsupport {

TCallEnd CallInChild(const std::function<bool()> &Call, std::chrono::milliseconds Limit) {
  // The child holds the write end: it closes when the child ends, however it ends.
  int ended[2];
  if (::pipe2(ended, O_CLOEXEC) != 0) return TCallEnd::CRASHED;
  // Flushes stdio before forking so buffered output is not written twice, once by each process.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return TCallEnd::CRASHED;
  if (pid == 0) {
    ::close(ended[0]);
    const bool passed = Call();
    std::fflush(nullptr);
    ::_exit(passed ? 0 : 1);
  }
  ::close(ended[1]);
  const auto deadline = std::chrono::steady_clock::now() + Limit;
  pollfd watch{ended[0], POLLIN, 0};
  bool timedOut = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      ::kill(pid, SIGKILL);
      break;
    }
    // Any readiness means the child has ended; a poll that returns zero or is interrupted loops to
    // recompute the time left.
    if (::poll(&watch, 1, static_cast<int>(left.count())) > 0) break;
  }
  ::close(ended[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (timedOut) return TCallEnd::TIMED_OUT;
  if (!WIFEXITED(status)) return TCallEnd::CRASHED;
  return WEXITSTATUS(status) == 0 ? TCallEnd::PASSED : TCallEnd::FAILED;
}

const char *CallEndName(TCallEnd End) {
  switch (End) {
  case TCallEnd::PASSED: return "passed";
  case TCallEnd::FAILED: return "failed";
  case TCallEnd::CRASHED: return "crashed";
  case TCallEnd::TIMED_OUT: return "timed out (blocked)";
  }
  return "?";
}

} // namespace testsupport
