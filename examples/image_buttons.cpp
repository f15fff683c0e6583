// Two image buttons on the library's window. Run make_button_pictures in the
// working folder first (or pass the folder holding N.BMP, H.BMP and P.BMP).
// A click on a button prints its identifier and adds a square to the row
// beside it: orange for the first button, blue for the second (up to 12
// each). Escape or the close button ends.
#include <cstdio>
#include <string>

#include <GL/gl.h>

#include <velmar/velmar.h>

#include "pixel_rect.h"

namespace {

constexpr int WIDTH = 640, HEIGHT = 480;
constexpr int ROW_X = 160, SQUARE = 20, GAP = 8, MOST = 12;

struct TButton {
  int Id, X, Y;
  float R, G, B;
  int Clicks;
};
TButton Buttons[] = {{101, 40, 40, 1.0f, 0.6f, 0.1f, 0}, {102, 40, 100, 0.2f, 0.5f, 1.0f, 0}};

std::int32_t OnCommand(velmar::THandle, std::uint32_t, velmar::platform::TWParam WParam,
                       velmar::platform::TLParam) {
  std::printf("button %lu clicked\n", static_cast<unsigned long>(WParam));
  std::fflush(stdout);
  for (TButton &B : Buttons)
    if (velmar::platform::TWParam(B.Id) == WParam && B.Clicks < MOST) ++B.Clicks;
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  if (argc > 1) velmar::BmpType = std::string(argv[1]) + "/";
  velmar::GetInputCommand = OnCommand;
  velmar::ShowMenuBar = true; // WM_COMMAND reaches GetInputCommand only with the switch on
  velmar::CreateOGLWindow("Bottoni immagine", WIDTH, HEIGHT, 32, false);
  // The button procedure moves each button up-left by (3, 19): compensate.
  for (const TButton &B : Buttons)
    velmar::platform::CreateWindowEx(
        0, "IMAGEBUTTON", "", velmar::platform::WS_CHILD | velmar::platform::WS_VISIBLE, B.X + 3,
        B.Y + 19, 1, 1, velmar::HWindow, static_cast<velmar::THandle>(B.Id),
        velmar::platform::GetModuleInstance(), nullptr);
  while (velmar::Active) {
    velmar::SetGLMsg();
    glClearColor(0.2f, 0.2f, 0.25f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    velmar::OpenGL_I2D(1, 0.2, 0.2, 0.25);
    // One square per click, in a row level with the button's middle.
    for (const TButton &B : Buttons) {
      glColor3f(B.R, B.G, B.B);
      for (int I = 0; I < B.Clicks; ++I)
        PixelRect(ROW_X + I * (SQUARE + GAP), B.Y + 10, SQUARE, SQUARE);
    }
    velmar::platform::SwapBuffers(velmar::DCWindow);
  }
  velmar::DeleteOGLWindow();
  return 0;
}
