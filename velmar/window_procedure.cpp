// The window procedure of "GLWindow": turns messages into the host state.
#include "velmar.h"

namespace velmar {

namespace {

using platform::TLParam;
using platform::TLResult;
using platform::TWParam;

std::int32_t LowWord(TLParam LParam) {
  return static_cast<std::int32_t>(LParam & 0xFFFF);
}
std::int32_t HighWord(TLParam LParam) {
  return static_cast<std::int32_t>((LParam >> 16) & 0xFFFF);
}

// Adds (Delta / Divisor) * MSpeed to a single-precision value, in double precision.
float Turned(float Value, std::int32_t Delta, double Divisor) {
  return static_cast<float>(static_cast<double>(Value) + (Delta / Divisor) * MSpeed);
}

float Clamped(float Value) {
  return Value > 60.0f ? 60.0f : Value < -60.0f ? -60.0f : Value;
}

// Keys outside the table are ignored rather than written past its end.
bool KeyInTable(TWParam Key) {
  return Key < sizeof SetKey / sizeof SetKey[0];
}

void MouseMoved(std::int32_t X, std::int32_t Y) {
  SetOMX = X;
  SetOMY = Y;
  if (LeftMouseDown) {
    // With the pointer captured outside the window the packed coordinates
    // wrap to near 65535, and the view turns a long way: as the messages say.
    const std::int32_t dy = Y - YCoord, dx = X - XCoord;
    XRot = Turned(XRot, dy, 2);
    YRot = Turned(YRot, dx, 2);
    XRot2 = Turned(XRot2, dy, 2);
    YRot2 = Turned(YRot2, dx, 2);
    XCoord = X;
    YCoord = Y;
  }
  if (RightMouseDown && !MouseFree) {
    const std::int32_t dz = Y - ZCoord;
    Depth = Turned(Depth, -dz, 10);
    Depth2 = Turned(Depth2, -dz, 10);
    ZCoord = Y;
  }
  if (MouseFree && platform::GetForegroundWindow() == HWindow) {
    const std::int32_t cx = Width / 2, cy = Height / 2;
    platform::GetCursorPos(MPos);
    platform::SetCursorPos(cx, cy);
    XRot = Turned(XRot, MPos.X - cx, 100);
    YRot = Clamped(Turned(YRot, -(cy - MPos.Y), 100));
    XRot2 = Turned(XRot2, MPos.X - cx, 100);
    YRot2 = Clamped(Turned(YRot2, -(cy - MPos.Y), 100));
  }
}

} // namespace

TLResult GLWndProc(THandle Window, std::uint32_t AMessage, TWParam WParam, TLParam LParam) {
  using namespace velmar::platform;
  switch (AMessage) {
  case WM_CREATE: Active = true; return 0;
  case WM_DESTROY:
    Active = false;
    PostQuitMessage(0);
    return 0;
  case WM_PAINT: {
    TPaintStruct paint;
    BeginPaint(Window, paint);
    UpdateWindow(HStatus);
    EndPaint(Window, paint);
    return 0;
  }
  case WM_COMMAND:
    if (ShowMenuBar && GetInputCommand != nullptr)
      GetInputCommand(Window, AMessage, WParam, LParam);
    return 0;
  case WM_KEYDOWN:
    if (WParam == VK_ESCAPE) {
      // Ends the frame loop; the window itself stays until DeleteOGLWindow.
      SendMessage(HWindow, WM_DESTROY, 0, 0);
      return 0;
    }
    if (KeyInTable(WParam)) SetKey[WParam] = -1;
    break;
  case WM_KEYUP:
    if (KeyInTable(WParam)) SetKey[WParam] = 0;
    MouseFree = false;
    break;
  case WM_CONTEXTMENU:
    if (ShowMenuBar && CreateMouseMenu != nullptr) CreateMouseMenu();
    break;
  case WM_LBUTTONDOWN:
    ReleaseCapture();
    SetCapture(HWindow);
    LeftMouseDown = LeftMouseDown2 = true;
    XCoord = SetMX = LowWord(LParam);
    YCoord = SetMY = HighWord(LParam);
    break;
  case WM_LBUTTONUP:
    ReleaseCapture();
    LeftMouseDown = LeftMouseDown2 = false;
    XCoord = YCoord = SetMX = SetMY = 0;
    break;
  case WM_RBUTTONDOWN:
    ReleaseCapture();
    SetCapture(HWindow);
    RightMouseDown = RightMouseDown2 = true;
    ZCoord = HighWord(LParam);
    break;
  case WM_RBUTTONUP:
    ReleaseCapture();
    RightMouseDown = RightMouseDown2 = false;
    break;
  case WM_MOUSEMOVE: MouseMoved(LowWord(LParam), HighWord(LParam)); break;
  default: break;
  }
  if (WParam == 0) UpdateWindow(HStatus);
  return DefWindowProc(Window, AMessage, WParam, LParam);
}

} // namespace velmar
