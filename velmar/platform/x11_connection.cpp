// The X connection: opened once from $DISPLAY, with the atoms we use, and the
// one place where X errors arrive.
#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/Xext.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <vector>

#include "report.h"
#include "trace.h"
#include "x11_internal.h"

namespace velmar::platform::x11 {

namespace {

// The handlers may run on the preparation's thread (x11_prepare.cpp) while
// the main thread shows a message box: what they read is atomic.
struct TConnection {
  std::atomic<Display *> Dpy = nullptr;
  bool Tried = false;
  std::atomic<bool> Lost = false; // the server closed the connection (killed, xkill, gone)
  bool LossReported = false;      // the windows have been told that they are gone
  TAtoms Atoms;
  std::atomic<int> GlxErrorBase = -1; // first error code of the GLX extension, -1 without it
  TErrorTrap *Trap = nullptr;
  bool HandlersInstalled = false;
};

TConnection &Shared() {
  static TConnection connection;
  return connection;
}

// All in one round trip.
void InternAtoms(Display *Dpy, TAtoms &Table) {
  struct TName {
    const char *Name;
    Atom TAtoms::*Field;
  };
  static const TName names[] = {{"WM_PROTOCOLS", &TAtoms::WmProtocols},
                                {"WM_DELETE_WINDOW", &TAtoms::WmDeleteWindow},
                                {"_NET_WM_NAME", &TAtoms::NetWmName},
                                {"UTF8_STRING", &TAtoms::Utf8String},
                                {"_NET_WM_STATE", &TAtoms::NetWmState},
                                {"_NET_WM_STATE_FULLSCREEN", &TAtoms::NetWmStateFullscreen},
                                {"_NET_SUPPORTED", &TAtoms::NetSupported},
                                {"_NET_WM_PID", &TAtoms::NetWmPid},
                                {"_NET_WM_ICON", &TAtoms::NetWmIcon},
                                {"_MOTIF_WM_HINTS", &TAtoms::MotifWmHints},
                                {"WM_STATE", &TAtoms::WmState}};
  constexpr int COUNT = static_cast<int>(std::size(names));
  char *text[COUNT];
  Atom atoms[COUNT] = {};
  for (int i = 0; i < COUNT; ++i)
    text[i] = const_cast<char *>(names[i].Name);
  XInternAtoms(Dpy, text, COUNT, False, atoms);
  for (int i = 0; i < COUNT; ++i)
    Table.*names[i].Field = atoms[i];
}

// X11: Errors that say a window is already gone. A swap, a release, a focus or a
// destroy aimed at such a window (after the close button, or another client's
// destroy) has no effect; it must never end the process or alarm the user.
bool Expected(const XErrorEvent &Error) {
  if (Error.error_code == BadWindow || Error.error_code == BadDrawable) return true;
  // X11: Giving the focus to a window that was unmapped in the meantime.
  if (Error.error_code == BadMatch && Error.request_code == X_SetInputFocus) return true;
  const int glx = Shared().GlxErrorBase;
  constexpr int GLX_BAD_DRAWABLE = 2, GLX_BAD_CURRENT_WINDOW = 5, GLX_BAD_WINDOW = 12;
  return glx >= 0 && (Error.error_code == glx + GLX_BAD_DRAWABLE ||
                      Error.error_code == glx + GLX_BAD_CURRENT_WINDOW ||
                      Error.error_code == glx + GLX_BAD_WINDOW);
}

// X11: Xlib's default handler of a broken connection ends the process with
// status 1, before the program can close its sound device. For our own
// connections this one returns, and so does their exit handler (libX11 1.8):
// the call that met the broken connection returns with nothing done, and so
// does every later call. Other connections of the program keep the handler
// they had.
// The list is shared by the box's connection and the shared one, which the
// preparation opens on its own thread.
struct TKeptGoing {
  std::mutex Lock;
  std::vector<Display *> Displays;
  XIOErrorHandler Other = nullptr;
};

TKeptGoing &KeptGoing() {
  static TKeptGoing kept;
  return kept;
}

int KeepGoingAfterIOError(Display *Dpy) {
  TKeptGoing &kept = KeptGoing();
  XIOErrorHandler other = nullptr;
  {
    const std::lock_guard<std::mutex> hold(kept.Lock);
    const std::vector<Display *> &ours = kept.Displays;
    if (std::find(ours.begin(), ours.end(), Dpy) != ours.end()) return 0;
    other = kept.Other;
  }
  return other != nullptr ? other(Dpy) : 0;
}

// X11: after the loss the GL library's look-ups of an extension fail, and
// Xlib would report each as a missing extension on standard error.
XextErrorHandler DefaultExtensionError = nullptr;

int QuietAfterLoss(Display *Dpy, const char *Name, const char *Reason) {
  if (Dpy == Shared().Dpy && Shared().Lost) return 0;
  return DefaultExtensionError != nullptr ? DefaultExtensionError(Dpy, Name, Reason) : 0;
}

void SharedConnectionLost(Display *, void *) {
  if (Shared().Lost.exchange(true)) return;
  Report("the connection to the X display was lost");
}

} // namespace

void KeepGoingAfterConnectionLoss(Display *Dpy, XIOErrorExitHandler OnLoss, void *Data) {
  TKeptGoing &kept = KeptGoing();
  {
    const std::lock_guard<std::mutex> hold(kept.Lock);
    if (kept.Other == nullptr) kept.Other = XSetIOErrorHandler(KeepGoingAfterIOError);
    kept.Displays.push_back(Dpy);
  }
  XSetIOErrorExitHandler(Dpy, OnLoss, Data);
}

void ForgetConnection(Display *Dpy) {
  TKeptGoing &kept = KeptGoing();
  const std::lock_guard<std::mutex> hold(kept.Lock);
  std::vector<Display *> &ours = kept.Displays;
  ours.erase(std::remove(ours.begin(), ours.end(), Dpy), ours.end());
}

bool ConnectionLost() {
  return Shared().Lost;
}

void ReportConnectionLoss() {
  TConnection &shared = Shared();
  if (!shared.Lost || shared.LossReported) return;
  shared.LossReported = true;
  // X11: the GL library still holds the context current on a window of the
  // lost connection. Unbinding it is local to this process (direct rendering);
  // the frame loop's last GL calls then go nowhere instead of asking the gone
  // server about the window.
  if (glXGetCurrentContext() != nullptr) glXMakeContextCurrent(shared.Dpy, None, None, nullptr);
  ForgetAllNatives();
  core::InputWindowSystemLost();
}

int HandleError(Display *Dpy, XErrorEvent *Error) {
  TErrorTrap *trap = Shared().Trap;
  if (trap != nullptr && trap->Dpy == Dpy && Error->serial >= trap->FirstSerial) {
    if (trap->Code == 0) {
      trap->Code = Error->error_code;
      trap->Request = Error->request_code;
    }
    return 0;
  }
  const std::string text = ErrorText(Dpy, Error->error_code);
  if (Expected(*Error)) {
    Trace("X error ignored: %s (request %d.%d)", text.c_str(), Error->request_code,
          Error->minor_code);
    return 0;
  }
  Report("X error: %s (request %d.%d)", text.c_str(), Error->request_code, Error->minor_code);
  return 0;
}

TErrorTrap::TErrorTrap(Display *Dpy_)
    : Dpy(Dpy_), Outer(Shared().Trap), FirstSerial(NextRequest(Dpy_)) {
  Shared().Trap = this;
}

TErrorTrap::~TErrorTrap() {
  // The errors of this trap's requests must land here, not after it is gone.
  if (!Synced) XSync(Dpy, False);
  Shared().Trap = Outer;
}

bool TErrorTrap::Failed(std::string *Error) {
  XSync(Dpy, False);
  Synced = true;
  if (Code != 0 && Error != nullptr)
    *Error = ErrorText(Dpy, Code) + " (request " + std::to_string(Request) + ")";
  return Code != 0;
}

std::string ErrorText(Display *Dpy, int Code) {
  char text[160] = {};
  XGetErrorText(Dpy, Code, text, sizeof text);
  return text;
}

Display *OpenConnectionAhead() {
  TConnection &shared = Shared();
  if (shared.Tried) return shared.Lost ? nullptr : shared.Dpy.load();
  const char *name = std::getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0') return nullptr;
  Display *dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    Trace("cannot open display %s", name);
    return nullptr;
  }
  shared.Tried = true;
  KeepGoingAfterConnectionLoss(dpy, SharedConnectionLost, nullptr);
  int opcode = 0, event = 0, error = 0;
  if (XQueryExtension(dpy, "GLX", &opcode, &event, &error)) shared.GlxErrorBase = error;
  // X11: A held key then repeats key presses only, with one release at the end.
  Bool granted = False;
  XkbSetDetectableAutoRepeat(dpy, True, &granted);
  SetDetectableAutoRepeat(granted == True);
  if (granted != True) Trace("detectable autorepeat not granted: repeats are filtered");
  InternAtoms(dpy, shared.Atoms);
  shared.Dpy = dpy;
  Trace("display %s opened", name);
  return dpy;
}

