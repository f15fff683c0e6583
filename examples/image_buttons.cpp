// Two image buttons on the library's window. Run make_button_pictures in the
// working folder first (or pass the folder holding N.BMP, H.BMP and P.BMP).
// A click on a button prints its identifier; Escape or the close button ends.
#include <cstdio>
#include <string>
#include <tuple>

#include <GL/gl.h>

#include "velmar.h"

namespace {

std::int32_t OnCommand(velmar::THandle, std::uint32_t, platform::TWParam WParam,
                       platform::TLParam) {
  std::printf("button %lu clicked\n", static_cast<unsigned long>(WParam));
  std::fflush(stdout);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  if (argc > 1) velmar::BmpType = std::string(argv[1]) + "/";
  velmar::GetInputCommand = OnCommand;
  velmar::ShowMenuBar = true; // WM_COMMAND reaches GetInputCommand only with the switch on
  velmar::CreateOGLWindow("Bottoni immagine", 640, 480, 32, false);
  // The button procedure moves each button up-left by (3, 19): compensate.
  for (const auto &[id, x, y] : {std::tuple{101, 40, 40}, std::tuple{102, 40, 100}})
    platform::CreateWindowEx(0, "IMAGEBUTTON", "", platform::WS_CHILD | platform::WS_VISIBLE, x + 3,
                             y + 19, 1, 1, velmar::HWindow, static_cast<velmar::THandle>(id),
                             platform::GetModuleInstance(), nullptr);
  while (velmar::Active) {
    velmar::SetGLMsg();
    glClearColor(0.2f, 0.2f, 0.25f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    platform::SwapBuffers(velmar::DCWindow);
  }
  velmar::DeleteOGLWindow();
  return 0;
}
