// Looking at windows and driving input from outside, as a user would: our own
// connection to the X server, window lookup by title, geometry, properties,
// and real key and pointer events through the XTEST extension.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <ostream>
#include <string>

namespace testsupport {

// Where a window is on the root and how large it is.
struct TPlacement {
  int X = 0, Y = 0, W = 0, H = 0;
  bool operator==(const TPlacement &) const = default;
};
std::ostream &operator<<(std::ostream &Out, const TPlacement &P);

class TXProbe {
public:
  // Connects to Name (empty: $DISPLAY), waiting while the server cannot take
  // the connection yet.
  explicit TXProbe(const std::string &Name = "");
  ~TXProbe();
  TXProbe(const TXProbe &) = delete;
  TXProbe &operator=(const TXProbe &) = delete;

  Display *Dpy() const { return Dpy_; }
  bool Ok() const { return Dpy_ != nullptr; }

  // A mapped top-level window whose WM_NAME is Title, inside a window
  // manager's frame or not; 0 if none within Limit.
  Window WaitForWindow(const std::string &Title,
                       std::chrono::milliseconds Limit = std::chrono::seconds(10));
  // Waits until Win (or a window inside it) has the keyboard focus, so typed
  // keys reach it.
  bool WaitForFocus(Window Win, std::chrono::milliseconds Limit = std::chrono::seconds(10));
  // A window titled Title that is mapped and has the focus, 0 if none within
  // Limit. Driven by the server's map and focus events rather than by looking
  // from time to time, so that it returns as soon as a person could type
  // into the window (for the benchmarks that answer a box at once).
  Window WaitForFocusedWindow(const std::string &Title,
                              std::chrono::milliseconds Limit = std::chrono::seconds(10));
  bool WaitForWindowGone(Window Win, std::chrono::milliseconds Limit = std::chrono::seconds(10));
  // Position on the root and size of a window.
  bool Geometry(Window Win, int &X, int &Y, int &W, int &H);
  TPlacement Placement(Window Win); // all zero for a window that is gone
  std::string Property(Window Win, const char *Name, const char *Type); // raw bytes
  std::string WmName(Window Win);

  // Real input through XTEST; Key is a keysym name such as "Left" or "1".
  void Key(const char *Keysym, bool Press);
  void Tap(const char *Keysym);
  void MoveTo(int X, int Y);
  void Button(int Button, bool Press);
  void Sync();
  // Returns once the server has handled every request sent so far and has
  // written the events they caused to each client's connection: the server
  // flushes all output before it reads a client's next request, so the second
  // of two round trips comes after the flush that carried those events.
  void SyncDelivered();
  // Asks the window to close, as the close button of a frame does.
  void Close(Window Win);

private:
  // A viewable window named Title among Parent's descendants, Depth levels down.
  Window FindNamed(Window Parent, const std::string &Title, int Depth);
  // A viewable window named Title: a top-level one, or one inside a window
  // manager's frame.
  Window MappedWindow(const std::string &Title);
  bool FocusIsIn(Window Win);
  // Waits up to Limit for an event of the probe's connection; false when none came.
  bool NextEvent(XEvent &Event, std::chrono::milliseconds Limit);

  Display *Dpy_ = nullptr;
};

} // namespace testsupport
