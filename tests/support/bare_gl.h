// A bare GLX program of ours for the benchmarks: its own connection and window,
// and the demo's GL set-up and frame issued call for call with no library
// around them, as the reference the library is measured against.
#pragma once

// Xlib's handle types, declared without its headers (their macros clash with
// names elsewhere in the tests).
struct _XDisplay;
struct __GLXcontextRec;

namespace testsupport {

constexpr int WIDTH = 800, HEIGHT = 600;

struct TBareWindow {
  _XDisplay *Dpy = nullptr;
  unsigned long Win = 0; // Window
  __GLXcontextRec *Context = nullptr;
};

// Opens a connection and a WIDTH x HEIGHT window at (X, 0), waits until it is
// mapped and makes a new context current in it. FbConfigId picks the GLX
// configuration; 0 takes the first that glXChooseFBConfig gives for a
// double-buffered RGBA window with a depth buffer.
bool OpenBareWindow(TBareWindow &Bare, int X, int FbConfigId = 0);
void MakeBareCurrent(TBareWindow &Bare);
void CloseBareWindow(TBareWindow &Bare);

// The demo's one-time GL state: perspective, culling and its one light.
void BareSetUp();
// The demo's frame: clear, take the pending X events, the 2D and 3D
// projections, the view, the light, floor, three spheres and the listener's
// box, swap.
void BareFrame(TBareWindow &Bare);

} // namespace testsupport
