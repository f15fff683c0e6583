// The X side of our windows: top-level windows with their title, frame hints
// and identity, and child windows inside them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "report.h"
#include "text.h"
#include "trace.h"
#include "x11_cursors.h"
#include "x11_internal.h"

namespace velmar::platform::x11 {

namespace {

// Our windows by their X id, and what we keep of each.
std::unordered_map<::Window, THandle> &ByNative() {
  // Each of our X windows by its X id, mapped to the handle of its record; filled by CreateNative
  // and emptied by Forget and ForgetAllNatives.
  static std::unordered_map<::Window, THandle> windows;
  return windows;
}
// Per record handle, the X window id and the visual id it was made with; an entry exists only
// while the X window is ours.
std::unordered_map<THandle, TNativeWindow> &Natives() {
  static std::unordered_map<THandle, TNativeWindow> natives;
  return natives;
}

// Motif window-manager hints: which decorations and functions a frame offers.
struct TMotifHints {
  // Format-32 property data is passed to Xlib as an array of long, so these five fields are
  // unsigned long (long for InputMode) to match the five elements sent in SetFrameHints.
  unsigned long Flags = 0;
  unsigned long Functions = 0;
  unsigned long Decorations = 0;
  long InputMode = 0;
  unsigned long State = 0;
};
constexpr unsigned long MWM_HINTS_FUNCTIONS = 1, MWM_HINTS_DECORATIONS = 2;
constexpr unsigned long MWM_FUNC_RESIZE = 2, MWM_FUNC_MOVE = 4, MWM_FUNC_MINIMIZE = 8,
                        MWM_FUNC_MAXIMIZE = 16, MWM_FUNC_CLOSE = 32;
constexpr unsigned long MWM_DECOR_BORDER = 2, MWM_DECOR_RESIZEH = 4, MWM_DECOR_TITLE = 8,
                        MWM_DECOR_MENU = 16, MWM_DECOR_MINIMIZE = 32, MWM_DECOR_MAXIMIZE = 64;

// Looks for Feature in the root window's _NET_SUPPORTED atom list, reading up to 4096 entries; any
// read failure counts as unsupported.
bool WindowManagerSupports(Display *Dpy, Atom Feature) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  if (XGetWindowProperty(Dpy, DefaultRootWindow(Dpy), Atoms().NetSupported, 0, 4096, False, XA_ATOM,
                         &type, &format, &count, &after, &data) != Success ||
      data == nullptr)
    return false;
  const Atom *atoms = reinterpret_cast<const Atom *>(data);
  const bool found = std::find(atoms, atoms + count, Feature) != atoms + count;
  XFree(data);
  return found;
}

// X11: Windows-1252 bytes for WM_NAME, which holds Latin-1: the few characters
// that Latin-1 lacks become '?'.
std::string LatinTitle(const std::string &Title) {
  std::string latin = Title;
  for (char &c : latin) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte < 0xA0) c = '?';
  }
  return latin;
}

// Writes the title twice: the legacy WM_NAME in Latin-1 and _NET_WM_NAME in UTF-8.
void SetTitle(Display *Dpy, ::Window Win, const std::string &Title) {
  const std::string latin = LatinTitle(Title);
  XStoreName(Dpy, Win, latin.c_str());
  const std::string utf8 = AnsiToUtf8(Title.c_str());
  XChangeProperty(Dpy, Win, Atoms().NetWmName, Atoms().Utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(utf8.data()),
                  static_cast<int>(utf8.size()));
}

