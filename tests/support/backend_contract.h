// The backend contract: one table of cases that every backend must pass, run
// on the headless backend in the unit tier and on X11 in the x11 tier. Each
// case drives the platform as a program does, gives input and plays the
// window manager and other programs through a driver, and reads back what the
// window system holds through it.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/platform.h"

namespace testsupport {

// What a test needs of a window system to check a backend: input as a user
// gives it, what other programs and the window manager do, and what the
// window system shows. Windows are named by their handles.
class TBackendDriver {
public:
  virtual ~TBackendDriver() = default;

  // ---- The user -------------------------------------------------------------------
  // A key by its virtual-key code: 'A', VK_LEFT or VK_SHIFT.
  virtual void Key(std::uint32_t VirtualKey, bool Down) = 0;
  virtual void MovePointer(std::int32_t ScreenX, std::int32_t ScreenY) = 0;
  // 1 the left button, 3 the right one.
  virtual void Button(int Which, bool Down) = 0;

  // ---- Other programs and the window manager -------------------------------------------
  // A window of another program takes the keyboard focus.
  virtual void FocusElsewhere() = 0;
  // The keyboard focus goes to a top-level window of ours.
  virtual void FocusTo(velmar::platform::THandle Window) = 0;
  // The close button of the window's frame.
  virtual void Close(velmar::platform::THandle Window) = 0;
  // Another program destroys the window.
  virtual void Destroy(velmar::platform::THandle Window) = 0;
  // The window manager resizes a top-level window.
  virtual void Resize(velmar::platform::THandle Window, std::int32_t W, std::int32_t H) = 0;
  // Another window uncovered the window: it has to be drawn again.
  virtual void Uncover(velmar::platform::THandle Window) = 0;

  // ---- What the window system holds ---------------------------------------------------
  // Whether the window is on the screen (mapped, and its ancestors too).
  virtual bool Viewable(velmar::platform::THandle Window) = 0;
  // The window's client area on the screen; all zero for none.
  virtual velmar::platform::TRect Placement(velmar::platform::THandle Window) = 0;
  // The window's shape in its own coordinates (the whole window when it has
  // none); Input: the shape that takes pointer input.
  virtual std::vector<velmar::platform::TRect> Shape(velmar::platform::THandle Window,
                                                     bool Input) = 0;
  // The colour at a client point, 0x00RRGGBB.
  virtual std::uint32_t Pixel(velmar::platform::THandle Window, std::int32_t X, std::int32_t Y) = 0;
  virtual velmar::platform::TPoint Pointer() = 0;

  // Returns once everything the driver has done has reached the program.
  virtual void Settle() = 0;
  // Whether the backend shows message boxes of its own.
  virtual bool ShowsMessageBoxes() = 0;
  // Answers the box with that caption with Enter once it is on the screen;
  // false when none came.
  virtual bool AnswerMessageBox(const char *Caption) = 0;
};

struct TContractCase {
  const char *Name;
  void (*Check)(TBackendDriver &Driver);
};
void PrintTo(const TContractCase &Case, std::ostream *Out);

const std::vector<TContractCase> &ContractCases();

} // namespace testsupport
