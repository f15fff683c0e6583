// Shared pieces of the X11 backend's own files (x11_*.cpp); nothing else
// includes this header.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

#include "backend.h"
#include "core.h"

namespace velmar::platform::x11 {

// ---- Connection and errors (x11_connection.cpp) -------------------------------------

// The shared connection, opened from $DISPLAY on first use; null without one
// and once it is lost, so that nothing is asked of a server that has gone.
// Waits for the preparation (x11_prepare.cpp) to end first.
Display *Connection();
// The same for the preparation's own thread: opens the connection unless it
// has been tried, and leaves it untried when it cannot be opened, so that the
// first use tries again. Installs no process-wide handler.
Display *OpenConnectionAhead();
// Whether the shared connection has been tried (it may have failed).
bool ConnectionTried();
// Whether the server has the GLX extension (known once the connection is open).
bool HasGlx();
// Whether Dpy is the shared connection.
bool IsSharedConnection(Display *Dpy);
// The handler of X errors that the first Connection() installs for the
// process, and that the message box passes the shared connection's errors to.
int HandleError(Display *Dpy, XErrorEvent *Error);
// Whether the server has closed the shared connection. One line on standard
// error says so when it happens.
bool ConnectionLost();
// Once after the loss: lets go of the GL context and tells the core that
// every window is gone. Called where the loss is met (the pump, the swap).
void ReportConnectionLoss();
// A broken connection no longer ends the process: the Xlib call that meets it
// returns, OnLoss(Dpy, Data) is called (it may be called again), and later
// calls on Dpy do nothing.
void KeepGoingAfterConnectionLoss(Display *Dpy, XIOErrorExitHandler OnLoss, void *Data);
// Before closing such a connection.
void ForgetConnection(Display *Dpy);

struct TAtoms {
  Atom WmProtocols = None, WmDeleteWindow = None;
  Atom NetWmName = None, Utf8String = None;
  Atom NetWmState = None, NetWmStateFullscreen = None;
  Atom NetSupported = None, NetWmPid = None, NetWmIcon = None;
  Atom MotifWmHints = None;
  Atom WmState = None;
};
const TAtoms &Atoms();

// Collects the X errors of the requests made while it lives, so that a
// request whose failure matters is told apart from the expected ones. Failed()
// waits for the server's answer to everything sent so far.
class TErrorTrap {
public:
  explicit TErrorTrap(Display *Dpy);
  ~TErrorTrap();
  TErrorTrap(const TErrorTrap &) = delete;
  TErrorTrap &operator=(const TErrorTrap &) = delete;
  // True when a request made since the trap was set failed; names it in Error.
  bool Failed(std::string *Error = nullptr);

private:
  Display *Dpy;
  TErrorTrap *Outer;
  unsigned long FirstSerial;
  int Code = 0;
  unsigned char Request = 0;
  bool Synced = false;
  friend int HandleError(Display *, XErrorEvent *);
};

// The text of an X error code, for messages.
std::string ErrorText(Display *Dpy, int Code);

// ---- Preparation while the first box waits (x11_prepare.cpp) ---------------------------

// Starts, on a thread of its own, what the first GL window will need, when
// the first message box comes before the shared connection was tried.
void StartPreparation();
// Waits for it to end; harmless when none runs. From then on everything is
// the main thread's again.
void FinishPreparation();

// ---- Windows (x11_windows.cpp) -------------------------------------------------------

// What the backend keeps of each of our windows.
struct TNativeWindow {
  ::Window Id = 0;
  VisualID Visual = 0;
  // A top-level window that nobody can see (x11_pacing.cpp): unmapped since
  // the last map, or iconic in the window manager's WM_STATE.
  bool Unmapped = false;
  bool Iconic = false;
};
// The record behind one of our X windows, or null.
core::TWindowRecord *FindByNative(::Window Id);
// The backend's data of a window, or null when it has no X window.
TNativeWindow *NativeOf(const core::TWindowRecord &Window);

bool CreateNative(core::TWindowRecord &Window);
void DestroyNative(core::TWindowRecord &Window);
// Another client destroyed one of our X windows (DestroyNotify): forgets it
// and its descendants and tells the core, which destroys the record.
void NativeDestroyed(::Window Id);
// The connection is lost: every native window went with it; forgets them all
// (Native = 0) before the core is told.
void ForgetAllNatives();
void ShowNative(core::TWindowRecord &Window, bool Show);
void MoveNative(core::TWindowRecord &Window);
int ScreenWidth();
int ScreenHeight();

// The visual that top-level windows are made with, so that the best GL
// configuration can draw into them (x11_gl.cpp).
struct TVisualChoice {
  Visual *XVisual = nullptr;
  int Depth = 0;
  VisualID VisualId = 0;
  Colormap XColormap = 0;
};
TVisualChoice WindowVisual(Display *Dpy);

// ---- Events, pointer and focus (x11_events.cpp) -------------------------------------------

void PumpEvents();
bool WaitForEvent();
bool GrabPointer(core::TWindowRecord &Window);
void UngrabPointer();
bool QueryPointer(TPoint &Point);
bool WarpPointer(std::int32_t X, std::int32_t Y);
THandle FocusWindow();
// Whether the server reports a held key as presses only (detectable autorepeat);
// when it does not, the event loop drops the release of each repeat itself.
void SetDetectableAutoRepeat(bool Granted);

// ---- OpenGL surface (x11_gl.cpp) --------------------------------------------------------

int ChooseFormat(const core::TWindowRecord &Window, const TPixelFormatDescriptor &Request);
int DescribeFormat(int Format, TPixelFormatDescriptor &Description);
void *CreateContext(int Format);
bool MakeCurrent(const core::TWindowRecord *Window, void *Context);
void DestroyContext(void *Context);
bool Swap(const core::TWindowRecord &Window);

// ---- Frames that nobody can see (x11_pacing.cpp) -----------------------------------------

// A top-level window of ours was mapped or unmapped (MapNotify, UnmapNotify).
void NoteMapped(::Window Id, bool Mapped);
// A property of one of our windows changed; WM_STATE tells whether it is iconic.
void NoteWindowState(Display *Dpy, const XPropertyEvent &Event);
// After a swap into Window: while its top-level window cannot be seen, waits
// out the rest of the frame (at least a display's frame period, and at most a
// twentieth of a core of CPU time), ending early when it shows again, goes,
// or a quit signal comes.
void PaceHiddenFrame(const core::TWindowRecord &Window);

// ---- Colours and painting (x11_paint.cpp) --------------------------------------------------

// The pixel of a colour (0x00RRGGBB) in a true-colour visual; a 32-deep
// visual's alpha bits are set (opaque).
unsigned long PixelOfColour(const XVisualInfo &Info, std::uint32_t Rgb);
// The same for a visual id (white when the visual is unknown).
unsigned long PixelOfColour(Display *Dpy, VisualID Visual, std::uint32_t Rgb);
// The pixel value of a brush's colour in the visual (white for none).
unsigned long BrushPixel(Display *Dpy, VisualID Visual, THandle Brush);
void DrawTextParts(core::TWindowRecord &Window, const std::vector<backend::TTextPart> &Parts);
int TextLineHeight();

// ---- Pictures (x11_pictures.cpp) -------------------------------------------------------------

bool PutPixels(core::TWindowRecord &Window, std::int32_t X, std::int32_t Y, std::int32_t W,
               std::int32_t H, const std::uint32_t *Pixels, std::int32_t Pitch);
void ShapeWindow(core::TWindowRecord &Window, const std::vector<TRect> *Rects);

// ---- Cursors and icons (x11_cursors.cpp) -------------------------------------------------

// Gives a new X window its class cursor and, when top-level, its icon.
void ApplyClassCursorAndIcon(Display *Dpy, const core::TWindowRecord &Window, ::Window Id);

// ---- Message box (x11_message_box.cpp) -------------------------------------------------------

bool ShowMessageBox(THandle Owner, const char *Text, const char *Caption, std::uint32_t Type,
                    int &Answer);

} // namespace velmar::platform::x11
