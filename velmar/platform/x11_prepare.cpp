// The work that the first GL window will need, done while the program's first
// message box waits for its answer: a program that asks a question before its
// window (as the demo asks about full screen) then finds the shared
// connection open, the GL driver loaded with its configurations, the window
// visual chosen for a typical GL request and the libraries named to
// LoadLibraryAhead in memory. After the answer only the window, its pixel
// format and context and the program's own set-up remain.
//
// The work runs on a thread of its own (the libraries on a second one, which
// touches no X connection), started when the box starts and joined before the
// box returns (and before any other use of the shared connection), so that
// loading the driver overlaps with making and showing the box and with the
// person reading it. Nothing of it can be seen: no window, no message, no
// sound. While it runs the main thread touches only the box's own
// connection; the thread touches only the shared connection, which nothing
// else uses before the join. Xlib is thread-safe (XInitThreads), and the
// thread runs inside the box's own error handler, which passes the shared
// connection's errors to the backend's handler; the process-wide handlers are
// installed by the first use of the connection after the box, where they
// always were. A failure on the way is not reported here: the window's
// creation meets it again after the answer and reports it as it always has.
#include <X11/Xlib.h>

#include <cstdlib>
#include <thread>

#include "trace.h"
#include "x11_internal.h"

namespace velmar::platform::x11 {

namespace {

struct TPreparation {
  bool Started = false;
  std::thread Worker;    // the connection and the GL driver
  std::thread Libraries; // the libraries named ahead
};

TPreparation &Preparation() {
  static TPreparation preparation;
  return preparation;
}

void Prepare() {
  Display *dpy = OpenConnectionAhead();
  if (dpy != nullptr && HasGlx()) WindowVisual(dpy);
}

} // namespace

void StartPreparation() {
  TPreparation &preparation = Preparation();
  if (preparation.Started || ConnectionTried()) return;
  preparation.Started = true;
  const char *name = std::getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0') return;
  if (XInitThreads() == 0) return;
  Trace("preparing the GL window while the box waits");
  preparation.Worker = std::thread(Prepare);
  // Apart, so that they load while the GL library sets up its screen (their
  // loading waits for the driver's, which holds the loader's lock).
  preparation.Libraries = std::thread(LoadLibrariesAhead);
}

void FinishPreparation() {
  TPreparation &preparation = Preparation();
  if (preparation.Worker.joinable()) preparation.Worker.join();
  if (preparation.Libraries.joinable()) preparation.Libraries.join();
}

} // namespace velmar::platform::x11
