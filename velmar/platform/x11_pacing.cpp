// Frames that nobody can see: while a top-level window of ours is unmapped
// (minimised by a window manager that unmaps, or unmapped by anyone) or in the
// iconic state of the window manager's WM_STATE, a swap into it waits, so
// that a frame loop that draws as fast as it can does not burn a core for
// nobody. Each such frame lasts at least a display's frame period (60 Hz),
// and long enough that the process's CPU time over it is at most a twentieth
// of the time: a frame nobody sees costs as much as one that is seen (a
// software rasterizer draws it whole: 3 to 4 ms of CPU for the demo's scene
// on llvmpipe when frames come this far apart), which at 60 Hz would be a
// fifth of a core. The wait ends early when the window shows again (the
// events that come meanwhile are taken into the queue, where the program
// finds them as before), when the window goes, or when a quit signal comes;
// from then on the swaps go at full speed again. The sound, which plays on
// its own thread, and the keys, which the queue keeps, go on as before.
#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "x11_internal.h"

namespace velmar::platform::x11 {

namespace {

using TClock = std::chrono::steady_clock;

constexpr std::chrono::microseconds FRAME_PERIOD(16667); // 60 Hz
constexpr double CPU_SHARE = 0.05; // of a core, at most, for frames nobody sees

struct TPacing {
  bool Pacing = false; // the previous swap was into a window nobody could see
  TClock::time_point PreviousSwap{};
  std::chrono::nanoseconds PreviousCpu{};
};

// CPU time of the whole process: every thread (the rasterizer's, the sound
// mixer's) works for the frames.
std::chrono::nanoseconds ProcessCpu() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

TPacing &Pacing() {
  static TPacing pacing;
  return pacing;
}

// The backend's data of the top-level window of the window with handle Window.
TNativeWindow *TopLevelNative(THandle Window) {
  core::TWindowRecord *top = core::TopLevelOf(core::FindWindow(Window));
  return top != nullptr ? NativeOf(*top) : nullptr;
}

bool Hidden(const TNativeWindow &Native) {
  return Native.Unmapped || Native.Iconic;
}

// The state in the window manager's WM_STATE property of Id (its first field).
long WmState(Display *Dpy, ::Window Id) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  long state = WithdrawnState;
  if (XGetWindowProperty(Dpy, Id, Atoms().WmState, 0, 2, False, Atoms().WmState, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr) {
    if (format == 32 && count >= 1) state = reinterpret_cast<const long *>(data)[0];
    XFree(data);
  }
  return state;
}

} // namespace

void NoteMapped(::Window Id, bool Mapped) {
  core::TWindowRecord *window = FindByNative(Id);
  if (window == nullptr || window->Parent != 0) return;
  if (TNativeWindow *native = NativeOf(*window)) native->Unmapped = !Mapped;
}

void NoteWindowState(Display *Dpy, const XPropertyEvent &Event) {
  if (Event.atom != Atoms().WmState) return;
  core::TWindowRecord *window = FindByNative(Event.window);
  if (window == nullptr || window->Parent != 0) return;
  const bool iconic = Event.state == PropertyNewValue && WmState(Dpy, Event.window) == IconicState;
  if (TNativeWindow *native = NativeOf(*window)) native->Iconic = iconic;
}

void PaceHiddenFrame(const core::TWindowRecord &Window) {
  TPacing &pacing = Pacing();
  const THandle handle = Window.Handle;
  const TNativeWindow *shown = TopLevelNative(handle);
  if (shown == nullptr || !Hidden(*shown)) {
    pacing.Pacing = false;
    return;
  }
  if (!pacing.Pacing) { // the first frame nobody sees lasts a frame period from now
    pacing.Pacing = true;
    pacing.PreviousSwap = TClock::now();
    pacing.PreviousCpu = ProcessCpu();
  }
  const auto used = ProcessCpu() - pacing.PreviousCpu;
  const auto budget = std::chrono::duration_cast<TClock::duration>(used / CPU_SHARE);
  const TClock::time_point until =
      pacing.PreviousSwap + std::max<TClock::duration>(FRAME_PERIOD, budget);
  for (TClock::time_point now = TClock::now(); now < until; now = TClock::now()) {
    const TNativeWindow *native = TopLevelNative(handle);
    Display *dpy = Connection();
    if (native == nullptr || !Hidden(*native) || dpy == nullptr || QuitSignal() != 0) break;
    XFlush(dpy);
    if (XPending(dpy) > 0) {
      PumpEvents(); // a map, a destruction or a loss changes what the next turn finds
      continue;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
    pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {core::QuitSignalFd(), POLLIN, 0}};
    ::poll(fds, 2, static_cast<int>(left.count()));
  }
  pacing.PreviousSwap = TClock::now();
  pacing.PreviousCpu = ProcessCpu();
}

} // namespace velmar::platform::x11
