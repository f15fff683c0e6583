// Input from the backends into messages: the keys held in each window, the
// pointer capture, and the encoding of every input message's parameters.
#include "input.h"

#include <map>
#include <vector>

#include "backend.h"
#include "core.h"
#include "trace.h"

namespace velmar::platform {

namespace core {

namespace {

// What the press of a held key said of it, for the previous-state bit of the
// next message and for the release a focus loss makes.
struct THeldKey {
  std::uint8_t ScanCode = 0;
  bool Extended = false;
};

struct TInputState {
  // By window, then by virtual-key code: the keys held down in it.
  std::map<THandle, std::map<std::uint32_t, THeldKey>> KeysDown;
  // The one window that gets every pointer event while it holds the capture.
  THandle Capture = 0;
  bool WindowSystemLost = false; // the connection to the window system is gone
  TPoint LastPointer;            // screen position of the latest input
  std::uint32_t LastTime = 0;
};

TInputState &Input() {
  static TInputState state;
  return state;
}

// The lParam of a key message: repeat count 1, the scan code in bits 16-23,
// the extended flag in bit 24, whether the key was down before in bit 30 and
// whether it is going up in bit 31.
TLParam KeyLParam(const THeldKey &Key, bool WasDown, bool Pressed) {
  std::uint32_t lparam = 1;
  lparam |= static_cast<std::uint32_t>(Key.ScanCode) << 16;
  if (Key.Extended) lparam |= 1u << 24;
  if (WasDown || !Pressed) lparam |= 1u << 30;
  if (!Pressed) lparam |= 1u << 31;
  return static_cast<TLParam>(lparam);
}

TWParam MouseKeyFlags(const THeldKeys &Held) {
  TWParam flags = 0;
  if (Held.Left) flags |= MK_LBUTTON;
  if (Held.Middle) flags |= MK_MBUTTON;
  if (Held.Right) flags |= MK_RBUTTON;
  if (Held.Shift) flags |= MK_SHIFT;
  if (Held.Control) flags |= MK_CONTROL;
  return flags;
}

void Remember(TPoint Screen, std::uint32_t Time) {
  Input().LastPointer = Screen;
  Input().LastTime = Time;
}

// Where a pointer event goes: the window that has the capture, wherever the
// pointer is, or else the window under the pointer; with the point in that
// window's client coordinates. Null when neither exists.
TWindowRecord *PointerTarget(const TPointerInput &At, TPoint &Client) {
  TWindowRecord *target = FindWindow(Input().Capture);
  if (target == nullptr) target = FindWindow(At.Under);
  if (target == nullptr) return nullptr;
  TRect rect;
  GetWindowRect(target->Handle, rect);
  Client = {At.Screen.X - rect.Left, At.Screen.Y - rect.Top};
  return target;
}

void PostPointer(const TPointerInput &At, TWindowRecord &Target, std::uint32_t Message,
                 TWParam Flags, TLParam LParam) {
  PostInput(TMsg{Target.Handle, Message, Flags, LParam, At.Time, At.Screen});
}

} // namespace

TLParam PackPoint(std::int32_t X, std::int32_t Y) {
  const std::uint32_t packed =
      (static_cast<std::uint32_t>(Y) & 0xFFFF) << 16 | (static_cast<std::uint32_t>(X) & 0xFFFF);
  return static_cast<TLParam>(packed);
}

void InputKey(THandle Window, const TKeyInput &Key) {
  if (FindWindow(Window) == nullptr || Key.VirtualKey == 0) return;
  Remember(Key.Screen, Key.Time);
  auto &held = Input().KeysDown[Window];
  const bool wasDown = held.count(Key.VirtualKey) != 0;
  const THeldKey key{Key.ScanCode, Key.Extended};
  if (Key.Pressed)
    held[Key.VirtualKey] = key;
  else
    held.erase(Key.VirtualKey);
  PostInput(TMsg{Window, Key.Pressed ? WM_KEYDOWN : WM_KEYUP, Key.VirtualKey,
                 KeyLParam(key, wasDown, Key.Pressed), Key.Time, Key.Screen},
            Key.Pressed ? Key.Character : std::uint8_t{0});
}

void InputButton(const TPointerInput &At, TMouseButton Button, bool Pressed) {
  Remember(At.Screen, At.Time);
  TPoint client;
  TWindowRecord *target = PointerTarget(At, client);
  if (target == nullptr) return;
  // The flags say what is held once the event has happened.
  THeldKeys held = At.Held;
  std::uint32_t message = 0;
  switch (Button) {
  case TMouseButton::LEFT:
    held.Left = Pressed;
    message = Pressed ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    break;
  case TMouseButton::MIDDLE:
    held.Middle = Pressed;
    message = Pressed ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    break;
  case TMouseButton::RIGHT:
    held.Right = Pressed;
    message = Pressed ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    break;
  }
  PostPointer(At, *target, message, MouseKeyFlags(held), PackPoint(client.X, client.Y));
}

void InputPointerMove(const TPointerInput &At) {
  Remember(At.Screen, At.Time);
  TPoint client;
  if (TWindowRecord *target = PointerTarget(At, client))
    PostPointer(At, *target, WM_MOUSEMOVE, MouseKeyFlags(At.Held), PackPoint(client.X, client.Y));
}

void InputWheel(const TPointerInput &At, int Notches) {
  Remember(At.Screen, At.Time);
  TPoint client;
  TWindowRecord *target = PointerTarget(At, client);
  if (target == nullptr || Notches == 0) return;
  // 120 a notch in the high half, the held keys in the low half; the point is
  // on the screen, and the message goes to the top-level window.
  const auto delta = static_cast<std::uint16_t>(static_cast<std::int16_t>(120 * Notches));
  const TWParam wparam = static_cast<TWParam>(delta) << 16 | (MouseKeyFlags(At.Held) & 0xFFFF);
  PostPointer(At, *TopLevelOf(target), WM_MOUSEWHEEL, wparam, PackPoint(At.Screen.X, At.Screen.Y));
}

void InputFocusChange(THandle Window, bool Gained) {
  // Keys still down when focus comes back are not invented: their next repeat
  // or release tells.
  if (Gained) return;
  // Their releases now go to another window: every key held in this one
  // goes up here, so that none stays held for good.
  auto &keysDown = Input().KeysDown;
  for (auto it = keysDown.begin(); it != keysDown.end();) {
    TWindowRecord *window = FindWindow(it->first);
    if (window == nullptr || TopLevelOf(window)->Handle != Window) {
      ++it;
      continue;
    }
    for (const auto &[code, key] : it->second)
      PostInput(TMsg{it->first, WM_KEYUP, code, KeyLParam(key, true, false), Input().LastTime,
                     Input().LastPointer});
    Trace("window %#lx: lost the keyboard focus with %zu keys down",
          static_cast<unsigned long>(it->first), it->second.size());
    it = keysDown.erase(it);
  }
}

void InputClose(THandle Window) {
  if (FindWindow(Window) != nullptr) PostMessage(Window, WM_CLOSE, 0, 0);
}

void InputWindowGone(THandle Window) {
  DestroyLater(Window);
}

void InputWindowSystemLost() {
  Input().WindowSystemLost = true;
  // Every window went with the connection, each as if destroyed behind the
  // program's back, oldest first.
  ForEachWindow([](TWindowRecord &Window) {
    if (Window.Parent == 0) InputWindowGone(Window.Handle);
  });
}

void InputPaint(THandle Window) {
  if (TWindowRecord *window = FindWindow(Window)) window->NeedsPaint = true;
}

void InputPlace(THandle Window, const TRect &Rect) {
  TWindowRecord *window = FindWindow(Window);
  if (window == nullptr) return;
  const TRect old = window->Rect;
  window->Rect = Rect;
  const std::int32_t w = Rect.Right - Rect.Left, h = Rect.Bottom - Rect.Top;
  if (w != old.Right - old.Left || h != old.Bottom - old.Top)
    PostInput(TMsg{Window, WM_SIZE, 0, PackPoint(w, h), 0, {}});
}

void ForgetKeysOf(THandle Window) {
  Input().KeysDown.erase(Window);
}

void ResetInputForTesting() {
  Input() = TInputState{};
}

} // namespace core

using core::FindWindow;
using core::TWindowRecord;

// ---- Pointer capture -----------------------------------------------------------------

THandle SetCapture(THandle Window) {
  const THandle previous = core::Input().Capture;
  TWindowRecord *window = FindWindow(Window);
  if (window == nullptr) return previous;
  core::Input().Capture = Window;
  backend::Active().GrabPointer(*window);
  return previous;
}

bool ReleaseCapture() {
  core::Input().Capture = 0;
  backend::Active().UngrabPointer();
  return true;
}

bool WindowSystemLost() {
  return core::Input().WindowSystemLost;
}

THandle GetCapture() {
  const THandle capture = core::Input().Capture;
  return FindWindow(capture) != nullptr ? capture : 0;
}

} // namespace velmar::platform
