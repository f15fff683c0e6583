#include "gl_fixture.h"

#include <X11/Xlib.h>
#include <GL/glx.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "velmar.h"

namespace testsupport {

namespace {

// One connection for the whole process. The X server resets when its last
// client leaves, and a connection attempted during that reset is refused, so
// the connection is kept across windows and its first opening is retried for
// a few seconds (the previous test process may just have closed its own).
Display *SharedDisplay() {
  static Display *Dpy = nullptr;
  for (int Attempt = 0; !Dpy && Attempt < 250; ++Attempt) {
    Dpy = XOpenDisplay(nullptr);
    if (!Dpy) {
      if (!std::getenv("DISPLAY")) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  return Dpy;
}

Bool IsMapNotify(Display *, XEvent *Event, XPointer Arg) {
  return Event->type == MapNotify && Event->xmap.window == *reinterpret_cast<Window *>(Arg);
}

} // namespace

bool OpenGLWindow(TGLWindow &W, int Width, int Height, std::string &Error) {
  W = TGLWindow{};
  W.Dpy = SharedDisplay();
  if (!W.Dpy) {
    Error = "cannot open the X display (run under xvfb-run)";
    return false;
  }
  int Attributes[] = {
      GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8,   GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE,
      8,        GLX_DEPTH_SIZE,   16,           None};
  XVisualInfo *Visual = glXChooseVisual(W.Dpy, DefaultScreen(W.Dpy), Attributes);
  if (!Visual) {
    Error = "no double-buffered RGBA visual with depth";
    CloseGLWindow(W);
    return false;
  }
  const Window Root = RootWindow(W.Dpy, Visual->screen);
  W.Map = XCreateColormap(W.Dpy, Root, Visual->visual, AllocNone);
  XSetWindowAttributes Set{};
  Set.colormap = W.Map;
  Set.event_mask = StructureNotifyMask | ExposureMask;
  W.Win =
      XCreateWindow(W.Dpy, Root, 0, 0, static_cast<unsigned>(Width), static_cast<unsigned>(Height),
                    0, Visual->depth, InputOutput, Visual->visual, CWColormap | CWEventMask, &Set);
  W.Context = glXCreateContext(W.Dpy, Visual, nullptr, True);
  XFree(Visual);
  if (!W.Context) {
    Error = "glXCreateContext failed";
    CloseGLWindow(W);
    return false;
  }
  XMapWindow(W.Dpy, W.Win);
  XEvent Event;
  XIfEvent(W.Dpy, &Event, IsMapNotify, reinterpret_cast<XPointer>(&W.Win));
  if (!glXMakeCurrent(W.Dpy, W.Win, W.Context)) {
    Error = "glXMakeCurrent failed";
    CloseGLWindow(W);
    return false;
  }
  W.Width = Width;
  W.Height = Height;
  velmar::Width = Width;
  velmar::Height = Height;
  return true;
}

void CloseGLWindow(TGLWindow &W) {
  if (W.Dpy) {
    glXMakeCurrent(W.Dpy, None, nullptr);
    if (W.Context) glXDestroyContext(W.Dpy, W.Context);
    if (W.Win) XDestroyWindow(W.Dpy, W.Win);
    if (W.Map) XFreeColormap(W.Dpy, W.Map);
    XSync(W.Dpy, False); // the connection stays open for the next window
  }
  W = TGLWindow{};
}

void GLTest::SetUp() {
  Reopen(800, 600);
}

void GLTest::TearDown() {
  CloseGLWindow(Window);
}

void GLTest::Reopen(int Width, int Height) {
  CloseGLWindow(Window);
  std::string Error;
  ASSERT_TRUE(OpenGLWindow(Window, Width, Height, Error)) << Error;
}

} // namespace testsupport