// Called from CreateNative before the window is first mapped, and again from MoveNative for every
// move of a top-level window.
void SetFrameHints(Display *Dpy, ::Window Win, const core::TWindowRecord &Window) {
  const std::uint32_t style = Window.Style;
  // Sizes are clamped to at least 1, because the X protocol refuses windows with a zero width or
  // height.
  const int w = std::max(Window.Rect.Right - Window.Rect.Left, 1);
  const int h = std::max(Window.Rect.Bottom - Window.Rect.Top, 1);

  XSizeHints *size = XAllocSizeHints();
  // X11: The position names the frame's top-left corner, so (0, 0) puts the whole
  // window, frame included, in the screen's corner.
  size->flags = USPosition | PPosition | USSize | PSize | PWinGravity;
  size->x = Window.Rect.Left;
  size->y = Window.Rect.Top;
  size->width = w;
  size->height = h;
  size->win_gravity = NorthWestGravity;
  // A window without WS_THICKFRAME has its minimum and maximum set to its own size. For example, a
  // Rect from 100 to 740 across gives w = 640, so min_width = max_width = 640.
  if ((style & WS_THICKFRAME) == 0) {
    size->flags |= PMinSize | PMaxSize;
    size->min_width = size->max_width = w;
    size->min_height = size->max_height = h;
  }
  XSetWMNormalHints(Dpy, Win, size);
  XFree(size);

  TMotifHints motif;
  motif.Flags = MWM_HINTS_FUNCTIONS | MWM_HINTS_DECORATIONS;
  // Moving is always allowed. Each other function is added only for its style bit.
  motif.Functions = MWM_FUNC_MOVE;
  if ((style & WS_SYSMENU) != 0) motif.Functions |= MWM_FUNC_CLOSE;
  if ((style & WS_MINIMIZEBOX) != 0) motif.Functions |= MWM_FUNC_MINIMIZE;
  if ((style & WS_MAXIMIZEBOX) != 0) motif.Functions |= MWM_FUNC_MAXIMIZE;
  if ((style & WS_THICKFRAME) != 0) motif.Functions |= MWM_FUNC_RESIZE;
  // Every bit of WS_CAPTION must be present, not just one of them, for the window to get a title
  // bar and border.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    motif.Decorations = MWM_DECOR_BORDER | MWM_DECOR_TITLE;
    if ((style & WS_SYSMENU) != 0) motif.Decorations |= MWM_DECOR_MENU;
    if ((style & WS_MINIMIZEBOX) != 0) motif.Decorations |= MWM_DECOR_MINIMIZE;
    if ((style & WS_MAXIMIZEBOX) != 0) motif.Decorations |= MWM_DECOR_MAXIMIZE;
    if ((style & WS_THICKFRAME) != 0) motif.Decorations |= MWM_DECOR_RESIZEH;
  } else {
    motif.Decorations = 0; // a pop-up without caption has no frame at all
  }
  XChangeProperty(Dpy, Win, Atoms().MotifWmHints, Atoms().MotifWmHints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(&motif), 5);

  // X11: A caption-less window as large as the screen asks the window manager for
  // its full-screen state; the display mode itself is never changed.
  const bool coversScreen =
      Window.Rect.Left == 0 && Window.Rect.Top == 0 && w == ScreenWidth() && h == ScreenHeight();
  // Full screen is requested only when the window has no caption, sits at (0, 0), has exactly the
  // screen's size, and the window manager lists the fullscreen state as supported.
  if ((style & WS_CAPTION) != WS_CAPTION && coversScreen &&
      WindowManagerSupports(Dpy, Atoms().NetWmStateFullscreen)) {
    const Atom state = Atoms().NetWmStateFullscreen;
    XChangeProperty(Dpy, Win, Atoms().NetWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&state), 1);
  }
}

// res_name is the executable's base name, read through /proc/self/exe, or "velmar" when that link
// cannot be read. res_class is the record's class name.
void SetIdentity(Display *Dpy, ::Window Win, const core::TWindowRecord &Window) {
  XClassHint *hint = XAllocClassHint();
  std::string name = "velmar";
  char path[256] = {};
  // The buffer starts zeroed and readlink writes at most 255 bytes, so the string always keeps a
  // terminating zero.
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length > 0) {
    const char *slash = std::strrchr(path, '/');
    name = slash != nullptr ? slash + 1 : path;
  }
  hint->res_name = name.data();
  hint->res_class = const_cast<char *>(Window.ClassName.c_str());
  XSetClassHint(Dpy, Win, hint);
  XFree(hint);

  // WM_DELETE_WINDOW makes the window manager ask the client to close the window instead of
  // cutting the connection.
  Atom protocols[] = {Atoms().WmDeleteWindow};
  XSetWMProtocols(Dpy, Win, protocols, 1);
  const long pid = static_cast<long>(::getpid());
  XChangeProperty(Dpy, Win, Atoms().NetWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(&pid), 1);
}

} // namespace

