// The backend interface: every operation the portable core needs of a window
// system, declared once with what it promises. Each backend implements it in
// files of its own: X11 (the x11_* files, the only files that include X
// headers) and a headless one that keeps windows, pointer, focus and pixels
// in memory for tests. backend.cpp lists them and picks the one a program uses.
//
// A backend reports what the user and the window system did only through the
// typed input calls of input.h (a key, a button, a pointer move, a wheel
// step, focus gained or lost, a close request, a window gone, a paint
// request, a new place), with plain values, and turns the core's operations
// into requests. The core alone makes messages and their parameters, keeps
// the keys held down, the pointer capture and the windows' rectangles. A
// backend never calls a window procedure, never posts a message itself and
// never writes a window record's Rect or the library's host state.
//
// Windows that go behind the program's back: when the window system destroys
// a native window of ours that the core did not destroy (another client
// destroyed it or the frame around it, or the connection to the window system
// was lost, which takes every window with it), the backend forgets that native
// window and its descendants' (Native = 0, so that every later operation on
// them does nothing) and reports the window with core::InputWindowGone. The
// core runs the destruction in its next PeekMessage, as DestroyWindow does:
// WM_DESTROY to the window and its descendants, their records freed. A
// program sees such a window end as if it had been closed, and window
// procedures still run only inside the core's calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core.h"
#include "input.h"

namespace velmar::platform::backend {

// A run of text in a part of a bar (the status bar's parts).
struct TTextPart {
  std::int32_t Left = 0, Right = 0; // client x range; Right -1 = to the right border
  std::string Text;                 // Windows-1252
};

class TBackend {
public:
  virtual ~TBackend() = default;
  virtual const char *Name() const = 0;

  // ---- Screen ---------------------------------------------------------------------
  // Whether the window system can be reached (the X display opens on first use).
  virtual bool Available() = 0;
  // The screen's size in pixels; 0 when not available.
  virtual int ScreenWidth() = 0;
  virtual int ScreenHeight() = 0;

  // ---- Windows ----------------------------------------------------------------------
  // Makes the window-system side of a new record (top-level when Parent is 0,
  // else inside the parent's) and sets Window.Native. False when it cannot:
  // no window system, a parent without a native window, a refusal.
  virtual bool CreateWindow(core::TWindowRecord &Window) = 0;
  // Destroys the native window with its descendants and sets their Native to 0.
  // Harmless on a window that is already gone.
  virtual void DestroyWindow(core::TWindowRecord &Window) = 0;
  virtual void ShowWindow(core::TWindowRecord &Window, bool Show) = 0;
  // Moves and resizes the native window to Window.Rect.
  virtual void MoveWindow(core::TWindowRecord &Window) = 0;
  // The bounding and input shape: the union of Rects, or rectangular when null.
  virtual void ShapeWindow(core::TWindowRecord &Window, const std::vector<TRect> *Rects) = 0;
  // Puts W x H pixels (0x00RRGGBB, top row first, Pitch pixels per row) at
  // (X, Y) of the window; false without a native window.
  virtual bool PutPixels(core::TWindowRecord &Window, std::int32_t X, std::int32_t Y,
                         std::int32_t W, std::int32_t H, const std::uint32_t *Pixels,
                         std::int32_t Pitch) = 0;
  // Fills the window with its class brush and draws text parts in sunken frames.
  virtual void DrawTextParts(core::TWindowRecord &Window, const std::vector<TTextPart> &Parts) = 0;
  // The height of a line of the text that DrawTextParts draws.
  virtual int TextLineHeight() = 0;

  // ---- Events -------------------------------------------------------------------------
  // Takes every pending window-system event into the core's queue; never waits.
  virtual void PumpEvents() = 0;
  // Waits until an event may be pumped; false when none can ever arrive.
  // A quit signal ends the wait too (the core's QuitSignalFd becomes readable).
  virtual bool WaitForEvent() = 0;

  // ---- Pointer and keyboard focus ---------------------------------------------------------
  // The window system sends every pointer event to us until UngrabPointer,
  // wherever the pointer is (the core sends them to the window that has the
  // capture).
  virtual bool GrabPointer(core::TWindowRecord &Window) = 0;
  virtual void UngrabPointer() = 0;
  // The pointer's position on the screen.
  virtual bool QueryPointer(TPoint &Point) = 0;
  // Moves the pointer; returns once it has moved.
  virtual bool WarpPointer(std::int32_t X, std::int32_t Y) = 0;
  // The top-level window of ours that has the keyboard focus, or 0.
  virtual THandle FocusWindow() = 0;

  // ---- OpenGL surface ------------------------------------------------------------------
  // Formats are numbered from 1. The one closest to Request that can draw
  // into the window, or 0.
  virtual int ChooseFormat(const core::TWindowRecord &Window,
                           const TPixelFormatDescriptor &Request) = 0;
  // Describes a format; returns the number of formats.
  virtual int DescribeFormat(int Format, TPixelFormatDescriptor &Description) = 0;
  // A rendering context for the format, or null.
  virtual void *CreateContext(int Format) = 0;
  // Makes Context current for the window (both null: none current). False
  // when it cannot be made current; nothing is current then.
  virtual bool MakeCurrent(const core::TWindowRecord *Window, void *Context) = 0;
  virtual void DestroyContext(void *Context) = 0;
  // Presents the back buffer; harmless on a window that is gone.
  virtual bool Swap(const core::TWindowRecord &Window) = 0;

  // ---- Message box ------------------------------------------------------------------------
  // Shows a modal box and waits for the answer (IDOK, IDYES, IDNO); false,
  // with Answer untouched, when the backend cannot show one.
  virtual bool ShowMessageBox(THandle Owner, const char *Text, const char *Caption,
                              std::uint32_t Type, int &Answer) = 0;
};

// The active backend: the one the program chose (SelectedBackend), unless a
// test has put another in its place.
TBackend &Active();
void UseBackend(TBackend *Backend);
// The first backend of the library's table, or the one VELMAR_BACKEND names
// (backend.cpp).
TBackend &SelectedBackend();

// Each backend's one instance, defined in its own files.
TBackend &Headless();
TBackend &X11();

} // namespace velmar::platform::backend
