// X events into the core's typed input calls, and the pointer and focus services.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include "x11_internal.h"
#include "x11_keymap.h"

namespace velmar::platform::x11 {

namespace {

struct TEventState {
  bool Moved = false; // whether LastX and LastY hold a motion's root position
  int LastX = 0, LastY = 0;
  bool DetectableRepeat = true; // the server reports held keys as presses only
};

TEventState &Events() {
  static TEventState state;
  return state;
}

core::THeldKeys HeldKeys(unsigned int State) {
  core::THeldKeys held;
  held.Left = (State & Button1Mask) != 0;
  held.Middle = (State & Button2Mask) != 0;
  held.Right = (State & Button3Mask) != 0;
  held.Shift = (State & ShiftMask) != 0;
  held.Control = (State & ControlMask) != 0;
  return held;
}

// A pointer event as the core takes it: our window that the event names, the
// pointer's place on the screen, and what was held.
core::TPointerInput PointerAt(::Window EventWindow, int RootX, int RootY, unsigned int State,
                              ::Time Time) {
  core::TPointerInput at;
  const core::TWindowRecord *under = FindByNative(EventWindow);
  at.Under = under != nullptr ? under->Handle : 0;
  at.Screen = {RootX, RootY};
  at.Held = HeldKeys(State);
  at.Time = static_cast<std::uint32_t>(Time);
  return at;
}

// X11: without detectable autorepeat a held key sends a release and a press
// with the same time stamp for every repeat. Such a release is no release.
bool IsRepeatRelease(Display *Dpy, const XKeyEvent &Event) {
  if (Events().DetectableRepeat || XEventsQueued(Dpy, QueuedAfterReading) == 0) return false;
  XEvent next;
  XPeekEvent(Dpy, &next);
  return next.type == KeyPress && next.xkey.window == Event.window &&
         next.xkey.keycode == Event.keycode && next.xkey.time == Event.time;
}

void TranslateKey(Display *Dpy, XKeyEvent &Event, bool Press) {
  const core::TWindowRecord *target = FindByNative(Event.window);
  if (target == nullptr) return;
  if (!Press && IsRepeatRelease(Dpy, Event)) return;
  KeySym keysym = XkbKeycodeToKeysym(Dpy, static_cast<KeyCode>(Event.keycode), 0, 0);
  // Keypad keys give their digits only while Num Lock is on.
  if ((Event.state & Mod2Mask) != 0) {
    const KeySym second = XkbKeycodeToKeysym(Dpy, static_cast<KeyCode>(Event.keycode), 0, 1);
    if (second >= XK_KP_0 && second <= XK_KP_9) keysym = second;
    if (second == XK_KP_Decimal) keysym = second;
  }
  core::TKeyInput key;
  key.VirtualKey = VirtualKeyFromKey(KeyNameOf(Dpy, Event.keycode), keysym);
  if (key.VirtualKey == 0) return;
  // X11: keycodes are the keyboard's scan codes plus 8.
  key.ScanCode = static_cast<std::uint8_t>((Event.keycode - 8) & 0xFF);
  key.Extended = IsExtendedKey(keysym);
  key.Pressed = Press;
  key.Time = static_cast<std::uint32_t>(Event.time);
  key.Screen = {Event.x_root, Event.y_root};
  // The character the key types (Latin-1, which Windows-1252 extends), for TranslateMessage.
  if (Press) {
    char text[8] = {};
    KeySym ignored = 0;
    if (XLookupString(&Event, text, sizeof text, &ignored, nullptr) == 1)
      key.Character = static_cast<std::uint8_t>(text[0]);
  }
  core::InputKey(target->Handle, key);
}

void TranslateButton(XButtonEvent &Event, bool Press) {
  const core::TPointerInput at =
      PointerAt(Event.window, Event.x_root, Event.y_root, Event.state, Event.time);
  switch (Event.button) {
  case Button1: core::InputButton(at, core::TMouseButton::LEFT, Press); break;
  case Button2: core::InputButton(at, core::TMouseButton::MIDDLE, Press); break;
  case Button3: core::InputButton(at, core::TMouseButton::RIGHT, Press); break;
  // X11: the wheel is two more buttons; a notch is a press and a release.
  case Button4:
    if (Press) core::InputWheel(at, 1);
    break;
  case Button5:
    if (Press) core::InputWheel(at, -1);
    break;
  default: break;
  }
}

void TranslateMotion(XMotionEvent &Event) {
  // X11: A warp to where the pointer already is still brings a motion event. Only a
  // real change of place is a mouse move: otherwise a window procedure that
  // warps the pointer back to a fixed point on every move (the mouse-free view)
  // would feed itself a move on every frame, and a user's movement falling
  // between its cursor read and its warp would be lost.
  TEventState &events = Events();
  if (events.Moved && Event.x_root == events.LastX && Event.y_root == events.LastY) return;
  events.Moved = true;
  events.LastX = Event.x_root;
  events.LastY = Event.y_root;
  core::InputPointerMove(
      PointerAt(Event.window, Event.x_root, Event.y_root, Event.state, Event.time));
}

// Tells the core where a top-level window's client area is on the screen, W x H.
void ReportPlace(Display *Dpy, ::Window Win, int W, int H) {
  const core::TWindowRecord *window = FindByNative(Win);
  if (window == nullptr || window->Parent != 0) return;
  // X11: The real position on the screen, whatever frame the window manager added.
  int rootX = 0, rootY = 0;
  ::Window child = 0;
  XTranslateCoordinates(Dpy, Win, DefaultRootWindow(Dpy), 0, 0, &rootX, &rootY, &child);
  core::InputPlace(window->Handle, {rootX, rootY, rootX + W, rootY + H});
}

// X11: Whether a focus change on one of our top-level windows moves the
// keyboard into or out of it. Only a move into one of its own child windows
// (NotifyInferior) leaves it where it was. Every mode counts: a window
// manager's window switcher (Alt+Tab) takes the keyboard with a grab
// (NotifyGrab) before it moves the focus, and gives it back with NotifyUngrab
// when the user comes back; a key let go during the grab goes to the switcher,
// so a loss that skipped the grab modes would leave that key held.
bool FocusMoved(const XFocusChangeEvent &Event) {
  return Event.detail != NotifyInferior;
}

void Translate(Display *Dpy, XEvent &Event) {
  switch (Event.type) {
  case KeyPress: TranslateKey(Dpy, Event.xkey, true); break;
  case KeyRelease: TranslateKey(Dpy, Event.xkey, false); break;
  case ButtonPress: TranslateButton(Event.xbutton, true); break;
  case ButtonRelease: TranslateButton(Event.xbutton, false); break;
  case MotionNotify: TranslateMotion(Event.xmotion); break;
  case FocusIn:
  case FocusOut:
    if (FocusMoved(Event.xfocus))
      if (const core::TWindowRecord *window = FindByNative(Event.xfocus.window))
        if (window->Parent == 0) core::InputFocusChange(window->Handle, Event.type == FocusIn);
    break;
  case Expose:
    if (Event.xexpose.count == 0)
      if (const core::TWindowRecord *window = FindByNative(Event.xexpose.window))
        core::InputPaint(window->Handle);
    break;
  case ConfigureNotify:
    ReportPlace(Dpy, Event.xconfigure.window, Event.xconfigure.width, Event.xconfigure.height);
    break;
  case ReparentNotify:
    // X11: a window manager's frame moves the window without a ConfigureNotify of its own.
    if (const core::TWindowRecord *window = FindByNative(Event.xreparent.window))
      ReportPlace(Dpy, Event.xreparent.window, window->Rect.Right - window->Rect.Left,
                  window->Rect.Bottom - window->Rect.Top);
    break;
  case MapNotify:
    NoteMapped(Event.xmap.window, true);
    // X11: A new top-level window takes the keyboard, as it does on other desktops;
    // without a window manager nobody else would give it the focus.
    if (const core::TWindowRecord *window = FindByNative(Event.xmap.window))
      if (window->Parent == 0) XSetInputFocus(Dpy, Event.xmap.window, RevertToParent, CurrentTime);
    break;
  case UnmapNotify: NoteMapped(Event.xunmap.window, false); break;
  case PropertyNotify: NoteWindowState(Dpy, Event.xproperty); break;
  case DestroyNotify:
    // Selected with StructureNotifyMask on each of our windows: the event names
    // the window itself, whoever destroyed it.
    if (Event.xdestroywindow.event == Event.xdestroywindow.window)
      NativeDestroyed(Event.xdestroywindow.window);
    break;
  case ClientMessage:
    if (Event.xclient.message_type == Atoms().WmProtocols &&
        static_cast<Atom>(Event.xclient.data.l[0]) == Atoms().WmDeleteWindow)
      if (const core::TWindowRecord *window = FindByNative(Event.xclient.window))
        core::InputClose(window->Handle);
    break;
  default: break;
  }
}

// Our window at or above an X window, walking up through frames.
core::TWindowRecord *OursAtOrAbove(Display *Dpy, ::Window Win) {
  for (int depth = 0; Win != 0 && depth < 32; ++depth) {
    if (core::TWindowRecord *record = FindByNative(Win)) return core::TopLevelOf(record);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(Dpy, Win, &root, &parent, &children, &count)) return nullptr;
    if (children != nullptr) XFree(children);
    if (parent == root) return nullptr;
    Win = parent;
  }
  return nullptr;
}

// Our window at or below an X window on the pointer's path (through frames).
core::TWindowRecord *OursUnderPointer(Display *Dpy) {
  ::Window current = DefaultRootWindow(Dpy);
  for (int depth = 0; depth < 32; ++depth) {
    ::Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    if (!XQueryPointer(Dpy, current, &root, &child, &rx, &ry, &wx, &wy, &mask) || child == 0)
      return nullptr;
    if (core::TWindowRecord *record = FindByNative(child)) return core::TopLevelOf(record);
    current = child;
  }
  return nullptr;
}

} // namespace

