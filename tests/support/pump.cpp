#include "pump.h"

#include <thread>

namespace testsupport {

bool PumpUntil(const std::function<bool()> &Done, const TPumpSteps &Steps) {
  const auto deadline = std::chrono::steady_clock::now() + Steps.Limit;
  for (;;) {
    if (Done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    platform::TMsg msg;
    const bool handed = platform::PeekMessage(msg, 0, 0, 0, platform::PM_REMOVE);
    if (handed && (!Steps.Watch || Steps.Watch(msg))) {
      platform::TranslateMessage(msg);
      platform::DispatchMessage(msg);
    }
    if (Steps.AfterPass) Steps.AfterPass();
    // Nothing waited: give the window system time to send what it will.
    if (!handed) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool Quiet() {
  platform::TMsg waiting;
  return !platform::PeekMessage(waiting, 0, 0, 0, platform::PM_NOREMOVE);
}

} // namespace testsupport
