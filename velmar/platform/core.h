// The portable core of the platform layer: window records, the object table
// and the thread's message queue. The X11 backend (x11_*.cpp) reads and
// writes these records; the public routines of platform.h are built on them.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform.h"

namespace platform {
struct TCursorImage;
}

namespace platform::core {

struct TClassRecord {
  TWndClassEx Class; // as registered; the strings point into the two below
  std::string Name;  // class name (the key of the registry)
  std::string MenuName;
  std::uint16_t Atom = 0;
};

struct TWindowRecord {
  THandle Handle = 0;
  std::string ClassName;
  TWndProc Proc = nullptr;
  THandle Parent = 0;
  std::vector<THandle> Children;
  std::uint32_t Style = 0;
  std::uint32_t ExStyle = 0;
  std::string Title; // Windows-1252
  TRect
      Rect; // top-level: screen coordinates of the client area; child: in the parent's client area
  std::int32_t Id = 0;    // control identifier of a child window
  THandle Cursor = 0;     // class cursor
  THandle Icon = 0;       // class icon
  THandle Background = 0; // class brush
  bool Visible = false;
  bool NeedsPaint = false;
  bool Destroyed = false;
  bool Creating = false; // inside CreateWindowEx, before WM_CREATE returned
  THandle DC = 0;        // the window's one device context, made on first GetDC
  int PixelFormat = 0;   // set by SetPixelFormat
  std::map<std::string, THandle> Props;
  unsigned long Native = 0; // the X window, 0 without display
  unsigned long Visual = 0; // X visual id of Native
  void *Extra = nullptr;    // per-class data owned by the class's procedure (status bar)
};

enum class TObjectKind { Window, DC, GLContext, Cursor, Icon, Brush };

struct TObject {
  TObject() = default;
  explicit TObject(TObjectKind Kind_) : Kind(Kind_) {}
  TObjectKind Kind = TObjectKind::Brush;
  THandle Window = 0;   // DC: its window
  int SystemId = 0;     // Cursor/Icon: the system identifier, 0 for one read from a file
  std::string FileName; // Cursor/Icon read from a file
  std::shared_ptr<const TCursorImage> Image; // its picture
  std::uint32_t Colour = 0;                  // Brush: 0x00BBGGRR, or NO_COLOUR for the null brush
  void *Native = nullptr;                    // GLContext: the GLX context
  int PixelFormat = 0;                       // GLContext: the format it was made for
};
constexpr std::uint32_t NO_COLOUR = 0xFFFFFFFF;

// ---- Records ----------------------------------------------------------------

// The live window record of a handle, or null for 0, unknown or destroyed ones.
TWindowRecord *FindWindow(THandle Window);
// A record even after destruction (null only for unknown handles).
TWindowRecord *FindAnyWindow(THandle Window);
TObject *FindObject(THandle Object);
THandle NewObject(TObject Object);
const TClassRecord *FindClass(const std::string &Name);
// Reads the picture of a cursor or icon file into Object.Image; false when the
// file cannot be read (the reason goes to standard error).
bool ReadCursorImage(TObject &Object);
// The window whose X window is Native, or null.
TWindowRecord *FindByNative(unsigned long Native);
// Calls Visit for every live window, oldest first.
void ForEachWindow(const std::function<void(TWindowRecord &)> &Visit);
// The top-level ancestor of a window (itself for a top-level one).
TWindowRecord *TopLevelOf(TWindowRecord *Window);

// ---- Queue ------------------------------------------------------------------

// Appends an input message. A pointer move merges into a move for the same
// window that still waits with no other input for that window after it, so
// at most one move per window waits at a time between clicks and keys.
void PostInput(const TMsg &Msg);
// Removes every waiting message for the window (it is being destroyed).
void DropMessagesFor(THandle Window);
std::size_t WaitingCount();
void ResetQueueForTesting();

// ---- Testing ----------------------------------------------------------------

// Lets tests without a display create top-level windows that live in the core
// only (no X window), so the queue and the window procedures can be exercised.
void AllowWindowsWithoutDisplay(bool Allow);
// Forgets every window, class, object and message (tests only).
void ResetForTesting();

} // namespace platform::core
