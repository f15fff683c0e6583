#include "headless.h"

#include <cstdlib>

#include "platform/core.h"

namespace testsupport {

void UseNoDisplay() {
  ::unsetenv("DISPLAY");
  platform::core::AllowWindowsWithoutDisplay(true);
}

platform::THandle HeadlessGLWindow() {
  UseNoDisplay();
  velmar::Width = 800;
  velmar::Height = 600;
  velmar::WindowRegister();
  velmar::HWindow = velmar::WindowCreate("test");
  return velmar::HWindow;
}

} // namespace testsupport
