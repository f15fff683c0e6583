// The X11 backend: turns X events into messages of the core's queue and the
// core's window operations into X requests. It never calls application code
// directly: everything reaches a window procedure through the queue or a send.
#pragma once

#include "core.h"

typedef struct _XDisplay Display;

namespace platform::x11 {

// The shared connection, opened from $DISPLAY on first use; null without one.
Display *Connection();

// ---- Windows -----------------------------------------------------------------
// Creates the X window of a record (top-level or child); false without display
// or when the server refuses.
bool CreateNative(core::TWindowRecord &Window);
void DestroyNative(core::TWindowRecord &Window);
void ShowNative(core::TWindowRecord &Window, bool Show);
void MoveNative(core::TWindowRecord &Window);
int ScreenWidth();
int ScreenHeight();

// ---- Events ------------------------------------------------------------------
// Takes every pending X event into the queue; never waits.
void PumpEvents();
// Waits until an X event is readable (returns at once without display).
void WaitForEvent();

// ---- Pointer -------------------------------------------------------------------
bool GrabPointer(core::TWindowRecord &Window);
void UngrabPointer();
bool QueryPointer(TPoint &Point);
bool WarpPointer(std::int32_t X, std::int32_t Y);
// The top-level window of ours that has the keyboard focus, or 0.
THandle FocusWindow();

// ---- OpenGL surface --------------------------------------------------------------
// Formats are numbered from 1 over the server's GLX configurations.
int ChooseFormat(const core::TWindowRecord &Window, const TPixelFormatDescriptor &Request);
int DescribeFormat(int Format, TPixelFormatDescriptor &Description);
void *CreateContext(int Format);
bool MakeCurrent(const core::TWindowRecord *Window, void *Context);
void DestroyContext(void *Context);
void *CurrentContext();
const core::TWindowRecord *CurrentWindow();
bool Swap(const core::TWindowRecord &Window);

// ---- Painting helpers ---------------------------------------------------------------
// Fills the window with its class brush and draws text parts (status bar).
struct TTextPart {
  std::int32_t Left = 0, Right = 0; // client x range; Right -1 = to the right border
  std::string Text;                 // Windows-1252
};
void DrawTextParts(const core::TWindowRecord &Window, const std::vector<TTextPart> &Parts);
int TextLineHeight();

} // namespace platform::x11
