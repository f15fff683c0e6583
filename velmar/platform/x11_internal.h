// Shared pieces of the X11 backend's own files (not for the rest of the library).
#pragma once

#include <X11/Xlib.h>

#include "core.h"

namespace platform::x11 {

struct TAtoms {
  Atom WmProtocols = None, WmDeleteWindow = None;
  Atom NetWmName = None, Utf8String = None;
  Atom NetWmState = None, NetWmStateFullscreen = None;
  Atom NetSupported = None, NetWmPid = None, NetWmIcon = None;
  Atom MotifWmHints = None;
};
const TAtoms &Atoms();
void InternAtoms(Display *Dpy);

// The visual that top-level windows are made with, so that the best GL
// configuration can draw into them.
struct TVisualChoice {
  Visual *XVisual = nullptr;
  int Depth = 0;
  unsigned long VisualId = 0;
  Colormap XColormap = 0;
};
TVisualChoice WindowVisual(Display *Dpy);

// The pixel value of a brush's colour in the visual (white for none).
unsigned long BrushPixel(Display *Dpy, unsigned long VisualId, THandle Brush);

// Gives a new X window its class cursor and icon.
void ApplyClassCursorAndIcon(Display *Dpy, const core::TWindowRecord &Window);

} // namespace platform::x11
