// X events into messages, and the pointer and focus services.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <bitset>

#include "x11_internal.h"
#include "x11_keymap.h"

namespace platform::x11 {

namespace {

struct TPointerState {
  THandle Grabbed = 0;
  int OriginX = 0, OriginY = 0; // root position of the grabbing window's client area
  std::bitset<256> KeysDown;    // by X keycode, for the previous-state bit of key messages
  bool Moved = false;           // whether LastX and LastY hold a motion's root position
  int LastX = 0, LastY = 0;
  bool DetectableRepeat = true; // the server reports held keys as presses only
};

TPointerState &Pointer() {
  static TPointerState state;
  return state;
}

TLParam PackPoint(int X, int Y) {
  // Two unsigned 16-bit halves, so points left of or above the window wrap.
  const std::uint32_t packed =
      (static_cast<std::uint32_t>(Y) & 0xFFFF) << 16 | (static_cast<std::uint32_t>(X) & 0xFFFF);
  return static_cast<TLParam>(packed);
}

TWParam MouseKeyFlags(unsigned int State) {
  TWParam flags = 0;
  if (State & Button1Mask) flags |= MK_LBUTTON;
  if (State & Button2Mask) flags |= MK_MBUTTON;
  if (State & Button3Mask) flags |= MK_RBUTTON;
  if (State & ShiftMask) flags |= MK_SHIFT;
  if (State & ControlMask) flags |= MK_CONTROL;
  return flags;
}

// Where a pointer event goes: the capture window, with the position taken
// relative to it wherever the pointer is, or the window under the pointer.
core::TWindowRecord *PointerTarget(::Window EventWindow, int X, int Y, int RootX, int RootY,
                                   int &ClientX, int &ClientY) {
  if (core::TWindowRecord *captured = core::FindWindow(Pointer().Grabbed)) {
    ClientX = RootX - Pointer().OriginX;
    ClientY = RootY - Pointer().OriginY;
    return captured;
  }
  ClientX = X;
  ClientY = Y;
  return FindByNative(EventWindow);
}

// X11: without detectable autorepeat a held key sends a release and a press
// with the same time stamp for every repeat. Such a release is no release.
bool IsRepeatRelease(Display *Dpy, const XKeyEvent &Event) {
  if (Pointer().DetectableRepeat || XEventsQueued(Dpy, QueuedAfterReading) == 0) return false;
  XEvent next;
  XPeekEvent(Dpy, &next);
  return next.type == KeyPress && next.xkey.window == Event.window &&
         next.xkey.keycode == Event.keycode && next.xkey.time == Event.time;
}

void TranslateKey(Display *Dpy, XKeyEvent &Event, bool Press) {
  core::TWindowRecord *target = FindByNative(Event.window);
  if (target == nullptr) return;
  if (!Press && IsRepeatRelease(Dpy, Event)) return;
  KeySym keysym = XkbKeycodeToKeysym(Dpy, static_cast<KeyCode>(Event.keycode), 0, 0);
  // Keypad keys give their digits only while Num Lock is on.
  if ((Event.state & Mod2Mask) != 0) {
    const KeySym second = XkbKeycodeToKeysym(Dpy, static_cast<KeyCode>(Event.keycode), 0, 1);
    if (second >= XK_KP_0 && second <= XK_KP_9) keysym = second;
    if (second == XK_KP_Decimal) keysym = second;
  }
  const std::uint32_t code = VirtualKeyFromKey(KeyNameOf(Dpy, Event.keycode), keysym);
  if (code == 0) return;

  auto &down = Pointer().KeysDown;
  const unsigned keycode = Event.keycode & 0xFF;
  const bool wasDown = down.test(keycode);
  down.set(keycode, Press);

  std::uint32_t lparam = 1; // repeat count
  lparam |= ((keycode - 8) & 0xFFu) << 16;
  if (IsExtendedKey(keysym)) lparam |= 1u << 24;
  if (wasDown || !Press) lparam |= 1u << 30;
  if (!Press) lparam |= 1u << 31;
  // The character the key types (Latin-1, which Windows-1252 extends), for TranslateMessage.
  std::uint8_t character = 0;
  if (Press) {
    char text[8] = {};
    KeySym ignored = 0;
    if (XLookupString(&Event, text, sizeof text, &ignored, nullptr) == 1)
      character = static_cast<std::uint8_t>(text[0]);
  }
  TMsg msg{target->Handle,
           Press ? WM_KEYDOWN : WM_KEYUP,
           code,
           static_cast<TLParam>(lparam),
           static_cast<std::uint32_t>(Event.time),
           {Event.x_root, Event.y_root}};
  core::PostInput(msg, character);
}

void TranslateButton(XButtonEvent &Event, bool Press) {
  int x = 0, y = 0;
  core::TWindowRecord *target =
      PointerTarget(Event.window, Event.x, Event.y, Event.x_root, Event.y_root, x, y);
  if (target == nullptr) return;
  TWParam flags = MouseKeyFlags(Event.state);
  std::uint32_t message = 0;
  switch (Event.button) {
  case Button1:
    message = Press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    flags = Press ? flags | MK_LBUTTON : flags & ~MK_LBUTTON;
    break;
  case Button2:
    message = Press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    flags = Press ? flags | MK_MBUTTON : flags & ~MK_MBUTTON;
    break;
  case Button3:
    message = Press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    flags = Press ? flags | MK_RBUTTON : flags & ~MK_RBUTTON;
    break;
  case Button4:
  case Button5: {
    if (!Press) return;
    // One notch of the wheel is 120, forwards positive; the point is on the screen.
    const std::int16_t delta = Event.button == Button4 ? 120 : -120;
    const TWParam wparam =
        (static_cast<TWParam>(static_cast<std::uint16_t>(delta)) << 16) | (flags & 0xFFFF);
    core::PostInput(TMsg{core::TopLevelOf(target)->Handle,
                         WM_MOUSEWHEEL,
                         wparam,
                         PackPoint(Event.x_root, Event.y_root),
                         static_cast<std::uint32_t>(Event.time),
                         {Event.x_root, Event.y_root}});
    return;
  }
  default: return;
  }
  core::PostInput(TMsg{target->Handle,
                       message,
                       flags,
                       PackPoint(x, y),
                       static_cast<std::uint32_t>(Event.time),
                       {Event.x_root, Event.y_root}});
}

void TranslateMotion(XMotionEvent &Event) {
  // X11: A warp to where the pointer already is still brings a motion event. Only a
  // real change of place is a mouse move: otherwise a window procedure that
  // warps the pointer back to a fixed point on every move (the mouse-free view)
  // would feed itself a move on every frame, and a user's movement falling
  // between its cursor read and its warp would be lost.
  TPointerState &pointer = Pointer();
  if (pointer.Moved && Event.x_root == pointer.LastX && Event.y_root == pointer.LastY) return;
  pointer.Moved = true;
  pointer.LastX = Event.x_root;
  pointer.LastY = Event.y_root;
  int x = 0, y = 0;
  core::TWindowRecord *target =
      PointerTarget(Event.window, Event.x, Event.y, Event.x_root, Event.y_root, x, y);
  if (target == nullptr) return;
  core::PostInput(TMsg{target->Handle,
                       WM_MOUSEMOVE,
                       MouseKeyFlags(Event.state),
                       PackPoint(x, y),
                       static_cast<std::uint32_t>(Event.time),
                       {Event.x_root, Event.y_root}});
}

void TranslateConfigure(XConfigureEvent &Event) {
  core::TWindowRecord *window = FindByNative(Event.window);
  if (window == nullptr || window->Parent != 0) return;
  const int oldW = window->Rect.Right - window->Rect.Left;
  const int oldH = window->Rect.Bottom - window->Rect.Top;
  // X11: The real position on the screen, whatever frame the window manager added.
  int rootX = Event.x, rootY = Event.y;
  ::Window child = 0;
  XTranslateCoordinates(Event.display, Event.window, DefaultRootWindow(Event.display), 0, 0, &rootX,
                        &rootY, &child);
  window->Rect = {rootX, rootY, rootX + Event.width, rootY + Event.height};
  if (Event.width != oldW || Event.height != oldH)
    core::PostInput(TMsg{window->Handle, WM_SIZE, 0, PackPoint(Event.width, Event.height), 0, {}});
}

void Translate(Display *Dpy, XEvent &Event) {
  switch (Event.type) {
  case KeyPress: TranslateKey(Dpy, Event.xkey, true); break;
  case KeyRelease: TranslateKey(Dpy, Event.xkey, false); break;
  case ButtonPress: TranslateButton(Event.xbutton, true); break;
  case ButtonRelease: TranslateButton(Event.xbutton, false); break;
  case MotionNotify: TranslateMotion(Event.xmotion); break;
  case Expose:
    if (Event.xexpose.count == 0)
      if (core::TWindowRecord *window = FindByNative(Event.xexpose.window))
        window->NeedsPaint = true;
    break;
  case ConfigureNotify: TranslateConfigure(Event.xconfigure); break;
  case MapNotify:
    NoteMapped(Event.xmap.window, true);
    // X11: A new top-level window takes the keyboard, as it does on other desktops;
    // without a window manager nobody else would give it the focus.
    if (core::TWindowRecord *window = FindByNative(Event.xmap.window))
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
      if (core::TWindowRecord *window = FindByNative(Event.xclient.window))
        PostMessage(window->Handle, WM_CLOSE, 0, 0);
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
  Pointer().DetectableRepeat = Granted;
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
  ::Window child = 0;
  int x = 0, y = 0;
  XTranslateCoordinates(dpy, native->Id, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
  Pointer().OriginX = x;
  Pointer().OriginY = y;
  Pointer().Grabbed = Window.Handle;
  const int status =
      XGrabPointer(dpy, native->Id, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                   GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  XFlush(dpy);
  return status == GrabSuccess;
}

void UngrabPointer() {
  Pointer().Grabbed = 0;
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

} // namespace platform::x11
