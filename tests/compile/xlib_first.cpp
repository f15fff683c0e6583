// Compiled, never run: with Xlib included first, its macros (Status, None,
// Bool, True, Always ...) must not break the chief headers that come after.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "velmar.h"
#include "velmar_sound.h"

Status XlibFirstStatus(Display *Dpy) {
  return velmar::SetGLKey(velmar::platform::VK_LEFT) ? XFlush(Dpy) : None;
}
