// Fixtures for the message-box tests: the box runs in a child process (so a
// hung or crashed dialog cannot take the test with it), and the test drives
// it from outside, with real input through XTEST or through a terminal.
// Every wait has a time limit.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

constexpr double TIME_LIMIT = 10.0; // seconds for any one wait

using TClock = std::chrono::steady_clock;
TClock::time_point DeadlineIn(double Seconds);
// Milliseconds until Deadline, 0 once it has passed.
int MillisecondsLeft(TClock::time_point Deadline);

// What the child's boxes answered, and what it wrote.
struct TChildResult {
  std::vector<int> Answers; // one per box, in order
  int ExitCode = -1;        // exit status; -1 when killed after the time limit or by a signal
  std::string Output;       // standard error (or the terminal's output)
};

// A child that shows one box and reports the answer through a pipe.
struct TBoxChild {
  pid_t Pid = -1;
  int AnswerPipe = -1;
};
TBoxChild StartBox(const std::string &Text, const std::string &Caption, std::uint32_t Type);
// A child that runs Body (which shows boxes) and reports what it returns.
TBoxChild StartChild(const std::function<std::vector<int>()> &Body);
// Waits for the child's answer at most Seconds; kills it when time runs out.
TChildResult FinishBox(TBoxChild &Child, double Seconds = TIME_LIMIT);

// Without a display ($DISPLAY removed), standard input from /dev/null.
TChildResult RunWithoutDisplay(const std::string &Text, const std::string &Caption,
                               std::uint32_t Type);
// Without a display, on a pseudo-terminal: one box per entry of Inputs; the
// entry is typed when the box's "[s/N] " prompt has appeared.
TChildResult RunOnTerminal(const std::string &Text, const std::string &Caption, std::uint32_t Type,
                           const std::vector<std::string> &Inputs);

} // namespace testsupport
