/*
 * Drops $DISPLAY, then registers and creates the library's 800 x 600 window, storing and returning
 * its handle.
 */
#include "headless.h"

#include <cstdlib>

namespace testsupport {

void UseNoDisplay() {
  ::unsetenv("DISPLAY");
}

velmar::platform::THandle HeadlessGLWindow() {
  UseNoDisplay();
  velmar::Width = 800;
  velmar::Height = 600;
  velmar::WindowRegister();
  velmar::HWindow = velmar::WindowCreate("test");
  return velmar::HWindow;
}

} // namespace testsupport
