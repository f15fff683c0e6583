// A bare GLX program of ours for the benchmarks: its own connection and window,
// and the demo's GL set-up and frame issued call for call with no library
// around them (bare_scene.h), as the reference the library is measured against.
#pragma once

#include "bare_scene.h"
#include "bare_sound.h"

// Xlib's handle types, declared without its headers (their macros clash with
// names elsewhere in the tests).
struct _XDisplay;
struct __GLXcontextRec;

namespace testsupport {

struct TBareWindow {
  _XDisplay *Dpy = nullptr;
  unsigned long Win = 0; // Window
  __GLXcontextRec *Context = nullptr;
  testsupport::TSceneKeys Keys; // held, from the window's key events
};

// Opens a connection (unless Bare.Dpy holds one already) and a WIDTH x HEIGHT
// window at (X, 0), waits until it is mapped and makes a new context current
// in it. FbConfigId picks the GLX configuration; 0 takes the first that
// glXChooseFBConfig gives for the demo's by its attributes: a double-buffered
// RGBA 8-8-8-8 window with 24 depth and 8 stencil bits.
bool OpenBareWindow(TBareWindow &Bare, int X, int FbConfigId = 0);
void MakeBareCurrent(TBareWindow &Bare);
void CloseBareWindow(TBareWindow &Bare);

// The demo's frame: clear, take the pending X events, the projections, the
// keyboard control of Sound (none when null), the view, the light, floor,
// three spheres and the listener's box, swap.
void BareFrame(TBareWindow &Bare, testsupport::TBareSound *Sound);

} // namespace testsupport