// Returns null both for an X id that is not ours and for a handle whose record is gone.
core::TWindowRecord *FindByNative(::Window Id) {
  const auto it = ByNative().find(Id);
  return it != ByNative().end() ? core::FindWindow(it->second) : nullptr;
}

TNativeWindow *NativeOf(const core::TWindowRecord &Window) {
  const auto it = Natives().find(Window.Handle);
  // Both the map entry and a non-zero Window.Native are required.
  return it != Natives().end() && Window.Native != 0 ? &it->second : nullptr;
}

// Returns false without reporting when there is no connection, when a child's parent has no X
// window, or when the connection drops. A refusal by the server is reported. On success the record
// and both maps name the new X window.
bool CreateNative(core::TWindowRecord &Window) {
  Display *dpy = Connection();
  if (dpy == nullptr) return false;
  const int w = std::max(Window.Rect.Right - Window.Rect.Left, 1);
  const int h = std::max(Window.Rect.Bottom - Window.Rect.Top, 1);
  XSetWindowAttributes attributes{};
  unsigned long mask = CWEventMask | CWBorderPixel;
  attributes.border_pixel = 0;
  ::Window xwin = 0;
  VisualID visualId = 0;
  // X errors raised by the requests below are collected here and read through trap.Failed.
  TErrorTrap trap(dpy);

  if (Window.Parent == 0) {
    // Top-level windows get the visual of the best GL configuration, since a
    // window's visual is fixed when it is made and GL must be able to draw there.
    const TVisualChoice visual = WindowVisual(dpy);
    attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | ExposureMask | StructureNotifyMask |
                            FocusChangeMask | PropertyChangeMask;
    attributes.colormap = visual.XColormap;
    attributes.background_pixmap = None; // GL draws every pixel; no flash of background
    mask |= CWColormap | CWBackPixmap;
    xwin = XCreateWindow(dpy, DefaultRootWindow(dpy), Window.Rect.Left, Window.Rect.Top,
                         static_cast<unsigned>(w), static_cast<unsigned>(h), 0, visual.Depth,
                         InputOutput, visual.XVisual, mask, &attributes);
    // The visual id is kept so that children, created with CopyFromParent, can record the same id.
    visualId = visual.VisualId;
    SetTitle(dpy, xwin, Window.Title);
    SetFrameHints(dpy, xwin, Window);
    SetIdentity(dpy, xwin, Window);
  } else {
    core::TWindowRecord *parent = core::FindWindow(Window.Parent);
    const TNativeWindow *parentNative = parent != nullptr ? NativeOf(*parent) : nullptr;
    if (parentNative == nullptr) return false;
    attributes.event_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | ExposureMask |
                            StructureNotifyMask;
    // The null brush paints nothing: what lies under the window stays until the
    // window draws itself.
    const core::TBrush *brush = core::Find<core::TBrush>(Window.Background);
    if (brush != nullptr && brush->Colour == core::NO_COLOUR) {
      attributes.background_pixmap = None;
      mask |= CWBackPixmap;
    } else {
      // The brush colour is converted to a pixel in the parent's visual, because the child
      // inherits that visual.
      attributes.background_pixel = BrushPixel(dpy, parentNative->Visual, Window.Background);
      mask |= CWBackPixel;
    }
    xwin = XCreateWindow(dpy, parentNative->Id, Window.Rect.Left, Window.Rect.Top,
                         static_cast<unsigned>(w), static_cast<unsigned>(h), 0, CopyFromParent,
                         InputOutput, CopyFromParent, mask, &attributes);
    visualId = parentNative->Visual;
  }
  std::string error;
  const bool refused = xwin == 0 || trap.Failed(&error);
  // Lost-connection is checked before the refusal, so a vanished server gives a silent false
  // rather than a report.
  if (ConnectionLost()) return false; // the server went while the window was being made
  if (refused) {
    Report("the X server refused the window: %s", error.c_str());
    // A window the server made but then flagged with an error is destroyed, so no half-made window
    // stays behind.
    if (xwin != 0) XDestroyWindow(dpy, xwin);
    return false;
  }
  // The record and both maps are filled only after every step has succeeded.
  ApplyClassCursorAndIcon(dpy, Window, xwin);
  Window.Native = xwin;
  ByNative()[xwin] = Window.Handle;
  Natives()[Window.Handle] = TNativeWindow{xwin, visualId};
  Trace("window %#lx: X window %#lx", static_cast<unsigned long>(Window.Handle), xwin);
  return true;
}

