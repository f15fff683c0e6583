// X cursors and window icons: the system cursors as cursor-font shapes,
// cursors from our ARGB pictures, and the icon properties of a top-level window.
#pragma once

#include "cursor_file.h"

// The Xlib types used here, declared as <X11/Xlib.h> does, so that this header
// does not bring Xlib's macros along.
typedef struct _XDisplay Display;
typedef unsigned long XID;
typedef XID Cursor;
typedef XID Window;

namespace velmar::platform::x11 {

// One system cursor: its identifier (IDC_*) and the closest cursor-font shape.
struct TSystemCursorShape {
  int Id;
  unsigned Shape;   // XC_* glyph of the cursor font
  const char *Name; // the glyph's name, for messages
};
// The fifteen system cursors (the sixteenth cursor kind is read from a file).
constexpr int SYSTEM_CURSOR_COUNT = 15;
extern const TSystemCursorShape SYSTEM_CURSOR_SHAPES[SYSTEM_CURSOR_COUNT];
// The cursor-font shape of an IDC_* identifier, or null for an unknown one.
const TSystemCursorShape *FindSystemCursorShape(int Id);

// The cursor-font cursor of an IDC_* identifier; None if unknown.
::Cursor CreateSystemCursor(Display *Dpy, int Id);
// A cursor from a picture: full ARGB through the RENDER extension when the
// server has it, else the two-colour cursor below. None on failure (no
// display, a picture outside 1..256 pixels a side or with the wrong pixel count).
::Cursor CreateImageCursor(Display *Dpy, const TCursorImage &Image);
// The core protocol's two-colour cursor: pixels with alpha of 128 or more are
// shown, dark ones (luminance below 128) black, light ones white.
::Cursor CreateMonochromeCursor(Display *Dpy, const TCursorImage &Image);
// Gives a top-level window its icon: _NET_WM_ICON, and an icon pixmap with
// its mask in WM_HINTS when the screen is true-colour. Does nothing for a
// picture that CreateImageCursor would refuse. A later call for the same
// window frees the pixmaps of the earlier one.
void SetWindowIcon(Display *Dpy, ::Window Win, const TCursorImage &Image);
// Frees the icon pixmaps SetWindowIcon made for a window (it is going away).
void FreeWindowIcon(Display *Dpy, ::Window Win);

} // namespace velmar::platform::x11
