// What a backend reports of the user and the window system: one typed call per
// kind of event, with plain values. These calls are the only way a backend
// reports anything; the core alone turns them into messages (their numbers,
// packed parameters and flags), keeps the keys held down in each window, the
// pointer capture and the windows' rectangles, and lets go of the keys of a
// window that loses the keyboard focus.
#pragma once

#include <cstdint>

#include "platform.h"

namespace velmar::platform::core {

// A key going down (again, while held) or up, in the window that has the
// keyboard focus.
struct TKeyInput {
  std::uint32_t VirtualKey = 0; // the key's virtual-key code
  std::uint8_t ScanCode = 0;    // the keyboard's own number of the key
  bool Extended = false;        // one of the keys the extended flag marks (arrows, right Ctrl...)
  bool Pressed = false;         // false: released
  std::uint8_t Character = 0;   // what a press types (Windows-1252); 0 for none
  std::uint32_t Time = 0;       // milliseconds, as the window system stamps input
  TPoint Screen;                // where the pointer was
};

enum class TMouseButton { LEFT, MIDDLE, RIGHT };

// Buttons and modifier keys held, as the window system saw them just before
// the event.
struct THeldKeys {
  bool Left = false, Middle = false, Right = false;
  bool Shift = false, Control = false;
};

// Where a pointer event happened: the window of ours under the pointer (0 for
// none) and the pointer's screen position. The core sends the event to the
// window that has the capture, or else to that window, in its client coordinates.
struct TPointerInput {
  THandle Under = 0;
  TPoint Screen;
  THeldKeys Held;
  std::uint32_t Time = 0;
};

void InputKey(THandle Window, const TKeyInput &Key);
void InputButton(const TPointerInput &At, TMouseButton Button, bool Pressed);
void InputPointerMove(const TPointerInput &At);
// Notches of the wheel: positive away from the user.
void InputWheel(const TPointerInput &At, int Notches);
// A top-level window gained or lost the keyboard focus. A loss releases every
// key held in it and its descendants, as if the user had let go; a gain
// invents nothing.
void InputFocusChange(THandle Window, bool Gained);
// The close button of the window's frame.
void InputClose(THandle Window);
// The window system destroyed the window behind the program's back (another
// client destroyed it, or its frame, or the connection to the window system
// was lost). The backend calls this after it has forgotten the native window
// and its descendants' (Native = 0); the next PeekMessage then destroys the
// record as DestroyWindow does, WM_DESTROY first to the window and then to
// its descendants.
void InputWindowGone(THandle Window);
// The connection to the window system is lost: every window went with it and
// none can be made again. The backend calls this after it has forgotten every
// native window; each top-level window then goes as with InputWindowGone.
void InputWindowSystemLost();
// Part of the window has to be drawn again.
void InputPaint(THandle Window);
// The window system placed the window at Rect (for a top-level window its
// client area on the screen, for a child its place in the parent's client area).
void InputPlace(THandle Window, const TRect &Rect);

// X in the low and Y in the high half, each as an unsigned 16-bit number, so
// points left of or above a window wrap to near 65535.
TLParam PackPoint(std::int32_t X, std::int32_t Y);

// Forgets the keys held in a window that is being destroyed.
void ForgetKeysOf(THandle Window);
void ResetInputForTesting();

} // namespace velmar::platform::core
