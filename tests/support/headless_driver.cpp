/*
 * Implements the backend-contract driver for the headless backend: input, focus, closing,
 * destruction, resizing and exposure become injected backend events, and what a window shows is
 * read from the state the backend keeps in memory. Viewable combines core's window records with
 * the backend's per-window mapped flags, while Shape and Pixel read only the backend's state.
 */
#include "headless_driver.h"

#include "platform/core.h"
#include "platform/headless_backend.h"

namespace testsupport {

namespace {

using namespace velmar::platform;

// A keyboard's own numbers of the keys the contract presses, and what they type.
struct TKeyboardKey {
  std::uint32_t VirtualKey;
  std::uint8_t ScanCode;
  bool Extended;
  std::uint8_t Character;
};
// Only these three keys can be pressed; Key ignores any other virtual key without injecting
// anything. Left arrow is marked extended and, like Shift, types no character.
constexpr TKeyboardKey KEYBOARD[] = {
    {'A', 0x1E, false, 'a'}, {VK_LEFT, 0x4B, true, 0}, {VK_SHIFT, 0x2A, false, 0}};

} // namespace

void THeadlessDriver::Key(std::uint32_t VirtualKey, bool Down) {
  for (const TKeyboardKey &key : KEYBOARD)
    if (key.VirtualKey == VirtualKey)
      headless::InjectKey(VirtualKey, Down, key.Character, key.ScanCode, key.Extended);
}

void THeadlessDriver::MovePointer(std::int32_t ScreenX, std::int32_t ScreenY) {
  headless::InjectPointer(0, ScreenX, ScreenY);
}

void THeadlessDriver::Button(int Which, bool Down) {
  // Button 3 maps to the right button; every other number, 2 included, presses the left one.
  headless::InjectButton(Which == 3 ? core::TMouseButton::RIGHT : core::TMouseButton::LEFT, Down);
}

void THeadlessDriver::FocusElsewhere() {
  headless::InjectFocus(0);
}

void THeadlessDriver::FocusTo(THandle Window) {
  headless::InjectFocus(Window);
}

void THeadlessDriver::Close(THandle Window) {
  headless::InjectClose(Window);
}

void THeadlessDriver::Destroy(THandle Window) {
  headless::InjectDestroyed(Window);
}

void THeadlessDriver::Resize(THandle Window, std::int32_t W, std::int32_t H) {
  // The top-left corner stays where it is on screen and only the right and bottom edges move, so W
  // and H become the new size.
  const TRect rect = headless::ScreenPlace(Window);
  headless::InjectPlace(Window, {rect.Left, rect.Top, rect.Left + W, rect.Top + H});
}

void THeadlessDriver::Uncover(THandle Window) {
  headless::InjectPaint(Window);
}

bool THeadlessDriver::Viewable(THandle Window) {
  // Walks from the window up through its parents: it is viewable only if it and every ancestor are
  // mapped, up to one whose parent is 0. A window unknown to core, or a chain broken before
  // reaching that top, gives false.
  for (const core::TWindowRecord *w = core::FindWindow(Window); w != nullptr;
       w = core::FindWindow(w->Parent)) {
    const headless::TWindowState *state = headless::StateOf(w->Handle);
    if (state == nullptr || !state->Mapped) return false;
    if (w->Parent == 0) return true;
  }
  return false;
}

TRect THeadlessDriver::Placement(THandle Window) {
  return headless::ScreenPlace(Window);
}

std::vector<TRect> THeadlessDriver::Shape(THandle Window, bool /*Input*/) {
  const headless::TWindowState *state = headless::StateOf(Window);
  if (state == nullptr) return {};
  // An unshaped window reports one rectangle covering its whole size; the Input flag is ignored,
  // so both shapes are reported alike.
  if (state->Shaped) return state->Shape;
  return {{0, 0, state->Width, state->Height}};
}

std::uint32_t THeadlessDriver::Pixel(THandle Window, std::int32_t X, std::int32_t Y) {
  const headless::TWindowState *state = headless::StateOf(Window);
  // Outside the window, or for an unknown one, 0xFFFFFFFF is returned instead of reading past
  // Pixels.
  if (state == nullptr || X < 0 || Y < 0 || X >= state->Width || Y >= state->Height)
    return 0xFFFFFFFF;
  // Pixels are stored row by row, Width per row: (X 3, Y 2) in a 10-wide window is index 23.
  return state->Pixels[static_cast<std::size_t>(Y) * static_cast<std::size_t>(state->Width) +
                       static_cast<std::size_t>(X)];
}

TPoint THeadlessDriver::Pointer() {
  TPoint at;
  backend::Headless().QueryPointer(at);
  return at;
}

} // namespace testsupport