Display *Connection() {
  FinishPreparation();
  TConnection &shared = Shared();
  if (!shared.Tried) {
    OpenConnectionAhead();
    shared.Tried = true;
  }
  // The process-wide handlers come with the first use on the main thread, as
  // the connection opened ahead leaves them to the box it was opened under.
  if (shared.Dpy != nullptr && !shared.HandlersInstalled) {
    shared.HandlersInstalled = true;
    XSetErrorHandler(HandleError);
    DefaultExtensionError = XSetExtensionErrorHandler(QuietAfterLoss);
  }
  return shared.Lost ? nullptr : shared.Dpy.load();
}

bool IsSharedConnection(Display *Dpy) {
  return Dpy != nullptr && Dpy == Shared().Dpy;
}

bool ConnectionTried() {
  return Shared().Tried;
}

bool HasGlx() {
  return Shared().GlxErrorBase >= 0;
}

const TAtoms &Atoms() {
  return Shared().Atoms;
}

int ScreenWidth() {
  Display *dpy = Connection();
  return dpy == nullptr ? 0 : DisplayWidth(dpy, DefaultScreen(dpy));
}

int ScreenHeight() {
  Display *dpy = Connection();
  return dpy == nullptr ? 0 : DisplayHeight(dpy, DefaultScreen(dpy));
}

} // namespace velmar::platform::x11
