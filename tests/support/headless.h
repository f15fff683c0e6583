// Windows without a display: programs built with the headless library keep
// the platform's windows and queue in memory, so the window procedure and the
// pump can be tested anywhere.
#pragma once

#include "velmar.h"

namespace testsupport {

// Forgets $DISPLAY for this process, so that nothing can reach an X server.
void UseNoDisplay();
// Registers "GLWindow" and creates the library's window in memory, as
// CreateOGLWindow would, leaving it in HWindow.
velmar::platform::THandle HeadlessGLWindow();

} // namespace testsupport