void SetDetectableAutoRepeat(bool Granted) {
  Events().DetectableRepeat = Granted;
}

void PumpEvents() {
  Display *dpy = Connection();
  // X11: A burst (a fast mouse) can be larger than what the socket holds, and the
  // server sends the rest only as we read. After a large batch a round trip
  // makes the server hand over everything it has queued for us, so that the
  // whole burst is merged now instead of trickling in over many frames.
  constexpr int BURST = 64, MAX_ROUNDS = 16;
  for (int round = 0; dpy != nullptr && round < MAX_ROUNDS; ++round) {
    int taken = 0;
    // Nothing more is asked of a connection found lost on the way.
    while (!ConnectionLost() && XPending(dpy) > 0) {
      XEvent event;
      XNextEvent(dpy, &event);
      Translate(dpy, event);
      ++taken;
    }
    if (taken < BURST || ConnectionLost()) break;
    XSync(dpy, False);
  }
  // A lost connection took every window with it, whichever call met the loss.
  ReportConnectionLoss();
}

bool WaitForEvent() {
  Display *dpy = Connection();
  if (dpy == nullptr) return false;
  XFlush(dpy);
  if (XPending(dpy) > 0 || ConnectionLost()) return true;
  // A quit signal wakes the wait too (its pipe is -1 without handlers, which poll skips).
  pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {core::QuitSignalFd(), POLLIN, 0}};
  ::poll(fds, 2, -1);
  return true;
}

