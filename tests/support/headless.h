// Windows without a display: the platform's windows and queue live in memory
// only, so the window procedure and the pump can be tested anywhere.
#pragma once

#include "velmar.h"

namespace testsupport {

// Forgets $DISPLAY for this process and lets top-level windows exist without it.
void UseNoDisplay();
// Registers "GLWindow" and creates the library's window in memory, as
// CreateOGLWindow would, leaving it in HWindow.
platform::THandle HeadlessGLWindow();

} // namespace testsupport
