// gtest before Xlib: Xlib defines macros (None, Bool) that clash with it.
#include <gtest/gtest.h>

#include "window_manager.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace testsupport {

namespace {

// Whether the window manager gives Win a frame within Limit.
bool Framed(TXProbe &Probe, Window Win, std::chrono::milliseconds Limit) {
  const auto deadline = std::chrono::steady_clock::now() + Limit;
  do {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(Probe.Dpy(), Win, &root, &parent, &children, &count)) {
      if (children != nullptr) XFree(children);
      if (parent != root) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

// openbox drops the map requests that come while it starts, even after it has
// announced itself: a trial window is mapped until one is framed.
bool WaitUntilManaging(TXProbe &Probe) {
  Display *dpy = Probe.Dpy();
  for (int trial = 0; trial < 50; ++trial) {
    const Window win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(dpy, win);
    Probe.Sync();
    const bool framed = Framed(Probe, win, std::chrono::milliseconds(200));
    XDestroyWindow(dpy, win);
    Probe.Sync();
    if (framed) return true;
  }
  return false;
}

} // namespace

std::string TWindowManager::Program() {
  const char *path = std::getenv("PATH");
  const std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', at), dirs.size());
    const std::string candidate = dirs.substr(at, end - at) + "/openbox";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return "";
}

TWindowManager::TWindowManager(TXProbe &Probe, const std::string &Display) {
  const std::string program = Program();
  if (program.empty() || !Probe.Ok()) return;
  // A home of its own: no user's openbox configuration is read.
  Process_ = StartProcess(program, {"--sm-disable"},
                          {{"DISPLAY", Display}, {"HOME", ::testing::TempDir()}});
  Ready_ = WaitUntilManaging(Probe);
}

TWindowManager::~TWindowManager() {
  if (Process_.Pid <= 0) return;
  ::kill(Process_.Pid, SIGTERM);
  WaitProcess(Process_, std::chrono::seconds(10));
}

} // namespace testsupport