namespace {

// Forgets the X window of a record and those of its descendants, which the
// server destroys with it.
void Forget(core::TWindowRecord &Window) {
  // The server destroys child windows together with their parent, so the entries of the whole
  // subtree are dropped recursively through Children.
  if (const auto it = Natives().find(Window.Handle); it != Natives().end()) {
    ByNative().erase(it->second.Id);
    Natives().erase(it);
  }
  Window.Native = 0;
  for (THandle child : Window.Children)
    if (core::TWindowRecord *record = core::FindAnyWindow(child)) Forget(*record);
}

} // namespace

// The icon is freed before the window goes. Forget comes last, because native points into
// Natives() and the trace still reads it.
void DestroyNative(core::TWindowRecord &Window) {
  Display *dpy = Connection();
  const TNativeWindow *native = NativeOf(Window);
  if (dpy == nullptr || native == nullptr) return;
  FreeWindowIcon(dpy, native->Id);
  XDestroyWindow(dpy, native->Id);
  // The flush sends the destruction to the server at once, instead of leaving it in Xlib's buffer.
  XFlush(dpy);
  Trace("window %#lx: X window %#lx destroyed", static_cast<unsigned long>(Window.Handle),
        native->Id);
  Forget(Window);
}

// Handles the server's report that an X window was destroyed. Windows we destroyed ourselves are
// no longer in ByNative, so only destructions by another client reach the lines below.
void NativeDestroyed(::Window Id) {
  // Our own destructions have forgotten their windows before the server reports them.
  core::TWindowRecord *window = FindByNative(Id);
  if (window == nullptr) return;
  Trace("window %#lx: X window %#lx destroyed by another client",
        static_cast<unsigned long>(window->Handle), Id);
  if (Display *dpy = Connection()) FreeWindowIcon(dpy, Id);
  Forget(*window);
  core::InputWindowGone(window->Handle);
}

// Clears Native on every record that still exists, then empties both maps without sending any
// request to the server.
void ForgetAllNatives() {
  for (const auto &[handle, native] : Natives())
    if (core::TWindowRecord *window = core::FindAnyWindow(handle)) window->Native = 0;
  Natives().clear();
  ByNative().clear();
}

void ShowNative(core::TWindowRecord &Window, bool Show) {
  Display *dpy = Connection();
  const TNativeWindow *native = NativeOf(Window);
  if (dpy == nullptr || native == nullptr) return;
  // Mapping and unmapping are flushed right away, so the change reaches the screen without waiting
  // for the next request.
  if (Show)
    XMapWindow(dpy, native->Id);
  else
    XUnmapWindow(dpy, native->Id);
  XFlush(dpy);
}

void MoveNative(core::TWindowRecord &Window) {
  Display *dpy = Connection();
  const TNativeWindow *native = NativeOf(Window);
  if (dpy == nullptr || native == nullptr) return;
  const int w = std::max(Window.Rect.Right - Window.Rect.Left, 1);
  const int h = std::max(Window.Rect.Bottom - Window.Rect.Top, 1);
  // The hints are refreshed before the resize. A fixed-size window's min and max would otherwise
  // still hold the old size, and the window manager could clamp the resize to it.
  if (Window.Parent == 0) SetFrameHints(dpy, native->Id, Window);
  XMoveResizeWindow(dpy, native->Id, Window.Rect.Left, Window.Rect.Top, static_cast<unsigned>(w),
                    static_cast<unsigned>(h));
  XFlush(dpy);
}

} // namespace velmar::platform::x11
