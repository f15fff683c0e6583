/*
 * Drives the platform message queue in small passes until a condition holds or a time limit
 * passes.
 */
#include "pump.h"

#include <thread>

namespace testsupport {

bool PumpUntil(const std::function<bool()> &Done, const TPumpSteps &Steps) {
  const auto deadline = std::chrono::steady_clock::now() + Steps.Limit;
  for (;;) {
    // Done is checked before the deadline, so a condition already true succeeds even with Limit 0.
    if (Done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    velmar::platform::TMsg msg;
    const bool handed = velmar::platform::PeekMessage(msg, 0, 0, 0, velmar::platform::PM_REMOVE);
    // A message Watch rejects has already been removed, so no window ever sees it.
    if (handed && (!Steps.Watch || Steps.Watch(msg))) {
      velmar::platform::TranslateMessage(msg);
      velmar::platform::DispatchMessage(msg);
    }
    if (Steps.AfterPass) Steps.AfterPass();
    // Nothing waited: give the window system time to send what it will.
    if (!handed) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool Quiet() {
  velmar::platform::TMsg waiting;
  return !velmar::platform::PeekMessage(waiting, 0, 0, 0, velmar::platform::PM_NOREMOVE);
}

} // namespace testsupport
