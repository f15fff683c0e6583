// Running a frame loop's pump in tests until what the test waits for has
// happened: every wait for the program's own messages goes through here.
#pragma once

#include <chrono>
#include <functional>

#include "platform/platform.h"

namespace testsupport {

struct TPumpSteps {
  // How long to wait at most.
  std::chrono::milliseconds Limit{10000};
  // Sees each message before its window does; false keeps it from the window.
  std::function<bool(const velmar::platform::TMsg &)> Watch;
  // Runs after each pass (a frame loop's swap, say).
  std::function<void()> AfterPass;
};

// Runs passes of a frame loop, each handing out at most one waiting message
// as SetGLMsg does (translated, then dispatched), until Done holds; false
// when the limit passes first.
bool PumpUntil(const std::function<bool()> &Done, const TPumpSteps &Steps = {});
// Whether no message waits, the window system's events taken in first.
bool Quiet();

} // namespace testsupport
