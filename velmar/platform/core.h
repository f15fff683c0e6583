// The portable core of the platform layer: window records, the one handle
// table of every object kind, and the thread's message queue. It knows no
// window system: what it needs of one it asks of the active backend
// (backend.h). The public routines of platform.h and pictures.h are built on it.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "pictures.h"
#include "platform.h"
#include "region_bands.h"

namespace velmar::platform {
struct TCursorImage;
}

namespace velmar::platform::core {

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
  // Top-level: screen coordinates of the client area; child: in the parent's client area.
  TRect Rect;
  std::int32_t Id = 0;    // control identifier of a child window
  THandle Cursor = 0;     // class cursor
  THandle Icon = 0;       // class icon
  THandle Background = 0; // class brush
  bool Visible = false;
  bool NeedsPaint = false;
  bool Destroyed = false; // WM_DESTROY has been sent; the record goes when the destruction ends
  bool Creating = false;  // inside CreateWindowEx, before WM_CREATE returned
  THandle DC = 0;         // the window's one device context, made on first GetDC
  int PixelFormat = 0;    // set by SetPixelFormat
  THandle Shape = 0;      // the region given by SetWindowRgn, owned by the window
  std::map<std::string, THandle> Props;
  std::uintptr_t Native = 0; // the backend's own name of the window, 0 for none
  void *Extra = nullptr;     // per-class data owned by the class's procedure (status bar)
};

// ---- Object records, one per kind ----------------------------------------------

struct TDeviceContext {
  THandle Window = 0;
};
struct TGLContext {
  void *Native = nullptr; // the backend's context
  int PixelFormat = 0;    // the format it was made for
};
// A cursor or an icon: a system one (SystemId) or a picture read from a file.
// The two are one kind, as on the platform the library was designed for: a
// cursor read from a file serves as a window's icon too.
struct TCursorPicture {
  int SystemId = 0;
  std::string FileName;
  std::shared_ptr<const TCursorImage> Image;
};
using TCursor = TCursorPicture;
using TIcon = TCursorPicture;
struct TBrush {
  std::uint32_t Colour = 0; // 0x00BBGGRR, or NO_COLOUR for the null brush
};
constexpr std::uint32_t NO_COLOUR = 0xFFFFFFFF;
struct TBitmapData {
  TBmpImage Image;
  bool TopDown = false; // rows stored top row first (a DIB section of negative height)
};
struct TMemoryDC {
  THandle Selected = 0, SelectedPalette = 0;
};
struct TPalette {
  std::vector<TPaletteEntry> Entries;
};
struct TRegion {
  TRegionBands Bands;
};
struct TMemoryBlock {
  std::vector<std::uint8_t> Bytes;
};

// ---- The handle table ----------------------------------------------------------
// Every handle of every kind comes from one counter that only grows, so a
// handle is never reused within a run and a stale one never reaches a newer
// object. Deleting an object frees its entry.

using TObject = std::variant<TWindowRecord, TDeviceContext, TGLContext, TCursorPicture, TBrush,
                             TBitmapData, TMemoryDC, TPalette, TRegion, TMemoryBlock>;

THandle AddObject(TObject Object);
// The object of that kind behind a handle, or null for 0, an unknown handle
// or one of another kind. The address stays valid until the object is removed.
TObject *FindObject(THandle Handle);
template <class T> T *Find(THandle Handle) {
  TObject *object = FindObject(Handle);
  return object != nullptr ? std::get_if<T>(object) : nullptr;
}
// Frees the entry; false for an unknown handle.
bool RemoveObject(THandle Handle);
std::size_t ObjectCount();
// Frees every entry; the counter stays where it was (tests).
void ClearObjects();

// ---- Windows ---------------------------------------------------------------------

// The live window record of a handle, or null for 0, unknown or destroyed ones.
TWindowRecord *FindWindow(THandle Window);
// A record that may be in the middle of its destruction (null once it is gone).
TWindowRecord *FindAnyWindow(THandle Window);
// Calls Visit for every live window, oldest first.
void ForEachWindow(const std::function<void(TWindowRecord &)> &Visit);
// The oldest live, visible window that needs painting (Window itself, or any
// when 0), or null. Called on every peek at an empty queue, so it allocates nothing.
TWindowRecord *FirstWindowToPaint(THandle Window);
// The top-level ancestor of a window (itself for a top-level one).
TWindowRecord *TopLevelOf(TWindowRecord *Window);
const TClassRecord *FindClass(const std::string &Name);
// Reads the picture of a cursor or icon file into Picture.Image; false when
// the file cannot be read (the reason goes to standard error).
bool ReadCursorImage(TCursorPicture &Picture);

// Marks a live window for destruction by the next PeekMessage, which sends
// WM_DESTROY to it and then to its descendants, as DestroyWindow does (the
// window system destroyed it behind the program's back: InputWindowGone).
void DestroyLater(THandle Window);
// Destroys the windows marked by DestroyLater (PeekMessage).
void DestroyGoneWindows();

// ---- Quit signals (quit_signals.cpp) --------------------------------------------
// Once the first top-level window exists, SIGHUP, SIGINT and SIGTERM no
// longer end the process at once: they become a quit request, which the next
// PeekMessage turns into WM_CLOSE for every top-level window.
void InstallQuitSignals();
// Becomes readable when a quit signal arrives (-1 before InstallQuitSignals);
// a backend that waits for events waits on it too.
int QuitSignalFd();
// Posts the waiting quit request to the top-level windows (PeekMessage).
void DeliverQuitRequest();

// ---- GL state ----------------------------------------------------------------------

// The context current on this thread and the window it draws to (0, 0: none).
THandle CurrentContext();
THandle CurrentContextWindow();
// Leaves no context current (the window it drew to is going away).
void ReleaseCurrentContext();

// ---- Queue ---------------------------------------------------------------------------

// Appends an input message (made by the typed input calls of input.h, and by
// TranslateMessage). A pointer move merges into a move for the same
// window that still waits with no other input for that window after it, so
// at most one move per window waits at a time between clicks and keys.
// Character is what a key-down types (Windows-1252), 0 for none;
// TranslateMessage turns it into WM_CHAR.
void PostInput(const TMsg &Msg, std::uint8_t Character = 0);
// Removes every waiting message for the window (it is being destroyed).
void DropMessagesFor(THandle Window);
std::size_t WaitingCount();

// ---- Testing ---------------------------------------------------------------------------

// Forgets every window, class, object and message. Handle numbers go on
// from where they were, so a handle kept from before never meets a new object.
void ResetForTesting();
void ResetQueueForTesting();

} // namespace velmar::platform::core
