// The four view modes of SetGLMouseMove side by side, all driven by the same
// mouse: a left drag turns, a right drag moves nearer or farther, and each
// quarter of the window applies them its own way:
//   top left GL_M0      back along z, turned about x then y
//   top right GL_MX     back along y, turned about x then z
//   bottom left GL_MY   back along x, turned about -z then y
//   bottom right GL_MZ  back along z, turned about y then x
// Untouched, the four are the same picture; the status bar names them.
// Escape or the close button ends.
#include <GL/gl.h>

#include <velmar/velmar.h>

#include "sample_scene.h"

namespace {

constexpr int WIDTH = 800, HEIGHT = 600;
constexpr std::int32_t MODES[4] = {velmar::GL_M0, velmar::GL_MX, velmar::GL_MY, velmar::GL_MZ};

} // namespace

int main() {
  using namespace velmar;
  ShowStatusBar = true;
  MaxStatusItem = 4;
  for (int I = 1; I <= 4; ++I)
    StatusItem[I] = I < 4 ? I * WIDTH / 4 : -1;
  OGLWindowSetting(ARROW, "", GENERIC, "");
  CreateOGLWindow("Quattro modi di vista", WIDTH, HEIGHT, 32, false);
  SetUpSampleScene();
  const char *Names[4] = {"alto sx: GL_M0", "alto dx: GL_MX", "basso sx: GL_MY", "basso dx: GL_MZ"};
  for (int I = 0; I < 4; ++I)
    platform::SendMessage(HStatus, platform::SB_SETTEXT, platform::TWParam(I),
                          reinterpret_cast<platform::TLParam>(Names[I]));
  glEnable(GL_SCISSOR_TEST);
  while (Active) {
    SetGLMsg();
    for (int I = 0; I < 4; ++I) {
      // Each quarter keeps the window's aspect, so one projection serves all.
      const int X = I % 2 * WIDTH / 2, Y = (1 - I / 2) * HEIGHT / 2;
      glViewport(X, Y, WIDTH / 2, HEIGHT / 2);
      glScissor(X + 1, Y + 1, WIDTH / 2 - 2, HEIGHT / 2 - 2); // a dark line between quarters
      glClearColor(0.1f, 0.1f, 0.15f, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glLoadIdentity();
      glTranslatef(0, 0, -9);
      glRotatef(25, 1, 0, 0);
      SetGLMouseMove(MODES[I], 2);
      DrawSampleScene();
    }
    platform::SwapBuffers(DCWindow);
  }
  DeleteOGLWindow();
  return 0;
}
