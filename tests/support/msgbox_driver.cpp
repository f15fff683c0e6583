/*
 * Runs message boxes in forked children and collects their answers through a pipe, one byte per
 * box, with every read bounded by a steady-clock deadline. StartChild and StartBox return at once
 * so a test can drive the box meanwhile; FinishBox then drains the pipe to end of file and reaps
 * the child. RunWithoutDisplay also captures standard error, and RunOnTerminal runs the child on a
 * pseudo-terminal, typing each input after its prompt appears. Children leave through _exit, with
 * status 3 when an answer cannot be written.
 */
#include "msgbox_driver.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>

#include "platform/platform.h"
#include "process.h"

namespace testsupport {

TClock::time_point DeadlineIn(double Seconds) {
  // Fractions of a millisecond are truncated: 0.0015 seconds becomes 1 ms.
  return TClock::now() + std::chrono::milliseconds(static_cast<long>(Seconds * 1000));
}

int MillisecondsLeft(TClock::time_point Deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - TClock::now()).count();
  // Clamped at 0 because poll, which takes this as its timeout, would wait forever on a negative
  // value.
  return left > 0 ? static_cast<int>(left) : 0;
}

namespace {

// Reads what Fd offers until end of file or the deadline; false on the deadline.
bool ReadUntilEnd(int Fd, std::string &Out, TClock::time_point Deadline) {
  while (true) {
    pollfd p{Fd, POLLIN, 0};
    // A timeout or a poll error ends the read as a failure, keeping whatever was appended so far.
    if (::poll(&p, 1, MillisecondsLeft(Deadline)) <= 0) return false;
    char buffer[512];
    const ssize_t got = ::read(Fd, buffer, sizeof buffer);
    if (got <= 0) return true; // end of file, or EIO once a terminal's other side closed
    Out.append(buffer, static_cast<std::size_t>(got));
  }
}

// Reads until Out holds Count copies of Marker; false on the deadline or at the end.
bool ReadUntilMarkers(int Fd, std::string &Out, const std::string &Marker, std::size_t Count,
                      TClock::time_point Deadline) {
  // Counts non-overlapping copies over the whole of Out each time, so markers read before this
  // call count toward Count.
  const auto copies = [&] {
    std::size_t n = 0;
    for (std::size_t at = Out.find(Marker); at != std::string::npos;
         at = Out.find(Marker, at + Marker.size()))
      ++n;
    return n;
  };
  while (copies() < Count) {
    pollfd p{Fd, POLLIN, 0};
    if (::poll(&p, 1, MillisecondsLeft(Deadline)) <= 0) return false;
    char buffer[512];
    const ssize_t got = ::read(Fd, buffer, sizeof buffer);
    // End of file before enough markers means the child's side finished early, so the wait fails.
    if (got <= 0) return false;
    Out.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

// In a child: shows Count boxes, writing each answer as one byte to Fd.
[[noreturn]] void ShowBoxesAndExit(int Fd, const std::string &Text, const std::string &Caption,
                                   std::uint32_t Type, std::size_t Count) {
  for (std::size_t i = 0; i < Count; ++i) {
    // Each answer is cut to its low byte, so only values 0 to 255 cross the pipe intact.
    const auto answer = static_cast<unsigned char>(
        velmar::platform::MessageBox(0, Text.c_str(), Caption.c_str(), Type));
    // A failed write ends the child with status 3, which the parent can tell apart from a normal
    // exit 0.
    if (::write(Fd, &answer, 1) != 1) ::_exit(3);
  }
  ::_exit(0);
}

void CollectAnswers(int Fd, TChildResult &Result, TClock::time_point Deadline) {
  std::string bytes;
  // The deadline result is ignored: bytes read before the deadline still become answers.
  ReadUntilEnd(Fd, bytes, Deadline);
  ::close(Fd);
  for (const char b : bytes)
    Result.Answers.push_back(static_cast<unsigned char>(b));
}

} // namespace

TBoxChild StartChild(const std::function<std::vector<int>()> &Body) {
  int fds[2];
  // Without a pipe no child is started, and the default TBoxChild, with Pid -1, makes FinishBox
  // return an empty result.
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  // The child writes Body's answers and leaves through _exit, so it never returns into the test
  // framework or runs its exit handlers.
  if (pid == 0) {
    ::close(fds[0]);
    for (const int answer : Body()) {
      const auto byte = static_cast<unsigned char>(answer);
      if (::write(fds[1], &byte, 1) != 1) ::_exit(3);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  // The parent keeps only the read end; with its copy of the write end closed, the child's exit
  // gives end of file there.
  return {pid, fds[0]};
}

TBoxChild StartBox(const std::string &Text, const std::string &Caption, std::uint32_t Type) {
  return StartChild([=] {
    return std::vector<int>{velmar::platform::MessageBox(0, Text.c_str(), Caption.c_str(), Type)};
  });
}

TChildResult FinishBox(TBoxChild &Child, double Seconds) {
  TChildResult result;
  if (Child.Pid < 0) return result;
  const auto deadline = DeadlineIn(Seconds);
  CollectAnswers(Child.AnswerPipe, result, deadline);
  // The child is reaped with the same deadline as the read, and Child is reset so a second
  // FinishBox returns an empty result.
  result.ExitCode = testsupport::ReapProcess(Child.Pid, deadline).ExitStatus;
  Child = {};
  return result;
}

TChildResult RunWithoutDisplay(const std::string &Text, const std::string &Caption,
                               std::uint32_t Type) {
  TChildResult result;
  int answers[2], errors[2];
  if (::pipe(answers) != 0 || ::pipe(errors) != 0) return result;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::unsetenv("DISPLAY");
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    ::dup2(errors[1], STDERR_FILENO);
    ::close(answers[0]);
    ::close(errors[0]);
    ShowBoxesAndExit(answers[1], Text, Caption, Type, 1);
  }
  ::close(answers[1]);
  ::close(errors[1]);
  const auto deadline = DeadlineIn(TIME_LIMIT);
  // Standard error is drained to its end first; the single answer byte waits buffered in its own
  // pipe until then.
  ReadUntilEnd(errors[0], result.Output, deadline);
  ::close(errors[0]);
  CollectAnswers(answers[0], result, deadline);
  result.ExitCode = testsupport::ReapProcess(pid, deadline).ExitStatus;
  return result;
}

TChildResult RunOnTerminal(const std::string &Text, const std::string &Caption, std::uint32_t Type,
                           const std::vector<std::string> &Inputs) {
  TChildResult result;
  int answers[2];
  if (::pipe(answers) != 0) return result;
  int master = -1;
  // forkpty gives the child the terminal as its standard streams; master is the parent's side of
  // it.
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    ::unsetenv("DISPLAY");
    ::close(answers[0]);
    // At least one box is shown, so an empty Inputs still runs a single box that receives no
    // typing.
    ShowBoxesAndExit(answers[1], Text, Caption, Type, std::max<std::size_t>(1, Inputs.size()));
  }
  ::close(answers[1]);
  const auto deadline = DeadlineIn(TIME_LIMIT);
  bool ok = pid > 0;
  for (std::size_t i = 0; ok && i < Inputs.size(); ++i) {
    // Passing i + 1 waits for box i's own prompt, since the prompts of earlier boxes stay in
    // Output.
    ok = ReadUntilMarkers(master, result.Output, "[s/N] ", i + 1, deadline);
    if (ok)
      ok = ::write(master, Inputs[i].data(), Inputs[i].size()) ==
           static_cast<ssize_t>(Inputs[i].size());
  }
  // The remaining terminal output is read only when every input went through; otherwise the code
  // goes straight to the answers.
  if (ok) ReadUntilEnd(master, result.Output, deadline);
  CollectAnswers(answers[0], result, deadline);
  result.ExitCode = testsupport::ReapProcess(pid, deadline).ExitStatus;
  ::close(master);
  return result;
}

// ---- X side -----------------------------------------------------------------------------

} // namespace testsupport
