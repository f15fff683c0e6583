// Prints how the pump copes with a burst of pointer motion, and what one pump
// call costs with nothing waiting against a bare X event poll of a connection
// with a window like ours, the two measured alternately (A B, B A, ...). Needs
// a display (run it under xvfb-run).
//
//   message_pump_bench [--pairs N]
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "bench_pairs.h"
#include "platform/core.h"
#include "velmar.h"
#include "x11_probe.h"

using namespace velmar;
using Clock = std::chrono::steady_clock;

namespace {

double SecondsPerCall(int Calls, const auto &Call) {
  const auto start = Clock::now();
  for (int i = 0; i < Calls; ++i)
    Call();
  return std::chrono::duration<double>(Clock::now() - start).count() / Calls;
}

} // namespace

int main(int argc, char **argv) {
  const int pairs = testsupport::PairsFromArgs(argc, argv);
  testsupport::TXProbe probe;
  if (!probe.Ok()) {
    std::fprintf(stderr, "needs a display\n");
    return 1;
  }
  OGLWindowSetting(ARROW, "", GENERIC, "");
  CreateOGLWindow("pump benchmark", 800, 600, 32, false);
  for (int i = 0; i < 200; ++i)
    SetGLMsg(); // creation, paint and focus

  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 1000; ++i) {
      probe.MoveTo(10 + i % 700, 10 + (i * 7) % 500);
      if (i % 200 == 199) probe.Sync(); // keeps the server's own input queue from overflowing
    }
    probe.Sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    SetGLMsg();
    const std::size_t afterOne = velmar::platform::core::WaitingCount();
    int calls = 1;
    while (velmar::platform::core::WaitingCount() > 0 && calls < 2000) {
      SetGLMsg();
      ++calls;
    }
    std::printf("burst of 1000 motions: %zu message(s) waiting after one pump call, "
                "%d call(s) to empty the queue\n",
                afterOne, calls);
  }

  // The reference polls a connection of its own with a window that asks for
  // the same events as ours, mapped as ours is.
  Display *bare = XOpenDisplay(nullptr);
  if (bare == nullptr) return 1;
  XSetWindowAttributes attributes{};
  attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                          PointerMotionMask | ExposureMask | StructureNotifyMask | FocusChangeMask;
  const Window window =
      XCreateWindow(bare, DefaultRootWindow(bare), 820, 0, 800, 600, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWEventMask, &attributes);
  XMapWindow(bare, window);
  XSync(bare, False);
  const int calls = 50000;
  const testsupport::TPairs empty = testsupport::RunPairs(
      pairs, [] { return SecondsPerCall(calls, [] { SetGLMsg(); }); },
      [bare] {
        return SecondsPerCall(calls, [bare] {
          while (XPending(bare) > 0) {
            XEvent event;
            XNextEvent(bare, &event);
          }
        });
      });
  testsupport::PrintPairs("empty queue, SetGLMsg against a bare XPending poll", empty,
                           "ns per call", 1e9);
  XCloseDisplay(bare);
  DeleteOGLWindow();
  return 0;
}