bool GrabPointer(core::TWindowRecord &Window) {
  Display *dpy = Connection();
  const TNativeWindow *native = NativeOf(Window);
  if (dpy == nullptr || native == nullptr) return false;
  const int status =
      XGrabPointer(dpy, native->Id, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                   GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  XFlush(dpy);
  return status == GrabSuccess;
}

void UngrabPointer() {
  Display *dpy = Connection();
  if (dpy == nullptr) return;
  XUngrabPointer(dpy, CurrentTime);
  XFlush(dpy);
}

bool QueryPointer(TPoint &Point) {
  Display *dpy = Connection();
  if (dpy == nullptr) return false;
  ::Window root = 0, child = 0;
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  if (!XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &rx, &ry, &wx, &wy, &mask))
    return false;
  Point = {rx, ry};
  return true;
}

bool WarpPointer(std::int32_t X, std::int32_t Y) {
  Display *dpy = Connection();
  if (dpy == nullptr) return false;
  XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, X, Y);
  // X11: Wait until the server has moved the pointer, so that a movement made after
  // this call (by the user or another client) is never undone by the warp.
  XSync(dpy, False);
  return true;
}

THandle FocusWindow() {
  Display *dpy = Connection();
  if (dpy == nullptr) return 0;
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(dpy, &focus, &revert);
  core::TWindowRecord *record = nullptr;
  if (focus == PointerRoot)
    record = OursUnderPointer(dpy); // the keyboard follows the pointer
  else if (focus != None)
    record = OursAtOrAbove(dpy, focus);
  return record != nullptr ? record->Handle : 0;
}

} // namespace velmar::platform::x11
