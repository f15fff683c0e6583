/*
 * Runs the demo's frame in a plain Xlib/GLX window with nothing in between. OpenBareWindow picks a
 * framebuffer configuration, creates and maps the window and makes a new context current.
 * BareFrame then drains the window's events into Bare.Keys, drives the shared scene and optional
 * sound code, and swaps. CloseBareWindow undoes everything and resets the struct. The connection,
 * window and context all live in TBareWindow, so a caller with several windows switches among them
 * with MakeBareCurrent.
 */
#include "bare_gl.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <X11/keysym.h>

namespace testsupport {

namespace {

// Predicate for XIfEvent: it matches only the MapNotify of the window whose id Arg points at.
Bool IsMapNotify(Display *, XEvent *Event, XPointer Arg) {
  return Event->type == MapNotify && Event->xmap.window == *reinterpret_cast<Window *>(Arg);
}

// The listener position used when no sound is given; it equals TBareSound's starting Listener, so
// the box is drawn where it would be with sound.
constexpr float START_LISTENER[3] = {0, 0, 4};

// The keys the demo reads, held or not, from the window's key events.
void NoteKey(TBareWindow &Bare, XKeyEvent &Event) {
  const bool down = Event.type == KeyPress;
  // Index 0 takes the unshifted keysym, so Shift does not change which key is read; a press sets
  // the flag, the release clears it, and it stays set across the frames in between.
  switch (XLookupKeysym(&Event, 0)) {
  case XK_1: Bare.Keys.Digits[0] = down; break;
  case XK_2: Bare.Keys.Digits[1] = down; break;
  case XK_3: Bare.Keys.Digits[2] = down; break;
  case XK_Left: Bare.Keys.Left = down; break;
  case XK_Right: Bare.Keys.Right = down; break;
  case XK_Up: Bare.Keys.Up = down; break;
  case XK_Down: Bare.Keys.Down = down; break;
  default: break;
  }
}

} // namespace

bool OpenBareWindow(TBareWindow &Bare, int X, int FbConfigId) {
  // Keep a connection the caller already opened, since the reset below would drop it.
  _XDisplay *const open = Bare.Dpy;
  Bare = TBareWindow{};
  Bare.Dpy = open != nullptr ? open : XOpenDisplay(nullptr);
  if (Bare.Dpy == nullptr) return false;
  const int byId[] = {GLX_FBCONFIG_ID, FbConfigId, None};
  // clang-format off
  const int demoLike[] = {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
                          GLX_RENDER_TYPE, GLX_RGBA_BIT,
                          GLX_X_RENDERABLE, True,
                          GLX_DOUBLEBUFFER, True,
                          GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8,
                          GLX_DEPTH_SIZE, 24,
                          GLX_STENCIL_SIZE, 8,
                          None};
  // clang-format on
  int count = 0;
  GLXFBConfig *configs = glXChooseFBConfig(Bare.Dpy, DefaultScreen(Bare.Dpy),
                                           FbConfigId != 0 ? byId : demoLike, &count);
  XVisualInfo *visual =
      configs != nullptr && count > 0 ? glXGetVisualFromFBConfig(Bare.Dpy, configs[0]) : nullptr;
  if (visual == nullptr) {
    if (configs != nullptr) XFree(configs);
    CloseBareWindow(Bare);
    return false;
  }
  XSetWindowAttributes attributes{};
  // A window on a visual other than the root's default needs its own colormap; StructureNotifyMask
  // brings the MapNotify waited for below.
  attributes.colormap =
      XCreateColormap(Bare.Dpy, DefaultRootWindow(Bare.Dpy), visual->visual, AllocNone);
  attributes.event_mask =
      StructureNotifyMask | ExposureMask | KeyPressMask | KeyReleaseMask | PointerMotionMask;
  Bare.Win =
      XCreateWindow(Bare.Dpy, DefaultRootWindow(Bare.Dpy), X, 0, WIDTH, HEIGHT, 0, visual->depth,
                    InputOutput, visual->visual, CWColormap | CWEventMask, &attributes);
  XFree(visual);
  XStoreName(Bare.Dpy, Bare.Win, "bare GLX program");
  XMapWindow(Bare.Dpy, Bare.Win);
  XEvent event;
  Window win = Bare.Win;
  // Blocks until the server reports the window mapped; other events stay queued for BareFrame.
  XIfEvent(Bare.Dpy, &event, IsMapNotify, reinterpret_cast<XPointer>(&win));
  // configs is freed only after this, because the context is made from configs[0]; direct
  // rendering is requested.
  Bare.Context = glXCreateNewContext(Bare.Dpy, configs[0], GLX_RGBA_TYPE, nullptr, True);
  XFree(configs);
  if (Bare.Context == nullptr || !glXMakeCurrent(Bare.Dpy, Bare.Win, Bare.Context)) {
    // Any failure closes the connection too, including one the caller passed in.
    CloseBareWindow(Bare);
    return false;
  }
  return true;
}

void MakeBareCurrent(TBareWindow &Bare) {
  glXMakeCurrent(Bare.Dpy, Bare.Win, Bare.Context);
}

void CloseBareWindow(TBareWindow &Bare) {
  if (Bare.Dpy == nullptr) return;
  if (Bare.Context != nullptr) {
    // Release the context first when it is current in this thread, then destroy it.
    if (glXGetCurrentContext() == Bare.Context) glXMakeCurrent(Bare.Dpy, None, nullptr);
    glXDestroyContext(Bare.Dpy, Bare.Context);
  }
  if (Bare.Win != 0) XDestroyWindow(Bare.Dpy, Bare.Win);
  XCloseDisplay(Bare.Dpy);
  // Reset so that a second call sees a null Dpy and returns at once.
  Bare = TBareWindow{};
}

void BareFrame(TBareWindow &Bare, testsupport::TBareSound *Sound) {
  glClear(GL_COLOR_BUFFER_BIT);
  // XPending does not block, so the frame takes only the events already queued.
  while (XPending(Bare.Dpy) > 0) {
    XEvent event;
    XNextEvent(Bare.Dpy, &event);
    if (event.type == KeyPress || event.type == KeyRelease) NoteKey(Bare, event.xkey);
  }
  SceneProjection();
  // Keys are applied before the objects, so the listener box is drawn at this frame's position.
  if (Sound != nullptr) testsupport::ApplySceneKeys(*Sound, Bare.Keys);
  SceneObjects(Sound != nullptr ? Sound->Listener : START_LISTENER);
  glXSwapBuffers(Bare.Dpy, Bare.Win);
}

} // namespace testsupport
