// The headless backend: windows, pointer, keyboard focus and pixels held in
// memory, with no window system at all. A program gets it by linking the
// headless library, or with VELMAR_BACKEND=headless. Tests drive it by
// injecting events, which the next pump turns into messages as a window
// system's events would be, and read back what a window shows.
#pragma once

#include <cstdint>
#include <vector>

#include "backend.h"

namespace platform::headless {

constexpr int SCREEN_WIDTH = 1280;
constexpr int SCREEN_HEIGHT = 1024;

// What the backend holds of one window.
struct TWindowState {
  bool Mapped = false;
  bool Shaped = false;
  std::vector<TRect> Shape;             // when Shaped: the union of these is the window
  std::vector<std::uint32_t> Pixels;    // client area, 0x00RRGGBB, top row first
  int Width = 0, Height = 0;            // of Pixels
  std::vector<backend::TTextPart> Text; // what DrawTextParts drew last
};

// The state of a window (null for one the backend does not know).
const TWindowState *StateOf(THandle Window);

// ---- Injected input: taken into the queue by the next pump ---------------------
// A key going down (repeating while held) or up; Character is what it types.
void InjectKey(THandle Window, std::uint32_t VirtualKey, bool Down, std::uint8_t Character = 0);
// A pointer message (WM_MOUSEMOVE, WM_LBUTTONDOWN, ...) at client point (X, Y)
// of Window; the pointer moves there. While a window has the capture, the
// message goes to it with the point taken relative to it.
void InjectPointer(THandle Window, std::uint32_t Message, std::int32_t X, std::int32_t Y,
                   TWParam Keys = 0);
// The window manager's close button.
void InjectClose(THandle Window);
// Another client destroys the window (with its descendants) behind the
// program's back.
void InjectDestroyed(THandle Window);
// Gives the keyboard focus to a top-level window (0: none).
void SetFocus(THandle Window);
// Forgets pending input and pointer state (tests).
void Reset();

} // namespace platform::headless
