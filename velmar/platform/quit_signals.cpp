// SIGINT and SIGTERM as a quit request: the handler only notes the signal and
// wakes the pump through a pipe; the pump asks every top-level window to close,
// so the program releases what it holds in its own order, as after the close
// button.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "core.h"

namespace platform {

namespace core {

namespace {

volatile std::sig_atomic_t Received = 0;    // the first quit signal, 0 before one came
volatile std::sig_atomic_t Undelivered = 0; // a signal came that no window was asked about
int Pipe[2] = {-1, -1};                     // the handler writes a byte to wake a waiting pump

constexpr int QUIT_SIGNALS[] = {SIGINT, SIGTERM};

void OnQuitSignal(int Signal) {
  const int saved = errno;
  if (Received == 0) Received = Signal;
  Undelivered = 1;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(Pipe[1], &byte, 1);
  errno = saved;
}

void DrainPipe() {
  char bytes[64];
  while (Pipe[0] >= 0 && ::read(Pipe[0], bytes, sizeof bytes) > 0) {
  }
}

} // namespace

void InstallQuitSignals() {
  if (Pipe[0] >= 0) return;
  if (::pipe2(Pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    Pipe[0] = Pipe[1] = -1;
    return;
  }
  for (const int signal : QUIT_SIGNALS) {
    struct sigaction current {};
    // A signal that the program handles itself, or that it was started with
    // ignored (a background job), stays as it is.
    if (::sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
        current.sa_handler != SIG_DFL)
      continue;
    struct sigaction quit {};
    quit.sa_handler = OnQuitSignal;
    sigemptyset(&quit.sa_mask);
    // Calls interrupted in other threads (the sound mixer's) go on; a second
    // signal of the same kind takes the default action, should the orderly
    // end hang.
    quit.sa_flags = SA_RESTART | SA_RESETHAND;
    ::sigaction(signal, &quit, nullptr);
  }
}

int QuitSignalFd() {
  return Pipe[0];
}

void DeliverQuitRequest() {
  if (Undelivered == 0) return;
  // Cleared first: a signal that comes while the windows are asked is a new request.
  Undelivered = 0;
  DrainPipe();
  bool asked = false;
  ForEachWindow([&asked](TWindowRecord &Window) {
    if (Window.Parent != 0) return;
    PostMessage(Window.Handle, WM_CLOSE, 0, 0);
    asked = true;
  });
  // Without a window the request waits for the next one.
  if (!asked) Undelivered = 1;
}

} // namespace core

int QuitSignal() {
  return core::Received;
}

} // namespace platform
