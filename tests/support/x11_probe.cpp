/*
 * Drives and inspects an X server through one Xlib connection of its own, apart from the program
 * under test. Lookups walk the window tree from the root, at most three levels down, matching
 * viewable windows by WM_NAME. Focus checks walk up from the focused window through its parents.
 * Most waits poll on a deadline. WaitForFocusedWindow instead selects map and focus events and
 * blocks on the connection's socket between looks. The error handler it installs ignores every X
 * error, so requests about windows that vanished just fail, and lookups answer 0 or false. Input
 * calls only flush, and Sync and SyncDelivered are the calls that wait for the server.
 */
#include "x11_probe.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <thread>

namespace testsupport {

namespace {

// Windows of the program under test come and go while the probe looks at
// them; a request about one that has just gone must not end the test.
int IgnoreProbeErrors(Display *, XErrorEvent *) {
  // Returning 0 lets the program go on, so the failing call's own status is what the caller sees.
  return 0;
}

} // namespace

TXProbe::TXProbe(const std::string &Name) {
  // The handler is process-wide and covers every connection, and it is installed before the first
  // connection is tried.
  XSetErrorHandler(IgnoreProbeErrors);
  // A server that resets when its last client leaves refuses connections for
  // a moment; the previous test process may just have left.
  for (int attempt = 0; attempt < 100 && Dpy_ == nullptr; ++attempt) {
    // An empty name passes nullptr, so Xlib uses $DISPLAY. 100 tries at 50 ms give about 5 s, and
    // if all fail, Dpy_ stays null and Ok() is false.
    Dpy_ = XOpenDisplay(Name.empty() ? nullptr : Name.c_str());
    if (Dpy_ == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

TXProbe::~TXProbe() {
  if (Dpy_ != nullptr) XCloseDisplay(Dpy_);
}

std::string TXProbe::WmName(Window Win) {
  char *name = nullptr;
  std::string result;
  // The result is empty when the window has no WM_NAME or is gone.
  if (XFetchName(Dpy_, Win, &name) && name != nullptr) {
    result = name;
    XFree(name);
  }
  return result;
}

// Frames that a window manager puts around top-level windows hold them one or
// two levels below the root's children.
Window TXProbe::MappedWindow(const std::string &Title) {
  // Depth 3 covers the root's children and two levels below them.
  return FindNamed(DefaultRootWindow(Dpy_), Title, 3);
}

Window TXProbe::WaitForWindow(const std::string &Title, std::chrono::milliseconds Limit) {
  const auto deadline = std::chrono::steady_clock::now() + Limit;
  while (std::chrono::steady_clock::now() < deadline) {
    // Polls every 20 ms; the window must be viewable, not merely mapped.
    if (const Window found = MappedWindow(Title)) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

Window TXProbe::FindNamed(Window Parent, const std::string &Title, int Depth) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  // Fails for a window that has gone, and the search then finds nothing under it.
  if (!XQueryTree(Dpy_, Parent, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  // Depth-first, stopping at the first match; XQueryTree lists children from the bottom of the
  // stacking order up.
  for (unsigned i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attributes;
    // Unviewable windows are skipped together with everything inside them.
    if (!XGetWindowAttributes(Dpy_, children[i], &attributes) || attributes.map_state != IsViewable)
      continue;
    if (WmName(children[i]) == Title)
      found = children[i];
    else if (Depth > 1)
      found = FindNamed(children[i], Title, Depth - 1); // inside a window manager's frame
  }
  if (children != nullptr) XFree(children);
  return found;
}

bool TXProbe::FocusIsIn(Window Win) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(Dpy_, &focus, &revert);
  // Focus on Win or on any window below it counts. The walk stops at None, at PointerRoot, or
  // after the root's child, since a parent equal to the root ends it.
  for (Window w = focus; w != 0 && w != PointerRoot;) {
    if (w == Win) return true;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(Dpy_, w, &root, &parent, &children, &count)) break;
    if (children != nullptr) XFree(children);
    w = parent == root ? 0 : parent;
  }
  return false;
}

bool TXProbe::WaitForFocus(Window Win, std::chrono::milliseconds Limit) {
  const auto deadline = std::chrono::steady_clock::now() + Limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (FocusIsIn(Win)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool TXProbe::NextEvent(XEvent &Event, std::chrono::milliseconds Limit) {
  // The socket is polled only when nothing is queued. Readable data may be a reply or an error
  // rather than an event, so XPending is asked again after the poll.
  if (XPending(Dpy_) == 0) {
    pollfd fd{ConnectionNumber(Dpy_), POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(Limit.count())) <= 0 || XPending(Dpy_) == 0) return false;
  }
  XNextEvent(Dpy_, &Event);
  return true;
}

Window TXProbe::WaitForFocusedWindow(const std::string &Title, std::chrono::milliseconds Limit) {
  const auto deadline = std::chrono::steady_clock::now() + Limit;
  const Window root = DefaultRootWindow(Dpy_);
  // The root's map events are selected, and XSync makes the selection active, before the first
  // lookup. A window mapped in between is then seen either by the lookup or as an event.
  XSelectInput(Dpy_, root, SubstructureNotifyMask);
  XSync(Dpy_, False);
  Window found = 0;
  bool focused = false;
  const auto watch = [this, &found](Window Win) {
    found = Win;
    // FocusIn and FocusOut only wake NextEvent; FocusIsIn makes the actual check on the next pass.
    XSelectInput(Dpy_, found, FocusChangeMask);
    XSync(Dpy_, False);
  };
  // Each step reacts to the events, and looks again once in a while for what
  // they cannot tell: a window mapped before they were asked for, or inside a
  // window manager's frame.
  constexpr std::chrono::milliseconds LOOK_AGAIN(50);
  while (std::chrono::steady_clock::now() < deadline) {
    if (found == 0)
      if (const Window mapped = MappedWindow(Title)) watch(mapped);
    // The focus is checked on every pass, so focus already held before the wait began ends it at
    // once.
    if (found != 0 && (focused = FocusIsIn(found))) break;
    XEvent event;
    // The root reports maps of its direct children only. A window inside a frame is found by the
    // lookup, which runs at least every 50 ms.
    if (NextEvent(event, LOOK_AGAIN) && found == 0 && event.type == MapNotify &&
        WmName(event.xmap.window) == Title)
      watch(event.xmap.window);
  }
  // Selections are dropped before the final XSync, so no more of these events arrive after the
  // queue is emptied.
  XSelectInput(Dpy_, root, NoEventMask);
  if (found != 0) XSelectInput(Dpy_, found, NoEventMask);
  XSync(Dpy_, True); // nothing of this wait is left in the queue
  return focused ? found : 0;
}

bool TXProbe::WaitForWindowGone(Window Win, std::chrono::milliseconds Limit) {
  const auto deadline = std::chrono::steady_clock::now() + Limit;
  while (std::chrono::steady_clock::now() < deadline) {
    XWindowAttributes attributes;
    // A window that is gone, or that is no longer viewable, both count as gone.
    if (!XGetWindowAttributes(Dpy_, Win, &attributes) || attributes.map_state != IsViewable)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool TXProbe::Geometry(Window Win, int &X, int &Y, int &W, int &H) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(Dpy_, Win, &attributes)) return false;
  Window child = 0;
  // The origin is translated to root coordinates, so a framed window reports its own position, not
  // its frame's. The size is the inside size, without the border.
  XTranslateCoordinates(Dpy_, Win, DefaultRootWindow(Dpy_), 0, 0, &X, &Y, &child);
  W = attributes.width;
  H = attributes.height;
  return true;
}

TPlacement TXProbe::Placement(Window Win) {
  TPlacement p;
  // A failed read gives all zero, not partly filled fields.
  if (!Geometry(Win, p.X, p.Y, p.W, p.H)) return {};
  return p;
}

std::ostream &operator<<(std::ostream &Out, const TPlacement &P) {
  // Writes width x height + x + y, for example 640x480+10+20.
  return Out << P.W << "x" << P.H << "+" << P.X << "+" << P.Y;
}

std::string TXProbe::Property(Window Win, const char *Name, const char *Type) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  std::string result;
  // A null Type accepts any type. XInternAtom with False creates atoms that do not exist yet.
  const Atom wanted = Type == nullptr ? AnyPropertyType : XInternAtom(Dpy_, Type, False);
  // The length is counted in 32-bit units, so up to 4 MiB is read; the rest stays unread.
  if (XGetWindowProperty(Dpy_, Win, XInternAtom(Dpy_, Name, False), 0, 1 << 20, False, wanted,
                         &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    // Xlib returns 32-bit data as an array of long. So three format-32 items are 3 * sizeof(long)
    // bytes, 24 on a 64-bit Linux.
    const std::size_t unit = format == 8 ? 1 : format == 16 ? sizeof(short) : sizeof(long);
    result.assign(reinterpret_cast<const char *>(data), count * unit);
    XFree(data);
  }
  return result;
}

void TXProbe::Key(const char *Keysym, bool Press) {
  // A keysym with no key in the current keymap gives keycode 0.
  const KeyCode code = XKeysymToKeycode(Dpy_, XStringToKeysym(Keysym));
  XTestFakeKeyEvent(Dpy_, code, Press ? True : False, CurrentTime);
  // Only a flush: the server may not have processed the event when this returns.
  XFlush(Dpy_);
}

void TXProbe::Tap(const char *Keysym) {
  // Press and release go out back to back, with no pause between them.
  Key(Keysym, true);
  Key(Keysym, false);
}

void TXProbe::MoveTo(int X, int Y) {
  // Absolute root coordinates on the default screen.
  XTestFakeMotionEvent(Dpy_, DefaultScreen(Dpy_), X, Y, CurrentTime);
  XFlush(Dpy_);
}

void TXProbe::Button(int Button, bool Press) {
  XTestFakeButtonEvent(Dpy_, static_cast<unsigned>(Button), Press ? True : False, CurrentTime);
  XFlush(Dpy_);
}

void TXProbe::Sync() {
  XSync(Dpy_, False);
}

void TXProbe::SyncDelivered() {
  XSync(Dpy_, False);
  XSync(Dpy_, False);
}

void TXProbe::Close(Window Win) {
  XEvent event{};
  // The ICCCM delete request: WM_PROTOCOLS, with WM_DELETE_WINDOW in l[0] and a timestamp in l[1].
  // An empty event mask delivers it to the client that created the window.
  event.xclient.type = ClientMessage;
  event.xclient.window = Win;
  event.xclient.message_type = XInternAtom(Dpy_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(Dpy_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(Dpy_, Win, False, NoEventMask, &event);
  XFlush(Dpy_);
}

} // namespace testsupport
