// An image button: N.BMP, H.BMP and P.BMP (normal, under the pointer, pressed;
// magenta is see-through) from `make_button_pictures .`; a click reaches
// GetInputCommand with the button's identifier.
#include <cstdio>

#include <GL/gl.h>

#include <velmar/velmar.h>

std::int32_t OnClick(velmar::THandle, std::uint32_t, velmar::platform::TWParam Id,
                     velmar::platform::TLParam) {
  std::printf("button %lu\n", static_cast<unsigned long>(Id));
  return 0;
}

int main() {
  using namespace velmar;
  GetInputCommand = OnClick;
  ShowMenuBar = true; // WM_COMMAND reaches GetInputCommand only with this switch on
  CreateOGLWindow("Bottoni", 640, 480, 32, false);
  platform::CreateWindowEx(0, "IMAGEBUTTON", "", platform::WS_CHILD | platform::WS_VISIBLE, 43, 59,
                           1, 1, HWindow, 101, platform::GetModuleInstance(), nullptr);
  do {
    SetGLMsg();
    glClear(GL_COLOR_BUFFER_BIT);
    platform::SwapBuffers(DCWindow);
  } while (Active);
  DeleteOGLWindow();
}
