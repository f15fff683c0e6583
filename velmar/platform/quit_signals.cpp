// SIGHUP, SIGINT and SIGTERM as a quit request: the handler only notes the signal and
// wakes the pump through a pipe; the pump asks every top-level window to close,
// so the program releases what it holds in its own order, as after the close
// button.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "core.h"

namespace velmar::platform {

namespace core {

namespace {

// Lock-free atomics: the handler may run on any thread (the sound mixer's too).
std::atomic<int> Received{0};         // the first quit signal, 0 before one came
std::atomic<bool> Undelivered{false}; // a signal came that no window was asked about
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
int Pipe[2] = {-1, -1}; // the handler writes a byte to wake a waiting pump

// SIGHUP: the terminal the program was started from has closed under it.
constexpr int QUIT_SIGNALS[] = {SIGHUP, SIGINT, SIGTERM};

void OnQuitSignal(int Signal) {
  const int saved = errno;
  int none = 0;
  Received.compare_exchange_strong(none, Signal);
  Undelivered = true;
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
    quit.sa_flags = static_cast<int>(SA_RESTART | SA_RESETHAND); // SA_RESETHAND is the sign bit
    ::sigaction(signal, &quit, nullptr);
  }
}

int QuitSignalFd() {
  return Pipe[0];
}

void DeliverQuitRequest() {
  // Cleared first: a signal that comes while the windows are asked is a new request.
  if (!Undelivered.exchange(false)) return;
  DrainPipe();
  bool asked = false;
  ForEachWindow([&asked](TWindowRecord &Window) {
    if (Window.Parent != 0) return;
    PostMessage(Window.Handle, WM_CLOSE, 0, 0);
    asked = true;
  });
  // Without a window the request waits for the next one.
  if (!asked) Undelivered = true;
}

} // namespace core

int QuitSignal() {
  return core::Received;
}

} // namespace velmar::platform
