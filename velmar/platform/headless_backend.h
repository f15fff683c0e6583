// The headless backend: windows, pointer, keyboard focus and pixels held in
// memory, with no window system at all. A program gets it by linking the
// headless library, or with VELMAR_BACKEND=headless. Tests drive it as a user
// and a window manager would: the injected events wait, as a window system's
// would, until the next pump hands them to the core's typed input calls; and
// they read back what a window shows.
#pragma once

#include <cstdint>
#include <vector>

#include "backend.h"

namespace velmar::platform::headless {

constexpr int SCREEN_WIDTH = 1280;
constexpr int SCREEN_HEIGHT = 1024;

// What the backend holds of one window.
struct TWindowState {
  // Top-level: the client area on the screen; child: its place in the parent's.
  TRect Place;
  bool Mapped = false;
  bool Shaped = false;
  std::vector<TRect> Shape;             // when Shaped: the union of these is the window
  std::vector<std::uint32_t> Pixels;    // client area, 0x00RRGGBB, top row first
  int Width = 0, Height = 0;            // of Pixels
  std::vector<backend::TTextPart> Text; // what DrawTextParts drew last
};

// The state of a window (null for one the backend does not know).
const TWindowState *StateOf(THandle Window);
// Where the window is on the screen, as the backend has placed it.
TRect ScreenPlace(THandle Window);

// ---- Injected input: taken into the core by the next pump ---------------------
// A key going down (again, while held) or up in the window that has the
// keyboard focus; Character is what a press types.
void InjectKey(std::uint32_t VirtualKey, bool Down, std::uint8_t Character = 0,
               std::uint8_t ScanCode = 0, bool Extended = false);
// The pointer moves to client point (X, Y) of Window (0: to screen point (X, Y)).
void InjectPointer(THandle Window, std::int32_t X, std::int32_t Y);
// A button goes down or up where the pointer is.
void InjectButton(core::TMouseButton Button, bool Down);
// Notches of the wheel where the pointer is, positive away from the user.
void InjectWheel(int Notches);
// The keyboard focus goes to a top-level window, or with 0 to none of ours
// (another program took it).
void InjectFocus(THandle Window);
// The window manager's close button.
void InjectClose(THandle Window);
// Another client destroys the window (with its descendants) behind the
// program's back.
void InjectDestroyed(THandle Window);
// The connection to the window system is lost, with every window.
void InjectConnectionLost();
// The window manager moves or resizes a top-level window: its client area
// goes to Rect on the screen.
void InjectPlace(THandle Window, const TRect &Rect);
// Another window uncovered the window: it has to be drawn again.
void InjectPaint(THandle Window);
// Forgets pending input, the pointer, the buttons held and the focus (tests).
void Reset();

} // namespace velmar::platform::headless
